/*
 * Runs the activity: it builds shuffled moulds and their pourers from an instance of the object
 * template and judges the fills that follow. A drop passes from the pourer's Dropped event, where
 * the mould under it is looked up, to Flowed, where the sand starts to fill, and on to the mould's
 * Painted, which leads to Judge. A watching device stops short of that last step and calls Judge
 * when a mould index arrives from the playing device. Judge either sets up the next hint or starts
 * the finish. A mould's position in _items is its identity for judgements and the state digest, so
 * the list must keep its order once built.
 */
#include "velmora/math/paint_identical_forms/velmora_paint4_identical_forms_controller.h"

#include <algorithm>
#include <utility>

#include "core/log_util.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/runtime/exceptions.h"
#include "platform/tween/tweens.h"
#include "velmora/core/activities/velmora_shuffle.h"
#include "velmora/math/common/velmora_math_activity.h"
#include "velmora/math/paint_identical_forms/pour_judgement_sync_item.h"

namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms {

// ------------------------------------------------------------ state

void VelmoraPaint4IdenticalFormsActivityState::Start() {
  _controller = StartMathActivity<VelmoraPaint4IdenticalFormsController>(*this, "VelmoraPaint4IdenticalForms",
                                                                        &_chosenTemplate);
  // The template's instance goes with the state, once the controller is
  // set up.
  if (_controller) AddDisposable(_controller->Instance());
}

// ------------------------------------------------------------ controller

VelmoraPaint4IdenticalFormsController::VelmoraPaint4IdenticalFormsController(
    Eng::Handle<Eng::SceneObject> objectTemplate) {
  if (!objectTemplate) throw System::NullReferenceException("The paint-identical-forms object template is missing.");
  // The shuffling below moves the groups of this instance, so the template itself keeps its
  // layout.
  _instance = Eng::Instantiate(*objectTemplate);
  _hierarchy = _instance->GetComponent<VelmoraPaint4IdenticalFormsHierarchy>();
  if (!_hierarchy)
    throw System::NullReferenceException(
        "The paint-identical-forms object template has no VelmoraPaint4IdenticalFormsHierarchy.");
  // The hint goes first when the controller is disposed.
  AddDisposable([this] { DisposeTutorial(); });
}

// Moulds that are not targets are ignored: with three targets of which two are painted the result
// is false, whatever the others hold. With no target at all it would be true, but Judge asks only
// after a target mould was filled.
bool VelmoraPaint4IdenticalFormsController::IsAllTargetsPainted() const {
  return std::none_of(_items.begin(), _items.end(),
                      [](const ItemPtr& item) { return item->IsTarget() && !item->IsPainted(); });
}

void VelmoraPaint4IdenticalFormsController::OnInit() {
  // Both hooks are optional and enclose the whole set-up, so the pourers handed to the
  // synchroniser and the first random draws fall between them. The moulds must exist before
  // StartTutorial, which picks one for the hint.
  if (NetworkBeforeReset()) NetworkBeforeReset()();
  CreateItems();
  CreatePainters();
  PlayIntroConversation();
  StartTutorial(FirstHintDelay);
  if (NetworkAfterReset()) NetworkAfterReset()();
}

void VelmoraPaint4IdenticalFormsController::CreateItems() {
  const auto& groups = _hierarchy->Groups;
  // The mould templates in random order, then the groups' places.
  const auto templates = RandomKeyOrder(_hierarchy->ItemPrefabs.size());
  const auto places = RandomKeyOrder(groups.size());
  // All positions are read before any group moves; reading them inside the moving loop would pick
  // up places already changed. With places {2, 0, 1}, group 0 goes where group 2 stood, group 1
  // where group 0 stood and group 2 where group 1 stood. A null group still takes an entry, which
  // keeps the indexes aligned.
  std::vector<Eng::Vector3> positions;
  positions.reserve(groups.size());
  for (std::size_t i : places) positions.push_back(groups[i] ? groups[i]->GetTransform()->Position() : Eng::Vector3());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    _groupPlaces.push_back(places[i]);
    if (groups[i]) groups[i]->GetTransform()->SetPosition(positions[i]);
  }
  const std::int32_t target = ActivityDescription()->TargetCount;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const auto& group = groups[i];
    if (!group) continue;
    if (i >= templates.size()) {
      Quarn::LogUtil::LogError("[VelmoraPaint4IdenticalForms] The template has fewer mould templates than groups.");
      break;
    }
    _groupTemplates.push_back(templates[i]);
    const auto& mould = _hierarchy->ItemPrefabs[templates[i]];
    const bool isTarget = group->Target == target;
    // The places move with their group, so their world positions are right only now that the
    // groups have been shuffled. The z of a mould follows from its y, which gives moulds at
    // different heights different depths.
    for (const auto& place : group->ItemPositions) {
      if (!place) continue;
      const Eng::Vector3 at = place->Position();
      auto item = AddDisposable(std::make_shared<VelmoraPaint4IdenticalFormsItemController>(
          mould, Eng::Vector3(at.x, at.y, MouldBaseZ + MouldZPerY * at.y), isTarget));
      _items.push_back(item);
      AddDisposable(item->Painted.Subscribe(
          [this](VelmoraPaint4IdenticalFormsItemController& painted) { HandleItemPainted(painted); }));
    }
  }
}

