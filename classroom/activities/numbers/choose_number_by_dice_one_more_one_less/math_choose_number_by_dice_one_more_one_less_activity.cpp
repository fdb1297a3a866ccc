/*
 * Asks for the number one more or one less than a dice roll. The task data gives the rolled number
 * and the direction; a reset works out the answer and deals it among the number buttons with wrong
 * numbers around it. Pressing the cube button plays the fall of one or two cubes, and a tap on a
 * number records the choice. The answer counts once the cubes were dropped and the chosen number
 * is right, in either order. The second failure runs a counting walkthrough that ends in a rewind,
 * while the tutorial gives hints by watching the same dropped and selected flags.
 */
#include "classroom/activities/numbers/choose_number_by_dice_one_more_one_less/math_choose_number_by_dice_one_more_one_less_activity.h"

#include <algorithm>

#include "classroom/activities/task_data.h"
#include "core/color_utils.h"
#include "core/util.h"
#include "engine/engine_util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/format.h"
#include "platform/tween/tweens.h"
#include "ui/localization/localizator.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using Quarn::Engine::EngineUtil;
using Quarn::Engine::TweenUtil;


std::string Localized(const std::string& key) { return Quarn::Engine::Localization::Localizator::GetString(key); }

// Tells by the state's tag on layer 0 whether the cube has entered its fall. A missing cube gives
// false, so waits for the fall to begin test for the null handle themselves.
bool Falls(const Eng::Handle<Eng::Animator>& cube) {
  return cube && cube->GetCurrentAnimatorStateInfo(0).IsTag("Fall");
}
// Looks at progress alone, not at the tag: 1.0 is one full pass of whatever state is current. Wait
// for Falls first, or the progress read may belong to the state before the fall.
bool Falling(const Eng::Handle<Eng::Animator>& cube) {
  return cube && cube->GetCurrentAnimatorStateInfo(0).NormalizedTime() < 1.0f;
}
}  // namespace

// Bad task data is reported here but not corrected, so later code that indexes by the number must
// check its bounds again. The range test comes first because the highlight for number n sits at
// index n - 1, and 0 would give a negative index.
void MathChooseNumberByDiceOneMoreOneLessActivity::GetProperties() {
  MathNumberGatesActivity::GetProperties();
  _isOneMore = GetPropertyBool("more", false);
  // Two cubes show at most 5 each, and each number needs its dot highlight.
  if (_currentNumber < 1 || _currentNumber > 10)
    ReportTaskData(this, "number", std::to_string(_currentNumber) + " is not a dice number (1..10)");
  else if (static_cast<std::size_t>(_currentNumber) > _diceHighlights.size() ||
           !_diceHighlights[static_cast<std::size_t>(_currentNumber - 1)])
    ReportTaskData(this, "number", std::to_string(_currentNumber) + " has no dot highlight");
}

