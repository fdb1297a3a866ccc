/*
 * Runs tweens and sequences on the device's frame. TweenManager hooks the Update and FixedSteps
 * phases and walks its list, calling Step on top-level tweens; a sequence instead calls Drive on
 * its children with times local to their slots. Both paths end in GotoElapsed, which turns elapsed
 * time into a loop and a position, shows it through the virtual ApplyLoopPosition and then fires
 * callbacks. A callback may kill the tween or change the list, so code re-checks _active after
 * firing, and removal from the list waits until no walk is running.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <limits>

#include "platform/engine/device/device.h"
#include "platform/engine/device/duration.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/object_pool.h"

namespace Tweening {

namespace {
// A quarter of the range leaves headroom, so adding two times that are each at most kForever
// cannot overflow.
constexpr std::int64_t kForever = std::numeric_limits<std::int64_t>::max() / 4;

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  // Compares with the remaining room rather than adding first, since signed overflow would be
  // undefined behaviour.
  return a > kForever - b ? kForever : a + b;
}
}  // namespace

// --- settings ------------------------------------------------------------------

Tween::Tween() = default;

TweenPtr Tween::SetEase(Ease ease) {
  // Overshoot and period keep whatever an earlier call set.
  _ease = ease;
  return Self();
}
TweenPtr Tween::SetEase(Ease ease, float overshootOrAmplitude) {
  _ease = ease;
  _overshoot = overshootOrAmplitude;
  return Self();
}
TweenPtr Tween::SetEase(Ease ease, float amplitude, float period) {
  _ease = ease;
  _overshoot = amplitude;
  _period = period;
  return Self();
}
TweenPtr Tween::SetDelay(float seconds) {
  _delay = seconds;
  _delayNs = Eng::DurationToNanos(seconds);
  return Self();
}
TweenPtr Tween::SetLoops(int loops, LoopType type) {
  // Stores -1 or a count of at least 1. Later code relies on this: a negative value means endless,
  // and _loops - 1 is a valid loop index otherwise.
  _loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  _loopType = type;
  return Self();
}
TweenPtr Tween::SetUpdate(bool independentUpdate) {
  _independent = independentUpdate;
  return Self();
}
TweenPtr Tween::SetUpdate(UpdateType type, bool independentUpdate) {
  // The manager caches how many tweens use the fixed step. Without the recount, a tween switched
  // to Fixed could be skipped because the count still says 0.
  if (_manager && type != _updateType) _manager->_recountDue = true;
  _updateType = type;
  _independent = independentUpdate;
  return Self();
}
TweenPtr Tween::SetTarget(const void* target) {
  _target = target;
  // An untyped pointer has no life record to watch, so a record left from an earlier engine target
  // must go, or its sweep would kill this tween.
  _targetLife.reset();
  return Self();
}
TweenPtr Tween::SetTarget(const Eng::Object* target) {
  _target = target;
  _targetLife = target ? target->Life() : nullptr;
  return Self();
}
TweenPtr Tween::SetRelative(bool relative) {
  _relative = relative;
  return Self();
}
TweenPtr Tween::SetSpeedBased(bool speedBased) {
  _speedBased = speedBased;
  return Self();
}
TweenPtr Tween::SetAutoKill(bool autoKill) {
  _autoKill = autoKill;
  return Self();
}
TweenPtr Tween::SetId(std::string id) {
  // Clearing an id that was never set allocates nothing; the other callback setters work the same
  // way.
  if (_extras || !id.empty()) MakeExtras().id = std::move(id);
  return Self();
}
TweenPtr Tween::OnStart(TweenCallback callback) {
  if (_extras || callback) MakeExtras().onStart = std::move(callback);
  return Self();
}
TweenPtr Tween::OnUpdate(TweenCallback callback) {
  // Read before the move below, which may leave callback empty. The flag must agree with the
  // stored callback, because GotoElapsed tests only the flag.
  _hasOnUpdate = static_cast<bool>(callback);
  if (_extras || callback) MakeExtras().onUpdate = std::move(callback);
  return Self();
}
TweenPtr Tween::OnStepComplete(TweenCallback callback) {
  _hasOnStepComplete = static_cast<bool>(callback);
  if (_extras || callback) MakeExtras().onStepComplete = std::move(callback);
  return Self();
}
TweenPtr Tween::OnComplete(TweenCallback callback) {
  if (_extras || callback) MakeExtras().onComplete = std::move(callback);
  return Self();
}
TweenPtr Tween::OnKill(TweenCallback callback) {
  if (_extras || callback) MakeExtras().onKill = std::move(callback);
  return Self();
}

Tween::Extras& Tween::MakeExtras() {
  if (!_extras) _extras = std::make_unique<Extras>();
  return *_extras;
}

const TweenCallback& Tween::Callback(TweenCallback Extras::*which) const {
  // Static because the function returns a reference, which must outlive the call when there are no
  // extras.
  static const TweenCallback kNone;  // immutable
  return _extras ? (*_extras).*which : kNone;
}

// --- queries ---------------------------------------------------------------------

const std::string& Tween::Id() const {
  static const std::string kNone;  // immutable
  return _extras ? _extras->id : kNone;
}

float Tween::Duration(bool includeLoops) const {
  const std::int64_t loop = LoopDurationNs();
  if (!includeLoops) return Eng::NanosToSeconds(loop);
  if (_loops < 0) return std::numeric_limits<float>::infinity();
  // The delay is not counted: 0.5 s with 3 loops gives 1.5 s, whatever the delay.
  return Eng::NanosToSeconds(loop * _loops);
}

float Tween::Elapsed(bool includeLoops) const {
  const std::int64_t loop = LoopDurationNs();
  if (includeLoops || loop == 0) return Eng::NanosToSeconds(_elapsedNs);
  // At the end the remainder would be 0: two loops of 0.5 s finish at 1.0 s, and 1.0 % 0.5 is 0,
  // so the full loop is returned instead.
  if (_complete) return Eng::NanosToSeconds(loop);
  return Eng::NanosToSeconds(_elapsedNs % loop);
}

Eng::WaitDone Tween::WaitForCompletion() const {
  // A weak pointer, so waiting does not keep the tween alive; a tween that is gone counts as done.
  // An endless tween ends this wait only by being killed.
  std::weak_ptr<const Tween> weak = weak_from_this();
  return Eng::WaitDone([weak] {
    auto t = weak.lock();
    return !t || !t->_active || t->_complete;
  });
}

Eng::WaitDone Tween::WaitForKill() const {
  std::weak_ptr<const Tween> weak = weak_from_this();
  return Eng::WaitDone([weak] {
    auto t = weak.lock();
    return !t || !t->_active;
  });
}

// --- control ---------------------------------------------------------------------

void Tween::Pause() { _playing = false; }
void Tween::Play() { _playing = true; }

void Tween::KillNow() {
  if (!_active) return;
  // Cleared before any callback runs, so a kill callback that kills the tween again returns at
  // once and nothing fires twice.
  _active = false;
  if (_manager) _manager->_pruneDue = true;
  OnKilled();
  Fire(Callback(&Extras::onKill));
}

void Tween::Kill(bool complete) {
  if (!_active) return;
  // An endless tween has no end to jump to, so it is killed without completing.
  if (complete && _loops >= 0) {
    Complete();
    return;
  }
  KillNow();
}

void Tween::Complete() {
  if (!_active || _loops < 0) return;
  if (!_started) {
    _stepped = true;
    StartNow();
    if (!_active) return;
  }
  // GotoElapsed counts from after the delay, hence the subtraction.
  GotoElapsed(FullLengthNs() - _delayNs, true);
  // GotoElapsed leaves the tween alive when auto-kill is off or it sits in a sequence, so the kill
  // is repeated here; it does nothing if the tween is already dead.
  KillNow();
}

// Returns whether the tween is still active afterwards, whether the callback threw or killed it
// itself. Callers must stop on false.
bool Tween::Fire(const TweenCallback& callback) {
  if (!callback) return _active;
  if (!Eng::Debug::Guard(callback)) {
    KillNow();
    return false;
  }
  return _active;
}

// --- stepping ----------------------------------------------------------------------

std::int64_t Tween::FullLengthNs() const {
  const std::int64_t loop = LoopDurationNs();
  // An endless tween counts as one loop, which gives a sequence a finite slot for it. A 0.5 s
  // delay with two 1 s loops makes 2.5 s.
  return SaturatingAdd(_delayNs, loop * (_loops < 0 ? 1 : _loops));
}

void Tween::StartNow() {
  // Set before the start callback, so a Complete() called from inside it does not start the tween
  // again. Startup comes after the callback and therefore reads values the callback has changed.
  _started = true;
  if (!Fire(Callback(&Extras::onStart))) return;
  if (!Eng::Debug::Guard([&] { Startup(); })) KillNow();
}

void Tween::Step(std::int64_t dtNs) {
  // A paused tween returns before the target check, so a swept target ends it only once it plays
  // again.
  if (!_active || !_playing) return;
  if (TargetDead()) {
    KillNow();
    return;
  }
  if (!_stepped) {
    _stepped = true;
    dtNs = 0;  // the first step starts the tween and advances it by 0
  }
  if (!_started) {
    _delayElapsedNs = SaturatingAdd(_delayElapsedNs, dtNs);
    if (_delayElapsedNs < _delayNs) return;
    // Time beyond the delay carries into the tween: with a 0.5 s delay and 0.2 s frames, the steps
    // count 0, 0.2, 0.4 and 0.6 s, and the last one starts the tween and advances it by 0.1 s.
    dtNs = _delayElapsedNs - _delayNs;
    StartNow();
    if (!_active) return;
  }
  GotoElapsed(SaturatingAdd(_elapsedNs, dtNs), true);
}

void Tween::Drive(std::int64_t localNs, bool callbacks) {
  if (!_active) return;
  if (TargetDead()) {
    KillNow();
    return;
  }
  // The sequence passes raw offsets, negative before the slot and too large after it. Clamping
  // turns these into the child's start or end.
  localNs = std::clamp<std::int64_t>(localNs, 0, FullLengthNs());
  // A finished child is clamped to the same time on each later frame; returning here keeps its
  // callbacks from firing again.
  if (_driven && localNs == _lastDriven) return;
  _driven = true;
  _lastDriven = localNs;
  // Inside the delay, or rewound to 0, a child that has started shows its start values silently,
  // and one that has not stays unstarted. Time 0 with callbacks falls through, which is how a
  // child without delay starts at its slot.
  if (localNs < _delayNs || (localNs == 0 && !callbacks)) {
    if (_started) GotoElapsed(0, false);
    return;
  }
  if (!_started) {
    StartNow();
    if (!_active) return;
  }
  GotoElapsed(localNs - _delayNs, callbacks);
}

void Tween::GotoElapsed(std::int64_t elapsedNs, bool callbacks) {
  const std::int64_t loop = LoopDurationNs();
  const bool endless = _loops < 0;
  const std::int64_t total = endless ? kForever : (loop == 0 ? 0 : loop * _loops);
  elapsedNs = std::clamp<std::int64_t>(elapsedNs, 0, total);
  _elapsedNs = elapsedNs;

  int loopIndex = 0;
  std::int64_t position = 0;
  int completed = 0;
  const bool atEnd = !endless && elapsedNs >= total;
  if (atEnd) {
    // The end belongs to the last loop at its full length. Three 1 s loops at 3 s give loop 2,
    // position 1 s; plain division would give loop 3, position 0 and show the start values.
    loopIndex = _loops - 1;
    position = loop;
    completed = _loops;
  } else if (loop > 0) {
    loopIndex = static_cast<int>(std::min<std::int64_t>(elapsedNs / loop, INT32_MAX));
    position = elapsedNs % loop;
    completed = loopIndex;
  }
  if (!Eng::Debug::Guard([&] { ApplyLoopPosition(loopIndex, position); })) {
    KillNow();
    return;
  }
  // Showing a sequence runs its children's callbacks, and one of them may have killed it.
  if (!_active) return;
  // Taking the smaller count means moving backwards fires no step-complete, while going from 1 to
  // 3 finished loops in one step fires two.
  const int before = std::min(_completedLoops, completed);
  _completedLoops = completed;
  // Moving back from the end re-arms completion, so a child in a looping sequence can complete
  // again.
  if (!atEnd) _complete = false;
  if (!callbacks) return;
  // (An unset callback leaves the tween active: nothing to fire.)
  if (_hasOnUpdate && !Fire(Callback(&Extras::onUpdate))) return;
  if (_hasOnStepComplete)
    for (int i = before; i < completed; ++i)
      if (!Fire(Callback(&Extras::onStepComplete))) return;
  if (atEnd && !_complete) {
    _complete = true;
    if (!Fire(Callback(&Extras::onComplete))) return;
    // A child stays alive after completing, because its sequence may still rewind it; the sequence
    // kills it in OnKilled.
    if (_autoKill && !_inSequence) KillNow();
  }
}

void Tween::ApplyLoopPosition(int loop, std::int64_t positionNs) {
  const std::int64_t duration = LoopDurationNs();
  // Zero duration counts as finished, which also avoids dividing by zero.
  float t = duration == 0 ? 1.0f
                          : static_cast<float>(static_cast<double>(positionNs) /
                                               static_cast<double>(duration));
  // Mirrored before easing, so a yoyo loop retraces the same curve backwards: progress 0.25 is
  // shown as EaseOf(0.75).
  if (IsYoyoLoop(loop)) t = 1.0f - t;
  ApplyEased(EaseOf(t));
}

void Tween::Register(const TweenPtr& tween) { TweenManager::Current().Add(tween); }

// --- sequences -----------------------------------------------------------------------

SequencePtr Sequence::Create() {
  auto sequence = Eng::MakePooled<Sequence>();
  Register(sequence);
  return sequence;
}

SequencePtr Sequence::SelfSequence() { return std::static_pointer_cast<Sequence>(Self()); }

void Sequence::Adopt(const TweenPtr& tween) {
  // The manager drops the child at its next prune; until then Walk passes over it because of
  // _inSequence.
  if (tween->_manager) tween->_manager->_pruneDue = true;
  tween->_inSequence = true;
  tween->_stepped = true;
}

void Sequence::AddEntry(Entry entry) {
  entry.order = _nextOrder++;
  // Inserting after equal start times keeps entries that begin together in the order they were
  // added.
  auto at = std::upper_bound(_entries.begin(), _entries.end(), entry,
                             [](const Entry& a, const Entry& b) { return a.startNs < b.startNs; });
  _entries.insert(at, std::move(entry));
  Recompute();
}

void Sequence::Recompute() {
  std::int64_t end = 0;
  for (auto& e : _entries) {
    // Child lengths are read here, so a delay or loop count set on a child after it was added does
    // not move the sequence's end until another entry is added.
    const std::int64_t length = e.tween ? e.tween->FullLengthNs() : 0;
    end = std::max(end, SaturatingAdd(e.startNs, length));
  }
  _durationNs = end;
  _duration = Eng::NanosToSeconds(end);
}

SequencePtr Sequence::Append(const TweenPtr& tween) {
  if (!tween) return SelfSequence();
  Adopt(tween);
  // Taken before AddEntry extends _durationNs. After appending 1 s and 2 s tweens this is 1 s, so
  // a joined tween starts beside the second one.
  _lastAppendStartNs = _durationNs;
  AddEntry({tween, nullptr, _durationNs});
  return SelfSequence();
}

SequencePtr Sequence::Join(const TweenPtr& tween) {
  if (!tween) return SelfSequence();
  Adopt(tween);
  AddEntry({tween, nullptr, _lastAppendStartNs});
  return SelfSequence();
}

SequencePtr Sequence::Insert(float atPosition, const TweenPtr& tween) {
  if (!tween) return SelfSequence();
  Adopt(tween);
  AddEntry({tween, nullptr, Eng::DurationToNanos(atPosition)});
  return SelfSequence();
}

SequencePtr Sequence::Prepend(const TweenPtr& tween) {
  if (!tween) return SelfSequence();
  Adopt(tween);
  const std::int64_t shift = tween->FullLengthNs();
  for (auto& e : _entries) e.startNs = SaturatingAdd(e.startNs, shift);
  // Shifted with the entries, so a later Join still lines up with the same tween.
  _lastAppendStartNs = SaturatingAdd(_lastAppendStartNs, shift);
  AddEntry({tween, nullptr, 0});
  return SelfSequence();
}

SequencePtr Sequence::AppendInterval(float seconds) {
  // An interval is an empty slot at its end: it keeps the length.
  AddEntry({nullptr, nullptr, SaturatingAdd(_durationNs, Eng::DurationToNanos(seconds))});
  return SelfSequence();
}

SequencePtr Sequence::PrependInterval(float seconds) {
  const std::int64_t shift = Eng::DurationToNanos(seconds);
  for (auto& e : _entries) e.startNs = SaturatingAdd(e.startNs, shift);
  _lastAppendStartNs = SaturatingAdd(_lastAppendStartNs, shift);
  AddEntry({nullptr, nullptr, shift});  // keeps the interval in the length
  return SelfSequence();
}

SequencePtr Sequence::AppendCallback(TweenCallback callback) {
  // Placed at the current end. Entries are driven by start time, so tweens that began earlier
  // reach their end in that step before the callback runs.
  AddEntry({nullptr, std::move(callback), _durationNs});
  return SelfSequence();
}

SequencePtr Sequence::InsertCallback(float atPosition, TweenCallback callback) {
  AddEntry({nullptr, std::move(callback), Eng::DurationToNanos(atPosition)});
  return SelfSequence();
}

void Sequence::DriveForward(std::int64_t from, std::int64_t to) {
  auto self = Self();  // callbacks may drop the last outside reference
  // Uses an index and copies the entry's pointer and callback, because a callback may add entries
  // and reallocate the vector.
  for (std::size_t i = 0; i < _entries.size() && IsActive(); ++i) {
    TweenPtr child = _entries[i].tween;
    const std::int64_t start = _entries[i].startNs;
    if (child) {
      // Started children are driven even past their slot, so a long frame still brings them to
      // their exact end.
      if (to >= start || child->HasStarted()) child->Drive(to - start, true);
    } else if (_entries[i].callback && !_entries[i].fired && to >= start &&
               (from < start || from == 0)) {
      // Reached when the step crosses the start, as with 0.9 to 1.1 s over a callback at 1.0 s;
      // from == 0 admits one placed at 0. Marking it before the call prevents a second run in the
      // same loop.
      _entries[i].fired = true;
      TweenCallback callback = _entries[i].callback;
      if (!Fire(callback)) return;
    }
  }
}

void Sequence::DriveBackward(std::int64_t to) {
  // Goes in reverse, so where children change the same value the earliest one is applied last and
  // its start values remain. Callback entries are not run backwards.
  for (auto it = _entries.rbegin(); it != _entries.rend() && IsActive(); ++it)
    if (it->tween && it->tween->HasStarted()) it->tween->Drive(to - it->startNs, false);
}

void Sequence::ApplyLoopPosition(int loop, std::int64_t positionNs) {
  const bool backwards = IsYoyoLoop(loop);
  const std::int64_t p = backwards ? _durationNs - positionNs : positionNs;
  // On a new loop the previous forward loop is finished first. With a 1 s restarting loop, going
  // from 0.9 to 1.1 s drives 0.9 to 1.0, rewinds to 0, re-arms the callbacks and then drives 0 to
  // 0.1. Loops passed over whole in one step are not played.
  if (loop != _lastLoop) {
    if (_lastLoop >= 0 && !IsYoyoLoop(_lastLoop)) {
      DriveForward(_lastPositionNs, _durationNs);  // finish the loop that ended
      _lastPositionNs = _durationNs;
    }
    if (!backwards) {
      if (_lastLoop >= 0) DriveBackward(0);  // rewind for a restarted loop
      for (auto& e : _entries) e.fired = false;
      _lastPositionNs = 0;
    }
    _lastLoop = loop;
  }
  if (!IsActive()) return;
  if (backwards) {
    DriveBackward(p);
  } else {
    DriveForward(_lastPositionNs, p);
  }
  _lastPositionNs = p;
}

void Sequence::OnKilled() {
  for (auto& e : _entries)
    if (e.tween) e.tween->KillNow();
}

// --- the manager -----------------------------------------------------------------------

TweenManager& TweenManager::Of(Eng::Device& device) {
  auto& manager = device.Slot<TweenManager>();
  if (!manager._hooked) {
    manager._hooked = true;
    // Starts both clocks at the present; otherwise the first delta would cover the device's whole
    // running time.
    manager._lastScaledNs = device.Clock().ScaledNanos();
    manager._lastUnscaledNs = device.Clock().UnscaledNanos();
    // After the components' updates (which use Device::kEngineFirst).
    device.AddPhaseHook(Eng::FramePhase::Update,
                        [&manager](Eng::Device& d) { manager.StepNormal(d); });
    device.AddPhaseHook(Eng::FramePhase::FixedSteps,
                        [&manager](Eng::Device& d) { manager.StepFixed(d); });
  }
  return manager;
}

TweenManager& TweenManager::Current() { return Of(Eng::Device::Current()); }

TweenManager::~TweenManager() {
  // Tweens held elsewhere outlive the device.
  for (auto& t : _tweens) t->_manager = nullptr;
}

void TweenManager::Add(const TweenPtr& tween) {
  if (!tween) return;
  tween->_manager = this;
  if (tween->_updateType == UpdateType::Fixed) ++_fixedCount;
  // A tween already dead or owned by a sequence is still listed, then removed at the next prune.
  if (!tween->_active || tween->_inSequence) _pruneDue = true;
  _tweens.push_back(tween);
}

// Steps the tweens of the list as it stood at the start; tweens made
// meanwhile wait for the next step.
template <class F>
void TweenManager::Walk(F&& step) {
  // While the depth is above 0, Prune returns at once, so a callback that kills tweens cannot
  // shift the indexes or free the tween being stepped. The outermost walk prunes at its end.
  ++_passDepth;
  const std::size_t count = _tweens.size();
  for (std::size_t i = 0; i < count && i < _tweens.size(); ++i) {
    Tween* t = _tweens[i].get();  // the list keeps it alive until pruned
    if (!t->_inSequence) step(*t);
  }
  --_passDepth;
  Prune();
}

void TweenManager::StepNormal(Eng::Device& device) {
  const std::int64_t scaled = device.Clock().ScaledNanos();
  const std::int64_t unscaled = device.Clock().UnscaledNanos();
  const std::int64_t dtScaled = scaled - _lastScaledNs;
  const std::int64_t dtUnscaled = unscaled - _lastUnscaledNs;
  // Stored before the walk and on each Update, even with no tweens, so a new tween never receives
  // time that passed earlier.
  _lastScaledNs = scaled;
  _lastUnscaledNs = unscaled;
  Walk([&](Tween& t) {
    if (t._updateType == UpdateType::Normal) t.Step(t._independent ? dtUnscaled : dtScaled);
  });
}

void TweenManager::StepFixed(Eng::Device& device) {
  if (_recountDue) Recount();
  if (_fixedCount == 0) {
    // The walk is skipped, so killed tweens still waiting for removal are cleared here.
    Prune();
    return;
  }
  const std::int64_t dt = device.Clock().FixedDeltaNanos();
  Walk([&](Tween& t) {
    if (t._updateType == UpdateType::Fixed) t.Step(dt);
  });
}

void TweenManager::Recount() {
  _recountDue = false;
  _fixedCount = static_cast<std::size_t>(std::count_if(
      _tweens.begin(), _tweens.end(),
      [](const TweenPtr& t) { return t->_updateType == UpdateType::Fixed; }));
}

void TweenManager::Prune() {
  if (!_pruneDue || _passDepth > 0) return;
  _pruneDue = false;
  std::size_t fixedGone = 0;
  std::erase_if(_tweens, [&](const TweenPtr& t) {
    const bool gone = !t->_active || t->_inSequence;
    if (gone) {
      if (t->_updateType == UpdateType::Fixed) ++fixedGone;
      // Someone else may still hold the tween, and its setters must no longer reach this manager.
      t->_manager = nullptr;
    }
    return gone;
  });
  // Asks for a recount rather than subtracting, since the cached count may already be out of date
  // after a change of update type.
  if (fixedGone > 0) _recountDue = true;
}

std::vector<TweenPtr> TweenManager::ActiveTweens() const {
  std::vector<TweenPtr> out;
  for (auto& t : _tweens)
    if (t->_active && !t->_inSequence) out.push_back(t);
  return out;
}

int TweenManager::Kill(const void* target, bool complete) {
  int count = 0;
  // Works on a copied list that holds references, so callbacks may add or kill tweens meanwhile.
  // The second _active check leaves out those an earlier callback killed, so the count covers just
  // the kills made here. A null target matches tweens that were given none.
  for (auto& t : ActiveTweens()) {
    if (t->_target != target || !t->_active) continue;
    t->Kill(complete);
    ++count;
  }
  Prune();
  return count;
}

int TweenManager::KillAll(bool complete) {
  int count = 0;
  for (auto& t : ActiveTweens()) {
    if (!t->_active) continue;
    t->Kill(complete);
    ++count;
  }
  Prune();
  return count;
}

bool TweenManager::IsTweening(const void* target) const {
  for (auto& t : _tweens)
    if (t->_active && !t->_inSequence && t->_target == target) return true;
  return false;
}

}  // namespace Tweening
