#pragma once
// Tweens: values animated over time on the device frame.
//
// Timing. A tween starts at the first tween step after it was made: its
// start callback runs, its start values are read (so a tween made in one
// handler starts from wherever later code of that frame left its target),
// and it advances by 0. Every later step advances it by the frame's delta:
// scaled time by default, unscaled time with SetUpdate(true) (fades, timers,
// delayed calls), the fixed delta with UpdateType::Fixed. Normal and
// unscaled tweens step in the Update phase after the components' updates;
// fixed tweens in each fixed step. A delay runs before the start. Durations
// are counted in whole nanoseconds (rounded to the microsecond once), so a
// 0.6 s tween at 0.02 s frames completes on the 30th frame after its start.
// A zero duration completes at the first step.
//
// Callbacks of one step run in the order start (first step only), update,
// step-complete (once per finished loop), complete, kill. Kill(false) runs
// only the kill callback; Kill(true) and Complete() first jump to the end
// (update, step-complete, complete) and then kill. A callback or setter
// that throws is logged and its tween is killed (its kill callback runs).
// A tween whose target object is swept is killed at its next step, with
// its kill callback only.
//
// Sequences hold tweens on a timeline (append, join, insert, prepend,
// intervals and callbacks). A child starts, and takes its start values,
// when the sequence's time reaches it; it runs under the sequence (its own
// update settings and speed basis are ignored) and completes before the
// sequence does. A sequence that ends or is killed kills its children
// first (their kill callbacks run before its own). Kill(target) reaches
// top-level tweens only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scene/object.h"
#include "platform/engine/scene/routine.h"
#include "platform/tween/ease.h"

namespace Eng {
class Device;
}

namespace Tweening {

enum class LoopType { Restart = 0, Yoyo = 1 };
enum class UpdateType { Normal = 0, Fixed = 1 };

class Tween;
class Sequence;
class TweenManager;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;
using TweenCallback = std::function<void()>;

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;
  virtual ~Tween() = default;

  // --- settings (chainable; set them before the tween starts) ---
  TweenPtr SetEase(Ease ease);
  // Back: the overshoot; elastic: the amplitude.
  TweenPtr SetEase(Ease ease, float overshootOrAmplitude);
  TweenPtr SetEase(Ease ease, float amplitude, float period);
  TweenPtr SetDelay(float seconds);
  // -1 loops for ever.
  TweenPtr SetLoops(int loops, LoopType type = LoopType::Restart);
  // true: unscaled time (independent of the time scale).
  TweenPtr SetUpdate(bool independentUpdate);
  TweenPtr SetUpdate(UpdateType type, bool independentUpdate = false);
  // The object Kill(target) finds the tween by. An engine object also ends
  // the tween when it is swept.
  TweenPtr SetTarget(const void* target);
  TweenPtr SetTarget(const Eng::Object* target);
  // The end value is an offset from the start value.
  TweenPtr SetRelative(bool relative = true);
  // The duration given is a speed (units per second); the duration becomes
  // distance / speed when the tween starts. Ignored inside a sequence.
  TweenPtr SetSpeedBased(bool speedBased = true);
  // Off: a completed tween stays until killed.
  TweenPtr SetAutoKill(bool autoKill);
  TweenPtr SetId(std::string id);

  TweenPtr OnStart(TweenCallback callback);
  TweenPtr OnUpdate(TweenCallback callback);
  TweenPtr OnStepComplete(TweenCallback callback);
  TweenPtr OnComplete(TweenCallback callback);
  TweenPtr OnKill(TweenCallback callback);

  // --- control ---
  void Kill(bool complete = false);
  // Starts the tween when it has not started, jumps to the end values,
  // runs update, step-complete and complete, then kills it. Tweens that
  // loop for ever are not completed.
  void Complete();
  void Pause();
  void Play();

  // --- queries ---
  // Exists and was not killed.
  bool IsActive() const { return _active; }
  bool IsPlaying() const { return _active && _playing && !_complete; }
  bool IsComplete() const { return _complete; }
  bool HasStarted() const { return _started; }
  bool IsInSequence() const { return _inSequence; }
  float Duration(bool includeLoops = true) const;
  float Elapsed(bool includeLoops = true) const;
  int CompletedLoops() const { return _completedLoops; }
  int Loops() const { return _loops; }
  float Delay() const { return _delay; }
  Ease GetEase() const { return _ease; }
  const void* Target() const { return _target; }
  const std::string& Id() const;
  UpdateType GetUpdateType() const { return _updateType; }
  bool IsIndependentUpdate() const { return _independent; }
  // A routine wait that ends once the tween completed or was killed.
  Eng::WaitDone WaitForCompletion() const;
  Eng::WaitDone WaitForKill() const;

 protected:
  Tween();
  TweenPtr Self() { return shared_from_this(); }

  // Reads the start values (when the tween starts).
  virtual void Startup() {}
  // Shows the tween at a position of one loop (0..one loop's duration).
  virtual void ApplyLoopPosition(int loop, std::int64_t positionNs);
  // Shows the eased position (0 start, 1 end) of a plain tween.
  virtual void ApplyEased(float) {}
  // After the tween was killed (sequences kill their children).
  virtual void OnKilled() {}
  // Length of one loop as it will be once started.
  std::int64_t LoopDurationNs() const { return _durationNs; }
  bool IsYoyoLoop(int loop) const { return _loopType == LoopType::Yoyo && loop % 2 == 1; }

 private:
  friend class TweenManager;
  friend class Sequence;

