// The confirm window through BeginShowModal: its buttons, caption, message
// placeholders and icon, and its answers before and after a close.
#include "appservices/controllers/confirm_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appservices/controllers/window_test_support.h"

namespace WindowTests {
namespace {

using Halcyra::Gamelib::UI::ConfirmWindowButton;
using Halcyra::Gamelib::UI::ConfirmWindowController;
using Halcyra::Gamelib::UI::ConfirmWindowInformer;
using Halcyra::Gamelib::UI::WindowIconType;
using Button = ConfirmWindowButton;

// Fixture that opens the window through the UI and then inspects the resulting scene objects by
// their path in the template. Show returns the controller, Window finds the newest dialog, and the
// remaining helpers read or click its parts, so they need an open window first.
class ConfirmWindowTest : public ::testing::Test {
 protected:
  // Opens the window from its template; the controller given to onCreated.
  std::shared_ptr<ConfirmWindowController> Show(
      const std::string& title, const std::string& message, std::optional<std::vector<Button>> buttons,
      WindowIconType icon = WindowIconType::None,
      std::optional<ConfirmWindowController::MessageParams> params = std::nullopt) {
    // Filled by the callback through a reference to this local, so the helper relies on onCreated
    // running before BeginShowModal returns. If it did not run, the result would be null.
    std::shared_ptr<ConfirmWindowController> shown;
    d.ui->BeginShowModal(
        title, message, buttons,
        [&](const std::shared_ptr<ConfirmWindowController>& controller) {
          shown = controller;
          // Read inside the callback, to record what the caption already showed at that moment
          // rather than after the whole call.
          captionAtCreation = Label("Caption")->Text();
        },
        "Tests/Windows/ConfirmWindow", icon, params);
    return shown;
  }
  Eng::SceneObject& Window() {
    auto panel = d.informer->ForegroundPanel();
    // Takes the last child of the foreground panel as the newest window, so after several Show
    // calls the helpers look at the latest one. The panel must have at least one child.
    return *panel->GetChild(panel->ChildCount() - 1)->Owner();
  }
  Eng::Handle<Eng::RichTextLabel> Label(const std::string& path) {
    // The result of Find is used unchecked: a path the template lacks breaks the test instead of
    // failing an expectation.
    return Window().GetTransform()->Find(path)->Owner()->GetComponent<Eng::RichTextLabel>();
  }
  bool Active(const std::string& path) { return Window().GetTransform()->Find(path)->Owner()->ActiveSelf(); }
  // Lists names in the fixed order of this array, not in the order the buttons were requested.
  // Asking for Ok and then Close therefore gives "Close", "Ok".
  std::vector<std::string> VisibleButtons() {
    std::vector<std::string> names;
    for (const char* name : {"Close", "Ok", "Confirm", "Cancel", "CustomConfirm"})
      if (Active(name)) names.emplace_back(name);
    return names;
  }
  void Click(const std::string& path) {
    // Raises the click event directly, with no pointer input involved, so it exercises the wiring
    // made in Awake.
    Window().GetTransform()->Find(path)->Owner()->GetComponent<Eng::Button>()->OnClick().Raise();
  }

