#include "ui/debug/gui_list_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/input/input.h"

namespace Quarn::Engine::UI {
namespace {

using Eng::GUI;
using Eng::GUILayout;
using Eng::Rect;
using Eng::Vector2;

struct Item {
  std::string name;
  float height;
};

// A list of named items in a 400 x 100 area at the screen's top-left; each
// item draws one label of its own height and records its draw area.
class GuiListViewTest : public ::testing::Test {
 protected:
  GuiListViewTest() {
    list.LayoutItem = [](const Item& item) { return item.height; };
    list.DrawItem = [this](const Item& item, DrawArea& area) {
      if (GUI::CurrentEventType() == Eng::EventType::Repaint) areas.push_back(area);
      GUILayout::Label(item.name, GUI::Skin().label, {GUILayout::Height(item.height)});
    };
    GUI::AddPass([this] {
      if (GUI::CurrentEventType() == Eng::EventType::Repaint) areas.clear();
      GUILayout::BeginArea(Rect(0, 0, 400, 100));
      list.Draw(100, &Eng::GUIStyle::None(), &Eng::GUIStyle::None());
      GUILayout::EndArea();
    });
  }

  void AddItems(int count, float height) {
    for (int i = 0; i < count; ++i)
      list.Add(Item{"item " + std::to_string(list.Items().size()), height});
  }
  // The labels and spaces the last repaint drew inside the scroll view.
  std::vector<std::string> Drawn() const {
    std::vector<std::string> out;
    for (auto& c : GUI::LastRepaint()) {
      if (c.kind == "Label") out.push_back(c.text);
      if (c.kind == "Space") out.push_back("space " + std::to_string(static_cast<int>(c.rect.Height())));
    }
    return out;
  }

  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
  GuiListView<Item> list;
  std::vector<DrawArea> areas;
};

using Lines = std::vector<std::string>;

TEST_F(GuiListViewTest, AnEmptyListDrawsOnlyItsEndSpace) {
  device.StepFrame();
  EXPECT_EQ(Drawn(), (Lines{"space 10"}));
  EXPECT_FLOAT_EQ(list.TotalHeight(), 10);
  EXPECT_TRUE(areas.empty());
}

TEST_F(GuiListViewTest, OnlyTheVisibleItemsAreDrawnBetweenSpaces) {
  AddItems(10, 30);
  list.SetScrollingToBottom(false);
  device.StepFrame();
  // The window 0..100 shows items 0 to 3; the end (310) is not reached.
  EXPECT_EQ(Drawn(), (Lines{"item 0", "item 1", "item 2", "item 3", "space 190"}));
  EXPECT_FALSE(list.IsScrollingToBottom());
  ASSERT_EQ(areas.size(), 4u);
  EXPECT_FLOAT_EQ(areas[3].StartX, 90);
  EXPECT_FLOAT_EQ(areas[3].EndX, 120);
  EXPECT_FLOAT_EQ(areas[3].AreaEndX, 100);
  // Each label sits below the previous one in screen pixels.
  for (auto& c : GUI::LastRepaint())
    if (c.text == "item 2") {
      EXPECT_FLOAT_EQ(c.rect.Y(), 60);
    }
}

TEST_F(GuiListViewTest, FollowingTheBottomKeepsTheLastItemInView) {
  list.SetScrollingToBottom(true);
  AddItems(10, 30);
  device.StepFrame();
  EXPECT_FLOAT_EQ(list.ScrollPosition().y, 210);  // 310 - 100
  EXPECT_EQ(Drawn(), (Lines{"space 210", "item 7", "item 8", "item 9", "space 10"}));
  AddItems(1, 30);
  device.StepFrame();
  EXPECT_FLOAT_EQ(list.ScrollPosition().y, 240);
  EXPECT_EQ(Drawn(), (Lines{"space 240", "item 8", "item 9", "item 10", "space 10"}));
}

TEST_F(GuiListViewTest, ReachingTheEndStartsFollowingOnItsOwn) {
  AddItems(2, 30);  // 70 in all: the window already reaches the end
  device.StepFrame();
  EXPECT_TRUE(list.IsScrollingToBottom());
  EXPECT_FALSE(list.ScrollingToBottom());
}

TEST_F(GuiListViewTest, AShortListFollowingTheBottomStaysAtTheTopWithoutAUserScroll) {
  list.SetScrollingToBottom(true);
  AddItems(2, 30);
  for (int frame = 0; frame < 3; ++frame) {
    device.StepFrame();
    EXPECT_FLOAT_EQ(list.ScrollPosition().y, 0);
    EXPECT_FALSE(list.ScrollChangedManually());
  }
  EXPECT_EQ(Drawn(), (Lines{"item 0", "item 1", "space 10"}));
}

TEST_F(GuiListViewTest, TouchDraggingAwayFromTheEndStopsFollowingAndBackResumesIt) {
  list.SetScrollingToBottom(true);
  AddItems(10, 30);
  device.StepFrame();
  ASSERT_FLOAT_EQ(list.ScrollPosition().y, 210);
  // A finger over the list (screen y grows upwards): 1060 -> 1020 is GUI
  // y 20 -> 60, inside the list's 0..100.
  Eng::SimulatedInput::PointerDown(50, 1060, 0);
  device.StepFrame();
  Eng::SimulatedInput::PointerMove(50, 1020, 0);
  device.StepFrame();
  EXPECT_FLOAT_EQ(list.ScrollPosition().y, 170);
  EXPECT_FALSE(list.ScrollingToBottom());
  EXPECT_FALSE(list.IsScrollingToBottom());
  EXPECT_EQ(Drawn().front(), "space 150");
  device.StepFrame();  // a still finger does not move the list
  EXPECT_FLOAT_EQ(list.ScrollPosition().y, 170);
  // Back by 40 after a still frame: the touch's own delta time is two
  // frames, so the list moves by half of it.
  Eng::SimulatedInput::PointerMove(50, 1060, 0);
  device.StepFrame();
  EXPECT_FLOAT_EQ(list.ScrollPosition().y, 190);
  EXPECT_FALSE(list.IsScrollingToBottom());
  // To the list's top edge (GUI y 0, still inside): the end is reached.
  Eng::SimulatedInput::PointerMove(50, 1080, 0);
  device.StepFrame();
  EXPECT_FLOAT_EQ(list.ScrollPosition().y, 210);
  EXPECT_TRUE(list.ScrollingToBottom());
  EXPECT_TRUE(list.IsScrollingToBottom());
}

TEST_F(GuiListViewTest, ATouchOutsideTheListDoesNotDragIt) {
  AddItems(10, 30);
  device.StepFrame();
  Eng::SimulatedInput::PointerDown(500, 1000, 0);
  device.StepFrame();
  Eng::SimulatedInput::PointerMove(500, 1040, 0);
  device.StepFrame();
  EXPECT_FLOAT_EQ(list.ScrollPosition().y, 0);
}

TEST_F(GuiListViewTest, AnItemTallerThanTheWindowGetsTheWindowLimits) {
  list.Add(Item{"short", 50});
  list.Add(Item{"tall", 300});
  list.Add(Item{"last", 50});
  device.StepFrame();
  GUI::ScrollTo(Vector2(0, 100));  // the user scrolls the view
  device.StepFrame();
  device.StepFrame();
  EXPECT_FLOAT_EQ(list.ScrollPosition().y, 100);
  EXPECT_FALSE(list.IsScrollingToBottom());
  EXPECT_EQ(Drawn(), (Lines{"space 50", "tall", "space 60"}));
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_FLOAT_EQ(areas[0].StartX, 50);
  EXPECT_FLOAT_EQ(areas[0].EndX, 350);
  EXPECT_FLOAT_EQ(areas[0].AreaStartX, 100);
  EXPECT_FLOAT_EQ(areas[0].AreaEndX, 200);
  EXPECT_FALSE(areas[0].DrawedPartially());
}

TEST_F(GuiListViewTest, SetReplacesTheItemsAndClearEmptiesThem) {
  AddItems(3, 30);
  list.Set({Item{"b", 20}, Item{"a", 20}});
  list.Sort([](const Item& x, const Item& y) { return x.name < y.name; });
  device.StepFrame();
  EXPECT_EQ(Drawn(), (Lines{"a", "b", "space 10"}));
  list.Clear();
  device.StepFrame();
  EXPECT_EQ(Drawn(), (Lines{"space 10"}));
}

}  // namespace
}  // namespace Quarn::Engine::UI
