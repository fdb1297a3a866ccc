/*
 * Builds the traceable digits of a number, collects their completion and runs the accept, hint and
 * mistake sequences around them. StartDrawing fills two lists matched by index, the digits and
 * their completed flags; a layer reports back through OnComplete, and UpdateResult reads the flags
 * to choose the celebration or the sad path. The timed sequences are routines that start tweens
 * and then wait out the same time themselves, so durations on both sides must agree. Tweens are
 * gathered in one list and killed on close. Their callbacks hold handles and check them, because
 * objects can go while a sequence is waiting.
 */
#include "classroom/framework/tracing/math_drawing_number_activity.h"

#include <algorithm>

#include "classroom/framework/level/ui/classroom_level_view.h"
#include "classroom/framework/level/view/routine_waits.h"
#include "engine/engine_util.h"
#include "engine/geometry/geometry_util.h"
#include "engine/sound/sound_player.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/transform.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

using Eng::Vector2;
using Eng::Vector3;
using Level::View::WaitWhile;

namespace {
constexpr float kAppleEntryOffset = 21.0f;
constexpr float kHintDoneRate = 0.95f;
}  // namespace

// The empty check matters because all_of is true for an empty range: a number outside 0..99 leaves
// no flags and must not count as completed.
bool MathDrawingNumberActivity::IsCompleted() const {
  return !_isCompleted.empty() && std::all_of(_isCompleted.begin(), _isCompleted.end(), [](bool b) { return b; });
}

// Without a collider the result is a default Vector2.
Vector2 MathDrawingNumberActivity::BottomLeftCornerWorld() const {
  Vector2 bottomLeft, topRight;
  if (_boundsCollider) Quarn::Engine::GeometryUtil::GetWorldBounds(*_boundsCollider, bottomLeft, topRight);
  return bottomLeft;
}

Vector2 MathDrawingNumberActivity::RightTopCornerWorld() const {
  Vector2 bottomLeft, topRight;
  if (_boundsCollider) Quarn::Engine::GeometryUtil::GetWorldBounds(*_boundsCollider, bottomLeft, topRight);
  return topRight;
}

void MathDrawingNumberActivity::OnEnable() {
  ClassroomActivityBase::OnEnable();
  if (!_boundsCollider) return;
  // The corner is measured and stored while the collider is still enabled; the next line switches
  // the collider off.
  _bottomLeftCorner = BottomLeftCornerWorld();
  _boundsCollider->SetEnabled(false);
}

// ------------------------------------------------------------------ digits

void MathDrawingNumberActivity::OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
                                       const std::shared_ptr<Data::ClassroomActivityData>& data) {
  // The base runs first, since StartDrawing reads the "number" property straight away.
  ClassroomActivityBase::OnShow(viewController, config, data);
  StartDrawing();
}

// Can be called again: the old digits and flags go before the number is checked, so a rejected
// number leaves the activity empty. A missing "number" counts as 0 and shows one digit.
void MathDrawingNumberActivity::StartDrawing() {
  for (auto& digit : _drawingDescriptors)
    if (digit) Eng::Object::Destroy(digit->Owner());
  _drawingDescriptors.clear();
  _isCompleted.clear();
  const std::int32_t n = GetPropertyInt("number", 0);
  _currentNumber = n;
  if (n < 0 || n > 99) {
    Eng::Debug::LogError("[MathDrawingNumberActivity] number " + std::to_string(n) + " is outside 0..99");
    return;
  }
  if (n < 10) {
    _isCompleted.assign(1, false);
    CreateDescriptor(n, 0.0f);
  } else {
    _isCompleted.assign(2, false);
    // The cast drops the fraction to give the tens: 99 / 10 is 9.9 and becomes 9, while 99 % 10
    // gives the units, 9. Tens are created first, so they take index 0 in both lists.
    CreateDescriptor(static_cast<std::int32_t>(static_cast<float>(n) / 10.0f), -2.0f);
    CreateDescriptor(n % 10, 2.0f);
  }
}

