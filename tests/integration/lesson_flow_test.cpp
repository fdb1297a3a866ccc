// A teacher and pupils on devices in one process, on the in-process room
// service: from start-up to the networked lesson object and back, and the
// failures on the way.
#include <gtest/gtest.h>

#include <string>

#include "core/network/network_sender_util.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "lessons/platform/dedoreruz_controller.h"
#include "lessons/platform/network/network_service.h"
#include "lessons/platform/states/connect_flow_states.h"
#include "platform/room/room_harness.h"
#include "tests/integration/lesson_scenario.h"
#include "tests/integration/plain_lesson_kind.h"

namespace Tests::Lessons {
namespace {

using Dedoreruz::DedoreruzController;
using Dedoreruz::States::ConnectGameState;
using Dedoreruz::States::LessonGameState;
using Dedoreruz::States::LessonSelectionGameState;
using Dedoreruz::States::WaitingForTeacherGameState;

constexpr const char* kTeacherAddress = "lessons://app/?playerType=TEACHER";

class LessonFlow : public ::testing::Test {
 protected:
  // A device started with the address.
  std::size_t Start(const std::string& name, const std::string& address,
                    const std::function<void(Net::InProcessTransport&)>& beforeStart = nullptr) {
    auto& device = h.AddDevice(name);
    const std::size_t index = h.Count() - 1;
    h.Client(index).SetNickName(name);
    if (beforeStart) beforeStart(h.Transport(index));
    Eng::Device::Scope scope(device);
    StartLessonApplication(address);
    return index;
  }
  template <class F>
  auto On(std::size_t i, F&& f) {
    Eng::Device::Scope scope(h.Device(i));
    return f();
  }
  template <class S>
  bool In(std::size_t i) {
    return On(i, [] { return CurrentState<S>() != nullptr; });
  }
  bool Run(const std::function<bool()>& until, int frames = 400) { return h.RunUntil(until, frames); }

  // The teacher up to its lobby with the links written; the link returned.
  std::string TeacherCreatesTheLesson(std::size_t teacher) {
    EXPECT_TRUE(Run([&] { return In<LessonSelectionGameState>(teacher); }));
    On(teacher, [] { PickPlainLesson(); });
    EXPECT_TRUE(Run([&] {
      return On(teacher, [] {
        auto view = CreationView();
        return view && view->IsLessonCreated->Value() && view->WebLessonLink->Value().has_value();
      });
    })) << ::testing::PrintToString(LogOf(h.Device(teacher)));
    return On(teacher, [] { return CreationView()->WebLessonLink->Value().value_or(""); });
  }
  // A pupil opened with the link, up to its lobby view.
  std::size_t PupilJoins(const std::string& name, const std::string& link) {
    auto pupil = Start(name, link);
    EXPECT_TRUE(Run([&] { return On(pupil, [] { return CreationView() != nullptr; }); }));
    return pupil;
  }
  int Actor(std::size_t i) { return h.Client(i).LocalPlayer()->ActorNumber(); }
  // A teacher's lesson with a pupil in its lobby who has pressed ready (as
  // both devices heard it): the teacher's and the pupil's index.
  std::pair<std::size_t, std::size_t> ReadyLobby() {
    const auto teacher = Start("teacher", kTeacherAddress);
    const auto pupil = PupilJoins("pupil", TeacherCreatesTheLesson(teacher));
    On(pupil, [] { CreationView()->OnPressReady(); });
    EXPECT_TRUE(Run([&] { return Logged(h.Device(teacher), "[PlainLessonLobby] Player 2 is ready"); }));
    return {teacher, pupil};
  }

