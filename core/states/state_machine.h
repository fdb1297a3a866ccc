#pragma once
// A machine that runs one state at a time and keeps a queue of states
// scheduled to follow it. Each state goes through begin, active, ending and
// ended, and tells its machine when it has ended; the machine then retires it
// and starts the next queued state. Two flags let a state hold the machine:
// the next-state lock keeps an ended state in place (and the next one
// waiting) until it is released, and the ending lock lets a state refuse to
// end for a queued state. Nothing steps a machine per frame: every change
// runs to completion inside the call that schedules, ends or unlocks.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/event_arguments.h"
#include "core/log_util.h"
#include "core/type_util.h"
#include "platform/runtime/event.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/format.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::States {

enum class StateStatus : std::int32_t {
  None = 0,
  Beginning = 1,
  Active = 2,
  Ending = 4,
  Ended = 8,
  BeginningOrActive = 3,
  NotEnded = 7,
};
constexpr bool HasAnyFlag(StateStatus status, StateStatus flags) {
  return (static_cast<std::int32_t>(status) & static_cast<std::int32_t>(flags)) != 0;
}

// The answer of a state asked to end for another, and the force mode of
// scheduling.
enum class CanEnd : std::int32_t { No = 0, Yes = 1, YesInstant = 2 };

enum class LoggingLevel : std::int32_t { None = 0, Basic = 1, Full = 2 };

class IStateMachine;

class IState : public virtual ILogMessager, public std::enable_shared_from_this<IState> {
  SYSTEM_INTERFACE(IState, "Quarn.States.IState", ILogMessager)

 public:
  using StateEvent = System::Event<IState&>;
  ~IState() override = default;

  SYSTEM_TYPE_ROOT()
  // The machine that scheduled the state; null before that or once the
  // machine is gone.
  virtual IStateMachine* StateMachine() const = 0;
  virtual StateStatus Status() const = 0;
  virtual StateEvent& Begin() = 0;
  virtual StateEvent& Active() = 0;
  virtual StateEvent& Ending() = 0;
  virtual StateEvent& Ended() = 0;
  virtual StateEvent& Deactivated() = 0;
  virtual void Initialize(IStateMachine& stateMachine) = 0;
  virtual void End(bool forced) = 0;
  virtual void EndFinally(bool forced) = 0;
  virtual CanEnd CanEndCurrent(IState& nextState) = 0;
  virtual void OnBeginInternal() = 0;
  virtual void OnAfterBeginInternal() = 0;
  virtual void OnDeactivateInternal() = 0;
};

class IStateMachine : public virtual ILogMessager {
  SYSTEM_INTERFACE(IStateMachine, "Quarn.States.IStateMachine", ILogMessager)

 public:
  ~IStateMachine() override = default;

  virtual bool IsStateEndingLocked() const = 0;
  virtual void SetIsStateEndingLocked(bool locked) = 0;
  virtual bool IsNextStateLocked() const = 0;
  virtual void SetIsNextStateLocked(bool locked) = 0;
  virtual std::shared_ptr<IState> GetPreviousState() const = 0;
  virtual std::shared_ptr<IState> GetState() const = 0;
  virtual std::shared_ptr<IState> GetNextState() const = 0;
  virtual std::shared_ptr<IState> GetNextScheduled() const = 0;
  virtual void OnStateEnded(IState& state) = 0;
  virtual bool IsStateScheduled(const std::function<bool(const IState&)>& predicate) const = 0;
  // Schedules with forceEnd No; a state that is not of the machine's state
  // type is an InvalidCastException.
  virtual void ScheduleState(std::shared_ptr<IState> gameState, bool clearPrevious) = 0;
  // Expires when the machine is destroyed (states hold it weakly).
  virtual std::weak_ptr<const void> LifeToken() const = 0;
};

// The machine over states of type T (an IState).
template <class T>
class StateMachine : public virtual IStateMachine {
  SYSTEM_GENERIC_CLASS(StateMachine, "Quarn.States.StateMachine`1", System::Object, IStateMachine)
  SYSTEM_TYPE_ARGUMENTS(T)

 public:
  using StatePtr = std::shared_ptr<T>;
  using ChangedArgument = ChangedEventArgument<StatePtr>;

  StateMachine() = default;
  StateMachine(const StateMachine&) = delete;
  StateMachine& operator=(const StateMachine&) = delete;