// The digit is the index into the templates, so entry 7 must be the template for 7. A missing one
// is logged and no digit is added.
void MathDrawingNumberActivity::CreateDescriptor(std::int32_t digit, float offset) {
  if (digit < 0 || static_cast<std::size_t>(digit) >= _numberDescriptors.size() ||
      !_numberDescriptors[static_cast<std::size_t>(digit)]) {
    Eng::Debug::LogError("[MathDrawingNumberActivity] no digit template for " + std::to_string(digit));
    return;
  }
  auto instance = Eng::Instantiate(*_numberDescriptors[static_cast<std::size_t>(digit)], GetTransform().Get());
  if (instance->ShowAllMask()) instance->ShowAllMask()->SetActive(false);
  // The shift is made in the digit's own space, on top of the position its template has under the
  // activity.
  instance->GetTransform()->Translate(Vector3(offset, 0.0f, 0.0f), Eng::Space::Self);
  if (auto layer = instance->DrawingLayer()) {
    // The layer gets its activity before drawing mode starts, as its completion is reported back
    // to that activity.
    layer->Initialize(this, 0, 0);
    layer->ActivateDrawingMode(true);
  }
  _drawingDescriptors.push_back(instance);
}

// Finds the layer's digit by identity and sets the flag at the same index. For 12, finishing the
// units first gives {false, true}. A layer that belongs to none of the current digits changes
// nothing.
void MathDrawingNumberActivity::OnComplete(Layer* layer) {
  for (std::size_t i = 0; i < _drawingDescriptors.size() && i < _isCompleted.size(); ++i)
    if (_drawingDescriptors[i] && _drawingDescriptors[i]->DrawingLayer().Get() == layer) _isCompleted[i] = true;
}

void MathDrawingNumberActivity::ResetState(ResultType result) {
  // The new result is passed on explicitly because the stored one can still be Failed here, which
  // would leave the digits inactive after a restart with Passed.
  ResetDrawing(result);
  ClassroomActivityBase::ResetState(result);
}

void MathDrawingNumberActivity::ResetDrawing(std::optional<ResultType> result) {
  std::fill(_isCompleted.begin(), _isCompleted.end(), false);
  // An explicit result wins, then the stored one, and with neither the digits count as Passed. The
  // failed routine passes none, so with Failed stored the digits are wiped and stay out of drawing
  // mode until a reset with Passed.
  const ResultType judged = result ? *result : (Result() ? Result()->Result : ResultType::Passed);
  for (auto& digit : _drawingDescriptors) {
    if (!digit) continue;
    auto layer = digit->DrawingLayer();
    if (!layer) continue;
    layer->Clear();
    // Drawing mode is ended for each digit and started anew only for Passed, so an active layer
    // also goes through a full restart.
    layer->DeactivateDrawingMode();
    if (judged == ResultType::Passed) {
      if (digit->ShowAllMask()) digit->ShowAllMask()->SetActive(false);
      layer->ActivateDrawingMode(true);
    }
  }
}

void MathDrawingNumberActivity::OnDrawingLine() {
  _hasDrawn = true;
  StopTutorialCoroutine();
  StartWaitingNextHelpHand(10.0f, 1.5f);
}

// ------------------------------------------------------------------ accept

void MathDrawingNumberActivity::UpdateResult(Action onComplete) {
  // Hints, pointer reading, the repeating demonstration and the hand are all stopped before the
  // outcome is judged, so none of them runs into the celebration or the sad animation.
  StopTutorialCoroutine();
  for (auto& digit : _drawingDescriptors)
    if (digit && digit->DrawingLayer()) digit->DrawingLayer()->DeactivateDrawingMode();
  if (_failShowDrawRoutine) {
    // This routine loops without end, so it has to be stopped by its handle.
    StopRoutine(_failShowDrawRoutine);
    _failShowDrawRoutine = {};
  }
  HideHand();
  if (IsCompleted()) {
    for (auto& copy : _workOnMistakesFilledSprites)
      if (copy) Eng::Object::Destroy(copy.Get());
    _workOnMistakesFilledSprites.clear();
    // The flags are cleared once IsCompleted has been read, so from here the outcome lives in the
    // stored result; CheckResult would now answer Failed.
    std::fill(_isCompleted.begin(), _isCompleted.end(), false);
    Result()->Result = ResultType::Completed;
    StartRoutine(CompletedRoutine(std::move(onComplete)));
  } else {
    OnFailResultBegan();
    StartRoutine(FailedRoutine(std::move(onComplete)));
  }
}

