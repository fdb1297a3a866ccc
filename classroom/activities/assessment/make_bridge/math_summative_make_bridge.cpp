/*
 * Runs a bridge-building task in which numbered halves go from two columns onto plates, each plate
 * wanting a left and a right half that add up to _sum. The first reset builds the index tables and
 * wires the drag logic to this class, and each reset deals new numbers. A half placed on the
 * bridge is hidden in its column while the plate's own part shows its number, so these two
 * visibilities are the state that drags, taps, the accept and the digest share. The result
 * overrides play their effects first and then hand onComplete to the base class.
 */
#include "classroom/activities/assessment/make_bridge/math_summative_make_bridge.h"

#include <memory>

#include "core/util.h"
#include "engine/sound/sound_player.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using ThisActivity = MathSummativeMakeBridge;
using Number = Halcyra::Gamelib::Numbers::NumberBase;
// The completed bridge's flash and punch, per plate from the last.
constexpr float kFlashAlpha = 0.4f;
// One way of the flash; the two yoyo loops together take 0.4 s, as long as the punch.
constexpr float kFlashDuration = 0.2f;
constexpr float kStagger = 0.1f;
constexpr float kPunchDuration = 0.4f;
// A failed bridge's halves fall within this time.
constexpr float kMaxDropDelay = 0.4f;
}  // namespace

// --- lookups ------------------------------------------------------------------------------

const Eng::Handle<ThisActivity::PlatePart>& ThisActivity::Half(std::int32_t i) const {
  // The result is a reference, so a bad index needs an empty handle that outlives the call.
  // Callers test for null instead of checking the range.
  static const Eng::Handle<PlatePart> none;
  return i >= 0 && static_cast<std::size_t>(i) < _halves.size() ? _halves[static_cast<std::size_t>(i)] : none;
}

// Hidden in the column means placed on a plate. A missing half counts as not on the bridge.
bool ThisActivity::IsOnBridge(std::int32_t i) const {
  const auto& half = Half(i);
  return half && !half->Visible();
}

// Slots run through the left parts of all plates, then the right parts. With 11 plates, slot 2 is
// the left part of plate 2 and slot 13 its right part. A bad slot or a missing part gives the zero
// vector.
Eng::Vector3 ThisActivity::SlotPosition(std::int32_t slot) const {
  const std::int32_t plates = static_cast<std::int32_t>(_bridgePlates.size());
  if (slot < 0 || plates == 0 || slot >= 2 * plates) return {};
  const auto& plate = _bridgePlates[static_cast<std::size_t>(slot % plates)];
  if (!plate) return {};
  const auto& part = slot < plates ? plate->Left() : plate->Right();
  return part ? part->DefaultPosition() : Eng::Vector3{};
}

Eng::Vector3 ThisActivity::HalfHome(std::int32_t i) const {
  const auto& half = Half(i);
  return half ? half->Owner()->TransformPtr()->Position() : Eng::Vector3{};
}

// A half can move in two ways, by the tap-back routine kept here or by the drag logic, so both are
// asked. The range check must come before the indexing.
bool ThisActivity::IsMoving(std::int32_t i) const {
  if (i < 0 || i >= HalfCount()) return false;
  return _moveCoroutines[static_cast<std::size_t>(i)].IsRunning() ||
         (_dragAndDropLogic && _dragAndDropLogic->IsRunning(i));
}

// --- the showing --------------------------------------------------------------------------

void ThisActivity::OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
                          const std::shared_ptr<Data::ClassroomActivityData>& data) {
  // A new showing counts its failures from none.
  _failedTries = 0;
  MathNumberActivity::OnShow(viewController, config, data);
}

void ThisActivity::Fail(Action onComplete) {
  // Counted before the base call, so anything the base does on a failure already sees the new
  // number.
  ++_failedTries;
  MathNumberActivity::Fail(std::move(onComplete));
}