void MathChooseNumberByDiceOneMoreOneLessActivity::ResetStateInternal() {
  MathNumberGatesActivity::ResetStateInternal();
  if (_mathPath) _mathPath->Hide();
  _isNumberSelected = false;
  _isCubeDropped = false;
  if (_cube1) _cube1->SetTrigger("Idle");
  if (_cube2) _cube2->SetTrigger("Idle");
  if (_cubeButton) _cubeButton->SetBool("Pressed", false);
  // Deselect before the handle is cleared, as the handle is what leads to the old button.
  if (_selectedTextNumber) _selectedTextNumber->Select(false);
  _selectedTextNumber = nullptr;
  // For task numbers 1..10 the right number lies in 0..11, so -1 matches no answer.
  _selectedNumber = -1;
  if (_text) _text->SetText("");
  _isHintShown = false;
  if (_maxNumber < 5) _maxNumber = 5;
  const std::int32_t correct = Eng::Random::Range(0, kNumbersCount);
  _rightNumber = _isOneMore ? _currentNumber + 1 : _currentNumber - 1;
  // Starting the list with the right number keeps wrong buttons from drawing it. With number 4,
  // "more" and maxNumber 5, the answer is 5 and the wrong buttons draw from 1..4.
  std::vector<std::int32_t> used{_rightNumber};
  bool reported = false;
  Eng::Handle<MathChooseNumberByDiceOneMoreOneLessActivity> self(this);
  for (std::size_t i = 0; i < _numbers.size() && static_cast<std::int32_t>(i) < kNumbersCount; ++i) {
    const auto& button = _numbers[i];
    if (!button) continue;
    if (IsOnline && NetworkIgnoreSync) NetworkIgnoreSync(Eng::Handle<Eng::Object>(button.Get()));
    std::int32_t number = _rightNumber;
    // The chosen slot keeps the right number without a draw, so the answer is dealt even when it
    // lies outside 1..maxNumber, such as 0 for one less than 1.
    if (static_cast<std::int32_t>(i) != correct) {
      bool found = false;
      for (std::int32_t draw = 0; draw < kMaxDraws && !found; ++draw) {
        number = Eng::Random::Range(1, _maxNumber + 1);
        found = std::find(used.begin(), used.end(), number) == used.end();
      }
      // When the draws run out, the last one stays on the button although it is a repeat. The flag
      // limits the report to one per reset, however many buttons run out.
      if (!found && !reported) {
        reported = true;
        ReportTaskData(this, "maxNumber",
                       "no new number for button " + std::to_string(i) + " after " + std::to_string(kMaxDraws) +
                           " draws (maxNumber " + std::to_string(_maxNumber) + ")");
      }
      used.push_back(number);
    }
    button->SetCurrentNumber(number);
    // The callback holds a handle and tests it, so a click that comes after the activity is gone
    // does nothing.
    button->OnButtonClick.Assign([self](SelectableTextNumber* clicked) {
      if (self) self->NumberClickHandler(clicked);
    });
  }
}

void MathChooseNumberByDiceOneMoreOneLessActivity::CubeButtonClickHandler() { StartRoutine(DropCubesCoroutine()); }

// Drops one cube for numbers up to 5 and two above that, one after the other: 7 becomes 5 and 2,
// while 5 uses the first cube alone.
Eng::Routine MathChooseNumberByDiceOneMoreOneLessActivity::DropCubesCoroutine() {
  Quarn::Sound::SoundUtil::PlayOnce(_diceSound);
  // Set before the animation, so whatever waits on this flag moves on at the press and not when
  // the cubes land.
  _isCubeDropped = true;
  // On a repeated press the first cube may still be in its fall state. Going back to idle and
  // giving the animator a frame keeps the wait for the new fall from being met by the old one.
  if (Falls(_cube1)) {
    if (_cube1) _cube1->SetTrigger("Idle");
    if (_cube2) _cube2->SetTrigger("Idle");
    co_await Eng::NextFrame{};
  }
  const bool two = _currentNumber > 5;
  if (_cube1) _cube1->SetInteger("Cube_edge", two ? 5 : _currentNumber);
  if (two && _cube2) _cube2->SetInteger("Cube_edge", _currentNumber - 5);
  if (_cube1) {
    _cube1->SetTrigger("Drop_cube");
    co_await Eng::Until([this] { return !_cube1 || Falls(_cube1); });
  }
  // The second cube waits for the first to finish falling. With a single cube the routine goes on
  // as soon as the fall begins, so the phrase below may overlap it; with two it follows the second
  // landing.
  if (two) {
    co_await Eng::While([this] { return Falling(_cube1); });
    Quarn::Sound::SoundUtil::PlayOnce(_diceSound);
    if (_cube2) {
      _cube2->SetTrigger("Drop_cube");
      co_await Eng::Until([this] { return !_cube2 || Falls(_cube2); });
      co_await Eng::While([this] { return Falling(_cube2); });
    }
  }
  if (FailureCounter() <= 1)
    PlayLocalizedSound(_isOneMore ? _taskExplanationPhrase2More : _taskExplanationPhrase2Less, nullptr, false, true,
                       false);
}

