/*
 * Runs a tap-to-find task: OnShow narrows the picture's hidden numbers to those in use, and
 * completion, details and digest work on that list alone. The position in that list also picks the
 * scale cell, so the list must be built before a tap arrives. Each find goes through
 * NumberFoundHandler, which sets the flight target, the time of the last find and the _isFound
 * flag. Both tutorials watch that flag to withdraw their help hand, and Fail reads it to choose
 * the mascot's ending. ResetState clears it and subscribes the handlers afresh.
 */
#include "classroom/activities/assessment/search_for_numbers/math_preassesment_search_for_numbers_activity.h"

#include <algorithm>
#include <memory>

#include "classroom/activities/assessment/assessment_details.h"
#include "classroom/activities/task_data.h"
#include "classroom/framework/level/ui/classroom_level_view.h"
#include "core/util.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/number_parse.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using ThisActivity = MathPreassesmentSearchForNumbersActivity;
using Mode = Level::UI::ClassroomLevelViewMode;
// The short tutorial points at this hidden number in use (0-based).
constexpr std::size_t kShortTutorialTarget = 2;
}  // namespace

// --- the task -----------------------------------------------------------------------------

bool ThisActivity::OmitWelcomingAndExplanationsPhrase() const {
  // The guided tutorial speaks its own introduction, so the usual welcome and explanation are
  // dropped whenever it is on; otherwise the base class decides.
  return _tutorialEnable || MathNumberActivity::OmitWelcomingAndExplanationsPhrase();
}

// The indexes are checked against _hiddenObjects, so that list must be filled before this runs.
void ThisActivity::GetProperties() {
  MathNumberActivity::GetProperties();
  _numbers = GetPropertyIntArray("numbers");
  _tutorialEnable = GetPropertyBool("tutorial", false);
  // A list naming no hidden number would leave none in use, and an empty
  // set is found completely before the child taps anything.
  const std::int32_t count = static_cast<std::int32_t>(_hiddenObjects.size());
  // One valid index is enough. With five hidden numbers, {7, 2} is kept and the 7 matches nothing
  // in OnShow, while {7, -1} counts as naming none.
  const bool namesOne =
      std::any_of(_numbers.begin(), _numbers.end(), [count](std::int32_t i) { return i >= 0 && i < count; });
  // An empty list is not reported, since it already means that every hidden number is used.
  if (!_numbers.empty() && !namesOne) {
    ReportTaskData(this, "numbers", "no index of a hidden number (0 to " + std::to_string(count - 1) +
                                        "): every hidden number is used");
    _numbers.clear();
  }
}

void ThisActivity::OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
                          const std::shared_ptr<Data::ClassroomActivityData>& data) {
  MathNumberActivity::OnShow(viewController, config, data);
  _usedHiddenObjects.clear();
  if (_scaleCellsEventsHandler) {
    Eng::Handle<ThisActivity> self(this);
    _sizeSubscriptions.push_back(_scaleCellsEventsHandler->RectTransformDimensionsChangeEvent.Subscribe([self] {
      if (self) self->OnScaleCellsRectTransformDimensionsChange();
    }));
  }
  // Walks the picture's list rather than _numbers, so the numbers in use keep the picture's order
  // and an index given twice is taken once. {4, 1, 4} yields hidden numbers 1 and 4, in that
  // order.
  for (std::size_t i = 0; i < _hiddenObjects.size(); ++i) {
    const auto& hidden = _hiddenObjects[i];
    if (!hidden) continue;
    const bool used =
        _numbers.empty() || std::find(_numbers.begin(), _numbers.end(), static_cast<std::int32_t>(i)) != _numbers.end();
    if (used) _usedHiddenObjects.push_back(hidden);
    hidden->Owner()->SetActive(used);
  }
  // Shows as many cells as there are numbers in use, counted from the first: with three in use,
  // cells 0 to 2 stay active and the rest are switched off.
  for (std::size_t i = 0; i < _scaleCells.size(); ++i)
    if (const auto& cell = _scaleCells[i]) cell->Owner()->SetActive(i < _usedHiddenObjects.size());
}

