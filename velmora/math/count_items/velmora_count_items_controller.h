#pragma once
// The count-items activity's controller and state.
//
//   set-up   the state: ActivityStarted; the environment (its heroes); one
//            of the object templates, drawn from the engine's generator; the
//            controller from it. OnInit: one item per picture in template
//            order (a target when its Count is TargetNumber; registered for
//            mirroring; recovery handlers on the animator's reactors of its
//            tag), "Objects_count" = TargetNumber, the intro, a hint after
//            6 s
//   tap      the picture leaves the remaining list and its trigger is set.
//            Wrong: the wrong-tap sound, "WrongAnswer", the heroes' wrong
//            answer, a wrong-answer phrase, the hint at once, a mistake.
//            Right with targets left: the right-tap sound, "RightAnswer",
//            "RightAnswer_Short" on the heroes, a right-answer phrase, the
//            hint after 6 s, the run of wrong taps reset. The last right
//            one: the right-tap sound, every remaining picture blocked hard,
//            the finale (0.5 s, then "Finale" and NextLevelTimeout s later
//            the completion), the heroes' right answer, a right-answer
//            phrase, ready to complete, the hint gone
//   hint     a tap hand on a remaining picture at a random index; after
//            ContinuousMistakesBeforeShowCorrectAnswer wrong taps in a row,
//            on a random remaining right picture
//
// Every draw (template, phrases, hint targets, the heroes' right answer)
// comes from the engine's generator, in the order of the replayed taps, so
// every device of a lesson makes the same draws.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"
#include "velmora/math/count_items/velmora_count_items_activity.h"
#include "velmora/math/count_items/velmora_count_items_item_controller.h"

namespace Halcyra::Velmora::Math::Activities::CountItems {

class VelmoraCountItemsController final : public VelmoraActivityController<VelmoraCountItemsActivity> {
  SYSTEM_CLASS(VelmoraCountItemsController,
               "Halcyra.Velmora.Math.Activities.CountItems.VelmoraCountItemsController",
               VelmoraActivityController<VelmoraCountItemsActivity>)

 public:
  using ItemPtr = std::shared_ptr<VelmoraCountItemsItemController>;
  using Hand = Halcyra::Velmora::Core::Activities::VelmoraClickTutorialHandController;
  static constexpr float FirstHintDelay = 6.0f;
  static constexpr float HintDelayAfterRight = 6.0f;
  static constexpr float HintDelayAfterMistake = 0.0f;
  static constexpr float FinaleDelay = 0.5f;
  // The picture set's animator parameters, hashed once.
  static std::int32_t RightAnswer();
  static std::int32_t WrongAnswer();
  static std::int32_t Finale();
  static std::int32_t ObjectsCount();

  // Instantiates the object template (owned) and takes its hierarchy.
  explicit VelmoraCountItemsController(Eng::Handle<Eng::SceneObject> objectTemplate);

  const Eng::Handle<VelmoraCountItemsHierarchy>& Hierarchy() const { return _hierarchy; }
  // Every picture, in template order.
  const std::vector<ItemPtr>& AllItems() const { return _all; }
  // The pictures not yet tapped, in template order.
  const std::vector<ItemPtr>& Items() const { return _items; }
  // Whether a right picture is among the remaining ones.
  bool HasRemainingTarget() const;
  // The running hint hand and the picture it points at (none between hints).
  const std::shared_ptr<Hand>& TutorialHand() const { return _tutorialHand; }
  const ItemPtr& HintItem() const { return _hintItem; }
  // The last tap sound and the last phrase played (empty before any).
  const std::string& LastTapSound() const { return _lastTapSound; }
  const std::string& LastPhrase() const { return _lastPhrase; }

  void StartTutorial(float delay);
  void HandleItemSelected(VelmoraCountItemsItemController& item);
  void PlayFinishAnimation();

 protected:
  void OnInit() override;
  // Each picture's target, tapped, clickable and enabled flags, the hint's
  // picture, the last tap sound, phrase and picture-set animation.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  void CreateItems();
  void PlayTap(const Eng::Handle<Eng::AudioClip>& clip);
  void PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases);
  void SetGuardedTrigger(std::int32_t id);
  int IndexOf(const ItemPtr& item) const;

  Eng::Handle<Eng::SceneObject> _instance;
  Eng::Handle<VelmoraCountItemsHierarchy> _hierarchy;
  std::vector<ItemPtr> _all;
  std::vector<ItemPtr> _items;
  std::shared_ptr<Hand> _tutorialHand;
  ItemPtr _hintItem;
  std::string _lastTapSound;
  std::string _lastPhrase;
};

class VelmoraCountItemsActivityState final : public VelmoraActivityStateBase<VelmoraCountItemsActivity> {
  SYSTEM_CLASS(VelmoraCountItemsActivityState,
               "Halcyra.Velmora.Math.Activities.CountItems.VelmoraCountItemsActivityState",
               VelmoraActivityStateBase<VelmoraCountItemsActivity>)
  static void Describe(auto& t) { DescribeState<VelmoraCountItemsActivityState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;

  const std::shared_ptr<VelmoraCountItemsController>& CountItemsController() const { return _controller; }
  // The object template drawn (-1 before Start).
  std::int32_t ChosenTemplate() const { return _chosenTemplate; }

  void Start() override;

 private:
  std::shared_ptr<VelmoraCountItemsController> _controller;
  std::int32_t _chosenTemplate = -1;
};

// The folder's classes, in the registry.
void RegisterCountItemsTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Math::Activities::CountItems
