/*
 * Lets the child choose coconuts whose numbers add up to the sum on the stone. Awake must come
 * before the first reset, because it sizes the chosen flags and records the places that the reset
 * restores. Each reset makes numbers if the task's list doesn't fit the coconuts, shuffles them
 * and writes the labels; taps then set the flags, and the check adds up the chosen numbers. Flags,
 * numbers, places and coconuts share one index, so the shuffle moves the numbers and nothing else.
 * The endings drop the chosen coconuts, and the second failure counts right terms out on the path.
 */
#include "classroom/activities/numbers/choose_terms_with_sum/math_number_bonds_choose_terms_with_sum.h"

#include <algorithm>

#include "classroom/activities/task_data.h"
#include "classroom/framework/level/view/routine_waits.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using Quarn::Engine::TweenUtil;


// Gives null for a missing coconut, so callers test the result before writing to it.
Eng::SceneRichTextLabel* LabelOf(Eng::SceneObject* coconut) {
  return coconut ? coconut->GetComponentInChildren<Eng::SceneRichTextLabel>(true).Get() : nullptr;
}
}  // namespace

using ThisActivity = MathNumberBondsChooseTermsWithSum;

void ThisActivity::Awake() {
  MathNumberActivity::Awake();
  _selectedCoconuts.assign(_palmCoconuts.size(), false);
  _coconutsInitialPositions.clear();
  Eng::Handle<ThisActivity> self(this);
  for (std::size_t k = 0; k < _palmCoconuts.size(); ++k) {
    const auto& coconut = _palmCoconuts[k];
    // An empty slot still gets a place in the list; skipping it would shift the places of all
    // coconuts after it.
    _coconutsInitialPositions.push_back(coconut ? coconut->GetTransform()->Position() : Eng::Vector3{});
    if (!coconut) continue;
    const auto index = static_cast<std::int32_t>(k);
    // The handler holds a handle and not a bare pointer, so a tap that arrives after the activity
    // is gone does nothing.
    _taps.push_back(coconut->OnButtonClicked.Subscribe([self, index](UI2D::Button2D*) {
      if (self) self->CoconutTapHandler(index);
    }));
  }
}

// Null for an index out of range or an empty slot. Callers rely on this to pass -1 when no right
// terms were found.
Eng::SceneObject* ThisActivity::CoconutObject(std::int32_t k) const {
  if (k < 0 || static_cast<std::size_t>(k) >= _palmCoconuts.size() || !_palmCoconuts[static_cast<std::size_t>(k)])
    return nullptr;
  return _palmCoconuts[static_cast<std::size_t>(k)]->Owner();
}

void ThisActivity::GetProperties() {
  MathNumberActivity::GetProperties();
  // The sum is 5 when the task names none. A list of numbers whose length differs from the number
  // of coconuts is replaced at the next reset.
  _correctAnswer = GetPropertyInt("number", 5);
  _coconutsNumbers = GetPropertyIntArray("numbers");
}

// Accepts whichever choice reaches the sum, not one fixed pair: for 5, both 1 and 4 and 2 and 3
// pass. With nothing chosen the total is 0.
bool ThisActivity::IsCompleted() {
  std::int32_t total = 0;
  for (std::size_t k = 0; k < _selectedCoconuts.size() && k < _coconutsNumbers.size(); ++k)
    if (_selectedCoconuts[k]) total += _coconutsNumbers[k];
  return total == _correctAnswer;
}

// --- the task --------------------------------------------------------------------------------

