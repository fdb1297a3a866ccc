/*
 * Runs a number bonds exercise in which sashes carrying numbers are dragged or tapped into windows
 * until each window's own number and its sash add up to the sum. A reset deals both sets of
 * numbers at random, drags and taps move the sashes, and IsCompleted judges the windows. A sash's
 * LastPointIndex (-1 for the inventory) and a window's SelectedSash describe the same placement
 * from two sides and have to change together. After a second failure a walkthrough takes the child
 * through the sashes one at a time, allowing just the matching window.
 */
#include "classroom/activities/numbers/choose_all_terms_with_sum/math_number_bonds_choose_all_terms_with_sum_activity.h"

#include "classroom/framework/level/ui/classroom_level_view.h"
#include "classroom/framework/level/view/routine_waits.h"
#include "core/log_util.h"
#include "core/util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using Quarn::Engine::TweenUtil;
using Draggable = Halcyra::Lib::Util::BaseDraggableObject;

}  // namespace

using ThisActivity = MathNumberBondsChooseAllTermsWithSumActivity;

// --- creation --------------------------------------------------------------------------------

void ThisActivity::Awake() {
  MathNumberActivity::Awake();
  const std::size_t n = _windows.size();
  // Every window can be completed only when the windows fit the sum: n = sum
  // for an even sum (1..n on the left), n = sum + 1 for an odd one (0..n-1).
  const auto fits = static_cast<std::size_t>(_sum % 2 == 0 ? _sum : _sum + 1);
  // A mismatch is logged and set-up goes on. A sum of 10 needs 10 windows and 10 sashes, and so
  // does a sum of 9.
  if (n != fits || _inventory.size() < n)
    Quarn::LogUtil::LogError(this, std::to_string(n) + " windows and " + std::to_string(_inventory.size()) +
                                       " sashes do not fit the sum " + std::to_string(_sum) + " (" +
                                       std::to_string(fits) + " of each needed)");
  std::vector<Eng::Vector2> points;
  for (const auto& window : _windows) {
    const Eng::Vector3 p = window ? window->RightSashPosition() : Eng::Vector3{};
    // A missing window still adds a point, at the origin, so that a drop point's index is also its
    // window's index.
    points.emplace_back(p.x, p.y);
    if (window) window->TapSound = _parrotTapSound;
  }
  // Both lists are indexed by sash, not by window: a sash keeps its slot wherever it moves.
  _moveTweens.assign(n, nullptr);
  _moveCoroutines.assign(n, Eng::RoutineHandle{});
  std::vector<Eng::Handle<Draggable>> draggables;
  // A missing sash leaves a null entry, which keeps the drag index equal to the inventory index.
  for (std::size_t i = 0; i < n; ++i)
    draggables.push_back(i < _inventory.size() && _inventory[i] ? _inventory[i]->DraggableObject() : nullptr);
  _dragAndDropLogic = Owner()->AddComponent<DragAndDropLogic>();
  // The callbacks hold a handle and test it, so a call that arrives after this activity is
  // destroyed does nothing.
  Eng::Handle<ThisActivity> self(this);
  _dragAndDropLogic->Initialization(
      std::move(draggables), std::move(points),
      [self](int index) {
        if (self) self->BeginDrag(index);
      },
      [self](int index, int point) { return self && self->SkipDropPoint(index, point); },
      [self](int index, int point) {
        if (self) self->DropPointFound(index, point);
      },
      [self](int index) {
        if (self) self->EndDrag(index);
      },
      true);
}

// Returns null for an index out of range.
ThisActivity::Sash* ThisActivity::SashAt(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= _inventory.size()) return nullptr;
  return _inventory[static_cast<std::size_t>(index)].Get();
}

// Returns null for -1, so callers can pass a sash's LastPointIndex directly and treat null as "not
// in a window".
Window* ThisActivity::WindowAt(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= _windows.size()) return nullptr;
  return _windows[static_cast<std::size_t>(index)].Get();
}

// --- the deal --------------------------------------------------------------------------------

