// The application's window service on a started device: the error table's
// pop-ups with their exact keys and buttons, the loading view and its
// progress, the open list, and the background music.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/app/error_game_state.h"
#include "lessons/platform/dedoreruz_controller.h"
#include "lessons/platform/lessons_test_support.h"
#include "lessons/platform/network/network_service.h"
#include "lessons/platform/states/connect_flow_states.h"
#include "lessons/platform/startup/app_test_support.h"
#include "lessons/platform/ui/ui_controller.h"

namespace Lessons::UI {
namespace {

// A device started from the content pack in the empty role (it connects
// nothing and stays in its first state).
struct WindowsDevice {
  WindowsDevice() : device(Dedoreruz::Testing::LessonDeviceOptions("windows")) {
    Dedoreruz::RegisterLessonsPlatformTypes();
    Dedoreruz::Testing::StartApplication("lessons://app/?playerType=EMPTY");
    ui = AppController::UI();
  }
  std::vector<Eng::Handle<ErrorViewInformer>> ErrorViews() const {
    std::vector<Eng::Handle<ErrorViewInformer>> views;
    // As gives an empty handle for a view of another type, so a loading view in the open list is
    // passed over.
    for (const auto& view : ui->OpenViews())
      if (auto error = view.As<ErrorViewInformer>()) views.push_back(error);
    return views;
  }
  // Gives an empty handle for no pop-up and also for two or more, so a pop-up left open fails the
  // caller's check just as a missing one does.
  Eng::Handle<ErrorViewInformer> ErrorView() const {
    auto views = ErrorViews();
    return views.size() == 1 ? views[0] : nullptr;
  }
  void Step(int frames = 1) { device.StepFrames(frames); }

  // The scope refers to the device, so it is built after it and destroyed before it. Both stand
  // before the constructor body registers types and starts the application, and ui is released
  // first of the three.
  Eng::Device device;
  Eng::Device::Scope scope{device};
  std::shared_ptr<UIController> ui;
};

TEST(UIControllerTest, EveryErrorOfTheTableOpensItsPopUpWithItsKeysAndButton) {
  WindowsDevice d;
  ASSERT_TRUE(d.ui);
  int reconnects = 0;
  // Counts its calls, so the button press after the table can be shown to reach this action
  // exactly once.
  AppController::OnCheckConnectionPress() = [&] { ++reconnects; };
  // What one error must show: detail is compared as an optional, so nullopt demands that no detail
  // text is set, and button is the expected IsButtonEnabled.
  struct Row {
    const char* name;
    std::function<void()> raise;
    const char* title;
    const char* message;
    std::optional<std::string> detail;
    bool button;
  };
  // Only the first two rows expect a button. The last two pass a null action themselves, which is
  // what leaves their button off, while the room-not-found row gets its pop-up from a failed
  // search instead of asking for the error state.
  const std::vector<Row> rows = {
      {"check connection", [] { AppController::ToCheckConnectionErrorState(std::string("DisconnectCause: ServerTimeout")); },
       "ZJQ_CheckConnection_Title", "ZJQ_CheckConnection_Description", std::string("DisconnectCause: ServerTimeout"),
       true},
      {"all students left", [] { Dedoreruz::DedoreruzController::ToAllStudentsLeftErrorState(); },
       "ZJQ_TeacherDisconnect_Title", "ZJQ_AllStudentsLeft", std::nullopt, true},
      {"teacher disconnected",
       [] { Dedoreruz::DedoreruzController::ToTeacherDisconnectedErrorState(std::string("Master was switched to actor 2")); },
       "ZJQ_TeacherDisconnect_Title", "ZJQ_TeacherDisconnect_Description", std::string("Master was switched to actor 2"),
       false},
      {"room not found", [] { Dedoreruz::Network::NetworkService::Instance()->FindRoom("Classroom_missing"); },
       "ZJQ_RoomNotFound_Title", "ZJQ_RoomNotFound_Description", std::nullopt, false},
      {"room closed",
       [] { AppController::ToErrorState("ZJQ_RoomIsClosed_Title", "ZJQ_RoomRoomIsClosed_Description", std::nullopt, nullptr); },
       "ZJQ_RoomIsClosed_Title", "ZJQ_RoomRoomIsClosed_Description", std::nullopt, false},
      {"room full",
       [] { AppController::ToErrorState("ZJQ_LobbyIsFull_Title", "ZJQ_LobbyIsFull_Description", std::nullopt, nullptr); },
       "ZJQ_LobbyIsFull_Title", "ZJQ_LobbyIsFull_Description", std::nullopt, false},
  };
  // A handle turns false once its engine object is gone, so it can watch the earlier pop-up
  // without keeping it open. It starts empty, which lets the first row pass the same check.
  Eng::Handle<ErrorViewInformer> previous;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    row.raise();
    // One frame is all the application gets: by its end the new pop-up must be listed and the one
    // before it destroyed.
    d.Step();
    auto view = d.ErrorView();
    ASSERT_TRUE(view) << "one error pop-up at a time";
    EXPECT_FALSE(previous) << "the earlier pop-up closed";
    EXPECT_EQ(view->TitleKey->Value(), std::optional<std::string>(row.title));
    EXPECT_EQ(view->MessageKey->Value(), std::optional<std::string>(row.message));
    EXPECT_EQ(view->MessageInfoText->Value(), row.detail);
    // The button's text key is expected in every row, even in the four whose button is off, so
    // IsButtonEnabled alone tells whether there is an action.
    EXPECT_EQ(view->ButtonTextKey->Value(), std::optional<std::string>("ZJQ_LobbyIsFull_UpdateButton"));
    EXPECT_EQ(view->IsButtonEnabled->Value(), row.button);
    auto state = std::dynamic_pointer_cast<States::ErrorGameState>(AppController::State());
    ASSERT_TRUE(state);
    // The error state and the open list must hold the same view, since the state closes its pop-up
    // when it ends.
    EXPECT_EQ(state->CurrentView(), view);
    previous = view;
  }

