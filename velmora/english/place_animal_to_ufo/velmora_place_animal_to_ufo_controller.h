#pragma once
// The place-animal-to-UFO activity's controller and state.
//
//   set-up    the state: ActivityStarted; the environment (its heroes); one
//             of the object templates, drawn from the engine's generator
//             (seeded alike on every device of a lesson, so each shows the
//             same one); the controller from it, never handed to the sync
//             host. OnInit: the animals (in template order), the UFOs, the
//             hero with the sign showing the target, the intro, a hint after
//             6 s; no network hook is called, nothing is registered
//   taken     the take sound; the hint goes
//   dropped   the first free UFO whose zone holds the animal takes it (it
//             flies to the seat); once every right animal is attached the
//             others are hidden. On no UFO: back to its place, a hint after
//             6 s
//   attached  right: seated, "Action", its words, the sticker off, completed
//             3 s later (unscaled). Wrong: shrinks away, completed at once,
//             the UFO stays free
//   completed wrong, right ones left: the wrong-answer animation and phrase
//             (the engine's generator), a mistake, a hint after 3 s, the
//             vanishing sound. Right, right ones left: "RightAnswer_Short", a
//             hint after 6 s. The last right one: a right-answer phrase, the
//             UFOs fly away with their sound, the right-answer animation,
//             ready at once and completed 6 s later (unscaled)
//   hint      a hand dragging a faded copy of an animal not yet completed
//             onto a free UFO, both picked in a random order (a key each
//             from the engine's generator); none while no UFO is free
//
// The one partner kind a live lesson does not mirror: on every device it
// runs with IsOnline and IsSlave false and reacts to that device's own
// input only, and each device completes (and records) its own copy.
#include <memory>
#include <string>
#include <vector>

#include "core/disposable/disposable_token.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"
#include "velmora/english/place_animal_to_ufo/velmora_place_animal_to_ufo_activity.h"
#include "velmora/english/place_animal_to_ufo/velmora_place_animal_to_ufo_items.h"

namespace Halcyra::Velmora::English::Activities::PlaceAnimalToUfo {

class VelmoraPlaceAnimalToUfoController : public VelmoraActivityController<VelmoraPlaceAnimalToUfoActivity> {
  SYSTEM_CLASS(VelmoraPlaceAnimalToUfoController,
               "Halcyra.Velmora.English.Activities.PlaceAnimalToUfo.VelmoraPlaceAnimalToUfoController",
               VelmoraActivityController<VelmoraPlaceAnimalToUfoActivity>)

 public:
  using Animal = VelmoraPlaceAnimalToUfoItemController;
  using AnimalPtr = std::shared_ptr<Animal>;
  using Ufo = VelmoraPlaceAnimalToUfoUfoController;
  using UfoPtr = std::shared_ptr<Ufo>;
  using Hint = Halcyra::Velmora::Core::Activities::VelmoraDragTutorialController;
  static constexpr float HintDelay = 6.0f;
  static constexpr float HintDelayAfterMistake = 3.0f;
  static constexpr float HintRepeat = 5.0f;
  static constexpr float FinishDelay = 6.0f;
  static constexpr const char* GhostName = "AnimalCopy";

  // Instantiates the object template (owned) and takes its hierarchy.
  explicit VelmoraPlaceAnimalToUfoController(Eng::Handle<Eng::SceneObject> objectTemplate);

  const Eng::Handle<VelmoraPlaceAnimalToUfoHierarchy>& Hierarchy() const { return _hierarchy; }
  const std::vector<AnimalPtr>& Animals() const { return _animals; }
  const std::vector<UfoPtr>& Ufos() const { return _ufos; }
  // No right animal that is not completed / not attached to a UFO.
  bool IsAllCompleted() const;
  bool IsAllTargetAttached() const;
  bool IsSolved() const { return _solved; }
  // The running hint (none between hints), its animal and UFO.
  const std::shared_ptr<Hint>& Tutorial() const { return _tutorial.Value(); }
  const AnimalPtr& TutorialAnimal() const { return _tutorialAnimal; }
  const UfoPtr& TutorialUfo() const { return _tutorialUfo; }
  // The answer phrase played last (empty before the first).
  const std::string& LastAnswerPhrase() const { return _lastPhrase; }

  void StartTutorial(float delay);

 protected:
  void OnInit() override;
  // Each animal's target, hold, attach and hide, and each UFO's seat: what
  // follows closely from the mirrored input. What a seated animal's 3 s
  // clock brings (its completion, the end, the phrase) may land a frame
  // apart on a watcher that applied the drop in a batch of frames, so it is
  // left to the completion's comparison of results.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  void CreateItems();
  void CreateUfos();
  void HandleItemTaken(Animal& animal);
  void HandleItemDropped(Animal& animal);
  void HandleAttachCompleted(Animal& animal, Ufo& ufo);
  void HandleItemCompleted(Animal& animal);
  void PlayOnce(const Eng::Handle<Eng::AudioClip>& clip);
  void PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases);

  Eng::Handle<Eng::SceneObject> _instance;
  Eng::Handle<VelmoraPlaceAnimalToUfoHierarchy> _hierarchy;
  std::vector<AnimalPtr> _animals;
  std::vector<UfoPtr> _ufos;
  Quarn::Disposable::DisposableToken<Hint> _tutorial;
  AnimalPtr _tutorialAnimal;
  UfoPtr _tutorialUfo;
  bool _solved = false;
  std::string _lastPhrase;
};

class VelmoraPlaceStickerActivityState final : public VelmoraActivityStateBase<VelmoraPlaceAnimalToUfoActivity> {
  SYSTEM_CLASS(VelmoraPlaceStickerActivityState,
               "Halcyra.Velmora.English.Activities.PlaceAnimalToUfo.VelmoraPlaceStickerActivityState",
               VelmoraActivityStateBase<VelmoraPlaceAnimalToUfoActivity>)
  static void Describe(auto& t) { DescribeState<VelmoraPlaceStickerActivityState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;

  const std::shared_ptr<VelmoraPlaceAnimalToUfoController>& PlaceAnimalController() const { return _controller; }

  void Start() override;

 private:
  std::shared_ptr<VelmoraPlaceAnimalToUfoController> _controller;
};

}  // namespace Halcyra::Velmora::English::Activities::PlaceAnimalToUfo
