/*
 * Drives a developer panel on a simulated device and checks what it draws and which handlers it
 * runs. The fixture registers a GUI pass that draws the panel and, on request, a button grid. A
 * test presses a control by its label, steps a frame, then looks up the recorded controls of the
 * last repaint or the trace of handler calls. The panel starts closed, so tests that need its tabs
 * press "▼" first. Expected rectangles are in pixels and, unless a test sets another resolution,
 * come from a 1920 x 1080 screen.
 */
#include "ui/debug/debug_panel_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/util/device_util.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/device/screen.h"
#include "ui/ui_types.h"

namespace Quarn::Engine {
namespace {

using Eng::GUI;
using Eng::Rect;
using Lines = std::vector<std::string>;

// A panel whose groups trace their handlers.
class TracingPanel : public DebugPanelBase {
 public:
  // Handler calls in the order they ran. Tests clear it before a press so that they compare that
  // press's calls alone.
  Lines trace;
  // Groups() returns a const reference, so the list is copied, extended and set again. The
  // handlers capture the name by value because they outlive the argument.
  MenuGroupPtr AddGroup(const std::string& name) {
    auto group = std::make_shared<MenuGroup>();
    group->Name = name;
    group->OnShown = [this, name] { trace.push_back(name + " shown"); };
    group->OnHidden = [this, name] { trace.push_back(name + " hidden"); };
    group->Draw = [this, name] { trace.push_back(name + " draw"); };
    auto groups = Groups();
    groups.push_back(group);
    SetGroups(groups);
    return group;
  }
};

class DebugPanelBaseTest : public ::testing::Test {
 protected:
  // Runs once, before the first test builds its fixture and with it a device.
  static void SetUpTestSuite() { Quarn::UI::RegisterUiTypes(); }

  DebugPanelBaseTest() {
    GUI::AddPass([this] {
      panel.DrawGui();
      if (drawGrid) panel.DrawButtonsGrid(buttons, 2);
    });
  }

  // Compares kind and text exactly, so the default text finds controls without text, such as the
  // selection grid. The pointer refers to the recorded repaint: use it before stepping another
  // frame.
  static const Eng::GuiControl* Find(const std::string& kind, const std::string& text = {}) {
    for (auto& c : GUI::LastRepaint())
      if (c.kind == kind && c.text == text) return &c;
    return nullptr;
  }
  // The label is the text as drawn, colour tags included. The press takes effect in the frame
  // stepped here.
  void Press(const std::string& label) {
    GUI::PressControl(label);
    device.StepFrame();
  }
  DebugPanelBase::ButtonPtr MakeButton(const std::string& text) {
    auto b = std::make_shared<DebugPanelBase::Button>();
    b->OnText = [text] { return text; };
    b->OnClick = [this, text] { panel.trace.push_back("click " + text); };
    return b;
  }