  // What only the start, the end, sequences and queries read: the id and
  // the callbacks, in a block of their own made when the first is set.
  struct Extras {
    std::string id;
    TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;
  };

  // The manager's step (top-level tweens).
  void Step(std::int64_t dtNs);
  // A sequence's drive, with the local time from the child's slot start.
  void Drive(std::int64_t localNs, bool callbacks);
  std::int64_t FullLengthNs() const;  // delay + loops (one for endless)
  void StartNow();
  void GotoElapsed(std::int64_t elapsedNs, bool callbacks);
  bool Fire(const TweenCallback& callback);
  bool TargetDead() const { return _targetLife && !_targetLife->object; }
  void KillNow();
  Extras& MakeExtras();
  // The callback, empty when none was set.
  const TweenCallback& Callback(TweenCallback Extras::*which) const;

  // A frame's walk over many tweens reads as few cache lines of each as it
  // can: what a step does not read comes first, then what it reads, which
  // a tween kind's own step fields follow.
  TweenManager* _manager = nullptr;  // the manager that steps it (top level)
  const void* _target = nullptr;
  std::unique_ptr<Extras> _extras;
  std::int64_t _lastDriven = -1;
  float _delay = 0.0f;
  bool _driven = false;  // driven by its sequence at least once

 protected:
  // --- read by every step (these and those below) ---
  std::int64_t _durationNs = 0;
  float _duration = 0.0f;
  bool _speedBased = false;
  bool _relative = false;
  bool _inSequence = false;

 private:
  std::int64_t _elapsedNs = 0;  // since the start, across loops
  std::int64_t _delayNs = 0;
  std::int64_t _delayElapsedNs = 0;
  std::shared_ptr<Eng::detail::ObjectLife> _targetLife;
  int _loops = 1;
  int _completedLoops = 0;
  LoopType _loopType = LoopType::Restart;
  Ease _ease = Ease::Unset;
  float _overshoot = kDefaultOvershoot;
  float _period = kDefaultPeriod;
  UpdateType _updateType = UpdateType::Normal;
  bool _active = true;
  bool _playing = true;
  bool _started = false;
  bool _complete = false;
  bool _stepped = false;  // had its first step
  bool _independent = false;
  bool _autoKill = true;
  // Whether the callbacks of every step are set (a step reads these rather
  // than the callbacks themselves).
  bool _hasOnUpdate = false;
  bool _hasOnStepComplete = false;

 protected:
  float EaseOf(float t) const { return Evaluate(_ease, t, _overshoot, _period); }
  // For a tween kind's factory: registers it with the current device.
  static void Register(const TweenPtr& tween);
};

class Sequence final : public Tween {
 public:
  Sequence() = default;
  // After everything so far.
  SequencePtr Append(const TweenPtr& tween);
  // At the start of the last appended (or joined) tween.
  SequencePtr Join(const TweenPtr& tween);
  // At a time from the sequence's start.
  SequencePtr Insert(float atPosition, const TweenPtr& tween);
  // At the start; everything else moves later by its length.
  SequencePtr Prepend(const TweenPtr& tween);
  SequencePtr AppendInterval(float seconds);
  SequencePtr PrependInterval(float seconds);
  SequencePtr AppendCallback(TweenCallback callback);
  SequencePtr InsertCallback(float atPosition, TweenCallback callback);

  static SequencePtr Create();

 protected:
  void ApplyLoopPosition(int loop, std::int64_t positionNs) override;
  void OnKilled() override;

 private:
  struct Entry {
    TweenPtr tween;
    TweenCallback callback;
    std::int64_t startNs = 0;
    int order = 0;
    bool fired = false;
  };
  SequencePtr SelfSequence();
  void Adopt(const TweenPtr& tween);
  void AddEntry(Entry entry);
  void Recompute();
  void DriveForward(std::int64_t from, std::int64_t to);
  void DriveBackward(std::int64_t to);

  std::vector<Entry> _entries;  // by start time, then insertion
  std::int64_t _lastAppendStartNs = 0;
  int _nextOrder = 0;
  int _lastLoop = -1;
  std::int64_t _lastPositionNs = 0;
};

// Per device: every top-level tween, stepped by the device frame.
class TweenManager {
 public:
  static TweenManager& Of(Eng::Device& device);
  static TweenManager& Current();

  TweenManager() = default;
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  void Add(const TweenPtr& tween);
  // Top-level tweens that are active, in creation order.
  std::vector<TweenPtr> ActiveTweens() const;
  // Kills every top-level tween with this target; returns how many.
  int Kill(const void* target, bool complete);
  int KillAll(bool complete);
  bool IsTweening(const void* target) const;

 private:
  friend class Tween;
  friend class Sequence;
  void StepNormal(Eng::Device& device);
  void StepFixed(Eng::Device& device);
  template <class F>
  void Walk(F&& step);
  void Prune();
  void Recount();

  bool _hooked = false;
  std::int64_t _lastScaledNs = 0;
  std::int64_t _lastUnscaledNs = 0;
  // Top-level tweens in creation order. A step walks the list in place (as
  // it stood when the step began); killed tweens and tweens taken into a
  // sequence leave it after the step, and only when there are any.
  std::vector<TweenPtr> _tweens;
  int _passDepth = 0;
  bool _pruneDue = false;
  bool _recountDue = false;
  std::size_t _fixedCount = 0;  // tweens on the fixed step (fixed steps skip when none)
};

}  // namespace Tweening