  // Raised around each start of a state with (previous, new).
  System::Event<const ChangedArgument&> StateChanging;
  System::Event<const ChangedArgument&> StateChanged;

  States::LoggingLevel LoggingLevel() const { return _loggingLevel; }
  void SetLoggingLevel(States::LoggingLevel level) { _loggingLevel = level; }

  const StatePtr& State() const { return _state; }
  const StatePtr& PreviousState() const { return _previousState; }
  const StatePtr& NextState() const { return _nextState; }
  StatePtr NextScheduled() const { return _scheduled.empty() ? nullptr : _scheduled.front(); }
  bool HasBeginningOrActiveState() const {
    return _state && HasAnyFlag(_state->Status(), StateStatus::BeginningOrActive);
  }

  std::shared_ptr<IState> GetPreviousState() const final { return _previousState; }
  std::shared_ptr<IState> GetState() const final { return _state; }
  std::shared_ptr<IState> GetNextState() const final { return _nextState; }
  std::shared_ptr<IState> GetNextScheduled() const final { return NextScheduled(); }

  // The readable name of the machine's class ("StateMachine<IGameState>").
  std::optional<std::string> LogName() const final {
    if (!_logPrefix) {
      try {
        const System::TypeInfo* type = System::FindTypeOf(*this);  // a registered subclass
        _logPrefix = TypeUtil::ReadableName(type ? *type : System::TypeOf<StateMachine>());
      } catch (const System::InvalidOperationException&) {
        _logPrefix = System::TypeNameOf(typeid(*this));  // state type not registered
      }
    }
    return _logPrefix;
  }
  std::optional<Eng::Color> LogColor() const final { return Eng::Color(0.7f, 0.4f, 0.7f, 1.0f); }
  std::weak_ptr<const void> LifeToken() const final { return _life; }

  // Initialises the state, queues it (alone when clearPrevious), then either
  // asks the current state to end for the queue's head or, with no current
  // state and the next-state lock free, starts the head.
  void ScheduleState(StatePtr gameState, bool clearPrevious, CanEnd forceEnd) {
    if (!gameState) throw System::ArgumentNullException("gameState");
    gameState->Initialize(*this);
    if (clearPrevious) _scheduled.clear();
    _scheduled.push_back(gameState);
    StatePtr head = _scheduled.front();
    if (_state && _state->Status() != StateStatus::Ended) {
      TryEndForNext(head, forceEnd);
      return;
    }
    if (_isNextStateLocked) return;
    StartNextScheduled();
  }
  void ScheduleState(std::shared_ptr<IState> gameState, bool clearPrevious) final {
    if (!gameState) throw System::ArgumentNullException("gameState");
    auto typed = std::dynamic_pointer_cast<T>(gameState);
    if (!typed) throw System::InvalidCastException();
    ScheduleState(std::move(typed), clearPrevious, CanEnd::No);
  }

  bool IsNextStateLocked() const final { return _isNextStateLocked; }
  // Releasing the lock retires an ended current state and starts the next.
  void SetIsNextStateLocked(bool locked) final {
    if (locked == _isNextStateLocked) return;
    _isNextStateLocked = locked;
    WriteLine(locked ? " next is locked." : " next is unlocked.");
    if (!locked && _state && _state->Status() == StateStatus::Ended) {
      StatePtr keep = _state;
      DeactivateCurrentAndMaybeStartNextState(*keep);
    }
  }

  bool IsStateEndingLocked() const final { return _isStateEndingLocked; }
  // Releasing the lock asks an active current state to end for the queue's head.
  void SetIsStateEndingLocked(bool locked) final {
    if (locked == _isStateEndingLocked) return;
    _isStateEndingLocked = locked;
    if (!locked && _state && _state->Status() == StateStatus::Active && !_scheduled.empty())
      TryEndForNext(_scheduled.front(), CanEnd::No);
  }

  // Called by a state that has ended: retires it and starts the next one,
  // unless the next-state lock holds it in place.
  void OnStateEnded(IState& state) final {
    if (_dropping == &state) {
      state.OnDeactivateInternal();
      return;
    }
    if (_isNextStateLocked) return;
    StatePtr keep = _state;
    DeactivateCurrentAndMaybeStartNextState(state);
  }

