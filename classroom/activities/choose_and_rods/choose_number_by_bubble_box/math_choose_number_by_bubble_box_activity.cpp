/*
 * Shows a number as apples in a speech bubble and lets the child drag the box with that many
 * apples to the monkey. A reset deals the variants to the boxes and closes or opens them by the
 * failure count; once the task is explained the bubble appears, briefly at first and without a
 * time limit after a failure. Drags come back through the choice set's callbacks, and accepting
 * compares the dropped value with the answer, then waits for the monkey's animation before
 * completing. The bubble's apples are kept in a list that the second failure's counting and the
 * state digest also read.
 */
#include "classroom/activities/choose_and_rods/choose_number_by_bubble_box/math_choose_number_by_bubble_box_activity.h"

#include "classroom/activities/choose_and_rods/choice_set_digest.h"
#include "classroom/framework/level/ui/classroom_level_view.h"
#include "classroom/framework/level/view/routine_waits.h"
#include "core/log_util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/runtime/format.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/ui_rich_text.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

using Quarn::Engine::TweenUtil;
using ThisActivity = MathChooseNumberByBubbleBoxActivity;

namespace {
// Gives null for a missing box or path, so callers can test and use the result in one condition.
// The pointer is borrowed from the scene.
Eng::SceneObject* Child(const Eng::Handle<MathChooseVariantActivity::Choice>& box, const std::string& path) {
  if (!box) return nullptr;
  auto child = box->GetTransform()->Find(path);
  return child ? child->Owner() : nullptr;
}
}  // namespace


// --- creation, show and reset ------------------------------------------------------------------

void ThisActivity::Awake() {
  MathChooseVariantActivity::Awake();
  // Drags tint the contour during work on mistakes, so its starting colour is kept here for
  // placing, returning and resetting to restore.
  if (_contourBox) _contourDefaultColor = _contourBox->Color();
  _choiceSet->SetDropPoints({_dropPoint});
  // The callbacks are stored in the choice set and may run late, so they hold a handle and check
  // it instead of using a bare this.
  Eng::Handle<ThisActivity> self(this);
  _choiceSet->InitializeChoices(
      _boxes,
      [self](int index, Choice* box) {
        if (self) self->OnBoxDragStart(index, box);
      },
      [self](int index, Choice* box) {
        if (self) self->OnBoxPlaced(index, box);
      },
      [self](int index, Choice* box) {
        if (self) self->OnBoxReturned(index, box);
      },
      [self](int, Choice* box) {
        // Tests the box's position against the monkey's collider, so the monkey's whole shape
        // counts and not just the drop point. Without a collider the answer is false.
        if (!self || !self->_monkeyCollider || !box) return false;
        const Eng::Vector3 p = box->GetTransform()->Position();
        return self->_monkeyCollider->OverlapPoint({p.x, p.y});
      },
      1.0f, true);
}

void ThisActivity::OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
                          const std::shared_ptr<Data::ClassroomActivityData>& data) {
  MathChooseVariantActivity::OnShow(viewController, config, data);
  // A whole number of seconds, 2 when the task does not set it; ShowBubble uses it as the delay
  // before hiding.
  _showTime = static_cast<float>(GetPropertyInt("showTime", 2));
  // Drag colours rely on the set's idea of the right box while CheckResult reads _correctAnswer,
  // so both must hold the same number.
  _choiceSet->CorrectAnswer = _correctAnswer;
}

void ThisActivity::HideBubble() {
  if (ViewController()) ViewController()->HideBubble(nullptr);
}

void ThisActivity::ResetStateInternal() {
  MathChooseVariantActivity::ResetStateInternal();
  MirrorChoiceSet(*this, _choiceSet);
  if (_contourBox) _contourBox->SetColor(_contourDefaultColor);
  // The pending hide is cancelled first; otherwise a timer from the previous try could close the
  // bubble of the next one.
  TweenUtil::KillAndClear(_bubbleHideTween);
  HideBubble();
  // If this stayed true, the next ending would not wait for the monkey at all.
  _animationCompleted = false;
  // The variants must be dealt before the loop below, because OpenBox reads them to decide how
  // many apples to show.
  ResetVariants(*_choiceSet, _boxes, _minNumber, _maxNumber, nullptr);
  for (int i = 0; i < static_cast<int>(_boxes.size()); ++i) {
    // Boxes stay closed until two failures have been counted; after that each try starts with the
    // apples in view.
    if (FailureCounter() < 2)
      CloseBox(i);
    else
      OpenBox(i);
  }
}