// Called from the first reset and not repeated, so _sum must be known by then. A sum of 10 makes
// 11 halves a column and 22 entries: 0 to 10 are the left halves, 11 to 21 the right ones. The
// tables for halves, draggables, routines and tweens share this index.
void ThisActivity::SetUp() {
  const std::int32_t perColumn = _sum + 1;
  const std::size_t count = static_cast<std::size_t>(2 * perColumn);
  _moveTweens.assign(count, nullptr);
  _moveCoroutines.assign(count, Eng::RoutineHandle{});
  _halves.assign(count, nullptr);
  _draggableObjects.assign(count, nullptr);
  // The template holds S + 1 halves per column and S + 1 plates.
  for (std::int32_t j = 0; j < perColumn; ++j) {
    // A column list that is too short leaves empty handles in the tables, which is why later code
    // tests a half before using it.
    const auto left = static_cast<std::size_t>(j) < _leftPlateParts.size() ? _leftPlateParts[static_cast<std::size_t>(j)]
                                                                             : Eng::Handle<PlatePart>();
    const auto right = static_cast<std::size_t>(j) < _rightPlateParts.size()
                           ? _rightPlateParts[static_cast<std::size_t>(j)]
                           : Eng::Handle<PlatePart>();
    _halves[static_cast<std::size_t>(j)] = left;
    _halves[static_cast<std::size_t>(perColumn + j)] = right;
    if (left) _draggableObjects[static_cast<std::size_t>(j)] = left->Owner()->GetComponentInChildren<Draggable>(true);
    if (right)
      _draggableObjects[static_cast<std::size_t>(perColumn + j)] =
          right->Owner()->GetComponentInChildren<Draggable>(true);
  }
  const std::int32_t plates = static_cast<std::int32_t>(_bridgePlates.size());
  // The order must match SlotPosition, SkipDropPoint and DropPointFound, which all recover the
  // plate as slot modulo the number of plates.
  std::vector<Eng::Vector2> slots(static_cast<std::size_t>(2 * plates));
  for (std::int32_t p = 0; p < plates; ++p)
    for (const bool right : {false, true}) {
      const Eng::Vector3 at = SlotPosition(right ? plates + p : p);
      slots[static_cast<std::size_t>(right ? plates + p : p)] = {at.x, at.y};
    }
  _dragAndDropLogic = Owner()->GetComponent<DragAndDropLogic>();
  if (!_dragAndDropLogic) _dragAndDropLogic = Owner()->AddComponent<DragAndDropLogic>();
  // The callbacks check this handle before they touch the activity. If it has gone, the skip
  // callback answers true, so no slot is offered.
  Eng::Handle<ThisActivity> self(this);
  _dragAndDropLogic->Initialization(
      _draggableObjects, std::move(slots),
      [self](int i) {
        if (self) self->BeginDrag(i);
      },
      [self](int i, int slot) { return !self || self->SkipDropPoint(i, slot); },
      [self](int i, int slot) {
        if (self) self->DropPointFound(i, slot);
      },
      [self](int i) {
        if (self) self->EndDrag(i);
      },
      true);
  _setUp = true;
}

void ThisActivity::ResetState(ResultType result) {
  MathNumberActivity::ResetState(result);
  // Written after the base reset, so nothing done there can replace the sum.
  if (_sumText) _sumText->SetText(std::to_string(_sum));
}

void ThisActivity::ResetStateInternal() {
  MathNumberActivity::ResetStateInternal();
  if (_completeFx) _completeFx->SetActive(false);
  if (!_setUp) SetUp();
  // Placed after SetUp because the drag logic and the halves it registers are filled in there.
  if (IsOnline && NetworkIgnoreSync) {
    if (_dragAndDropLogic) NetworkIgnoreSync(Eng::Handle<Eng::Object>(_dragAndDropLogic.Get()));
    for (const auto& half : _halves)
      if (half)
        for (const auto& number : half->Owner()->GetComponentsInChildren<Number>(true))
          if (number) NetworkIgnoreSync(Eng::Handle<Eng::Object>(number.Get()));
  }
  if (_dragAndDropLogic) _dragAndDropLogic->ResetState();
  // The deal: each column shows 0 .. S once, the draws alternating left,
  // right, left, right.
  std::vector<Info> left, right;
  // Both ends count, so each list has _sum + 1 entries, one for each half of its column.
  for (std::int32_t n = 0; n <= _sum; ++n) {
    left.emplace_back(Side::Left, n);
    right.emplace_back(Side::Right, n);
  }
  const std::int32_t perColumn = _sum + 1;
  for (std::int32_t j = 0; j < perColumn; ++j)
    for (const bool isRight : {false, true}) {
      auto& list = isRight ? right : left;
      const std::int32_t i = isRight ? perColumn + j : j;
      // The upper end must be left out, as the draw is used directly as an index. The list loses
      // one entry per turn, so before turn j it holds perColumn - j and cannot run empty.
      const std::int32_t r = Eng::Random::Range(0, static_cast<std::int32_t>(list.size()));
      if (const auto& half = Half(i)) {
        half->SetInfo(std::make_shared<Info>(list[static_cast<std::size_t>(r)]));
        half->SetVisible(true);
      }
      // Erased even when the half is missing, so the lists still shrink in step with j and no
      // number is dealt twice in a column.
      list.erase(list.begin() + r);
      // A tap-back still running from the last round would otherwise go on moving a half that has
      // just been dealt.
      StopMove(i, &_moveCoroutines, &_moveTweens, false);
    }
  for (const auto& plate : _bridgePlates)
    if (plate) plate->Reset();
  _isPointFound = false;
  _isBeginDrag = false;
}

