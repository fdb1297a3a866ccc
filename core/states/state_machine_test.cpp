/*
 * Tests the queue-based StateMachine together with its state bases, mainly by comparing call
 * orders. Test states write each hook and event, with the status seen at that moment, into the
 * fixture's trace; the fixture adds the machine's change events and the device's log lines to the
 * same list. A test schedules, ends, locks or stops, then compares the trace and the machine's
 * properties. No waiting or stepping is needed, because every change runs to completion inside the
 * call that causes it.
 */
#include "core/states/state_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/core_types.h"
#include "core/states/state.h"
#include "core/states/state_util.h"
#include "platform/engine/device/device.h"

namespace Quarn::States {
namespace {

using Trace = std::vector<std::string>;

// A state holds one status at a time, so the combined masks BeginningOrActive and NotEnded are not
// expected here and fall through to "?".
const char* StatusName(StateStatus s) {
  switch (s) {
    case StateStatus::None: return "None";
    case StateStatus::Beginning: return "Beginning";
    case StateStatus::Active: return "Active";
    case StateStatus::Ending: return "Ending";
    case StateStatus::Ended: return "Ended";
    default: return "?";
  }
}

// The inheritance is virtual because TestState also reaches IState through State<TestMachine>;
// both paths must share one IState, or conversions to it would be ambiguous.
class ITestState : public virtual IState {
  SYSTEM_INTERFACE(ITestState, "Tests.ITestState", IState)
};
using TestMachine = StateMachine<ITestState>;

// Records every hook and event with the status it sees.
class TestState : public State<TestMachine>, public virtual ITestState {
  SYSTEM_CLASS(TestState, "Tests.TestState", State<TestMachine>, ITestState)

 public:
  void Attach(std::string name, Trace* trace) {
    _name = std::move(name);
    _trace = trace;
  }
  // The answer given when the machine asks. It is consulted only for scheduling with CanEnd::No;
  // the other force modes and a direct End bypass it.
  CanEnd canEnd = CanEnd::Yes;
  // When false, an unforced End stops at Ending, and the state stays there until it is ended by
  // force or through EndFinally.
  bool immediateEnd = true;
  // Runs while the status is Beginning, so an End requested from here is only recorded and carried
  // out after the begin.
  std::function<void()> onBegin;
  std::function<void()> onEnded;

  CanEnd CanEndCurrent(IState& next) override {
    // The reference cast throws std::bad_cast if the next state is not a TestState, so a current
    // TestState can only be asked about another TestState.
    Note("CanEndCurrent(" + std::string(dynamic_cast<TestState&>(next)._name) + ")");
    return canEnd;
  }

 protected:
  void OnInitialized() override {
    Note("OnInitialized");
    // Initialize runs at every scheduling, even for a state that is still current and subscribed.
    // Without this guard a second scheduling would record each event twice.
    if (_subscribed) return;
    _subscribed = true;
    auto record = [this](const char* event) {
      // Capturing this is sound because the handlers sit in the state's own event lists and cannot
      // outlive it.
      return [this, event](IState&) { Note(std::string(event) + " event"); };
    };
    Begin().Subscribe(record("Begin"));
    Active().Subscribe(record("Active"));
    Ending().Subscribe(record("Ending"));
    Ended().Subscribe(record("Ended"));
    Deactivated().Subscribe(record("Deactivated"));
  }
  void OnBegin() override {
    Note("OnBegin");
    if (onBegin) onBegin();
  }
  void OnActive() override { Note("OnActive"); }
  bool IsImmediateEnd() override { return immediateEnd; }
  void OnEnding(bool forced) override { Note(forced ? "OnEnding(true)" : "OnEnding(false)"); }
  void OnEnded(bool forced) override {
    Note(forced ? "OnEnded(true)" : "OnEnded(false)");
    if (onEnded) onEnded();
  }
  void OnDeactivated() override {
    Note("OnDeactivated");
    _subscribed = false;  // the machine clears the handler lists next
  }

