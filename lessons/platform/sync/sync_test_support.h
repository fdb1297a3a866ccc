#pragma once
// Test rig of the activity state synchroniser: devices on one in-process
// room harness, each with the lesson wire table, a lesson state that is an
// IsCantovelGameState, the networked lesson object (a room object of the
// master client, carrying the activities' pipes) and the synchroniser (a
// player object of the playing device, its view's observed component).
//
// Device 0 is the teacher (the master client); the playing device is
// chosen by the rig (the pupil, device 1, by default). The synchroniser's
// class is the rig's template argument, so the item kinds of every lesson
// kind run over the same rig.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/network/network_pipe.h"
#include "core/services/service_container.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/app/error_game_state.h"
#include "lessons/platform/app/game_states.h"
#include "lessons/platform/lessons/lesson.h"
#include "lessons/platform/lessons_test_support.h"
#include "lessons/platform/network/network_prefab_pool.h"
#include "lessons/platform/states/lesson_state_interfaces.h"
#include "lessons/platform/sync/online_synchronizer.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/room/room_harness.h"

namespace Dedoreruz::Testing {

// The lesson object of the rig: nothing of a lesson kind's own.
class SyncTestLesson final : public Lessons::Lesson {
  SYSTEM_CLASS(SyncTestLesson, "Tests.Sync.SyncTestLesson", Lessons::Lesson)

 public:
  std::shared_ptr<States::ILessonGameState> CreateLessonGameState() override { return nullptr; }
  std::shared_ptr<States::ILobbyGameState> CreateLessonLobbyGameState() override { return nullptr; }
  void OnPlayerLeft(const Net::PlayerPtr&) override {}
};

// The online state of the rig: a lesson state and an IsCantovelGameState
// whose role the rig sets.
class SyncTestState final : public ::Lessons::States::GameStateBase,
                            public virtual States::ILessonGameState,
                            public virtual States::IsCantovelGameState {
  SYSTEM_CLASS(SyncTestState, "Tests.Sync.SyncTestState", ::Lessons::States::GameStateBase,
               States::ILessonGameState, States::IsCantovelGameState)

 public:
  SYSTEM_TYPE_OVERRIDE()
  bool isPlayer = false;
  bool isMaster = false;

  bool IsMaster() const override { return isMaster; }
  bool IsPlayer() const override { return isPlayer; }
  Eng::Handle<Classroom::OnlineSynchronizer> Synchronizer() const override { return _synchronizer; }
  void SetSynchronizer(Eng::Handle<Classroom::OnlineSynchronizer> value) override { _synchronizer = value; }

  bool IsTeacher() const override { return isMaster; }
  void SetIsTeacher(bool value) override { isMaster = value; }
  Eng::Handle<Lessons::Lesson> Lesson() const override { return _lesson; }
  void OnLessonCreated(Lessons::Lesson& lesson) override { _lesson = Eng::Handle<Lessons::Lesson>(&lesson); }
  void ReceiveStartLobbyState() override {}
  void CreatePrefabPool() override {}
  States::LessonInfoPtr LessonInfo() const override { return nullptr; }
  Eng::Handle<Lessons::LessonDescriptor> Descriptor() const override { return nullptr; }
  void SetLessonInfo(States::LessonInfoPtr) override {}
  void SetCreationSettingsAndLessonData(States::CreationSettingsPtr, States::LessonDataPtr) override {}

 private:
  Eng::Handle<Classroom::OnlineSynchronizer> _synchronizer;
  Eng::Handle<Lessons::Lesson> _lesson;
};

inline void RegisterSyncTestTypes() {
  static const bool registered = [] {
    RegisterLessonsPlatformTypes();
    auto module = System::TypeRegistry::Instance().Module("Tests.Sync");
    module.Types<SyncTestLesson, SyncTestState>();
    return true;
  }();
  (void)registered;
}

// The lines a device logged, in order.
inline std::vector<std::string> LoggedLines(Eng::Device& device) {
  std::vector<std::string> lines;
  for (const auto& entry : device.Log().Entries()) lines.push_back(entry.message);
  return lines;
}
inline bool LoggedContaining(Eng::Device& device, const std::string& part) {
  for (const auto& line : LoggedLines(device))
    if (line.find(part) != std::string::npos) return true;
  return false;
}

template <class Synchronizer>
class SyncRig {
 public:
  struct Options {
    std::size_t devices = 2;
    std::size_t player = 1;
    std::uint32_t seed = 7;
    // Registers the types of the synchroniser's library (called on every
    // device before anything is built).
    std::function<void()> registerTypes;
  };

