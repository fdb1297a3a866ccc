/*
 * Compares two ten frames: a button tap shows a sign between them, and the answer is judged from
 * the sign's direction and the two numbers. Both buttons go through ShowSign, which also sets the
 * flag that the tutorial's blinks and waits watch, so one tap ends the help. The second failure
 * runs a walkthrough that opens the number paths, counts, lights the right button and waits for
 * the correct tap. Rewind then clears the crosses and paths before handing over to the base class.
 */
#include "classroom/activities/numbers/choose_biggest_smallest_by_ten_frame/math_choose_biggest_smallest_by_ten_frame_activity.h"

#include "core/util.h"
#include "engine/tween_util.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

using Quarn::Engine::TweenUtil;

void MathChooseBiggestSmallestByTenFrameActivity::ResetStateInternal() {
  MathChooseByTenFrameActivity::ResetStateInternal();
  if (_mathpath) _mathpath->Hide();
  if (_mathpath2) _mathpath2->Hide();
  if (_moreOrLess) _moreOrLess->SetEnabled(false);
  // While this flag is set the tutorial skips its blinks and help hand, so a reset has to clear it
  // for them to run again.
  _isButtonCliked = false;
}

void MathChooseBiggestSmallestByTenFrameActivity::ResetState(ResultType result) {
  MathChooseByTenFrameActivity::ResetState(result);
  // Without task data or a Config the mode falls to fewer, just as for a Config lacking the word.
  // The search is case-sensitive.
  _isMore = Data() && Data()->Config && Data()->Config->find("Biggest") != std::string::npos;
}

// Each tap overwrites the flip of the one before, so the last tap is the one judged.
void MathChooseBiggestSmallestByTenFrameActivity::ShowSign(bool mirrored) {
  if (_moreOrLess) {
    _moreOrLess->SetEnabled(true);
    _moreOrLess->SetFlipX(mirrored);
  }
  _isButtonCliked = true;
}

// Choosing the parrots says "parrots more" when more is asked, but "monkeys more" when fewer is
// asked, hence the negation. The monkeys' button is the exact opposite.
void MathChooseBiggestSmallestByTenFrameActivity::ParrotButtonClickHandler() { ShowSign(!_isMore); }

void MathChooseBiggestSmallestByTenFrameActivity::MonkeyButtonClickHandler() { ShowSign(_isMore); }

bool MathChooseBiggestSmallestByTenFrameActivity::IsCompleted() {
  if (!_moreOrLess || !_moreOrLess->Enabled()) return false;
  // With 7 parrots and 4 monkeys, 4 < 7 holds and the unmirrored sign passes. At 5 and 5 it does
  // not hold, so the mirrored sign passes: the monkeys' button for more, the parrots' for fewer.
  return (_currentNumber2 < _currentNumber) != _moreOrLess->FlipX();
}

Eng::Routine MathChooseBiggestSmallestByTenFrameActivity::OnFirstFail() {
  co_await PlayLocalizedSoundRoutine(FirstFailPhrase(), nullptr, false, false, 0.0f, false);
}

Eng::Routine MathChooseBiggestSmallestByTenFrameActivity::ShowNumberPaths() {
  Eng::RoutineHandle second;
  // Started as a routine of its own so that both paths open together; awaiting it last makes the
  // method end with the slower one.
  if (_mathpath2) second = StartRoutine(_mathpath2->ShowRoutine());
  if (_mathpath) co_await _mathpath->ShowRoutine();
  if (second) co_await second;
}

Eng::Routine MathChooseBiggestSmallestByTenFrameActivity::OnSecondFail() {
  co_await PlayLocalizedSoundRoutine(_letsCountAnimalsTogetherAudioName, nullptr, false, false, 0.0f, false);
  co_await ShowNumberPaths();
  _crosses.clear();
  // (a routine of this component: it ends before the component does)
  co_await HighlightMonkeysAndParrots(&_crosses, [this](std::int32_t i) {
    if (_mathpath) _mathpath->PingSelectAndHighlight(i, false);
    if (_mathpath2) _mathpath2->PingSelectAndHighlight(i, false);
  });
  co_await Eng::Seconds(0.4f);
  const bool moreParrots = _currentNumber2 < _currentNumber;
  co_await PlayLocalizedSoundRoutine(moreParrots ? _thereAreMoreParrotsAudioName : _thereAreMoreMonkeysAudioName,
                                     nullptr, false, false, 0.0f, false);
  // The parrots are right when the mode and the comparison agree. With 3 parrots and 6 monkeys and
  // fewer asked, both are false, so the parrots' button glows.
  const auto& correct = _isMore == moreParrots ? _parrotsButtonHighlight : _monkeysButtonHighlight;
  if (correct) TweenUtil::GlowOutlineAndStay(correct.Get(), 2.0f, nullptr, 0.4f);
  co_await WaitingForPlayerCorrectActionRoutine();
  HideCountedOutlines();
  for (const auto* glow : {&_parrotsButtonHighlight, &_monkeysButtonHighlight})
    if (*glow) (*glow)->Owner()->SetActive(false);
  co_await Eng::Seconds(0.4f);
  co_await TryWithoutMeAndRewind(Rewind(), std::nullopt);
}

