/*
 * Checks the order in which a SimpleStateMachine starts and disposes its states. Recording states
 * append "name.Start" and "name.Dispose" to one trace owned by the fixture, the tests drive the
 * fixture's machine, and the trace is then compared as a whole, so a missing, repeated or
 * misplaced call fails.
 */
#include "core/states/simple_state_machine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Quarn::States {
namespace {

using Trace = std::vector<std::string>;

class RecordingState : public ISimpleState {
 public:
  RecordingState(std::string name, Trace& trace) : _name(std::move(name)), _trace(trace) {}
  void Start() override {
    _trace.push_back(_name + ".Start");
    // Runs after the trace entry, so whatever the callback causes is listed behind this state's
    // own Start.
    if (onStart) onStart();
  }
  void Dispose() override { _trace.push_back(_name + ".Dispose"); }
  std::function<void()> onStart;

 private:
  std::string _name;
  Trace& _trace;
};

class SimpleStateMachineTest : public ::testing::Test {
 protected:
  std::shared_ptr<RecordingState> Make(const std::string& name) {
    return std::make_shared<RecordingState>(name, trace);
  }
  // Declared before the machine and so destroyed after it: states still held by the machine refer
  // to this trace.
  Trace trace;
  SimpleStateMachine<> machine;
};

TEST_F(SimpleStateMachineTest, ChangeStateDisposesTheOldStateBeforeStartingTheNew) {
  auto a = Make("A");
  auto b = Make("B");
  // Asks from inside B's Start, which shows that the machine already reports B as current by then.
  b->onStart = [&] { trace.push_back(machine.State() == b ? "B current" : "B not current"); };
  machine.ChangeState(a);
  machine.ChangeState(b);
  EXPECT_EQ(trace, (Trace{"A.Start", "A.Dispose", "B.Start", "B current"}));
  EXPECT_EQ(machine.State(), b);
}

TEST_F(SimpleStateMachineTest, TheCurrentStateAgainIsDisposedAndStartedAgain) {
  auto a = Make("A");
  machine.ChangeState(a);
  machine.ChangeState(a);
  EXPECT_EQ(trace, (Trace{"A.Start", "A.Dispose", "A.Start"}));
}

TEST_F(SimpleStateMachineTest, AStateMayChangeTheStateFromItsOwnStart) {
  auto a = Make("A");
  auto b = Make("B");
  a->onStart = [&] { machine.ChangeState(b); };
  machine.ChangeState(a);
  a.reset();  // the machine's old reference is gone; nothing dangles
  EXPECT_EQ(trace, (Trace{"A.Start", "A.Dispose", "B.Start"}));
  EXPECT_EQ(machine.State(), b);
}

TEST_F(SimpleStateMachineTest, StopAndDisposeEndTheStateOnce) {
  machine.ChangeState(Make("A"));
  machine.Stop();
  machine.Stop();
  machine.ChangeState(Make("B"));
  machine.Dispose();
  machine.Dispose();
  EXPECT_EQ(trace, (Trace{"A.Start", "A.Dispose", "B.Start", "B.Dispose"}));
  EXPECT_EQ(machine.State(), nullptr);
}

TEST_F(SimpleStateMachineTest, NoStateIsANullReferenceAfterTheOldOneEnded) {
  machine.ChangeState(Make("A"));
  // The old state is disposed before the exception leaves, so A is not current afterwards.
  EXPECT_THROW(machine.ChangeState(nullptr), System::NullReferenceException);
  EXPECT_EQ(trace, (Trace{"A.Start", "A.Dispose"}));
  EXPECT_EQ(machine.State(), nullptr);
}

}  // namespace
}  // namespace Quarn::States
