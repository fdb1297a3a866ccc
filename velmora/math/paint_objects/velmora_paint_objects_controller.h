#pragma once
// The paint-objects activity's controller and state.
//
//   set-up   the state: ActivityStarted; the environment (its heroes); one
//            of the object templates, drawn from the engine's generator; the
//            controller from it. OnInit: the pictures at the item positions
//            (the positions shuffled when RandomizePositions is set, the
//            picture templates always: a key per entry, in list order; the
//            first TargetCount positions take the first template and are
//            targets, the others the remaining templates in turn,
//            MaxNotTargetSameItems each), then the template's own pictures
//            (a target when its Target equals TargetCount), then the painters
//            in hierarchy order (each registered for mirroring: the only
//            mirrored items), the intro, a hint after 6 s
//   finger   at every check of a dragged painter the hint goes and the
//            picture under the finger is the first of the pictures (placed
//            ones in position order, then the template's own) whose collider
//            holds the point; the painter's hover and drop rule decides when
//            it is painted
//   judged   not a target: "WrongAnswer_1", a wrong-answer phrase, a
//            mistake (the hint comes back when the painter is home). A
//            target, the last mandatory one: the finish, a right-answer
//            phrase, the heroes' right answer, every painter flies away.
//            Another target: "RightAnswer_Short"; with AutoPaintCorrectGroup
//            and a mandatory picture the painter hops on to a mandatory
//            picture not painted and not busy (a key per picture)
//   hint     6 s after set-up and after each return (unless every mandatory
//            target is painted): a drag hand from a painter (a key per
//            painter) to a picture not painted (a key per such picture),
//            with a ghost of the painter fading in and out
//   finish   each target picture's "Finish" 0.4 s apart, 2.5 s more, the
//            completion; FinishAnimationStarted when it begins
//
// Every draw comes from the engine's generator in the order of the replayed
// drags, so every device of a lesson makes the same draws.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/disposable/disposable_token.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"
#include "velmora/math/paint_objects/velmora_paint_objects_activity.h"
#include "velmora/math/paint_objects/velmora_paint_objects_hierarchy.h"
#include "velmora/math/paint_objects/velmora_paint_objects_items.h"

namespace Halcyra::Velmora::Math::Activities::PaintObjects {

class VelmoraPaintObjectsController final : public VelmoraActivityController<VelmoraPaintObjectsActivity> {
  SYSTEM_CLASS(VelmoraPaintObjectsController,
               "Halcyra.Velmora.Math.Activities.PaintObjects.VelmoraPaintObjectsController",
               VelmoraActivityController<VelmoraPaintObjectsActivity>)

 public:
  using ItemPtr = std::shared_ptr<VelmoraPaintObjectsItemController>;
  using PainterPtr = std::shared_ptr<VelmoraObjectPainterController>;
  using MovedArgsPtr = VelmoraObjectPainterController::MovedArgsPtr;
  using Hint = Halcyra::Velmora::Core::Activities::VelmoraDragTutorialController;
  static constexpr float FirstHintDelay = 6.0f;
  static constexpr float HintDelayAfterReturn = 6.0f;
  static constexpr float HintRepeat = 6.0f;
  static constexpr float FinishStep = 0.4f;
  static constexpr float FinishDelay = 2.5f;

  // Instantiates the object template (owned) and takes its hierarchy.
  explicit VelmoraPaintObjectsController(Eng::Handle<Eng::SceneObject> objectTemplate);

  const Eng::Handle<VelmoraPaintObjectsHierarchy>& Hierarchy() const { return _hierarchy; }
  // The placed pictures in position order, then the template's own.
  const std::vector<ItemPtr>& Items() const { return _items; }
  const std::vector<PainterPtr>& Painters() const { return _painters; }
  // No picture is a mandatory target still unpainted.
  bool IsAllTargetObjectsPainted() const;
  bool IsFinished() const { return _finished; }
  // The running hint, its painter and its picture (none between hints).
  const std::shared_ptr<Hint>& Tutorial() const { return _tutorial.Value(); }
  const PainterPtr& HintPainter() const { return _hintPainter; }
  const ItemPtr& HintItem() const { return _hintItem; }
  // The last phrase played (empty before any).
  const std::string& LastPhrase() const { return _lastPhrase; }

  void StartTutorial(float delay);

 protected:
  void OnInit() override;
  // Each picture's target, mandatory and painted flags and paint count,
  // each painter's drag (pressed, dropped) and fly-away, the hint's painter
  // and picture, the finish, the last phrase.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  void CreateItems();
  void CreateSecondaryItems();
  void CreatePainters();
  void AddItem(const ItemPtr& item);
  void HandlePainterPressed();
  void HandlePainterMoved(const MovedArgsPtr& record);
  void HandleFlowed(const MovedArgsPtr& record);
  void HandlePainterDropped(const MovedArgsPtr& record);
  void HandleReturned();
  void HandleItemPainted(VelmoraPaintObjectsItemController& item, VelmoraObjectPainterController& painter);
  // The hop's picture: the first by a key each that is mandatory, not
  // painted and not busy; none when there is none.
  VelmoraPaintObjectsItemController* PickNextMandatory();
  void PlayFinishAnimation();
  void PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases);
  void DisposeTutorial();
  int IndexOf(const VelmoraPaintObjectsItemController* item) const;
  int IndexOf(const VelmoraObjectPainterController* painter) const;

  Eng::Handle<Eng::SceneObject> _instance;
  Eng::Handle<VelmoraPaintObjectsHierarchy> _hierarchy;
  std::vector<ItemPtr> _items;
  std::vector<PainterPtr> _painters;
  Quarn::Disposable::DisposableToken<Hint> _tutorial;
  PainterPtr _hintPainter;
  ItemPtr _hintItem;
  std::string _lastPhrase;
  bool _finished = false;
};

class VelmoraPaintObjectsActivityState final : public VelmoraActivityStateBase<VelmoraPaintObjectsActivity> {
  SYSTEM_CLASS(VelmoraPaintObjectsActivityState,
               "Halcyra.Velmora.Math.Activities.PaintObjects.VelmoraPaintObjectsActivityState",
               VelmoraActivityStateBase<VelmoraPaintObjectsActivity>)
  static void Describe(auto& t) { DescribeState<VelmoraPaintObjectsActivityState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;

  const std::shared_ptr<VelmoraPaintObjectsController>& PaintObjectsController() const { return _controller; }
  // The object template drawn (-1 before Start).
  std::int32_t ChosenTemplate() const { return _chosenTemplate; }

  void Start() override;

 private:
  std::shared_ptr<VelmoraPaintObjectsController> _controller;
  std::int32_t _chosenTemplate = -1;
};

// The folder's classes, in the registry (the description is the family
// list's own: two kinds share it).
void RegisterPaintObjectsTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Math::Activities::PaintObjects
