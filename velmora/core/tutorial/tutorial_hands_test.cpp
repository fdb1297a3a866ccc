// The hint hands on a fixed 0.02 s step: when a hand shows, where it goes,
// what the underline object does, and that disposing an animator ends its
// hint at once.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"

namespace Halcyra::Velmora::Core::Activities {
namespace {

using Eng::Vector3;
using Tutorial::VelmoraDrawPathTutorialController;

// Seconds, Watch and Appearances convert between time and frames with this, so it has to match the
// step of FixedStepOptions: 1 / 0.02 = 50.
constexpr int kFramesPerSecond = 50;  // the fixed step is 0.02 s
// A tween starts at the tween step after it is made, so each cycle (and
// each delayed start) begins a frame or two after its time, and cycles
// that follow one another add their frames up.
constexpr float kSlack = 0.1f;

// Runs a hint on a real device and recognizes its hands by a name that starts with "Hand". Other
// objects a test creates must not be named that way, or the counts go wrong.
class TutorialHandsTest : public ::testing::Test {
 protected:
  // The template is itself a live object in the scene, so every search has to leave it out by
  // identity, not by name.
  TutorialHandsTest() {
    prefab = Eng::SceneObject::Create("Hand");  // only its copies count
  }
  // Live, active copies of the hand template.
  int Shown() const {
    // Objects marked for destruction may still be found until they are gone, so they are skipped.
    int n = 0;
    for (const auto& object : Eng::FindObjectsOfType<Eng::Transform>())
      if (object && object->Owner() != prefab.Get() && object->Owner()->Name().rfind("Hand", 0) == 0 &&
          !object->Owner()->IsMarkedForDestroy() && object->Owner()->ActiveInHierarchy())
        ++n;
    return n;
  }
  // Passing true takes in inactive objects as well. A drag hint only hides its hand between
  // cycles: Shown() is then 0 while Hands() is still 1, which is how hiding is told from removal.
  int Hands() const {
    int n = 0;
    for (const auto& object : Eng::FindObjectsOfType<Eng::Transform>(true))
      if (object && object->Owner() != prefab.Get() && object->Owner()->Name().rfind("Hand", 0) == 0 &&
          !object->Owner()->IsMarkedForDestroy())
        ++n;
    return n;
  }
  // Per frame for the seconds given: whether a hand is shown.
  std::vector<bool> Watch(float seconds) {
    // Each sample is taken after its step, so entry i stands for the time (i + 1) / 50 s. The
    // frame count is rounded because a float product may fall just under the whole number.
    std::vector<bool> shown;
    for (int i = 0; i < static_cast<int>(std::lround(seconds * kFramesPerSecond)); ++i) {
      device.StepFrames(1);
      shown.push_back(Shown() > 0);
    }
    return shown;
  }
  // The times (s) at which a hand appears, within the frames watched.
  static std::vector<float> Appearances(const std::vector<bool>& shown) {
    // Only a change from hidden to shown counts, and a hand visible in the first frame counts too.
    // Samples 0, 1, 1, 0, 1 give 0.04 s and 0.1 s. A hand replaced without a gap adds no entry.
    std::vector<float> at;
    for (std::size_t i = 0; i < shown.size(); ++i)
      if (shown[i] && (i == 0 || !shown[i - 1])) at.push_back(static_cast<float>(i + 1) / kFramesPerSecond);
    return at;
  }
  void Seconds(float s) { device.StepFrames(static_cast<int>(std::lround(s * kFramesPerSecond))); }

  // The scope refers to the device, and the handle belongs to an object on it, so the order of
  // these three matters.
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
  Eng::Handle<Eng::SceneObject> prefab;
};

void ExpectTimes(const std::vector<float>& actual, const std::vector<float>& expected) {
  // Stops this helper before a shorter list is read past its end; the calling test itself goes on.
  ASSERT_EQ(actual.size(), expected.size());
  // The tolerance grows with the cycle, since each one may start a little late: the third
  // appearance may be off by 0.3 s.
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], kSlack * static_cast<float>(i + 1)) << "appearance " << i;
}

TEST_F(TutorialHandsTest, TapHintShowsForOneAndAHalfSecondsEveryDelayPlusOneAndAHalf) {
  auto tap = std::make_shared<VelmoraClickTutorialHandController>(prefab);
  tap->Show(Vector3{1, 2, 0}, 6.0f);
  const auto shown = Watch(25.0f);
  // The hand is up for 1.5 s and then away for 6 s, so 6 is followed by 13.5 and 21; the next, at
  // 28.5 s, lies beyond the 25 s watched.
  ExpectTimes(Appearances(shown), {6.0f, 13.5f, 21.0f});
  // Shown 1.5 s each time.
  EXPECT_EQ(std::count(shown.begin() + 5 * kFramesPerSecond, shown.begin() + 12 * kFramesPerSecond, true), 75);
  tap->Dispose();
  // No frame has run since Dispose, so the hand must already be gone or marked for destruction.
  EXPECT_EQ(Hands(), 0);
}