// --- moves --------------------------------------------------------------------------------

Eng::Routine ThisActivity::Move(Eng::Handle<Eng::Transform> objectTransform, std::int32_t index, Tweens* moveTweens,
                                Eng::Vector3 endPosition, bool localMove, Eng::Handle<Sound> putSound,
                                float duration, Action onComplete) {
  // Held in a local handle across the wait, since the same draggable must get its layers back when
  // the base move ends.
  const auto draggable =
      index >= 0 && index < HalfCount() ? _draggableObjects[static_cast<std::size_t>(index)] : nullptr;
  if (draggable) draggable->BringToDragLayer();
  co_await MathNumberActivity::Move(std::move(objectTransform), index, moveTweens, endPosition, localMove,
                                    std::move(putSound), duration, std::move(onComplete));
  RestoreLayers(draggable.Get());
}

bool ThisActivity::StopMove(std::int32_t index, const Routines* moveCoroutines, const Tweens* moveTweens,
                            bool checkCoroutine) {
  // Read before the base call, which may end the routine. A stopped Move does not reach its own
  // RestoreLayers, so the layers are put back here instead.
  const bool running = moveCoroutines && index >= 0 && static_cast<std::size_t>(index) < moveCoroutines->size() &&
                       (*moveCoroutines)[static_cast<std::size_t>(index)].IsRunning();
  const bool stopped = MathNumberActivity::StopMove(index, moveCoroutines, moveTweens, checkCoroutine);
  if (running && index < HalfCount()) RestoreLayers(_draggableObjects[static_cast<std::size_t>(index)].Get());
  return stopped;
}

// Finds the plate by number, as no link from half to plate is kept. This works because a column
// deals each number once, so at most one visible part on that side can match. Returns false when
// no plate gave the half up.
bool ThisActivity::TakeOffBridge(std::int32_t half) {
  const auto& part = Half(half);
  if (!part || !part->CurrentInfo()) return false;
  const Side side = SideOf(half);
  const std::int32_t number = part->CurrentInfo()->Number;
  for (const auto& plate : _bridgePlates) {
    if (!plate) continue;
    const auto& onBridge = side == Side::Left ? plate->Left() : plate->Right();
    if (onBridge && onBridge->Visible() && onBridge->CurrentNumber() == number) {
      plate->SetPartUnvisible(side);
      return true;
    }
  }
  return false;
}

void ThisActivity::BeginDrag(int half) {
  if (half < 0 || half >= HalfCount()) return;
  // Stops a tap-back first, so that it does not pull the half against the finger.
  StopMove(half, &_moveCoroutines, &_moveTweens, false);
  // Picking up a placed half undoes the drop: the column half shows again and the plate's part is
  // hidden, which makes that slot free for SkipDropPoint.
  if (IsOnBridge(half)) {
    Half(half)->SetVisible(true);
    TakeOffBridge(half);
  }
  if (const auto& draggable = _draggableObjects[static_cast<std::size_t>(half)]) draggable->BringToDragLayer();
  _isBeginDrag = true;
  Quarn::Sound::SoundUtil::PlayOnce(_plateTakeSound);
}

// True means the slot is refused: an index out of range, the other side's column, a missing plate
// or part, or a part already visible. With 11 plates, left half 4 may go to slots 0 to 10 but not
// to slot 13.
bool ThisActivity::SkipDropPoint(int half, int slot) const {
  const std::int32_t plates = static_cast<std::int32_t>(_bridgePlates.size());
  if (half < 0 || half >= HalfCount() || slot < 0 || slot >= 2 * plates) return true;
  const Side slotSide = slot < plates ? Side::Left : Side::Right;
  if (slotSide != SideOf(half)) return true;
  const auto& plate = _bridgePlates[static_cast<std::size_t>(slot % plates)];
  if (!plate) return true;
  const auto& part = slotSide == Side::Left ? plate->Left() : plate->Right();
  return !part || part->Visible();
}