void ThisActivity::ResetState(ResultType result) {
  MathNumberActivity::ResetState(result);
  Assessment::ClearDetails(Result().get());
  _isFound = false;
  _foundSubscriptions.clear();
  Eng::Handle<ThisActivity> self(this);
  // Goes through all hidden numbers, not only those in use, so none keeps a found mark from
  // before.
  for (const auto& hidden : _hiddenObjects) {
    if (!hidden) continue;
    hidden->SetIsFound(false);
    // Clearing before subscribing leaves one handler per number however often the state is reset;
    // otherwise a single tap would be handled, and voiced, several times.
    hidden->OnFound.Clear();
    _foundSubscriptions.push_back(hidden->OnFound.Subscribe([self](HiddenObject* found) {
      if (self) self->NumberFoundHandler(found);
    }));
  }
}

// --- the taps -----------------------------------------------------------------------------

std::optional<std::int32_t> ThisActivity::LabelNumber(const LiveHiddenObject& hidden) {
  return System::TryParseInt32(hidden.Text());
}

void ThisActivity::NumberFoundHandler(HiddenObject* hidden) {
  auto* live = dynamic_cast<LiveHiddenObject*>(hidden);
  if (!live) return;
  const auto at = std::find_if(_usedHiddenObjects.begin(), _usedHiddenObjects.end(),
                               [live](const Eng::Handle<LiveHiddenObject>& used) { return used.Get() == live; });
  if (at != _usedHiddenObjects.end()) {
    const std::size_t i = static_cast<std::size_t>(at - _usedHiddenObjects.begin());
    // The cell follows the place among the numbers in use, not the index in the picture. With
    // hidden numbers 1 and 4 in use, number 4 is entry 1 and flies to cell 1. Without a matching
    // cell the end position is left as it was.
    if (i < _scaleCells.size() && _scaleCells[i]) live->SetEndPosition(_scaleCells[i]->Position());
  }
  _lastFoundObjectTime = Eng::Time::Elapsed();
  // Set before the voice is looked up, so a number without a voice still counts as found.
  _isFound = true;
  const auto number = LabelNumber(*live);
  const std::string key = number && _numberSounds ? _numberSounds->SoundOf(*number) : std::string();
  if (key.empty()) {
    // A label that is no number, or one the number voices do not cover.
    Eng::Debug::LogError("[MathPreassesmentSearchForNumbersActivity] Hidden number \"" + live->Owner()->Name() +
                             "\" has no voice for its label \"" + live->Text() + "\"",
                         this);
    return;
  }
  PlayLocalizedSound(key, nullptr, false, false, false);
}

void ThisActivity::SetHiddenObjectsInteractable(bool interactable) {
  for (const auto& hidden : _usedHiddenObjects)
    if (hidden) hidden->SetInteractable(interactable);
}

void ThisActivity::OnScaleCellsRectTransformDimensionsChange() {
  if (!_scaleCellsEventsHandler || !_scaleShadow) return;
  const auto* rect = dynamic_cast<const Eng::RectTransform*>(_scaleCellsEventsHandler->Owner()->TransformPtr());
  if (!rect) return;
  // Only the width follows the row of cells; the shadow keeps its height.
  _scaleShadow->SetSize({rect->Rect().Width(), _scaleShadow->Size().y});
}

// --- the accept ---------------------------------------------------------------------------

bool ThisActivity::IsCompleted() {
  // An empty handle counts as not found, and an empty list counts as complete.
  for (const auto& hidden : _usedHiddenObjects)
    if (!hidden || !hidden->IsFound()) return false;
  return true;
}

void ThisActivity::UpdateResult(Action onComplete) {
  auto& details = Assessment::BeginDetails(*Result());
  for (const auto& hidden : _usedHiddenObjects) {
    if (!hidden) continue;
    details.Set(hidden->Text(), std::any(hidden->IsFound()));
    // Takes the flag from the numbers themselves as well, so that Fail sees a find even if the
    // handler did not record it.
    _isFound = _isFound || hidden->IsFound();
  }
  MathNumberActivity::UpdateResult(std::move(onComplete));
}

