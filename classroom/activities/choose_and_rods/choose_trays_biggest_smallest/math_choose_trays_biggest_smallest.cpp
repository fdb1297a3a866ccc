/*
 * Draws one tray with the answer and the others from a range, judges the tray put on the single
 * place and plays the monkey's reaction. OnShow reads the answer and the range, and
 * ResetStateInternal draws from them, so a draw fits the task only after OnShow has read it. On
 * accept, UpdateResult stores the verdict and starts an ending, which hands over to the base class
 * when it is done. After failures OnFirstFail speaks a hint, while OnSecondFail counts the apples,
 * waits for the right tray and rewinds.
 */
#include "classroom/activities/choose_and_rods/choose_trays_biggest_smallest/math_choose_trays_biggest_smallest.h"

#include "classroom/activities/task_data.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Classroom::Activities {

using Quarn::Engine::TweenUtil;
using ThisActivity = MathChooseTraysBiggestSmallest;

void ThisActivity::Awake() {
  MathChooseTraysBase::Awake();
  // Taken before a show scales the monkey. OnShow multiplies this kept value, so the smallest mode
  // shown twice gives 0.66 of it both times, not 0.66 of 0.66.
  if (_monkey1) _localScale = _monkey1->GetTransform()->LocalScale();
}

// --- show and reset ----------------------------------------------------------------------------

void ThisActivity::OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
                          const std::shared_ptr<Data::ClassroomActivityData>& data) {
  _choiceSet->SetDropPoints({_trayPlace1});
  MathChooseTraysBase::OnShow(viewController, config, data);
  _correctAnswer = GetPropertyInt("number", 0);
  // No default is filled in, because absence carries meaning: IsBiggest asks only whether
  // minNumber was given.
  _minNumber = GetPropertyIntNullable("minNumber");
  _maxNumber = GetPropertyIntNullable("maxNumber");
  _choiceSet->CorrectAnswer = _correctAnswer;
  if (_monkey1) _monkey1->GetTransform()->SetLocalScale(IsBiggest() ? _localScale : _localScale * kSmallMonkey);
  // A missing bound falls back to the answer: number 7 with minNumber 2 gives 2 to 7, number 2
  // with maxNumber 8 gives 2 to 8. With neither, the range holds the answer alone, too little for
  // several trays.
  const int low = _minNumber.value_or(_correctAnswer);
  const int high = _maxNumber.value_or(_correctAnswer);
  if (low > high)
    ReportTaskData(this, "minNumber", std::to_string(low) + " is above maxNumber " + std::to_string(high));
  else if (_trays.size() > 1 && UnusedInRange(low, high, _correctAnswer) < static_cast<int>(_trays.size()) - 1)
    ReportTaskData(this, _maxNumber ? "maxNumber" : "minNumber",
                   RangeTooSmall(low, high, static_cast<int>(_trays.size()) - 1));
}

void ThisActivity::ResetStateInternal() {
  MathChooseTraysBase::ResetStateInternal();
  // The answer counts as used from the start, so that no other tray draws it and just one tray is
  // right.
  std::vector<int> used{_correctAnswer};
  MathChooseVariantActivity::ResetVariantsWithRandomChoices(
      *_choiceSet, _trays, _minNumber.value_or(_correctAnswer), _maxNumber.value_or(_correctAnswer),
      [](Tray* tray, int value) {
        if (!tray) return;
        if (auto label = tray->GetComponentInChildren<Eng::RichTextLabel>(true)) label->SetText(std::to_string(value));
        if (auto dice = tray->GetComponent<Gamelib::Numbers::Dice>()) dice->SetCurrentNumber(value);
      },
      nullptr, &used);
}

// --- answer and endings ------------------------------------------------------------------------

ThisActivity::ResultType ThisActivity::CheckResult() {
  // An empty place reads as -1, so accepting without a tray fails.
  return _choiceSet->DropPoint1Value() == _correctAnswer ? ResultType::Completed : ResultType::Failed;
}

// Outside work on mistakes a wrong tray gets no sign here; the verdict waits for UpdateResult.
void ThisActivity::OnTrayPlacedCorrectPosition() {
  if (IsWorkingOnMistakes() && CheckResult() != ResultType::Completed) TobbleNono();
}