  // The check-connection button runs the connect command's action; the
  // state stays until that moves on.
  AppController::ToCheckConnectionErrorState(std::nullopt);
  d.Step();
  d.ErrorView()->OnButtonPressed();
  EXPECT_EQ(reconnects, 1);
  EXPECT_TRUE(std::dynamic_pointer_cast<States::ErrorGameState>(AppController::State()));

  // The all-students-left button goes back to lesson selection, and the
  // ending error state closes its pop-up.
  Dedoreruz::DedoreruzController::ToAllStudentsLeftErrorState();
  d.Step();
  auto view = d.ErrorView();
  view->OnButtonPressed();
  // Checked before the next frame: the press itself must change the state, while the old pop-up
  // has until the end of the following step to go.
  EXPECT_TRUE(std::dynamic_pointer_cast<Dedoreruz::States::LessonSelectionGameState>(AppController::State()));
  d.Step();
  EXPECT_FALSE(view);
  EXPECT_TRUE(d.ErrorViews().empty());
}

TEST(UIControllerTest, TheLoadingViewIsReusedAndShowsTheProgressOfItsParts) {
  WindowsDevice d;
  auto first = d.ui->ShowLoading();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->MessageTid->Value(), std::optional<std::string>("ZJQ_Loading"));
  // A static call that goes through the application's UI controller, so getting the first view
  // back also shows that d.ui is that controller.
  auto again = UIController::StartShowLoadingProgress("main online assets");
  EXPECT_EQ(again, first) << "at most one loading view";
  EXPECT_EQ(first->MessageTid->Value(), std::optional<std::string>("ZJQ_Loading_Progress"));
  EXPECT_EQ(first->Data->Value(), std::optional<std::string>("main online assets"));
  EXPECT_EQ(first->Progress->Value(), std::optional<std::string>("0"));

  std::vector<float> coefs{0, 0, 0};
  const std::vector<std::string> names{"lessons", "config", "classroom"};
  UIController::OnProgress(first.Get(), coefs, names, 0, 1);
  // The coefficients are now 1, 0.5 and 0: their mean is 1.5 / 3 = 0.5, shown as "50", and only
  // "lessons" has reached 1, so it alone is named.
  UIController::OnProgress(first.Get(), coefs, names, 1, 0.5f);
  EXPECT_EQ(first->Data->Value(), std::optional<std::string>("lessons"));
  EXPECT_EQ(first->Progress->Value(), std::optional<std::string>("50"));
  UIController::OnProgress(first.Get(), coefs, names, 1, 1);
  UIController::OnProgress(first.Get(), coefs, names, 2, 1);
  EXPECT_EQ(first->Data->Value(), std::optional<std::string>("lessons&config&classroom"));
  EXPECT_EQ(first->Progress->Value(), std::optional<std::string>("100"));

  // The fraction is cut, not rounded: 0.014 gives 1.4 and so "1", and 0.999 must not yet read as
  // "100".
  for (const auto& [coef, text] : std::vector<std::pair<float, const char*>>{
           {0.999f, "99"}, {1.0f, "100"}, {0.5f, "50"}, {0.0f, "0"}, {0.014f, "1"}})
    EXPECT_EQ(UIController::CoefToPercent(coef), text) << coef;
}

