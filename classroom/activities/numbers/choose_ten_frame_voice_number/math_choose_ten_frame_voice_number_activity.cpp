/*
 * Lets the child hear a number and tap the ten frame that holds as many crystals. ResetState deals
 * the counts and hooks TenFrameClickHandler to the frames; a tap stores its frame's count in
 * _selectedNumber, and UpdateResult shows the numeral once that is right. _tenFrameClicked links
 * the taps to the tutorial's hints, and _selectedSelectableTenFrame tells the blinking which mark
 * to leave on. The failure routines repeat the number in a bubble, and the second also counts the
 * right frame's crystals. Counts are drawn on each device, so the order and number of draws must
 * stay the same everywhere.
 */
#include "classroom/activities/numbers/choose_ten_frame_voice_number/math_choose_ten_frame_voice_number_activity.h"

#include <algorithm>
#include <map>

#include "classroom/activities/numbers/ten_frame_choice/math_choose_by_ten_frame_activity.h"
#include "classroom/activities/task_data.h"
#include "classroom/framework/level/ui/classroom_level_view.h"
#include "core/util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using Quarn::Engine::TweenUtil;

}  // namespace

void MathChooseTenFrameVoiceNumberActivity::GetProperties() {
  MathNumberGatesActivity::GetProperties();
  // Three different wrong counts need at least three numbers beside the
  // answer's (two when a count may show twice); every count must fit a frame.
  if (_maxNumber < 3)
    ReportTaskData(this, "maxNumber",
                   std::to_string(_maxNumber) + " leaves too few wrong counts for " +
                       std::to_string(kTenFramesCount) + " ten frames (at least 3 needed)");
  if (_currentNumber < 1 || _currentNumber > _maxNumber)
    ReportTaskData(this, "number",
                   std::to_string(_currentNumber) + " is outside 1.." + std::to_string(_maxNumber));
  for (const auto& frame : _tenFrames)
    if (frame && _maxNumber > static_cast<std::int32_t>(frame->Crystals().size())) {
      ReportTaskData(this, "maxNumber",
                     std::to_string(_maxNumber) + " is more than the " +
                         std::to_string(frame->Crystals().size()) + " crystals of a ten frame");
      break;
    }
}

void MathChooseTenFrameVoiceNumberActivity::ResetState(ResultType result) {
  MathNumberGatesActivity::ResetState(result);
  _selectedSelectableTenFrame = nullptr;
  if (_numbers) _numbers->Owner()->SetActive(false);
  // Range leaves out its upper bound: this gives 0..3, and the + 1 in the draw below lets
  // _maxNumber itself come up.
  const std::int32_t correct = Eng::Random::Range(0, kTenFramesCount);
  std::map<std::int32_t, std::int32_t> counted{{_currentNumber, 1}};
  bool reported = false;
  for (std::size_t i = 0; i < _tenFrames.size(); ++i) {
    auto& frame = _tenFrames[i];
    if (!frame) continue;
    frame->Select(false);
    std::int32_t count = _currentNumber;
    if (static_cast<std::int32_t>(i) != correct) {
      bool accepted = false;
      // The draws are limited because an acceptable count may not exist. With maxNumber 2 and
      // number 1 only 2 is left: two frames take it, and the third uses up its draws and is
      // reported.
      for (std::int32_t draw = 0; draw < kMaxDraws && !accepted; ++draw) {
        count = Eng::Random::Range(1, _maxNumber + 1);
        if (count == _currentNumber) continue;
        auto [it, added] = counted.emplace(count, 1);
        if (added) {
          accepted = true;
        } else {
          const std::int32_t before = it->second++;
          // A repeat passes only when maxNumber is at most 3, and only once per count. With
          // maxNumber 3 and number 2, draws of 1, 1, 1, 3 fill the frames with 1, 1 and 3, as the
          // third 1 finds before at 2. With maxNumber 4 repeats are refused, so the frames share
          // out 1, 3 and 4.
          accepted = _maxNumber <= 3 && before == 1;
        }
      }
      if (!accepted && !reported) {
        reported = true;
        ReportTaskData(this, "maxNumber",
                       "no wrong count for ten frame " + std::to_string(i) + " after " +
                           std::to_string(kMaxDraws) + " draws (maxNumber " + std::to_string(_maxNumber) +
                           ", number " + std::to_string(_currentNumber) + ")");
      }
    }
    frame->SetCurrentNumber(count);
    frame->OnTenFrameClick = [this](SelectableTenFrame* clicked) { TenFrameClickHandler(clicked); };
  }
  _tenFrameClicked = false;
}