void ThisActivity::ResetStateInternal() {
  _isPointFound = false;
  _isBeginDrag = false;
  _isWOM2 = false;
  _draggingSashCount = 0;
  // Done before the base reset and the deal below, which change these objects.
  if (IsOnline && NetworkIgnoreSync) {
    NetworkIgnoreSync(Eng::Handle<Eng::Object>(_tenFrame.Get()));
    for (const auto& window : _windows) {
      NetworkIgnoreSync(Eng::Handle<Eng::Object>(window.Get()));
      if (window) NetworkIgnoreSync(Eng::Handle<Eng::Object>(window->LeftSash().Get()));
    }
    for (const auto& sash : _inventory) NetworkIgnoreSync(Eng::Handle<Eng::Object>(sash.Get()));
    NetworkIgnoreSync(Eng::Handle<Eng::Object>(_dragAndDropLogic.Get()));
  }
  MathNumberActivity::ResetStateInternal();
  const auto n = static_cast<std::int32_t>(_windows.size());
  std::vector<std::int32_t> lefts, rights;
  for (std::int32_t k = 0; k < n; ++k) {
    // Starts the left numbers at 1 for an even sum and at 0 for an odd one. For 10, lefts 1..10
    // meet sashes 0..9 (1 + 9 up to 10 + 0); for 9, both run 0..9. So each left number has exactly
    // one partner.
    lefts.push_back(k + 1 - _sum % 2);
    rights.push_back(k);
  }
  // Draws one left number and one sash number per slot without putting them back; m is how many
  // remain. Both draws and both erasures happen even when the window or sash is missing, so the
  // later slots are dealt as usual. Changing the order of the draws changes the deal for a given
  // random state.
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t m = n - i;
    auto* window = WindowAt(i);
    if (window) {
      window->Reset();
      window->Idle();
    }
    const std::int32_t r = Eng::Random::Range(0, m);
    if (window) window->SetCurrentNumber(lefts[static_cast<std::size_t>(r)]);
    lefts.erase(lefts.begin() + r);
    const std::int32_t s = Eng::Random::Range(0, m);
    if (auto* sash = SashAt(i)) {
      sash->SetCurrentNumber(rights[static_cast<std::size_t>(s)]);
      sash->Index = i;
      // Matches the window resets in this loop: no window holds a sash, and no sash names a
      // window.
      sash->LastPointIndex = -1;
      // Undoes the block that PutSash places on sashes already in a window.
      sash->SetBlocked(false);
      StopMoveSash(sash, i, true);
    }
    rights.erase(rights.begin() + s);
  }
  HideTenframe();
  if (_dragAndDropLogic) _dragAndDropLogic->ResetState();
}

void ThisActivity::ResetState(ResultType result) {
  MathNumberActivity::ResetState(result);
  if (_sumText) _sumText->SetText(std::to_string(_sum));
}

// Missing windows are skipped, so they never stop the answer from being right.
bool ThisActivity::IsCompleted() {
  for (const auto& window : _windows)
    if (window && !window->IsCompleted(_sum)) return false;
  return true;
}

// --- moves -----------------------------------------------------------------------------------

Eng::Routine ThisActivity::MoveSash(Eng::Handle<Sash> sash, std::int32_t index, Eng::Vector3 endPosition,
                                    bool localMove, float duration, Action onComplete) {
  if (!sash) co_return;
  // Raised for the length of the move and lowered again at the end. If the routine is stopped
  // midway that last step is not reached, which is why StopMoveSash can restore the layers itself.
  sash->BringToDragLayer();
  co_await Move(sash->GetTransform(), index, &_moveTweens, endPosition, localMove, _sashPutSound, duration,
                std::move(onComplete));
  // The sash may have been destroyed while the move was awaited, so the handle is tested again.
  if (sash) sash->RestoreLayers();
}

// Restores the layers only when a move was really stopped. BeginDrag passes false, because the
// sash goes straight from the move into the child's hand.
void ThisActivity::StopMoveSash(Sash* sash, std::int32_t index, bool restoreLayers) {
  const bool stopped = StopMove(index, &_moveCoroutines, &_moveTweens, true);
  if (stopped && restoreLayers && sash) sash->RestoreLayers();
}