TEST(UIControllerTest, HidingTheLoadingCoversTheScreenClosesTheViewAndUncoversIt) {
  WindowsDevice d;
  auto fade = d.ui->Informer()->FadeoutImage();
  ASSERT_TRUE(fade);
  d.Step(60);  // the first state's uncovering
  // The measurement has to start from a clear screen, or cover left over from the start could pass
  // for the cover made by HideLoading.
  ASSERT_FLOAT_EQ(fade->Color().a, 0.0f);
  // The second pass has no loading view to close, and the screen must still be covered and
  // uncovered. Its view handle is empty from the start.
  for (bool withView : {true, false}) {
    SCOPED_TRACE(withView);
    auto view = withView ? d.ui->ShowLoading() : Eng::Handle<LoadingViewInformer>();
    d.ui->HideLoading();
    float highest = 0;
    // Full cover lasts only briefly, so the highest alpha is sampled after each frame; the 90
    // frames must hold both fades, as the alpha is expected back at 0 after them.
    for (int frame = 0; frame < 90; ++frame) {
      d.Step();
      highest = std::max(highest, fade->Color().a);
    }
    EXPECT_FLOAT_EQ(highest, 1.0f) << "covered";
    EXPECT_FLOAT_EQ(fade->Color().a, 0.0f) << "and uncovered";
    EXPECT_FALSE(view);
    EXPECT_TRUE(d.ui->OpenViews().empty());
  }
}

TEST(UIControllerTest, CloseAllViewsClosesTheListedViewsAndLeavesTheForms) {
  WindowsDevice d;
  // The same resource is opened twice, once through ShowWindow and once through CreateForm, so
  // being listed or not is the only difference between the two. Three views are open, but the list
  // holds two.
  auto listed = d.ui->ShowWindow<VictoryViewInformer>(std::string("UI/Views/VictoryLessonView"));
  auto loading = d.ui->ShowLoading();
  auto form = d.ui->CreateForm<VictoryViewInformer>(std::string("UI/Views/VictoryLessonView"));
  ASSERT_TRUE(listed && loading && form);
  EXPECT_EQ(d.ui->OpenViews().size(), 2u);

  // A view closed by its close button leaves the list; Closed is raised once.
  int closed = 0;
  int closePressed = 0;
  listed->Closed.Subscribe([&](ViewInformer&) { ++closed; });
  listed->ClosePressed.Subscribe([&](ViewInformer&) { ++closePressed; });
  listed->OnClosePressed();
  // The first close has already dropped the Closed listeners, so a second close cannot raise the
  // count above 1.
  listed->Close();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(closePressed, 1);
  EXPECT_EQ(d.ui->OpenViews().size(), 1u);

  d.ui->CloseAllViews();
  d.Step();
  EXPECT_FALSE(loading);
  EXPECT_TRUE(form) << "opened by its state, closed by it";
  EXPECT_TRUE(d.ui->OpenViews().empty());
  d.ui->CloseAllViews();  // nothing left: nothing happens
  // The handle's object is already gone, and SafeClose must skip it instead of calling Close
  // through it.
  InformerUtil::SafeClose(loading);
}

TEST(UIControllerTest, TheBackgroundMusicResumesAsIfItHadKeptPlaying) {
  WindowsDevice d;
  auto music = d.ui->Informer()->BackgroundSound();
  ASSERT_TRUE(music);
  // The clip's length of 10 seconds sets where the expected times below wrap round.
  music->SetClip(Eng::AudioClip::Create("Background", 10.0f));
  d.ui->EnableBackgroundSound(0.8f);
  EXPECT_TRUE(music->IsPlaying());
  d.device.Advance(1.5);
  EXPECT_GT(music->Volume(), 0.0f);
  EXPECT_LT(music->Volume(), 0.8f) << "fading in over 3 seconds";
  // 3.5 seconds have now passed since the start, beyond the 3 second fade, so the volume must rest
  // exactly on its target.
  d.device.Advance(2.0);
  EXPECT_FLOAT_EQ(music->Volume(), 0.8f);

  // Faded out over 3 seconds and stopped at about 6.5 s into the clip; two
  // seconds later it resumes where it would be had it kept playing.
  d.ui->DisableBackgroundSound();
  d.device.Advance(3.2);
  EXPECT_FALSE(music->IsPlaying());
  d.device.Advance(2.0);
  // About 1.5 + 2.0 + 3.2 + 2.0 = 8.7 seconds after the first start, which the tolerance of 0.25
  // round 8.5 takes in.
  d.ui->EnableBackgroundSound(0.8f);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_NEAR(music->Time(), 8.5f, 0.25f);
  d.device.Advance(3.5);
  // 8.7 + 3.5 = 12.2 seconds runs past the end of the clip and wraps to about 2.2.
  EXPECT_NEAR(music->Time(), 2.0f, 0.25f) << "looping within the clip";
}

}  // namespace
}  // namespace Lessons::UI
