#pragma once
// Test rig of the classroom synchroniser: the synchroniser rig of the lesson
// platform with the classroom synchroniser on every device, and on each
// device one online classroom activity whose hooks are filled as the online
// level runner fills them. Its scene is built by the test, the same on every
// device (what differs per device is only the role).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classroom/framework/level/view/classroom_activity_base.h"
#include "lessons/games/lessons_games_types.h"
#include "lessons/games/sync/classroom_online_synchronizer.h"
#include "lessons/platform/sync/sync_test_support.h"
#include "platform/engine/scene/scene_object.h"

namespace Lessons::Games::Testing {

// A classroom activity of the tests: its reset runs the test's step.
class SyncTestClassroomActivity final : public Halcyra::App::Classroom::Level::View::ClassroomActivityBase {
  SYSTEM_CLASS(SyncTestClassroomActivity, "Tests.Games.SyncTestClassroomActivity",
               Halcyra::App::Classroom::Level::View::ClassroomActivityBase)

 public:
  ResultType CheckResult() override { return ResultType::Passed; }
  void ResetStateInternal() override {
    if (onReset) onReset(*this);
  }
  using ClassroomActivityBase::IsUserActive;
  std::function<void(SyncTestClassroomActivity&)> onReset;
};

inline void RegisterClassroomSyncTestTypes() {
  static const bool registered = [] {
    RegisterLessonsGamesTypes();
    auto module = System::TypeRegistry::Instance().Module("Tests.Games");
    module.Types<SyncTestClassroomActivity>();
    return true;
  }();
  (void)registered;
}

class ClassroomSyncRig {
 public:
  using Sync = Dedoreruz::Classroom::ClassroomOnlineSynchronizer;
  using Rig = Dedoreruz::Testing::SyncRig<Sync>;

  explicit ClassroomSyncRig(std::size_t devices = 2) : rig(Options(devices)) {}

  // The room, the lesson and the synchroniser; then on every device an
  // activity root with the hooks filled.
  bool Start() {
    if (!rig.Start()) return false;
    rig.OnEach([&](std::size_t i) {
      auto root = Eng::SceneObject::Create("Activity");
      auto activity = root->AddComponent<SyncTestClassroomActivity>();
      Dedoreruz::Classroom::FillOnlineHooks(*activity, rig.State(i));
      activities.push_back(activity);
    });
    return true;
  }
  // Builds the scene under each device's activity root (fn(device, root)).
  void Build(const std::function<void(std::size_t, Eng::SceneObject&)>& fn) {
    rig.OnEach([&](std::size_t i) { fn(i, *activities[i]->Owner()); });
  }
  // One reset of the activity on every device, in device order.
  void ResetAll() {
    rig.OnEach([&](std::size_t i) { activities[i]->ResetState(); });
  }
  Sync& S(std::size_t i) { return rig.Sync(i); }
  SyncTestClassroomActivity& A(std::size_t i) { return *activities[i]; }
  std::vector<std::string> Items(std::size_t i) {
    std::vector<std::string> out;
    for (const auto& item : rig.Sync(i).SyncedObjects())
      out.push_back(std::to_string(item->ID) + ":" + System::TypeNameOf(*item));
    return out;
  }

  Rig rig;
  std::vector<Eng::Handle<SyncTestClassroomActivity>> activities;

 private:
  static Rig::Options Options(std::size_t devices) {
    Rig::Options options;
    options.devices = devices;
    options.registerTypes = RegisterClassroomSyncTestTypes;
    return options;
  }
};

}  // namespace Lessons::Games::Testing