  // The order of these members matters: the device and its scope are built before the panel and
  // destroyed after it.
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
  TracingPanel panel;
  bool drawGrid = false;
  std::vector<DebugPanelBase::ButtonPtr> buttons;
};

TEST_F(DebugPanelBaseTest, TheRolloutButtonSitsOnTheScreenGridAndTogglesThePanel) {
  auto events = Eng::SceneObject::Create("EventSystem")->AddComponent<Eng::EventSystem>();
  device.StepFrame();
  auto* closed = Find("Button", "▼");
  ASSERT_NE(closed, nullptr);
  // 6 units of 24 give x 144, 5 units give the width 120, and 2 units of 27 give the height 54.
  EXPECT_EQ(closed->rect, Rect(144, 0, 120, 54));  // 1920 x 1080: units of 24 x 27
  Press("▼");
  EXPECT_TRUE(panel.IsShown());
  EXPECT_FALSE(events->Enabled());
  // The press disabled the event system for its own frame; one more frame brings it back.
  device.StepFrame();
  EXPECT_TRUE(events->Enabled());
  EXPECT_NE(Find("Button", "▲"), nullptr);
  EXPECT_EQ(panel.ButtonStyle().fontSize, 27);
  EXPECT_TRUE(panel.ButtonStyle().wordWrap);
  EXPECT_EQ(panel.SmallTextStyle().fontSize, 19);
}

TEST_F(DebugPanelBaseTest, GridUnitsUseIntegerDivisions) {
  // 1000 / 80 and 500 / 40 are both 12.5 and are cut to 12, so 2.5 units make 30 pixels and 3
  // units make 36.
  Eng::Screen::SetResolution(1000, 500);  // units of 12 x 12
  EXPECT_EQ(DebugPanelBase::GetScaledRect(6, 0, 5, 2), Rect(72, 0, 60, 24));
  EXPECT_FLOAT_EQ(DebugPanelBase::GetScaledWith(2.5f), 30);
  EXPECT_FLOAT_EQ(DebugPanelBase::GetScaledHeight(3), 36);
}

TEST_F(DebugPanelBaseTest, FiveTabsShareSeventyUnitsAndAtMostOneGroupIsOpen) {
  for (auto name : {"A", "B", "C", "D", "E"}) panel.AddGroup(name);
  Press("▼");
  std::vector<Rect> tabs;
  // Leaves out the rollout button, which reads "▲" while the panel is open.
  for (auto& c : GUI::LastRepaint())
    if (c.kind == "Button" && c.text != "▲") tabs.push_back(c.rect);
  ASSERT_EQ(tabs.size(), 5u);
  // Tabs start at unit 11, right after the rollout button (6 + 5), and each takes 70 / 5 = 14
  // units: 264 and 336 pixels. The last one ends at unit 11 + 70 = 81.
  EXPECT_EQ(tabs.front(), Rect(264, 0, 336, 54));
  EXPECT_FLOAT_EQ(tabs.back().X() + tabs.back().Width(), 81 * 24);

  panel.trace.clear();
  Press("B");
  EXPECT_EQ(panel.trace, (Lines{"B shown", "B draw", "B draw"}));  // drawn in both passes
  EXPECT_NE(Find("Button", "<color=lime>B</color>"), nullptr);
  panel.trace.clear();
  Press("D");
  // B's tab comes first and draws its group; then D's press opens D and
  // closes B; D draws right after its tab.
  EXPECT_EQ(panel.trace, (Lines{"B draw", "D shown", "B hidden", "D draw", "D draw"}));
  EXPECT_FALSE(panel.Groups()[1]->IsActive);
  EXPECT_TRUE(panel.Groups()[3]->IsActive);
  panel.trace.clear();
  // An open tab has a coloured label, so the press must name it with its tags. Pressing it closes
  // the group without a further draw.
  Press("<color=lime>D</color>");
  EXPECT_EQ(panel.trace, (Lines{"D hidden"}));
  for (auto& g : panel.Groups()) EXPECT_FALSE(g->IsActive);
}

TEST_F(DebugPanelBaseTest, AButtonGridIsAThirdHighBelowThreeButtonsElseTheWholeArea) {
  drawGrid = true;
  struct Case {
    int count;
    float height;
  };
  // Two buttons get 945 / 3 = 315 pixels, three get the full 945. The grid starts at units 10 and
  // 3 and is 65 units wide: 240, 81 and 1560 pixels.
  for (Case c : {Case{2, 315}, Case{3, 945}}) {  // area 35 units of 27
    buttons.clear();
    for (int i = 0; i < c.count; ++i) buttons.push_back(MakeButton("b" + std::to_string(i)));
    device.StepFrame();
    auto* grid = Find("SelectionGrid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rect, Rect(240, 81, 1560, c.height)) << c.count;
  }
  panel.trace.clear();
  // The last case left three buttons in place, so b2 exists.
  Press("b2");
  EXPECT_EQ(panel.trace, (Lines{"click b2"}));
}

TEST_F(DebugPanelBaseTest, TheCurrentGroupShowsItsButtonsAndRunsTheirClicks) {
  auto current = panel.CreateCurrentContextMenuGroup();
  panel.SetGroups({current});
  auto list = std::make_shared<std::vector<DebugPanelBase::ButtonPtr>>(
      std::vector<DebugPanelBase::ButtonPtr>{MakeButton("one"), MakeButton("two")});
  panel.SetCurrentContextButtons("Scene", list, true);
  Press("▼");
  // The tab carries the name given with the buttons, not a fixed one.
  Press("Scene");
  auto* grid = Find("SelectionGrid");
  ASSERT_NE(grid, nullptr);
  EXPECT_FLOAT_EQ(grid->rect.Height(), 945);  // one column, the whole area
  Press("two");
  EXPECT_EQ(panel.trace, (Lines{"click two"}));
  panel.ClearCurrentContextButtons();
  // The panel shares the caller's vector, so clearing empties that one too.
  EXPECT_TRUE(list->empty());
}

TEST_F(DebugPanelBaseTest, ColouredTextsAndTheVersion) {
  EXPECT_EQ(DebugPanelBase::GetColoredBool(true), "<color=#00FF00>True</color>");
  EXPECT_EQ(DebugPanelBase::GetColoredBool(false), "<color=#FF0000>False</color>");
  EXPECT_EQ(DebugPanelBase::GetColoredOnOff(true), "<color=#00FF00>On</color>");
  EXPECT_EQ(DebugPanelBase::GetColoredOnOff(false), "<color=#FF0000>Off</color>");
  EXPECT_EQ(DebugPanelBase::GetColoredSwitch("x", true), "<color=#00FF00>x</color>");
  DebugPanelBase::SetVersion("1.4.37");
  EXPECT_EQ(DebugPanelBase::VersionText(), "Ver:<color=#00FFFF>1.4.37</color>");
}

TEST_F(DebugPanelBaseTest, TheRevisionTextHasFourLines) {
  auto info = VersionInfo::Instance();
  ASSERT_TRUE(info);
  info->RevisionVersion.BranchName = "main";
  info->RevisionVersion.Sha = "abc123";
  info->RevisionVersion.IsDirty = true;
  // 1767225600 is 2026-01-01 00:00 UTC, the device's time in this test. 136500 seconds are 1 day,
  // 13 hours and 55 minutes, the passed time expected below.
  info->RevisionVersion.DateTimeUtcLong = 1767225600 - 136500;  // 2025-12-30 10:05 UTC
  info->RevisionVersion.BuildTimeUtcLong = 1767225600 - 3600;   // 2025-12-31 23:00 UTC
  // Two hours in ticks of 100 ns. This moves the build time of 23:00 UTC to 01:00 on the next day,
  // in the next year. It is set before InitializeBase, which builds the text.
  device.Clock().SetLocalOffsetTicks(2LL * 3600 * 10'000'000);
  panel.InitializeBase();
  EXPECT_EQ(DebugPanelBase::RevisionText(),
            "Branch: <color=yellow>main</color> Revision: <color=yellow>abc123</color>\r\n"
            "         (HasUncomittedChanges: True) RevisionTimeUtc: <color=yellow>30/12/2025 10:05</color>\r\n"
            "         (RevisionTimeLocal: 30/12/2025 12:05,  passedDaysSince: 01.13:55:00)\r\n"
            "         BuildTimeUtc: <color=yellow>31/12/2025 23:00</color> (BuildTimeLocal: 01/01/2026 01:00)");
}

TEST_F(DebugPanelBaseTest, TheFrameRateAveragesEveryPassAndFollowsTheTimeScale) {
  Press("▼");  // shown: the samples restart
  device.StepFrame();  // two passes of 50 per second; the first interval ends at once
  EXPECT_FLOAT_EQ(panel.Fps(), 50);
  // With the scaled clock stopped the rate is expected to fall to 0 while the device still
  // advances, so it is measured in scaled time.
  device.Clock().SetTimeScale(0);
  device.Advance(4.1);
  EXPECT_FLOAT_EQ(panel.Fps(), 0);
}

}  // namespace
}  // namespace Quarn::Engine
