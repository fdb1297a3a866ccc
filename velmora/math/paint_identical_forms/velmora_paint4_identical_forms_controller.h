#pragma once
// The paint-identical-forms activity's controller and state.
//
//   set-up   the state: ActivityStarted; the environment (its heroes); one
//            of the object templates, drawn from the engine's generator,
//            instantiated (the state owns the instance once the controller
//            is set up). OnInit: the moulds (the mould templates ordered by
//            a random key each; the groups' places ordered by a random key
//            each and group i moved to the i-th; group i's moulds from the
//            i-th template at its places, z = 5 + 0.01 y; a target when
//            the group's Target is TargetCount), the pourers (registered
//            for mirroring, in hierarchy order), the intro, a hint after
//            6 s
//   drop     the hint goes; the mould is the first whose fill zone holds
//            the finger (none: the pourer goes back). The pour fills it
//   judged   when a fill is full (online: on the playing device; a watching
//            device at its marks, the pour and the fill landed first, see
//            velmora_form_painter_controller.h). A target with targets left:
//            "RightAnswer_Short", the hint after 6 s. The last target: a
//            right-answer phrase, the heroes' right answer, the finish.
//            Any other mould: the heroes' wrong answer, a wrong-answer
//            phrase, a mistake, the hint after 3 s
//   finish   the hint goes, the pourers stop taking the pointer, ready to
//            complete, target mould i (0-based) opens after 1.5 + 0.5 i s,
//            the completion 6 s later. Judgements of fills that end after
//            the finish has started change nothing
//   hint     a drag hand from a pourer (a random key each, the first) to a
//            mould not yet painted (a random key each, the first), with the
//            pourer's ghost, again 6 s after each pass
//
// Every draw (template, shuffles, phrases, hint choices, the heroes' right
// answer) comes from the engine's generator in the order of the replayed
// drops, so every device of a lesson makes the same draws.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/disposable/disposable_token.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"
#include "velmora/math/paint_identical_forms/velmora_form_painter_controller.h"
#include "velmora/math/paint_identical_forms/velmora_paint4_identical_forms_activity.h"
#include "velmora/math/paint_identical_forms/velmora_paint4_identical_forms_item_controller.h"

namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms {

class VelmoraPaint4IdenticalFormsController final : public VelmoraActivityController<VelmoraPaint4IdenticalForms> {
  SYSTEM_CLASS(VelmoraPaint4IdenticalFormsController,
               "Halcyra.Velmora.Math.Activities.Paint4IdenticalForms.VelmoraPaint4IdenticalFormsController",
               VelmoraActivityController<VelmoraPaint4IdenticalForms>)

 public:
  using ItemPtr = std::shared_ptr<VelmoraPaint4IdenticalFormsItemController>;
  using PainterPtr = std::shared_ptr<VelmoraFormPainterController>;
  using Hint = Halcyra::Velmora::Core::Activities::VelmoraDragTutorialController;
  static constexpr float FirstHintDelay = 6.0f;
  static constexpr float HintDelayAfterRight = 6.0f;
  static constexpr float HintDelayAfterWrong = 3.0f;
  static constexpr float HintRepeat = 6.0f;
  static constexpr float FirstOpenDelay = 1.5f;
  static constexpr float OpenStep = 0.5f;
  static constexpr float CompletionDelay = 6.0f;
  static constexpr float MouldBaseZ = 5.0f;
  static constexpr float MouldZPerY = 0.01f;

  // Instantiates the object template and takes its hierarchy; the instance
  // is the state's to own (Instance()).
  explicit VelmoraPaint4IdenticalFormsController(Eng::Handle<Eng::SceneObject> objectTemplate);

  const Eng::Handle<Eng::SceneObject>& Instance() const { return _instance; }
  const Eng::Handle<VelmoraPaint4IdenticalFormsHierarchy>& Hierarchy() const { return _hierarchy; }
  // Group by group in the order of Groups, within a group in place order.
  const std::vector<ItemPtr>& Items() const { return _items; }
  const std::vector<PainterPtr>& Painters() const { return _painters; }
  // For each group, the index of the place it was moved to.
  const std::vector<std::size_t>& GroupPlaces() const { return _groupPlaces; }
  // For each group, the index of its mould template in ItemPrefabs.
  const std::vector<std::size_t>& GroupTemplates() const { return _groupTemplates; }
  bool IsFinished() const { return _finished; }
  bool IsAllTargetsPainted() const;
  // The running hint and what it shows (none between hints).
  const std::shared_ptr<Hint>& Tutorial() const { return _hint; }
  const PainterPtr& HintPainter() const { return _hintPainter; }
  const ItemPtr& HintItem() const { return _hintItem; }
  const std::string& LastPhrase() const { return _lastPhrase; }

  void StartTutorial(float delay);

 protected:
  void OnInit() override;
  // Each mould's target, painted, full and colour flags, each pourer's
  // held, locked and disabled flags, the hint's pourer and mould, the last
  // phrase and whether the finish has started.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  void CreateItems();
  void CreatePainters();
  void HandlePainterDropped(const VelmoraFormPainterController::ArgsPtr& args);
  void HandleFlowed(const VelmoraFormPainterController::ArgsPtr& args);
  void HandleItemPainted(VelmoraPaint4IdenticalFormsItemController& item);
  void Judge(VelmoraPaint4IdenticalFormsItemController& item);
  void HandleJudgementReplayed(VelmoraFormPainterController& painter, std::int32_t mould);
  void StartFinishAnimation();
  void PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases);
  void DisposeTutorial();
  int IndexOf(const ItemPtr& item) const;
  int IndexOf(const PainterPtr& painter) const;

  Eng::Handle<Eng::SceneObject> _instance;
  Eng::Handle<VelmoraPaint4IdenticalFormsHierarchy> _hierarchy;
  std::vector<ItemPtr> _items;
  std::vector<PainterPtr> _painters;
  std::vector<std::size_t> _groupPlaces;
  std::vector<std::size_t> _groupTemplates;
  Quarn::Disposable::DisposableToken<> _tutorial;
  std::shared_ptr<Hint> _hint;
  PainterPtr _hintPainter;
  ItemPtr _hintItem;
  std::string _lastPhrase;
  bool _finished = false;
};

class VelmoraPaint4IdenticalFormsActivityState final : public VelmoraActivityStateBase<VelmoraPaint4IdenticalForms> {
  SYSTEM_CLASS(VelmoraPaint4IdenticalFormsActivityState,
               "Halcyra.Velmora.Math.Activities.Paint4IdenticalForms.VelmoraPaint4IdenticalFormsActivityState",
               VelmoraActivityStateBase<VelmoraPaint4IdenticalForms>)
  static void Describe(auto& t) { DescribeState<VelmoraPaint4IdenticalFormsActivityState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;

  const std::shared_ptr<VelmoraPaint4IdenticalFormsController>& FormsController() const { return _controller; }
  // The object template drawn (-1 before Start).
  std::int32_t ChosenTemplate() const { return _chosenTemplate; }

  void Start() override;

 private:
  std::shared_ptr<VelmoraPaint4IdenticalFormsController> _controller;
  std::int32_t _chosenTemplate = -1;
};

// The folder's classes, in the registry.
void RegisterPaint4IdenticalFormsTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms
