/*
 * Runs the tasks that show two numbers on two ten frames, parrots and monkeys, and the variant
 * whose answer is turned up on a number drum. The properties are read and checked first, then the
 * reset puts the numbers on the frames and builds the drum; from then on scroll events and taps
 * keep the choice up to date, and completion compares it with the computed answer. The
 * walkthroughs are coroutines that count cells aloud, lay crosses or fill separate highlight
 * frames. They can be cut short between any two waits, so their tweens are kept in a shared list
 * that the stopping code clears.
 */
#include "classroom/activities/numbers/ten_frame_choice/math_choose_by_ten_frame_activity.h"

#include <algorithm>

#include "classroom/activities/numbers/number_drum/drum_rules.h"
#include "classroom/activities/task_data.h"
#include "core/color_utils.h"
#include "core/numeric/random_util.h"
#include "core/util.h"
#include "engine/engine_util.h"
#include "engine/tween_util.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using Quarn::Engine::EngineUtil;
using Quarn::Engine::TweenUtil;

std::int32_t CellCount(const Eng::Handle<Halcyra::Gamelib::Numbers::TenFrame>& frame) {
  return frame ? static_cast<std::int32_t>(frame->Items().size()) : 0;
}
// A negative number counts as nothing shown, so loops up to this value simply do not run.
std::int32_t Shown(const Eng::Handle<Halcyra::Gamelib::Numbers::TenFrame>& frame) {
  return frame ? std::max(frame->CurrentNumber(), 0) : 0;
}
}  // namespace

// ------------------------------------------------------------ counting helpers

Eng::SceneObject* TenFrames::CellObject(const Cells& cells, std::int32_t index) {
  // Gives null for an index outside the frame and for an empty slot alike. Callers skip the effect
  // on null but go on counting.
  if (index < 0 || static_cast<std::size_t>(index) >= cells.size()) return nullptr;
  const auto& cell = cells[static_cast<std::size_t>(index)];
  return cell ? cell->Owner() : nullptr;
}

// Counts aloud from `first`: count 3 with first 4 says 4, 5, 6. The cells are taken by value
// because the routine runs on after the caller's expression has ended; the activity is held by
// reference and must outlive it.
Eng::Routine TenFrames::CountCells(Level::View::ClassroomActivityBase& activity, Cells cells, std::int32_t count,
                                   std::int32_t first) {
  for (std::int32_t i = 0; i < count; ++i) {
    if (auto* cell = CellObject(cells, i)) TweenUtil::PingAndOutline(cell);
    co_await activity.PlayNumberSoundRoutine(first + i, 0.0f);
  }
}

// Goes from the last counted cell back to the first. The gap is waited after every index, even one
// without a cell, so 3 cells at 0.2 s take 0.6 s.
Eng::Routine TenFrames::HideOutlines(Cells cells, std::int32_t count, float gap) {
  for (std::int32_t i = count - 1; i >= 0; --i) {
    if (auto* cell = CellObject(cells, i)) TweenUtil::DeactivateOutline(cell);
    co_await Eng::Seconds(gap);
  }
}

// ------------------------------------------------------------------ two frames

void MathChooseByTenFrameActivity::GetProperties() {
  MathNumberGatesActivity::GetProperties();
  _currentNumber2 = GetPropertyInt("number2", 0);
  // Each frame shows 0 .. its cell count; another number leaves the frame
  // as it was and the count-along without cells to count.
  if (_parrots && (_currentNumber < 0 || _currentNumber > CellCount(_parrots)))
    ReportTaskData(this, "number",
                   std::to_string(_currentNumber) + " does not fit the parrots' ten frame of " +
                       std::to_string(CellCount(_parrots)) + " cells");
  // The same check for the second frame; a frame that is not set is not checked. Reporting does
  // not stop the task, so the later code still has to cope with numbers that do not fit.
  if (_monkeys && (_currentNumber2 < 0 || _currentNumber2 > CellCount(_monkeys)))
    ReportTaskData(this, "number2",
                   std::to_string(_currentNumber2) + " does not fit the monkeys' ten frame of " +
                       std::to_string(CellCount(_monkeys)) + " cells");
}

