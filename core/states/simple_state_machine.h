#pragma once
// Holds at most one state and swaps it on request: the old state is
// disposed, the new one made current and started. A state ends by being
// disposed; there is no queue, status or event.
#include <memory>

#include "platform/runtime/disposable.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::States {

class ISimpleState : public virtual System::IDisposable {
  SYSTEM_INTERFACE(ISimpleState, "Quarn.States.ISimpleState", System::IDisposable)

 public:
  virtual void Start() = 0;
};

template <class T = ISimpleState>
class SimpleStateMachine : public virtual System::IDisposable {
  SYSTEM_GENERIC_CLASS(SimpleStateMachine, "Quarn.States.SimpleStateMachine`1", System::Object,
                       System::IDisposable)
  SYSTEM_TYPE_ARGUMENTS(T)
  static_assert(std::is_base_of_v<ISimpleState, T>);

 public:
  SimpleStateMachine() = default;
  SimpleStateMachine(const SimpleStateMachine&) = delete;
  SimpleStateMachine& operator=(const SimpleStateMachine&) = delete;

  const std::shared_ptr<ISimpleState>& State() const { return _state; }

  // Disposes the current state, makes `newState` current, then starts it. A
  // state may change the state again from its own Start(): the inner call
  // disposes it and starts the next one.
  void ChangeState(std::shared_ptr<T> newState) {
    if (auto current = _state) current->Dispose();
    _state = newState;
    if (!newState) throw System::NullReferenceException();
    newState->Start();  // the local reference keeps it alive if replaced meanwhile
  }

  // Disposes the current state, then holds none.
  void Stop() {
    if (auto current = _state) current->Dispose();
    _state = nullptr;
  }

  void Dispose() override { Stop(); }

 private:
  std::shared_ptr<ISimpleState> _state;
};

}  // namespace Quarn::States
