/*
 * Deals trays of which two share the answer's count, judges the pair put on the two places and
 * lets two monkeys react. OnShow reads the numbers, ResetStateInternal passes them to
 * ResetVariantsDouble for the draw, and UpdateResult stores the verdict before an ending hands
 * over to the base class. The equal sign is shared by several steps: success and the walkthroughs
 * switch it on, and a reset or rewind switches it off. Throughout, -1 stands for an empty place.
 */
#include "classroom/activities/choose_and_rods/choose_trays_equal/math_choose_trays_equal.h"

#include <algorithm>

#include "classroom/activities/task_data.h"
#include "core/numeric/random_util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

using Quarn::Engine::TweenUtil;
using ThisActivity = MathChooseTraysEqual;

// --- show and reset ----------------------------------------------------------------------------

void ThisActivity::OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
                          const std::shared_ptr<Data::ClassroomActivityData>& data) {
  // The order fixes the indexes used below: drop point 0 is the first monkey's place, 1 the
  // second's.
  _choiceSet->SetDropPoints({_trayPlace1, _trayPlace2});
  MathChooseTraysBase::OnShow(viewController, config, data);
  _correctAnswer = GetPropertyInt("number", 0);
  // Without bounds the range reaches two to each side, kept within 1 and 10: answer 5 gives 3 to
  // 7, answer 1 gives 1 to 3, answer 9 gives 7 to 10.
  _minNumber = GetPropertyInt("minNumber", std::max(_correctAnswer - 2, 1));
  _maxNumber = GetPropertyInt("maxNumber", std::min(10, _correctAnswer + 2));
  if (_trays.size() < 2)
    ReportTaskData(this, "number", "two equal trays need two tray places, the view has " +
                                       std::to_string(_trays.size()));
  // Two trays take the answer, so only the rest need numbers of their own: with three trays one
  // unused number is enough.
  if (_minNumber > _maxNumber)
    ReportTaskData(this, "minNumber",
                   std::to_string(_minNumber) + " is above maxNumber " + std::to_string(_maxNumber));
  else if (_trays.size() > 2 && UnusedInRange(_minNumber, _maxNumber, _correctAnswer) < static_cast<int>(_trays.size()) - 2)
    ReportTaskData(this, "maxNumber", RangeTooSmall(_minNumber, _maxNumber, static_cast<int>(_trays.size()) - 2));
}

void ThisActivity::ResetStateInternal() {
  MathChooseVariantActivity::MirrorChoiceSet(*this, _choiceSet);
  // Set before the draw, which gives this number to both twins and withholds it from the other
  // trays.
  _choiceSet->CorrectAnswer = _correctAnswer;
  if (_equalSign) _equalSign->SetActive(false);
  ResetVariantsDouble(
      *_choiceSet, _trays, _minNumber, _maxNumber,
      [](Tray* tray, int value) {
        if (!tray) return;
        if (auto dice = tray->GetComponent<Gamelib::Numbers::Dice>()) dice->SetCurrentNumber(value);
      },
      nullptr, nullptr);
}

// Sends each tray home, then gives it either the answer or an unused number. A reset callback
// replaces the way home entirely and is called even for an empty handle.
void ThisActivity::ResetVariantsDouble(ChoiceSet& choiceSet, const std::vector<Eng::Handle<Tray>>& choiceObjects,
                                       int minNumber, int maxNumber, const ObjectCallback& setDataCallback,
                                       const ObjectCallback& resetCallback, std::vector<int>* usedNumbers) {
  choiceSet.Reset();
  const int n = static_cast<int>(choiceObjects.size());
  if (n == 0) return;
  // The list only grows, so entries beyond the present trays are left alone.
  if (choiceSet.ChoiceVariants.size() < choiceObjects.size()) choiceSet.ChoiceVariants.resize(choiceObjects.size());
  // The twins' indexes, between 0 and n - 1, are drawn before the loop, so each tray knows on its
  // turn whether it takes the answer.
  const std::vector<std::int32_t> twins = Quarn::RandomUtil::GetMany(2, 0, n);
  std::vector<int> ownList;
  std::vector<int>* used = usedNumbers;
  // A list passed in is used as it stands and gets the drawn numbers added. It must already hold
  // the answer if a third tray is not to show it.
  if (!used) {
    ownList.push_back(choiceSet.CorrectAnswer);
    used = &ownList;
  }
  for (int k = 0; k < n; ++k) {
    const auto i = static_cast<std::size_t>(k);
    Tray* object = choiceObjects[i].Get();
    if (resetCallback) {
      resetCallback(object, k);
    } else if (object) {
      Eng::Transform* t = object->Owner()->TransformPtr();
      if (i < choiceSet.InitialPositions.size() && t->LocalPosition() != choiceSet.InitialPositions[i]) {
        if (i < choiceSet.Choicetweens.size()) {
          // An older tween still running would pull the same tray elsewhere, so it is ended before
          // the new one takes its slot.
          TweenUtil::TryKill(choiceSet.Choicetweens[i]);
          choiceSet.Choicetweens[i] =
              Tweening::LocalMove(t, choiceSet.InitialPositions[i], MathChooseVariantActivity::kHomeDuration);
        }
      }
      // Stands outside the position test, so a tray already at home is enabled too.
      object->SetEnabled(true);
    }
    if (std::find(twins.begin(), twins.end(), k) != twins.end()) {
      choiceSet.ChoiceVariants[i] = choiceSet.CorrectAnswer;
      if (setDataCallback) setDataCallback(object, choiceSet.CorrectAnswer);
      continue;
    }
    // The limit on draws ends the loop even if the range has no free number; the tray then gets no
    // new value and no callback. With answer 5 and range 3 to 7, a drawn 5 is refused, and a drawn
    // 6 is taken and then refused to later trays.
    for (int draw = 0; draw < MathChooseVariantActivity::kMaxDraws; ++draw) {
      // The upper end is exclusive, so the 1 added lets maxNumber itself be drawn.
      const int value = Eng::Random::Range(minNumber, maxNumber + 1);
      if (std::find(used->begin(), used->end(), value) != used->end()) continue;
      choiceSet.ChoiceVariants[i] = value;
      used->push_back(value);
      if (setDataCallback) setDataCallback(object, value);
      break;
    }
  }
}