void MathChooseByTenFrameActivity::ResetStateInternal() {
  MathNumberGatesActivity::ResetStateInternal();
  // Each device fills both frames itself from the task's numbers in ResetState, so they need no
  // mirroring.
  if (IsOnline && NetworkIgnoreSync) {
    if (_parrots) NetworkIgnoreSync(Eng::Handle<Eng::Object>(_parrots.Get()));
    if (_monkeys) NetworkIgnoreSync(Eng::Handle<Eng::Object>(_monkeys.Get()));
  }
}

void MathChooseByTenFrameActivity::ResetState(ResultType result) {
  MathNumberGatesActivity::ResetState(result);
  if (_parrots) _parrots->SetCurrentNumber(_currentNumber);
  if (_monkeys) _monkeys->SetCurrentNumber(_currentNumber2);
}

// Counts both frames side by side up to the larger number. Where one frame has run out, its cell
// gets a cross: parrots 3 and monkeys 5 leave crosses on the parrots' fourth and fifth cells. The
// list behind `crosses` is written between waits, so it must outlive the routine.
Eng::Routine MathChooseByTenFrameActivity::HighlightMonkeysAndParrots(Crosses* crosses,
                                                                      std::function<void(std::int32_t)> onHighlight) {
  const std::int32_t max = std::max(Shown(_parrots), Shown(_monkeys));
  Eng::Handle<MathChooseByTenFrameActivity> self(this);
  auto mark = [self, crosses](const Eng::Handle<TenFrame>& frame, std::int32_t i) {
    if (!frame) return;
    auto* cell = TenFrames::CellObject(frame->Items(), i);
    if (!cell) return;
    if (i < Shown(frame)) {
      TweenUtil::PingAndOutline(cell);
      return;
    }
    if (!self->_crossPrefab) return;
    auto cross = EngineUtil::Clone(*self->_crossPrefab, cell->TransformPtr()->Parent().Get());
    if (!cross) return;
    // The clone is a sibling of the cell, not its child, so it has to be moved onto the cell
    // explicitly.
    cross->TransformPtr()->SetPosition(cell->TransformPtr()->Position());
    // Without a list the cross is still laid, but DestroyCrosses then has no record of it.
    if (crosses) crosses->push_back(cross);
    TweenUtil::PingObject(cross.Get(), 0.2f);
  };
  for (std::int32_t i = 0; i < max; ++i) {
    mark(_parrots, i);
    mark(_monkeys, i);
    // The callback gets the index from 0 and runs before the number is spoken, which counts from
    // 1.
    if (onHighlight) onHighlight(i);
    co_await PlayNumberSoundRoutine(i + 1, 0.0f);
    co_await Eng::Seconds(0.1f);
  }
  co_await Eng::Seconds(0.4f);
}

void MathChooseByTenFrameActivity::HideCountedOutlines() {
  for (const auto* frame : {&_parrots, &_monkeys}) {
    if (!*frame) continue;
    for (std::int32_t i = 0; i < Shown(*frame); ++i)
      if (auto* cell = TenFrames::CellObject((*frame)->Items(), i)) TweenUtil::DeactivateOutline(cell);
  }
}

// Removes the crosses one at a time and waits after each, even one that is already gone. The list
// is emptied only at the end, and nothing may be added to it during the waits, because the loop is
// still walking over it.
Eng::Routine MathChooseByTenFrameActivity::DestroyCrosses(Crosses* crosses, float gap) {
  if (!crosses) co_return;
  for (auto& cross : *crosses) {
    if (cross) EngineUtil::DestroyObject(cross.Get());
    co_await Eng::Seconds(gap);
  }
  crosses->clear();
}

// ------------------------------------------------------------ with a drum

