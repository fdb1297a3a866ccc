/*
 * Checks when routines resume, in what order, and what ends them, by comparing the exact lines
 * they write to a shared trace. The fixture makes a device current and puts a traced component on
 * object A; the tests start small coroutines on it and then step whole frames. Taking the trace
 * also empties it, so an expectation covers just what happened since the previous take. A frame
 * count in a note ties a resume to its frame, and its place between the Update and LateUpdate
 * lines shows the phase. The last two tests step a Routine by hand, without the scheduler.
 */
#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/exceptions.h"

namespace Eng {
namespace {

using Testing::CurrentTrace;
using Testing::Tracer;
using Lines = std::vector<std::string>;

void Note(const std::string& line) { CurrentTrace().Add(line); }

std::string FrameNote(const std::string& what) {
  return what + "@" + std::to_string(Device::Current().Clock().FrameCount());
}

// Records its destruction, as a "finally" would.
struct Finally {
  std::string label;
  // Runs when the routine's frame is unwound or destroyed, so the line appears after a normal end,
  // an exception and a stop alike.
  ~Finally() { Note(label + " finally"); }
};

// The label is taken by value because a coroutine copies its parameters into its frame; a
// reference could dangle after the first wait. With count 2, started in frame 0, the notes are
// step 0@0, step 1@1 and end@2.
Routine Steps(std::string label, int count) {
  Finally f{label};
  for (int i = 0; i < count; ++i) {
    Note(FrameNote(label + " step " + std::to_string(i)));
    co_await NextFrame{};
  }
  Note(FrameNote(label + " end"));
}

// The co_return makes this a coroutine although it has no wait, so it has finished by the time the
// start call returns.
Routine Immediate(std::string label) {
  Note(label + " ran");
  co_return;
}

class RoutineTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse: the scope needs the device, and
  // creating the object, which names no device, needs the scope.
  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};
  Handle<SceneObject> object = SceneObject::Create("A");
  Handle<Tracer> host = object->AddComponent<Tracer>();
  void SetUp() override { CurrentTrace().Take(); }
  Lines Take() { return CurrentTrace().Take(); }
  // Trace without the host's lifecycle lines, but with update markers.
  Lines TakeRoutineLines() {
    // Drops exact matches for A alone, so lifecycle lines of other objects still come through.
    Lines out;
    for (auto& line : Take())
      if (line != "A.FixedUpdate" && line != "A.Start") out.push_back(line);
    return out;
  }
};

TEST_F(RoutineTest, TheFirstStepRunsInsideTheStartCall) {
  auto handle = host->StartRoutine(Steps("r", 2));
  EXPECT_EQ(Take(), (Lines{"r step 0@0"}));
  EXPECT_TRUE(handle.IsRunning());
  auto done = host->StartRoutine(Immediate("i"));
  EXPECT_EQ(Take(), (Lines{"i ran"}));
  // A finished handle still converts to true; only IsFinished tells that the routine is over.
  EXPECT_TRUE(done);
  EXPECT_TRUE(done.IsFinished());
}

TEST_F(RoutineTest, NextFrameResumesAfterTheUpdatesOfTheNextFrame) {
  host->StartRoutine(Steps("r", 2));
  device.StepFrames(3);
  // Each resume falls between A.Update and A.LateUpdate. The third frame has no routine line
  // because the two waits were used up by frame 2.
  EXPECT_EQ(TakeRoutineLines(),
            (Lines{"r step 0@0", "A.Update", "r step 1@1", "A.LateUpdate", "A.Update", "r end@2",
                   "r finally", "A.LateUpdate", "A.Update", "A.LateUpdate"}));
  EXPECT_EQ(host->RunningRoutineCount(), 0);
}

Routine WaitSeconds(float seconds, bool unscaled) {
  co_await Seconds(seconds, unscaled);
  Note(FrameNote("waited"));
}

TEST_F(RoutineTest, SecondsWaitOnScaledOrUnscaledTimeAndNeverEndInTheSameFrame) {
  struct Case {
    float seconds;
    bool unscaled;
    float timeScale;
    std::int64_t frame;  // the frame the wait ends in (0: not within 20 frames)
  };
  // The rows fit a fixed step of 0.02 s: 5 x 0.02 reaches 0.1 exactly, and at half scale 10 x 0.01
  // does. A wait taken from the binary value of 0.1f, which is slightly above 0.1, would end one
  // frame later. Zero and negative waits still cost one frame, and a time scale of 0 holds up a
  // scaled wait but not an unscaled one.
  for (Case c : {Case{0.1f, false, 1.0f, 5}, Case{0.0f, false, 1.0f, 1}, Case{-1.0f, false, 1.0f, 1},
                 Case{0.1f, false, 0.5f, 10}, Case{0.1f, false, 0.0f, 0},
                 Case{0.1f, true, 0.0f, 5}}) {
    // Each row gets a device of its own, so neither the time scale nor the frame count carries
    // over to the next.
    Device d(Testing::FixedStepOptions());
    Device::Scope s(d);
    // This step puts the start in frame 1, which is why the check adds 1 to the row's frame: the
    // first row expects waited@6.
    d.StepFrame();
    d.Clock().SetTimeScale(c.timeScale);
    auto o = SceneObject::Create("O");
    auto b = o->AddComponent<Tracer>();
    CurrentTrace().Take();
    b->StartRoutine(WaitSeconds(c.seconds, c.unscaled));
    d.StepFrames(20);
    Lines waited;
    for (auto& line : CurrentTrace().Take())
      if (line.starts_with("waited")) waited.push_back(line);
    if (c.frame == 0) {
      EXPECT_TRUE(waited.empty()) << c.seconds;
    } else {
      EXPECT_EQ(waited, (Lines{"waited@" + std::to_string(c.frame + 1)}))
          << c.seconds << " scale " << c.timeScale << (c.unscaled ? " unscaled" : "");
    }
  }
}

Routine AtEndOfFrame(std::string label) {
  co_await EndOfFrame{};
  Note(FrameNote(label + " end of frame"));
  // This wait is made during the end-of-frame phase itself, so it can only end in the next frame.
  co_await EndOfFrame{};
  Note(FrameNote(label + " end of frame"));
}

TEST_F(RoutineTest, EndOfFrameIsThisFramesEndWhenWaitedOnBeforeIt) {
  host->onUpdate = [](Tracer& t) {
    // Starts the routine in one frame only; without the test each Update would start another.
    if (Device::Current().Clock().FrameCount() == 1) t.StartRoutine(AtEndOfFrame("in update"));
  };
  host->StartRoutine(AtEndOfFrame("outside"));
  device.StepFrames(3);
  EXPECT_EQ(TakeRoutineLines(),
            (Lines{"A.Update", "A.LateUpdate", "outside end of frame@1", "in update end of frame@1",
                   "A.Update", "A.LateUpdate", "outside end of frame@2",
                   "in update end of frame@2", "A.Update", "A.LateUpdate"}));
}

// The routine shares ownership of the flag, so the flag lives as long as the frame that polls it.
Routine WaitUntil(std::shared_ptr<bool> flag) {
  Note(FrameNote("before"));
  // A closure that owns values is built before the co_await (see
  // docs/ARCHITECTURE.md, "Routines": g++ 12 destroys such temporaries twice).
  auto isSet = [flag] { return *flag; };
  co_await Until(isSet);
  Note(FrameNote("after until"));
  auto isClear = [flag] { return !*flag; };
  // The flag is set once Until lets the routine through, so isClear is already false and no frame
  // passes here.
  co_await While(isClear);
  Note(FrameNote("after while"));
}

TEST_F(RoutineTest, PredicatesAreTestedAtTheWaitAndThenEachLaterFrame) {
  auto flag = std::make_shared<bool>(true);
  host->StartRoutine(WaitUntil(flag));
  EXPECT_EQ(Take(), (Lines{"before@0", "after until@0", "after while@0"}))
      << "no wait is needed: it goes on at once";

  *flag = false;
  // Update of frame 3 comes before that frame's Routines phase, so the change is seen in the same
  // frame.
  host->onUpdate = [flag](Tracer&) {
    if (Device::Current().Clock().FrameCount() == 3) *flag = true;
  };
  host->StartRoutine(WaitUntil(flag));
  device.StepFrames(4);
  EXPECT_EQ(TakeRoutineLines(),
            (Lines{"before@0", "A.Update", "A.LateUpdate", "A.Update", "A.LateUpdate", "A.Update",
                   "after until@3", "after while@3", "A.LateUpdate", "A.Update", "A.LateUpdate"}));
}