void ThisActivity::Generate() {
  std::vector<std::int32_t> taken;
  // Looks for two different pairs. The limit on draws ends the search for sums 2 and 3, which have
  // a single pair each; a sum below 2 has none and skips the loop.
  for (std::int32_t draw = 0; draw < kMaxDraws && taken.size() < 2 && _correctAnswer >= 2; ++draw) {
    const std::int32_t a = Eng::Random::Range(1, _correctAnswer);
    // A number is refused if it or its partner was drawn before. For the sum 5, after 2 a draw of
    // 3 is refused, since 2 and 3 are already a pair; a draw of 1 is taken and gives 2, 3, 1, 4.
    const bool used = std::any_of(taken.begin(), taken.end(),
                                  [this, a](std::int32_t t) { return t == a || t == _correctAnswer - a; });
    if (!used) taken.push_back(a);
  }
  std::vector<std::int32_t> numbers;
  for (auto a : taken) {
    numbers.push_back(a);
    numbers.push_back(_correctAnswer - a);
  }
  // Without any pair the sum itself goes in, so that the next line has a number to pick from.
  if (numbers.empty()) numbers.push_back(_correctAnswer);
  // One extra number repeats one already made, so two pairs give five numbers.
  numbers.push_back(numbers[static_cast<std::size_t>(Eng::Random::Range(0, static_cast<std::int32_t>(numbers.size())))]);
  // A sum below 4 has fewer than two pairs: the rest of the coconuts repeat
  // the numbers drawn, so every coconut still shows one.
  if (numbers.size() < _palmCoconuts.size()) {
    ReportTaskData(this, "number",
                   std::to_string(_correctAnswer) + " makes " + std::to_string(numbers.size()) + " numbers for " +
                       std::to_string(_palmCoconuts.size()) + " coconuts; the rest repeat them");
    // Fixed before the loop, so the added numbers are picked from the first ones and not from
    // earlier repeats.
    const auto made = static_cast<std::int32_t>(numbers.size());
    while (numbers.size() < _palmCoconuts.size())
      numbers.push_back(numbers[static_cast<std::size_t>(Eng::Random::Range(0, made))]);
  }
  _coconutsNumbers = std::move(numbers);
}

void ThisActivity::ResetStateInternal() {
  MathNumberActivity::ResetStateInternal();
  if (_tobble) _tobble->SetTrigger("Reset");
  if (_mathpath) _mathpath->Hide();
  if (_plusText) _plusText->Owner()->SetActive(false);
  if (_stoneText) _stoneText->SetText(std::to_string(_correctAnswer));
  _pressedCoconutsCount = 0;
  std::fill(_selectedCoconuts.begin(), _selectedCoconuts.end(), false);
  // A list that fits is kept, so later resets change the order of its numbers and not the numbers
  // themselves.
  if (_coconutsNumbers.size() != _palmCoconuts.size()) Generate();
  // Shuffled from the end, every reset.
  for (auto n = static_cast<std::int32_t>(_coconutsNumbers.size()); n >= 2; --n)
    std::swap(_coconutsNumbers[static_cast<std::size_t>(n - 1)],
              _coconutsNumbers[static_cast<std::size_t>(Eng::Random::Range(0, n))]);
  for (std::size_t k = 0; k < _palmCoconuts.size(); ++k) {
    auto* coconut = CoconutObject(static_cast<std::int32_t>(k));
    if (!coconut) continue;
    // An ending may have moved the chosen coconuts to the places of the terms; this brings them
    // back.
    coconut->TransformPtr()->SetPosition(_coconutsInitialPositions[k]);
    TweenUtil::DeactivateOutline(coconut);
    // Written after the shuffle, so each label shows the number that the check will add for its
    // coconut.
    if (auto* label = LabelOf(coconut); label && k < _coconutsNumbers.size())
      label->SetText(std::to_string(_coconutsNumbers[k]));
  }
}

// --- taps ------------------------------------------------------------------------------------

void ThisActivity::CoconutTapHandler(std::int32_t k) {
  auto* coconut = CoconutObject(k);
  if (!coconut) return;
  const auto i = static_cast<std::size_t>(k);
  // A second tap on a chosen coconut takes the choice back and frees a place for another. Once the
  // maximum is chosen, a tap on a further coconut does nothing and makes no sound.
  if (_selectedCoconuts[i]) {
    Quarn::Sound::SoundUtil::PlayOnce(_coconutTapSound);
    _selectedCoconuts[i] = false;
    --_pressedCoconutsCount;
    TweenUtil::DeactivateOutline(coconut);
  } else if (_pressedCoconutsCount < PressedCoconutsMaxCount) {
    Quarn::Sound::SoundUtil::PlayOnce(_coconutTapSound);
    _selectedCoconuts[i] = true;
    ++_pressedCoconutsCount;
    TweenUtil::GlowOutlineAndStay(coconut, 1.0f, 0.4f, "Outline");
    // With the last coconut chosen there is nothing left for the tutorial to show.
    if (_pressedCoconutsCount == PressedCoconutsMaxCount) StopTutorialAndStartWaitingNextHelpHand();
  }
}

// --- endings ---------------------------------------------------------------------------------

