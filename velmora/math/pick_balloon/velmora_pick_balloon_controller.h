#pragma once
// The pick-the-balloon activity's controller and state.
//
//   set-up   the state: ActivityStarted; the environment (its heroes); the
//            one object template; the controller from it. OnInit: the
//            mascots put in random order (a key in [0, 1000) drawn per
//            mascot in template order, sorted ascending, ties in template
//            order); then for mascot i of n in that order: a target when it
//            holds TargetNumber balloons, made (its balloon colours drawn),
//            flying from offset i / n of the path, registered for
//            mirroring; the intro. No hint at set-up
//   tap      "Clicked" logged; the mascot leaves the list. Wrong: it flies
//            away over 5 s, "WrongAnswer_1" on the heroes, a wrong-answer
//            phrase, a new hint, a mistake. Right: the others fly away over
//            3 s, "RightAnswer_1" on the heroes, a right-answer phrase, the
//            mascot jumps onto the trampoline, the hint gone, ready to
//            complete; the completion when its jump is over (5.6 s)
//   hint     a tap hand on a mascot of the list at a random index,
//            following it, after 6 s, again and again
//
// Every draw (the order, the colours, the phrases, the hint's mascot) comes
// from the engine's generator, in the order of the replayed taps, so every
// device of a lesson makes the same draws.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"
#include "velmora/math/pick_balloon/velmora_pick_balloon_activity.h"
#include "velmora/math/pick_balloon/velmora_pimbo_on_balloons_controller.h"

namespace Halcyra::Velmora::Math::Activities::PickBalloon {

class VelmoraPickBalloonController final : public VelmoraActivityController<VelmoraPickBalloonActivity> {
  SYSTEM_CLASS(VelmoraPickBalloonController,
               "Halcyra.Velmora.Math.Activities.PickBalloon.VelmoraPickBalloonController",
               VelmoraActivityController<VelmoraPickBalloonActivity>)

 public:
  using ItemPtr = std::shared_ptr<VelmoraPimboOnBalloonsController>;
  using Hand = Halcyra::Velmora::Core::Activities::VelmoraClickTutorialHandController;
  static constexpr float HintDelay = 6.0f;
  static constexpr float WrongFlyAway = 5.0f;
  static constexpr float OthersFlyAway = 3.0f;

  // Instantiates the object template (owned) and takes its hierarchy.
  explicit VelmoraPickBalloonController(Eng::Handle<Eng::SceneObject> objectTemplate);

  const Eng::Handle<VelmoraPickBalloonHierarchy>& Hierarchy() const { return _hierarchy; }
  // Every mascot, in the (shuffled) order they were made and registered.
  const std::vector<ItemPtr>& AllItems() const { return _all; }
  // The mascots still in play, in that order.
  const std::vector<ItemPtr>& Items() const { return _items; }
  // The template index of each mascot of AllItems.
  const std::vector<std::size_t>& TemplateOrder() const { return _templateOrder; }
  // The running hint hand and the mascot it points at (none between hints).
  const std::shared_ptr<Hand>& TutorialHand() const { return _tutorialHand; }
  const ItemPtr& HintItem() const { return _hintItem; }
  // The right mascot tapped.
  bool IsSolved() const { return _solved; }
  // The last phrase played (empty before any).
  const std::string& LastPhrase() const { return _lastPhrase; }

  void StartTutorial();
  void HandlePimboSelected(VelmoraPimboOnBalloonsController& item);

 protected:
  void OnInit() override;
  // Each mascot's target, balloons, colours, phase and tap handler, the
  // hint's mascot, the last phrase and whether it is solved.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  void CreateItems();
  void PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases);
  void DisposeHint();
  int IndexOf(const ItemPtr& item) const;

  Eng::Handle<Eng::SceneObject> _activitySceneObject;
  Eng::Handle<VelmoraPickBalloonHierarchy> _hierarchy;
  std::vector<ItemPtr> _all;
  std::vector<ItemPtr> _items;
  std::vector<std::size_t> _templateOrder;
  std::shared_ptr<Hand> _tutorialHand;
  ItemPtr _hintItem;
  bool _solved = false;
  std::string _lastPhrase;
};

class VelmoraPickBalloonActivityState final : public VelmoraActivityStateBase<VelmoraPickBalloonActivity> {
  SYSTEM_CLASS(VelmoraPickBalloonActivityState,
               "Halcyra.Velmora.Math.Activities.PickBalloon.VelmoraPickBalloonActivityState",
               VelmoraActivityStateBase<VelmoraPickBalloonActivity>)
  static void Describe(auto& t) { DescribeState<VelmoraPickBalloonActivityState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;

  const std::shared_ptr<VelmoraPickBalloonController>& PickBalloonController() const { return _controller; }

  void Start() override;

 private:
  std::shared_ptr<VelmoraPickBalloonController> _controller;
};

// The folder's classes, in the registry.
void RegisterPickBalloonTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Math::Activities::PickBalloon