void ThisActivity::OnDestroy() {
  // Cancels the timer and hides the bubble before the base class tears down, while the view
  // controller can still be asked.
  TweenUtil::KillAndClear(_bubbleHideTween);
  HideBubble();
  MathChooseVariantActivity::OnDestroy();
}

// --- boxes and the bubble ----------------------------------------------------------------------

void ThisActivity::CloseBox(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= _boxes.size()) return;
  const auto& box = _boxes[static_cast<std::size_t>(index)];
  if (auto* closed = Child(box, "ClosedParts")) closed->SetActive(true);
  if (auto* open = Child(box, "OpenParts")) open->SetActive(false);
}

void ThisActivity::OpenBox(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= _boxes.size()) return;
  const auto& box = _boxes[static_cast<std::size_t>(index)];
  if (auto* closed = Child(box, "ClosedParts")) closed->SetActive(false);
  if (auto* open = Child(box, "OpenParts")) open->SetActive(true);
  auto* apples = Child(box, "OpenParts/Apples");
  if (!apples) return;
  const auto children = apples->TransformPtr()->ChildrenRaw();
  const int count = static_cast<int>(children.size());
  const int value = static_cast<std::size_t>(index) < _choiceSet->ChoiceVariants.size()
                        ? _choiceSet->ChoiceVariants[static_cast<std::size_t>(index)]
                        : 0;
  // Shows the last value children and hides the rest: with 5 apples and a value of 2, those at
  // index 3 and 4 are shown. A value above the number of children shows them all, so the prefab
  // needs at least as many apples as the largest number.
  for (int k = 0; k < count; ++k) children[static_cast<std::size_t>(k)]->Owner()->SetActive(k >= count - value);
}

void ThisActivity::OnTaskExplanationCompleted() {
  // On the first try the child has to remember the amount, so the bubble closes by itself; after a
  // failure no timer is started.
  if (FailureCounter() == 0)
    ShowBubble();
  else
    ShowTooltipBubbleWithAppleHighlight();
}

void ThisActivity::ShowBubble() {
  ShowTooltipBubbleWithAppleHighlight();
  // Restarts the countdown, so a second show gets its full time instead of being cut short by the
  // first one's timer.
  TweenUtil::KillAndClear(_bubbleHideTween);
  Eng::Handle<ThisActivity> self(this);
  _bubbleHideTween = Tweening::DelayedCall(_showTime, [self] {
    if (self) self->HideBubble();
  });
}

void ThisActivity::ShowTooltipBubbleWithAppleHighlight() {
  // Apples from an earlier call are destroyed first, which keeps the list equal to what the bubble
  // shows now when this runs again.
  for (const auto& apple : _bubbleApples)
    if (apple) Eng::Object::Destroy(apple.Get());
  _bubbleApples.clear();
  if (!ViewController() || !ViewController()->Informer()) return;
  const auto& bubble = ViewController()->Informer()->Bubble();
  auto label = bubble ? bubble->GetComponentInChildren<Eng::UIRichTextLabel>(true) : nullptr;
  if (label) label->SetSpriteAsset(_bubbleSpriteAsset);
  // The text is laid out with the letter o as a placeholder for each apple. Without patterns it is
  // empty, and the loop below then adds no apples.
  const std::string text =
      _patterns ? BubbleTextUtil::CreateBubbleText(_patterns->Patterns(), _correctAnswer, "o", _bubbleFontSize, 5)
                : std::string();
  if (_bubblePoint)
    ShowBubbleInWorldPosition(_bubblePoint->Position(), Level::UI::BubbleDirectionType::Right, text,
                              label ? std::optional<Eng::Color>(label->Color()) : std::nullopt,
                              Eng::TextAlignmentOptions::MidlineLeft, 1.0f, nullptr);
  if (!label || !_bubbleApplePrefab) return;
  // The layout must be rebuilt for the new text before it is read, or the apples would be placed
  // by stale character positions.
  label->ForceMeshUpdate();
  Eng::Transform* at = label->GetTransform().Get();
  for (const auto& character : label->CharacterLayout()) {
    if (character.character != U'o') continue;
    auto apple = Eng::Instantiate(*_bubbleApplePrefab, at);
    apple->SetActive(true);
    // The midpoint of the letter's top edge is in the label's own space, so it is converted to
    // world space before it is assigned.
    apple->TransformPtr()->SetPosition(at->TransformPoint((character.topLeft + character.topRight) * 0.5f));
    _bubbleApples.push_back(apple);
  }
}

