/*
 * Builds a round from one scene template, judges each picture that gets painted and ends the round
 * once the needed ones are done. Painters report their drag through events that share one record:
 * a move stores the picture under the finger in it, a flow paints that picture, and the picture's
 * own Painted event comes back here for judging. The verdict is a mistake, a short cheer with
 * perhaps a hop to another picture, or the finish. The picture list's order decides overlaps, the
 * finish sequence and the indexes in the digest. Pictures and painters must exist before the first
 * hint is drawn.
 */
#include "velmora/math/paint_objects/velmora_paint_objects_controller.h"

#include <algorithm>
#include <utility>

#include "core/log_util.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/runtime/exceptions.h"
#include "platform/tween/tweens.h"
#include "velmora/core/activities/velmora_heroes.h"
#include "velmora/core/activities/velmora_shuffle.h"

namespace Halcyra::Velmora::Math::Activities::PaintObjects {

// ------------------------------------------------------------ state

void VelmoraPaintObjectsActivityState::Start() {
  _controller =
      StartMathActivity<VelmoraPaintObjectsController>(*this, "VelmoraPaintObjectsActivity", &_chosenTemplate);
}

// ------------------------------------------------------------ controller

VelmoraPaintObjectsController::VelmoraPaintObjectsController(Eng::Handle<Eng::SceneObject> objectTemplate) {
  // Both checks throw instead of logging because the later methods dereference _instance and
  // _hierarchy without testing them.
  if (!objectTemplate) throw System::NullReferenceException("The paint-objects object template is missing.");
  _instance = Eng::Instantiate(*objectTemplate);
  AddDisposable(_instance);
  _hierarchy = _instance->GetComponent<VelmoraPaintObjectsHierarchy>();
  if (!_hierarchy)
    throw System::NullReferenceException("The paint-objects object template has no VelmoraPaintObjectsHierarchy.");
  // The hint goes with the controller, before the painters it shows.
  AddDisposable([this] { DisposeTutorial(); });
}

// Optional targets and wrong pictures are left out, so a star that is a target but not mandatory
// never holds up the finish. With no mandatory target at all the result is true from the start.
bool VelmoraPaintObjectsController::IsAllTargetObjectsPainted() const {
  return std::none_of(_items.begin(), _items.end(), [](const ItemPtr& item) {
    return item->IsTarget() && item->IsMandatory() && !item->IsPainted();
  });
}

// The order matters: scene pictures are appended after the placed ones, and the hint draws from
// both finished lists. The two network hooks bracket the whole build, and either may be unset.
void VelmoraPaintObjectsController::OnInit() {
  if (NetworkBeforeReset()) NetworkBeforeReset()();
  CreateItems();
  CreateSecondaryItems();
  CreatePainters();
  PlayIntroConversation();
  StartTutorial(FirstHintDelay);
  if (NetworkAfterReset()) NetworkAfterReset()();
}

// Both kinds of picture enter through here, so each is owned by the controller and judged by the
// same handler. The subscription captures a bare this and is therefore registered for disposal
// with the controller.
void VelmoraPaintObjectsController::AddItem(const ItemPtr& item) {
  AddDisposable(item);
  AddDisposable(item->Painted.Subscribe(
      [this](VelmoraPaintObjectsItemController& painted, VelmoraObjectPainterController& painter) {
        HandleItemPainted(painted, painter);
      }));
  _items.push_back(item);
}

// Shuffles consume the engine's random generator: places first, and only when the scene asks for
// it, then templates. Swapping or adding a draw changes the layout and every later draw for a
// given seed.
void VelmoraPaintObjectsController::CreateItems() {
  if (_hierarchy->ItemPositions.empty()) return;
  auto positions = _hierarchy->ItemPositions;
  if (_hierarchy->RandomizePositions) positions = ShuffledByKeys(positions);
  const auto templates = ShuffledByKeys(_hierarchy->ItemPrefabs);
  const auto& description = ActivityDescription();
  const std::int32_t targetCount = description->TargetCount;
  const std::int32_t sameItems = description->MaxNotTargetSameItems;
  const auto others = static_cast<std::int32_t>(templates.size()) - 1;
  if (templates.empty()) {
    Quarn::LogUtil::LogError("[VelmoraPaintObjectsActivity] " + description->Name() +
                             " has no picture template; no picture is placed.");
    return;
  }
  // The other pictures need a template of their own and a run length: a
  // scene without them places its targets only (rather than dividing by
  // nothing).
  const bool placesOthers = sameItems >= 1 && others >= 1;
  // Logged only when some place would really stay empty: six places with TargetCount 6 and a run
  // length of 0 give no error.
  if (!placesOthers && static_cast<std::int32_t>(positions.size()) > targetCount)
    Quarn::LogUtil::LogError("[VelmoraPaintObjectsActivity] " + description->Name() +
                             " needs MaxNotTargetSameItems of 1 or more and two picture templates for its other"
                             " pictures; only the targets are placed.");
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const auto index = static_cast<std::int32_t>(i);
    const bool isTarget = index < targetCount;
    std::size_t chosen = 0;
    if (!isTarget && !placesOthers) continue;
    // Template 0 belongs to the targets, so the others cycle through 1 to others. With 3 targets,
    // runs of 2 and 3 templates, places 3 and 4 give 0 / 2 = 0, template 1, and place 5 gives 2 /
    // 2 = 1, template 2. With 0 targets, place 4 gives 2 % 2 = 0 and wraps to template 1.
    if (!isTarget) chosen = static_cast<std::size_t>(((index - targetCount) / sameItems) % others + 1);
    AddItem(std::make_shared<VelmoraPaintObjectsItemController>(templates[chosen], positions[i].Get(), isTarget));
  }
}