void VelmoraPaint4IdenticalFormsController::CreatePainters() {
  const auto camera = VelmoraContext()->Camera();
  for (const auto& hierarchy : _hierarchy->GetComponentsInChildren<VelmoraFormPainterHierarchy>(false)) {
    auto painter = AddDisposable(std::make_shared<VelmoraFormPainterController>(hierarchy, camera));
    AddDisposable(painter->Dropped.Subscribe(
        [this](const VelmoraFormPainterController::ArgsPtr& args) { HandlePainterDropped(args); }));
    AddDisposable(
        painter->Flowed.Subscribe([this](const VelmoraFormPainterController::ArgsPtr& args) { HandleFlowed(args); }));
    AddDisposable(painter->JudgementReplayed.Subscribe([this](VelmoraFormPainterController& p, std::int32_t mould) {
      HandleJudgementReplayed(p, mould);
    }));
    // std::any gives a value back only under the exact type it was stored with, so the pourer goes
    // in as a pointer to DisposableBase and must be taken out as one.
    if (NetworkAddToSync())
      NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(painter)));
    _painters.push_back(painter);
  }
}

// Runs while the pourer raises Dropped: the Item left in args tells it whether to pour or to go
// straight back. Where fill zones overlap, the first mould in _items wins.
void VelmoraPaint4IdenticalFormsController::HandlePainterDropped(const VelmoraFormPainterController::ArgsPtr& args) {
  DisposeTutorial();
  args->Item = nullptr;
  for (const auto& item : _items)
    if (item->IsOver(args->Position)) {
      args->Item = item;
      break;
    }
}

// Uses the mould found at the drop, not the one under the pourer now. Paint only starts the fill;
// the judgement waits for Painted.
void VelmoraPaint4IdenticalFormsController::HandleFlowed(const VelmoraFormPainterController::ArgsPtr& args) {
  if (args->Item && args->Painter) args->Item->Paint(*args->Painter);
}

void VelmoraPaint4IdenticalFormsController::PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases) {
  // When no phrase name comes back, the previous one stays in _lastPhrase and so in the digest.
  if (auto name = PlayRandomPhrase(phrases)) _lastPhrase = *name;
}

void VelmoraPaint4IdenticalFormsController::HandleItemPainted(VelmoraPaint4IdenticalFormsItemController& item) {
  // A watching device judges at the playing device's marks.
  if (IsSlave()) return;
  Judge(item);
}