// The slot is the sash's own index. With no sash or a slot out of range nothing starts and
// onComplete is not called.
void ThisActivity::StartMove(Sash* sash, std::int32_t slot, Eng::Vector3 end, bool local, Action onComplete) {
  if (!sash || slot < 0 || static_cast<std::size_t>(slot) >= _moveCoroutines.size()) return;
  _moveCoroutines[static_cast<std::size_t>(slot)] =
      StartRoutine(MoveSash(Eng::Handle<Sash>(sash), slot, end, local, kSashMoveDuration, std::move(onComplete)));
}

// --- drags and taps --------------------------------------------------------------------------

void ThisActivity::BeginDrag(std::int32_t index) {
  auto* sash = SashAt(index);
  if (!sash) return;
  StopMoveSash(sash, index, false);
  // Frees the window the sash is lifted from but leaves LastPointIndex as it was: DropPointFound
  // needs it to tell a sash from the inventory from one that came out of another window.
  if (auto* window = WindowAt(sash->LastPointIndex)) window->Reset();
  _selectedSash = Eng::Handle<Sash>(sash);
  _isBeginDrag = true;
  // DropPointFound and EndDrag each take one off again. The helping hand stays away while the
  // count is above zero.
  ++_draggingSashCount;
  Quarn::Sound::SoundUtil::PlayOnce(_sashTakeSound);
}

// In the walkthrough every window but the one that WaitPutSash chose is refused; while
// _windowIndex is -1 that means all of them.
bool ThisActivity::SkipDropPoint(std::int32_t, std::int32_t pointIndex) const {
  return _isWOM2 && pointIndex != _windowIndex;
}

// Places the dropped sash and finds room for one already lying there. With sash A from window 2
// dropped on B in window 5, B is assigned to window 2 and slides there while A takes window 5. Had
// A come from the inventory, B would go home.
void ThisActivity::DropPointFound(std::int32_t index, std::int32_t pointIndex) {
  --_draggingSashCount;
  auto* sash = SashAt(index);
  auto* window = WindowAt(pointIndex);
  if (!sash || !window) return;
  auto old = window->SelectedSash();
  if (old && old.Get() != sash) {
    if (sash->LastPointIndex < 0) {
      // From the inventory: the sash lying there goes home.
      old->LastPointIndex = -1;
      StartMove(old.Get(), old->Index, Eng::Vector3{}, true, nullptr);
    } else if (auto* from = WindowAt(sash->LastPointIndex)) {
      // From another window: the two swap.
      const std::int32_t w = sash->LastPointIndex;
      // The window is given its new sash before the slide starts, so it already counts as taken;
      // the window's own DropPointFound follows on arrival.
      from->SetSelectedSash(old);
      old->LastPointIndex = w;
      Eng::Handle<Window> target(from);
      StartMove(old.Get(), old->Index, from->RightSashPosition(), false, [target, old] {
        if (target && old) target->DropPointFound(old);
      });
    }
  }
  window->DropPointFound(Eng::Handle<Sash>(sash));
  // Written after the branches above, which still need the place the sash came from.
  sash->LastPointIndex = pointIndex;
  _isPointFound = true;
  Quarn::Sound::SoundUtil::PlayOnce(_sashPutSound);
}

// The drag ended on no window, so the sash belongs to the inventory again. For one that started
// there, LastPointIndex is -1 and no window is touched.
void ThisActivity::EndDrag(std::int32_t index) {
  --_draggingSashCount;
  auto* sash = SashAt(index);
  if (!sash) return;
  if (auto* window = WindowAt(sash->LastPointIndex)) {
    window->Reset();
    sash->LastPointIndex = -1;
  }
  Quarn::Sound::SoundUtil::PlayOnce(_sashPutSound);
}