Eng::Routine ThisActivity::BoomerangEnding(bool right, Action onComplete) {
  if (_tobble) {
    // Set before the trigger, so the animation it starts already knows which ending to play.
    _tobble->SetBool("Right", right);
    _tobble->SetTrigger("Action");
  }
  Quarn::Sound::SoundUtil::PlayOnce(_boomerangFlightSound);
  co_await Eng::Seconds(0.5f);
  std::int32_t falling = 0;
  // Goes by index and not by the order of the taps: the chosen coconut with the lower index falls
  // to the first place.
  for (std::size_t k = 0; k < _selectedCoconuts.size() && falling < 2; ++k) {
    auto* coconut = CoconutObject(static_cast<std::int32_t>(k));
    if (!_selectedCoconuts[k] || !coconut) continue;
    const auto i = static_cast<std::size_t>(falling);
    TweenUtil::TryKill(_cocoTweens[i]);
    // If the place is missing, the coconut is moved to where it already is, so there is still a
    // tween to wait for.
    const Eng::Vector3 to = i < _termsPosition.size() && _termsPosition[i] ? _termsPosition[i]->Position()
                                                                            : coconut->TransformPtr()->Position();
    _cocoTweens[i] = Tweening::Move(coconut->TransformPtr(), to, 0.5f);
    _cocoTweens[i]->SetEase(Tweening::Ease::InOutCubic);
    ++falling;
  }
  if (falling > 0) {
    Quarn::Sound::SoundUtil::PlayOnce(falling == 2 ? _coconutFall2Sound : _coconutFall1Sound);
    // Both falls start together and last half a second, so waiting for the first covers the
    // second. With nothing chosen there is no fall and no wait.
    auto first = _cocoTweens[0];
    std::function<bool()> done = [first] { return !first || !first->IsActive(); };
    co_await Level::View::WaitUntil(done);
  }
  if (right && _plusText) {
    _plusText->Owner()->SetActive(true);
    TweenUtil::PingObject(_plusText->Owner(), 0.2f);
  }
  // Leaves the result in view before the caller is told that the ending is over.
  co_await Eng::Seconds(3.0f);
  if (onComplete) onComplete();
}

Eng::Routine ThisActivity::AfterCompletedCoroutine(Eng::Handle<Eng::Animator>, Action onComplete) {
  return BoomerangEnding(true, std::move(onComplete));
}

Eng::Routine ThisActivity::AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator>, Action onComplete) {
  return BoomerangEnding(false, std::move(onComplete));
}

// --- work on mistakes ------------------------------------------------------------------------

Eng::Routine ThisActivity::Say(const std::string& key) {
  return PlayLocalizedSoundRoutine(key, nullptr, false, false, 0.0f, false);
}

Eng::Routine ThisActivity::OnFirstFail() { co_await Say(_chooseTwoCoconutsAudioName); }

// Tries the coconuts in order as the left term and returns the first match after passing over the
// given number of them. A passed match ends the search for that left coconut, so the next match
// has another one on the left. Gives -1 and -1 when none remains.
std::pair<std::int32_t, std::int32_t> ThisActivity::GetCorrectTermsIndexes(std::int32_t skip) const {
  const auto n = static_cast<std::int32_t>(_coconutsNumbers.size());
  for (std::int32_t i = 0; i < n; ++i)
    for (std::int32_t j = 0; j < n; ++j) {
      if (_coconutsNumbers[static_cast<std::size_t>(i)] + _coconutsNumbers[static_cast<std::size_t>(j)] !=
          _correctAnswer)
        continue;
      if (skip-- > 0) break;
      return {i, j};
    }
  return {-1, -1};
}

// Marks cells from the start of the path, a fifth of a second each, so 5 takes one second.
Eng::Routine ThisActivity::PathSteps(std::int32_t count) {
  for (std::int32_t cell = 0; cell < count; ++cell) {
    if (_mathpath) _mathpath->PingSelectAndHighlight(cell, false);
    co_await Eng::Seconds(0.2f);
  }
}