// After the base's success animation the steps take 2 + 4 + 0.5 + 4 = 10.5 seconds, and only then
// is onComplete called. The apples and the digits' opening start together.
Eng::Routine MathDrawingNumberActivity::CompletedRoutine(Action onComplete) {
  co_await AfterCompletedCoroutine(_tobble, nullptr);
  RollInApples(_currentNumber);
  for (auto& digit : _drawingDescriptors) {
    if (!digit) continue;
    if (digit->Animator()) digit->Animator()->SetTrigger("Open");
    if (digit->CompleteSound()) Quarn::Sound::SoundUtil::PlayInstance(digit->CompleteSound().Get());
  }
  co_await Eng::Seconds(2.0f);
  if (!_drawingDescriptors.empty() && _drawingDescriptors.front()) {
    const auto& first = _drawingDescriptors.front();
    const Vector3 position = first->BubblePosition() ? first->BubblePosition()->Position() : first->GetTransform()->Position();
    // The number itself is the index of its text, so 0 uses the first entry. A missing text is
    // logged and the sequence goes on, so onComplete is still reached.
    if (_currentNumber >= 0 && static_cast<std::size_t>(_currentNumber) < _numberTids.size())
      ShowBubbleWithTidInWorldPosition(position, Level::UI::BubbleDirectionType::Right,
                                       _numberTids[static_cast<std::size_t>(_currentNumber)], 1.0f, nullptr);
    else
      Eng::Debug::LogError("[MathDrawingNumberActivity] no text id for number " + std::to_string(_currentNumber));
  }
  co_await Eng::Seconds(4.0f);
  if (ViewController()) ViewController()->HideBubble(nullptr);
  co_await Eng::Seconds(0.5f);
  for (auto& digit : _drawingDescriptors)
    if (digit && digit->Animator()) digit->Animator()->SetTrigger("Move_out");
  RollOutApples();
  co_await Eng::Seconds(4.0f);
  if (onComplete) onComplete();
}

Eng::Routine MathDrawingNumberActivity::FailedRoutine(Action onComplete) {
  PlayTobbleSadSound();
  TobbleSad();
  auto tobble = _tobble;
  // Answers false when there is no mascot, so both waits below end at once and the routine still
  // reaches onComplete.
  auto isIn = [tobble](const char* state) {
    return tobble && tobble->GetCurrentAnimatorStateInfo(0).IsName(state);
  };
  std::function<bool()> idle = [isIn] { return isIn("Idle"); };
  // The sad animation does not start in the same instant it is asked for. Waiting first for "Idle"
  // to end keeps the second wait from finding the sad state not yet entered and finishing too
  // early.
  co_await WaitWhile(idle);
  std::function<bool()> sad = [isIn] { return isIn("Sad_no_cycle"); };
  co_await WaitWhile(sad);
  co_await ResetDrawingAndShowCorrect();
  if (onComplete) onComplete();
}

Eng::Routine MathDrawingNumberActivity::ResetDrawingAndShowCorrect() {
  ResetDrawing();
  co_await Eng::Seconds(0.2f);
}

// ------------------------------------------------------------------ hints

Eng::Routine MathDrawingNumberActivity::TutorialCoroutine() {
  // The waiting and repeating are left to the base's WaitActivity; this class supplies the test
  // for whether the child has drawn, the hint itself and the way to stop it.
  return WaitActivity(
      5.0f, [this] { return _hasDrawn; }, std::function<Eng::Routine()>([this] { return HintRoutine(); }),
      [this] { StopTutorialCoroutine(); }, 0.0f);
}

