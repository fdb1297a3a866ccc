// The developer panel: the rollout button's build kind and room role, the
// tabs, the info text and its plain-text copy, the restart buttons (the
// join-any one only where debug buttons are enabled), and the console tab.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/log_util.h"
#include "lessons/platform/debug/debug_panel.h"
#include "lessons/platform/lessons_test_support.h"
#include "lessons/platform/startup/app_test_support.h"
#include "platform/engine/device/gui_utility.h"
#include "platform/engine/device/screen.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/imgui.h"
#include "platform/room/room_harness.h"
#include "ui/debug/screen_logger.h"

namespace Dedoreruz {
namespace {

using Eng::GUI;

// Starts one or more devices on a shared harness, each with its own application and panel, and
// checks the panels by what the last repaint contained. Since GUI, configuration and logger are
// looked up through the current device, the helpers open a Device::Scope around such access. Start
// has to come first, because it also fills the panels list that the tests index.
class DebugPanelTest : public ::testing::Test {
 protected:
  // A device on the relay, started from the content pack with the address;
  // the panel in its scene.
  Eng::Device& Start(const std::string& name, const std::string& address,
                     const std::function<void()>& configure = nullptr) {
    auto& device = harness.AddDevice(name);
    Eng::Device::Scope scope(device);
    Testing::RegisterContentPackTypes();
    if (configure) configure();
    Testing::StartApplication(address);
    // Panels are kept in the order of the Start calls, so index 0 belongs to the first device and
    // index 1 to the second.
    panels.push_back(Eng::SceneObject::Create("DebugPanel")->AddComponent<DebugPanel>());
    // The helpers read the last repaint, so one frame has to pass before there is anything to
    // find.
    harness.StepFrame();
    return device;
  }
  // Keeps the order in which the controls were drawn; the tab test relies on positions in this
  // list.
  std::vector<std::string> Buttons(Eng::Device& device) {
    Eng::Device::Scope scope(device);
    std::vector<std::string> texts;
    for (const auto& control : GUI::LastRepaint())
      if (control.kind == "Button") texts.push_back(control.text);
    return texts;
  }
  // Compares the whole text, so an expected label must include its colour markup and arrow.
  bool Shows(Eng::Device& device, const std::string& kind, const std::string& text) {
    Eng::Device::Scope scope(device);
    for (const auto& control : GUI::LastRepaint())
      if (control.kind == kind && control.text == text) return true;
    return false;
  }
  void Press(Eng::Device& device, const std::string& label) {
    {
      Eng::Device::Scope scope(device);
      GUI::PressControl(label);
    }
    // A GUI button reports its press while it is being drawn, so the frame after the press runs
    // the handler and repaints the result.
    harness.StepFrame();
  }
  std::string Rollout(std::size_t i) { return panels[i]->RolloutTextShow(); }