  explicit SyncRig(Options options) : _options(std::move(options)) {
    for (std::size_t i = 0; i < _options.devices; ++i) {
      auto& device = h.AddDevice(i == 0 ? "Teacher" : "Pupil" + std::to_string(i));
      Eng::Device::Scope scope(device);
      RegisterSyncTestTypes();
      if (_options.registerTypes) _options.registerTypes();
      device.Random().InitState(static_cast<std::int32_t>(_options.seed));
      Side side;
      // The application controller, so that a lesson that cannot go on
      // shows its error state.
      auto layer = Quarn::Service::ServiceContainer::PermanentServices();
      layer->Add(std::make_shared<::Lessons::AppController>());
      layer->Initialize();
      side.serializer = InstallLessonSerializer();
      side.state = std::make_shared<SyncTestState>();
      side.state->isMaster = i == 0;
      side.state->isPlayer = i == _options.player;
      ::Lessons::AppController::Schedule(side.state);
      side.lessonTemplate = Eng::SceneObject::Create("SyncTestLesson");
      side.lessonTemplate->SetActive(false);
      side.lessonTemplate->template AddComponent<SyncTestLesson>();
      side.syncTemplate = Eng::SceneObject::Create("OnlineSync");
      side.syncTemplate->SetActive(false);
      side.syncTemplate->template AddComponent<Synchronizer>();
      Lessons::NetworkPrefabPool::SetCustomPool(side.pool);
      side.pool->Add("Lesson", side.lessonTemplate);
      side.pool->Add("OnlineSync", side.syncTemplate);
      _sides.push_back(std::move(side));
    }
  }
  SyncRig() : SyncRig(Options{}) {}

  // Every device in the room, the lesson object and the synchroniser on
  // every device.
  bool Start() {
    for (std::size_t i = 0; i < Count(); ++i)
      if (!h.Client(i).Connect()) return false;
    if (!h.RunUntil([&] { return AllConnected(); }, 30)) return false;
    Net::RoomOptions options;
    options.MaxPlayers = static_cast<std::uint8_t>(Count());
    if (!h.Client(0).CreateRoom("SyncRoom", options)) return false;
    if (!h.RunUntil([&] { return h.Client(0).IsInRoom(); }, 30)) return false;
    for (std::size_t i = 1; i < Count(); ++i)
      if (!h.Client(i).JoinRoom("SyncRoom")) return false;
    if (!h.RunUntil([&] { return AllInRoom(); }, 30)) return false;
    {
      Eng::Device::Scope scope(h.Device(0));
      if (!h.Client(0).CreateRoomObject("Lesson")) return false;
    }
    if (!h.RunUntil([&] { return Every([](Side& s) { return s.state->Lesson().IsAlive(); }); }, 30)) return false;
    {
      Eng::Device::Scope scope(h.Device(_options.player));
      if (!h.Client(_options.player).CreatePlayerObject("OnlineSync")) return false;
    }
    return h.RunUntil([&] { return Every([](Side& s) { return s.state->Synchronizer().IsAlive(); }); }, 30);
  }

  std::size_t Count() const { return _sides.size(); }
  std::size_t Player() const { return _options.player; }
  Eng::Device& D(std::size_t i) { return h.Device(i); }
  Synchronizer& Sync(std::size_t i) {
    auto sync = _sides.at(i).state->Synchronizer();
    return *dynamic_cast<Synchronizer*>(sync.Get());
  }
  const std::shared_ptr<SyncTestState>& State(std::size_t i) { return _sides.at(i).state; }
  // The error state the device shows: its title key and its detail.
  std::optional<std::string> Error(std::size_t i) {
    return On(i, []() -> std::optional<std::string> {
      auto error = std::dynamic_pointer_cast<::Lessons::States::ErrorGameState>(::Lessons::AppController::SMachine().State());
      if (!error) return std::nullopt;
      return error->TitleKey + ": " + error->MessageInfo.value_or("");
    });
  }
  // Runs fn with the device current.
  template <class F>
  decltype(auto) On(std::size_t i, F&& fn) {
    Eng::Device::Scope scope(D(i));
    return fn();
  }
  // Runs fn(i) on every device, each with its device current.
  template <class F>
  void OnEach(F&& fn) {
    for (std::size_t i = 0; i < Count(); ++i) {
      Eng::Device::Scope scope(D(i));
      fn(i);
    }
  }
  void Step(int frames = 1) { h.StepFrames(frames); }
  bool RunUntil(const std::function<bool()>& predicate, int maxFrames) { return h.RunUntil(predicate, maxFrames); }
  // Frames at the serialization rate: enough for one tick to be written
  // and read on every device.
  void StepTicks(int ticks) { h.StepFrames(ticks * 6 + 2); }

  Net::RoomHarness h;

 private:
  struct Side {
    std::shared_ptr<Quarn::Serialization::EngineStreamSerializerService> serializer;
    std::shared_ptr<SyncTestState> state;
    Eng::Handle<Eng::SceneObject> lessonTemplate;
    Eng::Handle<Eng::SceneObject> syncTemplate;
    std::shared_ptr<Lessons::NetworkPrefabPool> pool;
  };
  template <class P>
  bool Every(P&& predicate) {
    for (auto& side : _sides)
      if (!predicate(side)) return false;
    return true;
  }
  bool AllConnected() {
    for (std::size_t i = 0; i < Count(); ++i)
      if (!h.Client(i).IsConnected() || h.Client(i).State() != Net::ClientState::ConnectedToMaster) return false;
    return true;
  }
  bool AllInRoom() {
    for (std::size_t i = 0; i < Count(); ++i)
      if (!h.Client(i).IsInRoom()) return false;
    return true;
  }

  Options _options;
  std::vector<Side> _sides;
};

}  // namespace Dedoreruz::Testing
