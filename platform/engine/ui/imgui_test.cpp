/*
 * Checks the headless GUI through its recorded controls. Each test registers callbacks on a fresh
 * device, scripts input where needed, steps a frame or runs a single pass, and then compares the
 * recorded rects or the values the callbacks captured. Since a frame runs two passes, a captured
 * value shows the Repaint result unless the test runs one pass by itself.
 */
#include "platform/engine/ui/imgui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_test_support.h"

namespace Eng {
namespace {

using Lines = std::vector<std::string>;

class ImguiTest : public ::testing::Test {
 protected:
  // The device must be declared before the scope that refers to it: members are built in this
  // order and destroyed in reverse.
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
};

TEST_F(ImguiTest, EachFrameRunsALayoutThenARepaintPassInPassOrder) {
  Lines events;
  GUI::AddPass([&] { events.push_back(GUI::CurrentEventType() == EventType::Layout ? "A layout" : "A repaint"); });
  auto b = GUI::AddPass([&] { events.push_back("B"); });
  device.StepFrame();
  EXPECT_EQ(events, (Lines{"A layout", "B", "A repaint", "B"}));
  GUI::RemovePass(b);
  events.clear();
  device.StepFrame();
  EXPECT_EQ(events, (Lines{"A layout", "A repaint"}));
  // Two frames of two passes each; the count rises per pass, however many callbacks it runs.
  EXPECT_EQ(GUI::PassCount(), 4);
}

TEST_F(ImguiTest, LayoutPlacesControlsInAreasAndHorizontalGroups) {
  GUIStyle style;  // font 14: lines of 18, characters of 7
  style.padding = {2, 2, 1, 1};
  GUI::AddPass([&] {
    GUILayout::BeginArea(Rect(100, 50, 300, 200));
    GUILayout::Label("one\ntwo", style);
    GUILayout::BeginHorizontal();
    GUILayout::Button("ab", style);
    GUILayout::Button("c", style, {GUILayout::Width(40)});
    GUILayout::EndHorizontal();
    GUILayout::Space(5);
    // The natural height is 18 + 2 = 20. Here Height comes last and sets both limits to 30; in the
    // next call MaxHeight comes last and pulls both down to 10.
    GUILayout::Button("tall", style, {GUILayout::MaxHeight(10), GUILayout::Height(30)});
    GUILayout::Button("capped", style, {GUILayout::Height(30), GUILayout::MaxHeight(10)});
    GUILayout::EndArea();
  });
  device.StepFrame();
  std::vector<std::pair<std::string, Rect>> placed;
  for (auto& c : GUI::LastRepaint())
    if (c.kind == "Label" || c.kind == "Button") placed.emplace_back(c.text, c.rect);
  ASSERT_EQ(placed.size(), 5u);
  EXPECT_EQ(placed[0].second, Rect(100, 50, 300, 38));  // two lines + padding
  EXPECT_EQ(placed[1].second, Rect(100, 88, 18, 20));   // 2 x 7 + 4
  EXPECT_EQ(placed[2].second, Rect(118, 88, 40, 20));
  // The row starts at 88 and is 20 tall, so it ends at 108, and the space brings the cursor to
  // 113.
  EXPECT_EQ(placed[3].second, Rect(100, 113, 300, 30));  // after the 5-pixel space
  EXPECT_EQ(placed[4].second, Rect(100, 143, 300, 10));
}

TEST_F(ImguiTest, ScriptedPressesAreAnsweredOnceByTheNextPass) {
  int pressed = 0, grid = -1;
  GUI::AddPass([&] {
    if (GUI::Button(Rect(0, 0, 10, 10), "Go")) ++pressed;
    grid = GUILayout::SelectionGrid(-1, {"x", "y", "z"}, 2, GUI::Skin().button);
  });
  GUI::PressControl("Go");
  device.StepFrame();
  EXPECT_EQ(pressed, 1);
  GUI::PressControl("z");
  device.StepFrame();  // answered in the layout pass; the repaint gives -1 again
  EXPECT_EQ(grid, -1);
  GUI::PressControl("z");
  // A single pass keeps the answer visible, as no repaint follows to overwrite grid.
  GUI::RunPass(EventType::Layout);
  EXPECT_EQ(grid, 2);
  GUI::PressControl("missing");
  device.StepFrame();
  // The unmatched press was dropped during the frame, so this extra pass finds nothing to answer.
  GUI::RunPass(EventType::Layout);
  EXPECT_EQ(pressed, 1);
  // Cells: two columns over the grid's width, rows stacked.
  std::vector<Rect> cells;
  for (auto& c : GUI::LastPass())
    if (c.kind == "GridCell") cells.push_back(c.rect);
  ASSERT_EQ(cells.size(), 3u);
  // Index 2 falls in column 0 of row 1. A row is 18 plus the button style's vertical padding of 6,
  // so it starts at 24.
  EXPECT_EQ(cells[2], Rect(0, 24, 960, 24));
}

TEST_F(ImguiTest, ScrollViewsOffsetTheirContentAndReturnScriptedPositions) {
  Vector2 position;
  Rect last;
  Vector2 screen;
  GUI::AddPass([&] {
    GUILayout::BeginArea(Rect(10, 20, 100, 50));
    // The returned position is fed back in on the next pass, which is how the repaint still shows
    // the scroll that only the layout pass received.
    position = GUILayout::BeginScrollView(position, nullptr, nullptr, {GUILayout::Height(40)});
    GUILayout::Label("row", GUIStyle::None());
    GUILayout::EndScrollView();
    last = GUILayout::GetLastRect();
    screen = GUI::GUIToScreenPoint(Vector2(last.X(), last.Y()));
    GUILayout::EndArea();
  });
  GUI::ScrollTo(Vector2(0, 7));
  device.StepFrame();
  EXPECT_EQ(position, Vector2(0, 7));
  // Relative to the area, not to the scrolled content; adding the area's origin gives the screen
  // point (10, 20).
  EXPECT_EQ(last, Rect(0, 0, 100, 40));
  EXPECT_EQ(screen, Vector2(10, 20));
  for (auto& c : GUI::LastRepaint())
    if (c.kind == "Label") {
      EXPECT_EQ(c.rect.Y(), 13);  // 20 - 7
    }
  GUI::ScrollTo(Vector2(-5, -1));
  device.StepFrame();
  EXPECT_EQ(position, Vector2(0, 0));
}

}  // namespace
}  // namespace Eng