 private:
  void Note(const std::string& what) {
    // The status is read at the moment of the call, so the brackets show what the hook saw. Until
    // Attach supplies a trace, nothing is recorded.
    if (_trace) _trace->push_back(_name + "." + what + " [" + StatusName(Status()) + "]");
  }
  std::string _name;
  Trace* _trace = nullptr;
  bool _subscribed = false;
};

// Alpha, Beta and Gamma differ only in type. The log and the change events print the class name,
// while hook entries use the name given to Make, so "A" and "Alpha" are the same object in the
// expected traces.
class Alpha : public TestState {
  SYSTEM_CLASS(Alpha, "Tests.Alpha", TestState)
};
class Beta : public TestState {
  SYSTEM_CLASS(Beta, "Tests.Beta", TestState)
};
class Gamma : public TestState {
  SYSTEM_CLASS(Gamma, "Tests.Gamma", TestState)
};

// Asked through IStateMachine but not an ITestState.
class Stranger : public State<TestMachine> {};

class OtherMachine : public StateMachine<ITestState> {};
// Is an ITestState, so a TestMachine accepts the pointer, but its Initialize casts the machine to
// OtherMachine and fails there.
class ForOther : public State<OtherMachine>, public virtual ITestState {};

void RegisterStateTestTypes();
SYSTEM_TYPE_REGISTRATION(RegisterStateTestTypes, "Tests.States", module, RegisterCoreTypes) {
  // ITestState has to be registered for the log prefix to read "StateMachine<ITestState>"; for an
  // unregistered state type LogName falls back to the runtime type name.
  module.Types<ITestState, TestState, Alpha, Beta, Gamma>();
}

class StateMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterStateTestTypes();
    machine = std::make_shared<TestMachine>();
    // WriteLine writes at exactly Basic, so with None or Full the expected log lines would be
    // absent.
    machine->SetLoggingLevel(LoggingLevel::Basic);
    machine->StateChanging.Subscribe([this](const TestMachine::ChangedArgument& a) {
      trace.push_back("StateChanging " + Name(a.OldValue) + ">" + Name(a.NewValue));
    });
    machine->StateChanged.Subscribe([this](const TestMachine::ChangedArgument& a) {
      trace.push_back("StateChanged " + Name(a.OldValue) + ">" + Name(a.NewValue));
    });
    // Log lines share the trace with hooks and change events, so one comparison also fixes where
    // each line falls between them.
    device.Log().MessageReceived.Subscribe(
        [this](const std::string& message, const std::string&, Eng::LogType) {
          trace.push_back("log: " + message);
        });
  }

  template <class S>
  std::shared_ptr<S> Make(const std::string& name) {
    auto s = std::make_shared<S>();
    s->Attach(name, &trace);
    return s;
  }
  static std::string Name(const std::shared_ptr<ITestState>& s) {
    return s ? System::TypeNameOf(*s) : "null";
  }
  // By default each call replaces the queue and lets the current state refuse. The last two
  // arguments are in the opposite order to those of ScheduleState.
  void Schedule(const std::shared_ptr<ITestState>& s, CanEnd force = CanEnd::No,
                bool clearPrevious = true) {
    machine->ScheduleState(s, clearPrevious, force);
  }
  // Starts a state and forgets the trace of its start.
  template <class S>
  std::shared_ptr<S> Started(const std::string& name) {
    auto s = Make<S>(name);
    Schedule(s);
    trace.clear();
    return s;
  }

  Eng::Device device;
  Eng::Device::Scope scope{device};
  std::shared_ptr<TestMachine> machine;
  // Destroyed before the machine, since members go in reverse order. This works because destroying
  // a machine neither ends its state nor raises an event.
  Trace trace;
};

// "log: " comes from the fixture's subscriber. The lock messages begin with a space of their own,
// so their expected lines contain two spaces after the bracket.
const std::string kPrefix = "log: [StateMachine<ITestState>] ";

