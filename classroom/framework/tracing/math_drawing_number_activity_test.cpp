// The number tracing activity: digits by the task number, accept on the
// completed and failed paths, the restart after a failed try, the apples.
#include <gtest/gtest.h>

#include "classroom/framework/tracing/tracing_test_support.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Tests::Classroom::Tracing {
namespace {

// The localisation key of the level screen's bubble while it shows (empty
// while it is hidden).
std::string BubbleKey(TracingDevice& d) {
  const auto& bubble = d.view->Informer()->Bubble();
  if (!bubble || !bubble->Owner()->ActiveSelf()) return "";
  auto localized = Field<Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI>>(*bubble, "_localizedText");
  return localized && localized->Enabled() ? localized->Key() : "";
}

TEST(TracingActivityTest, TheNumberGivesOneDigitBelowTenAndTwoOtherwise) {
  struct Case {
    std::string number;
    std::vector<std::string> digits;
    std::vector<float> offsets;
  };
  for (const Case& c : {Case{"7", {"Digit_7"}, {0.0f}}, Case{"10", {"Digit_1", "Digit_0"}, {-2.0f, 2.0f}},
                        Case{"0", {"Digit_0"}, {0.0f}}, Case{"", {"Digit_0"}, {0.0f}},
                        Case{"99", {"Digit_9", "Digit_9"}, {-2.0f, 2.0f}}}) {
    TracingDevice d(c.number);
    const auto& digits = d.activity->DrawingDescriptors();
    ASSERT_EQ(digits.size(), c.digits.size()) << c.number;
    EXPECT_EQ(d.activity->CompletedFlags().size(), c.digits.size());
    for (std::size_t i = 0; i < digits.size(); ++i) {
      EXPECT_EQ(digits[i]->Owner()->Name().rfind(c.digits[i], 0), 0u) << c.number << " " << digits[i]->Owner()->Name();
      EXPECT_FLOAT_EQ(digits[i]->GetTransform()->LocalPosition().x, c.offsets[i]);
      EXPECT_FALSE(digits[i]->ShowAllMask()->ActiveSelf());
      EXPECT_TRUE(digits[i]->DrawingLayer()->IsCatchingInput) << "both digits read the pointer";
    }
  }
}

TEST(TracingActivityTest, ANumberOutsideTheDigitsIsAContentErrorWithoutDigits) {
  TracingDevice d("100");
  EXPECT_TRUE(d.activity->DrawingDescriptors().empty());
  EXPECT_FALSE(d.activity->IsCompleted());
  EXPECT_EQ(d.activity->CheckResult(), ResultType::Failed);
  EXPECT_EQ(d.device.Log().Messages(Eng::LogType::Error),
            std::vector<std::string>{"[MathDrawingNumberActivity] number 100 is outside 0..99"});
}

TEST(TracingActivityTest, OneOfTwoDigitsTracedFailsAndBothCompleteTheTry) {
  TracingDevice d("12");
  d.TracePointer(d.LayerOf(1));
  EXPECT_EQ(d.activity->CompletedFlags(), (std::vector<bool>{false, true}));
  EXPECT_EQ(d.activity->CheckResult(), ResultType::Failed);
  d.TracePointer(d.LayerOf(0));
  EXPECT_EQ(d.activity->CheckResult(), ResultType::Completed);
}

// A failed try is retried: the restart (a reset with Passed) rebuilds
// traceable digits, so the child can trace them and complete.
TEST(TracingActivityTest, AfterAFailedTryTheRestartGivesTraceableDigits) {
  TracingDevice d("3");
  bool called = false;
  d.activity->UpdateResult([&] { called = true; });
  EXPECT_FALSE(d.LayerOf(0).IsCatchingInput) << "accept stops the pointer reading";
  ASSERT_TRUE(d.device.RunUntil([&] { return called; }, 1000));
  EXPECT_EQ(d.activity->Result()->Result, ResultType::Failed);
  EXPECT_FALSE(d.LayerOf(0).IsDrawingMode) << "the failed routine clears the digits";
  d.activity->ResetState(ResultType::Passed);
  Layer& layer = d.LayerOf(0);
  EXPECT_TRUE(layer.IsDrawingMode);
  EXPECT_TRUE(layer.IsCatchingInput);
  EXPECT_EQ(layer.PaintedPointsCount(), 0);
  d.TracePointer(layer);
  EXPECT_EQ(d.activity->CheckResult(), ResultType::Completed);
}

TEST(TracingActivityTest, ACompletedTryCelebratesWithApplesTheBubbleAndTheDigitsAnimation) {
  TracingDevice d("12");
  d.TracePointer(d.LayerOf(0));
  d.TracePointer(d.LayerOf(1));
  bool called = false;
  d.activity->UpdateResult([&] { called = true; });
  EXPECT_EQ(d.activity->Result()->Result, ResultType::Completed);
  EXPECT_EQ(d.activity->CompletedFlags(), (std::vector<bool>{false, false})) << "cleared before the celebration";
  // The base's success animation, then the apples fly in one by one.
  ASSERT_TRUE(d.device.RunUntil([&] { return d.activity->Apples().size() == 12; }, 2000));
  d.device.Advance(1.5f);
  const auto& apples = d.activity->Apples();
  for (std::size_t i = 0; i < apples.size(); ++i) {
    const std::string expected = i <= 4 ? "Apple" : "BigApple";
    EXPECT_EQ(apples[i]->Name().rfind(expected, 0), 0u) << i;
  }
  // 11 gaps wide, centred on the row (0, -4).
  EXPECT_NEAR(apples.front()->GetTransform()->Position().x, -5.5f, 1e-4f);
  EXPECT_NEAR(apples.back()->GetTransform()->Position().x, 5.5f, 1e-4f);
  EXPECT_NEAR(apples.back()->GetTransform()->Position().y, -4.0f, 1e-4f);
  EXPECT_TRUE(d.activity->DrawingDescriptors()[0]->Animator()->GetCurrentAnimatorStateInfo(0).IsName("Open"));
  // Two seconds after the apples set off the bubble names the number.
  ASSERT_TRUE(d.device.RunUntil([&] { return !BubbleKey(d).empty(); }, 200));
  EXPECT_EQ(BubbleKey(d), "Classroom_Number_Word_12");
  ASSERT_TRUE(d.device.RunUntil([&] { return called; }, 2000));
  EXPECT_TRUE(d.activity->Apples().empty());
  EXPECT_TRUE(d.activity->DrawingDescriptors()[0]->Animator()->GetCurrentAnimatorStateInfo(0).IsName("Move_out"));
  EXPECT_EQ(BubbleKey(d), "") << "hidden before the end";
}

// Zero has its own word too: the celebration of a traced 0 names it, with
// no apples to fly in.
TEST(TracingActivityTest, TracingZeroCelebratesWithTheBubbleForZero) {
  TracingDevice d("0");
  d.TracePointer(d.LayerOf(0));
  ASSERT_EQ(d.activity->CheckResult(), ResultType::Completed);
  bool called = false;
  d.activity->UpdateResult([&] { called = true; });
  EXPECT_EQ(d.activity->Result()->Result, ResultType::Completed);
  ASSERT_TRUE(d.device.RunUntil([&] { return !BubbleKey(d).empty() || called; }, 2000));
  EXPECT_EQ(BubbleKey(d), "Classroom_Number_Word_0");
  EXPECT_TRUE(d.activity->Apples().empty());
  ASSERT_TRUE(d.device.RunUntil([&] { return called; }, 2000));
  EXPECT_TRUE(d.device.Log().Messages(Eng::LogType::Error).empty());
}

TEST(TracingActivityTest, TheHintRunsTheHandOverTheFirstStrokeFromThePaintedShare) {
  TracingDevice d("7");
  // The tutorial starts at the reset; the first hint waits a quarter of the
  // stroke duration (0.5 s), then the hand moves; nothing is painted.
  d.device.Advance(0.6f);
  ASSERT_TRUE(d.activity->HelpHandCloneForTests());
  EXPECT_TRUE(d.activity->HelpHandCloneForTests()->Owner()->ActiveSelf());
  EXPECT_TRUE(d.activity->DrawingDescriptors()[0]->ShowAllMask()->ActiveSelf());
  EXPECT_EQ(d.LayerOf(0).PaintedPointsCount(), 0);
  // Once the child draws, the hand goes and no later hint comes.
  d.TracePointer(d.LayerOf(0), 10, 0.0f, 0.2f);
  EXPECT_FALSE(d.activity->HelpHandCloneForTests()->Owner()->ActiveSelf());
  d.device.Advance(6.0f);
  EXPECT_FALSE(d.activity->HelpHandCloneForTests()->Owner()->ActiveSelf());
}

}  // namespace
}  // namespace Tests::Classroom::Tracing