void ThisActivity::DropPointFound(int half, int slot) {
  const std::int32_t plates = static_cast<std::int32_t>(_bridgePlates.size());
  if (half < 0 || half >= HalfCount() || slot < 0 || slot >= 2 * plates) return;
  const auto& part = Half(half);
  const auto& plate = _bridgePlates[static_cast<std::size_t>(slot % plates)];
  if (!part || !plate || !part->CurrentInfo()) return;
  // The plate gets its own copy of the info, while the hidden half keeps its own, which
  // TakeOffBridge later reads to find the plate again.
  plate->SetInfo(std::make_shared<Info>(*part->CurrentInfo()));
  // Hiding the column half is what marks it as being on the bridge.
  part->SetVisible(false);
  _isPointFound = true;
  Quarn::Sound::SoundUtil::PlayOnce(_platePutSound);
}

void ThisActivity::EndDrag(int half) {
  if (half < 0 || half >= HalfCount()) return;
  Quarn::Sound::SoundUtil::PlayOnce(_platePutSound);
}

// Sends a placed half back to its column. The argument is the half's index in the column tables,
// not a slot.
void ThisActivity::PlateTapHandler(std::int32_t half) {
  if (half < 0 || half >= HalfCount() || !IsOnBridge(half)) return;
  // The half is back in its column only when a bridge plate gave it up.
  if (!TakeOffBridge(half)) return;
  Half(half)->SetVisible(true);
  StopMove(half, &_moveCoroutines, &_moveTweens, false);
  const auto& draggable = _draggableObjects[static_cast<std::size_t>(half)];
  // The draggable slides to local zero, its resting place under its parent. Keeping the routine in
  // the table lets IsMoving see it and a new drag or reset stop it.
  if (draggable)
    _moveCoroutines[static_cast<std::size_t>(half)] =
        StartRoutine(Move(Eng::Handle<Eng::Transform>(draggable->Owner()->TransformPtr()), half, &_moveTweens,
                          Eng::Vector3{}, true, _platePutSound, kTapBackDuration, nullptr));
  // A tap counts as a first action too, as this flag is one of the two that the tutorial watches.
  _isBeginDrag = true;
}

// --- the accept ---------------------------------------------------------------------------

bool ThisActivity::IsCompleted() {
  // One bad plate is allowed and two fail. When S + 1 plates stand for 0 to S in each column and
  // all others add up, the two halves left over add up as well, so a single bad plate is one that
  // lacks a half. For a sum of 10, 4 + 6 is good and 4 + 5 is bad.
  std::int32_t bad = 0;
  for (const auto& plate : _bridgePlates) {
    if (!plate) continue;
    const auto& left = plate->Left();
    const auto& right = plate->Right();
    // The numbers the halves show (what the synchroniser mirrors).
    if (!left->Visible() || !right->Visible() || left->CurrentNumber() + right->CurrentNumber() != _sum) ++bad;
  }
  return bad < 2;
}

Eng::Routine ThisActivity::AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) {
  const std::int32_t plates = static_cast<std::int32_t>(_bridgePlates.size());
  for (std::int32_t a = 0; a < plates; ++a) {
    // Counts from the last plate backwards: the last starts at once, the one before it 0.1 s
    // later.
    const auto plate = _bridgePlates[static_cast<std::size_t>(plates - 1 - a)];
    if (!plate) continue;
    const float delay = static_cast<float>(a) * kStagger;
    if (auto sprite = plate->PlateSprite()) {
      Eng::Color color = sprite->Color();
      // Starts from clear, so the yoyo goes from 0 up to kFlashAlpha and back to 0.
      color.a = 0.0f;
      sprite->SetColor(color);
      auto flash = Tweening::Fade(sprite.Get(), kFlashAlpha, kFlashDuration);
      flash->SetDelay(delay);
      flash->SetLoops(2, Tweening::LoopType::Yoyo);
      // The sprite is switched on when its own delay has passed, not when the tween is made. The
      // handle is tested because the plate may be gone by then.
      flash->OnStart([sprite] {
        if (!sprite) return;
        sprite->SetEnabled(true);
        sprite->Owner()->SetActive(true);
      });
      flash->OnComplete([sprite] {
        if (sprite) sprite->Owner()->SetActive(false);
      });
    }
    auto punch = Tweening::PunchScale(plate->Owner()->TransformPtr(), Eng::Vector3(0.1f, 0.1f, 0.1f), kPunchDuration,
                                      2, 1.0f);
    punch->SetDelay(delay);
    punch->OnComplete([plate] {
      if (plate) plate->SetPlus(true);
    });
  }
  Quarn::Sound::SoundUtil::PlayOnce(_bridgeDoneSound);
  if (_completeFx) _completeFx->SetActive(true);
  // Leaves time for the staggered punches: with 11 plates the last starts at 1.0 s and ends at 1.4
  // s.
  co_await Eng::Seconds(2.0f);
  co_await MathNumberActivity::AfterCompletedCoroutine(animator, std::move(onComplete));
}