  Net::RoomHarness h{[] {
    Net::RoomHarness::Options options;
    options.contentPath = ScenarioContent();
    return options;
  }()};
};

TEST_F(LessonFlow, TeacherAndPupilGoFromTheLinkToTheLessonObjectAndBack) {
  const auto teacher = Start("teacher", kTeacherAddress);
  const std::string link = TeacherCreatesTheLesson(teacher);

  // The teacher's room is the lesson, its links name it and the region the
  // teacher is connected to.
  On(teacher, [&] {
    auto lobby = Lobby();
    auto info = lobby->LessonInfo();
    const auto& room = h.Client(teacher).CurrentRoom();
    EXPECT_EQ(room->Name(), info->LessonName());
    EXPECT_EQ(room->Name().rfind("Plain_", 0), 0u);
    EXPECT_EQ(link, "https://content.localhost/VX/Builds/Release/Stable/index.html?region=local&lessonId=" +
                        info->LessonName());
    EXPECT_EQ(CreationView()->MobileLessonLink->Value(),
              std::optional<std::string>("https://www.localhost/redirect/?url=mirovastZJQ%3A%2F%2Fcom.mirovast."
                                         "cantovelsgames%3Fregion%3Dlocal%26lessonId%3D" +
                                         info->LessonName()));
    EXPECT_TRUE(room->IsOpen());
    EXPECT_EQ(room->MaxPlayers(), 2);
    // The view shows the card's difficulties; the first row of the current one is chosen.
    auto view = CreationView();
    EXPECT_TRUE(view->IsTeacher->Value());
    EXPECT_EQ(view->Difficulties->Count(), 2);
    EXPECT_EQ(view->Options->Count(), 2);
    ASSERT_TRUE(view->CurrentActivity());
    EXPECT_EQ(view->CurrentActivity()->DetailId, std::optional<std::string>("Easy"));
    EXPECT_EQ(view->CurrentActivity()->OptionId, std::optional<std::string>("Small"));
  });

  // The pupil starts with the link: connects, finds the room, joins.
  const auto pupil = PupilJoins("pupil", link);
  On(pupil, [&] {
    EXPECT_TRUE(h.Client(pupil).IsInRoom());
    auto view = CreationView();
    EXPECT_FALSE(view->IsTeacher->Value());
    EXPECT_TRUE(view->IsLessonCreated->Value());
    EXPECT_EQ(view->WebLessonLink->Value(), std::optional<std::string>(h.Client(pupil).CurrentRoom()->Name()));
    EXPECT_TRUE(view->CanSetIsReady->Value());
    EXPECT_EQ(LessonState()->LessonInfo()->Data->StateType(),
              std::optional<std::string>("Dedoreruz.States.LessonGameState"));
  });

  // Ready: both devices hear it.
  On(pupil, [] { CreationView()->OnPressReady(); });
  const std::string ready = "[PlainLessonLobby] Player 2 is ready";
  ASSERT_TRUE(Run([&] { return Logged(h.Device(teacher), ready) && Logged(h.Device(pupil), ready); }))
      << ::testing::PrintToString(LogOf(h.Device(teacher)));
  On(pupil, [] {
    EXPECT_FALSE(CreationView()->CanSetIsReady->Value());
    EXPECT_TRUE(CreationView()->IsReady->Value());
  });

  // Start: the room closes, the packet reaches both, the lesson object exists on both.
  On(teacher, [] { CreationView()->StartLesson(); });
  ASSERT_TRUE(Run([&] {
    return On(teacher, [] { return LessonObject() != nullptr; }) && On(pupil, [] { return LessonObject() != nullptr; });
  }));
  EXPECT_FALSE(h.Client(teacher).CurrentRoom()->IsOpen());
  for (auto i : {teacher, pupil}) {
    EXPECT_TRUE(Logged(h.Device(i), "[PlainLessonLobby] Game started!"));
    On(i, [&] {
      EXPECT_FALSE(LobbyRunning());
      auto lesson = LessonObject();
      EXPECT_EQ(lesson->Name(), "PlainLesson");
      EXPECT_EQ(lesson->KindName(), "Plain");
      EXPECT_EQ(lesson->IsMaster(), i == teacher);
      EXPECT_FALSE(lesson->IsInLobby());
      ASSERT_TRUE(lesson->Settings());
      ASSERT_TRUE(lesson->Settings()->ActivityData);
      EXPECT_EQ(lesson->Settings()->ActivityData->DetailId, std::optional<std::string>("Easy"));
      EXPECT_EQ(LiveObjectsNamed("PlainLesson"), 1);
    });
  }
  On(teacher, [] { EXPECT_EQ(dynamic_cast<PlainLesson*>(LessonObject().Get())->masterStarts, 1); });

  // Change game: the teacher back in lesson selection, the pupil waiting,
  // no lesson object left anywhere.
  On(teacher, [] { DedoreruzController::CommandLessonSelection(); });
  ASSERT_TRUE(Run([&] { return In<LessonSelectionGameState>(teacher) && In<WaitingForTeacherGameState>(pupil); }));
  h.StepFrames(3);
  for (auto i : {teacher, pupil}) On(i, [] { EXPECT_EQ(LiveObjectsNamed("PlainLesson"), 0); });
  On(pupil, [&] {
    EXPECT_TRUE(h.Client(pupil).IsInRoom());
    EXPECT_TRUE(CurrentState<WaitingForTeacherGameState>()->View());
  });

  // The next lesson: same room, new lesson name; the waiting pupil follows.
  On(teacher, [] { PickPlainLesson("Hard"); });
  ASSERT_TRUE(Run([&] { return On(pupil, [] { return CreationView() != nullptr; }); }));
  EXPECT_EQ(h.Client(pupil).CurrentRoom(), h.Client(pupil).CurrentRoom());
  On(teacher, [&] {
    const auto& room = h.Client(teacher).CurrentRoom();
    auto info = Lobby()->LessonInfo();
    EXPECT_NE(room->Name(), info->LessonName());
    EXPECT_EQ(room->CustomProperties().Get("lessonName").AsString(), info->LessonName());
  });
}

}  // namespace
}  // namespace Tests::Lessons

