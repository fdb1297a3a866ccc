/*
 * Steps a set of whole lesson applications frame by frame so that a test can play teacher and
 * pupil from one place. Two private rigs supply the devices, their connections and the server's
 * outages; the shared base builds the rest on their virtual calls. Time moves through Step: it
 * settles which devices are due, has the rig step those, then runs their scripted children and
 * callbacks with that device current. The lesson moves read the application's views and wait
 * through RunUntil, so while one device is waited for the others progress too. Indices come from
 * Start and stay valid, as devices are only appended while the rig lives.
 */
#include "tests/integration/classroom_rig.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "classroom/activities/classroom_activities_types.h"
#include "lessons/games/demo/partner_steps.h"
#include "velmora/math/math_activities.h"
#include "classroom/activities/numbers/choose_ten_frame_voice_number/math_choose_ten_frame_voice_number_activity.h"
#include "classroom/activities/classroom_activities_types.h"
#include "lessons/games/demo/partner_steps.h"
#include "velmora/math/math_activities.h"
#include "classroom/activities/numbers/choose_ten_frame_voice_number/math_choose_ten_frame_voice_number_activity.h"
#include "lessons/games/testing/lesson_games_test_support.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/app/error_game_state.h"
#include "lessons/platform/network/network_service.h"
#include "platform/engine/device/application_state.h"
#include "lessons/platform/sync/cantovel_game_state.h"
#include "platform/room/loopback.h"
#include "platform/room/room_harness.h"

namespace Tests::Classroom {

namespace {

using ::Lessons::Games::Testing::ApplicationContent;
using ::Lessons::Games::Testing::ApplicationDeviceOptions;

class InProcessRig final : public ClassroomRig {
 public:
  InProcessRig()
      : _harness([] {
          Net::RoomHarness::Options options;
          options.contentPath = ApplicationContent();
          return options;
        }()) {}
  Eng::Device& Device(std::size_t index) override { return _harness.Device(index); }
  std::size_t Count() const override { return _harness.Count(); }
  void Disconnect(std::size_t index) override { _harness.Transport(index).Drop(); }
  // The refusals are set before each connection is closed, so a device that reconnects as soon as
  // it sees the close is already turned away.
  void StopServer() override {
    _stopped = true;
    for (std::size_t i = 0; i < _harness.Count(); ++i) {
      _harness.Transport(i).RefuseNextConnect(kRefusedWhileStopped);
      _harness.Hub().CloseConnection(_harness.Transport(i), Net::DisconnectCause::RelayClosed);
    }
  }
  // Back once the old service's rooms are gone (their times to live run
  // out), as a new server would have none.
  void StartServer() override {
    // These are full rig steps, so children and callbacks keep running while the rooms run out.
    // Connections are still refused meanwhile, which keeps devices from entering the old rooms.
    // After 600 frames the wait ends even if rooms remain.
    for (int frame = 0; frame < 600 && _harness.GetRelay().RoomCount() > 0; ++frame) Step();
    _stopped = false;
    for (std::size_t i = 0; i < _harness.Count(); ++i) _harness.Transport(i).RefuseNextConnect(0);
  }

 protected:
  Eng::Device& AddDevice(const std::string& name) override {
    auto& device = _harness.AddDevice(name);
    // A device added during an outage missed the loop in StopServer, so it gets its refusals here;
    // the new device is the last one, hence Count() - 1.
    if (_stopped) _harness.Transport(_harness.Count() - 1).RefuseNextConnect(kRefusedWhileStopped);
    return device;
  }
  void SetExtraLatency(std::size_t index, int frames) override {
    if (index < _harness.Count()) _harness.Transport(index).SetExtraLatency(frames);
  }
  void StepDevices(const std::function<bool(std::size_t)>& steps) override {
    // The harness's global frame, with the devices not due left out.
    _harness.StepFrame(steps);
  }