// A tap sends a sash from the inventory to the first window without one, whether or not the
// numbers fit, and sends a sash in a window home. Taps are ignored in the walkthrough, where the
// choice of window is guided.
void ThisActivity::SashTapHandler(std::int32_t index) {
  if (_isWOM2) return;
  auto* sash = SashAt(index);
  if (!sash) return;
  StopMoveSash(sash, index, true);
  if (sash->LastPointIndex < 0) {
    Window* free = nullptr;
    std::int32_t w = 0;
    for (; w < static_cast<std::int32_t>(_windows.size()); ++w)
      if (_windows[static_cast<std::size_t>(w)] && !_windows[static_cast<std::size_t>(w)]->SelectedSash()) {
        free = _windows[static_cast<std::size_t>(w)].Get();
        break;
      }
    // With all windows taken the tap changes nothing.
    if (!free) return;
    // Reserved before the sash sets off, so a quick tap on a second sash picks the next free
    // window and not this one.
    free->SetSelectedSash(Eng::Handle<Sash>(sash));
    sash->LastPointIndex = w;
    Eng::Handle<Window> target(free);
    Eng::Handle<Sash> moved(sash);
    Eng::Handle<ThisActivity> self(this);
    StartMove(sash, index, free->RightSashPosition(), false, [self, target, moved] {
      if (target && moved) target->DropPointFound(moved);
      if (self) self->_isPointFound = true;
    });
  } else {
    if (auto* window = WindowAt(sash->LastPointIndex)) window->Reset();
    sash->LastPointIndex = -1;
    // Local zero is the sash's resting place under its own parent in the inventory.
    StartMove(sash, index, Eng::Vector3{}, true, nullptr);
  }
  // A tap counts as the child having acted, just as a drag does, for the tutorial's check.
  _isBeginDrag = true;
}

// --- endings ---------------------------------------------------------------------------------

void ThisActivity::WindowAnimations() {
  for (const auto& window : _windows)
    if (window) window->Action(_sum);
}

// Shared by both endings: the windows react and the parrot's sound plays for a second before the
// common ending takes over and receives onComplete.
Eng::Routine ThisActivity::Ending(bool right, Eng::Handle<Eng::Animator> animator, Action onComplete) {
  WindowAnimations();
  Quarn::Sound::SoundUtil::PlayOnce(right ? _parrotSleepSound : _parrotСrySound);
  co_await Eng::Seconds(1.0f);
  // The calls name ClassroomActivityBase explicitly. A plain virtual call would reach the
  // overrides below, which lead back here without end.
  if (right)
    co_await ClassroomActivityBase::AfterCompletedCoroutine(animator, std::move(onComplete));
  else
    co_await ClassroomActivityBase::AfterFailedCoroutineWithReset(animator, std::move(onComplete));
}

Eng::Routine ThisActivity::AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) {
  return Ending(true, std::move(animator), std::move(onComplete));
}

Eng::Routine ThisActivity::AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator> animator, Action onComplete) {
  return Ending(false, std::move(animator), std::move(onComplete));
}

// --- the walkthrough -------------------------------------------------------------------------

Eng::Routine ThisActivity::Say(const std::string& key, bool interrupt, bool repeat) {
  return PlayLocalizedSoundRoutine(key, nullptr, false, interrupt, 0.0f, repeat);
}

// The tween is kept in the slot that StopBlink later looks up, so both must be given the same list
// and index.
void ThisActivity::Glow(const Eng::Handle<Eng::SpriteRenderer>& sprite, Tweens& tweens, std::size_t index) {
  if (!sprite || index >= tweens.size()) return;
  tweens[index] = TweenUtil::GlowOutlineAndStay(sprite.Get(), 2.0f, nullptr, 0.4f);
}

// Does nothing unless a glow was stored in this slot, so HideTenframe can call it before the lists
// have been sized. Alpha goes back to 1 because the killed tween may have left the sprite half
// faded.
void ThisActivity::StopBlink(const Eng::Handle<Eng::SpriteRenderer>& sprite, Tweens& tweens, std::size_t index,
                             bool hide) {
  if (index >= tweens.size() || !tweens[index]) return;
  TweenUtil::KillAndClear(tweens[index]);
  if (!sprite) return;
  Eng::Color c = sprite->Color();
  c.a = 1.0f;
  sprite->SetColor(c);
  if (hide) sprite->Owner()->SetActive(false);
}

void ThisActivity::HideTenframe() {
  if (_tenFrameSpriteRenderer) {
    // Stops a running fade first, or it would go on changing the alpha set on the next line. The
    // pointer is turned into Eng::Object before void, since the address of a base part can differ
    // from that of the whole object.
    Tweening::Kill(static_cast<const void*>(static_cast<const Eng::Object*>(_tenFrameSpriteRenderer.Get())));
    _tenFrameSpriteRenderer->SetColor(Eng::Color(1.0f, 1.0f, 1.0f, 0.0f));
  }
  if (!_tenFrame) return;
  _tenFrame->SetCurrentNumber(0);
  // The cells stay where the ten frame shows or hides them.
  const auto& cells = _tenFrame->Items();
  for (std::size_t i = 0; i < cells.size(); ++i) StopBlink(cells[i], _tenframeTweens, i, false);
}