namespace Tests::Lessons {
namespace {

TEST_F(LessonFlow, PlayAgainReusesTheLobbyAndRestartsTheLessonObject) {
  const auto teacher = Start("teacher", kTeacherAddress);
  const auto pupil = PupilJoins("pupil", TeacherCreatesTheLesson(teacher));
  On(teacher, [] { CreationView()->StartLesson(); });
  ASSERT_TRUE(Run([&] { return On(pupil, [] { return LessonObject() != nullptr; }); }));
  auto firstLobby = On(teacher, [] { return Lobby(); });
  const std::string firstName = On(teacher, [] { return Lobby()->LessonInfo()->LessonName(); });

  // The victory view's play-again button: the same lobby again, with a new
  // lesson name for the room; the pupil follows the enter-creation signal.
  On(teacher, [] {
    auto lesson = dynamic_cast<PlainLesson*>(LessonObject().Get());
    auto victory = lesson->ShowVictoryView(nullptr);
    ASSERT_TRUE(victory);
    EXPECT_TRUE(victory->IsTeacher->Value());
    EXPECT_FALSE(victory->IsTasksEnable->Value());
    victory->PlayAgainOnClick();
  });
  ASSERT_TRUE(Run([&] { return On(pupil, [] { return LobbyRunning() && CreationView() != nullptr; }); }));
  On(teacher, [&] {
    EXPECT_EQ(Lobby(), firstLobby);
    EXPECT_TRUE(LobbyRunning());
    EXPECT_TRUE(LessonObject()->IsInLobby());
    EXPECT_NE(Lobby()->LessonInfo()->LessonName(), firstName);
  });

  // The next start restarts the lesson object instead of making another.
  On(teacher, [] { CreationView()->StartLesson(); });
  ASSERT_TRUE(Run([&] { return On(pupil, [] { return !LobbyRunning(); }); }));
  h.StepFrames(5);
  On(teacher, [] {
    EXPECT_EQ(dynamic_cast<PlainLesson*>(LessonObject().Get())->masterStarts, 2);
    EXPECT_FALSE(LessonObject()->IsInLobby());
    EXPECT_EQ(LiveObjectsNamed("PlainLesson"), 1);
  });
  On(pupil, [] { EXPECT_EQ(LiveObjectsNamed("PlainLesson"), 1); });

  // Change game from the victory view runs once, however often it is pressed.
  On(teacher, [&] {
    auto lesson = dynamic_cast<PlainLesson*>(LessonObject().Get());
    auto victory = lesson->ShowVictoryView(nullptr);
    victory->ChangeGameOnCLick();
    EXPECT_TRUE(CurrentState<LessonSelectionGameState>());
    auto selection = CurrentState<LessonSelectionGameState>();
    victory->ChangeGameOnCLick();
    EXPECT_EQ(CurrentState<LessonSelectionGameState>(), selection);
  });
}

TEST_F(LessonFlow, ARoomNamingAnUnknownLessonStateIsNotPlayed) {
  // A device publishes a room whose lesson data names a class this build
  // does not play.
  const auto forger = Start("forger", "lessons://app/?playerType=EMPTY");
  On(forger, [&] {
    Dedoreruz::Network::NetworkService::Instance()->Connect(nullptr, nullptr, 0);
  });
  ASSERT_TRUE(Run([&] { return h.Client(forger).IsInLobby(); }));
  On(forger, [&] {
    auto data = std::make_shared<Dedoreruz::LessonData>();
    data->SetName("Plain");
    data->SetStateType("Dedoreruz.States.ConnectGameState");  // a real class, but no lesson state kind
    auto info = std::make_shared<Dedoreruz::LessonInfo>(data, Dedoreruz::LessonInfo::NewGuid(),
                                                        std::make_shared<Dedoreruz::LessonSettings>());
    Dedoreruz::Network::NetworkService::Instance()->CreateRoom(info, nullptr, 2, nullptr);
  });
  ASSERT_TRUE(Run([&] { return h.Client(forger).IsInRoom(); }));
  const std::string name = h.Client(forger).CurrentRoom()->Name();
  const auto pupil = Start("pupil", "https://content.localhost/index.html?region=local&lessonId=" + name);
  ASSERT_TRUE(Run([&] { return On(pupil, [] { return ShowsError("ZJQ_RoomNotFound_Title", "ZJQ_RoomNotFound_Description"); }); }));
  EXPECT_FALSE(h.Client(pupil).IsInRoom());
  EXPECT_TRUE(Logged(h.Device(pupil), "[Log] Unknown lesson state type 'Dedoreruz.States.ConnectGameState'."))
      << ::testing::PrintToString(LogOf(h.Device(pupil)));

  // Lesson information that does not read: the room has none.
  On(forger, [&] {
    Net::Properties broken;
    broken.Set("lessonInfo", Net::Bytes{1, 2, 3});
    h.Client(forger).CurrentRoom()->SetCustomProperties(broken);
  });
  h.StepFrames(5);
  const auto second = Start("second", "https://content.localhost/index.html?region=local&lessonId=" + name);
  ASSERT_TRUE(Run([&] { return On(second, [] { return ShowsError("ZJQ_RoomNotFound_Title", "ZJQ_RoomNotFound_Description"); }); }));
  EXPECT_FALSE(h.Client(second).IsInRoom());
}

}  // namespace
}  // namespace Tests::Lessons