void ThisActivity::UpdateResult(Action onComplete) {
  StopTutorialCoroutine();
  if (CheckResult() == ResultType::Completed) {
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
  if (_monkey1) _monkey1->SetTrigger("Fun");
  co_await Eng::Seconds(4.0f);
  // The qualified call goes to the base class. The plain name would reach this class's own
  // UpdateResult and start another ending.
  ClassroomActivityBase::UpdateResult(std::move(onComplete));
}

Eng::Routine ThisActivity::FailedEnding(Action onComplete) {
  co_await Eng::Seconds(1.0f);
  Quarn::Sound::SoundUtil::PlayOnce(_monkeySadClip);
  if (_monkey1) _monkey1->SetTrigger("Sad");
  co_await Eng::Seconds(0.4f);
  ClassroomActivityBase::UpdateResult(std::move(onComplete));
}

// --- work on mistakes --------------------------------------------------------------------------

Eng::Routine ThisActivity::Say(const std::string& key) {
  return PlayLocalizedSoundRoutine(key, nullptr, false, false, 0.0f, false);
}

Eng::Routine ThisActivity::OnFirstFail() {
  if (_monkey1) _monkey1->SetTrigger("WantEat");
  co_await Say(IsBiggest() ? _placeTrayWithBiggestNumberAudioName : _placeTrayWithSmallestNumberAudioName);
}

Eng::Routine ThisActivity::OnSecondFail() {
  if (_monkey1) _monkey1->SetTrigger("Sad");
  co_await Say(_letsCountApplesTogetherAudioName);
  if (_mathPath) co_await _mathPath->ShowRoutine();
  co_await HighlightApplesOnTrays([](int) { return true; }, _correctAnswer);
  // Not awaited, so the right tray lights up while the phrase is still playing.
  PlayLocalizedSound(IsBiggest() ? _lookTrayWithBiggestNumberAudioName : _lookTrayWithSmallestNumberAudioName,
                     nullptr, false, false, false);
  // A negative index turns into a huge unsigned one, fails the bounds test below and leaves the
  // handle empty, so no tray glows.
  const auto correct = static_cast<std::size_t>(_choiceSet->CorrectAnswerIndex);
  Eng::Handle<Tray> tray = correct < _trays.size() ? _trays[correct] : Eng::Handle<Tray>{};
  if (tray) TweenUtil::GlowOutlineAndStay(static_cast<Eng::Component*>(tray.Get()), 2.0f, 0.4f);
  co_await WaitingForPlayerCorrectActionRoutine();
  if (tray) TweenUtil::DeactivateOutline(tray->Owner());
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), std::nullopt);
}

// Puts the outlines out from the last apple to the first, tray by tray. With answer 2 and three
// trays that is 6 steps of 0.1 seconds, and only then does the base rewind.
Eng::Routine ThisActivity::DuringRewindRoutine() {
  if (_mathPath) co_await _mathPath->HideRoutine();
  for (int i = _correctAnswer - 1; i >= 0; --i)
    for (int t = 0; t < static_cast<int>(_trays.size()); ++t) {
      HideAppleOutline(t, i);
      co_await Eng::Seconds(0.1f);
    }
  co_await MathChooseTraysBase::DuringRewindRoutine();
}

// --- tutorial ----------------------------------------------------------------------------------

Eng::Routine ThisActivity::Explanation(int run) {
  if (_trayPlace1)
    if (auto glow = _trayPlace1->GetComponentInChildren<Eng::SpriteRenderer>(true))
      TweenUtil::GlowOutlineAndStay(glow.Get(), 2.0f, nullptr, 0.4f);
  co_await Eng::Seconds(0.2f);
  // Run 0 starts from the left, run 1 from the right, run 2 from the left again.
  const auto& from = run % 2 == 0 ? _handTargetLeft : _handTargetRight;
  if (from && _trayPlace1) co_await WaitMovingHandRoutineOnce(from->Position(), _trayPlace1->Position(), 1.0f, 0.7f);
}

Eng::Routine ThisActivity::TutorialCoroutine() {
  _explanationRuns = 0;
  // Each explanation takes the current number and raises it for the next one; the count restarts
  // at 0 with every tutorial.
  std::function<Eng::Routine()> explanation = [this] { return Explanation(_explanationRuns++); };
  co_await StandardInactivityTutorialCoroutine(explanation, 5.0f);
}

bool ThisActivity::StopTutorialCoroutine() {
  const bool stopped = MathChooseTraysBase::StopTutorialCoroutine();
  // The hand is stopped only if the base reports that a tutorial was really stopped.
  if (stopped) StopMovingHand();
  return stopped;
}

}  // namespace Halcyra::App::Classroom::Activities