void VelmoraPaint4IdenticalFormsController::HandleJudgementReplayed(VelmoraFormPainterController& painter,
                                                                     std::int32_t mould) {
  // The index comes from another device, so it is checked before use. It means the same mould here
  // only if both devices built _items in the same order.
  if (mould < 0 || static_cast<std::size_t>(mould) >= _items.size()) {
    Quarn::LogUtil::LogWarning("[VelmoraPaint4IdenticalForms] A judgement of mould " + std::to_string(mould) +
                               ", which the activity does not have, is dropped.");
    return;
  }
  // The pupil judged the fill of the pourer's last pour: what this device's
  // later clock still runs of it (the pour's way to the mould, the fill)
  // ends now.
  painter.FinishPour();
  // The pour has to end before the fill, because its flow is what calls Paint; the other way round
  // there might be no fill to end yet. If Painted is raised on the way, HandleItemPainted ignores
  // it on a watching device, so the mould is judged once, by the call below.
  const auto& item = _items[static_cast<std::size_t>(mould)];
  item->FinishFill();
  Judge(*item);
}

void VelmoraPaint4IdenticalFormsController::Judge(VelmoraPaint4IdenticalFormsItemController& item) {
  // A fill that ends once the finish has begun (a second pourer was poured
  // meanwhile) neither finishes again nor counts.
  if (_finished) return;
  // The mark goes out for right and wrong fills alike, before any reaction to them, and as an
  // index because an object's address means nothing to another device.
  if (auto* painter = item.LastPainter()) {
    const auto found = std::find_if(_items.begin(), _items.end(), [&](const ItemPtr& each) { return each.get() == &item; });
    if (found != _items.end()) painter->MarkJudged(static_cast<std::int32_t>(found - _items.begin()));
  }
  const auto& common = VelmoraDescription()->Common;
  if (!item.IsTarget()) {
    PlayHeroesAnimation(false);
    PlayPhrase(common->WrongAnswers);
    AddMistake();
    StartTutorial(HintDelayAfterWrong);
    return;
  }
  if (!IsAllTargetsPainted()) {
    PlayHeroesAnimation(std::string(VelmoraHeroController::RightAnswerShort));
    StartTutorial(HintDelayAfterRight);
    return;
  }
  PlayPhrase(common->RightAnswers);
  PlayHeroesAnimation(true);
  StartFinishAnimation();
}

void VelmoraPaint4IdenticalFormsController::StartFinishAnimation() {
  // Set before anything else, since a pour already running goes on after Disable and its fill may
  // still reach Judge, which then returns at once.
  _finished = true;
  DisposeTutorial();
  for (const auto& painter : _painters) painter->Disable();
  InvokeReadyToComplete();
  // Counts targets only, so moulds in between leave no gap: if moulds 0 and 2 are the targets,
  // they open after FirstOpenDelay and FirstOpenDelay + OpenStep.
  int i = 0;
  for (const auto& item : _items) {
    if (!item->IsTarget()) continue;
    item->Open(FirstOpenDelay + OpenStep * static_cast<float>(i), _hierarchy->MoldTake);
    ++i;
  }
  // The delay runs from now, alongside the openings, and does not grow with the number of targets.
  // Held as a disposable, the call goes away with the controller.
  AddDisposable(Tweening::DelayedCall(CompletionDelay, [this] { InvokeCompleted(); }, true));
}

void VelmoraPaint4IdenticalFormsController::DisposeTutorial() {
  _tutorial.DisposeValue();
  // With these cleared, the digest reports -1 for the hint's pourer and mould.
  _hint = nullptr;
  _hintPainter = nullptr;
  _hintItem = nullptr;
}

