#include "platform/runtime/described_fields.h"
#include "ui/widgets/endless_text_scroller.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/widgets/widgets_test_support.h"

namespace Quarn::UI::Testing {
namespace {

using Halcyra::App::Components::UI::EndlessTextScroller;
using Eng::UIRichTextLabel;

// A 300-wide area holding a label pivoted on its left edge (font size 20:
// 10 units a character). Frames of 0.125 s: the 2 s pause is 16 steps and
// the speed 40 is 5 units a step.
class EndlessTextScrollerTest : public WidgetsTest {
 protected:
  void Build(int characters) {
    area = MakeRect("Area", Vector2(300, 50));
    auto labelRect = MakeRect("Label", Vector2(300, 50), area.Get(), Vector2(0.0f, 0.5f));
    labelRect->SetAnchorMin(Vector2(0.0f, 0.5f));
    labelRect->SetAnchorMax(Vector2(0.0f, 0.5f));
    labelRect->SetAnchoredPosition(Vector2(0.0f, 0.0f));
    label = labelRect->Owner()->AddComponent<UIRichTextLabel>();
    label->SetFontSize(20.0f);
    label->SetText(std::string(static_cast<std::size_t>(characters), 'a'));
    labelRectTransform = labelRect;
    auto holder = SceneObject::Create("Scroller");
    holder->SetActive(false);  // the template's fields are set before it awakes
    scroller = holder->AddComponent<EndlessTextScroller>();
    System::DescribedField<Eng::Handle<Eng::UIRichTextLabel>>(*scroller, "_text") = label;
    System::DescribedField<Eng::Handle<Eng::RectTransform>>(*scroller, "_scrollArea") = area;
    holder->SetActive(true);
  }
  float LabelX() const { return labelRectTransform->AnchoredPosition().x; }

  Handle<RectTransform> area, labelRectTransform;
  Handle<UIRichTextLabel> label;
  Handle<EndlessTextScroller> scroller;
};

TEST_F(EndlessTextScrollerTest, ALabelNarrowerThanItsAreaNeverScrollsAndHasNoClone) {
  Build(10);  // 100 wide
  for (int i = 0; i < 40; ++i) {
    device.StepFrames(1);
    ASSERT_EQ(LabelX(), 0.0f) << i;
    ASSERT_FALSE(scroller->Clone());
  }
}

TEST_F(EndlessTextScrollerTest, AWideLabelPausesThenScrollsAndComesBackEveryTenSeconds) {
  Build(40);  // 400 wide
  device.StepFrames(1);  // start: first step
  ASSERT_TRUE(scroller->Clone());
  device.StepFrames(15);  // 16 steps of pause
  EXPECT_EQ(LabelX(), 0.0f);
  device.StepFrames(1);
  EXPECT_EQ(LabelX(), -5.0f);
  device.StepFrames(39);
  EXPECT_EQ(LabelX(), -200.0f);
  device.StepFrames(40);  // 80 steps x 5 = 400: back at the start
  EXPECT_EQ(LabelX(), 0.0f);
  device.StepFrames(1);
  EXPECT_EQ(LabelX(), -5.0f);
}

TEST_F(EndlessTextScrollerTest, TheCloneSitsOneTextWidthToTheRightUnderTheLabelAndKeepsOnlyItsLabel) {
  Build(40);
  device.StepFrames(1);
  auto clone = scroller->Clone();
  ASSERT_TRUE(clone);
  SceneObject* copy = clone->Owner();
  EXPECT_EQ(copy->TransformPtr()->ParentPtr(), labelRectTransform.Get());
  // The copy keeps the label's local values (x -150: the left edge of the
  // 300-wide area) and moves one text width on.
  EXPECT_EQ(copy->TransformPtr()->LocalPosition().x, -150.0f + 400.0f);
  EXPECT_EQ(copy->TransformPtr()->LocalPosition().y, 0.0f);
  EXPECT_TRUE(copy->TransformPtr()->LocalScale().Equals(Vector3(1, 1, 1)));
  int behaviours = 0;
  for (auto& b : copy->GetComponents<Eng::Behaviour>())
    if (b) ++behaviours;
  EXPECT_EQ(behaviours, 1);
  EXPECT_EQ(clone->Text(), label->Text());
}

TEST_F(EndlessTextScrollerTest, LengtheningTheTextStartsScrollingAfterThePauseThatIsLeft) {
  Build(10);
  device.StepFrames(5);
  label->SetText(std::string(40, 'b'));
  device.StepFrames(1);  // the change: clone, pause starts now (it ran only while too wide)
  EXPECT_TRUE(scroller->Clone());
  device.StepFrames(15);
  EXPECT_EQ(LabelX(), 0.0f);
  device.StepFrames(1);
  EXPECT_EQ(LabelX(), -5.0f);

  // A later change restarts from 0 without a new pause; a short text drops the clone.
  device.StepFrames(10);
  label->SetText(std::string(50, 'c'));
  device.StepFrames(1);
  EXPECT_EQ(LabelX(), -5.0f);
  label->SetText("short");
  device.StepFrames(1);
  EXPECT_EQ(LabelX(), 0.0f);
  device.StepFrames(1);  // the removed clone is swept
  EXPECT_FALSE(scroller->Clone());
}

TEST_F(EndlessTextScrollerTest, ReEnablingRestartsTheRoutineWithItsPauseAndNeverRunsTwo) {
  Build(40);
  device.StepFrames(20);  // scrolling: -20
  EXPECT_EQ(LabelX(), -20.0f);
  scroller->SetEnabled(false);  // a component disable alone does not stop routines
  device.StepFrames(1);
  EXPECT_EQ(scroller->RunningRoutineCount(), 1);
  scroller->SetEnabled(true);  // the old routine is stopped, a new one starts with its pause
  EXPECT_EQ(scroller->RunningRoutineCount(), 1);  // its first step ran inside the call
  device.StepFrames(15);
  EXPECT_EQ(LabelX(), 0.0f);
  device.StepFrames(1);
  EXPECT_EQ(LabelX(), -5.0f);

  // Deactivation stops the routine; activation starts it again.
  scroller->Owner()->SetActive(false);
  EXPECT_EQ(scroller->RunningRoutineCount(), 0);
  scroller->Owner()->SetActive(true);
  EXPECT_EQ(scroller->RunningRoutineCount(), 1);
}

}  // namespace
}  // namespace Quarn::UI::Testing
