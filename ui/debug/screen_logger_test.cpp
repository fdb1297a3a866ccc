/*
 * Runs the on-screen logger on a device with fixed 0.02 s frames: the tests write to the device's
 * log, step frames and compare the controls of the last repaint with literal texts and rects.
 * Equal steps make the time stamps exact, so a message written after two frames reads 00:00.040.
 * Changing a setting, stepping and writing must come in the right order, because the log callback
 * works on switches copied at the last update. Two tests skip the list and lay out a single
 * message by hand, and a last one covers the in-memory console log.
 */
#include "ui/debug/screen_logger.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/device/screen.h"
#include "ui/ui_types.h"

namespace Quarn::Engine {
namespace {

using Eng::GUI;
using Eng::LogType;
using Lines = std::vector<std::string>;

class ScreenLoggerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Quarn::UI::RegisterUiTypes(); }

  ScreenLoggerTest() { Eng::Screen::SetResolution(1000, 600); }

  // A logger on a new object; the first frame builds its styles, the
  // second creates its list.
  Eng::Handle<ScreenLogger> MakeLogger() {
    auto logger = ScreenLogger::Instance();
    device.StepFrames(2);
    return logger;
  }
  // The texts of the labels the last repaint drew.
  static Lines Labels() {
    Lines out;
    for (auto& c : GUI::LastRepaint())
      if (c.kind == "Label") out.push_back(c.text);
    return out;
  }
  // Both kind and text must match, so leaving the text out finds only a control with an empty one,
  // such as an area. The first match in drawing order wins, and null means none. The pointer leads
  // into the last repaint's list, so the tests use it before stepping another frame.
  static const Eng::GuiControl* Find(const std::string& kind, const std::string& text = {}) {
    for (auto& c : GUI::LastRepaint())
      if (c.kind == kind && c.text == text) return &c;
    return nullptr;
  }

  // Declared before the scope that refers to it, so it is built first and destroyed last. The
  // constructor's body sets the resolution with both already in place.
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
};

TEST_F(ScreenLoggerTest, AMultiLineMessageShowsItsTimeThenTenBlanks) {
  MakeLogger();  // 2 frames: 0.04 s
  device.Log().Write(LogType::Log, "one\ntwo\nthree");
  device.StepFrame();
  EXPECT_EQ(Labels(), (Lines{"00:00.040 one", "          two", "          three"}));
  auto* line = Find("Label", "          two");
  ASSERT_NE(line, nullptr);
  EXPECT_FLOAT_EQ(line->rect.Height(), 18);  // font size 14 + 4
  EXPECT_EQ(line->fontSize, 14);
  EXPECT_EQ(line->textColor, Eng::Color::White());
}

TEST_F(ScreenLoggerTest, LinesLongerThanAThousandUnitsAreCutTo999) {
  struct Case {
    std::size_t bodyLength;  // after the 10-unit time prefix
    std::size_t shown;
  };
  // The limit applies to the prefix and body together: 10 + 990 = 1000 units stay whole, while 10
  // + 991 = 1001 are cut to 999, one less than the longest uncut line.
  for (Case c : {Case{990, 1000}, Case{991, 999}, Case{2000, 999}}) {
    ScreenLogger::LogMessage message(0, std::string(c.bodyLength, 'a'), std::string(c.bodyLength, 's'),
                                     LogType::Error);
    message.Layout(18);
    ASSERT_EQ(message.MessageLines.size(), 1u);
    EXPECT_EQ(message.MessageLines[0].Text.size(), c.shown) << c.bodyLength;
    // Stack lines are cut first, then indented by twelve blanks.
    EXPECT_EQ(message.StacktraceLines[0].Text.size(), 12 + std::min<std::size_t>(
                                                               c.bodyLength, c.bodyLength > 1000 ? 999 : 1000));
    // One message line and one stack line of 18 each; cutting a line does not change its height.
    EXPECT_FLOAT_EQ(message.Height, 36);
  }
}

TEST_F(ScreenLoggerTest, CollectionSwitchesAndDisplayFiltersDiffer) {
  auto logger = MakeLogger();
  logger->LogWarnings = false;
  // The callback sees the new switch only once an update has copied it, so this frame must run
  // before the write. The same holds when the switch is turned back on below.
  device.StepFrame();
  device.Log().Write(LogType::Warning, "never");
  logger->LogWarnings = true;
  device.StepFrame();
  device.Log().Write(LogType::Warning, "kept");
  device.StepFrame();
  ASSERT_EQ(logger->QueuedMessages().size(), 1u);
  // Four frames had run when the message was written: 4 x 0.02 s = 0.08 s.
  EXPECT_EQ(Labels(), (Lines{"00:00.080 kept"}));
  EXPECT_EQ(Find("Label", "00:00.080 kept")->textColor, Eng::Color::Yellow());

  // The button changes what is listed, not what is collected: the message stays queued and comes
  // back when the filter is switched on again.
  GUI::PressControl("Warn");
  device.StepFrames(2);
  EXPECT_FALSE(logger->ShowsWarnings());
  EXPECT_TRUE(Labels().empty());
  EXPECT_EQ(Find("Button", "Warn")->textColor, Eng::Color::Gray());
  EXPECT_EQ(logger->QueuedMessages().size(), 1u);

  GUI::PressControl("Warn");
  device.StepFrames(2);
  EXPECT_EQ(Labels(), (Lines{"00:00.080 kept"}));
  EXPECT_EQ(Find("Button", "Warn")->textColor, Eng::Color::White());
}