// --- answer and endings ------------------------------------------------------------------------

ThisActivity::ResultType ThisActivity::CheckResult() {
  const int first = _choiceSet->GetValueInDropPoint(0);
  const int second = _choiceSet->GetValueInDropPoint(1);
  // Without the tests for -1, two empty places would count as equal. Comparing the two trays with
  // each other is enough, since only the twins share a count.
  return first != -1 && second != -1 && first == second ? ResultType::Completed : ResultType::Failed;
}

void ThisActivity::OnTrayPlacedCorrectPosition() {
  if (!IsWorkingOnMistakes()) return;
  const int first = _choiceSet->GetValueInDropPoint(0);
  const int second = _choiceSet->GetValueInDropPoint(1);
  // With answer 5, the pairs (5, -1), (-1, 5) and (5, 5) stay quiet, so a half-finished right
  // answer is not refused. (5, 3) and (3, -1) bring the no.
  const bool allCorrect = (first == -1 && second == _correctAnswer) ||
                          (first == _correctAnswer && (second == -1 || second == first));
  if (!allCorrect) TobbleNono();
}

void ThisActivity::UpdateResult(Action onComplete) {
  StopTutorialCoroutine();
  if (CheckResult() == ResultType::Completed) {
    if (_equalSign) _equalSign->SetActive(true);
    Result()->Result = ResultType::Completed;
    StartRoutine(CompletedEnding(std::move(onComplete)));
  } else {
    OnFailResultBegan();
    Result()->Result = ResultType::Failed;
    StartRoutine(FailedEnding(std::move(onComplete)));
  }
}

Eng::Routine ThisActivity::CompletedEnding(Action onComplete) {
  co_await Eng::Seconds(1.0f);
  Quarn::Sound::SoundUtil::PlayOnce(_monkeyFunClip);
  if (_monkey2) _monkey2->SetTrigger("Fun");
  co_await Eng::Seconds(0.3f);
  Quarn::Sound::SoundUtil::PlayOnce(_monkeyFunClip);
  if (_monkey1) _monkey1->SetTrigger("Fun");
  co_await Eng::Seconds(4.0f);
  ClassroomActivityBase::UpdateResult(std::move(onComplete));
}

Eng::Routine ThisActivity::FailedEnding(Action onComplete) {
  const int first = _choiceSet->GetValueInDropPoint(0);
  const int second = _choiceSet->GetValueInDropPoint(1);
  if (first == -1 && second == -1) {
    if (_monkey1) _monkey1->SetTrigger("Sad");
    if (_monkey2) _monkey2->SetTrigger("Sad");
    Quarn::Sound::SoundUtil::PlayOnce(_monkeySadClip);
  } else {
    // An empty place counts as -1, less than any tray, so with 5 against an empty place the first
    // monkey is glad and the second sad. Equal trays do not get here, as they complete the task.
    const bool firstBigger = second < first;
    if (_monkey1) _monkey1->SetTrigger(firstBigger ? "Fun" : "Sad");
    if (_monkey2) _monkey2->SetTrigger(firstBigger ? "Sad" : "Fun");
    Quarn::Sound::SoundUtil::PlayOnce(_monkeyFunClip);
    Quarn::Sound::SoundUtil::PlayOnce(_monkeySadClip);
  }
  co_await Eng::Seconds(0.2f);
  ClassroomActivityBase::UpdateResult(std::move(onComplete));
}

// --- work on mistakes --------------------------------------------------------------------------