 private:
  // Refusals are counted, not switched on and off, so the outage uses a count no run is expected
  // to use up: 1 << 20 is 1,048,576 attempts. StartServer sets it back to 0.
  static constexpr int kRefusedWhileStopped = 1 << 20;
  Net::RoomHarness _harness;
  bool _stopped = false;
};

class LoopbackRig final : public ClassroomRig {
 public:
  // The port is read once the server listens and is then kept, since devices added later connect
  // to it and StartServer must listen on the same one.
  LoopbackRig() : _server(std::make_unique<Net::LoopbackServer>()) {
    _server->Listen();
    _server->Start();
    _port = _server->Port();
  }
  // The devices go first, while the server they talk to still runs. The server is null here when a
  // test ended between StopServer and StartServer.
  ~LoopbackRig() override {
    _devices.clear();
    if (_server) _server->Stop();
  }
  Eng::Device& Device(std::size_t index) override { return *_devices.at(index); }
  std::size_t Count() const override { return _devices.size(); }
  void Disconnect(std::size_t index) override { _transports.at(index)->Close(); }
  // Needs a running server: the pointer is empty afterwards until StartServer makes a new one.
  void StopServer() override {
    _server->Stop();
    _server.reset();
  }
  void StartServer() override {
    Net::LoopbackServer::Options options;
    options.port = _port;
    _server = std::make_unique<Net::LoopbackServer>(options);
    _server->Listen();
    _server->Start();
  }

 protected:
  Eng::Device& AddDevice(const std::string& name) override {
    auto options = ApplicationDeviceOptions(name);
    // Taken before the device is appended, so the first device gets seed 1, the second 2, and no
    // two devices in a rig share one.
    options.idSeed = _devices.size() + 1;
    _devices.push_back(std::make_unique<Eng::Device>(options));
    Net::LoopbackTransport::Options transport;
    transport.port = _port;
    _transports.push_back(std::make_shared<Net::LoopbackTransport>(transport));
    Net::RoomClient::Of(*_devices.back()).SetTransport(_transports.back());
    return *_devices.back();
  }
  void StepDevices(const std::function<bool(std::size_t)>& steps) override {
    for (std::size_t i = 0; i < _devices.size(); ++i)
      if (steps(i)) _devices[i]->StepFrame();
    // Frames here are paced by real time, because the socket traffic needs some to arrive between
    // them. The pause is taken even when no device was due. A wait of 3000 frames therefore sleeps
    // at least 0.9 seconds in total.
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }

 private:
  std::unique_ptr<Net::LoopbackServer> _server;
  std::uint16_t _port = 0;
  // Held by pointer so that references handed out by Device and AddDevice survive the vector
  // growing.
  std::vector<std::unique_ptr<Eng::Device>> _devices;
  // Runs parallel to _devices, one transport at the same index; the rig keeps its own share so
  // that Disconnect can close it from outside the device.
  std::vector<std::shared_ptr<Net::LoopbackTransport>> _transports;
};

}  // namespace

ClassroomRig::~ClassroomRig() = default;

std::size_t ClassroomRig::Start(const std::string& name, const std::string& address) {
  auto& device = AddDevice(name);
  const std::size_t index = Count() - 1;
  _children.resize(Count());
  {
    // Registration, nickname and application start all act on the current device, so the scope
    // must cover the three of them. It ends before Step, which makes each device current in turn.
    Eng::Device::Scope scope(device);
    Net::RoomClient::Of(device).SetNickName(name);
    // The activities the pack offers beyond this library's, and the
    // child's answers to them.
    Halcyra::App::Classroom::Activities::RegisterActivitiesWithAnswers();
    Halcyra::Velmora::RegisterVelmoraCourseActivitiesWithAnswers();
    ::Lessons::Games::Testing::StartApplication(address);
  }
  // Advances the whole rig by one global frame, not just the new device.
  Step();
  return index;
}

// The index must be that of a started device, since the list is sized to Count(). A second call
// replaces the earlier child.
void ClassroomRig::GiveChild(std::size_t index, ::Lessons::Games::Demo::ScriptedChild::Decision decide) {
  _children.resize(Count());
  _children[index] = std::make_unique<::Lessons::Games::Demo::ScriptedChild>(std::move(decide));
}

::Lessons::Games::Demo::ScriptedChild* ClassroomRig::Child(std::size_t index) {
  return index < _children.size() ? _children[index].get() : nullptr;
}

void ClassroomRig::GivePartnerChild(std::size_t index, ::Lessons::Games::Demo::PartnerChild::Decision decide) {
  _partnerChildren.resize(Count());
  _partnerChildren[index] = std::make_unique<::Lessons::Games::Demo::PartnerChild>(std::move(decide));
}

::Lessons::Games::Demo::PartnerChild* ClassroomRig::PartnerChild(std::size_t index) {
  return index < _partnerChildren.size() ? _partnerChildren[index].get() : nullptr;
}

// Unlike a child, a callback may be set for an index that has no device yet; Step passes over it
// until the device exists. A later call replaces the callback, and an empty function turns it off.
void ClassroomRig::EachFrame(std::size_t index, std::function<void()> step) {
  _eachFrame.resize(std::max(_eachFrame.size(), index + 1));
  _eachFrame[index] = std::move(step);
}

// Slots below the index that were never set are filled with 1, so SetStride(2, 3) on a fresh rig
// gives 1, 1, 3 and device 2 steps on global frames 0, 3, 6. Values under 1 are raised to 1, as
// Step divides by the stride.
void ClassroomRig::SetStride(std::size_t index, int everyNthFrame) {
  _strides.resize(std::max(_strides.size(), index + 1), 1);
  _strides[index] = std::max(1, everyNthFrame);
}

void ClassroomRig::SetBehind(const ::Lessons::Games::Demo::DeviceBehind& behind) { _behind.emplace(behind); }

void ClassroomRig::Step() {
  const std::int64_t frame = _globalFrame++;
  bool behindSteps = true;
  // Count() stands for no device behind, as no index equals it. A schedule for a device not yet
  // started is likewise left alone until that device exists.
  const std::size_t behind = _behind ? _behind->Behind().Device : Count();
  if (behind < Count()) {
    SetExtraLatency(behind, _behind->ExtraLatency(frame));
    // The schedule is asked once per global frame and the answer kept, because due is called
    // several times for the same device and must answer alike each time.
    behindSteps = _behind->Steps();
  }
  auto due = [&](std::size_t i) {
    return (i >= _strides.size() || frame % _strides[i] == 0) && (behindSteps || i != behind);
  };
  // Every due device steps before any child acts, so a child sees its device's state after this
  // frame. A device that is not due gets no child step or callback either, which keeps its player
  // as slow as the device.
  StepDevices(due);
  for (std::size_t i = 0; i < _children.size(); ++i) {
    if (!_children[i] || !due(i)) continue;
    Eng::Device::Scope scope(Device(i));
    auto state = ::Lessons::Games::Demo::CurrentLevelRunner();
    // A child plays only on the device that plays.
    auto online = std::dynamic_pointer_cast<Dedoreruz::States::IsCantovelGameState>(state);
    // Without a level runner there is nothing to play. A runner that is not an online state has no
    // player to ask about, so the child plays it unconditionally.
    if (state && (!online || online->IsPlayer())) _children[i]->Step();
  }
  for (std::size_t i = 0; i < _partnerChildren.size(); ++i) {
    if (!_partnerChildren[i] || !due(i)) continue;
    Eng::Device::Scope scope(Device(i));
    if (::Lessons::Games::Demo::PartnerChildPlaysHere()) _partnerChildren[i]->Step();
  }
  for (std::size_t i = 0; i < _eachFrame.size() && i < Count(); ++i) {
    if (!_eachFrame[i] || !due(i)) continue;
    Eng::Device::Scope scope(Device(i));
    _eachFrame[i]();
  }
}

// The predicate is checked before each step and once more after the last, so maxFrames of 3 allows
// three steps and four checks. When it holds, no further step follows, so what it saw is still
// there for the caller to use.
bool ClassroomRig::RunUntil(const std::function<bool()>& predicate, int maxFrames) {
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (predicate()) return true;
    Step();
  }
  return predicate();
}