// The result is Failed either way; only the mascot's routine differs. One number found out of five
// already takes the happy branch.
void ThisActivity::Fail(Action onComplete) {
  Result()->Result = ResultType::Failed;
  // A number found: the mascot is happy all the same.
  if (_isFound)
    StartRoutine(AfterCompletedCoroutine(_tobble, std::move(onComplete)));
  else
    StartRoutine(AfterFailedCoroutineWithReset(_tobble, std::move(onComplete)));
}

// --- the tutorials ------------------------------------------------------------------------

Eng::Vector3 ThisActivity::PositionOf(const Eng::Handle<LiveHiddenObject>& hidden) const {
  return hidden ? hidden->Owner()->TransformPtr()->Position() : Eng::Vector3{};
}

Eng::Routine ThisActivity::TutorialCoroutine() {
  if (_tutorialEnable) {
    co_await FullTutorialCoroutine();
    co_return;
  }
  co_await Wait(5.0f, [this] { return _isFound; });
  // The flag is checked again because a number may be found during the wait. The empty check has
  // to precede size() - 1, which is unsigned and would wrap round at zero. With two numbers in
  // use, min(2, 1) picks entry 1.
  if (!_isFound && !_usedHiddenObjects.empty()) {
    // The third number in use; the last one when fewer are in use.
    const auto& target = _usedHiddenObjects[std::min(kShortTutorialTarget, _usedHiddenObjects.size() - 1)];
    ShowHelpHand(PositionOf(target));
    co_await Eng::Until([this] { return _isFound; });
    StopHelpHand();
  }
  co_await TutorialNextHandCoroutine([this] { return Quarn::Util::Check(_isFound); });
}

Eng::Routine ThisActivity::FirstNotFoundHelpHandRoutine() {
  Eng::Handle<LiveHiddenObject> target;
  for (const auto& hidden : _usedHiddenObjects)
    if (hidden && !hidden->IsFound()) {
      // The target is fixed before the wait and needs no second search afterwards, because a find
      // in the meantime sets _isFound and ends the routine.
      target = hidden;
      break;
    }
  if (_isFound || !target) co_return;
  co_await Wait(10.0f, [this] { return _isFound; });
  if (_isFound) co_return;
  ShowHelpHand(PositionOf(target));
  co_await Eng::Until([this] { return _isFound; });
  StopHelpHand();
}