Eng::Routine ThisActivity::Say(const std::string& key) {
  return PlayLocalizedSoundRoutine(key, nullptr, false, false, 0.0f, false);
}

Eng::Routine ThisActivity::OnFirstFail() {
  if (_monkey1) _monkey1->SetTrigger("WantEat");
  if (_monkey2) _monkey2->SetTrigger("WantEat");
  co_await Say(_findTwoTraysWithEqualCountAudioName);
  if (_leftPlaceOutline) TweenUtil::GlowOutlineAndStay(_leftPlaceOutline.Get(), 2.0f, nullptr, 0.4f);
  if (_rightPlaceOutline) TweenUtil::GlowOutlineAndStay(_rightPlaceOutline.Get(), 2.0f, nullptr, 0.4f);
  if (_equalSign) _equalSign->SetActive(true);
  co_await Eng::Seconds(2.0f);
  // The glow stays on by itself, so it is switched off here, together with the equal sign that was
  // only a hint.
  if (_leftPlaceOutline) _leftPlaceOutline->Owner()->SetActive(false);
  if (_rightPlaceOutline) _rightPlaceOutline->Owner()->SetActive(false);
  if (_equalSign) _equalSign->SetActive(false);
}

Eng::Routine ThisActivity::OnSecondFail() {
  if (_monkey1) _monkey1->SetTrigger("Sad");
  if (_monkey2) _monkey2->SetTrigger("Sad");
  co_await Say(_letsCountApplesTogetherAudioName);
  if (_mathPath) co_await _mathPath->ShowRoutine();
  co_await HighlightApplesOnTrays([](int) { return true; }, _correctAnswer);
  co_await Eng::Seconds(0.3f);
  // Not awaited: the child can already move trays while the phrase plays.
  PlayLocalizedSound(_hereTheyAreAudioName, nullptr, false, false, false);
  co_await WaitingForPlayerCorrectActionRoutine();
  // Shown only once the right pair lies there, and left on through the closing phrase until
  // DuringRewindRoutine hides it.
  if (_equalSign) {
    _equalSign->SetActive(true);
    TweenUtil::PingObject(_equalSign.Get(), 0.2f);
  }
  co_await Say(_onTheseTraysApplesAreEqualAudioName);
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), std::nullopt);
}

Eng::Routine ThisActivity::DuringRewindRoutine() {
  if (_mathPath) co_await _mathPath->HideRoutine();
  // Each step clears one apple position and waits 0.2 seconds, so answer 5 takes one second.
  for (int i = _correctAnswer - 1; i >= 0; --i) {
    HideAppleOutlines(i);
    co_await Eng::Seconds(0.2f);
  }
  if (_equalSign) _equalSign->SetActive(false);
  co_await MathChooseTraysBase::DuringRewindRoutine();
}

// --- tutorial ----------------------------------------------------------------------------------

void ThisActivity::GlowPlace(const Eng::Handle<Eng::Transform>& place) {
  if (!place) return;
  if (auto glow = place->GetComponentInChildren<Eng::SpriteRenderer>(true))
    TweenUtil::GlowOutlineAndStay(glow.Get(), 2.0f, nullptr, 0.4f);
}

// Looks at the places anew on each run and points at the first empty one. If only the second is
// filled, the hint goes to the first; with both filled nothing happens.
Eng::Routine ThisActivity::Explanation() {
  if (!_choiceSet->IsValueSelectedForDropPoint(0)) {
    GlowPlace(_trayPlace1);
    co_await Eng::Seconds(0.2f);
    if (_handStartLeft && _trayPlace1)
      co_await WaitMovingHandRoutineOnce(_handStartLeft->Position(), _trayPlace1->Position(), 1.0f, 0.7f);
  } else if (!_choiceSet->IsValueSelectedForDropPoint(1)) {
    GlowPlace(_trayPlace2);
    if (_handStartRight && _trayPlace2)
      co_await WaitMovingHandRoutineOnce(_handStartRight->Position(), _trayPlace2->Position(), 1.0f, 0.7f);
  }
}

Eng::Routine ThisActivity::TutorialCoroutine() {
  // Kept in a local that lives as long as this coroutine, and so for the whole of the wait below.
  std::function<Eng::Routine()> explanation = [this] { return Explanation(); };
  co_await WaitActivity(
      10.0f, [this] { return _choiceSet->IsAllSlotsSet(); }, explanation,
      [this] { StopTutorialAndStartWaitingNextHelpHand(); }, 0.0f);
}

bool ThisActivity::StopTutorialCoroutine() {
  const bool stopped = MathChooseTraysBase::StopTutorialCoroutine();
  if (stopped) StopMovingHand();
  return stopped;
}

void MathChooseTraysEqual::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  MathChooseTraysBase::AddStateDigest(digest);
  // A missing sign and a hidden one both give false, so the entry is present in either case.
  digest.Add("equalSign", _equalSign && _equalSign->ActiveSelf());
}

}  // namespace Halcyra::App::Classroom::Activities