void ClassroomRig::StepFrames(int frames) {
  for (int i = 0; i < frames; ++i) Step();
}

// ------------------------------------------------------------------ the lesson's moves

using namespace ::Lessons::Games::Demo;

std::string ClassroomRig::TeacherCreatesTheLesson(std::size_t teacher, const std::optional<CatalogueChoice>& choice) {
  if (!RunUntil([&] { return On(teacher, [] { return InLessonSelection(); }); })) return {};
  const auto choices = On(teacher, [] { return ClassroomChoices(); });
  // An empty catalogue only matters when the choice has to come from it; a given choice goes
  // straight to PickActivity, whose false ends the move.
  if (choices.empty() && !choice) return {};
  const CatalogueChoice picked = choice ? *choice : choices.front();
  if (!On(teacher, [&] { return PickActivity(picked); })) return {};
  if (!RunUntil([&] {
        return On(teacher, [] {
          auto view = ClassroomCreationView();
          return view && view->WebLessonLink->Value().has_value() && view->Slot();
        });
      }))
    return {};
  // The view can be used without a null check because RunUntil returned on the very frame in which
  // it was found with its link.
  return On(teacher, [] { return ClassroomCreationView()->WebLessonLink->Value().value_or(""); });
}

bool ClassroomRig::PupilInTheLobby(std::size_t pupil) {
  return RunUntil([&] {
    return On(pupil, [] {
      auto view = ClassroomCreationView();
      return view && view->CanSetIsReady->Value();
    });
  });
}

bool ClassroomRig::TeacherSeesThePupil(std::size_t teacher) {
  return RunUntil([&] {
    return On(teacher, [] {
      auto view = ClassroomCreationView();
      // A selected slot alone is not enough: the last condition rules out a slot that shows the
      // teacher's own player.
      return view && view->Slot() && view->Slot()->IsSelected->Value() && !view->Slot()->IsMyPlayer->Value();
    });
  });
}

// The pupil's view is looked up once, without waiting, so PupilInTheLobby should have succeeded
// first. True means that start was pressed; whether the activity has appeared is for
// AllWaitForAnswer to tell.
bool ClassroomRig::PupilReadyAndTeacherStarts(std::size_t pupil, std::size_t teacher) {
  if (!On(pupil, [] {
        auto view = ClassroomCreationView();
        if (view) view->OnPressReady();
        return static_cast<bool>(view);
      }))
    return false;
  if (!RunUntil([&] {
        return On(teacher, [] { return ClassroomCreationView() && ClassroomCreationView()->CanStartGame->Value(); });
      }))
    return false;
  On(teacher, [] { ClassroomCreationView()->StartLesson(); });
  return true;
}

// All the devices must satisfy the condition between the same two steps; one that did so earlier
// and has moved on does not count. An empty list holds at once.
bool ClassroomRig::AllWaitForAnswer(const std::vector<std::size_t>& devices) {
  return RunUntil([&] {
    for (auto device : devices)
      if (!On(device, [] { return CurrentActivity() && LevelWaitsForAnswer(); })) return false;
    return true;
  });
}

bool ClassroomRig::AllShowVictory(const std::vector<std::size_t>& devices) {
  return RunUntil([&] {
    for (auto device : devices)
      if (!On(device, [] { return OpenVictoryView() != nullptr; })) return false;
    return true;
  });
}

std::string ClassroomRig::Task(std::size_t device) {
  return On(device, [] {
    std::string task;
    if (auto activity = CurrentActivity()) {
      task = System::TypeNameOf(*activity);
      if (auto* frames = dynamic_cast<Halcyra::App::Classroom::Activities::MathChooseTenFrameVoiceNumberActivity*>(
              activity.Get())) {
        // The target number comes first and then the frames in their order, so equal texts mean
        // equal order too. A target of 3 with frames 5, 3 and 7 reads "ten frame of 3 among 5 3
        // 7"; null frames are left out.
        task = "ten frame of " + std::to_string(frames->CurrentNumber()) + " among";
        for (const auto& frame : frames->TenFrames())
          if (frame) task += " " + std::to_string(frame->CurrentNumber());
      }
    }
    return task;
  });
}

