/*
 * Builds small trees of rectangles, adds one fitter, steps frames on a simulated device and
 * compares the sizes, offsets or anchors that come out. Most changes made by a test take effect
 * only at the next StepFrames, since the fitters work in Update and the grid in the layout pass at
 * the end of the frame. Where a fitter reads its settings in Awake, the test switches the object
 * off, fills in the fields and switches it on again. Private fields are reached by their described
 * names through DescribedField.
 */
#include "ui/widgets/layout_fitters.h"

#include <gtest/gtest.h>

#include "platform/engine/device/engine_log.h"
#include "platform/engine/ui/ui_rich_text.h"
#include "platform/runtime/described_fields.h"
#include "ui/widgets/widgets_test_support.h"

namespace Quarn::UI::Testing {
namespace {

using namespace Halcyra::App::Components::UI;
using Eng::LayoutElement;

class LayoutFittersTest : public WidgetsTest {};

// --- panel fitters ----------------------------------------------------------------

TEST_F(LayoutFittersTest, PanelFittersSizeByTheParentsWidthAndHeight) {
  // Both fitters share one table. The left one reads its own height and the parent's width; the
  // right one reads the parent's width and height, so its own height of 50 must not matter.
  struct Case {
    const char* name;
    bool left;
    Vector2 parent;
    float ownHeight, minWidth, expected;
  };
  // Left at 1000: a 600 square leaves 400, enough for MinWidth 300, so the width is 600. At 850
  // only 250 would remain, so the panel takes 850 - 300 = 550. At 900 both ways give 600. Right at
  // 1000 by 600: 1000 - 600 = 400; at 800 the difference is 200, so MinWidth 300 wins.
  const Case cases[] = {
      {"left: square while it fits", true, {1000, 700}, 600, 300, 600},
      {"left: the rest of a narrow parent", true, {850, 700}, 600, 300, 550},
      {"left: exactly full is not square", true, {900, 700}, 600, 300, 600},
      {"right: width less height", false, {1000, 600}, 50, 300, 400},
      {"right: at least MinWidth", false, {800, 600}, 50, 300, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto parent = MakeRect("Parent", c.parent);
    auto rect = MakeRect("Panel", Vector2(10, c.ownHeight), parent.Get());
    if (c.left)
      rect->Owner()->AddComponent<LeftPanelFillAreaFitter>()->MinWidth = c.minWidth;
    else
      rect->Owner()->AddComponent<RightPanelMinSizedFitter>()->MinWidth = c.minWidth;
    // MinWidth was set after AddComponent, which is early enough because the width is worked out
    // in Update.
    device.StepFrames(1);
    EXPECT_EQ(rect->SizeDelta().x, c.expected);
    // The fitters write the width only; a changed height would also feed back into the left
    // fitter's next square.
    EXPECT_EQ(rect->SizeDelta().y, c.ownHeight);
  }
}

TEST_F(LayoutFittersTest, AFitterWithoutAParentRectFailsAtCreationAndThenDoesNothing) {
  auto rect = MakeRect("Alone", Vector2(10, 10));
  rect->Owner()->AddComponent<LeftPanelFillAreaFitter>();
  // Creation may log other entries too, so the whole log is searched for the message instead of
  // its last entry.
  bool logged = false;
  for (const auto& entry : device.Log().Entries())
    if (entry.message.find("Specified cast is not valid.") != std::string::npos) logged = true;
  EXPECT_TRUE(logged);
  // The starting width of 10 must survive the frames, which shows that Update writes nothing after
  // the failed Awake.
  device.StepFrames(2);
  EXPECT_EQ(rect->SizeDelta().x, 10.0f);
}

// --- named-target followers -------------------------------------------------------

TEST_F(LayoutFittersTest, TheWidthFollowerCopiesTheNamedAncestorsSizeDeltaUpToMaxWidth) {
  auto root = MakeRect("Screen", Vector2(1234, 500));
  // The 100-wide rectangle in between shows that the target is found by name further up and is not
  // simply the direct parent.
  auto middle = MakeRect("Middle", Vector2(100, 100), root.Get());
  auto rect = MakeRect("Content", Vector2(10, 40), middle.Get());
  // The object stays inactive until the target name is set, because Awake looks the ancestor up by
  // that name.
  rect->Owner()->SetActive(false);
  auto follower = rect->Owner()->AddComponent<ContentWidthFollower>();
  follower->TargetTransformName = "Screen";
  rect->Owner()->SetActive(true);
  device.StepFrames(1);
  EXPECT_EQ(rect->SizeDelta().x, 1234.0f);  // the default MaxWidth changes nothing
  // MaxWidth is read again in each Update, so lowering it on a running follower gives min(1234,
  // 700) = 700 one frame later.
  follower->MaxWidth = 700;
  device.StepFrames(1);
  EXPECT_EQ(rect->SizeDelta().x, 700.0f);
  EXPECT_EQ(rect->SizeDelta().y, 40.0f);
}

TEST_F(LayoutFittersTest, TheFitterSwitcherTurnsTheFitterOnAndOffOnceAtEachCrossing) {
  auto root = MakeRect("Screen", Vector2(800, 500));
  auto rect = MakeRect("Content", Vector2(200, 40), root.Get());
  rect->Owner()->SetActive(false);
  auto fitter = rect->Owner()->AddComponent<Eng::ContentSizeFitter>();
  auto switcher = rect->Owner()->AddComponent<ContentSizeFitterSwitcher>();
  switcher->TargetTransformName = "Screen";
  switcher->LeftOffset = 12;
  switcher->StartWidth = 1000;
  // The fitter starts off to agree with the switcher's initial _isTurnedOn of false; below
  // StartWidth no crossing happens that would correct it.
  fitter->SetEnabled(false);
  rect->Owner()->SetActive(true);
  EXPECT_EQ(rect->OffsetMin().x, 12.0f);  // at creation
  EXPECT_EQ(rect->OffsetMax().x, 0.0f);

  // 800 is below StartWidth 1000, so these frames must leave the fitter alone. The next size is
  // exactly 1000, which already counts as wide enough.
  device.StepFrames(2);
  EXPECT_FALSE(fitter->Enabled());
  root->SetSizeDelta(Vector2(1000, 500));
  device.StepFrames(1);
  EXPECT_TRUE(fitter->Enabled());
  EXPECT_TRUE(System::DescribedField<bool>(*switcher, "_isTurnedOn"));
  // Switching the fitter off by hand while the width stays at 1000 shows that _isTurnedOn, not the
  // fitter's own state, decides whether there is anything to do.
  fitter->SetEnabled(false);  // only the crossing switches
  device.StepFrames(1);
  EXPECT_FALSE(fitter->Enabled());

  // The fitter is put back on and both offsets are moved away from 12 and 0, so that the crossing
  // down to 999 has something visible to undo.
  fitter->SetEnabled(true);
  rect->SetOffsetMin(Vector2(50, rect->OffsetMin().y));
  rect->SetOffsetMax(Vector2(30, rect->OffsetMax().y));
  root->SetSizeDelta(Vector2(999, 500));
  device.StepFrames(1);
  EXPECT_FALSE(fitter->Enabled());
  EXPECT_EQ(rect->OffsetMin().x, 12.0f);
  EXPECT_EQ(rect->OffsetMax().x, 0.0f);
}

// --- grid ------------------------------------------------------------------------

TEST_F(LayoutFittersTest, TheFlexibleGridAddsOneWiderColumnWhenTheSpareWidthExceedsHalfACell) {
  struct Case {
    float width;
    int columns;
    float cellWidth;
  };
  // 900 leaves 100 beyond four cells of 200, exactly half a cell, so it stays at four. 1150 leaves
  // 150 beyond five and gets a sixth column; each cell then becomes 1150 / 6, about 191.7. The
  // spacing of 10 is not taken off before that division.
  for (const Case& c : {Case{1000, 5, 200}, Case{900, 4, 200}, Case{1150, 6, 1150.0f / 6.0f}}) {
    SCOPED_TRACE(c.width);
    auto rect = MakeRect("Grid", Vector2(c.width, 400));
    rect->Owner()->SetActive(false);
    auto grid = rect->Owner()->AddComponent<FlexibleColumnGridLayout>();
    // The cell size must be in place before activation, since Awake copies it to cellsizeInitial.
    // Later passes change the cell size, and the copy keeps the starting value.
    grid->_cellSize = Vector2(200, 150);
    grid->_spacing = Vector2(10, 10);
    // Five children in all three cases: the column count follows the width, not the number of
    // cells.
    for (int i = 0; i < 5; ++i) MakeRect("Cell", Vector2(1, 1), rect.Get());
    rect->Owner()->SetActive(true);
    EXPECT_TRUE(grid->cellsizeInitial.Equals(Vector2(200, 150)));
    device.StepFrames(1);  // the layout pass at the end of the frame
    EXPECT_EQ(grid->GetConstraint(), Eng::GridLayoutGroup::Constraint::FixedColumnCount);
    EXPECT_EQ(grid->ConstraintCount(), c.columns);
    EXPECT_EQ(grid->CellSize().x, c.cellWidth);
    EXPECT_EQ(grid->CellSize().y, 150.0f);
    // Removes this case's grid at once, so that the next case's frame does not lay it out again.
    Eng::Object::DestroyImmediate(rect->Owner());
  }
}

TEST_F(LayoutFittersTest, TheGridPlacesAFullRowOfFiveWiderCellsAcross1040Units) {
  auto rect = MakeRect("Grid", Vector2(1000, 400), nullptr, Vector2(0.0f, 1.0f));
  rect->Owner()->SetActive(false);
  auto grid = rect->Owner()->AddComponent<FlexibleColumnGridLayout>();
  grid->_cellSize = Vector2(200, 150);
  grid->_spacing = Vector2(10, 10);
  std::vector<Handle<RectTransform>> cells;
  for (int i = 0; i < 6; ++i) cells.push_back(MakeRect("Cell", Vector2(1, 1), rect.Get(), Vector2(0.0f, 1.0f)));
  rect->Owner()->SetActive(true);
  device.StepFrames(1);
  // The fifth cell starts at 4 * (200 + 10) = 840 and ends at 840 + 200 = 1040, because five cells
  // of 200 already fill the 1000 and the four gaps come on top.
  EXPECT_EQ(cells[4]->AnchoredPosition().x + grid->CellSize().x, 1040.0f);
  EXPECT_EQ(cells[5]->AnchoredPosition().x, 0.0f);  // the second row
  // One row down is the cell height plus the spacing, 150 + 10, negative because y grows upwards.
  EXPECT_EQ(cells[5]->AnchoredPosition().y, -160.0f);
  EXPECT_TRUE(cells[0]->SizeDelta().Equals(Vector2(200, 150)));
}

// --- alignment switcher -------------------------------------------------------------

TEST_F(LayoutFittersTest, TheAlignmentSwitcherAppliesSetTwoWhenTheParentIsWiderAndSetOneWhenNot) {
  auto parent = MakeRect("Parent", Vector2(1000, 500));
  auto rect = MakeRect("Item", Vector2(400, 100), parent.Get());
  rect->SetAnchoredPosition(Vector2(7, 8));
  auto switcher = rect->Owner()->AddComponent<AlignmentSwitcher>();
  switcher->Pivot1 = Vector2(0, 0);
  switcher->Anchor1 = AlignmentSwitcher::AnchorPresets::BottomLeft;
  switcher->AnchoredPosition1 = Vector2(11, 12);
  switcher->Pivot2 = Vector2(1, 1);
  switcher->Anchor2 = AlignmentSwitcher::AnchorPresets::TopRight;
  // This offset must not show in the final position: the anchored position is expected to be
  // exactly (-20, -30), so it has to be written after the anchors and their offset.
  switcher->AnchorOffset2 = Vector2(99, 99);
  switcher->AnchoredPosition2 = Vector2(-20, -30);
  device.StepFrames(1);  // wider parent: set 2 on the first frame
  EXPECT_TRUE(System::DescribedField<bool>(*switcher, "_mode2"));
  EXPECT_TRUE(rect->Pivot().Equals(Vector2(1, 1)));
  EXPECT_TRUE(rect->AnchorMin().Equals(Vector2(1, 1)));
  EXPECT_TRUE(rect->AnchoredPosition().Equals(Vector2(-20, -30)));
  // The parent drops to 300, below the item's 400, which is the crossing back to set one.
  parent->SetSizeDelta(Vector2(300, 500));
  device.StepFrames(1);
  EXPECT_FALSE(System::DescribedField<bool>(*switcher, "_mode2"));
  EXPECT_TRUE(rect->Pivot().Equals(Vector2(0, 0)));
  EXPECT_TRUE(rect->AnchorMax().Equals(Vector2(0, 0)));
  EXPECT_TRUE(rect->AnchoredPosition().Equals(Vector2(11, 12)));
}

TEST_F(LayoutFittersTest, AnAlignmentSwitcherStartingNarrowerKeepsItsTemplateValues) {
  auto parent = MakeRect("Parent", Vector2(300, 500));
  auto rect = MakeRect("Item", Vector2(400, 100), parent.Get());
  rect->SetAnchoredPosition(Vector2(7, 8));
  auto switcher = rect->Owner()->AddComponent<AlignmentSwitcher>();
  // Set one differs from the position (7, 8), so applying it would be noticed. With _mode2
  // starting false and a parent of 300 against 400 there is no change of mode, and so nothing is
  // written.
  switcher->AnchoredPosition1 = Vector2(11, 12);
  device.StepFrames(3);
  EXPECT_TRUE(rect->AnchoredPosition().Equals(Vector2(7, 8)));
  EXPECT_TRUE(rect->Pivot().Equals(Vector2(0.5f, 0.5f)));
}

// --- layout-element fitters ----------------------------------------------------------

TEST_F(LayoutFittersTest, ThePreferredSizeAnimatorTakesTheWidestElementTimesTheRatio) {
  auto rect = MakeRect("Row", Vector2(100, 100));
  auto own = rect->Owner()->AddComponent<LayoutElement>();
  auto a = MakeRect("A", Vector2(10, 10), rect.Get());
  auto labelA = a->Owner()->AddComponent<Eng::UIRichTextLabel>();
  labelA->SetFontSize(20);
  labelA->SetText("abcdefghij");  // 100
  auto b = MakeRect("B", Vector2(10, 10), rect.Get());
  auto labelB = b->Owner()->AddComponent<Eng::UIRichTextLabel>();
  labelB->SetFontSize(20);
  labelB->SetText(std::string(30, 'x'));  // 300, lowered to 150 by its layout element
  b->Owner()->AddComponent<LayoutElement>()->SetPreferredWidth(150);
  auto animator = rect->Owner()->AddComponent<LayoutElementPreferedSizeAnimator>();
  // The widest child is B at 150, not A at 100, so the result is 150 * 2 = 300.
  animator->SetRatio(2.0f);
  device.StepFrames(1);
  EXPECT_EQ(animator->OtherElements().size(), 2u);  // the layout elements themselves are left out
  EXPECT_EQ(own->PreferredWidth(), 300.0f);
  // A negative ratio is raised to 0 during the frame and stored back, so Ratio() reads 0
  // afterwards and the preferred width becomes 0.
  animator->SetRatio(-0.5f);
  device.StepFrames(1);
  EXPECT_EQ(animator->Ratio(), 0.0f);
  EXPECT_EQ(own->PreferredWidth(), 0.0f);
}

TEST_F(LayoutFittersTest, ThePreferredSizeFitterSumsTheChildrenWithPaddingAndSpacing) {
  auto rect = MakeRect("Row", Vector2(100, 60));
  auto own = rect->Owner()->AddComponent<LayoutElement>();
  auto group = rect->Owner()->AddComponent<Eng::HorizontalLayoutGroup>();
  Eng::RectOffset padding;
  padding.left = 5;
  padding.right = 7;
  group->SetPadding(padding);
  group->SetSpacing(10);
  std::vector<Handle<Eng::UIRichTextLabel>> labels;
  // Ten, zero and four characters give widths of 100, 0 and 40. The zero-width label is left out
  // when the children are collected.
  for (int chars : {10, 0, 4}) {
    auto child = MakeRect("Child", Vector2(10, 10), rect.Get());
    auto label = child->Owner()->AddComponent<Eng::UIRichTextLabel>();
    label->SetFontSize(20);
    label->SetText(std::string(static_cast<std::size_t>(chars), 'a'));
    labels.push_back(label);
  }
  auto fitter = rect->Owner()->AddComponent<LayoutElementPreferedSizeFitter>();
  device.StepFrames(1);
  EXPECT_EQ(fitter->OtherElements().size(), 2u);  // the empty child stays out
  // Two collected children need one gap: 100 + 40 + 5 + 7 + 10 = 162. The rectangle takes the same
  // width and keeps its height.
  EXPECT_EQ(own->PreferredWidth(), 100.0f + 40.0f + 5.0f + 7.0f + 10.0f);
  EXPECT_EQ(rect->Rect().Width(), 162.0f);
  EXPECT_EQ(rect->Rect().Height(), 60.0f);

  labels[1]->SetText("abc");  // 30: still out until the children are collected again
  device.StepFrames(1);
  EXPECT_EQ(own->PreferredWidth(), 162.0f);
  // Collecting again brings in the third label and with it a second gap: 100 + 30 + 40 + 12 + 20 =
  // 202. The width itself changes only at the next frame.
  fitter->HHH();
  EXPECT_EQ(device.Log().Entries().back().message, "Refresh");
  device.StepFrames(1);
  EXPECT_EQ(own->PreferredWidth(), 100.0f + 30.0f + 40.0f + 5.0f + 7.0f + 20.0f);
}

TEST_F(LayoutFittersTest, TheImageSizeFitterScalesTheImagesPreferredSize) {
  auto texture = Eng::Texture2D::Create(64, 32, "Picture");
  auto sprite = Eng::Sprite::Create(texture, Eng::Rect(0, 0, 64, 32), Vector2(0.5f, 0.5f), 100.0f);
  auto rect = MakeRect("Picture", Vector2(10, 10));
  auto own = rect->Owner()->AddComponent<LayoutElement>();
  auto image = rect->Owner()->AddComponent<Quarn::Engine::UI::SliceableImage>();
  image->SetSprite(sprite);
  // Guards the comparisons below, which would also hold if the image reported 0 and nothing were
  // scaled.
  ASSERT_GT(image->PreferredWidth(), 0.0f);
  auto fitter = rect->Owner()->AddComponent<LayoutElementPreferedImageSizeFitter>();
  // The scale has no setter, so it is written through the reference to the described field.
  System::DescribedField<float>(*fitter, "_scale") = 1.5f;
  device.StepFrames(1);
  // The two directions go to different places: the width to the layout element, the height to the
  // rectangle, whose own width stays 10.
  EXPECT_EQ(own->PreferredWidth(), image->PreferredWidth() * 1.5f);
  EXPECT_EQ(rect->Rect().Height(), image->PreferredHeight() * 1.5f);
  EXPECT_EQ(rect->Rect().Width(), 10.0f);
}

}  // namespace
}  // namespace Quarn::UI::Testing
