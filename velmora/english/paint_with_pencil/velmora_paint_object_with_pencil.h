#pragma once
// The paint-with-pencil activity: a hero holds a sign with the Target word
// (or letter), and the child colours the pictures that go with it by
// dragging one of the pencils onto a picture, or by tapping a picture to
// send the selected pencil there (the pencil painting engine scribbles).
//
//   set-up    the state: ActivityStarted; the environment (its heroes); one
//             of the object templates, drawn from the engine's generator;
//             the controller. OnInit: the pencils (registered for
//             mirroring; the first selected), the pictures (right when their
//             Target equals the description's; registered too, so a tap
//             paints on every device), the intro, the sign hero and its text
//   choosing  a pencil taken fades the others; dropped on the first white
//             picture under it, it paints there (else it flies back); a tap
//             on a white picture sends the selected pencil (nothing while a
//             pencil is held, painting or returning)
//   painted   a right one: the letter, the picture's word and, when it was
//             the last, a right-answer phrase, the right-answer animation,
//             ready at once and completed 6 s later; before that a short
//             right-answer animation and a hint after 6 s. A wrong one:
//             the vanishing sound, the wrong-answer animation, its word and
//             a wrong-answer phrase, a mistake, a hint after 3 s
//   returned  every pencil shown again; a hint after 6 s unless done
//   hint      a hand dragging a faded copy of a random pencil to the first
//             unpainted picture of a random order (a right one from the
//             second mistake on)
#include <memory>
#include <string>
#include <vector>

#include "core/disposable/disposable_token.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/descriptions/velmora_descriptions.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"
#include "velmora/engines/pencil_painting/pencil_painting.h"

namespace Halcyra::Velmora::English::Activities::PaintObjectWithPencil {

class VelmoraPaintObjectWithPencilActivity : public VelmoraActivityDescription {
  SYSTEM_CLASS(VelmoraPaintObjectWithPencilActivity,
               "Halcyra.Velmora.English.Activities.PaintObjectWithPencil.VelmoraPaintObjectWithPencilActivity",
               VelmoraActivityDescription)
  static void Describe(auto& t) {
    using C = VelmoraPaintObjectWithPencilActivity;
    t.Field("LetterConversation", &C::LetterConversation)
        .Field("EnvironmentPrefab", &C::EnvironmentPrefab)
        .Field("ObjectPrefabs", &C::ObjectPrefabs)
        .Field("Target", &C::Target);
  }

 public:
  // The spoken target, before a right picture's own word.
  AudioClipReferencePtr LetterConversation = std::make_shared<Quarn::Engine::AudioClipReference>();
  SceneObjectReferencePtr EnvironmentPrefab = std::make_shared<SceneObjectReference>();
  // Interchangeable object templates; one is drawn per run.
  std::vector<SceneObjectReferencePtr> ObjectPrefabs;
  // Shown on the sign; a picture whose Target equals it (ordinal) is right.
  std::string Target;

  // The environment, then each object template, keyed by the file name of
  // its path without extension.
  CatalogAssets GetCatalogAssets() const override;
};

class VelmoraPaintObjectWithPencilHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraPaintObjectWithPencilHierarchy,
               "Halcyra.Velmora.English.Activities.PaintObjectWithPencil.VelmoraPaintObjectWithPencilHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("Common", &VelmoraPaintObjectWithPencilHierarchy::Common)
        .Field("Items", &VelmoraPaintObjectWithPencilHierarchy::Items);
  }

 public:
  Eng::Handle<VelmoraPaintObjectWithPencilCommonHierarchy> Common;
  // The pictures, in template order.
  std::vector<Eng::Handle<ItemHierarchy>> Items;
};

class VelmoraPaintObjectWithPencilController : public VelmoraActivityController<VelmoraPaintObjectWithPencilActivity> {
  SYSTEM_CLASS(VelmoraPaintObjectWithPencilController,
               "Halcyra.Velmora.English.Activities.PaintObjectWithPencil.VelmoraPaintObjectWithPencilController",
               VelmoraActivityController<VelmoraPaintObjectWithPencilActivity>)