void ThisActivity::GlowBoxes() {
  for (const auto& box : _boxes)
    if (auto* closed = Child(box, "ClosedParts"))
      if (auto sprite = closed->GetComponent<Eng::SpriteRenderer>())
        TweenUtil::GlowOutlineAndStay(sprite.Get(), 3.0f, nullptr, 0.4f);
}

// --- drags -------------------------------------------------------------------------------------

void ThisActivity::ContourTo(Eng::Color colour) {
  if (_contourBox) Tweening::ColorTo(_contourBox.Get(), colour, kColourDuration);
}

void ThisActivity::OnBoxDragStart(int index, Choice*) {
  Quarn::Sound::SoundUtil::PlayOnce(_boxTapClip);
  // The contour tells right from wrong as soon as the box is picked up, but just during work on
  // mistakes; in a normal try it would give the answer away.
  if (IsWorkingOnMistakes()) ContourTo(index == _choiceSet->CorrectAnswerIndex ? _correctColor : _wrongColor);
  StopNextHelpHand();
}

void ThisActivity::OnBoxPlaced(int, Choice*) {
  Quarn::Sound::SoundUtil::PlayOnce(_boxPlaceClip);
  if (IsWorkingOnMistakes()) {
    ContourTo(_contourDefaultColor);
    // CheckResult reads the drop point, so this relies on the box already being registered there
    // when the callback runs.
    if (CheckResult() != ResultType::Completed && _animator) _animator->SetTrigger("Sad");
  } else {
    StartWaitingNextHelpHand(10.0f, 1.5f);
  }
}

void ThisActivity::OnBoxReturned(int, Choice*) {
  Quarn::Sound::SoundUtil::PlayOnce(_boxPlaceClip);
  if (IsWorkingOnMistakes()) ContourTo(_contourDefaultColor);
  StopNextHelpHand();
}

// --- answer and endings ------------------------------------------------------------------------

ThisActivity::ResultType ThisActivity::CheckResult() {
  // An empty drop point fails like a wrong box, since its value does not match the answer.
  return _choiceSet->DropPoint1Value() == _correctAnswer ? ResultType::Completed : ResultType::Failed;
}

// Raises the flag that WaitForMonkeyAnimation polls each frame; ResetStateInternal lowers it for
// the next try.
void ThisActivity::OnAnimationEnd() { _animationCompleted = true; }

void ThisActivity::UpdateResult(Action onComplete) {
  // Explanations and the tutorial are stopped before an ending starts. Done later, this would also
  // stop the ending, and onComplete would not be reached.
  StopAllRoutines();
  StopTutorialCoroutine();
  if (CheckResult() == ResultType::Completed) {
    Result()->Result = ResultType::Completed;
    if (_animator) _animator->SetTrigger("Fun");
    Quarn::Sound::SoundUtil::PlayOnce(_monkeyFunClip);
    StartRoutine(SuccessWait(std::move(onComplete)));
  } else {
    OnFailResultBegan();
    Result()->Result = ResultType::Failed;
    if (_animator) _animator->SetTrigger("Sad");
    Quarn::Sound::SoundUtil::PlayOnce(_monkeySadClip);
    StartRoutine(FailedEnding(std::move(onComplete)));
  }
}

Eng::Routine ThisActivity::WaitForMonkeyAnimation() {
  float waited = 0.0f;
  while (!_animationCompleted) {
    // The wait is capped, so an animation that never reports its end delays the result but cannot
    // block the lesson.
    if (waited >= kMonkeyAnimationWait) {
      Quarn::LogUtil::LogWarning(this, "The monkey's animation did not end within " +
                                           System::Format("{0}", kMonkeyAnimationWait) + " s; the ending goes on.");
      co_return;
    }
    co_await Eng::NextFrame{};
    waited += Eng::Time::DeltaTime();
  }
}

