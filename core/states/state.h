#pragma once
// The state bases of the queue-based machine. State<Sm> is a plain object;
// StateSOBase<Sm> is the same state living in a data asset. Sm is the
// concrete machine type (a StateMachine<...> or a class derived from one).
//
// A state's life: None -> (started) Beginning -> Active -> (End) Ending ->
// Ended -> (retired by the machine) None. Hooks run in this order:
//   begin:   status Beginning, Begin event, OnBegin, status Active, OnActive,
//            Active event
//   end:     status Ending, OnEnding(forced), Ending event; then, when forced
//            or IsImmediateEnd(): OnEnded, Ended event, status Ended, and the
//            machine is told
//   retire:  status None, Deactivated event, OnDeactivated, every handler of
//            the five events removed
// An End asked for while beginning is carried out once the begin completed.
#include <memory>
#include <optional>
#include <string>

#include "core/states/state_machine.h"
#include "platform/engine/scene/data_asset.h"

namespace Quarn::States {

namespace detail {
struct PlainRoot {};
}  // namespace detail

template <class Sm, class Root>
class StateBase : public Root, public virtual IState {
 public:
  IStateMachine* StateMachine() const final { return _machineLife.expired() ? nullptr : _machine; }
  // The machine as its concrete type.
  Sm* Machine() const { return _machineLife.expired() ? nullptr : _typedMachine; }
  StateStatus Status() const final { return _status; }

  StateEvent& Begin() final { return _begin; }
  StateEvent& Active() final { return _active; }
  StateEvent& Ending() final { return _ending; }
  StateEvent& Ended() final { return _ended; }
  StateEvent& Deactivated() final { return _deactivated; }

  // The short name of the state's class.
  std::optional<std::string> LogName() const override { return System::TypeNameOf(*this); }
  std::optional<Eng::Color> LogColor() const override { return Eng::Color::Blue(); }

  // Stores the machine (which must be an Sm: InvalidCastException otherwise),
  // forgets an end request left from an earlier run, calls OnInitialized.
  void Initialize(IStateMachine& stateMachine) final {
    auto* typed = dynamic_cast<Sm*>(&stateMachine);
    if (!typed) throw System::InvalidCastException();
    _machine = &stateMachine;
    _typedMachine = typed;
    _machineLife = stateMachine.LifeToken();
    _endRequested = false;
    _endRequestForced = false;
    OnInitialized();
  }

  // While beginning: records the request. While active: starts ending. Then,
  // when ending and (forced or IsImmediateEnd()), ends finally. (The final
  // step is told `false` even when End was forced.)
  void End(bool forced) final {
    auto keep = weak_from_this().lock();
    if (_status == StateStatus::Beginning) {
      _endRequested = true;
      _endRequestForced = forced;
      return;
    }
    if (_status == StateStatus::Active) {
      _status = StateStatus::Ending;
      OnEnding(forced);
      _ending.Raise(*this);
    }
    if (_status == StateStatus::Ending && (forced || IsImmediateEnd())) EndFinally(false);
  }

  // OnEnded, Ended event (handlers still see Ending), status Ended, then the
  // machine is told.
  void EndFinally(bool forced) final {
    auto keep = weak_from_this().lock();
    OnEnded(forced);
    _ended.Raise(*this);
    _status = StateStatus::Ended;
    if (auto* machine = StateMachine()) machine->OnStateEnded(*this);
  }

  CanEnd CanEndCurrent(IState& nextState) override {
    (void)nextState;
    return CanEnd::Yes;
  }

  void OnBeginInternal() final {
    auto keep = weak_from_this().lock();
    _status = StateStatus::Beginning;
    _begin.Raise(*this);
    OnBegin();
    _status = StateStatus::Active;
    OnActive();
    _active.Raise(*this);
  }

  // Carries out an end asked for during the begin (once: the request is
  // cleared when honoured).
  void OnAfterBeginInternal() final {
    if (!_endRequested) return;
    _endRequested = false;
    End(_endRequestForced);
  }

  void OnDeactivateInternal() final {
    auto keep = weak_from_this().lock();
    _status = StateStatus::None;
    _deactivated.Raise(*this);
    OnDeactivated();
    _begin.Clear();
    _active.Clear();
    _ending.Clear();
    _ended.Clear();
    _deactivated.Clear();
  }

 protected:
  StateBase() = default;

  virtual void OnInitialized() {}
  virtual void OnBegin() {}
  virtual void OnActive() {}
  virtual bool IsImmediateEnd() { return true; }
  virtual void OnEnding(bool forced) { (void)forced; }
  virtual void OnEnded(bool forced) { (void)forced; }
  virtual void OnDeactivated() {}

  void RaiseEnding() { _ending.Raise(*this); }
  void RaiseEnded() { _ended.Raise(*this); }

 private:
  StateEvent _begin;
  StateEvent _active;
  StateEvent _ending;
  StateEvent _ended;
  StateEvent _deactivated;
  IStateMachine* _machine = nullptr;
  Sm* _typedMachine = nullptr;
  std::weak_ptr<const void> _machineLife;
  StateStatus _status = StateStatus::None;
  bool _endRequested = false;
  bool _endRequestForced = false;
};

// A plain state object.
template <class Sm>
class State : public StateBase<Sm, detail::PlainRoot> {
  SYSTEM_GENERIC_CLASS(State, "Quarn.States.State`1", System::Object, IState)
  SYSTEM_TYPE_ARGUMENTS(Sm)
  // Registered abstract: a state is always a class of its own.
  static void Describe(auto& t) { t.Abstract(); }
};

// A state living in a data asset. It refuses to end for a queued state
// while its machine's ending lock is held; its deactivation hook is
// _onDeactivated, and it may raise Ending and Ended itself.
template <class Sm>
class StateSOBase : public StateBase<Sm, Eng::DataAsset> {
  using Base = StateBase<Sm, Eng::DataAsset>;

 public:
  CanEnd CanEndCurrent(IState& nextState) override {
    (void)nextState;
    auto* machine = Base::StateMachine();
    return machine && machine->IsStateEndingLocked() ? CanEnd::No : CanEnd::Yes;
  }

 protected:
  virtual void _onDeactivated() {}
  void InvokeOnEnding() { Base::RaiseEnding(); }
  void InvokeOnEnded() { Base::RaiseEnded(); }

 private:
  void OnDeactivated() final { _onDeactivated(); }
};

}  // namespace Quarn::States