Eng::Routine ThisActivity::OnFirstFail() { co_await Say(_firstFailExplanationPhrase); }

// The walkthrough: it shows the sum on the ten frame, then runs one PutSash round per sash with
// the screen unlocked, and finally clears the hands and rewinds.
Eng::Routine ThisActivity::OnSecondFail() {
  // Set before the screen is unlocked, so that taps are off and drops are limited from the child's
  // first move.
  _isWOM2 = true;
  co_await Say(_classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_Mis2);
  co_await Say(_classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_Mis2_1);
  if (_tenFrameSpriteRenderer) Tweening::Fade(_tenFrameSpriteRenderer.Get(), 1.0f, 0.4f);
  std::size_t cellCount = 0;
  if (_tenFrame) {
    _tenFrame->SetCurrentNumber(_sum);
    for (const auto& cell : _tenFrame->Items())
      if (cell) Tweening::ColorTo(cell.Get(), Eng::Color(_magenta), 0.2f);
    cellCount = _tenFrame->Items().size();
  }
  // Sized before the first round, because Glow and StopBlink ignore an index beyond the list and
  // nothing would light up.
  _inventoryTweens.assign(_inventory.size(), nullptr);
  _windowLeftTweens.assign(_windows.size(), nullptr);
  _windowRightTweens.assign(_windows.size(), nullptr);
  _tenframeTweens.assign(cellCount, nullptr);
  if (ViewController()) ViewController()->SetScreenLocked(false);
  for (std::int32_t iteration = 0; iteration < static_cast<std::int32_t>(_inventory.size()); ++iteration)
    co_await PutSash(iteration);
  if (ViewController()) ViewController()->SetScreenLocked(true);
  if (_handRoutine) StopRoutine(_handRoutine);
  _handRoutine = {};
  StopMovingHand();
  StopNextHelpHand();
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), std::nullopt);
}

// One round: the sashes still in the inventory glow, the placed ones are blocked, and the round
// lasts until a sash is picked up and has reached its window.
Eng::Routine ThisActivity::PutSash(std::int32_t iteration) {
  if (_waitPutSashCoroutine) StopRoutine(_waitPutSashCoroutine);
  _waitPutSashCoroutine = {};
  for (std::size_t i = 0; i < _inventory.size(); ++i) {
    const auto& sash = _inventory[i];
    if (!sash) continue;
    if (sash->LastPointIndex < 0)
      Glow(sash->Outline(), _inventoryTweens, i);
    else
      sash->SetBlocked(true);
  }
  if (iteration > 0)
    co_await Say(_classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_5_Mis2_1n, true);
  if (_handRoutine) StopRoutine(_handRoutine);
  _handRoutine = StartRoutine(HandRoutine());
  // Cleared so that the wait below ends on a new BeginDrag and not on the sash of the round
  // before.
  _selectedSash = nullptr;
  std::function<bool()> picked = [this] { return static_cast<bool>(_selectedSash); };
  co_await Level::View::WaitUntil(picked);
  co_await WaitPutSash();
}