TEST_F(ScreenLoggerTest, StackTracesAreKeptByKind) {
  auto logger = MakeLogger();
  // An exception falls under the error settings: by default its stack trace is kept and it is
  // drawn in the error colour.
  device.Log().Write(LogType::Exception, "boom", nullptr, "at A\nat B");
  device.Log().Write(LogType::Log, "plain", nullptr, "at C");
  auto queued = logger->QueuedMessages();
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0]->Stacktrace, std::optional<std::string>("at A\nat B"));
  // The trace of a plain message is dropped on arrival, not just hidden when drawn.
  EXPECT_EQ(queued[1]->Stacktrace, std::nullopt);
  device.StepFrame();
  EXPECT_EQ(Labels(), (Lines{"00:00.040 boom", "            at A", "            at B",
                             "00:00.040 plain"}));
  EXPECT_EQ(Find("Label", "00:00.040 boom")->textColor, (Eng::Color{1.0f, 0.5f, 0.5f, 1.0f}));
}

TEST_F(ScreenLoggerTest, TheBoxAndItsButtonBarFollowTheAnchor) {
  auto logger = MakeLogger();
  logger->AnchorPosition = ScreenLogger::LogAnchor::TopRight;
  device.StepFrame();
  // 1000 x 600, margin 20: w = 0.5 x 960 = 480 from x 500; h = 0.5 x 560.
  std::vector<const Eng::GuiControl*> areas;
  for (auto& c : GUI::LastRepaint())
    if (c.kind == "Area") areas.push_back(&c);
  ASSERT_EQ(areas.size(), 2u);
  const float buttonHeight = 15 + 4 + 6;  // font 600 / 40, padding 3 + 3
  EXPECT_EQ(logger->SwitchButtonHeight(), buttonHeight);
  // Six buttons of 48 take 288 of the 480 width. Shifting the bar right by the remaining 192 and
  // back by the margin of 20 makes the last button end at x 960, 20 short of the box's right edge
  // at 980.
  EXPECT_EQ(areas[0]->rect, Eng::Rect(500 + 192 - 20, 20 - buttonHeight, 480, buttonHeight));
  EXPECT_EQ(areas[1]->rect, Eng::Rect(500, 20, 480, 280));
  Lines buttons;
  for (auto& c : GUI::LastRepaint())
    if (c.kind == "Button") {
      buttons.push_back(c.text);
      EXPECT_FLOAT_EQ(c.rect.Width(), 48);
    }
  EXPECT_EQ(buttons, (Lines{"Log", "Warn", "Err", "Copy", "FullCopy", "C"}));

  logger->AnchorPosition = ScreenLogger::LogAnchor::BottomLeft;
  device.StepFrame();
  // The box is now at x 20 with its top at 600 - 20 - 280 = 300. The bar is drawn first, so it is
  // the area found here.
  EXPECT_EQ(Find("Area")->rect, Eng::Rect(20 + 192 - 20, 300 - buttonHeight, 480, buttonHeight));
}

TEST_F(ScreenLoggerTest, MessagesFromAWorkerThreadShowOnTheNextFrame) {
  auto logger = MakeLogger();
  std::thread worker([this] {
    for (int i = 0; i < 3; ++i) device.Log().Write(LogType::Warning, "worker " + std::to_string(i));
  });
  worker.join();
  // The messages are already queued, but the last repaint is older than they are.
  EXPECT_TRUE(Labels().empty());
  device.StepFrame();
  // Off the device's own thread the stamp is the time published by the last update, here that of
  // the second frame.
  EXPECT_EQ(Labels(), (Lines{"00:00.040 worker 0", "00:00.040 worker 1", "00:00.040 worker 2"}));
}