Eng::Routine MathChooseBiggestSmallestByTenFrameActivity::Rewind() {
  co_await Eng::Seconds(1.0f);
  co_await DestroyCrosses(&_crosses, 0.2f);
  Eng::RoutineHandle second;
  if (_mathpath2) second = StartRoutine(_mathpath2->HideRoutine());
  if (_mathpath) co_await _mathpath->HideRoutine();
  if (second) co_await second;
  co_await MathChooseByTenFrameActivity::DuringRewindRoutine();
}

// Glows for up to 2 s and fades for 0.3 s, a tap cutting both waits short. The renderer and tween
// are kept in fields so that StopTutorialCoroutine can end the glow if this routine is stopped
// midway.
Eng::Routine MathChooseBiggestSmallestByTenFrameActivity::SpriteBlink(Eng::Handle<Eng::SpriteRenderer> spriteRenderer) {
  if (!spriteRenderer) co_return;
  _spriteRenderer = spriteRenderer;
  _tween = TweenUtil::GlowOutlineAndStay(spriteRenderer.Get(), 2.0f, nullptr, 0.4f);
  co_await Wait(2.0f, [this] { return _isButtonCliked; });
  co_await Eng::EndOfFrame{};
  // The handle is tested again after each wait, because the sprite may have gone while the routine
  // was suspended.
  if (spriteRenderer) Tweening::Fade(spriteRenderer.Get(), 0.0f, 0.3f);
  co_await Wait(0.3f, [this] { return _isButtonCliked; });
  co_await Eng::EndOfFrame{};
  if (spriteRenderer) TweenUtil::StopSpriteBlink(spriteRenderer.Get(), _tween, false);
}

Eng::Routine MathChooseBiggestSmallestByTenFrameActivity::TutorialHelpHandCoroutine() {
  const auto at = [](const Eng::Handle<Eng::SpriteRenderer>& glow) {
    return glow ? glow->Owner()->TransformPtr()->Position() : Eng::Vector3{};
  };
  ShowHelpHand(at(_parrotsButtonHighlight));
  co_await Eng::Seconds(_duration);
  StopHelpHand();
  co_await Eng::Seconds(0.5f);
  ShowHelpHand(at(_monkeysButtonHighlight));
  co_await Eng::Seconds(_duration);
  StopHelpHand();
}

Eng::Routine MathChooseBiggestSmallestByTenFrameActivity::TutorialCoroutine() {
  // Either phrase can start the help, so it is also offered when the hint after a first failure
  // plays.
  co_await Eng::Until(
      [this] { return IsCurrentPhrase(TaskExplanationPhrase()) || IsCurrentPhrase(FirstFailPhrase()); });
  if (!_isButtonCliked) co_await SpriteBlink(_parrotsButtonHighlight);
  if (!_isButtonCliked) co_await SpriteBlink(_monkeysButtonHighlight);
  if (!_isButtonCliked) {
    co_await WaitActivity(
        8.5f, [this] { return _isButtonCliked; },
        std::function<Eng::Routine()>([this]() -> Eng::Routine { return TutorialHelpHandCoroutine(); }),
        [this] { StopHelpHand(); }, 5.0f);
  }
  co_await TutorialNextHandCoroutine([this] { return Quarn::Util::Check(_isButtonCliked); });
}

bool MathChooseBiggestSmallestByTenFrameActivity::StopTutorialCoroutine() {
  const bool stopped = MathChooseByTenFrameActivity::StopTutorialCoroutine();
  if (stopped) {
    // Both are still empty if the tutorial was stopped before its first blink.
    if (_tween && _spriteRenderer) TweenUtil::StopSpriteBlink(_spriteRenderer.Get(), _tween, false);
    StopWaitActivity();
  }
  return stopped;
}

void MathChooseBiggestSmallestByTenFrameActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  MathChooseByTenFrameActivity::AddStateDigest(digest);
  digest.Add("more", _isMore);
  const bool shown = _moreOrLess && _moreOrLess->Enabled();
  digest.Add("sign", !shown ? "-" : _moreOrLess->FlipX() ? "monkeys" : "parrots");
}

}  // namespace Halcyra::App::Classroom::Activities