TEST_F(TutorialHandsTest, TapHintWithoutADelayIsAlwaysShownByAFreshHand) {
  auto tap = std::make_shared<VelmoraClickTutorialHandController>(prefab);
  tap->Show(Vector3{}, 0.0f);
  device.StepFrames(1);
  Eng::SceneObject* first = nullptr;
  for (const auto& t : Eng::FindObjectsOfType<Eng::Transform>())
    if (t->Owner() != prefab.Get() && t->Owner()->Name().rfind("Hand", 0) == 0) first = t->Owner();
  ASSERT_NE(first, nullptr);
  // A handle tests false once its object is destroyed, whereas the raw pointer could not be
  // checked after that.
  Eng::Handle<Eng::SceneObject> firstHand(first);
  // Four seconds cover the changes of hand near 1.5 s and 3 s; the old and the new one must swap
  // without an empty frame.
  const auto shown = Watch(4.0f);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), false), 0) << "never without a hand";
  EXPECT_FALSE(firstHand) << "the first hand was destroyed after 1.5 s";
  tap->Dispose();
}

TEST_F(TutorialHandsTest, TapHintOnATransformFollowsItAndShowOnceEndsAfterOneCycle) {
  auto item = Eng::SceneObject::Create("Item");
  auto tap = std::make_shared<VelmoraClickTutorialHandController>(prefab);
  tap->Show(item->TransformPtr(), 0.5f);
  // The 0.5 s delay plus slack, so the hand is already up when the item moves.
  Seconds(0.6f);
  item->TransformPtr()->SetPosition(Vector3{3, 1, 0});
  Eng::Transform* hand = nullptr;
  for (const auto& t : Eng::FindObjectsOfType<Eng::Transform>())
    if (t->Owner() != prefab.Get() && t->Owner()->Name().rfind("Hand", 0) == 0) hand = t.Get();
  ASSERT_NE(hand, nullptr);
  // No frame runs between the move and this check, so the hand has to move together with the item
  // at once.
  EXPECT_FLOAT_EQ(hand->Position().x, 3.0f);
  tap->Dispose();

  auto once = std::make_shared<VelmoraClickTutorialHandController>(prefab);
  once->ShowOnce(Vector3{}, 1.0f);
  // A repeated hint would show again near 3.5 s (1 + 1.5 + 1), well inside the 10 s watched.
  ExpectTimes(Appearances(Watch(10.0f)), {1.0f});
  EXPECT_EQ(Hands(), 0);
  once->Dispose();
}

TEST_F(TutorialHandsTest, DisposingAnyAnimatorMidCycleRemovesItsHandAndStartsNoMoreCycles) {
  std::vector<std::shared_ptr<Quarn::Disposable::DisposableBase>> hints = {
      std::make_shared<VelmoraClickTutorialHandController>(prefab),
      std::make_shared<VelmoraDragTutorialController>(prefab, 1.0f, Vector3{}, Vector3{2, 0, 0}),
      std::make_shared<VelmoraRotateTutorialController>(prefab, 1.0f, Vector3{1, 0, 0}, Vector3{0, 1, 0}),
      std::make_shared<VelmoraDrawPathTutorialController>(
          std::vector<std::vector<Vector3>>{{{0, 0, 0}, {1, 0, 0}}}, prefab, 0, 1.0f)};
  for (std::size_t i = 0; i < hints.size(); ++i) {
    // The common base of the list has no Show, so each kind is found by a cast. A kind that
    // matches none would never start and would fail the count below.
    if (auto* tap = dynamic_cast<VelmoraClickTutorialHandController*>(hints[i].get())) tap->Show(Vector3{}, 0.0f);
    if (auto* hint = dynamic_cast<VelmoraHandHintBase*>(hints[i].get())) hint->Show(0.0f);
    if (auto* trace = dynamic_cast<VelmoraDrawPathTutorialController*>(hints[i].get())) trace->Show(0.0f);
    // One second in is the middle of a cycle: the tap hand stays for 1.5 s and a drag cycle lasts
    // 3 s.
    Seconds(1.0f);
    EXPECT_EQ(Shown(), 1) << "hint " << i;
    hints[i]->Dispose();
    device.StepFrames(1);
    EXPECT_EQ(Hands(), 0) << "hint " << i;
    // Far longer than the repeat delays of 1 s, so a cycle still scheduled would bring a hand
    // back.
    Seconds(10.0f);
    EXPECT_EQ(Hands(), 0) << "hint " << i << ": no cycle after disposal";
  }
}