void MathChooseNumberByTenFrameActivity::Activate() {
  MathChooseByTenFrameActivity::Activate();
  // Drops the listeners of an earlier Activate, so a repeated call does not handle each scroll
  // event twice.
  Deactivate();
  _drumListeners.Listen(_numbersScroll.Get(), _numbersLayout.Get(), Eng::Handle<MathChooseNumberByTenFrameActivity>(this), &MathChooseNumberByTenFrameActivity::OnScroll,
                  &MathChooseNumberByTenFrameActivity::EndScroll, &MathChooseNumberByTenFrameActivity::NumberPositionChanged);
}

void MathChooseNumberByTenFrameActivity::Deactivate() {
  _drumListeners.Dispose();
}

void MathChooseNumberByTenFrameActivity::GetProperties() {
  MathChooseByTenFrameActivity::GetProperties();
  const std::int32_t answer = CorrectAnswerNumber();
  if (_maxNumber < 1) {
    // The drum's size is judged first, since no answer fits a drum without numbers. After that,
    // with 10 numbers, an answer of 0 is blamed on "number2" and an answer of 12 on "maxNumber".
    ReportTaskData(this, "maxNumber", std::to_string(_maxNumber) + " leaves the drum without numbers");
  } else if (answer < 1 || answer > _maxNumber) {
    ReportTaskData(this, answer < 1 ? "number2" : "maxNumber",
                   "the answer " + std::to_string(answer) + " of number " + std::to_string(_currentNumber) +
                       " and number2 " + std::to_string(_currentNumber2) + " is not on the drum 1.." +
                       std::to_string(_maxNumber));
  }
  if (_numbersCount < 2)
    ReportTaskData(this, "_numbersCount", std::to_string(_numbersCount) + " drum cells (at least 2 needed)");
}

void MathChooseNumberByTenFrameActivity::ResetStateInternal() {
  MathChooseByTenFrameActivity::ResetStateInternal();
  if (IsOnline && NetworkIgnoreSync) {
    if (_parrotsHighlight) NetworkIgnoreSync(Eng::Handle<Eng::Object>(_parrotsHighlight.Get()));
    if (_monkeysHighlight) NetworkIgnoreSync(Eng::Handle<Eng::Object>(_monkeysHighlight.Get()));
  }
  Eng::Handle<MathChooseNumberByTenFrameActivity> self(this);
  Drum::Build(*this, _numbersLayout.Get(), _numberPrefab.Get(), _numbers, _numbersCount, CorrectAnswerNumber(),
              _maxNumber,
              [self](LightableTextNumber* cell) {
                if (self) self->NumberClickHandler(cell);
              },
              true);
  // Chooses the second cell straight away, so this drum starts with a choice, unlike the plain
  // number drum, which starts at -1. That is why at least two cells are asked for.
  if (_numbers.size() > 1) NumberClickHandler(_numbers[1].Get());
}

bool MathChooseNumberByTenFrameActivity::IsCompleted() { return _selectedNumber == CorrectAnswerNumber(); }

void MathChooseNumberByTenFrameActivity::NumberClickHandler(LightableTextNumber* cell) {
  if (!cell) return;
  _selectedNumber = Drum::Select(_numbersScroll.Get(), *cell);
}

void MathChooseNumberByTenFrameActivity::EndScroll(int child) {
  // An index that belongs to no cell leaves the earlier choice standing.
  if (auto number = Drum::NumberAt(_numbers, child)) _selectedNumber = *number;
}

void MathChooseNumberByTenFrameActivity::OnScroll() { _isDrumMoving = true; }

void MathChooseNumberByTenFrameActivity::NumberPositionChanged(int child, bool left) {
  // With as many cells as numbers, each number already has its own cell and a wrap must change
  // nothing. Only a shorter row, such as 3 cells for 10 numbers, is renumbered.
  if (_numbersCount < _maxNumber) Drum::Wrap(_numbers, child, left, _maxNumber);
}