Routine Inner(std::string label, int frames) {
  Finally f{label};
  Note(FrameNote(label + " first"));
  // With 0 frames the loop never waits, and the nested routine ends inside the outer routine's
  // current step.
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
  Note(FrameNote(label + " last"));
}

// Each nested routine's locals are destroyed before the outer goes on, so "quick finally" precedes
// "outer after quick". When slow ends in frame 2, the outer runs to its own end in that same step.
Routine Outer() {
  Finally f{"outer"};
  Note(FrameNote("outer begins"));
  co_await Inner("quick", 0);
  Note(FrameNote("outer after quick"));
  co_await Inner("slow", 2);
  Note(FrameNote("outer after slow"));
}

TEST_F(RoutineTest, ANestedRoutineRunsAtOnceAndTheOuterGoesOnWhenItEnds) {
  host->StartRoutine(Outer());
  EXPECT_EQ(Take(), (Lines{"outer begins@0", "quick first@0", "quick last@0", "quick finally",
                           "outer after quick@0", "slow first@0"}));
  device.StepFrames(2);
  EXPECT_EQ(TakeRoutineLines(), (Lines{"A.Update", "A.LateUpdate", "A.Update", "slow last@2",
                                       "slow finally", "outer after slow@2", "outer finally",
                                       "A.LateUpdate"}));
}

// Awaiting a handle watches a routine that was started on its own; it does not drive it as
// awaiting a Routine does.
Routine AwaitHandle(RoutineHandle other) {
  co_await other;
  Note(FrameNote("other finished"));
}

TEST_F(RoutineTest, WaitingOnAStartedRoutineGoesOnAfterItFinishes) {
  auto slow = host->StartRoutine(Steps("slow", 1));
  host->StartRoutine(AwaitHandle(slow));
  auto quick = host->StartRoutine(Immediate("quick"));
  // The routine awaited here has already finished, so the waiter notes its line inside this start
  // call.
  host->StartRoutine(AwaitHandle(quick));
  EXPECT_EQ(Take(), (Lines{"slow step 0@0", "quick ran", "other finished@0"}));
  device.StepFrames(2);
  EXPECT_EQ(TakeRoutineLines(), (Lines{"A.Update", "slow end@1", "slow finally",
                                       "other finished@1", "A.LateUpdate", "A.Update",
                                       "A.LateUpdate"}))
      << "the waiter was started after the routine it waits on, so it sees the end in the same "
         "pass";
}

TEST_F(RoutineTest, RoutinesResumeInTheOrderTheyWereStarted) {
  // The starts alternate between two components, which shows that the order b, a, c is kept across
  // components and not grouped by component.
  auto b = SceneObject::Create("B")->AddComponent<Tracer>();
  b->StartRoutine(Steps("b", 1));
  host->StartRoutine(Steps("a", 1));
  b->StartRoutine(Steps("c", 1));
  Take();
  device.StepFrame();
  Lines ends;
  for (auto& line : Take())
    if (line.ends_with("end@1")) ends.push_back(line);
  EXPECT_EQ(ends, (Lines{"b end@1", "a end@1", "c end@1"}));
}

TEST_F(RoutineTest, StoppingEndsRoutinesAndRunsTheirDestructors) {
  auto first = host->StartRoutine(Steps("first", 5));
  host->StartRoutine(Steps("second", 5));
  host->StartRoutine(Steps("third", 5));
  Take();
  // The frame is destroyed inside the call, so its destructor line can be taken straight away
  // without stepping a frame.
  host->StopRoutine(first);
  EXPECT_EQ(Take(), (Lines{"first finally"}));
  EXPECT_TRUE(first.IsFinished());
  host->StopRoutine(first);  // harmless
  host->StopAllRoutines();
  EXPECT_EQ(Take(), (Lines{"second finally", "third finally"}));
  device.StepFrame();
  EXPECT_EQ(TakeRoutineLines(), (Lines{"A.Update", "A.LateUpdate"}));
}

TEST_F(RoutineTest, DisablingTheComponentDoesNotStopItsRoutines) {
  host->StartRoutine(Steps("r", 3));
  host->SetEnabled(false);
  device.StepFrames(3);
  auto lines = Take();
  // No A.Update line appears while the component is disabled, yet the routine resumes in every
  // frame up to its end.
  EXPECT_EQ(lines, (Lines{"r step 0@0", "A.OnDisable", "r step 1@1", "r step 2@2", "r end@3",
                          "r finally"}));
}