Eng::Routine ThisActivity::AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator> animator, Action onComplete) {
  for (const auto& plate : _bridgePlates) {
    if (!plate) continue;
    for (const auto& part : {plate->Left(), plate->Right()}) {
      // Only parts that show a number fall; empty places on the bridge are passed over.
      if (!part || !part->Visible()) continue;
      auto fall = part->Owner()->GetComponentInChildren<Eng::Animator>(true);
      if (!fall) continue;
      const float delay = Eng::Random::Range(0.0f, kMaxDropDelay);
      // Runs up to 0.4 s later, so the animator is tested again. The integer range leaves out its
      // upper end, as in the deal, so the index is 1, 2 or 3, and every fall has begun before the
      // one-second wait ends.
      Tweening::DelayedCall(delay, [fall] {
        if (fall) fall->SetInteger("DropIndex", Eng::Random::Range(1, 4));
      });
    }
  }
  Quarn::Sound::SoundUtil::PlayOnce(_bridgeDestroySound);
  co_await Eng::Seconds(1.0f);
  co_await MathNumberActivity::AfterFailedCoroutineWithReset(animator, std::move(onComplete));
}

// --- the tutorial -------------------------------------------------------------------------

Eng::Routine ThisActivity::TutorialCoroutine() {
  // Midway between the first and the last plate; it stays at zero when there are no plates.
  Eng::Vector3 target;
  if (!_bridgePlates.empty() && _bridgePlates.front() && _bridgePlates.back())
    target = (_bridgePlates.front()->Owner()->TransformPtr()->Position() +
              _bridgePlates.back()->Owner()->TransformPtr()->Position()) *
             0.5f;
  auto taken = [this] { return Quarn::Util::Check(_isBeginDrag) || Quarn::Util::Check(_isPointFound); };
  while (true) {
    std::int32_t first = -1;
    // Looked up again on each round, so the hand moves on once a half has been placed. The left
    // column has the lower indices and is shown first.
    for (std::int32_t i = 0; i < HalfCount() && first < 0; ++i)
      if (Half(i) && Half(i)->Visible()) first = i;
    // With no half left in the columns there is nothing to drag, so the tutorial goes on to the
    // next-button hand.
    if (first < 0) break;
    co_await TutorialMovingHandCoroutine(taken, Half(first)->DefaultPosition(), target, 5.0f, 5.0f, 3.0f, 0.7f);
  }
  co_await TutorialNextHandCoroutine(taken);
}

// --- the digest ---------------------------------------------------------------------------

// Each half's number and whether it lies on the bridge, each plate's two
// halves as shown, the failures of the showing.
void ThisActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  digest.Add("sum", _sum);
  for (std::int32_t i = 0; i < HalfCount(); ++i) {
    const auto& half = Half(i);
    const bool known = half && half->CurrentInfo();
    // A placed half reads like "7 on the bridge", so two devices that differ in where a half lies
    // give different digests.
    digest.Add("half[" + std::to_string(i) + "]",
               known ? std::to_string(half->CurrentInfo()->Number) + (half->Visible() ? "" : " on the bridge")
                     : std::string("(none)"));
  }
  for (std::size_t p = 0; p < _bridgePlates.size(); ++p) {
    const auto& plate = _bridgePlates[p];
    // Reads the number from the plate's own part, not from the half. A plate with just its left
    // half filled reads like "3 + -".
    auto shown = [](const Eng::Handle<PlatePart>& part) {
      return part && part->Visible() ? std::to_string(part->CurrentNumber()) : std::string("-");
    };
    digest.Add("plate[" + std::to_string(p) + "]",
               plate ? shown(plate->Left()) + " + " + shown(plate->Right()) : std::string("(none)"));
  }
  digest.Add("failedTries", _failedTries);
}

}  // namespace Halcyra::App::Classroom::Activities
