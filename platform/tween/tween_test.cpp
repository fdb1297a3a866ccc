/*
 * Checks when tweens start, advance, report and end by stepping a simulated device frame by frame
 * and comparing a recorded trace with an expected one. The fixture's device owns the clock; tweens
 * made in a test move as its frames are stepped, and their callbacks add lines to the shared
 * trace. The frame in which a tween starts advances it by 0, so with steps of 0.02 s a tween of d
 * seconds made before frame 1 ends in frame 1 + d / 0.02. Tests clear the trace to look at one
 * phase on its own, while the frame count runs on.
 */
#include <gtest/gtest.h>

#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/world.h"
#include "platform/tween/tweens.h"

namespace Tweening {
namespace {

using Eng::Device;
using Eng::Handle;
using Eng::SceneObject;
using Eng::Transform;
using Eng::Vector3;
using Lines = std::vector<std::string>;

// Frames of 0.02 s; a trace of "<frame>:<what>".
class TweenTest : public ::testing::Test {
 protected:
  // The device comes before its scope, since members are built in order and the scope needs it.
  // Tweens, clock reads and object creation in the tests rely on this device.
  Device device{Eng::Testing::FixedStepOptions()};
  Device::Scope scope{device};
  Lines trace;

  // Returns the transform rather than the object, as most tweens here act on it; a test that needs
  // the object goes through Owner().
  Handle<Transform> Object(const char* name = "T", Vector3 position = {}) {
    auto o = SceneObject::Create(name);
    o->GetTransform()->SetPosition(position);
    return o->GetTransform();
  }
  // The frame number is read when the callback runs, not when it is made, so a mark set up before
  // the first frame still shows the frame it fired in.
  TweenCallback Mark(std::string what) {
    return [this, what] { trace.push_back(std::to_string(device.Clock().FrameCount()) + ":" + what); };
  }
  // Updates are traced on request, because they add a line for each step and would bury the start
  // and end lines.
  void Observe(const TweenPtr& t, const std::string& name, bool updates = false) {
    t->OnStart(Mark(name + ".start"))
        ->OnStepComplete(Mark(name + ".step"))
        ->OnComplete(Mark(name + ".complete"))
        ->OnKill(Mark(name + ".kill"));
    if (updates) t->OnUpdate(Mark(name + ".update"));
  }
};

TEST_F(TweenTest, ATweenStartsAtTheNextStepAndCompletesAfterItsDuration) {
  auto t = Object();
  auto tween = Move(t.Get(), {10, 0, 0}, 1.0f)->SetEase(Ease::Linear);
  Observe(tween, "move");
  t->SetPosition({2, 0, 0});  // start values are read when the tween starts
  device.StepFrame();         // frame 1: start, advance by 0
  EXPECT_EQ(trace, (Lines{"1:move.start"}));
  EXPECT_EQ(t->Position(), Vector3(2, 0, 0));
  // The move runs from 2 to 10, so half-way is 2 + 8 * 0.5 = 6; a start value read at creation
  // would have given 5.
  device.StepFrames(25);  // 0.5 s
  EXPECT_NEAR(t->Position().x, 6.0f, 1e-4f);
  // That makes 49 steps, 0.98 s: one step short of the end, so the tween must still be alive.
  device.StepFrames(24);
  EXPECT_TRUE(tween->IsActive());
  device.StepFrame();  // frame 51: 50 steps of 0.02 s
  EXPECT_EQ(trace, (Lines{"1:move.start", "51:move.step", "51:move.complete", "51:move.kill"}));
  EXPECT_EQ(t->Position(), Vector3(10, 0, 0));
  EXPECT_FALSE(tween->IsActive());
  EXPECT_EQ(TotalActiveTweens(), 0);
}

TEST_F(TweenTest, AJumpArcsOverTheStraightMoveAndLandsOnTheEnd) {
  // Two jumps of height 1 from (0, 0) to (4, 2) over 1 s, linear: each arc
  // lifts the straight move by 4 f (1 - f), back on the line at half-time.
  auto t = Object("J");
  // The arguments are the end, the height, the number of jumps and the duration.
  Jump(t.Get(), {4, 2, 0}, 1.0f, 2, 1.0f)->SetEase(Ease::Linear);
  device.StepFrame();
  device.StepFrames(13);  // 0.26 s of 0.02 s steps, started at the first
  EXPECT_NEAR(t->Position().x, 1.04f, 1e-4f);
  // The two 0.52 have different origins: the line has risen 2 * 0.26, and 0.26 of the whole move
  // is f = 0.52 of the first of the two arcs.
  EXPECT_NEAR(t->Position().y, 0.52f + 4.0f * 0.52f * 0.48f, 1e-4f) << "on the first arc";
  device.StepFrames(12);  // 0.5 s
  EXPECT_NEAR(t->Position().x, 2.0f, 1e-4f);
  EXPECT_NEAR(t->Position().y, 1.0f, 1e-4f) << "between the arcs, on the line";
  device.StepFrames(30);
  EXPECT_EQ(t->Position(), Vector3(4, 2, 0)) << "lands on the end";
}

TEST_F(TweenTest, TheDefaultEaseIsOutQuad) {
  auto t = Object();
  // No ease is set, and the tween reports Unset, yet it moves by OutQuad: at half-time 1 - 0.5 *
  // 0.5 = 0.75.
  auto tween = MoveX(t.Get(), 1.0f, 1.0f);
  EXPECT_EQ(tween->GetEase(), Ease::Unset);
  device.StepFrames(26);  // t = 0.5
  EXPECT_NEAR(t->Position().x, 0.75f, 1e-5f);
  struct Case {
    Ease ease;
    float t, expected;
  };
  // Eased values may leave the range 0 to 1: InBack at 0.5 gives 0.25 * (2.70158 * 0.5 - 1.70158)
  // = -0.0877. OutBounce first touches the end value at 1 / 2.75 and then bounces off it.
  for (const Case& c : std::vector<Case>{{Ease::Linear, 0.25f, 0.25f},
                                         {Ease::InQuad, 0.5f, 0.25f},
                                         {Ease::OutQuad, 0.5f, 0.75f},
                                         {Ease::InOutQuad, 0.25f, 0.125f},
                                         {Ease::InCubic, 0.5f, 0.125f},
                                         {Ease::OutCubic, 0.5f, 0.875f},
                                         {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
                                         {Ease::InBack, 0.5f, -0.0876975f},
                                         {Ease::OutSine, 0.5f, 0.70710677f}})
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << ToString(c.ease);
  // Walks the enum by number up to InOutBounce, so an ease declared after that one would not be
  // checked here. Both ends must hold for a tween to begin at its start value and finish on its
  // end value.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f, 1e-6f) << e;
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f, 1e-6f) << e;
  }
}

// Evenly spaced points on a line make a Catmull-Rom curve that is the line
// itself (with the ends' control points mirrored), travelled at constant
// speed: 4 units a second here, at 4 samples a segment (exact in binary).
TEST_F(TweenTest, APathRunsThroughItsWaypointsAtConstantSpeedAndReportsEachOne) {
  auto t = Object("T", {0, 0, 0});
  // The callback builds a mark and runs it at once, which stamps the waypoint with the frame it is
  // reported in.
  auto tween = Path(t.Get(), {{4, 0, 0}, {8, 0, 0}}, 2.0f, 4, [this](int i) { Mark("waypoint " + std::to_string(i))(); })
                   ->SetEase(Ease::Linear);
  Observe(tween, "path");
  device.StepFrame();  // frame 1: start
  EXPECT_EQ(t->Position(), Vector3(0, 0, 0));
  device.StepFrames(25);  // 0.5 s
  EXPECT_EQ(t->Position().x, 2.0f);
  device.StepFrames(25);  // frame 51: 1 s, the first waypoint
  EXPECT_EQ(t->Position().x, 4.0f);
  device.StepFrames(50);  // frame 101: the end
  // Waypoint 0 is the first point passed in, not the place the path starts from. The last waypoint
  // is reported before the step and complete callbacks of the same frame.
  EXPECT_EQ(trace, (Lines{"1:path.start", "51:waypoint 0", "101:waypoint 1", "101:path.step", "101:path.complete",
                          "101:path.kill"}));
  EXPECT_EQ(t->Position(), Vector3(8, 0, 0));

  // Round a corner: each waypoint is on the curve, in order; the corner is
  // reached halfway, the end exactly; a killed path stops where it is.
  auto c = Object("C", {0, 0, 0});
  std::vector<Vector3> seen;
  // Records the position from inside the callback, so the checks below also show that the
  // transform has been moved before a waypoint is reported.
  auto corner = Path(c.Get(), {{2, 0, 0}, {2, 2, 0}}, 1.0f, 10, [&](int) { seen.push_back(c->Position()); })
                    ->SetEase(Ease::Linear);
  device.StepFrames(51);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NEAR(seen[0].x, 2.0f, 0.05f);
  EXPECT_NEAR(seen[0].y, 0.0f, 0.05f);
  EXPECT_EQ(seen[1], Vector3(2, 2, 0));
  EXPECT_FALSE(corner->IsActive());
  auto k = Object("K", {0, 0, 0});
  auto killed = Path(k.Get(), {{1, 0, 0}}, 1.0f, 4, [&](int) { seen.push_back(k->Position()); })->SetEase(Ease::Linear);
  // Ten steps take it 0.2 s into a path of 1 s. The 60 frames after the kill would be enough to
  // finish it, so a late waypoint would show up as a third entry in the list.
  device.StepFrames(11);
  killed->Kill();
  device.StepFrames(60);
  EXPECT_EQ(seen.size(), 2u) << "no waypoint after the kill";
  EXPECT_GT(k->Position().x, 0.1f);
  EXPECT_LT(k->Position().x, 0.5f);
  // No waypoints: nothing moves.
  auto still = Object("S", {3, 3, 0});
  Path(still.Get(), {}, 0.5f);
  // Runs for 0.78 s, well past the duration of 0.5 s, so the end of the empty path is covered too.
  device.StepFrames(40);
  EXPECT_EQ(still->Position(), Vector3(3, 3, 0));
}

TEST_F(TweenTest, KillRunsOnlyTheKillCallbackWhileKillCompletingJumpsToTheEnd) {
  auto a = Object("A");
  auto b = Object("B");
  auto plain = MoveX(a.Get(), 5.0f, 1.0f)->SetEase(Ease::Linear);
  auto completing = MoveX(b.Get(), 5.0f, 1.0f);
  Observe(plain, "a", true);
  Observe(completing, "b", true);
  // Both tweens are 0.2 s in; the linear one stands at 5 * 0.2 = 1.
  device.StepFrames(11);
  trace.clear();
  plain->Kill();
  // Kill(true) takes the full ending: it writes the end value, then reports update, step, complete
  // and kill in that order. A plain kill writes nothing.
  completing->Kill(true);
  EXPECT_EQ(trace, (Lines{"11:a.kill", "11:b.update", "11:b.step", "11:b.complete", "11:b.kill"}));
  EXPECT_NEAR(a->Position().x, 1.0f, 1e-5f) << "a killed tween stays where it was";
  EXPECT_EQ(b->Position().x, 5.0f);
  plain->Kill();
  EXPECT_EQ(trace.size(), 5u) << "killing twice does nothing";

  // Completing a tween that never started starts it first.
  auto c = Object("C", {1, 0, 0});
  auto fresh = MoveX(c.Get(), 3.0f, 1.0f);
  Observe(fresh, "c", true);
  trace.clear();
  // No frame is stepped here: start and end both happen inside this call, so the whole trace
  // carries the current frame, 11.
  fresh->Complete();
  EXPECT_EQ(trace, (Lines{"11:c.start", "11:c.update", "11:c.step", "11:c.complete", "11:c.kill"}));
  EXPECT_EQ(c->Position().x, 3.0f);
}

TEST_F(TweenTest, LoopsDelaysAndZeroDurations) {
  auto t = Object();
  // The delay of 0.1 s puts the start in frame 6, and each loop of 0.1 s takes five more frames:
  // one out to 1, one back to 0.
  auto yoyo = MoveX(t.Get(), 1.0f, 0.1f)->SetLoops(2, LoopType::Yoyo)->SetDelay(0.1f);
  Observe(yoyo, "yoyo");
  // With a duration of 0 the tween starts, completes and dies within its first step.
  auto zero = To<float>([] { return 0.0f; }, [](float) {}, 1.0f, 0.0f);
  Observe(zero, "zero");
  device.StepFrames(16);
  EXPECT_EQ(trace, (Lines{"1:zero.start", "1:zero.step", "1:zero.complete", "1:zero.kill",
                          "6:yoyo.start", "11:yoyo.step", "16:yoyo.step", "16:yoyo.complete",
                          "16:yoyo.kill"}));
  EXPECT_EQ(t->Position().x, 0.0f) << "an even number of yoyo loops ends at the start";

  trace.clear();
  auto endless = MoveX(t.Get(), 1.0f, 0.1f)->SetLoops(-1);
  Observe(endless, "endless");
  // It starts in frame 17 with an advance of 0, so 21 frames give 20 steps, 0.4 s, or four loops
  // of 0.1 s.
  device.StepFrames(21);
  EXPECT_EQ(endless->CompletedLoops(), 4);
  endless->Complete();  // never completes
  EXPECT_TRUE(endless->IsActive());
  // With no last loop to jump to, even the completing kill must still end the tween, or it could
  // not be stopped this way.
  endless->Kill(true);
  EXPECT_FALSE(endless->IsActive());
  EXPECT_EQ(trace.back(), "37:endless.kill");
}

TEST_F(TweenTest, ScaledAndUnscaledTimeAndDelayedCalls) {
  auto a = Object("A");
  auto b = Object("B");
  MoveX(a.Get(), 1.0f, 1.0f)->SetEase(Ease::Linear);
  // SetUpdate(true) puts this tween on unscaled time; the one above stays on scaled time.
  MoveX(b.Get(), 1.0f, 1.0f)->SetEase(Ease::Linear)->SetUpdate(true);
  auto call = DelayedCall(0.5f, Mark("call"));
  // The last argument, false, puts this call on scaled time.
  auto scaledCall = DelayedCall(0.1f, Mark("scaled"), false);
  device.StepFrame();
  device.Clock().SetTimeScale(0.5f);
  // At half speed a frame is worth 0.01 s of scaled time. The scaled call needs ten of them for
  // its 0.1 s and fires in frame 11; the unscaled one needs 25 of 0.02 s and fires in frame 26.
  device.StepFrames(25);
  EXPECT_NEAR(a->Position().x, 0.25f, 1e-5f);
  EXPECT_NEAR(b->Position().x, 0.5f, 1e-5f);
  EXPECT_EQ(trace, (Lines{"11:scaled", "26:call"}))
      << "the delayed call runs on unscaled time, 0.5 s after its start";
  // A scale of 0 freezes the scaled tween at 0.25, while the other gains 5 * 0.02 = 0.1.
  device.Clock().SetTimeScale(0.0f);
  device.StepFrames(5);
  EXPECT_NEAR(a->Position().x, 0.25f, 1e-5f);
  EXPECT_NEAR(b->Position().x, 0.6f, 1e-5f);
}

TEST_F(TweenTest, TweensEndWithTheirTargetAndByTarget) {
  auto a = Object("A");
  auto b = Object("B");
  auto moveA = MoveX(a.Get(), 1.0f, 1.0f);
  auto scaleA = Scale(a.Get(), 2.0f, 1.0f);
  auto moveB = MoveX(b.Get(), 1.0f, 1.0f);
  // A virtual tween can be tied to an object by hand; it then counts in IsTweening and Kill for
  // that object.
  auto virtualTween = Virtual(0, 1, 1.0f, [](float) {})->SetTarget(a.Get());
  (void)virtualTween;
  Observe(moveA, "moveA");
  Observe(moveB, "moveB");
  auto blink = Virtual(0, 1, 1.0f, [](float) {});
  device.StepFrame();
  trace.clear();
  EXPECT_TRUE(IsTweening(a.Get()));
  EXPECT_EQ(Kill(a.Get()), 3) << "the transform's two tweens and the one with it as target";
  // One line for three kills, because the scale and the virtual tween are not observed.
  EXPECT_EQ(trace, (Lines{"1:moveA.kill"}));
  EXPECT_FALSE(scaleA->IsActive());
  EXPECT_TRUE(blink->IsActive()) << "a virtual tween has no target";

  trace.clear();
  Eng::Object::Destroy(b->Owner());
  device.StepFrame();  // the sweep comes after this frame's tween step
  EXPECT_TRUE(moveB->IsActive());
  // The object was swept at the end of frame 2, so this step is the first to find the target gone.
  // It kills the tween without completing it.
  device.StepFrame();
  EXPECT_EQ(trace, (Lines{"3:moveB.kill"}));
  EXPECT_FALSE(moveB->IsActive());
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndKillsItsTween) {
  auto t = Object();
  auto tween = MoveX(t.Get(), 1.0f, 1.0f);
  // The first step already runs the update callback, although it advances by 0, so the throw comes
  // in frame 1. The exception does not leave StepFrame, and the kill callback still runs.
  tween->OnUpdate([] { throw std::runtime_error("bad update"); })->OnKill(Mark("kill"));
  device.StepFrame();
  EXPECT_FALSE(tween->IsActive());
  EXPECT_EQ(trace, (Lines{"1:kill"}));
  EXPECT_EQ(device.Log().Messages(Eng::LogType::Exception).back(), "System.Exception: bad update");
}

TEST_F(TweenTest, SequencesStartEachChildWhenTheirTimeReachesIt) {
  auto t = Object();
  auto other = Object("O");
  auto seq = NewSequence();
  auto first = MoveX(t.Get(), 1.0f, 0.2f)->SetEase(Ease::Linear);
  auto second = MoveX(t.Get(), 3.0f, 0.2f)->SetEase(Ease::Linear);
  auto joined = MoveY(other.Get(), 2.0f, 0.1f)->SetEase(Ease::Linear);
  Observe(first, "first");
  Observe(second, "second");
  Observe(joined, "joined");
  Observe(seq, "seq");
  // Timeline: first 0 to 0.2, a gap to 0.3, second 0.3 to 0.5, joined from the start of second,
  // 0.3 to 0.4. The inserted callback sits at 0.1 and the appended one at the end, 0.5; neither
  // makes the sequence longer.
  seq->Append(first)->AppendInterval(0.1f)->Append(second)->Join(joined)->InsertCallback(0.1f, Mark("at0.1"))
      ->AppendCallback(Mark("last"));
  EXPECT_FLOAT_EQ(seq->Duration(), 0.5f);
  device.StepFrame();
  EXPECT_EQ(trace, (Lines{"1:seq.start", "1:first.start"}));
  device.StepFrames(15);
  EXPECT_EQ(t->Position().x, 1.0f);
  EXPECT_NEAR(t->Position().x, 1.0f, 1e-5f) << "the interval holds the first move's end";
  device.StepFrames(10);
  // A time s in the sequence falls in frame 1 + s / 0.02, so 0.1 is frame 6 and 0.3 is frame 16. A
  // finished child is not killed at once: it is kept until the sequence itself ends.
  EXPECT_EQ(trace, (Lines{"1:seq.start", "1:first.start", "6:at0.1", "11:first.step",
                          "11:first.complete", "16:second.start", "16:joined.start",
                          "21:joined.step", "21:joined.complete", "26:second.step",
                          "26:second.complete", "26:last", "26:seq.step", "26:seq.complete",
                          "26:first.kill", "26:second.kill", "26:joined.kill", "26:seq.kill"}))
      << "the sequence completes after its children; its end kills them first";
  EXPECT_EQ(t->Position().x, 3.0f);
  EXPECT_EQ(other->Position().y, 2.0f);
}

TEST_F(TweenTest, ARestartingSequenceReplaysItsChildrenFromTheirStartValues) {
  auto t = Object();
  auto seq = NewSequence();
  seq->Append(MoveX(t.Get(), 1.0f, 0.1f)->SetEase(Ease::Linear))
      ->Append(MoveX(t.Get(), 0.5f, 0.1f)->SetEase(Ease::Linear))
      ->SetLoops(2);
  Observe(seq, "seq");
  // The second move runs from 1 to 0.5, and at 0.8 of it x = 1 - 0.5 * 0.8 = 0.6.
  device.StepFrames(10);  // 0.18 s: the second move at 0.8
  EXPECT_NEAR(t->Position().x, 0.6f, 1e-5f);
  // The replayed first move gives 0 + 1 * 0.6. Had it read its start again at the loop, it would
  // run from 0.5 and stand at 0.8.
  device.StepFrames(4);  // 0.26 s: the second loop, its first move at 0.6
  EXPECT_NEAR(t->Position().x, 0.6f, 1e-5f) << "the second loop starts again from 0";
  device.StepFrames(7);
  EXPECT_EQ(trace, (Lines{"1:seq.start", "11:seq.step", "21:seq.step", "21:seq.complete",
                          "21:seq.kill"}));
  EXPECT_NEAR(t->Position().x, 0.5f, 1e-5f);
}

TEST_F(TweenTest, KillingASequenceKillsItsChildren) {
  auto t = Object();
  auto child = MoveX(t.Get(), 1.0f, 1.0f);
  Observe(child, "child");
  auto seq = NewSequence()->Append(child);
  Observe(seq, "seq");
  device.StepFrames(2);
  // The children go first, then the sequence, and neither reports a step or a completion.
  seq->Kill();
  EXPECT_EQ(trace, (Lines{"1:seq.start", "1:child.start", "2:child.kill", "2:seq.kill"}));
}

TEST_F(TweenTest, PunchReturnsToItsStartAndShakeDrawsOnlyFromTheVisualGenerator) {
  Eng::ScriptedRandom shared;
  // The empty deleter keeps the shared pointer from freeing a local variable.
  device.SetRandomSource(std::shared_ptr<Eng::IRandomSource>(&shared, [](auto*) {}));
  auto t = Object();
  t->SetLocalScale({2, 2, 2});
  auto punch = PunchScale(t.Get(), {0.4f, 0.4f, 0.4f}, 0.6f, 10, 1.0f)->SetEase(Ease::Linear);
  device.StepFrames(2);  // t = 0.02 / 0.6
  const float u = 0.02f / 0.6f;
  const float s = std::sin(3.14159274f * 10 * u);
  // With u = 1/30 the sine is sin(pi / 3) = 0.866, so the scale is 2 + 0.4 * 0.967 * 0.866, about
  // 2.335. The sine is positive here, so elasticity plays no part.
  EXPECT_NEAR(t->LocalScale().x, 2.0f + 0.4f * (1 - u) * s, 1e-5f);
  device.StepFrames(30);
  EXPECT_EQ(t->LocalScale(), Vector3(2, 2, 2));
  EXPECT_FALSE(punch->IsActive());

  auto shaken = Object("S", {1, 1, 0});
  auto shake = ShakePosition(shaken.Get(), 0.5f, 1.0f, 10);
  // The points are drawn when the tween starts, so a frame must pass before they can be counted.
  device.StepFrame();
  EXPECT_EQ(shake->Points().size(), 6u) << "round(10 * 0.5) = 5 segments";
  device.StepFrames(5);
  EXPECT_NE(shaken->Position(), Vector3(1, 1, 0));
  device.StepFrames(25);
  EXPECT_EQ(shaken->Position(), Vector3(1, 1, 0));
  // Had the shake drawn from the shared source, it would shift the numbers that other users of
  // that source get.
  EXPECT_EQ(shared.DrawCount(), 0u);
}

// A step walks the tweens as they stood when it began: tweens made by a
// callback wait for the next step, tweens killed by one do not step, and a
// tween switched to the fixed step (after an earlier fixed tween died) moves
// to the fixed steps.
TEST_F(TweenTest, CallbacksMayMakeKillAndSwitchTweensInTheMiddleOfAStep) {
  auto t = Object();
  auto first = Virtual(0, 1, 1.0f, nullptr);
  auto second = Virtual(0, 1, 1.0f, nullptr);
  Observe(second, "second", true);
  TweenPtr made;
  first->OnUpdate([&] {
    // The made tween is created in frame 2 and must not start before frame 3, even though the step
    // that made it is still running. The null check keeps it to one.
    if (device.Clock().FrameCount() == 2 && !made) {
      made = Virtual(0, 1, 1.0f, nullptr);
      Observe(made, "made", true);
    }
    // Kills this tween too, from inside its own callback. The second tween comes later in the same
    // step and must not update after its kill.
    if (device.Clock().FrameCount() == 4) KillAll(false);
  });
  device.StepFrames(3);
  EXPECT_EQ(trace, (Lines{"1:second.start", "1:second.update", "2:second.update",
                          "3:second.update", "3:made.start", "3:made.update"}));
  trace.clear();
  device.StepFrame();
  EXPECT_EQ(trace, (Lines{"4:second.kill", "4:made.kill"}));
  EXPECT_EQ(TotalActiveTweens(), 0);

  trace.clear();
  auto shortFixed = MoveX(t.Get(), 1.0f, 0.02f)->SetUpdate(UpdateType::Fixed);
  device.StepFrames(2);  // starts, completes and dies on the fixed step
  auto later = MoveX(t.Get(), 1.0f, 0.1f);
  Observe(later, "later");
  // The switch comes after the tween was created for the normal step, so it has to change lists
  // before its first step.
  later->SetUpdate(UpdateType::Fixed);
  device.Clock().SetFrameDelta(0.04);  // two fixed steps a frame
  // Six fixed steps, the first advancing by 0, add up to 0.1 s in the third frame, which is frame
  // 9. On the normal step, 0.04 s a frame, it would reach just 0.08 s by then.
  device.StepFrames(3);
  EXPECT_EQ(trace, (Lines{"7:later.start", "9:later.step", "9:later.complete", "9:later.kill"}));
  EXPECT_FALSE(shortFixed->IsActive());
  device.Clock().SetFrameDelta(0.02);
}

TEST_F(TweenTest, FixedSpeedBasedRelativeFromAndColourTweens) {
  auto t = Object();
  auto fixed = MoveX(t.Get(), 1.0f, 0.1f)->SetUpdate(UpdateType::Fixed);
  Observe(fixed, "fixed");
  device.Clock().SetFrameDelta(0.04);  // two fixed steps a frame
  device.StepFrames(3);
  EXPECT_EQ(trace, (Lines{"1:fixed.start", "3:fixed.step", "3:fixed.complete", "3:fixed.kill"}));
  device.Clock().SetFrameDelta(0.02);

  trace.clear();
  // The earlier tween left x at 1. Speed-based, the 2 is units per second: 4 / 2 = 2 s, or 100
  // steps after the start in frame 4.
  auto fast = MoveX(t.Get(), 5.0f, 2.0f)->SetSpeedBased();  // 4 units at 2 per second
  Observe(fast, "fast");
  device.StepFrames(101);
  EXPECT_EQ(trace.back(), "104:fast.kill");

  // Relative to (5, 0, 0), where the last move ended, so the end is (6, 1, 0).
  auto rel = Move(t.Get(), {1, 1, 0}, 0.1f)->SetRelative();
  device.StepFrames(6);
  EXPECT_EQ(t->Position(), Vector3(6, 1, 0));
  // From() swaps the ends: it runs from 0 to the 6 that x has at the start.
  auto from = MoveX(t.Get(), 0.0f, 0.1f)->From();
  device.StepFrame();
  EXPECT_EQ(t->Position().x, 0.0f) << "a from-tween shows its from value at once";
  device.StepFrames(5);
  EXPECT_EQ(t->Position().x, 6.0f);

  auto sprite = t->Owner()->AddComponent<Eng::SpriteRenderer>();
  auto fade = Fade(sprite.Get(), 0.0f, 0.1f)->SetEase(Ease::Linear);
  // The delay lets the fade finish first. Both write the sprite's colour, and the tint reads its
  // start colour, alpha 0 by then, when it starts.
  auto tint = ColorTo(sprite.Get(), Eng::Color(1, 0, 0, 0.5f), 0.2f)->SetDelay(0.2f);
  device.StepFrames(6);
  EXPECT_EQ(sprite->Color(), Eng::Color(1, 1, 1, 0));
  device.StepFrames(15);
  EXPECT_EQ(sprite->Color(), Eng::Color(1, 0, 0, 0.5f));
  EXPECT_EQ(Kill(sprite.Get()), 0) << "both are over";
}

// The tween is taken by value so that the suspended routine holds its own pointer. The vector is
// not owned and must outlive the routine.
Eng::Routine WaitForTween(TweenPtr tween, std::vector<std::int64_t>* frames) {
  co_await tween->WaitForCompletion();
  frames->push_back(Eng::Device::Current().Clock().FrameCount());
}

// Adds nothing of its own: a routine is started through a behaviour, and this one serves as its
// host.
class Waiter : public Eng::Behaviour {};

TEST_F(TweenTest, ARoutineCanWaitForATween) {
  auto t = Object();
  auto tween = MoveX(t.Get(), 1.0f, 0.1f);
  std::vector<std::int64_t> frames;
  t->Owner()->AddComponent<Waiter>()->StartRoutine(WaitForTween(tween, &frames));
  device.StepFrames(8);
  // The tween ends in frame 6 and the routine resumes in that same frame, not one later.
  EXPECT_EQ(frames, (std::vector<std::int64_t>{6}));
}

}  // namespace
}  // namespace Tweening