void MathChooseTenFrameVoiceNumberActivity::TenFrameClickHandler(SelectableTenFrame* frame) {
  // Tapping the chosen frame again changes nothing and plays no sound; a tap can move the choice
  // but not clear it.
  if (!frame || frame == _selectedSelectableTenFrame.Get()) return;
  _tenFrameClicked = true;
  if (_selectedSelectableTenFrame) _selectedSelectableTenFrame->Select(false);
  _selectedSelectableTenFrame = Eng::Handle<SelectableTenFrame>(frame);
  frame->Select(true);
  _selectedNumber = frame->CurrentNumber();
  Quarn::Sound::SoundUtil::PlayOnce(_tenFrameTapSound);
  if (IsWorkingOnMistakes() && CheckResult() != ResultType::Completed) TobbleNono();
}

// Only the numeral depends on a right answer; onComplete is handed to the base update either way.
void MathChooseTenFrameVoiceNumberActivity::UpdateResult(Action onComplete) {
  if (_selectedNumber >= 0 && IsCompleted() && _numbers) {
    _numbers->Owner()->SetActive(true);
    _numbers->SetInteger("Number", _selectedNumber);
    _numbers->SetTrigger("SetNumber");
    Quarn::Sound::SoundUtil::PlayOnce(_numberSound);
  }
  MathNumberGatesActivity::UpdateResult(std::move(onComplete));
}

// Leaves the bubble open on return, so the caller must hide it. OnFirstFail does so at once,
// OnSecondFail only after the counting, which keeps the number in sight meanwhile.
Eng::Routine MathChooseTenFrameVoiceNumberActivity::SayTaskNumberInBubble() {
  const Eng::Vector3 position = _bubblePosition ? _bubblePosition->Position() : Eng::Vector3{};
  ShowBubbleInWorldPosition(position, Level::UI::BubbleDirectionType::Right, std::to_string(_currentNumber),
                            std::nullopt, std::nullopt, 1.0f, nullptr);
  co_await PlayNumberSoundRoutine(_currentNumber, 0.0f);
}

Eng::Routine MathChooseTenFrameVoiceNumberActivity::OnFirstFail() {
  co_await PlayLocalizedSoundRoutine(_letsListenWhantNumberAudioName, nullptr, false, false, 0.0f, false);
  co_await Eng::Seconds(0.4f);
  co_await SayTaskNumberInBubble();
  if (ViewController()) ViewController()->HideBubble(nullptr);
}

Eng::Routine MathChooseTenFrameVoiceNumberActivity::OnSecondFail() {
  co_await PlayLocalizedSoundRoutine(_letsListenWhantNumberAudioName, nullptr, false, false, 0.0f, false);
  co_await SayTaskNumberInBubble();
  co_await PlayLocalizedSoundRoutine(_letsCountThemTogetherAudioName, nullptr, false, false, 0.0f, false);
  Eng::Handle<SelectableTenFrame> correct;
  // The place drawn in ResetState is not kept, so the frame is found again by its count.
  for (const auto& frame : _tenFrames)
    if (frame && frame->CurrentNumber() == _currentNumber) {
      correct = frame;
      break;
    }
  std::int32_t counted = 0;
  if (correct) {
    // Kept within the crystals there are: number 12 with 10 crystals counts 10.
    // HideCountedOutlines gets the same figure, so it covers the outlines that were counted.
    counted = std::min(_currentNumber, static_cast<std::int32_t>(correct->Crystals().size()));
    co_await TenFrames::CountCells(*this, correct->Crystals(), counted);
  }
  if (ViewController()) ViewController()->HideBubble(nullptr);
  co_await Eng::Seconds(0.4f);
  // Switches on the mark alone; _selectedNumber and the stored choice stay as the child's last tap
  // left them.
  if (correct) correct->Select(true);
  co_await TryWithoutMeAndRewind(HideCountedOutlines(correct, counted), std::nullopt);
}