TEST_F(TutorialHandsTest, DragCyclesStartAtTheDelayThenRepeatAfterTheirEndFromWhereTheStartIsThen) {
  auto start = Eng::SceneObject::Create("Start");
  auto drag = std::make_shared<VelmoraDragTutorialController>(prefab, 6.0f, start->TransformPtr(), Vector3{4, 0, 0});
  drag->Show(3.0f);
  Seconds(3.0f + kSlack);
  ASSERT_TRUE(drag->Hand());
  EXPECT_TRUE(drag->Hand()->ActiveSelf());
  EXPECT_FLOAT_EQ(drag->Hand()->TransformPtr()->Position().x, 0.0f);
  // Brings the time to 5.6 s; the move ran from 3.5 s to 5.5 s.
  Seconds(2.5f);  // 0.5 s, then the 2 s move
  EXPECT_NEAR(drag->Hand()->TransformPtr()->Position().x, 4.0f, 1e-4f);
  // Moved while the hand rests at the goal, so only a start position read anew for the next cycle
  // can give -2.
  start->TransformPtr()->SetPosition(Vector3{-2, 0, 0});
  Seconds(0.5f);
  EXPECT_FALSE(drag->Hand()->ActiveSelf()) << "hidden after the cycle";
  // The next cycle at 12 s, from where the start is then.
  Seconds(12.3f - 6.1f);
  // Now at 12.3 s: the first cycle ended at 6 s and the repeat adds 6. The hand still rests on the
  // start, as its 0.5 s wait lasts until 12.5 s.
  EXPECT_TRUE(drag->Hand()->ActiveSelf());
  EXPECT_FLOAT_EQ(drag->Hand()->TransformPtr()->Position().x, -2.0f);
  // Then at 21 s: 3 s long, 6 s apart.
  ExpectTimes(Appearances(Watch(10.0f)), {0.02f, 21.0f - 12.3f});  // shown from the first frame watched
  drag->Dispose();
}

TEST_F(TutorialHandsTest, DragUnderlineObjectIsTakenOnceShownAndHiddenWithTheHand) {
  int gets = 0;
  std::vector<float> showing, hiding;
  auto letter = Eng::SceneObject::Create("Letter");
  auto drag = std::make_shared<VelmoraDragTutorialController>(prefab, 1.0f, Vector3{}, Vector3{2, 0, 0});
  drag->AppendUnderlineObject(
          [&] {
            ++gets;
            return letter;
          },
          [&](const Eng::Handle<Eng::SceneObject>& o, float v) {
            EXPECT_EQ(o.Get(), letter.Get());
            showing.push_back(v);
          },
          [&](const Eng::Handle<Eng::SceneObject>&, float v) { hiding.push_back(v); })
      .Show(0.0f);
  // The showing callback runs during the first 0.5 s with values that rise to 1; the slack lets it
  // finish.
  Seconds(0.5f + kSlack);
  ASSERT_FALSE(showing.empty());
  EXPECT_TRUE(std::is_sorted(showing.begin(), showing.end()));
  EXPECT_NEAR(showing.back(), 1.0f, 1e-4f);
  EXPECT_TRUE(hiding.empty());
  // Brings the time to 2.6 s, just after the 2 s move has ended.
  Seconds(2.0f);
  EXPECT_NEAR(letter->TransformPtr()->Position().x, 2.0f, 1e-4f) << "the object travels with the hand";
  Seconds(0.5f + kSlack);
  EXPECT_NEAR(hiding.back(), 1.0f, 1e-4f);
  EXPECT_FALSE(letter->ActiveInHierarchy()) << "hidden with the hand";
  // A cycle takes 3 s and the repeat 1 s, so more cycles start near 4 s and 8 s; the object from
  // the first call has to serve them too.
  Seconds(8.0f);  // more cycles
  EXPECT_EQ(gets, 1);
  drag->Dispose();
}

TEST_F(TutorialHandsTest, TurnHintTurnsTheObjectByTheAngleTheHandSweeps) {
  auto wheel = Eng::SceneObject::Create("Wheel");
  // Starting at 10 degrees rather than 0 shows that the sweep is added to the object's own angle:
  // 10 + 90 = 100.
  wheel->TransformPtr()->SetLocalEulerAngles(Vector3{0, 0, 10});
  // From the object's right to its top: a quarter turn counter-clockwise.
  auto turn = std::make_shared<VelmoraRotateTutorialController>(prefab, 6.0f, Vector3{1, 0, 0}, Vector3{0, 1, 0});
  turn->AppendUnderlineObject([&] { return wheel; }, nullptr, nullptr);
  turn->Show(3.0f);
  // The 3 s delay and the 0.5 s wait have passed, so the turn is only about to begin.
  Seconds(3.5f);
  EXPECT_NEAR(wheel->TransformPtr()->LocalEulerAngles().z, 10.0f, 1e-3f);
  Seconds(2.0f + kSlack);
  EXPECT_NEAR(wheel->TransformPtr()->LocalEulerAngles().z, 100.0f, 1e-2f);
  EXPECT_FALSE(wheel->TransformPtr()->Parent()) << "it stays where it is";
  // The next cycle (at 12 s) turns it back to its start first.
  Seconds(12.0f - 5.6f + 2 * kSlack);
  // At 12.2 s the second cycle is still in its opening wait, so the earlier quarter turn must be
  // undone and not added to.
  EXPECT_NEAR(wheel->TransformPtr()->LocalEulerAngles().z, 10.0f, 1.0f);
  turn->Dispose();
  device.StepFrames(1);
  EXPECT_FALSE(wheel) << "the animator owns the turned object";
}