 public:
  using PencilPtr = std::shared_ptr<PencilController>;
  using ItemPtr = std::shared_ptr<ItemController>;
  using Hint = Core::Activities::VelmoraDragTutorialController;
  static constexpr float HintDelay = 6.0f;
  static constexpr float HintDelayAfterMistake = 3.0f;
  static constexpr float HintRepeat = 6.0f;
  static constexpr float CompletionDelay = 6.0f;

  // Instantiates the object template (owned) and takes its root hierarchy.
  explicit VelmoraPaintObjectWithPencilController(Eng::Handle<Eng::SceneObject> objectTemplate);

  const Eng::Handle<VelmoraPaintObjectWithPencilHierarchy>& Hierarchy() const { return _hierarchy; }
  const std::vector<PencilPtr>& Pencils() const { return _pencils; }
  const std::vector<ItemPtr>& Items() const { return _items; }
  const PencilPtr& SelectedPencil() const { return _selectedPencil; }
  bool IsPencilBusy() const { return _currentPencilBusy; }
  const std::shared_ptr<Hint>& Tutorial() const { return _tutorial.Value(); }
  // The picture the running hint points at (none without a hint).
  const ItemPtr& TutorialTarget() const { return _tutorialTarget; }
  // No picture is both right and unpainted.
  bool IsAllCompleted() const;

  void StartTutorial(float delay);

 protected:
  void OnInit() override;
  // Each picture's right and white flags, each pencil's selection and hold,
  // the selected pencil (what the replayed input decides; the scribbles'
  // ends are each device's own timing).
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  void HandlePencilSelected(PencilController& pencil);
  void HandlePencilDropped(PencilController& pencil);
  void HandlePencilReturned();
  void HandleItemSelected(ItemController& item);
  void HandleItemPainted(ItemController& item);
  void ProcessPaint(PencilController& pencil, const ItemPtr& item);
  void StartFinishAnimation();
  void PlayOwned(const std::vector<VelmoraConversationPlayer::ClipReferencePtr>& clips);
  PencilPtr PencilOf(const PencilController& pencil) const;
  ItemPtr ItemOf(const ItemController& item) const;

  Eng::Handle<Eng::SceneObject> _instance;
  Eng::Handle<VelmoraPaintObjectWithPencilHierarchy> _hierarchy;
  Quarn::Disposable::DisposableToken<Hint> _tutorial;
  ItemPtr _tutorialTarget;
  std::vector<PencilPtr> _pencils;
  std::vector<ItemPtr> _items;
  PencilPtr _selectedPencil;
  bool _currentPencilBusy = false;
  std::shared_ptr<VelmoraHeroController> _signHero;
};

class VelmoraPaintObjectWithPencilActivityState final
    : public VelmoraActivityStateBase<VelmoraPaintObjectWithPencilActivity> {
  SYSTEM_CLASS(VelmoraPaintObjectWithPencilActivityState,
               "Halcyra.Velmora.English.Activities.PaintObjectWithPencil.VelmoraPaintObjectWithPencilActivityState",
               VelmoraActivityStateBase<VelmoraPaintObjectWithPencilActivity>)
  static void Describe(auto& t) { DescribeState<VelmoraPaintObjectWithPencilActivityState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;

  const std::shared_ptr<VelmoraPaintObjectWithPencilController>& PaintController() const { return _controller; }
  // The object template drawn (-1 before Start).
  int ChosenTemplate() const { return _chosenTemplate; }
  void Start() override;

 private:
  std::shared_ptr<VelmoraPaintObjectWithPencilController> _controller;
  int _chosenTemplate = -1;
};

void RegisterPaintWithPencilTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::English::Activities::PaintObjectWithPencil