  // True when a queued state (not the current one) satisfies the predicate.
  bool IsStateScheduled(const std::function<bool(const IState&)>& predicate) const final {
    for (auto& s : _scheduled)
      if (predicate(*s)) return true;
    return false;
  }

  // Force-ends and drops the current state; the queue stays as it is. A
  // state the force-end started in its place is ended and retired as well
  // before it is dropped, so no dropped state keeps running.
  void StopAndClear() {
    if (!_state) return;
    ForceEndCurrent();
    StatePtr taken = std::move(_state);
    _state = nullptr;
    if (!taken) return;
    WriteLine("Changing state " + System::TypeNameOf(*taken) + " > null");
    FinishDropped(*taken);
  }

 private:
  void WriteLine(const std::string& text) const {
    if (_loggingLevel == States::LoggingLevel::Basic) LogUtil::Log(this, text);
  }

  void StartNextScheduled() {
    if (_scheduled.empty()) return;
    StatePtr next = _scheduled.front();
    _scheduled.pop_front();
    SetCurrentAndActivate(std::move(next));
  }

  void SetCurrentAndActivate(StatePtr s) {
    _previousState = _state;
    _state = s;
    if (!StateChanging.Empty()) StateChanging.Raise(ChangedArgument(_previousState, s));
    WriteLine("Changing state " +
              (_previousState ? System::TypeNameOf(*_previousState) : std::string("null")) +
              " > " + System::TypeNameOf(*s));
    s->OnBeginInternal();
    if (!StateChanged.Empty()) StateChanged.Raise(ChangedArgument(_previousState, s));
    s->OnAfterBeginInternal();
  }

  void DeactivateCurrentAndMaybeStartNextState(IState& state) {
    state.OnDeactivateInternal();
    if (!_scheduled.empty()) {
      StartNextScheduled();
    } else {
      WriteLine("Changing state " + System::TypeNameOf(state) + " > null");
      _state = nullptr;
    }
  }

  void TryEndForNext(const StatePtr& nextState, CanEnd forceEnd) {
    StatePtr current = _state;
    if (forceEnd == CanEnd::No) {
      forceEnd = current->CanEndCurrent(*nextState);
      if (forceEnd == CanEnd::No) {
        if (_loggingLevel == States::LoggingLevel::Basic)
          WriteLine(System::Format(
              "[{0}] is sheduled. Can not start state yet. Current:{1} IsStateEndingLocked:{2}",
              LogUtil::Colored(System::TypeNameOf(*nextState), Colors::darkblue),
              LogUtil::Colored(System::TypeNameOf(*current), Colors::darkblue),
              _isStateEndingLocked ? "True" : "False"));
        return;
      }
    }
    if (HasAnyFlag(current->Status(), StateStatus::BeginningOrActive)) {
      _nextState = nextState;
      current->End(false);
    }
    if (forceEnd == CanEnd::YesInstant && current->Status() == StateStatus::Ending) {
      _nextState = nextState;
      current->EndFinally(true);
    }
  }

  void ForceEndCurrent() {
    if (_isStateEndingLocked) SetIsStateEndingLocked(false);
    StatePtr current = _state;
    if (!current) return;
    if (HasAnyFlag(current->Status(), StateStatus::BeginningOrActive)) {
      current->End(true);
    } else if (current->Status() == StateStatus::Ending) {
      current->EndFinally(true);
    }
  }

  // Ends and retires a dropped state without starting anything after it.
  void FinishDropped(IState& state) {
    IState* previous = _dropping;
    _dropping = &state;
    struct Restore {
      IState*& slot;
      IState* value;
      ~Restore() { slot = value; }
    } restore{_dropping, previous};
    auto status = state.Status();
    if (HasAnyFlag(status, StateStatus::BeginningOrActive)) {
      state.End(true);
    } else if (status == StateStatus::Ending) {
      state.EndFinally(true);
    } else if (status == StateStatus::Ended) {
      state.OnDeactivateInternal();
    }
  }

  mutable std::optional<std::string> _logPrefix;
  States::LoggingLevel _loggingLevel = States::LoggingLevel::None;
  bool _isStateEndingLocked = false;
  bool _isNextStateLocked = false;
  StatePtr _previousState;
  StatePtr _nextState;
  StatePtr _state;
  std::deque<StatePtr> _scheduled;
  IState* _dropping = nullptr;
  std::shared_ptr<const int> _life = std::make_shared<const int>(0);
};

}  // namespace Quarn::States