Eng::Routine MathDrawingNumberActivity::HintRoutine() {
  const float duration = GetPropertyFloat("rightDrawingDuration", 2.0f);
  // A copy is walked because the member list can be rebuilt while the routine is suspended.
  const auto digits = _drawingDescriptors;
  for (const auto& digit : digits) {
    // Digits painted to 95 percent or more get no hint.
    if (!digit || !digit->DrawingLayer() || !(digit->DrawingLayer()->CompletedRate() < kHintDoneRate)) continue;
    co_await Eng::Seconds(0.25f * duration);
    if (!digit || !digit->DrawingLayer()) continue;
    // The share is read again after the pause, since it may have changed. From 0.4 the hand runs
    // to 0.65; from 0.9 it is capped at 1.0.
    const float rate = digit->DrawingLayer()->CompletedRate();
    co_await ShowDrawHand(digit, rate, std::min(1.0f, rate + 0.25f), true);
  }
}

bool MathDrawingNumberActivity::StopTutorialCoroutine() {
  HideHand();
  StopExplanationRoutine();
  return ClassroomActivityBase::StopTutorialCoroutine();
}

void MathDrawingNumberActivity::ShowHand(Vector3 position) { ShowHelpHand(position); }

void MathDrawingNumberActivity::HideHand() { StopHelpHand(); }

// Moves only the hand and paints nothing. start and end are shares of a curve; with oneCurve the
// loop stops after the first one, otherwise each curve is shown over the same range.
Eng::Routine MathDrawingNumberActivity::ShowDrawHand(Eng::Handle<DigitDescriptor> digit, float start, float end,
                                                     bool oneCurve) {
  const float duration = GetPropertyFloat("rightDrawingDuration", 2.0f);
  if (!digit || !digit->DrawingLayer()) co_return;
  const auto curves = digit->DrawingLayer()->Lines();
  ShowHand(curves.empty() || !curves.front() ? digit->GetTransform()->Position() : curves.front()->GetPointAt(start));
  for (std::size_t i = 0; i < curves.size(); ++i) {
    if (oneCurve && i > 0) break;
    const auto curve = curves[i];
    if (!curve) continue;
    if (digit->ShowAllMask()) {
      digit->ShowAllMask()->SetActive(true);
      auto mask = digit->ShowAllMask()->GetTransform();
      const Vector3 scale = mask->LocalScale();
      mask->SetLocalScale(Vector3(scale.x, 0.0f, scale.z));
    }
    ShowHand(curve->GetPointAt(start));
    // Time shrinks with the range, so the pace stays equal: at a duration of 2 seconds a quarter
    // of the curve takes 0.5 seconds.
    const float time = duration * (end - start);
    auto self = Eng::Handle<MathDrawingNumberActivity>(this);
    auto tween = Tweening::Virtual(start, end, time, [self, curve](float t) {
      // The hand is looked up at each step instead of being captured, because it can be hidden or
      // replaced while the tween runs.
      if (self && curve && self->_helpHandClone)
        self->_helpHandClone->GetTransform()->SetPosition(curve->GetPointAt(t));
    });
    tween->SetEase(Tweening::Ease::InOutSine);
    _tweens.push_back(tween);
    co_await Eng::Seconds(time);
  }
  HideHand();
  co_await Eng::Seconds(0.1f);
}

// ------------------------------------------------------------------ work on mistakes

Eng::Routine MathDrawingNumberActivity::ShowDraw(Eng::Handle<DigitDescriptor> digit) {
  const float duration = GetPropertyFloat("rightDrawingDuration", 2.0f);
  if (!digit || !digit->DrawingLayer()) co_return;
  auto layer = digit->DrawingLayer();
  const auto curves = layer->Lines();
  for (const auto& curve : curves) {
    if (!curve || !layer) continue;
    const Vector3 begin = curve->GetPointAt(0.0f);
    ShowHand(begin);
    // Drawing mode is entered without reading the pointer, so the stroke comes from the calls
    // below. It is entered for each curve because the end of the loop leaves it.
    layer->ActivateDrawingMode(false);
    layer->TryDraw(false, true, begin, false);
    auto self = Eng::Handle<MathDrawingNumberActivity>(this);
    auto tween = Tweening::Virtual(0.0f, 1.0f, duration, [self, layer, curve](float t) {
      if (!self || !layer || !curve) return;
      const Vector3 p = curve->GetPointAt(t);
      layer->TryDraw(false, true, p, true);
      if (self->_helpHandClone) self->_helpHandClone->GetTransform()->SetPosition(p);
    });
    tween->SetEase(Tweening::Ease::InOutCubic);
    _tweens.push_back(tween);
    // The extra 0.1 seconds lets the tween reach the end of the curve before the stroke is closed
    // below.
    co_await Eng::Seconds(duration + 0.1f);
    if (!layer || !curve) co_return;
    layer->TryDraw(true, false, curve->GetPointAt(1.0f), false);
    layer->DeactivateDrawingMode();
  }
}