// Finds the window that completes the picked sash and explains the pair until that window is
// filled. With a sum of 10 and sash 3 the term is 7, so the window showing 7 is sought.
Eng::Routine ThisActivity::WaitPutSash() {
  const Eng::Handle<Sash> last = _selectedSash;
  if (_waitPutSashCoroutine) StopRoutine(_waitPutSashCoroutine);
  _waitPutSashCoroutine = {};
  if (!last) co_return;
  const std::int32_t term = _sum - last->CurrentNumber();
  // Until a match is found no window accepts a drop. If none exists the round ends here without
  // waiting.
  _windowIndex = -1;
  for (std::size_t w = 0; w < _windows.size() && _windowIndex < 0; ++w)
    if (_windows[w] && _windows[w]->CurrentNumber() == term) _windowIndex = static_cast<std::int32_t>(w);
  if (_windowIndex < 0) co_return;
  const Eng::Handle<Window> window = _windows[static_cast<std::size_t>(_windowIndex)];
  const auto index = static_cast<std::size_t>(_windowIndex);
  _waitPutSashCoroutine = StartRoutine(GlowSelectedSash(window, _windowIndex, term));
  // Letting go of the sash away from the window changes neither condition, so the explanation
  // carries on. Picking up a different sash ends the wait.
  std::function<bool()> settled = [this, window, last] {
    return !window || window->SelectedSash() || _selectedSash != last;
  };
  co_await Level::View::WaitUntil(settled);
  if (_waitPutSashCoroutine) StopRoutine(_waitPutSashCoroutine);
  _waitPutSashCoroutine = {};
  if (window) {
    // The left list holds the glow of the drop point and the right list that of the left sash.
    // GlowSelectedSash stores them the same way, and the two must agree.
    StopBlink(window->DropPointOutLine(), _windowLeftTweens, index, true);
    StopBlink(window->LeftSashOutLine(), _windowRightTweens, index, true);
  }
  if (window && !window->SelectedSash()) {
    // The child took another sash, so the search and the explanation start over for that one.
    co_await WaitPutSash();
  } else if (last) {
    StopBlink(last->Outline(), _inventoryTweens, static_cast<std::size_t>(last->Index), true);
  }
}

// Explains one pair with lights and voice, as a separate routine that WaitPutSash stops once the
// child has moved on. For sum 10 and sash 3, cells 0 to 6 turn magenta for the term 7 and cells 7
// to 9 green for the sash.
Eng::Routine ThisActivity::GlowSelectedSash(Eng::Handle<Window> window, std::int32_t index, std::int32_t term) {
  const Eng::Handle<Sash> selected = _selectedSash;
  const std::int32_t s = selected ? selected->CurrentNumber() : 0;
  for (std::size_t i = 0; i < _inventory.size(); ++i) {
    const auto& sash = _inventory[i];
    if (!sash || sash == selected || sash->LastPointIndex >= 0) continue;
    StopBlink(sash->Outline(), _inventoryTweens, i, true);
  }
  // The outline is inactive if an earlier call hid it while another sash was chosen; it has to
  // glow again when the child comes back to this one.
  if (selected && selected->Outline() && !selected->Outline()->Owner()->ActiveSelf())
    Glow(selected->Outline(), _inventoryTweens, static_cast<std::size_t>(selected->Index));
  if (window) {
    Glow(window->DropPointOutLine(), _windowLeftTweens, static_cast<std::size_t>(index));
    Glow(window->LeftSashOutLine(), _windowRightTweens, static_cast<std::size_t>(index));
  }
  std::vector<Eng::Handle<Eng::SpriteRenderer>> cells;
  if (_tenFrame) cells = _tenFrame->Items();
  for (std::size_t j = 0; j < cells.size(); ++j)
    if (cells[j])
      Tweening::ColorTo(cells[j].Get(), Eng::Color(static_cast<std::int32_t>(j) < term ? _magenta : _green), 0.2f);
  co_await Say(_classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_Mis2_2, true, true);
  co_await Eng::Seconds(0.5f);
  // Lights the sash's share, from the term up to the sum: cells 7, 8 and 9 in the example, just
  // before "3" is spoken.
  for (std::int32_t j = std::max(term, 0); j < _sum && static_cast<std::size_t>(j) < cells.size(); ++j)
    Glow(cells[static_cast<std::size_t>(j)], _tenframeTweens, static_cast<std::size_t>(j));
  co_await PlayNumberSoundRoutine(s, 0.0f);
  co_await Eng::Seconds(0.5f);
  co_await Say(_classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_Mis2_3);
  // Counts the window's share aloud from 1, lighting one cell per number. The count goes on even
  // if the frame has fewer cells.
  for (std::int32_t i = 0; i < term; ++i) {
    if (static_cast<std::size_t>(i) < cells.size())
      Glow(cells[static_cast<std::size_t>(i)], _tenframeTweens, static_cast<std::size_t>(i));
    co_await PlayNumberSoundRoutine(i + 1, 0.0f);
  }
  co_await Eng::Seconds(0.5f);
  co_await PlayNumberSoundRoutine(term, 0.0f);
  co_await Say(_classroom_Math_Block2_NumberBonds_Choose_Terms_WithSum_Mis2_4);
  co_await PlayNumberSoundRoutine(s, 0.0f);
  co_await Say(_classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_Mis2_4);
}

