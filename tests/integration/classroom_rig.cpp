#include "tests/integration/classroom_rig.h"

#include <chrono>
#include <thread>

#include "classroom/activities/classroom_activities_types.h"
#include "lessons/games/testing/lesson_games_test_support.h"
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

 protected:
  Eng::Device& AddDevice(const std::string& name) override { return _harness.AddDevice(name); }
  void StepDevices() override { _harness.StepFrame(); }

 private:
  Net::RoomHarness _harness;
};

class LoopbackRig final : public ClassroomRig {
 public:
  LoopbackRig() {
    _server.Listen();
    _server.Start();
  }
  ~LoopbackRig() override {
    _devices.clear();
    _server.Stop();
  }
  Eng::Device& Device(std::size_t index) override { return *_devices.at(index); }
  std::size_t Count() const override { return _devices.size(); }
  void Disconnect(std::size_t index) override { _transports.at(index)->Close(); }

 protected:
  Eng::Device& AddDevice(const std::string& name) override {
    auto options = ApplicationDeviceOptions(name);
    options.idSeed = _devices.size() + 1;
    _devices.push_back(std::make_unique<Eng::Device>(options));
    Net::LoopbackTransport::Options transport;
    transport.port = _server.Port();
    _transports.push_back(std::make_shared<Net::LoopbackTransport>(transport));
    Net::RoomClient::Of(*_devices.back()).SetTransport(_transports.back());
    return *_devices.back();
  }
  void StepDevices() override {
    for (auto& device : _devices) device->StepFrame();
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }

 private:
  Net::LoopbackServer _server;
  std::vector<std::unique_ptr<Eng::Device>> _devices;
  std::vector<std::shared_ptr<Net::LoopbackTransport>> _transports;
};

}  // namespace

ClassroomRig::~ClassroomRig() = default;

std::size_t ClassroomRig::Start(const std::string& name, const std::string& address) {
  auto& device = AddDevice(name);
  const std::size_t index = Count() - 1;
  _children.resize(Count());
  {
    Eng::Device::Scope scope(device);
    Net::RoomClient::Of(device).SetNickName(name);
    // The activities the pack offers beyond this library's.
    Halcyra::App::Classroom::Activities::RegisterClassroomActivitiesTypes();
    ::Lessons::Games::Testing::StartApplication(address);
  }
  Step();
  return index;
}

void ClassroomRig::GiveChild(std::size_t index, ::Lessons::Games::Demo::ScriptedChild::Decision decide) {
  _children.resize(Count());
  _children[index] = std::make_unique<::Lessons::Games::Demo::ScriptedChild>(std::move(decide));
}

::Lessons::Games::Demo::ScriptedChild* ClassroomRig::Child(std::size_t index) {
  return index < _children.size() ? _children[index].get() : nullptr;
}

void ClassroomRig::Step() {
  StepDevices();
  for (std::size_t i = 0; i < _children.size(); ++i) {
    if (!_children[i]) continue;
    Eng::Device::Scope scope(Device(i));
    auto state = ::Lessons::Games::Demo::CurrentLevelRunner();
    // A child plays only on the device that plays.
    auto online = std::dynamic_pointer_cast<Dedoreruz::States::IsCantovelGameState>(state);
    if (state && (!online || online->IsPlayer())) _children[i]->Step();
  }
}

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

std::unique_ptr<ClassroomRig> MakeInProcessRig() { return std::make_unique<InProcessRig>(); }
std::unique_ptr<ClassroomRig> MakeLoopbackRig() { return std::make_unique<LoopbackRig>(); }

std::vector<std::string> LogOf(Eng::Device& device) { return ::Lessons::Games::Testing::LogOf(device); }

bool Logged(Eng::Device& device, const std::string& line) { return ::Lessons::Games::Testing::Logged(device, line); }

int CountLogged(Eng::Device& device, const std::string& prefix) {
  return static_cast<int>(::Lessons::Games::Testing::LinesStartingWith(device, prefix).size());
}

}  // namespace Tests::Classroom