void MathChooseNumberByDiceOneMoreOneLessActivity::NumberClickHandler(SelectableTextNumber* button) {
  if (!button) return;
  Quarn::Sound::SoundUtil::PlayOnce(_numberButtonSound);
  // Set even when the same button is tapped again, since the tutorial needs to know just that some
  // number was tapped.
  _isNumberSelected = true;
  if (button == _selectedTextNumber.Get()) return;
  if (_selectedTextNumber) _selectedTextNumber->Select(false);
  _selectedTextNumber = Eng::Handle<SelectableTextNumber>(button);
  button->Select(true);
  // Must be stored before the check below, because IsCompleted compares this value with the right
  // number.
  _selectedNumber = button->CurrentNumber();
  if (IsWorkingOnMistakes() && CheckResult() != ResultType::Completed) TobbleNono();
}

// Both parts are needed: with number 6 and "less", choosing 5 does not complete the task until the
// cubes have been dropped.
bool MathChooseNumberByDiceOneMoreOneLessActivity::IsCompleted() {
  return _isCubeDropped && _selectedNumber == _rightNumber;
}

// Fills in the sentence with the chosen number first and the rolled one second, such as 5 and 6.
// Clearing the hint flag lets AddStateDigest report the label's text again.
void MathChooseNumberByDiceOneMoreOneLessActivity::UpdateResult(Action onComplete) {
  if (_selectedNumber >= 0 && IsCompleted() && _text) {
    _text->SetText(System::Format(Localized(_isOneMore ? kOneMoreThan : kOneLessThan), _selectedNumber,
                                  _currentNumber));
    _isHintShown = false;
  }
  MathNumberGatesActivity::UpdateResult(std::move(onComplete));
}

void MathChooseNumberByDiceOneMoreOneLessActivity::SetButtonsColliders(bool enabled) {
  for (const auto& button : _numbers)
    if (button)
      if (auto collider = button->Owner()->GetComponent<Eng::Collider2D>()) collider->SetEnabled(enabled);
}

void MathChooseNumberByDiceOneMoreOneLessActivity::SetBoxCollider(bool enabled) {
  if (_cubeButton)
    if (auto collider = _cubeButton->Owner()->GetComponent<Eng::Collider2D>()) collider->SetEnabled(enabled);
}

Eng::Routine MathChooseNumberByDiceOneMoreOneLessActivity::OnFirstFail() {
  co_await PlayLocalizedSoundRoutine(FirstFailPhrase(), nullptr, false, false, 0.0f, false);
}

