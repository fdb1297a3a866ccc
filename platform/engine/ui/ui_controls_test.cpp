// The UI controls' engine parts: the label's layout sizes and refresh flag,
// the colour cross-fade, and the layout pass ahead of the graphics.
#include <gtest/gtest.h>

#include "platform/engine/ui/canvas_renderer.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/engine/ui/ui_layout.h"
#include "platform/engine/ui/ui_rich_text.h"

namespace Eng {
namespace {

// Each test gets a fresh device and works inside its scope, while the type registration is shared
// by the whole suite.
class UiControlsTest : public ::testing::Test {
 protected:
  // Registration runs once for the suite, before the first test creates an object or adds a
  // component.
  static void SetUpTestSuite() { RegisterEngineTypes(); }
  Device device{Testing::FixedStepOptions()};
  // Declared after the device because members are built in order and destroyed in reverse, so the
  // scope ends before the device it refers to.
  Device::Scope scope{device};
};

TEST_F(UiControlsTest, TheLabelMeasuresItsLongestLineAndClearsItsChangedFlagAtTheCanvasUpdate) {
  auto label = SceneObject::Create("Label")->AddComponent<UIRichTextLabel>();
  label->SetFontSize(10.0f);
  label->SetText("abc\nabcdé\n");
  // The "é" takes two bytes in UTF-8 but counts once; measuring bytes would give 6 x 5 = 30.
  EXPECT_EQ(label->PreferredWidth(), 25.0f);  // five code points x 5
  // The line feed at the end opens a third, empty line, which counts towards the height.
  EXPECT_FLOAT_EQ(label->PreferredHeight(), 36.0f);  // three lines x 12
  EXPECT_TRUE(label->HavePropertiesChanged());
  device.StepFrames(1);
  EXPECT_FALSE(label->HavePropertiesChanged());
  // An empty text has no line at all, so the height falls to 0 and not to one line's 12.
  label->SetText("");
  EXPECT_TRUE(label->HavePropertiesChanged());
  EXPECT_EQ(label->PreferredWidth(), 0.0f);
  EXPECT_EQ(label->PreferredHeight(), 0.0f);
  // Forcing the canvas update clears the flag without stepping a frame.
  CanvasUpdates::ForceUpdateCanvases();
  EXPECT_FALSE(label->HavePropertiesChanged());
}

TEST_F(UiControlsTest, TheCharacterLayoutSkipsTagsAndStartsANewRowAfterALineFeed) {
  auto label = SceneObject::Create("Label")->AddComponent<UIRichTextLabel>();
  label->SetFontSize(10);
  label->SetText("<size=10/>o-o\n<b>oo</b>");
  const auto layout = label->CharacterLayout();
  // Of the visible text "o-o", line feed, "oo", only the five drawn characters get a cell; the
  // tags and the line feed get none.
  ASSERT_EQ(layout.size(), 5u);
  const std::u32string characters{layout[0].character, layout[1].character, layout[2].character, layout[3].character,
                                  layout[4].character};
  EXPECT_EQ(characters, U"o-ooo");
  // The third cell of the first row starts at 2 x 5 = 10 and ends at 15.
  EXPECT_EQ(layout[2].topLeft, Vector3(10, 0, 0));
  EXPECT_EQ(layout[2].topRight, Vector3(15, 0, 0));
  EXPECT_EQ(layout[4].topLeft, Vector3(5, -12, 0)) << "the second line, its second cell";
  // The second row spans -12 to -24, and its second cell spans 5 to 10.
  EXPECT_EQ(layout[4].bottomRight, Vector3(10, -24, 0));
}

TEST_F(UiControlsTest, ACrossFadeOnAnInactiveGraphicOrWithoutDurationSetsTheTargetAtOnce) {
  auto object = SceneObject::Create("Image");
  object->AddComponent<RectTransform>();
  auto image = object->AddComponent<Image>();
  // The last argument is false, so the target's alpha of 0.5 is ignored and the tint keeps its
  // alpha of 1.
  image->CrossFadeColor(Color(0.5f, 0.5f, 0.5f, 0.5f), 0.0f, true, false);
  EXPECT_TRUE(image->GetCanvasRenderer()->GetColor().Equals(Color(0.5f, 0.5f, 0.5f, 1.0f)));
  object->SetActive(false);
  // The one-second duration has no effect on an inactive object; no frame is stepped before the
  // check, and this time the alpha follows as well.
  image->CrossFadeColor(Color(0, 0, 0, 0), 1.0f, true, true);
  EXPECT_TRUE(image->GetCanvasRenderer()->GetColor().Equals(Color(0, 0, 0, 0)));
}

TEST_F(UiControlsTest, TheButtonsOwnTintFollowsPressAndRelease) {
  auto object = SceneObject::Create("Button");
  object->AddComponent<RectTransform>();
  auto image = object->AddComponent<Image>();
  auto button = object->AddComponent<Button>();
  button->SetTargetGraphic(image);
  ColorBlock colors;
  colors.pressedColor = Color(0, 1, 0, 1);
  // Without a fade time the tint lands inside the call, so the checks below need no frame steps.
  colors.fadeDuration = 0.0f;
  button->SetColors(colors);
  auto press = std::make_shared<PointerEventData>();
  button->OnPointerDown(press);
  EXPECT_TRUE(button->IsPressed());
  EXPECT_TRUE(image->GetCanvasRenderer()->GetColor().Equals(Color(0, 1, 0, 1)));
  button->OnPointerUp(press);
  EXPECT_TRUE(image->GetCanvasRenderer()->GetColor().Equals(Color::White()));
  button->SetInteractable(false);
  EXPECT_TRUE(image->GetCanvasRenderer()->GetColor().Equals(colors.disabledColor));
}

TEST_F(UiControlsTest, TheGridLaysOutAtTheEndOfTheFrameAndOnlyAgainWhenSomethingChanged) {
  auto grid = SceneObject::Create("Grid");
  auto rect = grid->AddComponent<RectTransform>();
  // A top-left pivot puts the rect's origin in its top-left corner, so the cells' x values grow
  // from 0 and their y values fall below 0.
  rect->SetPivot(Vector2(0, 1));
  rect->SetSizeDelta(Vector2(250, 400));
  auto group = grid->AddComponent<GridLayoutGroup>();
  RectOffset padding;
  padding.left = 10;
  padding.top = 20;
  group->SetPadding(padding);
  std::vector<Handle<RectTransform>> cells;
  for (int i = 0; i < 3; ++i) {
    auto cell = SceneObject::Create("Cell");
    auto cellRect = cell->AddComponent<RectTransform>();
    cellRect->SetParent(rect.Get(), false);
    // With a centred pivot the positions checked below are the cells' centres.
    cellRect->SetPivot(Vector2(0.5f, 0.5f));
    cells.push_back(cellRect);
  }
  EXPECT_EQ(group->ColumnCount(3), 2);  // (250 - 10) / 100
  device.StepFrames(1);
  // x is the left padding plus half a cell, 10 + 50, and y is the top padding plus half a cell
  // downwards, -(20 + 50). The third cell wraps to the next row, 100 lower.
  EXPECT_TRUE(cells[0]->AnchoredPosition().Equals(Vector2(60, -70)));
  EXPECT_TRUE(cells[1]->AnchoredPosition().Equals(Vector2(160, -70)));
  EXPECT_TRUE(cells[2]->AnchoredPosition().Equals(Vector2(60, -170)));
  // Moving a cell by hand does not mark the group, so the next frame leaves the cell where it was
  // put.
  cells[0]->SetAnchoredPosition(Vector2(0, 0));
  device.StepFrames(1);  // nothing marked it
  EXPECT_TRUE(cells[0]->AnchoredPosition().Equals(Vector2(0, 0)));
  group->SetSpacing(Vector2(5, 5));
  device.StepFrames(1);
  EXPECT_TRUE(cells[0]->AnchoredPosition().Equals(Vector2(60, -70)));
  // The spacing shifts the second column to 10 + 100 + 5 + 50 = 165; two cells and the gap need
  // 205 of the 240 units, so both still fit in the row.
  EXPECT_TRUE(cells[1]->AnchoredPosition().Equals(Vector2(165, -70)));
}

}  // namespace
}  // namespace Eng
