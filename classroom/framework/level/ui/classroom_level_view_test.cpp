// The level screen: progress items, the button sets of the modes, the
// controls' fade and the screen lock, the FAQ popup, the speech bubble and
// the buttons' actions.
#include "classroom/framework/level/ui/classroom_level_view.h"

#include <gtest/gtest.h>

#include "classroom/framework/testing/classroom_test_support.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/runtime/described_fields.h"

namespace Halcyra::App::Classroom::Level::UI {
namespace {

using Tests::Classroom::Field;

using Lines = std::vector<std::string>;

// Each test gets a new device, service and view of four activities. State is read from named
// fields of the informer, so renaming such a field breaks these tests even when the screen behaves
// the same.
class LevelViewTest : public ::testing::Test {
 protected:
  // The service is installed before the view is created, so it is already in place for anything
  // the view looks up. The informer is then taken from that view as a plain pointer for the tests
  // to read.
  void SetUp() override {
    service = Tests::Classroom::InstallTestClassroomService();
    view = Tests::Classroom::CreateLevelView(4);
    informer = view->Informer();
  }
  static bool Shown(const Eng::Handle<Eng::SceneObject>& object) { return object->ActiveSelf(); }
  template <class C>
  static bool Shown(const Eng::Handle<C>& component) {
    // Reads the active flag of the owner object, not the component's own Enabled state. The two
    // differ: the bubble's localized text is checked through Enabled further down, while the
    // buttons are checked through this helper.
    return component->Owner()->ActiveSelf();
  }
  // The buttons shown, in a fixed order.
  std::string Buttons() {
    // Names are joined with single spaces, and the first one gets no leading space. With the FAQ,
    // exit and accept buttons active the result is "faq exit accept". The order of the add calls
    // is therefore part of what the mode table below expects.
    std::string out;
    auto add = [&](bool shown, const char* name) {
      if (shown) out += std::string(out.empty() ? "" : " ") + name;
    };
    add(Shown(Field<Eng::Handle<Eng::SceneObject>>(*informer, "_restartInTutorialVideoButton")), "restartInVideo");
    add(Shown(Field<Eng::Handle<Eng::SceneObject>>(*informer, "_faqButton")), "faq");
    add(Shown(Field<Eng::Handle<Eng::SceneObject>>(*informer, "_passButton")), "pass");
    add(Shown(Field<Eng::Handle<Eng::SceneObject>>(*informer, "_exitButton")), "exit");
    add(Shown(Field<Eng::Handle<Eng::SceneObject>>(*informer, "_acceptButton")), "accept");
    add(Shown(Field<Eng::Handle<Eng::Image>>(*informer, "_replayScreenLocker")), "replayLocker");
    add(Shown(Field<Eng::Handle<Eng::Toggle>>(*informer, "_musicToggle")), "music");
    add(Shown(Field<Eng::Handle<Eng::SceneObject>>(*informer, "_videoButton")), "video");
    return out;
  }
  // The index is not checked here, so callers must stay within the row, 0 to 3 for the view from
  // SetUp. State() is dereferenced as well, so the item must already have a look.
  ClassroomLevelState Item(int index) { return *informer->Items()[static_cast<std::size_t>(index)]->State(); }
  bool Locked() { return Shown(Field<Eng::Handle<Eng::Image>>(*informer, "_screenLocker")); }

