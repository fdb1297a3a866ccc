#pragma once
// The find-the-way activity's controller and state.
//
//   set-up   the state: ActivityStarted; the environment (its heroes); one
//            of the object templates, drawn from the engine's generator; the
//            controller from it. OnInit: the path drawing engine (registered
//            for mirroring, the only synchronised part), the characters
//            (the template's own animator, else the heroes), one object per
//            entry of Items in order, the intro, a hint after 6 s
//   begin    the first dot of a path takes the hint away; in the start zone
//            the path starts at the characters, else at the first object
//            (Items order) under it, else it is broken
//   end      drawing locks. Only the first and last dots count: from the
//            characters to a target, or from a target into the start zone,
//            is right; anything else is wrong. Right: the dots align onto
//            the object's road (or vanish without one) and the object is
//            reached (its reaction; the first time, its road fades and it
//            completes). Wrong: the characters' wrong reaction (with the
//            object the path ended on or began at, if any), a mistake, the
//            dots removed, the wrong sound, a hint after 3 s
//   reaction once the characters' reaction ends: drawing unlocks and the
//            hint comes after 6 s, or, every target reached, the activity
//            completes (once). Ready to complete comes when the last target
//            is reached
//   hint     the hand along the road of a random object no right path has
//            reached (31 points, 0.05 s a move), or straight from the start
//            zone to it (one move of 2 s); again 6 s after each showing
//
// The hint's object is the device's own draw (a hint restarts when a
// reaction ends, on each device's own clock); the template and the heroes'
// right answer come from the engine's generator, at moments every device
// reaches through the same replayed input.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"
#include "velmora/engines/draw_path/velmora_draw_path_controller.h"
#include "velmora/math/find_the_way/velmora_find_the_way_activity.h"
#include "velmora/math/find_the_way/velmora_find_the_way_items.h"

namespace Halcyra::Velmora::Math::Activities::FindWayToObjects {

class VelmoraFindWayToObjectsController final : public VelmoraActivityController<VelmoraFindWayToObjectsActivity> {
  SYSTEM_CLASS(VelmoraFindWayToObjectsController,
               "Halcyra.Velmora.Math.Activities.FindWayToObjects.VelmoraFindWayToObjectsController",
               VelmoraActivityController<VelmoraFindWayToObjectsActivity>)

 public:
  using ItemPtr = std::shared_ptr<VelmoraFindWayToObjectsItemController>;
  using DrawPathController = Halcyra::Velmora::Core::Activities::DrawPath::VelmoraDrawPathController<ItemPtr>;
  using Tutorial = Halcyra::Velmora::Core::Activities::Tutorial::VelmoraDrawPathTutorialController;
  static constexpr float FirstHintDelay = 6.0f;
  static constexpr float HintDelayAfterWrong = 3.0f;
  static constexpr float HintDelayAfterReaction = 6.0f;
  static constexpr float HintRepeatAfter = 6.0f;
  // Seconds of each move of the hand: along a road, straight.
  static constexpr float RoadMoveDuration = 0.05f;
  static constexpr float StraightMoveDuration = 2.0f;

  // Instantiates the object template (owned) and takes its hierarchy.
  explicit VelmoraFindWayToObjectsController(Eng::Handle<Eng::SceneObject> objectTemplate);

  const Eng::Handle<VelmoraFindWayToObjectsHierarchy>& Hierarchy() const { return _hierarchy; }
  const std::vector<ItemPtr>& Items() const { return _items; }
  const std::shared_ptr<DrawPathController>& DrawPath() const { return _drawPath; }
  const std::shared_ptr<IVelmoraFindWayCharactersController>& Characters() const { return _characters; }
  // No object is both a target and not reached.
  bool IsAllCompleted() const;
  // The running hint and the object it shows the way to (none between
  // hints).
  const std::shared_ptr<Tutorial>& CurrentTutorial() const { return _tutorial; }
  const ItemPtr& HintItem() const { return _hintItem; }
  // Paths judged wrong so far (each played the wrong sound once).
  int WrongPaths() const { return _wrongPaths; }

  void PlayTutorial(float delay);

 protected:
  void OnInit() override;
  // Each object's target and reached flags, the paths judged and how the
  // last one went (its dots, whether it was removed), the characters' last
  // reaction and the wrong paths.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  void CreateItems();
  void HandleBeginDraw(const DrawPathController::StatePtr& state);
  void HandleEndDraw(const DrawPathController::StatePtr& state);
  void HandleItemCompleted();
  void HandleAnimationPlayed();
  void AlignPathAndSetItemCompleted(const ItemPtr& item);
  bool StartContains(Eng::Vector3 position) const;
  ItemPtr ItemAt(Eng::Vector3 position) const;
  void DisposeTutorial();
  int IndexOf(const ItemPtr& item) const;

  Eng::Handle<Eng::SceneObject> _instance;
  Eng::Handle<VelmoraFindWayToObjectsHierarchy> _hierarchy;
  std::shared_ptr<DrawPathController> _drawPath;
  std::shared_ptr<IVelmoraFindWayCharactersController> _characters;
  std::vector<ItemPtr> _items;
  std::shared_ptr<Tutorial> _tutorial;
  ItemPtr _hintItem;
  int _judgedPaths = 0;
  int _wrongPaths = 0;
  bool _completionSent = false;
};

class VelmoraFindWayToObjectsActivityState final
    : public VelmoraActivityStateBase<VelmoraFindWayToObjectsActivity> {
  SYSTEM_CLASS(VelmoraFindWayToObjectsActivityState,
               "Halcyra.Velmora.Math.Activities.FindWayToObjects.VelmoraFindWayToObjectsActivityState",
               VelmoraActivityStateBase<VelmoraFindWayToObjectsActivity>)
  static void Describe(auto& t) { DescribeState<VelmoraFindWayToObjectsActivityState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;

  const std::shared_ptr<VelmoraFindWayToObjectsController>& FindWayController() const { return _controller; }
  // The object template drawn (-1 before Start).
  std::int32_t ChosenTemplate() const { return _chosenTemplate; }

  void Start() override;

 private:
  std::shared_ptr<VelmoraFindWayToObjectsController> _controller;
  std::int32_t _chosenTemplate = -1;
};

// The folder's classes, in the registry.
void RegisterFindTheWayTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Math::Activities::FindWayToObjects