TEST_F(RoutineTest, StartingOnADisabledComponentOfAnActiveObjectWorks) {
  host->SetEnabled(false);
  Take();
  auto handle = host->StartRoutine(Steps("r", 1));
  EXPECT_TRUE(handle.IsRunning());
  EXPECT_EQ(Take(), (Lines{"r step 0@0"}));
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutinesForGood) {
  auto child = SceneObject::Create("C");
  // Deactivating A also makes its child inactive, so routines on both stop. For each component
  // OnDisable comes before the destructors of its routines.
  child->GetTransform()->SetParent(object->GetTransform());
  auto onChild = child->AddComponent<Tracer>();
  onChild->StartRoutine(Steps("child", 5));
  host->StartRoutine(Steps("parent", 5));
  Take();
  object->SetActive(false);
  EXPECT_EQ(Take(), (Lines{"A.OnDisable", "parent finally", "C.OnDisable", "child finally"}));
  // Activating again brings no stopped routine back; the frame that follows must trace no step.
  object->SetActive(true);
  device.StepFrame();
  for (auto& line : Take()) EXPECT_EQ(line.find("step"), std::string::npos) << line;
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectLogsAnErrorAndReturnsAFinishedHandle) {
  object->SetActive(false);
  Take();
  auto handle = host->StartRoutine(Steps("r", 1));
  EXPECT_TRUE(handle);
  EXPECT_TRUE(handle.IsFinished());
  EXPECT_EQ(device.Log().Messages(LogType::Error),
            (Lines{"Routine could not be started because the scene object 'A' is not active."}));
  EXPECT_TRUE(Take().empty()) << "the routine never ran, not even its first step";
}

TEST_F(RoutineTest, DestroyingTheObjectStopsItsRoutinesAtTheSweep) {
  host->StartRoutine(Steps("r", 5));
  // Destruction is deferred: in the next frame the routine still makes its step, and its frame
  // goes after LateUpdate, OnDisable and OnDestroy.
  Object::Destroy(object.Get());
  device.StepFrame();
  EXPECT_EQ(TakeRoutineLines(), (Lines{"r step 0@0", "A.Update", "r step 1@1", "A.LateUpdate",
                                       "A.OnDisable", "A.OnDestroy", "r finally"}));
}

Routine Throws() {
  Finally f{"thrower"};
  // The wait moves the throw out of the start call and into the scheduler's pass over the running
  // routines.
  co_await NextFrame{};
  throw System::InvalidOperationException("routine failed");
}

TEST_F(RoutineTest, AThrowingRoutineEndsAloneAndIsLogged) {
  auto bad = host->StartRoutine(Throws());
  host->StartRoutine(Steps("good", 2));
  Take();
  device.StepFrames(2);
  EXPECT_TRUE(bad.IsFinished());
  EXPECT_EQ(device.Log().Messages(LogType::Exception),
            (Lines{"System.InvalidOperationException: routine failed"}));
  Lines lines = TakeRoutineLines();
  // Unwinding writes "thrower finally" before the next routine resumes, and that routine still
  // gets its step in the same pass.
  EXPECT_EQ(lines, (Lines{"A.Update", "thrower finally", "good step 1@1", "A.LateUpdate",
                          "A.Update", "good end@2", "good finally", "A.LateUpdate"}));
}

Routine InnerThrows() {
  co_await NextFrame{};
  throw System::InvalidOperationException("inner failed");
}
Routine CatchesInner() {
  try {
    // The error is thrown a frame later, yet it surfaces from this expression, so the try block
    // around it catches it and nothing is logged.
    co_await InnerThrows();
  } catch (const System::InvalidOperationException& e) {
    Note(std::string("caught ") + e.what());
  }
}

TEST_F(RoutineTest, ANestedRoutinesErrorReachesTheOuterAtItsAwait) {
  host->StartRoutine(CatchesInner());
  device.StepFrame();
  EXPECT_EQ(TakeRoutineLines(), (Lines{"A.Update", "caught inner failed", "A.LateUpdate"}));
  EXPECT_TRUE(device.Log().Messages(LogType::Exception).empty());
}

