// The developer debug menu: groups and their buttons, visibility and
// transparency, the frame-rate label, titles, and context groups.
#include "appservices/services/debug/debug_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appservices/controllers/window_test_support.h"
#include "appservices/services/debug/debug_test_support.h"
#include "platform/engine/ui/ui_rich_text.h"

namespace DebugTests {
namespace {

using namespace Halcyra::Gamelib::DebugMenu;

// Drives the developer debug menu on a simulated device and checks what a developer would see
// after each action. A test may first change the `allowed` flag that the menu's visibility test
// reads. Start() then adds the menu to the permanent layer and initialises it, and this has to
// come before a test uses groups or the window hierarchy. After that, tests raise button clicks
// directly and move time on by frames or seconds, because polling, label refreshes and title
// functions run with the frames. Results are read from scene objects, recorded events and the
// device log.
class DebugMenuTest : public ::testing::Test {
 protected:
  // googletest builds a new fixture for each test, so groups, the poll count and the log never
  // carry over from one test to the next.
  DebugDevice d;
  DebugMenuController& menu() { return *d.menu; }
};

TEST_F(DebugMenuTest, TheMainGroupHoldsTheResetGroupsButtonAndTheGridStartsHidden) {
  d.Start();
  // ButtonsUnder skips inactive children, so this list holds only what is shown, in child order.
  EXPECT_EQ(d.ButtonsUnder("Buttons"), (std::vector<std::string>{"Reset"}));
  EXPECT_EQ(menu().CurrentGroup(), "MainGroup");
  EXPECT_FALSE(menu().Hierarchy()->Grid->ActiveSelf());
  EXPECT_FALSE(menu().Hierarchy()->ButtonPrefab->ActiveSelf());
  EXPECT_FALSE(menu().Hierarchy()->TextPanel->ActiveSelf()) << "no text function";
  // The whole list is compared, so one more info message during start-up, or another order, fails
  // the test.
  EXPECT_EQ(d.InfoLines(), (std::vector<std::string>{"[ServiceContainer] InitializeLayer Permanent",
                                                    "[DebugMenuController] Added group MainGroup",
                                                    "[DebugMenuController] Added group Reset",
                                                    "[DebugMenuController] IsVisible = True"}));
}

TEST_F(DebugMenuTest, GroupButtonsOpenAndCloseTheirGroupsAndMainButtonsStayVisible) {
  d.Start();
  menu().AddGroup("Network");
  auto connect = menu().AddButton("Network", "Connect", nullptr);
  // The fourth argument makes this a header button: it goes under HeaderPanel instead of
  // GridPanel, yet is shown and hidden with its group like the others.
  auto header = menu().AddButton("Network", "Tab", nullptr, true);
  auto main = menu().AddButton("MainGroup", "Always", nullptr);
  EXPECT_FALSE(connect->SceneObject()->ActiveSelf()) << "not the current group";
  EXPECT_EQ(connect->SceneObject()->GetTransform()->ParentPtr(), menu().Hierarchy()->GridPanel.Get());
  EXPECT_EQ(header->SceneObject()->GetTransform()->ParentPtr(), menu().Hierarchy()->HeaderPanel.Get());

  // Click looks for the button among inactive children too and raises its event directly, so it
  // needs no pointer input.
  d.Click(*menu().FindGroup("Network")->GroupButton);
  EXPECT_EQ(menu().CurrentGroup(), "Network");
  EXPECT_TRUE(connect->SceneObject()->ActiveSelf());
  EXPECT_TRUE(header->SceneObject()->ActiveSelf());
  EXPECT_TRUE(menu().Hierarchy()->Grid->ActiveSelf());
  EXPECT_TRUE(main->SceneObject()->ActiveSelf());

  d.Click(*menu().FindGroup("Network")->GroupButton);  // twice: back to the main group
  EXPECT_EQ(menu().CurrentGroup(), "MainGroup");
  EXPECT_FALSE(connect->SceneObject()->ActiveSelf());
  EXPECT_TRUE(main->SceneObject()->ActiveSelf()) << "main buttons are never hidden";
}

TEST_F(DebugMenuTest, AddingAGroupAgainReplacesItsButtonsAndItsOpeningButton) {
  d.Start();
  menu().AddGroup("Lesson");
  auto old = menu().AddButton("Lesson", "Skip", nullptr);
  // Held through its own pointer because adding the group again replaces GroupButton, and the old
  // one must still be there to ask about disposal.
  auto oldOpening = menu().FindGroup("Lesson")->GroupButton;
  menu().AddGroup("Lesson");
  EXPECT_TRUE(old->IsDisposed());
  EXPECT_TRUE(oldOpening->IsDisposed());
  // Disposal is visible at once on the controllers, but the panel's children are read only after a
  // frame has passed.
  d.device().StepFrame();
  EXPECT_EQ(d.ButtonsUnder("Buttons"), (std::vector<std::string>{"Reset", "Lesson"}));
  EXPECT_TRUE(menu().FindGroup("Lesson")->Buttons.empty());

  // These four calls throw on an unknown name, whereas FindGroup answers null, as the context
  // group test shows after removal.
  EXPECT_THROW(menu().AddButton("Unknown", "x", nullptr), System::KeyNotFoundException);
  EXPECT_THROW(menu().SwitchGroup("Unknown"), System::KeyNotFoundException);
  EXPECT_THROW(menu().ClearButtons("Unknown"), System::KeyNotFoundException);
  EXPECT_THROW(menu().RemoveGroup("Unknown"), System::KeyNotFoundException);
}

// Traces who decides visibility: the callback keeps the menu hidden, then shows it on the next
// frame, and an outside SetVisible(false) holds only until the callback is asked again. The
// recorded changes are therefore true, false, true, with nothing for polls that confirm the
// current state.
TEST_F(DebugMenuTest, TheVisibilityTestWinsWithinASecondAndChangesAreRaisedOnce) {
  d.allowed = false;
  d.Start();
  std::vector<bool> changes;
  menu().VisibleChanged.Subscribe([&](bool v) { changes.push_back(v); });
  EXPECT_FALSE(menu().Visible());
  EXPECT_FALSE(menu().Hierarchy()->GetSceneObject()->ActiveSelf());
  d.device().Advance(3.0);
  EXPECT_TRUE(changes.empty()) << "raised only on changes";
  // Taken as a baseline, since start-up and the three seconds above have already polled an
  // unspecified number of times.
  const int polls = d.polls;
  d.device().StepFrames(5);
  EXPECT_EQ(d.polls, polls + 5) << "while hidden the test runs every frame";

  d.allowed = true;
  d.device().StepFrame();
  EXPECT_EQ(changes, (std::vector<bool>{true}));
  EXPECT_TRUE(menu().Hierarchy()->GetSceneObject()->ActiveSelf());

  // Set from outside (a launch-address parameter): lasts until the next test.
  menu().SetVisible(false);
  // While visible the test is asked about once a second instead of every frame, so 1.1 seconds are
  // enough for it to overrule the outside setting.
  d.device().Advance(1.1);
  EXPECT_TRUE(menu().Visible());
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
}

TEST_F(DebugMenuTest, TransparencyHidesTheButtonPanelAndTheWindowStaysActive) {
  d.Start();
  std::vector<bool> changes;
  menu().TransparencyChanged.Subscribe([&](bool v) { changes.push_back(v); });
  // The same button toggles both ways. Transparency() is true while the panel is shown with alpha
  // 1, and false while it is hidden with alpha 0.
  menu().Hierarchy()->ShowButton->OnClick().Raise();
  EXPECT_FALSE(menu().Transparency());
  EXPECT_FALSE(menu().Hierarchy()->ButtonPanel->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(menu().Hierarchy()->CanvasGroup->Alpha(), 0.0f);
  EXPECT_TRUE(menu().Hierarchy()->GetSceneObject()->ActiveSelf());
  menu().Hierarchy()->ShowButton->OnClick().Raise();
  EXPECT_TRUE(menu().Hierarchy()->ButtonPanel->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(menu().Hierarchy()->CanvasGroup->Alpha(), 1.0f);
  menu().SetTransparency(true);  // unchanged: nothing
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST_F(DebugMenuTest, TheFrameRateLabelAndTheTextAreaRefreshOnceASecond) {
  d.Start();
  int texts = 0;
  // Setting the function reads it at once, which gives "text 1". After 0.9 seconds the count is
  // still 1, and at 0.9 + 0.2 = 1.1 seconds the second read has happened.
  menu().SetTextFunction([&] { return "text " + std::to_string(++texts); });
  EXPECT_TRUE(menu().Hierarchy()->TextPanel->ActiveSelf());
  EXPECT_EQ(menu().Hierarchy()->TextPanelText->Text(), "text 1");
  d.device().Advance(0.9);
  EXPECT_EQ(texts, 1);
  d.device().Advance(0.2);
  EXPECT_EQ(texts, 2);
  // A fixed step of 20 ms gives 1 / 0.02 = 50 frames a second.
  EXPECT_EQ(menu().FrameRateLabel()->Text(), "LOGS [50.0]") << "20 ms frames";
  menu().SetTextFunction(nullptr);
  EXPECT_FALSE(menu().Hierarchy()->TextPanel->ActiveSelf());
}

TEST_F(DebugMenuTest, TitleFunctionsRefreshEveryFrameWhileTheButtonIsVisible) {
  d.Start();
  menu().AddGroup("Room");
  auto button = menu().AddButton("Room", "Players", nullptr);
  int reads = 0;
  // Both title functions raise the same counter, so `reads` shows every evaluation, whichever
  // function made it.
  button->SetTitle([&] { return "Players " + std::to_string(++reads); });
  d.device().StepFrames(3);
  EXPECT_EQ(reads, 0) << "set on a hidden button";
  EXPECT_EQ(button->Title(), "Players");
  // Showing the button reads the title at once (1), and the three frames that follow bring the
  // count to 4.
  menu().SwitchGroup("Room");
  EXPECT_EQ(button->Title(), "Players 1");
  d.device().StepFrames(3);
  EXPECT_EQ(reads, 4);
  // Setting a title on a visible button reads it at once (5), and one frame adds a single read
  // (6). Had the earlier function stayed registered, the count would be 7.
  button->SetTitle([&] { return "Players " + std::to_string(++reads); });  // again: still once a frame
  d.device().StepFrames(1);
  EXPECT_EQ(reads, 6);
  menu().SwitchGroup("MainGroup");
  d.device().StepFrames(3);
  EXPECT_EQ(reads, 6);

  // Highlight: only the alpha grows by 0.1.
  auto background = button->SceneObject()->GetComponent<Eng::Image>();
  // The alpha goes from 0.5 to 0.6 and back, so switching the highlight off must restore the
  // starting value exactly.
  button->SetHighlight(true);
  EXPECT_TRUE(background->Color().Equals(Eng::Color(0.2f, 0.2f, 0.2f, 0.6f)));
  button->SetHighlight(false);
  EXPECT_TRUE(background->Color().Equals(Eng::Color(0.2f, 0.2f, 0.2f, 0.5f)));
}

TEST_F(DebugMenuTest, AContextGroupTakesItsButtonsAndThenItsGroupAway) {
  d.Start();
  std::vector<std::string> clicks;
  auto context = std::make_shared<ContextDebugMenuGroup>("Activity");
  // No AddGroup call is needed: the context group has its group in the menu by the time FindGroup
  // is asked below.
  auto first = context->AddButton("Win", [&] { clicks.push_back("win"); });
  auto second = context->AddButton("Lose", [&] { clicks.push_back("lose"); }, true, 20);
  ASSERT_NE(menu().FindGroup("Activity"), nullptr);
  context->SetActive();
  EXPECT_EQ(menu().CurrentGroup(), "Activity");
  d.Click(*first);
  d.Click(*second);
  EXPECT_EQ(clicks, (std::vector<std::string>{"win", "lose"}));
  EXPECT_EQ(second->SceneObject()->GetComponentInChildren<Eng::UIRichTextLabel>()->FontSize(), 20.0f);

  context->ClearButtons();
  EXPECT_TRUE(first->IsDisposed());
  EXPECT_FALSE(second->IsDisposed()) << "header buttons stay";
  // Emptied here so that the final check for errors covers only what Dispose logs.
  d.device().Log().Clear();
  context->Dispose();  // meets an already disposed button: no failure
  EXPECT_TRUE(second->IsDisposed());
  EXPECT_EQ(menu().FindGroup("Activity"), nullptr);
  EXPECT_EQ(menu().CurrentGroup(), "MainGroup");
  EXPECT_TRUE(d.device().Log().Messages(Eng::LogType::Error).empty());
}

}  // namespace
}  // namespace DebugTests