void MathChooseNumberByTenFrameActivity::MoveDrumToNumber(std::int32_t number) {
  Drum::MoveToNumber(_numbersScroll.Get(), _numbersLayout.Get(), _numbers, _maxNumber, number);
}

// Finds cells by the number they show, not by index, because wraps change which cell holds it.
// Unhighlight with the same number before the drum turns, or the lit cell may no longer match.
void MathChooseNumberByTenFrameActivity::HighlightNumber(const Cells& cells, std::int32_t number) {
  for (const auto& cell : cells)
    if (cell && cell->CurrentNumber() == number) cell->Highlight();
}

void MathChooseNumberByTenFrameActivity::UnhighlightNumber(const Cells& cells, std::int32_t number) {
  for (const auto& cell : cells)
    if (cell && cell->CurrentNumber() == number) cell->Unhighlight();
}

// Fills the parrots' frame, then the monkeys', one cell a second, and empties them in reverse
// order. Numbers 3 and 2 take 5 s to fill, 2 s to rest and about 1 s to fade. A missing frame
// keeps its time.
Eng::Routine MathChooseNumberByTenFrameActivity::HighlightCoroutine() {
  for (const auto& [frame, count] : {std::pair{_parrotsHighlight, _currentNumber},
                                     std::pair{_monkeysHighlight, _currentNumber2}}) {
    _tweens.assign(static_cast<std::size_t>(std::max(count, 0)), nullptr);
    for (std::int32_t i = 0; i < count; ++i) {
      if (frame) {
        // The number is raised before its cell is touched, so cell i already counts as shown when
        // its outline starts to glow.
        frame->SetCurrentNumber(i + 1);
        const auto& cells = frame->Items();
        if (static_cast<std::size_t>(i) < cells.size() && cells[static_cast<std::size_t>(i)])
          _tweens[static_cast<std::size_t>(i)] =
              TweenUtil::GlowOutlineAndStay(cells[static_cast<std::size_t>(i)].Get(), 1.0f, nullptr, 0.4f);
      }
      co_await Eng::Seconds(1.0f);
    }
  }
  _tweens.clear();
  co_await Eng::Seconds(2.0f);
  co_await FadeHighlight(_monkeysHighlight, _currentNumber2);
  co_await FadeHighlight(_parrotsHighlight, _currentNumber);
  _tweens.clear();
}

Eng::Routine MathChooseNumberByTenFrameActivity::FadeHighlight(Eng::Handle<TenFrame> frame, std::int32_t count) {
  _tweens.assign(static_cast<std::size_t>(std::max(count, 0)), nullptr);
  for (std::int32_t index = count - 1; index >= 0; --index) {
    Eng::Handle<Eng::SpriteRenderer> cell;
    if (frame && static_cast<std::size_t>(index) < frame->Items().size())
      cell = frame->Items()[static_cast<std::size_t>(index)];
    if (cell) _tweens[static_cast<std::size_t>(index)] = Tweening::Fade(cell.Get(), 0.0f, 0.2f);
    co_await Eng::Seconds(0.2f);
    // Waits for the end of the frame so that the fade has finished. Full alpha is then restored,
    // ready for the next showing, and the number drops with no wait between, so the cell does not
    // flash back.
    co_await Eng::EndOfFrame{};
    if (cell) cell->SetColor(Quarn::ColorUtils::SetAlpha(cell->Color(), 1.0f));
    if (frame) frame->SetCurrentNumber(index);
  }
}

void MathChooseNumberByTenFrameActivity::ClearHighlight(TenFrame* frame) {
  if (!frame) return;
  const auto& cells = frame->Items();
  for (std::int32_t i = 0; i < Shown(Eng::Handle<TenFrame>(frame)) && static_cast<std::size_t>(i) < cells.size();
       ++i) {
    const auto& cell = cells[static_cast<std::size_t>(i)];
    if (!cell) continue;
    // The tween is looked up by address, and a void pointer keeps only the address it was made
    // from, so the cell is first turned into an Eng::Object pointer.
    Tweening::Kill(static_cast<const void*>(static_cast<const Eng::Object*>(cell.Get())));
    cell->SetColor(Quarn::ColorUtils::SetAlpha(cell->Color(), 1.0f));
  }
  frame->SetCurrentNumber(0);
}