  WindowDevice d;
  std::string captionAtCreation;
};

TEST_F(ConfirmWindowTest, OnlyTheListedButtonsShowInTheForegroundPanel) {
  auto controller = Show("Title", "Question", std::vector<Button>{Button::Confirm, Button::Cancel});
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(d.informer->ForegroundPanel()->ChildCount(), 1) << "foreground whatever the custom path";
  EXPECT_EQ(VisibleButtons(), (std::vector<std::string>{"Confirm", "Cancel"}));
  // Caption and message were shown before onCreated ran.
  EXPECT_EQ(captionAtCreation, "The title");

  // An empty list and an absent list must both leave no button visible. Each Show opens a further
  // window, which is why the child count was checked earlier, after the first one.
  Show("Title", "Question", std::vector<Button>{});
  EXPECT_TRUE(VisibleButtons().empty());
  Show("Title", "Question", std::nullopt);
  EXPECT_TRUE(VisibleButtons().empty());
  Show("Title", "Question", std::vector<Button>{Button::Ok, Button::Close});
  EXPECT_EQ(VisibleButtons(), (std::vector<std::string>{"Close", "Ok"}));
}

TEST_F(ConfirmWindowTest, TheMessageFillsItsNamedPlaceholdersInOrder) {
  struct Case {
    std::optional<std::string> key;
    std::optional<ConfirmWindowController::MessageParams> params;
    std::string shown;
  };
  // The first case leaves {things} alone because no parameter names it. In the second, count turns
  // "You have {count} new {things}" into "You have {things} new {things}", and things then fills
  // both places. The last has parameters but no key, so the message is empty.
  const Case cases[] = {
      {"Question", ConfirmWindowController::MessageParams{{"count", "3"}}, "You have 3 new {things}"},
      {"Question", ConfirmWindowController::MessageParams{{"count", "{things}"}, {"things", "pens"}},
       "You have pens new pens"},
      {"Question", std::nullopt, "You have {count} new {things}"},
      {"TwoLines", std::nullopt, "First\nSecond"},
      {std::nullopt, ConfirmWindowController::MessageParams{{"count", "3"}}, ""},
  };
  for (const auto& c : cases) {
    std::shared_ptr<ConfirmWindowController> controller;
    // Builds the controller by hand instead of using Show, whose message is a plain string and
    // cannot express an absent key.
    d.ui->BeginCreateForm<ConfirmWindowInformer>(
        [&](ConfirmWindowInformer* informer) {
          controller = ControllerFactory::Create<ConfirmWindowController>(informer);
          controller->ConfirmMessageTid = c.key;
          controller->ConfirmMessageParams = c.params;
          // Must follow the assignments above, since the informer reads the key and parameters
          // during this call.
          controller->Initialize();
        },
        {Halcyra::Gamelib::UI::FormShowMode::Foreground}, "Tests/Windows/ConfirmWindow");
    EXPECT_EQ(Label("Message")->Text(), c.shown) << c.key.value_or("(none)");
    // No caption key: the caption is hidden.
    EXPECT_FALSE(Active("Caption"));
  }
}

TEST_F(ConfirmWindowTest, AnswersReachTheSubscribersUntilTheWindowCloses) {
  auto controller = Show("Title", "Question", std::vector<Button>{Button::Confirm, Button::Cancel});
  std::vector<std::string> answers;
  controller->Confirmed.Subscribe([&](ConfirmWindowController* c) {
    EXPECT_EQ(c, controller.get());
    answers.push_back("confirmed");
  });
  controller->Cancelled.Subscribe([&](ConfirmWindowController*) { answers.push_back("cancelled"); });
  controller->MessageClicked.Subscribe([&](ConfirmWindowController*) { answers.push_back("message"); });

  Click("Confirm");
  Click("Cancel");
  Click("Message");
  EXPECT_EQ(answers, (std::vector<std::string>{"confirmed", "cancelled", "message"}));
  EXPECT_FALSE(controller->IsClosed()) << "answering does not close";
  EXPECT_TRUE(Window().ActiveSelf());

  // Taken before closing and used without stepping a frame: destruction is deferred, so the object
  // can still be asked whether it was hidden.
  Eng::SceneObject& window = Window();
  controller->CommandClose();
  EXPECT_TRUE(controller->IsClosed());
  EXPECT_TRUE(controller->Confirmed.Empty());
  EXPECT_TRUE(controller->Cancelled.Empty());
  // The close drops only the Confirmed and Cancelled subscribers, so the one on MessageClicked
  // remains.
  EXPECT_EQ(controller->MessageClicked.Count(), 1u);
  // A late press after the close.
  answers.clear();
  // Calls the commands directly to show that raising the emptied events is harmless and adds no
  // answer.
  controller->CommandConfirm();
  controller->CommandCancel();
  EXPECT_TRUE(answers.empty());
  EXPECT_FALSE(window.ActiveSelf());
}

TEST_F(ConfirmWindowTest, ConfirmingCanCloseTheWindowFromTheHandler) {
  auto controller = Show("Title", "Question", std::vector<Button>{Button::Confirm});
  // A handle rather than a reference, because the object is gone by the last check and only a
  // handle can report that.
  Eng::Handle<Eng::SceneObject> window(&Window());
  bool confirmed = false;
  controller->Confirmed.Subscribe([&](ConfirmWindowController* c) {
    confirmed = true;
    c->CommandClose();
  });
  // From here only the informer's shared_ptr keeps the controller alive, so the click below also
  // proves that ownership.
  controller.reset();  // the window keeps its controller
  Click("Confirm");
  EXPECT_TRUE(confirmed);
  // Closing only schedules the destruction; this frame carries it out.
  d.device().StepFrame();
  EXPECT_FALSE(window.IsAlive());
}

TEST_F(ConfirmWindowTest, TheIconPanelShowsOnlyAnIconOfTheTemplatesList) {
  Show("Title", "Question", std::nullopt, WindowIconType::Microphone);
  EXPECT_TRUE(Active("IconPanel"));
  auto icon = Window().GetTransform()->Find("IconPanel/Icon")->Owner()->GetComponent<Eng::Image>();
  // Compares the sprite itself, so picking another entry of the list would fail even with the
  // panel visible.
  EXPECT_EQ(icon->Sprite().Get(), d.microphoneIcon.Get());

  Show("Title", "Question", std::nullopt, WindowIconType::Wifi);  // not in the list
  EXPECT_FALSE(Active("IconPanel"));
  Show("Title", "Question", std::nullopt, WindowIconType::None);
  EXPECT_FALSE(Active("IconPanel"));
  // The custom confirm button starts hidden.
  EXPECT_FALSE(Active("CustomConfirm"));
}

TEST_F(ConfirmWindowTest, ButtonTextsTitlesAndCustomTexts) {
  auto controller = Show("Title", "Question", std::vector<Button>{Button::Ok});
  controller->CommandSetButtonText(Button::Ok, "Yes");
  // The new key is drawn at the text's next update, so a frame has to pass before the label can be
  // read.
  d.device().StepFrame();
  EXPECT_EQ(Label("Ok/Text")->Text(), "Yes");

  // The Close button has no text target in SetButtonText, so this call changes nothing and logs
  // the error expected below.
  controller->CommandSetButtonText(Button::Close, "Yes");
  EXPECT_EQ(d.Errors(), (std::vector<std::string>{"Не найден текстовый компонент для кнопки Close"}));

  // The parameters are positional: "Ann" fills the first place of the greeting and "Bob" the
  // second.
  controller->CommandSetTitle("Greeting", {"Ann", "Bob"});
  EXPECT_EQ(Label("Caption")->Text(), "Hello Ann and Bob");
  controller->CommandSetCustomConfirmButtonText("Yes");
  // Read without stepping a frame, because this command updates the text at once.
  EXPECT_EQ(Label("Confirm/Text")->Text(), "Yes");
  controller->CommandSetCustomTextMessage("{plain}");
  // The braces survive because a custom message bypasses both localization and placeholder
  // replacement.
  EXPECT_EQ(Label("Message")->Text(), "{plain}");

  // Called on the informer because the controller has no command for it. It must also reveal the
  // button that Initialize hid.
  controller->Informer()->SetCustomOKButtonText("Go");
  EXPECT_TRUE(Active("CustomConfirm"));
  EXPECT_EQ(Label("CustomConfirm/Label")->Text(), "Go");
}

}  // namespace
}  // namespace WindowTests