TEST_F(StateMachineTest, SchedulingIntoAnEmptyMachineStartsAtOnce) {
  auto x = Make<Alpha>("X");
  Schedule(x);
  // StateChanging is raised after the machine has stored the new state but before its begin;
  // StateChanged follows once the state is Active.
  EXPECT_EQ(trace, (Trace{
                       "X.OnInitialized [None]",
                       "StateChanging null>Alpha",
                       kPrefix + "Changing state null > Alpha",
                       "X.Begin event [Beginning]",
                       "X.OnBegin [Beginning]",
                       "X.OnActive [Active]",
                       "X.Active event [Active]",
                       "StateChanged null>Alpha",
                   }));
  EXPECT_EQ(machine->State(), x);
  EXPECT_EQ(machine->PreviousState(), nullptr);
  EXPECT_TRUE(machine->HasBeginningOrActiveState());
}

TEST_F(StateMachineTest, TheWorkedOrderOfTheCommonCase) {
  auto a = Started<Alpha>("A");
  auto b = Make<Beta>("B");
  Schedule(b);
  // The whole switch is nested in the one Schedule call: End leads to EndFinally, which tells the
  // machine, which retires A and starts B. Ended handlers still see Ending because the status
  // changes only after the event, and retirement then resets it to None.
  EXPECT_EQ(trace, (Trace{
                       "B.OnInitialized [None]",
                       "A.CanEndCurrent(B) [Active]",
                       "A.OnEnding(false) [Ending]",
                       "A.Ending event [Ending]",
                       "A.OnEnded(false) [Ending]",
                       "A.Ended event [Ending]",
                       "A.Deactivated event [None]",
                       "A.OnDeactivated [None]",
                       "StateChanging Alpha>Beta",
                       kPrefix + "Changing state Alpha > Beta",
                       "B.Begin event [Beginning]",
                       "B.OnBegin [Beginning]",
                       "B.OnActive [Active]",
                       "B.Active event [Active]",
                       "StateChanged Alpha>Beta",
                   }));
  EXPECT_EQ(machine->PreviousState(), a);
  EXPECT_EQ(machine->State(), b);
  // NextState is set when A is asked to end and is not reset when B starts, so it still names B.
  // NextScheduled is the one that follows the queue.
  EXPECT_EQ(machine->NextState(), b);
  EXPECT_EQ(a->Status(), StateStatus::None);
  EXPECT_EQ(a->Ended().Count(), 0u);  // handler lists cleared on deactivation
}

TEST_F(StateMachineTest, ARefusingStateKeepsOnlyTheLastScheduledOne) {
  auto a = Started<Alpha>("A");
  a->canEnd = CanEnd::No;
  auto b = Make<Beta>("B");
  auto c = Make<Gamma>("C");
  Schedule(b);
  // Clears the queue before adding C, so B is dropped without ever having begun.
  Schedule(c);
  EXPECT_EQ(trace,
            (Trace{
                "B.OnInitialized [None]",
                "A.CanEndCurrent(B) [Active]",
                kPrefix + "[<color=darkblue>Beta</color>] is sheduled. Can not start state yet. "
                          "Current:<color=darkblue>Alpha</color> IsStateEndingLocked:False",
                "C.OnInitialized [None]",
                "A.CanEndCurrent(C) [Active]",
                kPrefix + "[<color=darkblue>Gamma</color>] is sheduled. Can not start state yet. "
                          "Current:<color=darkblue>Alpha</color> IsStateEndingLocked:False",
            }));
  EXPECT_EQ(machine->NextScheduled(), c);
  EXPECT_FALSE(machine->IsStateScheduled([&](const IState& s) { return &s == b.get(); }));
  EXPECT_TRUE(machine->IsStateScheduled([&](const IState& s) { return &s == c.get(); }));
  EXPECT_FALSE(machine->IsStateScheduled([&](const IState& s) { return &s == a.get(); }));
  trace.clear();
  // A direct End does not go through CanEndCurrent, so A ends although canEnd is still No, and the
  // waiting C starts.
  a->End(false);
  EXPECT_EQ(machine->State(), c);
  EXPECT_NE(std::find(trace.begin(), trace.end(), kPrefix + "Changing state Alpha > Gamma"),
            trace.end());
}