namespace Tests::Lessons {
namespace {

TEST_F(LessonFlow, TheLessonObjectShowsItsInterfaceByRoleAndItsSettingsRestartOnTheMaster) {
  const auto teacher = Start("teacher", kTeacherAddress);
  const auto pupil = PupilJoins("pupil", TeacherCreatesTheLesson(teacher));
  On(teacher, [] { CreationView()->StartLesson(); });
  ASSERT_TRUE(Run([&] { return On(pupil, [] { return LessonObject() != nullptr; }); }));
  for (auto i : {teacher, pupil}) {
    SCOPED_TRACE(i);
    On(i, [&] {
      auto lesson = dynamic_cast<PlainLesson*>(LessonObject().Get());
      auto view = lesson->ViewInformer();
      ASSERT_TRUE(view);
      EXPECT_EQ(view->IsTeacher->Value(), i == teacher);
      EXPECT_EQ(view->IsBackAvailable->Value(), i == teacher);
      lesson->ShowInterface();  // open already: nothing
      EXPECT_EQ(lesson->ViewInformer(), view);
      EXPECT_EQ(LiveObjectsNamed("PlainLessonView"), 1);
    });
  }

  // A restart runs MasterStart on the master client only.
  On(pupil, [] {
    auto lesson = dynamic_cast<PlainLesson*>(LessonObject().Get());
    lesson->CommandRestart();
    EXPECT_EQ(lesson->masterStarts, 0);
  });
  // The teacher's settings view of the running lesson: its start button
  // writes the choice into the settings and restarts the lesson.
  for (auto i : {teacher}) {
    On(i, [&] {
      auto lesson = dynamic_cast<PlainLesson*>(LessonObject().Get());
      const int before = lesson->masterStarts;
      lesson->ViewInformer()->OnSettingsPressed();
      Eng::Handle<Dedoreruz::UI::LessonCreationViewInformer> form;
      for (const auto& found : Eng::FindObjectsOfType<Dedoreruz::UI::LessonCreationViewInformer>())
        if (found->IsSettingsMode->Value()) form = found;
      ASSERT_TRUE(form);
      EXPECT_TRUE(form->IsTeacher->Value());
      EXPECT_TRUE(form->IsLessonCreated->Value());
      form->OnDifficultSelected(1);
      form->StartLesson();
      EXPECT_TRUE(form->Owner()->IsMarkedForDestroy());
      EXPECT_EQ(lesson->Settings()->ActivityData->DetailId, std::optional<std::string>("Hard"));
      EXPECT_EQ(lesson->masterStarts, before + (i == teacher ? 1 : 0));
    });
    h.StepFrames(2);
  }

  // The in-lesson view's back button takes the teacher to lesson selection.
  On(teacher, [] {
    dynamic_cast<PlainLesson*>(LessonObject().Get())->ViewInformer()->OnClosePressed();
    EXPECT_TRUE(CurrentState<LessonSelectionGameState>());
  });
  ASSERT_TRUE(Run([&] { return In<WaitingForTeacherGameState>(pupil); }));
}

TEST_F(LessonFlow, ALessonTemplateNamedLessonNamesNoKind) {
  const auto device = Start("device", "lessons://app/?playerType=EMPTY");
  On(device, [] {
    auto object = Eng::SceneObject::Create("Lesson");
    object->SetActive(false);
    auto lesson = object->AddComponent<PlainLesson>();
    EXPECT_EQ(lesson->KindName(), "");
    object->SetName("ClassroomLesson");
    EXPECT_EQ(lesson->KindName(), "Classroom");
    EXPECT_FALSE(lesson->IsMaster());
  });
}

}  // namespace
}  // namespace Tests::Lessons

namespace Tests::Lessons {
namespace {

// The start button closes the teacher's creation view and then starts: the
// start reads the teacher's last choice from the closed view (its scene
// object goes only at the end of the frame), and that choice is what both
// devices' lessons get.
TEST_F(LessonFlow, TheStartReadsTheChoiceOfTheViewThatItsButtonClosed) {
  const auto lobby = ReadyLobby();
  const std::size_t teacher = lobby.first, pupil = lobby.second;

  Eng::Handle<Dedoreruz::UI::LessonCreationViewInformer> closed;
  On(teacher, [&] {
    auto view = CreationView();
    closed = view;
    ASSERT_EQ(view->CurrentActivity()->OptionId, std::optional<std::string>("Small"));
    view->OnOptionSelected(1);  // Easy, Large (count 10)
    ASSERT_EQ(view->CurrentActivity()->OptionId, std::optional<std::string>("Large"));
    view->StartLesson();
    ASSERT_TRUE(view) << "closed, still there until the end of the frame";
    EXPECT_TRUE(view->Owner()->IsMarkedForDestroy());
    EXPECT_EQ(Lobby()->LessonInfo()->Settings->ActivityData->OptionId, std::optional<std::string>("Large"))
        << "the settings took the choice before the view went";
  });
  h.StepFrames(1);
  EXPECT_FALSE(closed) << "gone at the end of that frame";
  ASSERT_TRUE(Run([&] {
    return On(teacher, [] { return LessonObject() != nullptr; }) && On(pupil, [] { return LessonObject() != nullptr; });
  }));
  for (auto i : {teacher, pupil}) {
    On(i, [&] {
      const auto& row = LessonObject()->Settings()->ActivityData;
      ASSERT_TRUE(row);
      EXPECT_EQ(row->DetailId, std::optional<std::string>("Easy"));
      EXPECT_EQ(row->OptionId, std::optional<std::string>("Large"));
      EXPECT_EQ((*row->Properties)["COUNT"], "10");
    });
  }
}

}  // namespace
}  // namespace Tests::Lessons

// ------------------------------------------------------------ top-level commands