// Replaces the current hint, if there is one; without pourers or unpainted moulds, none is left
// showing.
void VelmoraPaint4IdenticalFormsController::StartTutorial(float delay) {
  DisposeTutorial();
  if (_painters.empty()) return;
  // Keys for every pourer first, then for every mould not yet painted.
  const auto painter = ShuffledByKeys(_painters).front();
  std::vector<ItemPtr> open;
  for (const auto& item : _items)
    if (!item->IsPainted()) open.push_back(item);
  if (open.empty()) return;
  const auto item = ShuffledByKeys(open).front();
  auto hint = std::make_shared<Hint>(_hierarchy->TutorialHand, HintRepeat, painter->StartPosition(), item->Position());
  // A weak pointer, so the hint's callbacks do not keep the pourer alive; once it is gone, no
  // ghost is made.
  std::weak_ptr<VelmoraFormPainterController> weak = painter;
  hint->AppendUnderlineObject(
      [weak]() -> Eng::Handle<Eng::SceneObject> {
        auto p = weak.lock();
        if (!p) return nullptr;
        auto copy = p->GetCopy();
        // The ghost starts invisible and fades in as v rises. The last callback passes 1 - v to
        // fade it out: at v = 0.25 DoFade gets 0.75, which is alpha 0.375.
        VelmoraFormPainterController::DoFade(copy, 0.0f);
        return copy;
      },
      [](const Eng::Handle<Eng::SceneObject>& copy, float v) { VelmoraFormPainterController::DoFade(copy, v); },
      [](const Eng::Handle<Eng::SceneObject>& copy, float v) { VelmoraFormPainterController::DoFade(copy, 1.0f - v); });
  _tutorial.SetValue(AddDisposable(hint));
  _hint = hint;
  _hintPainter = painter;
  _hintItem = item;
  // Shown last, when _tutorial already holds the hint, so DisposeTutorial can also remove it
  // during the delay.
  hint->Show(delay);
}

int VelmoraPaint4IdenticalFormsController::IndexOf(const ItemPtr& item) const {
  if (!item) return -1;
  const auto found = std::find(_items.begin(), _items.end(), item);
  return found == _items.end() ? -1 : static_cast<int>(found - _items.begin());
}

int VelmoraPaint4IdenticalFormsController::IndexOf(const PainterPtr& painter) const {
  if (!painter) return -1;
  const auto found = std::find(_painters.begin(), _painters.end(), painter);
  return found == _painters.end() ? -1 : static_cast<int>(found - _painters.begin());
}

void VelmoraPaint4IdenticalFormsController::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  for (std::size_t i = 0; i < _items.size(); ++i) {
    const auto& item = _items[i];
    Dedoreruz::Classroom::StateDigest mould;
    mould.Add("target", item->IsTarget());
    mould.Add("painted", item->IsPainted());
    // Only full or not full is recorded, not the level itself: fills at 0.4 and 0.7 give the same
    // digest, so a small difference in timing does not show while both are still filling.
    mould.Add("full", item->FillLevel() >= 1.0f);
    mould.Add("colour", item->ColorIndex());
    digest.AddAll("mould[" + std::to_string(i) + "]", mould);
  }
  for (std::size_t i = 0; i < _painters.size(); ++i) {
    const auto& painter = _painters[i];
    Dedoreruz::Classroom::StateDigest pourer;
    pourer.Add("held", painter->IsHeld());
    pourer.Add("locked", painter->IsLocked());
    pourer.Add("disabled", painter->IsDisabled());
    digest.AddAll("pourer[" + std::to_string(i) + "]", pourer);
  }
  digest.Add("hintPourer", IndexOf(_hintPainter));
  digest.Add("hintMould", IndexOf(_hintItem));
  digest.Add("phrase", _lastPhrase);
  digest.Add("finished", _finished);
}

void RegisterPaint4IdenticalFormsTypes(System::ModuleBuilder& module) {
  // The sand entry before the mould that holds it.
  module.Types<VelmoraPaint4IdenticalForms, VelmoraPaint4IdenticalFormsItemHierarchy::FormFillData,
               VelmoraPaint4IdenticalFormsItemHierarchy, VelmoraPaint4IdenticalFormsGroupHierarchy,
               VelmoraFormPainterHierarchy, VelmoraPaint4IdenticalFormsHierarchy,
               VelmoraPaint4IdenticalFormsItemController, VelmoraFormPainterController,
               VelmoraPaint4IdenticalFormsController, VelmoraPaint4IdenticalFormsActivityState>();
  RegisterPourSyncTypes(module);
}

}  // namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms
