#pragma once
// Small operations on a state and its machine.
#include <functional>
#include <memory>

#include "core/states/state_machine.h"

namespace Quarn::States {

class StateUtil {
 public:
  // Status Active or Beginning (a state that is none is not).
  static bool IsActiveAndNotEnding(const IState* state) {
    return state && (state->Status() == StateStatus::Active ||
                     state->Status() == StateStatus::Beginning);
  }
  static bool IsActiveAndNotEnding(const IState& state) { return IsActiveAndNotEnding(&state); }

  static void LockNext(IState& state) { MachineOf(state).SetIsNextStateLocked(true); }
  static void UnlockNext(IState& state) { MachineOf(state).SetIsNextStateLocked(false); }
  static void LockEnding(IState& state) { MachineOf(state).SetIsStateEndingLocked(true); }
  static void UnlockEnding(IState& state) { MachineOf(state).SetIsStateEndingLocked(false); }

  // LockNext, then End(false).
  template <class S>
  static std::shared_ptr<S> EndWithLockNext(std::shared_ptr<S> state) {
    LockNext(*state);
    state->End(false);
    return state;
  }
  // End(false), then UnlockNext.
  template <class S>
  static std::shared_ptr<S> EndAndUnlockNext(std::shared_ptr<S> state) {
    state->End(false);
    UnlockNext(*state);
    return state;
  }
  template <class S>
  static std::shared_ptr<S> OnEnded(std::shared_ptr<S> state, IState::StateEvent::Handler handler) {
    state->Ended().Subscribe(std::move(handler));
    return state;
  }
  // Schedules `nextState` (clearing the queue) once the state has ended; at
  // once when it has ended already and is still its machine's current state.
  template <class S>
  static std::shared_ptr<S> SheduleOnEnded(std::shared_ptr<S> state,
                                           std::shared_ptr<IState> nextState) {
    if (state->Status() != StateStatus::Ended) {
      state->Ended().Subscribe([nextState](IState& ended) {
        MachineOf(ended).ScheduleState(nextState, true);
      });
    } else if (auto* machine = state->StateMachine();
               machine && machine->GetState().get() == static_cast<IState*>(state.get())) {
      machine->ScheduleState(std::move(nextState), true);
    }
    return state;
  }

 private:
  static IStateMachine& MachineOf(const IState& state) {
    auto* machine = state.StateMachine();
    if (!machine) throw System::NullReferenceException();
    return *machine;
  }
};

}  // namespace Quarn::States