namespace Tests::Lessons {
namespace {

using Dedoreruz::States::ConnectGameState;
using StatePtr = std::shared_ptr<::Lessons::States::GameStateBase>;

StatePtr Current() { return CurrentState<::Lessons::States::GameStateBase>(); }

TEST_F(LessonFlow, TheConnectCommandLeavesATeacherWhereItAlreadyIs) {
  const auto teacher = Start("teacher", kTeacherAddress);
  // In the connect state (before the connection is made): no second one.
  StatePtr connecting = On(teacher, [] { return Current(); });
  ASSERT_TRUE(std::dynamic_pointer_cast<ConnectGameState>(connecting));
  On(teacher, [] { DedoreruzController::CommandConnect(); });
  EXPECT_EQ(On(teacher, [] { return Current(); }), connecting);

  // Connected and in lesson selection: nothing changes.
  ASSERT_TRUE(Run([&] { return In<LessonSelectionGameState>(teacher); }));
  StatePtr selection = On(teacher, [] { return Current(); });
  On(teacher, [] { DedoreruzController::CommandConnect(); });
  On(teacher, [] { DedoreruzController::CommandConnectToTeacherLobby(false); });
  EXPECT_EQ(On(teacher, [] { return Current(); }), selection);

  // Each of the two selection commands schedules a new selection state.
  On(teacher, [] { DedoreruzController::CommandLessonSelection(); });
  StatePtr second = On(teacher, [] { return Current(); });
  EXPECT_TRUE(std::dynamic_pointer_cast<LessonSelectionGameState>(second));
  EXPECT_NE(second, selection);
  EXPECT_FALSE(Quarn::States::HasAnyFlag(selection->Status(), Quarn::States::StateStatus::NotEnded));
  On(teacher, [] { DedoreruzController::CommandGoToTeacherLobbyWithPupilWaiting(); });
  StatePtr third = On(teacher, [] { return Current(); });
  EXPECT_TRUE(std::dynamic_pointer_cast<LessonSelectionGameState>(third));
  EXPECT_NE(third, second);

  // Forced from a running state: that state ends and the teacher, being
  // connected, is in lesson selection again.
  On(teacher, [] { PickPlainLesson(); });
  ASSERT_TRUE(Run([&] { return On(teacher, [] { return LobbyRunning(); }); }));
  StatePtr lesson = On(teacher, [] { return Current(); });
  On(teacher, [] { DedoreruzController::CommandConnectToTeacherLobby(true); });
  EXPECT_FALSE(Quarn::States::HasAnyFlag(lesson->Status(), Quarn::States::StateStatus::NotEnded));
  EXPECT_TRUE(In<LessonSelectionGameState>(teacher));
}

TEST_F(LessonFlow, AnEmptyRoleConnectsNowhereAndAPupilWithoutARoomStaysPut) {
  const auto empty = Start("empty", "lessons://app/?playerType=EMPTY");
  h.StepFrames(5);
  StatePtr before = On(empty, [] { return Current(); });
  On(empty, [] { DedoreruzController::CommandConnect(); });
  h.StepFrames(5);
  EXPECT_EQ(On(empty, [] { return Current(); }), before) << "the empty role does nothing";
  EXPECT_FALSE(h.Client(empty).IsConnected());

  // A pupil whose address names no room, without the join-any switch:
  // connected, it stays in the connect state and no error shows.
  const auto pupil = Start("pupil", "lessons://app/?playerType=PUPIL");
  ASSERT_TRUE(Run([&] { return h.Client(pupil).IsConnected(); }));
  h.StepFrames(30);
  StatePtr waiting = On(pupil, [] { return Current(); });
  EXPECT_TRUE(std::dynamic_pointer_cast<ConnectGameState>(waiting));
  On(pupil, [] { DedoreruzController::CommandPupilEnterLessonCreation(); });
  h.StepFrames(10);
  EXPECT_EQ(On(pupil, [] { return Current(); }), waiting);
  EXPECT_FALSE(On(pupil, [] { return ShowsError("ZJQ_RoomNotFound_Title", "ZJQ_RoomNotFound_Description"); }));
  EXPECT_FALSE(h.Client(pupil).IsInRoom());

  // The waiting command schedules a new waiting state each time.
  On(pupil, [] { DedoreruzController::CommandPupilWaitingForTeacher(); });
  StatePtr first = On(pupil, [] { return Current(); });
  EXPECT_TRUE(std::dynamic_pointer_cast<WaitingForTeacherGameState>(first));
  On(pupil, [] { DedoreruzController::CommandPupilWaitingForTeacher(); });
  EXPECT_NE(On(pupil, [] { return Current(); }), first);
  EXPECT_FALSE(Quarn::States::HasAnyFlag(first->Status(), Quarn::States::StateStatus::NotEnded));
}

TEST_F(LessonFlow, APupilInALessonStateFollowsTheEnterCreationIntoItsLobbyAgain) {
  const auto lobby = ReadyLobby();
  const std::size_t teacher = lobby.first, pupil = lobby.second;
  On(teacher, [] { CreationView()->StartLesson(); });
  ASSERT_TRUE(Run([&] { return On(pupil, [] { return LessonObject() != nullptr && !LobbyRunning(); }); }));
  auto state = On(pupil, [] { return LessonState(); });
  const auto rooms = h.Client(pupil).CurrentRoom();
  On(pupil, [] { DedoreruzController::CommandPupilEnterLessonCreation(); });
  ASSERT_TRUE(Run([&] { return On(pupil, [] { return LobbyRunning(); }); }));
  EXPECT_EQ(On(pupil, [] { return LessonState(); }), state) << "the same lesson state, its lobby again";
  EXPECT_EQ(h.Client(pupil).CurrentRoom(), rooms) << "no new room search";
}

}  // namespace
}  // namespace Tests::Lessons