// Walks through the answer: the child drops the cubes, the dots are counted aloud along the path,
// then one step is made up or down. The number buttons are off until the explanation is over, and
// the cube button is off while the child answers, so the roll can't be restarted then.
Eng::Routine MathChooseNumberByDiceOneMoreOneLessActivity::OnSecondFail() {
  const std::int32_t n = _currentNumber;
  co_await PlayLocalizedSoundRoutine(_clickBoxAndLetsSeeWhatNumberAudioName, nullptr, false, false, 0.0f, false);
  SetButtonsColliders(false);
  if (_cubeButton) TweenUtil::PingObject(_cubeButton->Owner(), 0.2f);
  co_await WaitingForPlayerActionRoutine([this] { return !_isCubeDropped; }, 0.0f);
  if (_mathPath) co_await _mathPath->ShowRoutine();
  co_await PlayLocalizedSoundRoutine(_letsCountDotsTogetherAudioName, nullptr, false, false, 0.0f, false);
  std::vector<Eng::Handle<Eng::SpriteRenderer>> dots;
  if (n >= 1 && static_cast<std::size_t>(n) <= _diceHighlights.size() && _diceHighlights[static_cast<std::size_t>(n - 1)]) {
    // Works on a clone because the dots are switched off, lit and greyed below; the source
    // highlight stays as it was for the next run. Rewind destroys the clone.
    _diceHighlight = EngineUtil::Clone(*_diceHighlights[static_cast<std::size_t>(n - 1)], _diceHighlightsRoot.Get());
    if (_diceHighlight) dots = _diceHighlight->GetComponentsInChildren<Eng::SpriteRenderer>(true);
  }
  for (const auto& dot : dots) dot->SetEnabled(false);
  // Path and dot indices start at 0 and the spoken numbers at 1. For 4, indices 0..3 go with "1"
  // to "4". If there are fewer dots than n, the count still goes on by voice and path.
  for (std::int32_t i = 0; i < n; ++i) {
    if (_mathPath) {
      _mathPath->Highlight(i, false);
      _mathPath->Ping(i);
    }
    if (static_cast<std::size_t>(i) < dots.size()) {
      dots[static_cast<std::size_t>(i)]->SetEnabled(true);
      TweenUtil::PingObject(dots[static_cast<std::size_t>(i)]->Owner(), 0.2f);
    }
    co_await PlayNumberSoundRoutine(i + 1, 0.0f);
    co_await Eng::Seconds(0.3f);
  }
  co_await Eng::Seconds(0.4f);
  // From 4, one more lights path index 4 and says 5; one less turns off index 3, greys the fourth
  // dot, pings index 2 and says 3.
  if (_isOneMore) {
    co_await PlayLocalizedSoundRoutine(_andOneMore, nullptr, false, false, 0.0f, false);
    if (_mathPath) {
      _mathPath->Highlight(n, false);
      _mathPath->Ping(n);
    }
    co_await PlayNumberSoundRoutine(n + 1, 0.0f);
  } else {
    if (_mathPath) _mathPath->HighlightOff(n - 1);
    co_await Eng::Seconds(0.2f);
    if (!dots.empty() && static_cast<std::size_t>(n) <= dots.size())
      dots[static_cast<std::size_t>(n - 1)]->SetColor(Eng::Color(0.5f, 0.5f, 0.5f, 1.0f));
    if (_mathPath) _mathPath->Ping(n - 2);
    co_await PlayNumberSoundRoutine(n - 1, 0.0f);
  }
  co_await PlayLocalizedSoundRoutine(_isOneMore ? _thisNumberOneMoreAudioName : _thisNumberOneLessAudioName, nullptr,
                                     false, false, 0.0f, false);
  for (const auto& button : _numbers)
    if (button && button->CurrentNumber() == _rightNumber && button->Outline())
      TweenUtil::GlowOutlineAndStay(button->Outline().Get(), 2.0f, nullptr, 0.4f);
  // Not awaited, unlike the phrases before it, so the buttons come back on while it is still
  // playing.
  PlayLocalizedSound(_soHereItIsAudioName, nullptr, false, false, false);
  SetButtonsColliders(true);
  SetBoxCollider(false);
  co_await WaitingForPlayerCorrectActionRoutine();
  SetBoxCollider(true);
  co_await TryWithoutMeAndRewind(Rewind(), std::nullopt);
}

Eng::Routine MathChooseNumberByDiceOneMoreOneLessActivity::Rewind() {
  if (_diceHighlight) EngineUtil::DestroyObject(_diceHighlight.Get());
  _diceHighlight = nullptr;
  // Done ahead of the reset, which clears _selectedTextNumber and with it the way to this outline.
  if (_selectedTextNumber && _selectedTextNumber->Outline()) _selectedTextNumber->Outline()->Owner()->SetActive(false);
  co_await Eng::Seconds(0.2f);
  ClassroomActivityBase::ResetState();
  if (_mathPath) co_await _mathPath->HideRoutine();
  co_await Eng::Seconds(0.3f);
}