Routine StopsItself(Handle<Tracer> host) {
  Finally f{"self"};
  Note("before stop");
  // The routine is executing at this point, so its frame cannot be destroyed yet. The stop takes
  // effect at the next co_await, still inside the start call, and the last note is never reached.
  host->StopAllRoutines();
  Note("after stop, up to the next wait");
  co_await NextFrame{};
  Note("never");
}

TEST_F(RoutineTest, ARoutineThatStopsItselfRunsOnToItsNextWait) {
  auto handle = host->StartRoutine(StopsItself(host));
  EXPECT_EQ(Take(), (Lines{"before stop", "after stop, up to the next wait", "self finally"}));
  EXPECT_TRUE(handle.IsFinished());
}

TEST(RoutineSteppingTest, StepRunsToTheNextWaitAndCurrentIsTheInnermostWait) {
  Device device;
  Device::Scope scope(device);
  auto nested = []() -> Routine {
    co_await Seconds(2.0f);
    co_await EndOfFrame{};
  };
  // A lambda coroutine reads its captures from the closure, not from its frame, so this closure
  // has to outlive the routine made from it. It does, being declared before r.
  auto outer = [nested]() -> Routine {
    co_await NextFrame{};
    co_await nested();
    co_await Seconds(1.0f, true);
  };
  Routine r = outer();
  EXPECT_FALSE(r.IsFinished());
  EXPECT_TRUE(r.Step());
  EXPECT_EQ(r.Current().GetKind(), Wait::Kind::NextFrame);
  // Leaves the first wait and enters the nested routine, whose wait is now the one that Current
  // reports. No time needs to pass, as stepping by hand ignores how long a wait is.
  EXPECT_TRUE(r.Step());
  EXPECT_EQ(r.Current().GetKind(), Wait::Kind::Seconds);
  EXPECT_FLOAT_EQ(r.Current().SecondsToWait(), 2.0f);
  EXPECT_TRUE(r.Step());
  EXPECT_EQ(r.Current().GetKind(), Wait::Kind::EndOfFrame);
  // Ends the nested routine and carries on in the outer one up to its last wait, all in one step.
  EXPECT_TRUE(r.Step());
  EXPECT_EQ(r.Current().GetKind(), Wait::Kind::SecondsRealtime);
  EXPECT_FALSE(r.Step());
  // Stepping a finished routine again changes nothing and keeps returning false.
  EXPECT_FALSE(r.Step());
  EXPECT_EQ(r.Current().GetKind(), Wait::Kind::SecondsRealtime) << "the last wait stays";
}

// A routine's frame comes from the pool of the device current when it was
// made (the heap with none). A frame still held when its device goes is
// destroyed later, on another thread, running its locals' destructors;
// under the sanitizers a frame freed into a pool that was gone would show.
TEST(RoutineFrameTest, AFrameHeldPastItsDeviceIsDestroyedLaterOnAnotherThread) {
  // This closure captures nothing, and both parameters are copied into the frame, so the routine
  // depends on neither the closure nor the caller's vector.
  auto counted = [](int* ends, std::vector<int> payload) -> Routine {
    struct End {
      int* ends;
      ~End() { ++*ends; }
    } end{ends};
    for (int value : payload) {
      *ends -= value;  // the captured vector lives in the frame
      co_await NextFrame{};
    }
  };
  for (const bool withDevice : {true, false}) {
    SCOPED_TRACE(withDevice ? "made on a device" : "made with no device current");
    int ends = 0;
    // Declared outside the block so that the frame outlives the device and its scope.
    Routine kept;
    {
      std::optional<Device> device;
      // Declared after the device, so the scope is destroyed first.
      std::optional<Device::Scope> scope;
      if (withDevice) {
        device.emplace();
        scope.emplace(*device);
      }
      // Three values give three waits, so two steps leave the frame suspended with its locals
      // alive. The values are 0 so that only the End destructor changes the count.
      kept = counted(&ends, {0, 0, 0});
      EXPECT_TRUE(kept.Step());
      EXPECT_TRUE(kept.Step());
    }
    EXPECT_EQ(ends, 0);
    // The join comes before ends is read, so the two threads never touch it at the same time.
    std::thread([&] { kept.Reset(); }).join();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(kept.IsValid());
  }
}

}  // namespace
}  // namespace Eng