Eng::Routine ThisActivity::SuccessWait(Action onComplete) {
  co_await WaitCoroutine(WaitForMonkeyAnimation(), std::move(onComplete));
}

Eng::Routine ThisActivity::FailedEnding(Action onComplete) {
  StopPlayingAllPhrases();
  HideBubble();
  co_await WaitForMonkeyAnimation();
  co_await Eng::Seconds(0.2f);
  // The failure goes on in the base class, which takes over onComplete; the success ending passes
  // it to WaitCoroutine instead.
  MathChooseVariantActivity::UpdateResult(std::move(onComplete));
}

// --- work on mistakes --------------------------------------------------------------------------

Eng::Routine ThisActivity::Say(const std::string& key) {
  return PlayLocalizedSoundRoutine(key, nullptr, false, false, 0.0f, false);
}

Eng::Routine ThisActivity::OnFirstFail() {
  co_await Say(_nowMonkeyWillShowYouHowManyAudioName);
  // No hide timer is started here, so the bubble can stay for the new attempt after the two
  // seconds.
  ShowTooltipBubbleWithAppleHighlight();
  co_await Eng::Seconds(2.0f);
}

Eng::Routine ThisActivity::OnSecondFail() {
  for (int i = 0; i < static_cast<int>(_boxes.size()); ++i) {
    OpenBox(i);
    co_await Eng::Seconds(0.3f);
  }
  co_await Say(_nowMonkeyWillShowYouHowManyAudioName);
  ShowTooltipBubbleWithAppleHighlight();
  co_await Say(_letsCountApplesTogetherAudioName);
  co_await Eng::Seconds(0.3f);
  // Works on a copy, because showing the bubble again during one of the waits would clear and
  // refill the member list. Apples destroyed meanwhile are skipped, though their number is still
  // spoken.
  const auto apples = _bubbleApples;
  for (std::size_t j = 0; j < apples.size(); ++j) {
    if (apples[j]) {
      if (auto outline = apples[j]->TransformPtr()->Find("Outline")) outline->Owner()->SetActive(true);
      Tweening::PunchScale(apples[j]->TransformPtr(), Eng::Vector3(2, 2, 2), 0.6f, 10, 1.0f);
    }
    // Waiting for each number keeps voice and movement together: three apples bounce in turn on 1,
    // 2 and 3.
    co_await PlayNumberSoundRoutine(static_cast<int>(j) + 1, 0.0f);
  }
  // Not awaited, so the child can already drag a box while the phrase is playing.
  PlayLocalizedSound(_nowFindBoxWithThisAppleCountAudioName, nullptr, false, false, false);
  co_await WaitingForPlayerCorrectActionRoutine();
  if (_animator) _animator->SetTrigger("Fun");
  HideBubble();
  co_await TryWithoutMeAndRewind(MathChooseVariantActivity::DuringRewindRoutine(), std::nullopt);
  // The bubble was hidden before the rewind, so it is shown again for the new try.
  ShowTooltipBubbleWithAppleHighlight();
}

// --- tutorial ----------------------------------------------------------------------------------

Eng::Routine ThisActivity::TutorialExplanation() {
  GlowBoxes();
  co_await Eng::Seconds(2.5f);
  if (_contourBox) TweenUtil::GlowOutlineAndStay(_contourBox.Get(), 2.0f, nullptr, 0.1f);
}

Eng::Routine ThisActivity::TutorialCoroutine() {
  // Passed as a function rather than a started routine, so the explanation is created at the
  // moment it is needed.
  std::function<Eng::Routine()> explanation = [this] { return TutorialExplanation(); };
  co_await StandardInactivityTutorialCoroutine(explanation, 5.0f);
}

void ThisActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  AddChoiceSetDigest(digest, *_choiceSet);
  // One character per box in order, such as "o--" when just the first of three is open; a box
  // without open parts counts as closed.
  std::string open;
  for (const auto& box : _boxes) {
    const auto parts = box ? box->GetTransform()->Find("OpenParts") : Eng::Handle<Eng::Transform>();
    open += parts && parts->Owner()->ActiveSelf() ? 'o' : '-';
  }
  digest.Add("open", open);
  digest.Add("bubbleApples", static_cast<std::int32_t>(_bubbleApples.size()));
}

}  // namespace Halcyra::App::Classroom::Activities
