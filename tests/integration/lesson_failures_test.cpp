// The connect flow's retries, the pupil's room search errors, the master
// client leaving, a lobby reset, and forged signals from a pupil, on
// devices in one process.
#include <gtest/gtest.h>

#include <string>

#include "core/network/network_pipe_room_event_service.h"
#include "lessons/platform/app/error_game_state.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "lessons/platform/network/network_service.h"
#include "lessons/platform/states/connect_flow_states.h"
#include "platform/engine/device/application_state.h"
#include "platform/room/room_harness.h"
#include "tests/integration/lesson_scenario.h"

namespace Tests::Lessons {
namespace {

using ::Lessons::States::ErrorGameState;
using Dedoreruz::States::LessonGameState;
using Dedoreruz::States::LessonSelectionGameState;

constexpr const char* kTeacherAddress = "lessons://app/?playerType=TEACHER";
constexpr const char* kDisconnectTitle = "ZJQ_TeacherDisconnect_Title";
constexpr const char* kDisconnectMessage = "ZJQ_TeacherDisconnect_Description";

class LessonFailures : public ::testing::Test {
 protected:
  std::size_t Start(const std::string& name, const std::string& address, int refusedConnects = 0) {
    auto& device = h.AddDevice(name);
    const std::size_t index = h.Count() - 1;
    h.Client(index).SetNickName(name);
    if (refusedConnects > 0) h.Transport(index).RefuseNextConnect(refusedConnects);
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
  // The error state of a device, if it shows one.
  std::shared_ptr<ErrorGameState> Error(std::size_t i) { return On(i, [] { return CurrentState<ErrorGameState>(); }); }
  bool Shows(std::size_t i, const std::string& title, const std::string& message) {
    auto error = Error(i);
    return error && error->TitleKey == title && error->MessageKey == message;
  }
  std::string TeacherCreatesTheLesson(std::size_t teacher) {
    EXPECT_TRUE(Run([&] { return In<LessonSelectionGameState>(teacher); }));
    On(teacher, [] { PickPlainLesson(); });
    EXPECT_TRUE(Run([&] {
      return On(teacher, [] { return CreationView() && CreationView()->WebLessonLink->Value().has_value(); });
    })) << ::testing::PrintToString(LogOf(h.Device(teacher)));
    return On(teacher, [] { return CreationView()->WebLessonLink->Value().value_or(""); });
  }
  std::size_t PupilJoins(const std::string& name, const std::string& link) {
    auto pupil = Start(name, link);
    EXPECT_TRUE(Run([&] { return On(pupil, [] { return CreationView() != nullptr; }); }));
    return pupil;
  }
  void StartTheLesson(std::size_t teacher, std::size_t pupil) {
    On(teacher, [] { CreationView()->StartLesson(); });
    ASSERT_TRUE(Run([&] { return On(pupil, [] { return LessonObject() != nullptr; }); }));
  }

  void MasterLeaves(bool duringLesson) {
    const auto teacher = Start("teacher", kTeacherAddress);
    const auto pupil = PupilJoins("pupil", TeacherCreatesTheLesson(teacher));
    if (duringLesson) StartTheLesson(teacher, pupil);
    h.Transport(teacher).Drop();
    ASSERT_TRUE(Run([&] { return Error(pupil) != nullptr; }));
    ASSERT_TRUE(Shows(pupil, kDisconnectTitle, kDisconnectMessage));
    EXPECT_EQ(Error(pupil)->MessageInfo, std::optional<std::string>("Master was switched to actor 2"));
    EXPECT_FALSE(Error(pupil)->OnConfirm);
    // The teacher's own device reports its lost connection.
    ASSERT_TRUE(Run([&] { return Error(teacher) != nullptr; }));
    EXPECT_EQ(Error(teacher)->MessageInfo, std::optional<std::string>("DisconnectCause: Timeout"));
    // No handler of the lesson state stays behind.
    On(pupil, [] {
      auto network = Dedoreruz::Network::NetworkService::Instance();
      EXPECT_EQ(network->PlayerLeftRoom.Count(), 0u);
      EXPECT_EQ(network->OnMasterSwitched.Count(), 0u);
    });
  }

  Net::RoomHarness h{[] {
    Net::RoomHarness::Options options;
    options.contentPath = ScenarioContent();
    return options;
  }()};
};

TEST_F(LessonFailures, ConnectAttemptsThatCannotStartAreRetriedUpToFourInAll) {
  // Three refusals: the fourth attempt connects.
  const auto teacher = Start("teacher", kTeacherAddress, 3);
  ASSERT_TRUE(Run([&] { return In<LessonSelectionGameState>(teacher); }));

  // Four refusals: the check-connection error, without detail, whose
  // button connects again.
  const auto other = Start("other", kTeacherAddress, 4);
  ASSERT_TRUE(Run([&] { return Error(other) != nullptr; }));
  auto error = Error(other);
  EXPECT_EQ(error->TitleKey, "ZJQ_CheckConnection_Title");
  EXPECT_EQ(error->MessageKey, "ZJQ_CheckConnection_Description");
  EXPECT_FALSE(error->MessageInfo.has_value());
  ASSERT_TRUE(error->OnConfirm);
  On(other, [&] { error->OnConfirm(); });
  EXPECT_TRUE(Run([&] { return In<LessonSelectionGameState>(other); }));
}

TEST_F(LessonFailures, APupilsRetryWaitsForTheRoomListLikeItsFirstAttempt) {
  const auto teacher = Start("teacher", kTeacherAddress);
  const std::string link = TeacherCreatesTheLesson(teacher);
  // Refused once: the retry must also wait for the room list before the
  // search, or the search runs over no list and finds nothing.
  const auto pupil = Start("pupil", link, 1);
  ASSERT_TRUE(Run([&] { return On(pupil, [] { return CreationView() != nullptr; }); }));
  EXPECT_TRUE(h.Client(pupil).IsInRoom());
}

TEST_F(LessonFailures, ALinkToNoRoomShowsRoomNotFound) {
  // Opened before the teacher has made the room (or for a room that is gone).
  const auto pupil = Start("pupil", "https://content.localhost/index.html?region=local&lessonId=Plain_missing");
  ASSERT_TRUE(Run([&] { return Error(pupil) != nullptr; }));
  EXPECT_TRUE(Shows(pupil, "ZJQ_RoomNotFound_Title", "ZJQ_RoomNotFound_Description"));
  EXPECT_FALSE(Error(pupil)->OnConfirm);
  EXPECT_FALSE(h.Client(pupil).IsInRoom());

  // The room made afterwards is found by the next link that names it.
  const auto teacher = Start("teacher", kTeacherAddress);
  const std::string link = TeacherCreatesTheLesson(teacher);
  const auto late = PupilJoins("late", link);
  EXPECT_TRUE(h.Client(late).IsInRoom());
}

TEST_F(LessonFailures, AFullOrClosedRoomIsReported) {
  const auto teacher = Start("teacher", kTeacherAddress);
  const std::string link = TeacherCreatesTheLesson(teacher);
  const auto pupil = PupilJoins("pupil", link);
  ASSERT_TRUE(Run([&] { return h.Client(teacher).CurrentRoom()->PlayerCount() == 2; }));
  h.StepFrames(5);  // the lobby's list carries the count
  const auto third = Start("third", link);
  ASSERT_TRUE(Run([&] { return Error(third) != nullptr; }));
  EXPECT_TRUE(Shows(third, "ZJQ_LobbyIsFull_Title", "ZJQ_LobbyIsFull_Description"));

  StartTheLesson(teacher, pupil);
  On(pupil, [&] { h.Client(pupil).LeaveRoom(); });  // a place is free again, the room is closed
  ASSERT_TRUE(Run([&] { return h.Client(teacher).CurrentRoom()->PlayerCount() == 1; }));
  h.StepFrames(5);
  const auto fourth = Start("fourth", link);
  ASSERT_TRUE(Run([&] { return Error(fourth) != nullptr; }));
  EXPECT_TRUE(Shows(fourth, "ZJQ_RoomIsClosed_Title", "ZJQ_RoomRoomIsClosed_Description"));
}

TEST_F(LessonFailures, TheMasterLeavingDuringTheLobbyStopsThePupil) { MasterLeaves(false); }

TEST_F(LessonFailures, TheMasterLeavingDuringTheLessonStopsThePupil) { MasterLeaves(true); }

TEST_F(LessonFailures, AResetPutsThePupilOutAndTheNewLinkFindsTheRoom) {
  const auto teacher = Start("teacher", kTeacherAddress);
  const std::string first = TeacherCreatesTheLesson(teacher);
  const auto pupil = PupilJoins("pupil", first);
  On(teacher, [] { CreationView()->OnResetLobbyClicked(); });
  ASSERT_TRUE(Run([&] { return Error(pupil) != nullptr; }));
  EXPECT_TRUE(Shows(pupil, kDisconnectTitle, kDisconnectMessage));
  EXPECT_EQ(Error(pupil)->MessageInfo, std::optional<std::string>("Room was restarted"));

  // The room keeps its name; the new link names its new lesson name.
  const std::string second = On(teacher, [] { return CreationView()->WebLessonLink->Value().value_or(""); });
  EXPECT_NE(second, first);
  const std::string roomName = h.Client(teacher).CurrentRoom()->Name();
  EXPECT_NE(second.find("lessonId=Plain_"), std::string::npos);
  EXPECT_EQ(second.find(roomName), std::string::npos);
  ASSERT_TRUE(Run([&] { return h.Client(teacher).CurrentRoom()->PlayerCount() == 1; }));
  h.StepFrames(5);
  const auto again = PupilJoins("again", second);
  EXPECT_EQ(h.Client(again).CurrentRoom()->Name(), roomName);
  // The old link no longer finds it.
  const auto old = Start("old", first);
  ASSERT_TRUE(Run([&] { return Error(old) != nullptr; }));
  EXPECT_TRUE(Shows(old, "ZJQ_RoomNotFound_Title", "ZJQ_RoomNotFound_Description"));
}

TEST_F(LessonFailures, SignalsAndAStartPacketFromAPupilAreIgnored) {
  const auto teacher = Start("teacher", kTeacherAddress);
  const auto pupil = PupilJoins("pupil", TeacherCreatesTheLesson(teacher));
  On(pupil, [] {
    auto service = Dedoreruz::Lessons::DedoreruzService::Instance();
    const auto& roomPipes = service->RoomPipeService()->Pipes();
    roomPipes.at(0)->Send(nullptr);  // wait for the teacher
    roomPipes.at(1)->Send(nullptr);  // enter creation
    auto lobby = Lobby();
    const auto& lobbyPipes = service->LessonLobbyPipeService()->Pipes();
    lobbyPipes.at(1)->Send(
        std::make_shared<Dedoreruz::States::LessonLobbyGameState::StartGamePacket>(lobby->LessonInfo()));
  });
  h.StepFrames(20);
  for (auto i : {teacher, pupil}) {
    SCOPED_TRACE(i);
    On(i, [] {
      EXPECT_TRUE(LobbyRunning());
      EXPECT_FALSE(LessonObject());
    });
  }
  EXPECT_TRUE(In<LessonGameState>(teacher));
  EXPECT_TRUE(h.Client(teacher).CurrentRoom()->IsOpen());
  // The teacher dropped all three, the pupil its own start packet.
  const auto dropped = [&](std::size_t i) {
    int count = 0;
    for (const auto& line : LogOf(h.Device(i)))
      if (line == "[Pipe] Dropped a message from actor 2: not an accepted sender") ++count;
    return count;
  };
  EXPECT_EQ(dropped(teacher), 3);
  EXPECT_EQ(dropped(pupil), 1);
}

}  // namespace
}  // namespace Tests::Lessons

namespace Tests::Lessons {
namespace {

TEST_F(LessonFailures, ADeepLinkToAnotherLessonTakesThePupilOutOfItsRoomFirst) {
  const auto first = Start("first", kTeacherAddress);
  const std::string firstLink = TeacherCreatesTheLesson(first);
  const auto pupil = PupilJoins("pupil", firstLink);
  const std::string firstRoom = h.Client(pupil).CurrentRoom()->Name();
  // Made while the pupil is in a room: the pupil's last room list lacks it.
  const auto second = Start("second", kTeacherAddress);
  const std::string secondLink = TeacherCreatesTheLesson(second);
  ASSERT_NE(firstLink, secondLink);

  // The link to the other lesson: the pupil leaves, waits for the next room
  // list, then finds and joins the other room.
  On(pupil, [&] { Eng::ApplicationState::ActivateDeepLink(secondLink); });
  ASSERT_TRUE(Run([&] {
    const auto& room = h.Client(pupil).CurrentRoom();
    return room && room->Name() != firstRoom && On(pupil, [] { return CreationView() != nullptr; });
  }));
  EXPECT_EQ(h.Client(pupil).CurrentRoom()->Name(), h.Client(second).CurrentRoom()->Name());
  ASSERT_TRUE(Run([&] { return h.Client(first).CurrentRoom()->PlayerCount() == 1; }, 200));
}

}  // namespace
}  // namespace Tests::Lessons
