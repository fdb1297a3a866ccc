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
#include "engine/behaviours/draggable_object.h"
#include "lessons/games/lessons_games_types.h"
#include "lessons/games/sync/classroom_online_synchronizer.h"
#include "lessons/platform/sync/sync_test_support.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/described_fields.h"
#include "platform/runtime/exceptions.h"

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

// A number that refuses (throws) above 99, as a sprite number does past its
// table.
class TestNumber final : public Halcyra::Gamelib::Numbers::NumberBase {
  SYSTEM_CLASS(TestNumber, "Tests.Games.TestNumber", Halcyra::Gamelib::Numbers::NumberBase)

 protected:
  void SetNumber(int value) override {
    if (value > 99) throw System::IndexOutOfRangeException();
    NumberBase::SetNumber(value);
  }
};

inline void RegisterClassroomSyncTestTypes() {
  static const bool registered = [] {
    RegisterLessonsGamesTypes();
    auto module = System::TypeRegistry::Instance().Module("Tests.Games");
    module.Types<SyncTestClassroomActivity, TestNumber>();
    return true;
  }();
  (void)registered;
}

// The components of the synchroniser's item kinds, as the tests build them
// under an activity's root.
namespace SyncScene {

using Sync = Dedoreruz::Classroom::ClassroomOnlineSynchronizer;

inline Eng::SceneObject& Child(Eng::SceneObject& parent, const std::string& name, Eng::Vector3 at = {}) {
  auto object = Eng::SceneObject::Create(name);
  object->GetTransform()->SetParent(parent.GetTransform(), false);
  object->GetTransform()->SetPosition(at);
  return *object;
}

inline Eng::Handle<Sync::Button2D> AddButton(Eng::SceneObject& parent, const std::string& name) {
  auto& object = Child(parent, name);
  object.AddComponent<Eng::BoxCollider2D>();
  return object.AddComponent<Sync::Button2D>();
}

// A horizontal, centring scroll whose content has `children` children one
// unit apart.
inline Eng::Handle<Sync::Scroll2D> AddScroll(Eng::SceneObject& parent, int children) {
  auto& object = Child(parent, "Scroll");
  auto& content = Child(object, "Content");
  for (int i = 0; i < children; ++i)
    Child(content, "Cell" + std::to_string(i), Eng::Vector3(static_cast<float>(i), 0, 0));
  auto scroll = object.AddComponent<Sync::Scroll2D>();
  System::DescribedField<Eng::Handle<Eng::Transform>>(*scroll, "_content") = content.GetTransform();
  System::DescribedField<bool>(*scroll, "_horizontal") = true;
  System::DescribedField<bool>(*scroll, "_centering") = true;
  return scroll;
}

inline Eng::Handle<Sync::HorizontalSlider2D> AddSlider(Eng::SceneObject& parent) {
  auto& object = Child(parent, "Slider");
  object.AddComponent<Eng::BoxCollider2D>();
  auto& handle = Child(object, "Handle", Eng::Vector3(-2, 0, 0));
  auto slider = object.AddComponent<Sync::HorizontalSlider2D>();
  System::DescribedField<Eng::Handle<Eng::Transform>>(*slider, "_handle") = handle.GetTransform();
  System::DescribedField<float>(*slider, "_minHandlePositionX") = -2.0f;
  System::DescribedField<float>(*slider, "_maxHandlePositionX") = 2.0f;
  return slider;
}

inline Eng::Handle<Sync::AbacusRow> AddAbacus(Eng::SceneObject& parent, int beads) {
  auto& bead = Child(parent, "BeadTemplate");
  auto collider = bead.AddComponent<Eng::BoxCollider2D>();
  bead.SetActive(false);
  auto row = Child(parent, "Row").AddComponent<Sync::AbacusRow>();
  row->SetItems({collider}, beads, 0);
  return row;
}

// Two pieces of a drag-and-drop logic outside any activity's root, at
// (0, -3) and (1, -3), each with a collider; their objects go to `objects`
// (the caller destroys them with its scene).
inline std::vector<Eng::Handle<Sync::DragAndDropLogic::Draggable>> AddOutsidePieces(
    std::vector<Eng::Handle<Eng::SceneObject>>& objects) {
  std::vector<Eng::Handle<Sync::DragAndDropLogic::Draggable>> pieces;
  for (int p = 0; p < 2; ++p) {
    auto piece = Eng::SceneObject::Create("Piece" + std::to_string(p));
    piece->GetTransform()->SetPosition(Eng::Vector3(static_cast<float>(p), -3, 0));
    piece->AddComponent<Eng::BoxCollider2D>();
    pieces.emplace_back(piece->AddComponent<Halcyra::Lib::Util::DraggableObject>());
    objects.push_back(piece);
  }
  return pieces;
}

}  // namespace SyncScene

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