// The handle is taken by value so that it lasts as long as the routine, and it is tested after the
// waits in case the frame has gone.
Eng::Routine MathChooseTenFrameVoiceNumberActivity::HideCountedOutlines(Eng::Handle<SelectableTenFrame> frame,
                                                                       std::int32_t counted) {
  co_await Eng::Seconds(0.4f);
  if (frame) co_await TenFrames::HideOutlines(frame->Crystals(), counted, 0.1f);
  co_await Eng::Seconds(0.2f);
  if (frame) frame->Select(false);
  co_await Eng::Seconds(0.2f);
}

// Both hints, the blinking and then the hand, watch the flag that the first tap after a reset
// sets.
Eng::Routine MathChooseTenFrameVoiceNumberActivity::TutorialCoroutine() {
  co_await WaitActivity(
      7.0f, [this] { return _tenFrameClicked; }, [this] { TenFramesBlink(); }, [this] { StopTenFramesBlink(); },
      0.0f);
  co_await Eng::Seconds(0.3f);
  co_await TutorialNextHandCoroutine([this] { return Quarn::Util::Check(_tenFrameClicked); });
}

bool MathChooseTenFrameVoiceNumberActivity::StopTutorialCoroutine() {
  const bool stopped = MathNumberGatesActivity::StopTutorialCoroutine();
  if (stopped) StopTenFramesBlink();
  return stopped;
}

void MathChooseTenFrameVoiceNumberActivity::TenFramesBlink() {
  for (std::size_t i = 0; i < _tenFrames.size() && i < _tweens.size(); ++i) {
    auto frame = _tenFrames[i];
    if (!frame || !frame->SelectedTenFrame()) continue;
    // The glow is drawn on the selection mark, so the mark is switched on even for frames not
    // chosen; StopTenFrameBlink undoes this.
    frame->Select(true);
    auto mark = frame->SelectedTenFrame();
    // The callbacks hold handles and test them, since a frame may be gone by the time the glow or
    // the 0.3 second fade ends.
    _tweens[i] = TweenUtil::GlowOutlineAndStay(mark.Get(), 2.0f, [this, frame, mark] {
      if (!mark) return;
      auto fade = Tweening::Fade(mark.Get(), 0.0f, 0.3f);
      fade->OnComplete([this, frame] {
        if (frame) StopTenFrameBlink(frame.Get());
      });
    }, 0.4f);
  }
}

void MathChooseTenFrameVoiceNumberActivity::StopTenFrameBlink(SelectableTenFrame* frame) {
  if (!frame || !frame->SelectedTenFrame()) return;
  TweenUtil::StopSpriteBlink(frame->SelectedTenFrame().Get(), true);
  // Only the frame the child chose keeps its mark after the blinking.
  frame->Select(frame == _selectedSelectableTenFrame.Get());
}

void MathChooseTenFrameVoiceNumberActivity::StopTenFramesBlink() {
  if (!_tweens[0]) return;
  for (std::size_t i = 0; i < _tenFrames.size() && i < _tweens.size(); ++i) {
    TweenUtil::TryKill(_tweens[i]);
    StopTenFrameBlink(_tenFrames[i].Get());
  }
}

void MathChooseTenFrameVoiceNumberActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  MathNumberGatesActivity::AddStateDigest(digest);
  std::int32_t tapped = -1;
  for (std::size_t i = 0; i < _tenFrames.size(); ++i) {
    const auto& frame = _tenFrames[i];
    digest.Add("frame[" + std::to_string(i) + "]", frame ? frame->CurrentNumber() : -1);
    // Records the place and not the count, because with maxNumber 3 two frames can hold the same
    // wrong count.
    if (frame && frame == _selectedSelectableTenFrame) tapped = static_cast<std::int32_t>(i);
  }
  digest.Add("tapped", tapped);
  const bool numeral = _numbers && _numbers->Owner()->ActiveSelf();
  digest.Add("numeral", numeral ? std::to_string(_numbers->GetInteger("Number")) : std::string("-"));
}

}  // namespace Halcyra::App::Classroom::Activities