void MathChooseNumberByTenFrameActivity::StopHighlight() {
  // Tweens go first, so that none can change the alpha again after ClearHighlight has restored it.
  // The list covers only the frame handled last; ClearHighlight kills the rest cell by cell.
  if (!_tweens.empty()) {
    for (auto& tween : _tweens) TweenUtil::TryKill(tween);
    _tweens.clear();
  }
  ClearHighlight(_monkeysHighlight.Get());
  ClearHighlight(_parrotsHighlight.Get());
}

Eng::Routine MathChooseNumberByTenFrameActivity::TutorialCoroutine() {
  co_await Eng::Until([this] {
    return IsCurrentPhrase(TaskExplanationPhrase()) || IsCurrentPhrase(TaskExplanationFail1Phrase());
  });
  co_await HighlightCoroutine();
  std::int32_t lastSelected = _selectedNumber;
  // Turns the drum to a number that is neither the answer nor the present choice, so the
  // demonstration never gives the answer away. With the answer already chosen this part is
  // skipped.
  if (_selectedNumber != CorrectAnswerNumber()) {
    const std::int32_t answer = CorrectAnswerNumber();
    const std::int32_t r = Quarn::RandomUtil::RandomUnless(
        1, _maxNumber + 1, [answer, lastSelected](std::int32_t n) { return n == answer || n == lastSelected; });
    MoveDrumToNumber(r);
    co_await Eng::Until([this, lastSelected] { return _selectedNumber != lastSelected; });
    lastSelected = _selectedNumber;
    // The wait also ends when the pupil picks something else. The hand appears only if the
    // demonstration's own number was chosen.
    if (_selectedNumber == r) {
      // Turning the drum from here raised the flag through OnScroll, so it is lowered before the
      // hand waits for the pupil's own movement.
      _isDrumMoving = false;
      const Eng::Vector3 at = _numbersScroll ? _numbersScroll->GetTransform()->Position() : Eng::Vector3{};
      co_await TutorialHelpHandCoroutine([this] { return _isDrumMoving; }, at, 5.0f, 5.0f, 1.5f);
    }
  }
  _isDrumMoving = false;
  co_await TutorialNextHandCoroutine([this] { return Quarn::Util::Check(_isDrumMoving); });
}

bool MathChooseNumberByTenFrameActivity::StopTutorialCoroutine() {
  // The base stops the coroutine first; only then are the half-filled highlight frames emptied, as
  // nothing can fill them again.
  const bool stopped = MathChooseByTenFrameActivity::StopTutorialCoroutine();
  if (stopped) {
    StopHighlight();
    StopWaitActivity();
  }
  return stopped;
}

void MathChooseByTenFrameActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  MathNumberGatesActivity::AddStateDigest(digest);
  digest.Add("number2", _currentNumber2);
}

void MathChooseNumberByTenFrameActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  MathChooseByTenFrameActivity::AddStateDigest(digest);
  digest.Add("answer", CorrectAnswerNumber());
  digest.Add("centred", _numbersScroll ? Drum::CentredNumber(*_numbersScroll, _numbers) : -1);
}

// Compares addresses as NumberBase pointers, so only the two highlight frames match. These are the
// frames that ResetStateInternal keeps out of the synchroniser, since each device animates its
// own.
bool MathChooseNumberByTenFrameActivity::IsLocalAnimation(const Halcyra::Gamelib::Numbers::NumberBase& number) const {
  const Halcyra::Gamelib::Numbers::NumberBase* parrots = _parrotsHighlight.Get();
  const Halcyra::Gamelib::Numbers::NumberBase* monkeys = _monkeysHighlight.Get();
  return &number == parrots || &number == monkeys;
}

}  // namespace Halcyra::App::Classroom::Activities