TEST_F(TutorialHandsTest, TraceHintWalksTheContoursAtItsSpeedFromTheContourGiven) {
  const std::vector<std::vector<Vector3>> contours = {
      {{0, 0, 0}, {0.1f, 0, 0}, {0.2f, 0, 0}, {0.3f, 0, 0}, {0.4f, 0, 0}},
      {{1, 1, 0}, {1, 1.1f, 0}, {1, 1.2f, 0}}};
  // 0.5 s, four moves of 1 s, 0.5 s, 0.2 s, the jump, two moves, 0.5 s.
  auto trace = std::make_shared<VelmoraDrawPathTutorialController>(contours, prefab, 0, 2.0f);
  trace->Show(0.0f);
  // Gives the whole position, not just x, and asks for the hand anew on every call.
  const auto x = [&] { return trace->Hand()->TransformPtr()->Position(); };
  Seconds(0.5f);
  EXPECT_NEAR(x().x, 0.0f, 1e-4f);
  // At 2.5 s, after the 0.5 s wait and two moves of 1 s, the hand is at the third point, 0.2.
  Seconds(2.0f);
  EXPECT_NEAR(x().x, 0.2f, 0.02f) << "linear, 0.1 a second";
  // The jump falls at 5.2 s and this is 5.3 s, so the hand may already have moved about 0.01 along
  // the second contour; the tolerance of 0.02 covers that.
  Seconds(2.0f + 0.5f + 0.2f + kSlack);
  EXPECT_NEAR(x().y, 1.0f, 0.02f) << "jumped to the second contour";
  EXPECT_NEAR(x().x, 1.0f, 1e-4f);
  // Now at 7.8 s; the cycle ends at 5.2 + 2 + 0.5 = 7.7 s.
  Seconds(2.0f + 0.5f);
  EXPECT_FALSE(trace->Hand()->ActiveSelf()) << "hidden after the last contour";
  // At 10 s the next cycle, due at 9.7 s, is still in its opening wait on the first point.
  Seconds(2.0f + 2 * kSlack);
  EXPECT_TRUE(trace->Hand()->ActiveSelf()) << "the next cycle after repeatAfter";
  EXPECT_NEAR(x().x, 0.0f, 1e-4f);
  trace->Dispose();

  // From the second contour: the first is skipped.
  auto later = std::make_shared<VelmoraDrawPathTutorialController>(contours, prefab, 1, 2.0f);
  later->Show(0.0f);
  device.StepFrames(1);
  EXPECT_NEAR(later->Hand()->TransformPtr()->Position().y, 1.0f, 1e-4f);
  later->Dispose();

  // Index 2 is one past the last of the two contours. Construction accepts it, and the error comes
  // from Show.
  auto none = std::make_shared<VelmoraDrawPathTutorialController>(contours, prefab, 2, 2.0f);
  EXPECT_THROW(none->Show(0.0f), System::ArgumentOutOfRangeException);
  none->Dispose();
}

TEST_F(TutorialHandsTest, TraceHintThatRepeatsAtOnceShowsItsHandAgain) {
  auto trace = std::make_shared<VelmoraDrawPathTutorialController>(
      std::vector<std::vector<Vector3>>{{{0, 0, 0}}, {{1, 0, 0}}}, prefab, 0, 0.0f);
  trace->Show(0.0f);
  // A single point makes no move: 0.5 s, 0.5 s; 0.2 s, the jump, 0.5 s; hidden.
  Seconds(1.7f + 2 * kSlack);
  // At 1.9 s the first cycle, 1.7 s long, is over. Its end hides the hand, so the following cycle
  // has to show it after that and not before.
  EXPECT_TRUE(trace->Hand()->ActiveSelf()) << "the next cycle began at once and shows the hand";
  // The second contour lies at x = 1, so 0 proves that the hand has gone back to the first.
  EXPECT_NEAR(trace->Hand()->TransformPtr()->Position().x, 0.0f, 1e-4f);
  trace->Dispose();
}

}  // namespace
}  // namespace Halcyra::Velmora::Core::Activities