Eng::Routine MathDrawingNumberActivity::FingerDrawRoutine() {
  const auto digits = _drawingDescriptors;
  for (const auto& digit : digits) {
    co_await ShowDraw(digit);
    HideHand();
  }
}

Eng::Routine MathDrawingNumberActivity::OnFirstFail() {
  // The screen stays locked through the sound and the demonstration; every path to the end of this
  // routine must unlock it again.
  if (ViewController()) ViewController()->SetScreenLocked(true);
  for (auto& digit : _drawingDescriptors)
    if (digit && digit->DrawingLayer()) digit->DrawingLayer()->ActivateDrawingMode(false);
  co_await PlayLocalizedSoundRoutine(_letsLookTogetherHowToAudioName, nullptr, false, false, 0.0f, false);
  co_await FingerDrawRoutine();
  co_await Eng::Seconds(2.0f);
  // Wipes the demonstration's paint and any completed flags it caused, after two seconds for the
  // child to look at it.
  ResetDrawing();
  if (ViewController()) ViewController()->SetScreenLocked(false);
  for (auto& digit : _drawingDescriptors)
    if (digit && digit->DrawingLayer()) digit->DrawingLayer()->IsCatchingInput = true;
}

Eng::Routine MathDrawingNumberActivity::OnSecondFail() {
  for (auto& copy : _workOnMistakesFilledSprites)
    if (copy) Eng::Object::Destroy(copy.Get());
  _workOnMistakesFilledSprites.clear();
  for (auto& digit : _drawingDescriptors) {
    if (!digit || !digit->DrawingLayer()) continue;
    auto layer = digit->DrawingLayer();
    layer->IsCatchingInput = false;
    Eng::Handle<Eng::SpriteRenderer> copy;
    if (auto filled = layer->FilledSprite()) {
      copy = Eng::Instantiate(*filled, filled->GetTransform()->Parent().Get());
      copy->SetColor(_helpingFilledColor);
    }
    // A digit without a filled sprite still adds an empty entry, because the loop further down
    // pairs copies with digits by index.
    _workOnMistakesFilledSprites.push_back(copy);
  }
  co_await PlayLocalizedSoundRoutine(_letsLookTogetherAgainHowToAudioName, nullptr, false, false, 0.0f, false);
  co_await FingerDrawRoutine();
  // Started without waiting for it, so the hand keeps repeating the strokes after this routine
  // ends. The handle is kept for UpdateResult, which stops it.
  _failShowDrawRoutine = StartRoutine(OnSecondFailShowDrawRoutine());
  co_await Eng::Seconds(GetPropertyFloat("rightDrawingDuration", 2.0f));
  // The demonstration painted through the same layers that report completion, so flags it set must
  // not count as the child's work.
  std::fill(_isCompleted.begin(), _isCompleted.end(), false);
  for (std::size_t i = 0; i < _drawingDescriptors.size(); ++i) {
    auto& digit = _drawingDescriptors[i];
    if (!digit || !digit->DrawingLayer()) continue;
    digit->DrawingLayer()->ResetComplition();
    digit->DrawingLayer()->ActivateDrawingMode(true);
    if (i < _workOnMistakesFilledSprites.size() && _workOnMistakesFilledSprites[i]) {
      auto& copy = _workOnMistakesFilledSprites[i];
      // The copy now ignores sprite masks and shows whole, one sorting step lower than before, as
      // a guide beneath the digit's own filled sprite.
      copy->SetMaskInteraction(Eng::SpriteMaskInteraction::None);
      copy->SetSortingOrder(copy->SortingOrder() - 1);
    }
  }
  ResetDrawing();
}