// Leads the child through fixed stages: numbers locked, question button pressed, explanation
// heard, numbers unlocked, then the accept button shown. Each stage undoes the locks of the one
// before, so their order matters.
Eng::Routine ThisActivity::FullTutorialCoroutine() {
  const auto view = ViewController();
  co_await Eng::NextFrame{};
  SetHiddenObjectsInteractable(false);
  if (view) view->SetMode(Mode::HiddenExceptExit);
  co_await PlayLocalizedSoundRoutine(_firstTipTutorialPhrase, nullptr, false, false, 0.3f, false);

  if (view) view->FocusFaqButton(true);
  auto pressed = std::make_shared<bool>(false);
  // Held by this routine; the handler lets go of itself at the press.
  auto subscription = std::make_shared<System::SubscriptionPtr>();
  // The handler holds the subscription weakly, since a strong pointer would make the subscription
  // own itself through its handler. Disposing at the first press keeps later presses from cutting
  // off the phrases that follow.
  if (view && view->Informer())
    *subscription = view->Informer()->OnFAQPressed().Subscribe(
        [pressed, weak = std::weak_ptr<System::SubscriptionPtr>(subscription)](Level::UI::ClassroomLevelViewInformer*) {
          StopPlayingAllPhrases();
          *pressed = true;
          if (auto held = weak.lock(); held && *held) (*held)->Dispose();
        });
  // No explanation on a press of the question button until it is handed back.
  const auto explanation = TaskExplanationPhrase();
  SetTaskExplanationPhrase(std::nullopt);
  auto phraseOver = std::make_shared<bool>(false);
  PlayLocalizedSound(_clickOnQuestionTutorialPhrase, [phraseOver] { *phraseOver = true; }, false, false, false);
  // Made outside the co_await: g++ 12 destroys a lambda temporary written
  // inside one twice, which would release the shared flags twice.
  const Predicate pressedOrOver = [pressed, phraseOver] { return *pressed || *phraseOver; };
  // Ends at the press or at the end of the phrase, whichever comes first. After an early press the
  // second wait below passes at once.
  co_await Eng::Until(pressedOrOver);
  co_await Eng::Seconds(0.3f);

  if (view) view->SetScreenLocked(false);
  const Predicate isPressed = [pressed] { return *pressed; };
  co_await Eng::Until(isPressed);
  if (view) view->SetScreenLocked(true);

  // Handed back only after the press, so the tutorial's own phrase is the one that answers it.
  SetTaskExplanationPhrase(explanation);
  co_await PlayLocalizedSoundRoutine(_clickOnQuestionAlwaysTutorialPhrase, nullptr, false, true, 0.0f, false);

  if (view) {
    view->SetScreenLocked(false);
    view->FocusFaqButton(false);
  }
  SetHiddenObjectsInteractable(true);
  PlayLocalizedSound(_tryToFindHiddenNumbersTutorialPhrase, nullptr, false, false, false);
  if (_helpHandRoutine.IsRunning()) StopRoutine(_helpHandRoutine);
  _helpHandRoutine = StartRoutine(FirstNotFoundHelpHandRoutine());

  // Starts the quiet period now; an older time could end the wait below at once. Each find
  // restarts it: with the last find at 40 s, the wait ends at 55 s unless all are found sooner.
  _lastFoundObjectTime = Eng::Time::Elapsed();
  co_await Eng::Until([this] { return IsCompleted() || Eng::Time::Elapsed() - _lastFoundObjectTime >= 15.0f; });
  co_await Eng::Seconds(1.0f);

  StopPlayingAllPhrases();
  if (_helpHandRoutine.IsRunning()) StopRoutine(_helpHandRoutine);
  _helpHandRoutine = {};
  // The stopped routine may have been waiting with the hand on screen and never reaches its own
  // StopHelpHand, so the hand is removed here.
  StopHelpHand();
  StartWaitingNextHelpHand(5.0f, 3.0f);
  if (view) {
    view->SetMode(Mode::Normal);
    view->EnableAcceptBtnGlow(true);
  }
  PlayLocalizedSound(_acceptTutorialPhrase, nullptr, false, true, false);
  // Has no time limit: the hand at the next button appears only once every number in use is found.
  co_await Eng::Until([this] { return IsCompleted(); });

  StopNextHelpHand();
  if (view) view->ShowNextButtonHelpHand(true);
}

bool ThisActivity::StopTutorialCoroutine() {
  const bool stopped = MathNumberActivity::StopTutorialCoroutine();
  // The help hand runs as a routine of its own, started beside the tutorial, so it is stopped
  // through its own handle. The return value still reports only what the base class stopped.
  if (_helpHandRoutine.IsRunning()) StopRoutine(_helpHandRoutine);
  _helpHandRoutine = {};
  return stopped;
}

// --- the digest ---------------------------------------------------------------------------

// The hidden numbers in use (their labels), which were found, and which
// cell each found one flies to.
void ThisActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  // The index is the place among the numbers in use and so also names the cell. Entry 1 with label
  // 7 reads "7" under "hidden[1]" and becomes "7 found" after the tap.
  for (std::size_t i = 0; i < _usedHiddenObjects.size(); ++i) {
    const auto& hidden = _usedHiddenObjects[i];
    if (!hidden) continue;
    digest.Add("hidden[" + std::to_string(i) + "]", hidden->Text() + (hidden->IsFound() ? " found" : ""));
  }
}

}  // namespace Halcyra::App::Classroom::Activities