// Hints go in the order of the task: first the cubes, then the numbers. Each stage ends on a flag
// set by the child's own act, so a child who is ahead of the hints passes through them.
Eng::Routine MathChooseNumberByDiceOneMoreOneLessActivity::TutorialCoroutine() {
  co_await Eng::Until([this] {
    return IsCurrentPhrase(TaskExplanationPhrase()) || IsCurrentPhrase(FirstFailPhrase()) || _isCubeDropped;
  });
  const Eng::Vector3 box = _cube1 ? _cube1->Owner()->TransformPtr()->Position() : Eng::Vector3{};
  co_await TutorialHelpHandCoroutine([this] { return _isCubeDropped; }, box, 5.0f, 5.0f, 1.5f);
  if (_text) {
    _text->SetText(Localized(_isOneMore ? kMoreHint : kLessHint));
    _isHintShown = true;
    TweenUtil::BlinkText(_text.Get(), 2.0f, nullptr, 0.4f);
  }
  co_await WaitActivity(
      7.0f, [this] { return _isNumberSelected; }, [this] { NumbersBlink(); }, [this] { StopNumbersBlink(); }, 0.0f);
  co_await TutorialNextHandCoroutine([this] { return Quarn::Util::Check(_isNumberSelected); });
}

void MathChooseNumberByDiceOneMoreOneLessActivity::NumbersBlink() {
  for (std::size_t i = 0; i < _numbers.size() && i < _tweens.size(); ++i) {
    if (!_numbers[i] || !_numbers[i]->Outline()) continue;
    Eng::Handle<Eng::SpriteRenderer> outline = _numbers[i]->Outline();
    // Once the glow ends, the outline fades out over 0.3 s, then gets its alpha back while being
    // switched off. Without that, the next time it is shown it would be transparent.
    _tweens[i] = TweenUtil::GlowOutlineAndStay(outline.Get(), 2.0f, [outline] {
      if (!outline) return;
      Tweening::Fade(outline.Get(), 0.0f, 0.3f)->OnComplete([outline] {
        if (!outline) return;
        outline->SetColor(Quarn::ColorUtils::SetAlpha(outline->Color(), 1.0f));
        outline->Owner()->SetActive(false);
      });
    }, 0.4f);
  }
}

void MathChooseNumberByDiceOneMoreOneLessActivity::StopNumbersBlink() {
  // An empty first tween is taken to mean that no blink has been started.
  if (!_tweens[0]) return;
  for (std::size_t i = 0; i < _numbers.size() && i < _tweens.size(); ++i)
    if (_numbers[i] && _numbers[i]->Outline())
      TweenUtil::StopOutlineBlink(_numbers[i]->Outline().Get(), static_cast<int>(i), &_tweens);
}

bool MathChooseNumberByDiceOneMoreOneLessActivity::StopTutorialCoroutine() {
  const bool stopped = MathNumberGatesActivity::StopTutorialCoroutine();
  if (stopped) {
    // The hint's blink can be cut off at any point of its fade, so the label is made opaque again.
    if (_text) _text->SetColor(Quarn::ColorUtils::SetAlpha(_text->Color(), 1.0f));
    StopWaitActivity();
    StopNumbersBlink();
  }
  return stopped;
}

void MathChooseNumberByDiceOneMoreOneLessActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  MathNumberGatesActivity::AddStateDigest(digest);
  digest.Add("more", _isOneMore);
  digest.Add("dropped", _isCubeDropped);
  const auto at = std::find(_numbers.begin(), _numbers.end(), _selectedTextNumber);
  // Records the button's position in the list, which can be compared between devices where a
  // handle can't: the third button gives 2, no selection gives -1.
  digest.Add("tapped", _selectedTextNumber && at != _numbers.end() ? static_cast<std::int32_t>(at - _numbers.begin()) : -1);
  // The tutorial's hint shows on each device's own clock (a frame or more
  // after the dice fell there): it is not the pupil's input.
  digest.Add("text", !_text ? std::string("-") : _isHintShown ? std::string() : _text->Text());
}

}  // namespace Halcyra::App::Classroom::Activities