Eng::Routine MathDrawingNumberActivity::OnSecondFailShowDrawRoutine() {
  const float duration = GetPropertyFloat("rightDrawingDuration", 2.0f);
  // Cycles through the digits, 0, 1, 0, 1 for a two-digit number. The max avoids a remainder by
  // zero when there are none, and the wait at the top of each pass keeps such a loop from
  // spinning.
  for (std::size_t i = 0;; i = (i + 1) % std::max<std::size_t>(_drawingDescriptors.size(), 1)) {
    co_await Eng::Seconds(duration);
    if (i < _drawingDescriptors.size()) co_await ShowDrawHand(_drawingDescriptors[i], 0.0f, 1.0f, false);
  }
}

// ------------------------------------------------------------------ apples

void MathDrawingNumberActivity::RollInApples(std::int32_t count) {
  for (auto& apple : _apples)
    if (apple) Eng::Object::Destroy(apple.Get());
  _apples.clear();
  // Two prefabs are required because the calls below index both entries: the first for apples 0 to
  // 4, the second from the sixth on.
  if (_applePrefabs.size() < 2 || !_appleCenterPosition) return;
  const Vector3 centre = _appleCenterPosition->Position();
  for (std::int32_t i = 0; i < count; ++i) {
    auto self = Eng::Handle<MathDrawingNumberActivity>(this);
    const bool last = i == count - 1;
    auto call = Tweening::DelayedCall(static_cast<float>(i) * _appleDelay, [self, i, count, centre, last] {
      if (!self) return;
      const auto& prefab = self->_applePrefabs[i <= 4 ? 0 : 1];
      if (!prefab) return;
      auto apple = Quarn::Engine::EngineUtil::Clone(*prefab, self->GetTransform().Get(), false);
      apple->GetTransform()->SetPosition(centre + Vector3(kAppleEntryOffset, 0.0f, 0.0f));
      self->_apples.push_back(apple);
      const float gap = self->_appleGap;
      // Centres the row on the centre position. With 12 apples and a gap of 1, the first stands at
      // 0 - 5.5 = -5.5 and the last at 11 - 5.5 = 5.5.
      const Vector3 target(centre.x + gap * static_cast<float>(i) + static_cast<float>(1 - count) * 0.5f * gap,
                           centre.y, centre.z);
      auto move = Tweening::Move(apple->GetTransform().Get(), target, self->_appleFlyDuration);
      self->_tweens.push_back(move);
      if (last) self->_lastAppleTween = move;
    });
    _tweens.push_back(call);
  }
}

void MathDrawingNumberActivity::RollOutApples() {
  for (auto& apple : _apples) {
    if (!apple) continue;
    const Vector3 p = apple->GetTransform()->Position();
    auto target = apple;
    auto move = Tweening::Move(apple->GetTransform().Get(), Vector3(p.x - kAppleEntryOffset, p.y, p.z), _appleFlyDuration);
    // Each apple is destroyed when its own flight ends. The list is emptied right after the loop,
    // so from then on these callbacks hold the handles.
    move->OnComplete([target] {
      if (target) Eng::Object::Destroy(target.Get());
    });
    _tweens.push_back(move);
  }
  _apples.clear();
}

// Also cancels delayed calls for apples that have not appeared yet, as they are in the same list.
// The last apple's tween is kept in both places, hence the active check before it is killed again.
void MathDrawingNumberActivity::KillTweens() {
  for (auto& tween : _tweens)
    if (tween && tween->IsActive()) tween->Kill();
  _tweens.clear();
  if (_lastAppleTween && _lastAppleTween->IsActive()) _lastAppleTween->Kill();
  _lastAppleTween = nullptr;
}

void MathDrawingNumberActivity::OnCloseAndDestroy() {
  ClassroomActivityBase::OnCloseAndDestroy();
  // Tweens are not routines and run on their own, so they are ended here explicitly.
  KillTweens();
}

}  // namespace Halcyra::App::Classroom::Activities