// Points from a free sash to the window it completes, again and again, until no window is empty;
// then it points to the next button.
Eng::Routine ThisActivity::HandRoutine() {
  for (;;) {
    bool anyEmpty = false;
    for (const auto& window : _windows) anyEmpty = anyEmpty || (window && !window->SelectedSash());
    if (!anyEmpty) {
      co_await TutorialNextHandCoroutine([this] { return _draggingSashCount > 0; });
      co_return;
    }
    if (_draggingSashCount > 0) {
      // Gives up the frame before looking again; without this the loop would never return while a
      // sash is held.
      co_await Eng::NextFrame{};
      continue;
    }
    // Prefers the sash the child last picked up if it is still outside the windows, so the hand
    // agrees with the spoken explanation. Otherwise the first one in the inventory is used.
    Sash* candidate = _selectedSash && _selectedSash->LastPointIndex < 0 ? _selectedSash.Get() : nullptr;
    for (std::size_t i = 0; i < _inventory.size() && !candidate; ++i)
      if (_inventory[i] && _inventory[i]->LastPointIndex < 0) candidate = _inventory[i].Get();
    Window* target = nullptr;
    for (const auto& window : _windows)
      if (candidate && window && !window->IsCompleted(_sum) &&
          window->CurrentNumber() + candidate->CurrentNumber() == _sum) {
        target = window.Get();
        break;
      }
    if (!target) {
      // No window this sash completes: nothing to point at (the deal needs
      // as many windows as the sum allows).
      co_await Eng::NextFrame{};
      continue;
    }
    co_await TutorialMovingHandCoroutine([this] { return _draggingSashCount > 0; },
                                         candidate->GetTransform()->Position(), target->RightSashPosition(), 5.0f,
                                         5.0f, 3.0f, 0.7f);
  }
}

// --- tutorial --------------------------------------------------------------------------------

Eng::Routine ThisActivity::TutorialCoroutine() {
  // The hand moves from the middle of the sash row to the middle of the window row, so it shows
  // the gesture without giving away a pair.
  auto mid = [](const Eng::Vector3& a, const Eng::Vector3& b) { return (a + b) * 0.5f; };
  const Eng::Vector3 start =
      _inventory.empty() || !_inventory.front() || !_inventory.back()
          ? Eng::Vector3{}
          : mid(_inventory.front()->GetTransform()->Position(), _inventory.back()->GetTransform()->Position());
  const Eng::Vector3 end = _windows.empty() || !_windows.front() || !_windows.back()
                               ? Eng::Vector3{}
                               : mid(_windows.front()->GetTransform()->Position(),
                                     _windows.back()->GetTransform()->Position());
  // True for a drag, a tap or a sash that has landed. The hand is shown again as long as a window
  // is empty, and then the next button is pointed out.
  auto acted = [this] { return Quarn::Util::Check(_isBeginDrag) || Quarn::Util::Check(_isPointFound); };
  for (;;) {
    bool anyEmpty = false;
    for (const auto& window : _windows) anyEmpty = anyEmpty || (window && !window->SelectedSash());
    if (!anyEmpty) break;
    co_await TutorialMovingHandCoroutine(acted, start, end, 5.0f, 5.0f, 3.0f, 0.7f);
  }
  co_await TutorialNextHandCoroutine(acted);
}

// Records the sum and, per window, the number of its sash or "-" when it has none. Since
// SelectedSash is set before a slide begins, a sash on its way already counts.
void MathNumberBondsChooseAllTermsWithSumActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  digest.Add("sum", _sum);
  for (std::size_t w = 0; w < _windows.size(); ++w) {
    const auto& window = _windows[w];
    const auto sash = window ? window->SelectedSash() : nullptr;
    digest.Add("window[" + std::to_string(w) + "]", sash ? std::to_string(sash->CurrentNumber()) : std::string("-"));
  }
}

}  // namespace Halcyra::App::Classroom::Activities