// A picture standing in the scene is a target only on an exact match: with TargetCount 3, a Target
// of 3 counts and a Target of 2 does not. Whether it is mandatory is one setting for the whole
// scene.
void VelmoraPaintObjectsController::CreateSecondaryItems() {
  const std::int32_t targetCount = ActivityDescription()->TargetCount;
  for (const auto& secondary : _hierarchy->SecondaryItemHierarchies) {
    if (!secondary) continue;
    AddItem(std::make_shared<VelmoraPaintObjectsItemController>(secondary, secondary->Target == targetCount,
                                                                _hierarchy->IsSecondaryItemsMandatory));
  }
}

void VelmoraPaintObjectsController::CreatePainters() {
  for (const auto& hierarchy : _instance->GetComponentsInChildren<VelmoraObjectPainterHierarchy>(false)) {
    auto painter = AddDisposable(std::make_shared<VelmoraObjectPainterController>(hierarchy));
    AddDisposable(painter->Pressed.Subscribe([this] { HandlePainterPressed(); }));
    AddDisposable(painter->Moved.Subscribe([this](const MovedArgsPtr& record) { HandlePainterMoved(record); }));
    AddDisposable(painter->Dropped.Subscribe([this](const MovedArgsPtr& record) { HandlePainterDropped(record); }));
    AddDisposable(painter->Flowed.Subscribe([this](const MovedArgsPtr& record) { HandleFlowed(record); }));
    AddDisposable(painter->Returned.Subscribe([this] { HandleReturned(); }));
    // The pointer is cast to its base before being wrapped because std::any_cast matches the
    // stored type exactly: a receiver has to ask for a shared_ptr to DisposableBase, not to the
    // painter.
    if (NetworkAddToSync())
      NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(painter)));
    _painters.push_back(painter);
  }
}

// Clearing the two pointers along with the hint makes the digest report -1 for both. It also runs
// before any hint exists, from the first StartTutorial.
void VelmoraPaintObjectsController::DisposeTutorial() {
  _tutorial.DisposeValue();
  _hintPainter = nullptr;
  _hintItem = nullptr;
}

void VelmoraPaintObjectsController::HandlePainterPressed() { DisposeTutorial(); }

// If no picture holds the point the record is left as it came, so CurrentItem keeps what the
// painter put there before raising Moved.
void VelmoraPaintObjectsController::HandlePainterMoved(const MovedArgsPtr& record) {
  DisposeTutorial();
  // Where pictures overlap the earlier one takes the paint.
  for (const auto& item : _items)
    if (item->IsOver(record->Position)) {
      record->CurrentItem = item.get();
      return;
    }
}