Eng::Routine ThisActivity::ShowRightTerms(std::int32_t left, std::int32_t right) {
  auto* l = CoconutObject(left);
  auto* r = CoconutObject(right);
  // Without two coconuts to show, this step of the walkthrough is passed over in silence.
  if (!l || !r) co_return;
  const std::int32_t leftNumber = _coconutsNumbers[static_cast<std::size_t>(left)];
  const std::int32_t rightNumber = _coconutsNumbers[static_cast<std::size_t>(right)];
  auto pingAndGlow = [](Eng::SceneObject* coconut) { TweenUtil::PingAndGlowOutlineAndStay(coconut, 0.1f, 2.0f, "Outline"); };
  pingAndGlow(l);
  pingAndGlow(r);
  co_await Say(_lookAtTheNumbersOnThisCoconutsAudioName);
  co_await Eng::Seconds(2.0f);
  TweenUtil::DeactivateOutline(l);
  TweenUtil::DeactivateOutline(r);
  co_await PathSteps(leftNumber);
  pingAndGlow(l);
  co_await PlayNumberSoundRoutine(leftNumber, 0.0f);
  co_await Eng::Seconds(2.0f);
  // The path is cleared after each term so that the next count starts at its first cell. For 2 and
  // 3 it marks two cells, then three, then all five for the sum.
  if (_mathpath) _mathpath->Reset();
  TweenUtil::DeactivateOutline(l);
  co_await Say(_aaandAudioName);
  co_await Eng::Seconds(0.3f);
  pingAndGlow(r);
  co_await PathSteps(rightNumber);
  co_await PlayNumberSoundRoutine(rightNumber, 0.0f);
  co_await Eng::Seconds(2.0f);
  if (_mathpath) _mathpath->Reset();
  TweenUtil::DeactivateOutline(r);
  co_await PathSteps(_correctAnswer);
  co_await Say(_thisNumbersJoinedGives5AudioName);
  if (_mathpath) _mathpath->Reset();
}

Eng::Routine ThisActivity::OnSecondFail() {
  co_await Say(_thisTaskCanBeSolvedInManyWaysAudioName);
  co_await Eng::Seconds(0.2f);
  co_await Say(_letSeeWhichCoconutsAudioName);
  // The path has to be on screen before the terms are counted on it.
  if (_mathpath) co_await _mathpath->ShowRoutine();
  for (std::int32_t skip = 0; skip < 2; ++skip) {
    const auto [left, right] = GetCorrectTermsIndexes(skip);
    co_await ShowRightTerms(left, right);
  }
  co_await Say(_andNowPressAnyPairOfCoconutsAudioName);
  // Holds the walkthrough until the child has acted; the rewind comes after that.
  co_await WaitingForPlayerCorrectActionRoutine();
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), std::nullopt);
}

Eng::Routine ThisActivity::DuringRewindRoutine() {
  // Hides the path before the shared rewind goes on, undoing what the walkthrough showed.
  if (_mathpath) co_await _mathpath->HideRoutine();
  co_await MathNumberActivity::DuringRewindRoutine();
}

// --- tutorial --------------------------------------------------------------------------------

Eng::Routine ThisActivity::TutorialCoroutine() {
  const Eng::Vector3 at = _handPosition ? _handPosition->Position() : Eng::Vector3{};
  // The condition holds with exactly one coconut chosen. Once the maximum is chosen, the tap
  // handler stops the tutorial instead.
  co_await TutorialHelpHandCoroutine([this] { return _pressedCoconutsCount == 1; }, at, 5.0f, 5.0f, 1.5f);
}

bool ThisActivity::StopTutorialCoroutine() {
  const bool stopped = MathNumberActivity::StopTutorialCoroutine();
  // The hand is stopped only if the base class did stop a tutorial, and the caller gets the base's
  // answer unchanged.
  if (stopped) StopMovingHand();
  return stopped;
}

void MathNumberBondsChooseTermsWithSum::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  digest.Add("sum", _correctAnswer);
  digest.Add("stone", _stoneText ? _stoneText->Text() : std::string("-"));
  // Numbers are listed by coconut, so the shuffled order counts too: the same numbers on other
  // coconuts give a different digest. A chosen 3 reads "3 chosen".
  for (std::size_t k = 0; k < _coconutsNumbers.size(); ++k) {
    const bool chosen = k < _selectedCoconuts.size() && _selectedCoconuts[k];
    digest.Add("coconut[" + std::to_string(k) + "]", std::to_string(_coconutsNumbers[k]) + (chosen ? " chosen" : ""));
  }
  digest.Add("plus", _plusText && _plusText->Owner()->ActiveInHierarchy());
}

}  // namespace Halcyra::App::Classroom::Activities