  // Declaration order matters. The scope is built after the device it refers to, and members are
  // destroyed in reverse, so the view and the service are released while the device and its scope
  // still exist.
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
  std::shared_ptr<Tests::Classroom::TestClassroomService> service;
  std::shared_ptr<ClassroomLevelViewController> view;
  // A plain pointer that does not keep its target alive. Once the window has been closed and a
  // frame stepped, it must not be used again, which is why the closing test watches a handle
  // instead.
  ClassroomLevelViewInformer* informer = nullptr;
};

TEST_F(LevelViewTest, TheRowHasOneItemPerActivityTheLastAnEndItem) {
  EXPECT_EQ(informer->Items().size(), 4u);
  EXPECT_TRUE(Shown(Field<Eng::Handle<Eng::SceneObject>>(*informer, "_activitiesList")));
  EXPECT_EQ(Item(0), ClassroomLevelState::Empty);
  EXPECT_EQ(Item(2), ClassroomLevelState::Empty);
  // The item in the last position starts with its own empty look, EndEmpty, while those before it
  // start as Empty.
  EXPECT_EQ(Item(3), ClassroomLevelState::EndEmpty);
  EXPECT_EQ(informer->Items()[1]->Owner()->TransformPtr()->ParentPtr(),
            Field<Eng::Handle<Eng::SceneObject>>(*informer, "_activitiesList")->TransformPtr());

  // In a row of one, the single item is also the last, so it is an EndEmpty item. It still exists
  // and has a state although the list around it is hidden.
  auto single = Tests::Classroom::CreateLevelView(1);
  EXPECT_EQ(single->Informer()->Items().size(), 1u);
  EXPECT_FALSE(Shown(Field<Eng::Handle<Eng::SceneObject>>(*single->Informer(), "_activitiesList")));
  EXPECT_EQ(*single->Informer()->Items()[0]->State(), ClassroomLevelState::EndEmpty);

  auto preassessment = Tests::Classroom::CreateLevelView(1);
  // The second argument marks a pre-assessment. Three activities would normally be enough to show
  // the list, so it is this flag that hides it here.
  preassessment->Init(3, true, false);
  EXPECT_FALSE(Shown(Field<Eng::Handle<Eng::SceneObject>>(*preassessment->Informer(), "_activitiesList")));
}

TEST_F(LevelViewTest, ItemsChangeTheirLookWithAFadeAndIgnoreIndexesOutsideTheRow) {
  view->ChangeItemState(1, ClassroomLevelState::Current);
  auto* item = informer->Items()[1].Get();
  EXPECT_TRUE(Shown(Field<Eng::Handle<Eng::CanvasGroup>>(*item, "_current")));
  // The new look's object is active at once but still fully transparent, because the fade starts
  // from zero. Checking the active flag alone would not prove that anything is visible yet.
  EXPECT_FLOAT_EQ(Field<Eng::Handle<Eng::CanvasGroup>>(*item, "_current")->Alpha(), 0.0f);
  // Long enough for the fade to finish: alpha has reached 1 and the object of the old look is
  // inactive afterwards.
  device.Advance(0.32f);
  EXPECT_FLOAT_EQ(Field<Eng::Handle<Eng::CanvasGroup>>(*item, "_current")->Alpha(), 1.0f);
  EXPECT_FALSE(Shown(Field<Eng::Handle<Eng::CanvasGroup>>(*item, "_empty")));
  EXPECT_EQ(Item(1), ClassroomLevelState::Current);

  // A change to the look already shown does nothing (it stays shown).
  view->ChangeItemState(1, ClassroomLevelState::Current);
  device.Advance(0.32f);
  EXPECT_TRUE(Shown(Field<Eng::Handle<Eng::CanvasGroup>>(*item, "_current")));
  EXPECT_FLOAT_EQ(Field<Eng::Handle<Eng::CanvasGroup>>(*item, "_current")->Alpha(), 1.0f);

  // Valid indexes are 0 to 3. The values -1 and 4 sit just outside each end and 7 is well past it.
  // Both ChangeItemState and SetItemState must ignore them without touching a neighbour, which the
  // loop confirms for the whole row.
  view->ChangeItemState(-1, ClassroomLevelState::Failed);
  view->ChangeItemState(4, ClassroomLevelState::Failed);
  view->SetItemState(7, ClassroomLevelState::Failed);
  for (int i = 0; i < 4; ++i) EXPECT_NE(Item(i), ClassroomLevelState::Failed);
}

TEST_F(LevelViewTest, ResultsGiveTheirLooksAndAnyOtherValueTheEmptyLook) {
  using R = ClassroomLevelViewController::ResultType;
  view->SetItemState(0, R::Passed);
  view->SetItemState(1, R::Failed);
  view->SetItemState(2, R::Completed);
  // The value 7 is outside the results used above. It lands on the last item, which began as
  // EndEmpty, and the expected look is plain Empty, so the fallback takes no account of the
  // position in the row.
  view->SetItemState(3, static_cast<R>(7));
  EXPECT_EQ(Item(0), ClassroomLevelState::Passed);
  EXPECT_EQ(Item(1), ClassroomLevelState::Failed);
  EXPECT_EQ(Item(2), ClassroomLevelState::Completed);
  EXPECT_EQ(Item(3), ClassroomLevelState::Empty);
}

TEST_F(LevelViewTest, EachModeShowsItsButtonSet) {
  using M = ClassroomLevelViewMode;
  // One row of the table: the mode, the inputs that affect the buttons, and the exact string that
  // Buttons() must return.
  struct Case {
    M mode;
    bool spectator, canSkip, passDisabled, exitDisabled, musicDisabled, preassessment;
    std::string buttons;
  };
  // Rows are best read in pairs. The first and fourth differ just in the pre-assessment flag, and
  // that removes "exit" in Normal mode. HiddenExceptExit keeps "exit" even with the flag set. A
  // spectator loses the other buttons but keeps the music toggle unless it is disabled. Fail mode
  // drops "accept" and gains the replay locker.
  const std::vector<Case> cases = {
      {M::Normal, false, false, false, false, true, false, "faq exit accept"},
      {M::Normal, false, true, false, false, false, false, "faq pass exit accept music"},
      {M::Normal, false, true, true, true, false, false, "faq accept music"},
      {M::Normal, false, false, false, false, true, true, "faq accept"},
      {M::Fail, false, true, false, false, true, false, "faq pass exit replayLocker"},
      {M::Video, false, true, false, false, true, false, "pass exit"},
      {M::TutorialVideo, false, true, false, false, true, false, "restartInVideo exit"},
      {M::HiddenExceptExit, false, true, false, false, true, false, "exit"},
      {M::HiddenExceptExit, false, true, false, false, true, true, "exit"},
      {M::HiddenExceptExit, false, true, false, true, false, false, "music"},
      {M::Hidden, false, true, false, false, true, false, ""},
      {M::Normal, true, true, false, false, true, false, ""},
      {M::Normal, true, true, false, false, false, false, "music"},
      {M::Fail, true, true, false, false, true, false, ""},
  };
  for (const auto& c : cases) {
    // The same view serves all the rows, so each pass sets every input again and nothing carries
    // over from the row before. SetMode comes last, once the flags it is combined with are in
    // place.
    informer->SetIsSpectatorMode(c.spectator);
    service->canSkipActivity = c.canSkip;
    view->SetPassButtonAlwaysDisabled(c.passDisabled);
    view->SetExitButtonAlwaysDisabled(c.exitDisabled);
    view->SetMusicToggleAlwaysDisabled(c.musicDisabled);
    view->Init(4, c.preassessment, false);
    // The video button is enabled in each pass, yet no row expects "video". Enabling it must not
    // be enough to show it in these modes.
    view->SetVideoButtonEnabled(true);
    view->SetMode(c.mode);
    // EXPECT lets the loop go on after a mismatch, so the message prints the inputs of the row to
    // tell which combination failed.
    EXPECT_EQ(Buttons(), c.buttons) << "mode " << static_cast<int>(c.mode) << ", spectator " << c.spectator
                                    << ", skip " << c.canSkip << ", pass off " << c.passDisabled << ", exit off "
                                    << c.exitDisabled << ", music off " << c.musicDisabled << ", pre-assessment "
                                    << c.preassessment;
  }
}

TEST_F(LevelViewTest, HiddenControlsLockTheScreenUntilShownUnlessALockWasAsked) {
  auto* controls = Field<Eng::Handle<Eng::CanvasGroup>>(*informer, "_controlGroup").Get();
  view->SetControlHidden(true, nullptr);
  // The lock comes on in the same call, before the fade has moved, so input is blocked while the
  // controls are still fading out.
  EXPECT_TRUE(Locked());
  device.Advance(0.32f);
  EXPECT_FLOAT_EQ(controls->Alpha(), 0.0f);
  EXPECT_FALSE(controls->Interactable());
  view->SetControlHidden(false, nullptr);
  EXPECT_TRUE(Locked()) << "unlocked when the controls are shown";
  device.Advance(0.32f);
  EXPECT_FALSE(Locked());
  EXPECT_TRUE(controls->Interactable());

  view->SetControlHidden(true, nullptr);
  // The lock is asked for while the controls are already hidden and the screen is locked for that
  // reason. The two reasons must be remembered separately, or showing the controls would clear
  // both.
  view->SetScreenLocked(true);
  device.Advance(0.32f);
  view->SetControlHidden(false, nullptr);
  device.Advance(0.32f);
  EXPECT_TRUE(Locked()) << "the asked lock survives a show of the controls";
  // Releasing the asked lock takes effect at once, with no time advanced, since the controls are
  // already shown and nothing else holds the screen.
  view->SetScreenLocked(false);
  EXPECT_FALSE(Locked());
}

TEST_F(LevelViewTest, ASecondControlFadeCompletesTheFirstAtOnce) {
  Lines calls;
  view->SetControlHidden(true, [&] { calls.push_back("hidden"); });
  // Three frames leave the first fade unfinished, so the next call meets a fade that is still
  // running.
  device.StepFrames(3);
  view->SetControlHidden(false, [&] { calls.push_back("shown"); });
  // No frame has passed since the second call, so the "hidden" callback ran inside it. A caller's
  // callback is completed, not lost, when another fade takes over, and "shown" still waits for its
  // own fade.
  EXPECT_EQ(calls, (Lines{"hidden"}));
  EXPECT_FALSE(Field<Eng::Handle<Eng::CanvasGroup>>(*informer, "_controlGroup")->Interactable());
  device.Advance(0.32f);
  EXPECT_EQ(calls, (Lines{"hidden", "shown"}));
  EXPECT_TRUE(Field<Eng::Handle<Eng::CanvasGroup>>(*informer, "_controlGroup")->Interactable());
  EXPECT_FALSE(Locked());
}

TEST_F(LevelViewTest, TheFaqPopupShowsTheTextWithTheTaskParametersAndFadesInTwoSteps) {
  view->InitFAQ("", "COUNT_FAQ_TEXT", {{"COUNT", std::string("3")}});
  EXPECT_FALSE(Shown(Field<Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI>>(*informer, "_faqTitle"))) << "no title key, no title";
  EXPECT_EQ(Field<Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI>>(*informer, "_faqText")->Key(), "COUNT_FAQ_TEXT");
  // The named parameters are read back through the field description of the label. One pair went
  // in, COUNT with "3", and one must come out with the same value.
  const auto& parameters = System::DescribedField<std::vector<ClassroomLevelViewInformer::NameValuePair>>(
      *Field<Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI>>(*informer, "_faqText"), "_namedParameters");
  ASSERT_EQ(parameters.size(), 1u);
  EXPECT_EQ(parameters[0].Value, "3");
  // The fitter belongs to the parent of the title. It starts disabled, and the check after
  // ShowFaqPopup shows that opening the popup is what turns it on.
  auto fitter = Field<Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI>>(*informer, "_faqTitle")->Owner()->TransformPtr()->ParentPtr()->Owner()->GetComponent<Eng::ContentSizeFitter>();
  EXPECT_FALSE(fitter->Enabled());
  view->InitFAQ("COUNT_FAQ_TITLE", "COUNT_FAQ_TEXT", {});
  EXPECT_TRUE(Shown(Field<Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI>>(*informer, "_faqTitle")));

  // The help hand is switched on by hand first, otherwise the check after ShowFaqPopup would pass
  // without the popup having hidden anything.
  Field<Eng::Handle<Eng::Animator>>(*informer, "_faqHelpHand")->Owner()->SetActive(true);
  view->ShowFaqPopup();
  EXPECT_FALSE(Shown(Field<Eng::Handle<Eng::Animator>>(*informer, "_faqHelpHand")));
  auto* popup = Field<Eng::Handle<Eng::CanvasGroup>>(*informer, "_faqPopup").Get();
  EXPECT_TRUE(popup->Owner()->ActiveSelf());
  device.StepFrames(4);  // the first step: 0.1 over 0.05 s, from the next frame
  EXPECT_TRUE(fitter->Enabled()) << "laid out before it becomes visible";
  EXPECT_LT(popup->Alpha(), 0.2f);
  device.Advance(0.3f);
  EXPECT_FLOAT_EQ(popup->Alpha(), 1.0f);
  view->HideFaqPopup();
  // The popup must still be active after 0.28 s and gone after 0.04 s more, which places the end
  // of the fade between 0.28 s and 0.32 s.
  device.Advance(0.28f);
  EXPECT_TRUE(popup->Owner()->ActiveSelf());
  device.Advance(0.04f);
  EXPECT_FALSE(popup->Owner()->ActiveSelf());
}

TEST_F(LevelViewTest, TheBubbleShowsPlainTextOrAKeyAndAHiddenBubbleIgnoresHide) {
  auto* bubble = informer->Bubble().Get();
  bool shown = false;
  // Colour and alignment are left out on purpose, so the checks below see the fallbacks: centred
  // text in the label's own colour. The last number is the final scale, expected on all three axes
  // as 1.5.
  view->ShowBubble(Eng::Vector3(0.5f, 0.5f, 0.0f), BubbleDirectionType::Left, "Three!", std::nullopt,
                   std::nullopt, 1.5f, [&] { shown = true; });
  EXPECT_TRUE(bubble->Owner()->ActiveSelf());
  EXPECT_EQ(Field<Eng::Handle<Eng::UIRichTextLabel>>(*bubble, "_text")->Text(), "Three!");
  EXPECT_EQ(Field<Eng::Handle<Eng::UIRichTextLabel>>(*bubble, "_text")->Alignment(), Eng::TextAlignmentOptions::Center);
  EXPECT_NEAR(Field<Eng::Handle<Eng::UIRichTextLabel>>(*bubble, "_text")->Color().b, 0.8f, 1e-3f) << "the label's own colour";
  EXPECT_FALSE(Field<Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI>>(*bubble, "_localizedText")->Enabled());
  // The tail is mirrored through its x scale: -1 for Left here and 1 for Right in the second show.
  EXPECT_EQ(Field<Eng::Handle<Eng::Transform>>(*bubble, "_tail")->LocalScale(), Eng::Vector3(-1, 1, 1));
  EXPECT_EQ(Field<Eng::Handle<Eng::CanvasGroup>>(*bubble, "_canvasGroup")->Owner()->TransformPtr()->LocalScale(), Eng::Vector3(1.5f, 1.5f, 1.5f));
  device.Advance(0.32f);
  EXPECT_TRUE(shown);
  EXPECT_FLOAT_EQ(Field<Eng::Handle<Eng::CanvasGroup>>(*bubble, "_canvasGroup")->Alpha(), 1.0f);

  // The bubble is still visible from the first show. Showing a key now has to turn the localized
  // text back on, which the plain text had turned off.
  view->ShowBubbleWithTid(Eng::Vector3(0.2f, 0.8f, 0.0f), BubbleDirectionType::Right, "COUNT_FAQ_TITLE", 1.0f,
                          nullptr);
  EXPECT_TRUE(Field<Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI>>(*bubble, "_localizedText")->Enabled());
  EXPECT_EQ(Field<Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI>>(*bubble, "_localizedText")->Key(), "COUNT_FAQ_TITLE");
  EXPECT_EQ(Field<Eng::Handle<Eng::Transform>>(*bubble, "_tail")->LocalScale(), Eng::Vector3(1, 1, 1));

  bool hidden = false;
  view->HideBubble([&] { hidden = true; });
  device.Advance(0.32f);
  EXPECT_TRUE(hidden);
  EXPECT_FALSE(bubble->Owner()->ActiveSelf());
  // The flag is cleared so that a callback from the second hide could be noticed. Half a second is
  // more than the first hide needed.
  hidden = false;
  view->HideBubble([&] { hidden = true; });
  device.Advance(0.5f);
  EXPECT_FALSE(hidden) << "a hidden bubble ignores the call, its callback included";

  // Two blinks over 0.4 s in total: the outline is on at once and off again by 0.42 s. The bubble
  // itself is hidden at this point, and the outline switches regardless.
  view->BlinkBubble(2, 0.4f);
  EXPECT_TRUE(Field<Eng::Handle<Eng::Outline>>(*bubble, "_outline")->Enabled());
  device.Advance(0.42f);
  EXPECT_FALSE(Field<Eng::Handle<Eng::Outline>>(*bubble, "_outline")->Enabled());
}

TEST_F(LevelViewTest, ButtonsPlayTheClickAndRunTheirActionsWhenSet) {
  Lines calls;
  // The log is shared and not part of the fixture, so lines left by earlier work would break the
  // exact comparison below.
  Eng::AudioLog::Clear();
  informer->OnPassButtonPressedHandler();  // no action: the click only
  EXPECT_EQ(Eng::AudioLog::Lines(), (Lines{"play LEVEL_CLICK"}));
  view->OnAcceptClickedAction = [&] { calls.push_back("accept"); };
  view->OnFAQClickedAction = [&] { calls.push_back("faq"); };
  view->OnMusicToggledAction = [&](bool on) { calls.push_back(on ? "music on" : "music off"); };
  Field<Eng::Handle<Eng::Animator>>(*informer, "_acceptHelpHand")->Owner()->SetActive(true);
  informer->OnAcceptButtonPressedHandler();
  EXPECT_FALSE(Shown(Field<Eng::Handle<Eng::Animator>>(*informer, "_acceptHelpHand")));
  Lines faqPressed;
  (void)informer->OnFAQPressed().Subscribe([&](ClassroomLevelViewInformer*) { calls.push_back("faq pressed"); });
  // The action runs before the subscribers of the pressed event, so the expected list has "faq"
  // ahead of "faq pressed".
  informer->OnFAQButtonPressedHandler();
  EXPECT_EQ(calls, (Lines{"accept", "faq", "faq pressed"}));

  // The toggle set from code raises nothing; a click raises the action.
  calls.clear();
  // This also leaves the toggle off, so that setting it on below is a real change and raises the
  // action with true.
  view->SetMusicEnabled(false);
  EXPECT_TRUE(calls.empty());
  Field<Eng::Handle<Eng::Toggle>>(*informer, "_musicToggle")->SetIsOn(true);
  EXPECT_EQ(calls, (Lines{"music on"}));
}

TEST_F(LevelViewTest, TheExitButtonRunsTheCloseActionThenClosesTheWindowOnce) {
  Lines calls;
  view->OnCloseClickedAction = [&] { calls.push_back("close action"); };
  (void)view->Closed().Subscribe([&](Halcyra::Gamelib::Controllers::IWindowController*) { calls.push_back("closed"); });
  // The handle is taken before closing, while the owner can still be reached. It turns empty once
  // the window object is destroyed, which can be tested without touching freed memory.
  Eng::Handle<Eng::SceneObject> window(informer->Owner());
  informer->OnCloseButtonClicked();
  EXPECT_EQ(calls, (Lines{"close action", "closed"}));
  EXPECT_TRUE(view->IsClosed());
  EXPECT_TRUE(view->IsCloseСommanded());
  // A second close must raise neither the close action nor the closed event again, so the count
  // stays at two.
  view->Close();
  EXPECT_EQ(calls.size(), 2u);
  // Destruction is checked after one frame, not straight after the close call.
  device.StepFrame();
  EXPECT_FALSE(window);
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Level::UI