// Returns copies of the result values, so a list can be compared after the device has stepped on
// or its runner is gone. It is empty without a runner.
std::vector<::Dedoreruz::Classroom::ClassroomLevelGameStateBase::ResultType> ClassroomRig::Results(std::size_t device) {
  return On(device, [] {
    std::vector<::Dedoreruz::Classroom::ClassroomLevelGameStateBase::ResultType> results;
    if (auto runner = CurrentLevelRunner())
      for (const auto& result : runner->Results()) results.push_back(result->Result);
    return results;
  });
}

std::optional<std::string> ClassroomRig::Error(std::size_t device) {
  return On(device, [] { return ErrorShown(); });
}

::Lessons::UI::ErrorViewInformer* ClassroomRig::ErrorView(std::size_t device) {
  return On(device, []() -> ::Lessons::UI::ErrorViewInformer* {
    auto error =
        std::dynamic_pointer_cast<::Lessons::States::ErrorGameState>(::Lessons::AppController::SMachine().State());
    // Null both when the device is in another state and when the error state's current view is of
    // another type. The pointer belongs to the application, so the button methods look it up anew
    // instead of keeping it across steps.
    return error ? dynamic_cast<::Lessons::UI::ErrorViewInformer*>(error->CurrentView().Get()) : nullptr;
  });
}

bool ClassroomRig::HasErrorButton(std::size_t device) {
  auto* view = ErrorView(device);
  return view && On(device, [&] { return view->IsButtonEnabled->Value(); });
}

// Only the view's presence is checked, not whether its button is enabled; HasErrorButton answers
// that.
bool ClassroomRig::PressErrorButton(std::size_t device) {
  auto* view = ErrorView(device);
  if (!view) return false;
  On(device, [&] { view->OnButtonPressed(); });
  return true;
}

bool ClassroomRig::ShowsLessonSelection(std::size_t device) {
  return On(device, [] { return ::Lessons::Games::Demo::InLessonSelection(); });
}

bool ClassroomRig::OpensTheLink(std::size_t device, std::size_t teacher, const std::string& link) {
  const auto room = Client(teacher).CurrentRoom();
  if (!room) return false;
  // The wait compares room names in the device's own list with the teacher's room. A device
  // already in a room skips it and activates the link at once.
  if (!Client(device).IsInRoom() && !RunUntil([&] {
        return On(device, [&] {
          for (const auto& info : Dedoreruz::Network::NetworkService::Instance()->RoomList())
            if (info->Name() == room->Name()) return true;
          return false;
        });
      }))
    return false;
  On(device, [&] { Eng::ApplicationState::ActivateDeepLink(link); });
  // Says that the link was activated; entering the room takes further steps, which the caller must
  // run.
  return true;
}

std::string ClassroomRig::Logs() {
  std::string text;
  for (std::size_t i = 0; i < Count(); ++i) {
    text += "--- " + Device(i).Name() + " " + Error(i).value_or("no error") + "\n";
    for (const auto& line : LogOf(Device(i))) text += line + "\n";
  }
  return text;
}

std::unique_ptr<ClassroomRig> MakeInProcessRig() { return std::make_unique<InProcessRig>(); }
std::unique_ptr<ClassroomRig> MakeLoopbackRig() { return std::make_unique<LoopbackRig>(); }

// The qualified name is needed: an unqualified LogOf would find this function and call itself. The
// same goes for Logged below.
std::vector<std::string> LogOf(Eng::Device& device) { return ::Lessons::Games::Testing::LogOf(device); }

bool Logged(Eng::Device& device, const std::string& line) { return ::Lessons::Games::Testing::Logged(device, line); }

int CountLogged(Eng::Device& device, const std::string& prefix) {
  return static_cast<int>(::Lessons::Games::Testing::LinesStartingWith(device, prefix).size());
}

}  // namespace Tests::Classroom