void VelmoraPaintObjectsController::HandleFlowed(const MovedArgsPtr& record) {
  if (record->CurrentItem && record->Painter) record->CurrentItem->Paint(*record->Painter);
}

// Covers a picture painted by hovering. The hop ordered by HandleItemPainted is refused while the
// finger is down, so it is ordered again here on release, judged by the last picture painted in
// that drag.
void VelmoraPaintObjectsController::HandlePainterDropped(const MovedArgsPtr& record) {
  if (!_hierarchy->AutoPaintCorrectGroup || record->PaintedItems.empty() || !record->Painter) return;
  const auto* last = record->PaintedItems.back();
  if (!last->IsMandatory() || !last->IsTarget()) return;
  if (auto* next = PickNextMandatory()) record->Painter->TryMove2AndPaint(*next);
}

void VelmoraPaintObjectsController::HandleReturned() {
  if (!IsAllTargetObjectsPainted()) StartTutorial(HintDelayAfterReturn);
}

// Shuffles the whole list on each call, even when one candidate or none remains, so each call uses
// up random draws. The returned pointer stays valid because _items still owns the picture; null
// means nothing is left to hop to.
VelmoraPaintObjectsItemController* VelmoraPaintObjectsController::PickNextMandatory() {
  for (const auto& item : ShuffledByKeys(_items))
    if (!item->IsBusy() && item->IsMandatory() && !item->IsPainted()) return item.get();
  return nullptr;
}

// Relies on the picture being marked painted before it raises Painted, since the finish check
// below must already count it. Painting the same picture again is judged again: a wrong one adds
// another mistake.
void VelmoraPaintObjectsController::HandleItemPainted(VelmoraPaintObjectsItemController& item,
                                                      VelmoraObjectPainterController& painter) {
  const auto& common = VelmoraDescription()->Common;
  if (!item.IsTarget()) {
    PlayHeroesAnimation(false);
    PlayPhrase(common->WrongAnswers);
    AddMistake();
    return;
  }
  if (IsAllTargetObjectsPainted()) {
    PlayFinishAnimation();
    PlayPhrase(common->RightAnswers);
    PlayHeroesAnimation(true);
    // This includes the painter that just poured, whose drag ends here even if the finger is still
    // down.
    for (const auto& each : _painters) each->LockAndFlyAway();
    return;
  }
  PlayHeroesAnimation(std::string(VelmoraHeroController::RightAnswerShort));
  // An optional target earns the cheer but starts no hop.
  if (_hierarchy->AutoPaintCorrectGroup && item.IsMandatory())
    if (auto* next = PickNextMandatory()) painter.TryMove2AndPaint(*next);
}

// Optional targets take a step too. With steps of 0.4 s and a closing delay of 2.5 s, three
// targets start at 0, 0.4 and 0.8 s and completion comes at 3 x 0.4 + 2.5 = 3.7 s; a fourth target
// moves it to 4.1 s.
void VelmoraPaintObjectsController::PlayFinishAnimation() {
  _finished = true;
  auto sequence = Tweening::NewSequence();
  for (const auto& item : _items) {
    if (!item->IsTarget()) continue;
    // A weak pointer keeps the sequence from prolonging the picture's life; a picture already gone
    // is skipped but its interval remains.
    std::weak_ptr<VelmoraPaintObjectsItemController> weak = item;
    sequence->AppendCallback([weak] {
      if (auto picture = weak.lock()) picture->PlayFinishAnimation();
    });
    sequence->AppendInterval(FinishStep);
  }
  sequence->AppendInterval(FinishDelay);
  sequence->AppendCallback([this] { InvokeCompleted(); });
  sequence->SetUpdate(true);
  // The completion callback holds a bare this, so the sequence has to be disposed with the
  // controller.
  AddDisposable(Tweening::TweenPtr(sequence));
  _hierarchy->FinishAnimationStarted.Invoke();
}

// When no phrase is played, the previous name stays in _lastPhrase.
void VelmoraPaintObjectsController::PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases) {
  if (auto name = PlayRandomPhrase(phrases)) _lastPhrase = *name;
}

