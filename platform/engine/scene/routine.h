#pragma once
// Routines: work spread over frames, written as C++20 coroutines.
//
//   Engine::Routine Blink(Eng::Handle<Lamp> lamp) {
//     for (int i = 0; i < 3; ++i) {
//       lamp->Toggle();
//       co_await Engine::Seconds(0.5f);
//     }
//     co_await Engine::EndOfFrame{};
//     co_await OtherRoutine();          // nested: runs to its end first
//   }
//   behaviour->StartRoutine(Blink(lamp));
//
// A Routine is lazy: nothing runs until it is stepped. Started on a component
// (Behaviour::StartRoutine) the scheduler steps it: the first step inside the
// start call, later steps when its wait is over (docs/ARCHITECTURE.md,
// "Routines"). It can also be stepped by hand: Step() runs to the next wait
// and returns false once finished; Current() is the wait it now waits on.
// Nested routines are driven inside Step(), so Current() is always the
// innermost wait and a routine that steps others by hand and yields their
// Current() behaves as if the scheduler ran them.
//
// Parameters are copied into the coroutine frame; references and lambda
// captures are not, so pass what the routine needs by value (handles).
// Stopping a routine destroys its frame: destructors of its locals run, so
// RAII plays the part of "finally".
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace Eng {

class Routine;
class RoutineHandle;

namespace detail {
// What a routine handle and a routine wait see of a started routine.
struct RoutineRecordBase {
  bool finished = false;
};
}  // namespace detail

// --- waits -----------------------------------------------------------------
struct NextFrame {};
struct EndOfFrame {};
// Seconds of scaled time (unscaled = false) or of real (unscaled) time.
struct Seconds {
  explicit Seconds(float s, bool unscaledTime = false) : seconds(s), unscaled(unscaledTime) {}
  float seconds;
  bool unscaled;
};
struct SecondsRealtime : Seconds {
  explicit SecondsRealtime(float s) : Seconds(s, true) {}
};
// Goes on once the predicate holds (Until) or stops holding (While).
struct Until {
  explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
};
struct While {
  explicit While(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
};
// Goes on once an operation (tween, load, request, ...) reports done.
struct WaitDone {
  explicit WaitDone(std::function<bool()> done) : isDone(std::move(done)) {}
  std::function<bool()> isDone;
};

// What a routine waits on: any of the waits above, or a started routine.
class Wait {
 public:
  enum class Kind { NextFrame, Seconds, SecondsRealtime, EndOfFrame, Until, While, Done, Routine };

  Wait() = default;
  Wait(NextFrame) {}
  Wait(EndOfFrame) : _kind(Kind::EndOfFrame) {}
  Wait(Seconds s) : _kind(s.unscaled ? Kind::SecondsRealtime : Kind::Seconds), _seconds(s.seconds) {}
  Wait(Until u) : _kind(Kind::Until), _predicate(std::move(u.predicate)) {}
  Wait(While w) : _kind(Kind::While), _predicate(std::move(w.predicate)) {}
  Wait(WaitDone d) : _kind(Kind::Done), _predicate(std::move(d.isDone)) {}
  Wait(const RoutineHandle& routine);

  Kind GetKind() const noexcept { return _kind; }
  float SecondsToWait() const noexcept { return _seconds; }
  // Whether the wait needs no more frames (predicate kinds and routines only).
  bool IsSatisfied() const;

 private:
  Kind _kind = Kind::NextFrame;
  float _seconds = 0;
  std::function<bool()> _predicate;
  std::weak_ptr<detail::RoutineRecordBase> _routine;  // the awaited routine
};

// --- the coroutine type ----------------------------------------------------
class Routine {
 public:
  struct promise_type;
  using handle_type = std::coroutine_handle<promise_type>;

  struct WaitAwaiter {
    promise_type* promise;
    bool ready = false;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(handle_type) const noexcept {}
    void await_resume() const;
  };

  struct promise_type {
    Wait current;
    handle_type nested;  // owned: the routine awaited with co_await
    std::exception_ptr error;
    std::exception_ptr nestedError;

    promise_type() = default;
    promise_type(const promise_type&) = delete;
    promise_type& operator=(const promise_type&) = delete;
    ~promise_type();

    // The coroutine frame comes from the current device's pool (the heap
    // with none), like the scheduler's records, so a routine pass walks
    // frames that lie together; the frame keeps its pool alive, so it may
    // be destroyed after its device, on any thread.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    Routine get_return_object() noexcept { return Routine(handle_type::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    WaitAwaiter await_transform(Wait wait) {
      current = std::move(wait);
      return {this};
    }
    WaitAwaiter await_transform(Routine&& routine);
    WaitAwaiter yield_value(Wait wait) { return await_transform(std::move(wait)); }
    WaitAwaiter yield_value(Routine&& routine) { return await_transform(std::move(routine)); }
  };

  Routine() noexcept = default;
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  // Runs to the next wait; false once the routine has finished (then and on
  // every later call). An exception thrown by the routine ends it and
  // propagates out of Step.
  bool Step();
  // The innermost wait; the last one after the routine finished.
  const Wait& Current() const;
  bool IsFinished() const noexcept { return !_handle || _handle.done(); }
  bool IsValid() const noexcept { return static_cast<bool>(_handle); }
  // Destroys the frame (and the frames of routines it awaits).
  void Reset() noexcept;

  handle_type Release() noexcept { return std::exchange(_handle, {}); }

 private:
  explicit Routine(handle_type handle) noexcept : _handle(handle) {}
  static bool StepHandle(handle_type handle);
  static void DestroyChain(handle_type handle) noexcept;
  handle_type _handle;
};

// A weak reference to a started routine. It reads as finished once the
// routine ended, was stopped, or never started.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool IsFinished() const {
    auto record = _record.lock();
    return !record || record->finished;
  }
  bool IsRunning() const { return !IsFinished(); }
  // True for any handle a start call returned (even a finished one).
  explicit operator bool() const noexcept { return _assigned; }
  bool operator==(const RoutineHandle& other) const {
    return !_record.owner_before(other._record) && !other._record.owner_before(_record) &&
           _assigned == other._assigned;
  }

 private:
  friend class RoutineScheduler;
  friend class Wait;
  std::weak_ptr<detail::RoutineRecordBase> _record;
  bool _assigned = false;
};

}  // namespace Eng