TEST_F(ScreenLoggerTest, ButtonsCopyClearAndSwitchInputOffForOneFrame) {
  auto events = Eng::SceneObject::Create("EventSystem")->AddComponent<Eng::EventSystem>();
  auto logger = MakeLogger();
  int copies = 0;
  logger->CopyPressed.Subscribe([&] { ++copies; });
  for (auto text : {"a", "b", "c"}) device.Log().Write(LogType::Log, text);
  device.StepFrame();
  // Copy counts from the newest message but writes oldest first; asking for more than are listed
  // gives them all.
  EXPECT_EQ(logger->Copy(2), "b\nc\n");
  EXPECT_EQ(logger->Copy(10), "a\nb\nc\n");

  GUI::PressControl("Copy");
  device.StepFrame();
  EXPECT_EQ(copies, 1);
  EXPECT_FALSE(events->Enabled());
  device.StepFrame();
  EXPECT_TRUE(events->Enabled());

  GUI::PressControl("C");
  device.StepFrames(2);
  EXPECT_TRUE(logger->QueuedMessages().empty());
  EXPECT_TRUE(Labels().empty());
}

TEST_F(ScreenLoggerTest, OneLoggerPerDevice) {
  auto logger = ScreenLogger::Instance();
  ASSERT_TRUE(logger);
  EXPECT_EQ(logger->Owner()->Name(), "ScreenLogger");
  auto info = device.Log().Messages(LogType::Log);
  // Creating the logger leaves this one message and falls back to an object named ScreenLogger;
  // the next call finds that logger again.
  EXPECT_EQ(info, (Lines{"Failed to load default Screen Logger prefab..."}));
  EXPECT_EQ(ScreenLogger::Instance(), logger);

  auto second = Eng::SceneObject::Create("Second");
  second->AddComponent<ScreenLogger>();
  device.StepFrame();
  // The whole object goes, not just the surplus component, and the first logger stays.
  EXPECT_FALSE(second);
  EXPECT_EQ(device.Log().Messages(LogType::Log).back(), "Destroying ScreenLogger, already exists...");
  EXPECT_TRUE(logger);
}

TEST_F(ScreenLoggerTest, NothingIsDrawnWhileHiddenButMessagesAreCollected) {
  auto logger = ScreenLogger::Instance();
  // Set before the first frame, so no list has been created by the time the checks below run.
  logger->ShowLog = false;
  device.StepFrames(2);
  device.Log().Write(LogType::Log, "quiet");
  device.StepFrame();
  EXPECT_TRUE(GUI::LastRepaint().empty());
  EXPECT_EQ(logger->ListView(), nullptr);
  EXPECT_EQ(logger->QueuedMessages().size(), 1u);
  logger->ShowLog = true;
  device.StepFrames(2);
  // The stamp is the time of writing, although the message is first drawn several frames later.
  EXPECT_EQ(Labels(), (Lines{"00:00.040 quiet"}));
}

TEST_F(ScreenLoggerTest, AMessageDrawsOnlyItsLinesInTheWindow) {
  auto logger = Eng::SceneObject::Create("Log")->AddComponent<ScreenLogger>();
  ScreenLogger::LogMessage message(0, "l0\nl1\nl2\nl3\nl4\nl5", std::string("s0"), LogType::Error);
  // Layout creates the lines and the height that the area below needs. This message never passes
  // through the logger's list, so the test calls it directly.
  message.Layout(18);
  UI::DrawArea area;
  area.StartX = 0;
  area.EndX = message.Height;
  // Lines l0 and l1 end at 36 and become one space of 36. Lines l2 to l4 cover 36 to 90 and so
  // overlap the window from 40 to 80; l5 starts at 90 and becomes a space of 18.
  area.AreaStartX = 40;  // two lines wholly above the window
  area.AreaEndX = 80;
  GUI::AddPass([&] { message.Draw(*logger, area); });
  // One frame only: the logger creates its list on its second, so its own box adds no labels to
  // this repaint.
  device.StepFrame();
  Lines drawn;
  for (auto& c : GUI::LastRepaint()) {
    if (c.kind == "Label") drawn.push_back(c.text);
    if (c.kind == "Space") drawn.push_back("space " + std::to_string(static_cast<int>(c.rect.Height())));
  }
  EXPECT_EQ(drawn, (Lines{"space 36", "          l2", "          l3", "          l4", "space 18",
                          "            s0"}));
}

TEST(ConsoleLoggerTest, KeepsTheNewestMessages) {
  Eng::Device device;
  Eng::Device::Scope scope(device);
  // Debug::Log is static and takes no device, so the scope has to be open before the console
  // subscribes and the messages are logged.
  ConsoleLogger console(2);
  for (auto text : {"a", "b", "c"}) Eng::Debug::Log(text);
  ASSERT_EQ(console.Messages().size(), 2u);
  EXPECT_EQ(console.Messages()[0].Message, "b");
  EXPECT_EQ(console.Messages()[1].Message, "c");
}

}  // namespace
}  // namespace Quarn::Engine