// Replaces any current hint. The painter is drawn before the picture, and that draw is spent even
// if no unpainted picture remains. The picture comes from all unpainted ones, targets or not.
void VelmoraPaintObjectsController::StartTutorial(float delay) {
  DisposeTutorial();
  if (_painters.empty()) return;
  const PainterPtr painter = ShuffledByKeys(_painters).front();
  std::vector<ItemPtr> unpainted;
  for (const auto& item : _items)
    if (!item->IsPainted()) unpainted.push_back(item);
  // Nothing left to point at: no hand.
  if (unpainted.empty()) return;
  const ItemPtr item = ShuffledByKeys(unpainted).front();
  _hintPainter = painter;
  _hintItem = item;
  auto hint = std::make_shared<Hint>(_hierarchy->TutorialHand, HintRepeat, painter->StartPosition(), item->Position());
  std::weak_ptr<VelmoraObjectPainterController> weak = painter;
  hint->AppendUnderlineObject(
      [weak]() -> Eng::Handle<Eng::SceneObject> {
        auto p = weak.lock();
        if (!p) return nullptr;
        // The copy starts at fade 0, so it does not flash up before the fade-in callback runs.
        auto copy = p->GetCopy();
        VelmoraObjectPainterController::DoFade(copy, 0.0f);
        return copy;
      },
      [](const Eng::Handle<Eng::SceneObject>& copy, float v) { VelmoraObjectPainterController::DoFade(copy, v); },
      [](const Eng::Handle<Eng::SceneObject>& copy, float v) {
        // The mirror of the fade-in: a value of 0.25 sets the fade to 0.75.
        VelmoraObjectPainterController::DoFade(copy, 1.0f - v);
      });
  // Held in _tutorial so a press or move can end it early, and registered with the controller for
  // the case where nothing does.
  _tutorial.SetValue(AddDisposable(hint));
  hint->Show(delay);
}

// A null argument matches no entry and gives -1, which is how the digest shows that there is no
// hint.
int VelmoraPaintObjectsController::IndexOf(const VelmoraPaintObjectsItemController* item) const {
  for (std::size_t i = 0; i < _items.size(); ++i)
    if (_items[i].get() == item) return static_cast<int>(i);
  return -1;
}

int VelmoraPaintObjectsController::IndexOf(const VelmoraObjectPainterController* painter) const {
  for (std::size_t i = 0; i < _painters.size(); ++i)
    if (_painters[i].get() == painter) return static_cast<int>(i);
  return -1;
}

// Pictures, painters and the hint are identified by list index, not by address, so two runs that
// built the same lists in the same order produce comparable entries.
void VelmoraPaintObjectsController::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  for (std::size_t i = 0; i < _items.size(); ++i) {
    const auto& item = _items[i];
    Dedoreruz::Classroom::StateDigest picture;
    picture.Add("target", item->IsTarget());
    picture.Add("mandatory", item->IsMandatory());
    picture.Add("painted", item->IsPainted());
    picture.Add("paints", static_cast<std::int32_t>(item->PaintCount()));
    digest.AddAll("picture[" + std::to_string(i) + "]", picture);
  }
  for (std::size_t i = 0; i < _painters.size(); ++i) {
    const auto& painter = _painters[i];
    Dedoreruz::Classroom::StateDigest entry;
    entry.Add("pressed", static_cast<bool>(painter->Record()));
    // The record exists only during an accepted drag, hence the test before reading its flag.
    entry.Add("dropped", painter->Record() && painter->Record()->Dropped);
    entry.Add("flownAway", painter->IsFlownAway());
    digest.AddAll("painter[" + std::to_string(i) + "]", entry);
  }
  digest.Add("hintPainter", IndexOf(_hintPainter.get()));
  digest.Add("hintPicture", IndexOf(_hintItem.get()));
  digest.Add("finished", _finished);
  digest.Add("phrase", _lastPhrase);
}

void RegisterPaintObjectsTypes(System::ModuleBuilder& module) {
  module.Types<VelmoraObjectPainterHierarchy, VelmoraPaintObjectsItemHierarchy,
               VelmoraPaintObjectsSecondaryItemHierarchy, VelmoraPaintObjectsHierarchy,
               VelmoraPaintObjectsItemController, VelmoraObjectPainterController, VelmoraPaintObjectsController,
               VelmoraPaintObjectsActivityState>();
}

}  // namespace Halcyra::Velmora::Math::Activities::PaintObjects