TEST_F(StateMachineTest, ASchedulingFromOnBeginEndsTheStateAfterItsBegin) {
  auto a = Make<Alpha>("A");
  auto b = Make<Beta>("B");
  // A is still Beginning when it agrees to end for B, so End(false) only sets the request.
  // OnAfterBeginInternal carries it out after StateChanged, which is why A becomes Active before
  // it goes to Ending.
  a->onBegin = [&] { Schedule(b); };
  Schedule(a);
  EXPECT_EQ(trace, (Trace{
                       "A.OnInitialized [None]",
                       "StateChanging null>Alpha",
                       kPrefix + "Changing state null > Alpha",
                       "A.Begin event [Beginning]",
                       "A.OnBegin [Beginning]",
                       "B.OnInitialized [None]",
                       "A.CanEndCurrent(B) [Beginning]",
                       "A.OnActive [Active]",
                       "A.Active event [Active]",
                       "StateChanged null>Alpha",
                       "A.OnEnding(false) [Ending]",
                       "A.Ending event [Ending]",
                       "A.OnEnded(false) [Ending]",
                       "A.Ended event [Ending]",
                       "A.Deactivated event [None]",
                       "A.OnDeactivated [None]",
                       "StateChanging Alpha>Beta",
                       kPrefix + "Changing state Alpha > Beta",
                       "B.Begin event [Beginning]",
                       "B.OnBegin [Beginning]",
                       "B.OnActive [Active]",
                       "B.Active event [Active]",
                       "StateChanged Alpha>Beta",
                   }));

  // The end request was honoured once: scheduled again, A stays active.
  a->onBegin = nullptr;
  // B is current here, so this ends B and gives A a second run. The request was cleared when it
  // was honoured, and Initialize clears it again.
  Schedule(a);
  EXPECT_EQ(machine->State(), a);
  EXPECT_EQ(a->Status(), StateStatus::Active);
}

// A begin that asks for its own end and then throws never reaches the point
// where the request is carried out. Scheduled again, the state starts
// without that stale request (it is forgotten when the state is
// initialised for its new run) and stays active.
TEST_F(StateMachineTest, AStateScheduledAgainAfterAThrowingBeginForgetsItsStaleEndRequest) {
  auto a = Make<Alpha>("A");
  // The callback is stored in the state itself; capturing the shared pointer by value would make
  // the state own itself and never be freed.
  Alpha* raw = a.get();
  a->onBegin = [raw] {
    raw->End(false);
    throw System::InvalidOperationException("the begin failed");
  };
  EXPECT_THROW(Schedule(a), System::InvalidOperationException);
  EXPECT_EQ(a->Status(), StateStatus::Beginning) << "the begin never completed";

  a->onBegin = nullptr;
  // A second machine is needed because the first still holds A as its current state in Beginning.
  // Scheduling A there would only record another end request instead of starting it.
  auto again = std::make_shared<TestMachine>();
  trace.clear();
  again->ScheduleState(a, true, CanEnd::No);
  EXPECT_EQ(again->State(), a);
  EXPECT_EQ(a->Status(), StateStatus::Active);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "A.OnEnding(false) [Ending]"), 0) << ::testing::PrintToString(trace);
}

TEST_F(StateMachineTest, TheNextStateLockHoldsTheEndedStateUntilReleased) {
  auto a = Started<Alpha>("A");
  StateUtil::LockNext(*a);
  auto b = Make<Beta>("B");
  Schedule(b);
  // The lock does not stop A from ending. It makes OnStateEnded return early, so A stays current
  // with status Ended, keeps its handlers, and B waits in the queue.
  EXPECT_EQ(trace, (Trace{
                       kPrefix + " next is locked.",
                       "B.OnInitialized [None]",
                       "A.CanEndCurrent(B) [Active]",
                       "A.OnEnding(false) [Ending]",
                       "A.Ending event [Ending]",
                       "A.OnEnded(false) [Ending]",
                       "A.Ended event [Ending]",
                   }));
  EXPECT_EQ(machine->State(), a);
  EXPECT_EQ(a->Status(), StateStatus::Ended);
  trace.clear();
  machine->SetIsNextStateLocked(true);  // same value: nothing
  EXPECT_TRUE(trace.empty());
  StateUtil::UnlockNext(*a);
  EXPECT_EQ(trace, (Trace{
                       kPrefix + " next is unlocked.",
                       "A.Deactivated event [None]",
                       "A.OnDeactivated [None]",
                       "StateChanging Alpha>Beta",
                       kPrefix + "Changing state Alpha > Beta",
                       "B.Begin event [Beginning]",
                       "B.OnBegin [Beginning]",
                       "B.OnActive [Active]",
                       "B.Active event [Active]",
                       "StateChanged Alpha>Beta",
                   }));
}

TEST_F(StateMachineTest, UnlockingWithNoCurrentStateStartsNothing) {
  machine->SetIsNextStateLocked(true);
  auto a = Make<Alpha>("A");
  Schedule(a);
  EXPECT_EQ(machine->State(), nullptr);
  // Releasing the lock acts only on a current state that has ended. With none, the queue is left
  // alone.
  machine->SetIsNextStateLocked(false);
  EXPECT_EQ(machine->State(), nullptr);  // waits for the next ScheduleState
  EXPECT_EQ(machine->NextScheduled(), a);
  // clearPrevious is false, so A stays at the head with B behind it. ScheduleState starts the
  // head, not the state just passed in.
  Schedule(Make<Beta>("B"), CanEnd::No, false);
  EXPECT_EQ(machine->State(), a);
}

TEST_F(StateMachineTest, ForceModesAgainstAStateThatDoesNotEndAtOnce) {
  auto a = Started<Alpha>("A");
  a->immediateEnd = false;
  // CanEnd::Yes skips the question, so no CanEndCurrent entry appears. The end is unforced and
  // immediateEnd is false, so A stops at Ending.
  Schedule(Make<Beta>("B"), CanEnd::Yes);
  EXPECT_EQ(trace, (Trace{
                       "B.OnInitialized [None]",
                       "A.OnEnding(false) [Ending]",
                       "A.Ending event [Ending]",
                   }));
  EXPECT_EQ(a->Status(), StateStatus::Ending);
  trace.clear();
  // A is already Ending, so End is not called again; YesInstant goes straight to EndFinally(true).
  // C has replaced B in the queue and is the one that starts.
  Schedule(Make<Gamma>("C"), CanEnd::YesInstant);
  EXPECT_EQ(trace, (Trace{
                       "C.OnInitialized [None]",
                       "A.OnEnded(true) [Ending]",
                       "A.Ended event [Ending]",
                       "A.Deactivated event [None]",
                       "A.OnDeactivated [None]",
                       "StateChanging Alpha>Gamma",
                       kPrefix + "Changing state Alpha > Gamma",
                       "C.Begin event [Beginning]",
                       "C.OnBegin [Beginning]",
                       "C.OnActive [Active]",
                       "C.Active event [Active]",
                       "StateChanged Alpha>Gamma",
                   }));
}

TEST_F(StateMachineTest, YesInstantPassesEndingAndEndFinallyInOneCall) {
  auto a = Started<Alpha>("A");
  a->immediateEnd = false;
  // From Active, YesInstant first calls End(false), which leaves A in Ending, and then
  // EndFinally(true). Only the ending half is compared; the start of B follows the usual order.
  Schedule(Make<Beta>("B"), CanEnd::YesInstant);
  EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + 5),
            (Trace{"B.OnInitialized [None]", "A.OnEnding(false) [Ending]",
                   "A.Ending event [Ending]", "A.OnEnded(true) [Ending]",
                   "A.Ended event [Ending]"}));
}

TEST_F(StateMachineTest, AForcedEndTellsOnEndedFalse) {
  auto a = Started<Alpha>("A");
  // The flag reaches OnEnding, but End passes false on to EndFinally. OnEnded sees true when the
  // machine calls EndFinally(true) itself, as with YesInstant.
  a->End(true);
  EXPECT_EQ(trace, (Trace{
                       "A.OnEnding(true) [Ending]",
                       "A.Ending event [Ending]",
                       "A.OnEnded(false) [Ending]",
                       "A.Ended event [Ending]",
                       "A.Deactivated event [None]",
                       "A.OnDeactivated [None]",
                       kPrefix + "Changing state Alpha > null",
                   }));
  EXPECT_EQ(machine->State(), nullptr);
  trace.clear();
  a->End(false);  // None: nothing
  EXPECT_TRUE(trace.empty());
}

TEST_F(StateMachineTest, TheLastStateEndingKeepsThePreviousState) {
  auto a = Started<Alpha>("A");
  auto b = Make<Beta>("B");
  Schedule(b);
  b->End(false);
  EXPECT_EQ(machine->State(), nullptr);
  // PreviousState is written only when a state starts. B ended with an empty queue, so it still
  // names A, the state before B.
  EXPECT_EQ(machine->PreviousState(), a);
  EXPECT_EQ(trace.back(), kPrefix + "Changing state Beta > null");
}

TEST_F(StateMachineTest, SchedulingTheCurrentStateRestartsIt) {
  auto a = Started<Alpha>("A");
  // A is initialised before its first run is retired, and retirement clears its handlers. The
  // second run therefore records hooks but no event entries for A.
  Schedule(a);
  EXPECT_EQ(machine->State(), a);
  EXPECT_EQ(machine->PreviousState(), a);
  EXPECT_NE(std::find(trace.begin(), trace.end(), kPrefix + "Changing state Alpha > Alpha"),
            trace.end());
  EXPECT_EQ(a->Status(), StateStatus::Active);
  EXPECT_EQ(trace.back(), "StateChanged Alpha>Alpha");
}

TEST_F(StateMachineTest, FullLoggingWritesNoLine) {
  // Walks through a start, a refusal, a lock change and a stop, each of which would write a line
  // at Basic.
  machine->SetLoggingLevel(LoggingLevel::Full);
  auto a = Make<Alpha>("A");
  a->canEnd = CanEnd::No;
  Schedule(a);
  machine->SetIsNextStateLocked(true);
  Schedule(Make<Beta>("B"));
  machine->StopAndClear();
  EXPECT_EQ(device.Log().Count(), 0u);
}

TEST_F(StateMachineTest, ReleasingTheEndingLockAsksTheCurrentStateAgain) {
  auto a = Started<Alpha>("A");
  StateUtil::LockEnding(*a);
  // The ending lock does not hold a state by itself; the state must refuse. This TestState refuses
  // through canEnd, and the lock only shows up in the log text.
  a->canEnd = CanEnd::No;
  Schedule(Make<Beta>("B"));
  EXPECT_EQ(trace.back(),
            kPrefix + "[<color=darkblue>Beta</color>] is sheduled. Can not start state yet. "
                      "Current:<color=darkblue>Alpha</color> IsStateEndingLocked:True");
  // Must be set before the release, because UnlockEnding asks A again within the call.
  a->canEnd = CanEnd::Yes;
  trace.clear();
  StateUtil::UnlockEnding(*a);
  EXPECT_EQ(trace.front(), "A.CanEndCurrent(B) [Active]");
  EXPECT_EQ(machine->State()->Status(), StateStatus::Active);
  EXPECT_EQ(Name(machine->State()), "Beta");
}

TEST_F(StateMachineTest, StopAndClearEndsEveryStateItDrops) {
  auto a = Started<Alpha>("A");
  auto b = Make<Beta>("B");
  auto c = Make<Gamma>("C");
  a->canEnd = CanEnd::No;
  Schedule(b);
  // Keeps B in the queue, giving B then C, so the stop has one state to start and one to leave
  // waiting.
  Schedule(c, CanEnd::No, false);
  trace.clear();
  machine->StopAndClear();
  // Force-ending A makes the machine start B as usual. B is then taken out and ended while marked
  // as being dropped, so OnStateEnded only retires it and C is not started. The line for B > null
  // is logged before B's ending hooks run.
  EXPECT_EQ(trace, (Trace{
                       "A.OnEnding(true) [Ending]",
                       "A.Ending event [Ending]",
                       "A.OnEnded(false) [Ending]",
                       "A.Ended event [Ending]",
                       "A.Deactivated event [None]",
                       "A.OnDeactivated [None]",
                       "StateChanging Alpha>Beta",
                       kPrefix + "Changing state Alpha > Beta",
                       "B.Begin event [Beginning]",
                       "B.OnBegin [Beginning]",
                       "B.OnActive [Active]",
                       "B.Active event [Active]",
                       "StateChanged Alpha>Beta",
                       kPrefix + "Changing state Beta > null",
                       // The state the force-end started is ended and retired, not left running.
                       "B.OnEnding(true) [Ending]",
                       "B.Ending event [Ending]",
                       "B.OnEnded(false) [Ending]",
                       "B.Ended event [Ending]",
                       "B.Deactivated event [None]",
                       "B.OnDeactivated [None]",
                   }));
  EXPECT_EQ(machine->State(), nullptr);
  EXPECT_EQ(machine->PreviousState(), a);
  EXPECT_EQ(machine->NextScheduled(), c);  // the queue is not emptied
  EXPECT_EQ(b->Status(), StateStatus::None);
  trace.clear();
  machine->StopAndClear();  // no current state: nothing
  EXPECT_TRUE(trace.empty());
}

TEST_F(StateMachineTest, StopAndClearRetiresAStateHeldByTheNextLock) {
  auto a = Started<Alpha>("A");
  machine->SetIsNextStateLocked(true);
  // Leaves A current with status Ended, because the lock holds back its retirement.
  a->End(false);
  trace.clear();
  machine->StopAndClear();
  // A has already ended, so the stop does not repeat the ending hooks; it only carries out the
  // retirement the lock had held back.
  EXPECT_EQ(trace, (Trace{
                       kPrefix + "Changing state Alpha > null",
                       "A.Deactivated event [None]",
                       "A.OnDeactivated [None]",
                   }));
}

TEST_F(StateMachineTest, CastErrors) {
  IStateMachine& untyped = *machine;
  // Stranger is not an ITestState, so the untyped overload rejects it before Initialize is
  // reached.
  EXPECT_THROW(untyped.ScheduleState(std::make_shared<Stranger>(), true),
               System::InvalidCastException);
  // Here Initialize throws. It runs before the queue is cleared or extended, so a rejected state
  // leaves the machine as it was.
  EXPECT_THROW(machine->ScheduleState(std::make_shared<ForOther>(), true, CanEnd::No),
               System::InvalidCastException);
  EXPECT_EQ(machine->State(), nullptr);
  auto a = Make<Alpha>("A");
  untyped.ScheduleState(a, true);
  EXPECT_EQ(machine->State(), a);
}

TEST_F(StateMachineTest, StateUtilOperations) {
  auto a = Started<Alpha>("A");
  EXPECT_TRUE(StateUtil::IsActiveAndNotEnding(*a));
  EXPECT_FALSE(StateUtil::IsActiveAndNotEnding(nullptr));
  auto b = Make<Beta>("B");
  // Ended handlers run while A is still Ending, so B, scheduled from there, is queued and does not
  // start yet.
  StateUtil::SheduleOnEnded(a, b);
  EXPECT_EQ(StateUtil::EndWithLockNext(a), a);
  EXPECT_TRUE(machine->IsNextStateLocked());
  EXPECT_EQ(machine->State(), a);  // ended, held by the lock; B queued from A's Ended
  EXPECT_FALSE(StateUtil::IsActiveAndNotEnding(*a));
  EXPECT_EQ(machine->NextScheduled(), b);
  StateUtil::UnlockNext(*a);
  EXPECT_EQ(machine->State(), b);

  // Already ended and still current: scheduled at once.
  machine->SetIsNextStateLocked(true);
  // With the next-state lock set, B stays current after ending. Without it B would be retired here
  // and no current state would remain.
  b->End(false);
  auto c = Make<Gamma>("C");
  StateUtil::SheduleOnEnded(b, c);
  EXPECT_EQ(machine->NextScheduled(), c);
  // B has already ended, so it is the release of the lock that retires it and starts C.
  StateUtil::EndAndUnlockNext(b);
  EXPECT_EQ(machine->State(), c);
  // A state that was never scheduled has no machine whose lock could be set.
  EXPECT_THROW(StateUtil::LockNext(*Make<Alpha>("loose")), System::NullReferenceException);
}

TEST_F(StateMachineTest, AStateOutlivingItsMachineEndsQuietly) {
  auto a = Started<Alpha>("A");
  machine.reset();
  // The state keeps a raw pointer to the machine but checks the machine's life token first; the
  // token expired with the machine, so null is returned.
  EXPECT_EQ(a->StateMachine(), nullptr);
  a->End(false);
  // Retirement is the machine's job. With no machine left to tell, the state stays at Ended
  // instead of returning to None.
  EXPECT_EQ(a->Status(), StateStatus::Ended);
}

TEST_F(StateMachineTest, TheMachineKeepsAStateAliveWhileItEnds) {
  // The machine holds the only reference; ending retires and drops it.
  Schedule(Make<Alpha>("A"));
  IState* raw = machine->State().get();
  // Clearing the machine's reference would destroy the state while its End is still running, so
  // End and OnStateEnded each hold a temporary owner. After this call raw must not be used.
  raw->End(false);
  EXPECT_EQ(machine->State(), nullptr);
  EXPECT_EQ(trace.back(), kPrefix + "Changing state Alpha > null");
}

TEST_F(StateMachineTest, AMachineOverAnUnregisteredStateTypeStillLogs) {
  class ILoose : public virtual IState {};
  class Loose : public State<StateMachine<ILoose>>, public virtual ILoose {};
  StateMachine<ILoose> loose;
  loose.SetLoggingLevel(LoggingLevel::Basic);
  loose.ScheduleState(std::make_shared<Loose>(), true, CanEnd::No);
  ASSERT_EQ(device.Log().Count(), 1u);
  // Searches for the text instead of comparing the whole line, because the prefix here comes from
  // the fallback name of an unregistered type.
  EXPECT_NE(device.Log().Messages()[0].find("Changing state null > Loose"), std::string::npos);
}

class AssetState : public StateSOBase<TestMachine>, public virtual ITestState {};

TEST_F(StateMachineTest, AnAssetStateRefusesWhileTheEndingLockIsHeld) {
  auto asset = std::make_shared<AssetState>();
  Schedule(asset);
  auto b = Make<Beta>("B");
  machine->SetIsStateEndingLocked(true);
  Schedule(b);
  EXPECT_EQ(machine->State(), asset);
  // The flag is cleared before the state is asked again. In the opposite order the asset state
  // would still see the lock and refuse, and B would keep waiting.
  machine->SetIsStateEndingLocked(false);
  EXPECT_EQ(machine->State(), b);
}

}  // namespace
}  // namespace Quarn::States
