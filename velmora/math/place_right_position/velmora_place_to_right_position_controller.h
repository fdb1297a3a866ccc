#pragma once
// The place-to-the-right-position activity's controller and state.
//
//   set-up   the state: ActivityStarted; the environment (its heroes); the
//            object template; the controller from it. OnInit: a set drawn
//            from Sets; the start positions shuffled (a key each, in order)
//            and item i (the first of the template with the set's i-th
//            number) put at shuffled position i, each registered for
//            mirroring; the items of other numbers hidden; the places
//            shuffled the same way, place i showing the set's i-th number;
//            the intro; a hint after 6 s
//   take     the hint (or its timer) gone; the take sound
//   drop     judged at the item's own position, the first free place (in
//            set-up order) whose zone holds it deciding. Right: the place
//            completed at once, the item glides onto it (then the correct
//            sound), a hint after 9 s unless it was the last. Wrong: the
//            heroes' wrong answer, a wrong-answer phrase, a mistake, the
//            incorrect sound, the item's "Wrong" and its return, a hint
//            after 6 s. On no free place: the item glides back, a hint
//            after 6 s, no mistake
//   finish   when the last item has arrived on its place: a right-answer
//            phrase, the heroes' right answer, ready to complete, the
//            completion 6 s later, and the items' "Final" 0.2 s apart
//   hint     a drag hand from a random item not yet placed to a free place
//            (from the second mistake on, that item's own place), carrying
//            the item's ghost; again 6 s after each showing
//
// The set, the shuffles, the animation phases, the phrases and the heroes'
// right answer come from the engine's shared generator in the order of the
// replayed input. The hint runs on every device on its own clock, so its
// keys are the device's own draws (they would otherwise move the shared
// generator at a different point on each device).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/disposable/disposable_token.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"
#include "velmora/math/place_right_position/velmora_place_to_right_position_activity.h"
#include "velmora/math/place_right_position/velmora_place_to_right_position_item_controller.h"

namespace Halcyra::Velmora::Math::Activities::PlaceToRightPosition {

class VelmoraPlaceToRightPositionController : public VelmoraActivityController<VelmoraPlaceToRightPositionActivity> {
  SYSTEM_CLASS(VelmoraPlaceToRightPositionController,
               "Halcyra.Velmora.Math.Activities.PlaceToRightPosition.VelmoraPlaceToRightPositionController",
               VelmoraActivityController<VelmoraPlaceToRightPositionActivity>)

 public:
  using ItemPtr = std::shared_ptr<VelmoraPlaceToRightPositionItemController>;
  using PlacePtr = std::shared_ptr<VelmoraPlaceToRightPositionPlaceController>;
  using Hint = Halcyra::Velmora::Core::Activities::VelmoraDragTutorialController;
  static constexpr float FirstHintDelay = 6.0f;
  static constexpr float HintDelayAfterRight = 9.0f;
  static constexpr float HintDelayAfterWrong = 6.0f;
  static constexpr float HintDelayAfterMiss = 6.0f;
  static constexpr float HintRepeat = 6.0f;
  static constexpr float CompletionDelay = 6.0f;
  static constexpr int MistakesBeforeRightHint = 2;

  // Instantiates the object template (owned) and takes its hierarchy.
  explicit VelmoraPlaceToRightPositionController(Eng::Handle<Eng::SceneObject> objectTemplate);

  const Eng::Handle<VelmoraPlaceToRightPositionHierarchy>& Hierarchy() const { return _hierarchy; }
  // The set drawn (-1 before the set-up).
  std::int32_t ChosenSet() const { return _chosenSet; }
  // In creation order.
  const std::vector<ItemPtr>& Items() const { return _items; }
  // In set-up order.
  const std::vector<PlacePtr>& Places() const { return _places; }
  bool IsAllPlacesCompleted() const;
  bool IsFinished() const { return _finished; }
  // The running hint (none while only its timer runs).
  std::shared_ptr<Hint> Tutorial() const { return _hint.lock(); }
  // The item and place the running hint shows (none between hints).
  const ItemPtr& HintItem() const { return _hintItem; }
  const PlacePtr& HintPlace() const { return _hintPlace; }
  // The clips played as one-shots so far, and the last phrase.
  const std::vector<std::string>& Sounds() const { return _sounds; }
  const std::string& LastPhrase() const { return _lastPhrase; }

  void PlayTutorial(float delay);
  void HandleItemTaken(VelmoraPlaceToRightPositionItemController& item);
  void HandleItemDropped(VelmoraPlaceToRightPositionItemController& item);
  void HandleItemCompleted(VelmoraPlaceToRightPositionItemController& item);

 protected:
  void OnInit() override;
  virtual void OnPlaceInitialized(VelmoraPlaceToRightPositionPlaceController& place);
  virtual void OnPlaceCompleted(VelmoraPlaceToRightPositionPlaceController& place);
  // The items' "Final", item i after i x 0.2 s.
  virtual void OnPlayFinishAnimation();
  // Each item's number, start position and place, each place's number and
  // whether it is taken, the last phrase: what follows from the input.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  void CreateItems(const std::vector<std::int32_t>& targets);
  void CreatePlaces(const std::vector<std::int32_t>& targets);
  void PlayFinishAnimation();
  void DisposeTutorial();
  void PlayOnce(const Eng::Handle<Eng::AudioClip>& clip);
  void PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases);
  int IndexOf(const VelmoraPlaceToRightPositionPlaceController* place) const;

  Eng::Handle<Eng::SceneObject> _instance;
  Eng::Handle<VelmoraPlaceToRightPositionHierarchy> _hierarchy;
  std::vector<ItemPtr> _items;
  std::vector<PlacePtr> _places;
  // The start position of each item (its index in Positions) and the place
  // each item was given (-1 for none yet).
  std::vector<int> _positions;
  std::vector<int> _assigned;
  Quarn::Disposable::DisposableToken<> _tutorial;
  std::weak_ptr<Hint> _hint;
  ItemPtr _hintItem;
  PlacePtr _hintPlace;
  std::vector<std::string> _sounds;
  std::string _lastPhrase;
  std::int32_t _chosenSet = -1;
  bool _finished = false;
};

class VelmoraPlaceToRightPositionActivityState final
    : public VelmoraActivityStateBase<VelmoraPlaceToRightPositionActivity> {
  SYSTEM_CLASS(VelmoraPlaceToRightPositionActivityState,
               "Halcyra.Velmora.Math.Activities.PlaceToRightPosition.VelmoraPlaceToRightPositionActivityState",
               VelmoraActivityStateBase<VelmoraPlaceToRightPositionActivity>)
  static void Describe(auto& t) { DescribeState<VelmoraPlaceToRightPositionActivityState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;

  const std::shared_ptr<VelmoraPlaceToRightPositionController>& PlaceController() const { return _controller; }

  void Start() override;

 private:
  std::shared_ptr<VelmoraPlaceToRightPositionController> _controller;
};

// The folder's classes, in the registry.
void RegisterPlaceToRightPositionTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Math::Activities::PlaceToRightPosition