  // Declared before the panel handles, so it is destroyed after them: members go in reverse order.
  Net::RoomHarness harness{[] {
    Net::RoomHarness::Options options;
    options.contentPath = Testing::LessonContentPath();
    return options;
  }()};
  std::vector<Eng::Handle<DebugPanel>> panels;
};

// Follows the label through one session: no suffix, "C" once connected, "M" in the device's own
// room, and no suffix again after the disconnect.
TEST_F(DebugPanelTest, TheRolloutButtonShowsTheBuildKindAndTheRoomRole) {
  auto& teacher = Start("teacher", "lessons://app/?playerType=EMPTY");
  const std::string release = Quarn::LogUtil::Colored("R", Quarn::Colors::green);
  EXPECT_EQ(Rollout(0), release + "▼");
  EXPECT_TRUE(Shows(teacher, "Button", release + "▼"));
  {
    // In the top-left cell, 5 x 2 cells of (screen width / 80) x (height / 40).
    Eng::Device::Scope scope(teacher);
    const Eng::GuiControl* rollout = nullptr;
    for (const auto& control : GUI::LastRepaint())
      if (control.kind == "Button" && control.text == release + "▼") rollout = &control;
    ASSERT_TRUE(rollout);
    EXPECT_EQ(rollout->rect.X(), 0.0f);
    EXPECT_EQ(rollout->rect.Y(), 0.0f);
    // On a 1920 x 1080 screen a cell is 24 by 27 pixels, which makes the button 120 by 54.
    EXPECT_EQ(rollout->rect.Width(), 5.0f * static_cast<float>(Eng::Screen::Width() / 80));
    EXPECT_EQ(rollout->rect.Height(), 2.0f * static_cast<float>(Eng::Screen::Height() / 40));
  }

  // Connected outside a room: a client; in its own room: the master.
  auto& client = harness.Client(0);
  client.Connect();
  ASSERT_TRUE(harness.RunUntil([&] { return client.IsConnected(); }, 30));
  // RunUntil stops as soon as the client's state has changed; the panel notices it in its own
  // DrawGui, so one more frame is run before the label is read.
  harness.StepFrame();
  const std::string releaseWith = Quarn::LogUtil::Colored("R|", Quarn::Colors::green);
  EXPECT_EQ(Rollout(0), releaseWith + "C▼");
  {
    Eng::Device::Scope scope(teacher);
    client.CreateRoom("Lesson_1", Net::RoomOptions{});
  }
  ASSERT_TRUE(harness.RunUntil([&] { return client.IsInRoom(); }, 30));
  harness.StepFrame();
  EXPECT_EQ(Rollout(0), releaseWith + "M▼");
  // Both texts are built in the same call, so this one differs from the shown label by the arrow
  // alone.
  EXPECT_EQ(panels[0]->RolloutTextHide(), releaseWith + "M▲");

  client.Disconnect();
  ASSERT_TRUE(harness.RunUntil([&] { return !client.IsConnected(); }, 30));
  harness.StepFrame();
  EXPECT_EQ(Rollout(0), release + "▼") << "a disconnect removes the suffix";

  // A debug build's kind.
  auto& debug = Start("debug", "lessons://app/?playerType=EMPTY", [] {});
  {
    Eng::Device::Scope scope(debug);
    Testing::SetConfigField("_isDebug", true);
    // Changing the configuration field does not touch a label that is already built; the direct
    // call rebuilds it with the debug kind.
    panels[1]->SetRolloutSuffixText(std::string("M"));
  }
  EXPECT_EQ(panels[1]->RolloutTextShow(), Quarn::LogUtil::ColoredOrange("D|") + "M▼");
}

TEST_F(DebugPanelTest, TheTabsTheInfoTextAndItsPlainCopy) {
  auto& device = Start("teacher", "lessons://app/?playerType=EMPTY");
  const std::string release = Quarn::LogUtil::Colored("R", Quarn::Colors::green);
  Press(device, release + "▼");
  const auto tabs = Buttons(device);
  // The rollout button and the five named tabs make six; the current-context group may add more,
  // hence a lower bound.
  ASSERT_GE(tabs.size(), 6u);
  EXPECT_EQ(tabs[0], release + "▲");
  // Only the start is compared, because the frame rate follows inside the brackets.
  EXPECT_EQ(tabs[1].rfind("Console [", 0), 0u) << tabs[1];
  EXPECT_EQ(std::vector<std::string>(tabs.begin() + 2, tabs.begin() + 5),
            (std::vector<std::string>{"Info", "Account", "Lesson"}));
  EXPECT_EQ(tabs[5], "Tests");

  Press(device, "Info");
  // Read after the tab is pressed, since Initialize leaves the text empty and opening the tab
  // fills it.
  const std::string info = panels[0]->InfoText();
  EXPECT_NE(info.find("1.0.0"), std::string::npos) << "the configuration's version";
  EXPECT_TRUE(Shows(device, "Label", info));
  EXPECT_TRUE(Shows(device, "Label", "IsConnected:False"));
  Press(device, "Copy");
  Eng::Device::Scope scope(device);
  const std::string copied = Eng::GUIUtility::SystemCopyBuffer();
  // No opening bracket may remain: the copy is the same text with its markup removed.
  EXPECT_EQ(copied.find('<'), std::string::npos) << copied;
  EXPECT_NE(copied.find("1.0.0"), std::string::npos);
}

TEST_F(DebugPanelTest, TheRestartButtonsAndTheJoinAnyOneOnlyWithDebugButtons) {
  auto& release = Start("release", "lessons://app/?playerType=EMPTY");
  const std::string rollout = Quarn::LogUtil::Colored("R", Quarn::Colors::green) + "▼";
  Press(release, rollout);
  Press(release, "Account");
  // The address starts the device with the Empty role, so finding Teacher afterwards shows that
  // the press did the work.
  Press(release, DebugPanel::RestartAsTeacherText);
  {
    Eng::Device::Scope scope(release);
    EXPECT_EQ(Testing::SpecificConfig().PlayerType(), PlayerType::Teacher) << "was Empty";
    EXPECT_FALSE(Testing::SpecificConfig().JoinAnyRoom());
  }
  // The account list has no such button here, so the press must leave the join-any flag as it was.
  Press(release, DebugPanel::RestartAsPupilText);
  {
    Eng::Device::Scope scope(release);
    EXPECT_FALSE(Testing::SpecificConfig().JoinAnyRoom()) << "not offered in this configuration";
  }

  auto& developer = Start("developer", "lessons://app/?playerType=EMPTY",
                          [] { Testing::SetConfigField("EnableDebugButtons", true); });
  Eng::Device::Scope scope(developer);
  // The panel decides on the join-any button in Initialize, so running it again builds the account
  // list from the configuration as it now stands.
  panels[1]->Initialize();
  Press(developer, Quarn::LogUtil::Colored("R", Quarn::Colors::green) + "▼");
  Press(developer, "Account");
  Press(developer, DebugPanel::RestartAsPupilText);
  EXPECT_TRUE(Testing::SpecificConfig().JoinAnyRoom());
  EXPECT_EQ(Testing::SpecificConfig().PlayerType(), PlayerType::Pupil);
}

TEST_F(DebugPanelTest, TheConsoleTabShowsTheOnScreenLogWhileOpen) {
  auto& device = Start("teacher", "lessons://app/?playerType=EMPTY");
  Eng::Handle<Quarn::Engine::ScreenLogger> logger;
  {
    Eng::Device::Scope scope(device);
    logger = Quarn::Engine::ScreenLogger::Instance();
  }
  ASSERT_TRUE(logger);
  // Starting from false makes sure that a true value later comes from opening the tab.
  logger->ShowLog = false;  // as the start-up component leaves it
  Press(device, Quarn::LogUtil::Colored("R", Quarn::Colors::green) + "▼");
  std::string console;
  // The label contains the frame rate and cannot be written out in advance, so the test looks it
  // up by its first word and presses what it found.
  for (const auto& text : Buttons(device))
    if (text.rfind("Console", 0) == 0) console = text;
  ASSERT_FALSE(console.empty());
  Press(device, console);
  EXPECT_TRUE(logger->ShowLog);
  EXPECT_FLOAT_EQ(logger->Width, 1.0f);
  std::string active;
  // Searches anywhere in the text, so the open tab's label need not begin with the word.
  for (const auto& text : Buttons(device))
    if (text.find("Console") != std::string::npos) active = text;
  // A second press on the open tab closes it, which runs the group's OnHidden and turns the log
  // off.
  Press(device, active);
  EXPECT_FALSE(logger->ShowLog);
}

}  // namespace
}  // namespace Dedoreruz
