#include "lessons/platform/network/network_service.h"

#include <gtest/gtest.h>

#include <set>

#include "core/serialization/engine_stream_serializer.h"
#include "lessons/platform/network/network_test_support.h"

namespace Dedoreruz::Network {
namespace {

using Testing::NetworkServiceRig;

std::shared_ptr<LessonInfo> Lesson(const std::string& kind) {
  auto data = std::make_shared<LessonData>();
  data->SetName(kind);
  data->SetStateType("Dedoreruz.States.LessonGameState");
  return std::make_shared<LessonInfo>(data, LessonInfo::NewGuid(), std::make_shared<LessonSettings>());
}

class NetworkServiceTest : public NetworkServiceRig {
 protected:
  static constexpr std::size_t kTeacher = 0, kPupil = 1;
  // The teacher and the pupil, started with the given addresses.
  void AddBoth(const std::string& teacherAddress = kIdle, const std::string& pupilAddress = kIdle,
               const std::function<void()>& configureTeacher = nullptr) {
    Add("teacher", teacherAddress, configureTeacher);
    Add("pupil", pupilAddress);
  }
  // Connects and waits for the first room list.
  void ConnectBoth() {
    int lists = 0;
    for (std::size_t i : {kTeacher, kPupil}) {
      Eng::Device::Scope scope(D(i));
      S(i).ConnectAndWaitForLobbyList([&] { ++lists; }, [] { FAIL() << "refused"; }, 0.75f);
    }
    ASSERT_TRUE(Run([&] { return lists == 2; }));
  }
  // The teacher creates the lesson's room; the pupil has it in its list.
  std::shared_ptr<LessonInfo> CreateLesson(std::uint8_t maxPlayers = 2) {
    std::shared_ptr<LessonInfo> info;
    {
      Eng::Device::Scope scope(D(kTeacher));
      info = Lesson("Classroom");
      S(kTeacher).CreateRoom(info, [](const Net::RoomPtr&) {}, maxPlayers, [] {});
    }
    EXPECT_TRUE(Run([&] { return C(kTeacher).IsInRoom() && S(kPupil).RoomList().size() == 1; }));
    return info;
  }
};

TEST_F(NetworkServiceTest, ConnectReportsTheLobbyAndListWaitsForTheFirstRoomList) {
  AddBoth();
  std::vector<std::string> order;
  {
    Eng::Device::Scope scope(D(kTeacher));
    S(kTeacher).ConnectedToMaster.Subscribe([&] { order.push_back("master"); });
    S(kTeacher).RoomListReceived.Subscribe([&] { order.push_back("list"); });
    // A second Connect before the lobby is joined drops the first caller's handler.
    S(kTeacher).Connect([&] { order.push_back("first"); }, nullptr, 0.75f);
    ASSERT_FALSE(C(kTeacher).IsConnected());
  }
  ASSERT_TRUE(Run([&] { return C(kTeacher).State() == Net::ClientState::InLobby; }));
  EXPECT_EQ(order, (std::vector<std::string>{"master", "first", "list"}));
  EXPECT_EQ(C(kTeacher).GameVersion(), "1");
  EXPECT_TRUE(Logged(kTeacher, "[NetworkService] OnConnectedToMaster. UserId:user-teacher-1 NickName:teacher"));
  EXPECT_TRUE(Logged(kTeacher, "[NetworkService] OnJoinedLobby."));

  // The lobby and list notifications were one-shot.
  order.clear();
  {
    Eng::Device::Scope scope(D(kTeacher));
    S(kTeacher).OnRoomListUpdate({});
  }
  EXPECT_TRUE(order.empty());
}

TEST_F(NetworkServiceTest, ASecondConnectWhileConnectingDropsTheFirstHandlerAndTheConnection) {
  AddBoth();
  int first = 0, second = 0, refused = 0;
  {
    Eng::Device::Scope scope(D(kTeacher));
    S(kTeacher).Connect([&] { ++first; }, nullptr, 0.75f);
    // The client is connecting: this attempt cannot start, so the client
    // disconnects and the failure handler runs.
    S(kTeacher).Connect([&] { ++second; }, [&] { ++refused; }, 0.75f);
  }
  EXPECT_EQ(refused, 1);
  ASSERT_TRUE(Run([&] { return Error(kTeacher).has_value(); }));
  EXPECT_EQ(Error(kTeacher)->MessageInfo, std::optional<std::string>("DisconnectCause: ClientRequest"));
  h.StepFrames(5);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
}

TEST_F(NetworkServiceTest, AnAttemptThatCannotStartCallsTheFailureHandlerOnce) {
  AddBoth();
  h.Transport(kTeacher).RefuseNextConnect();
  int failures = 0, successes = 0;
  {
    Eng::Device::Scope scope(D(kTeacher));
    S(kTeacher).Connect([&] { ++successes; }, [&] { ++failures; }, 0.75f);
  }
  h.StepFrames(5);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(successes, 0);
  EXPECT_FALSE(Error(kTeacher).has_value());  // a refused start is no disconnection

  // The next attempt goes through; its failure handler is dropped once the list arrives.
  int listed = 0;
  {
    Eng::Device::Scope scope(D(kTeacher));
    S(kTeacher).ConnectAndWaitForLobbyList([&] { ++listed; }, [&] { ++failures; }, 0.75f);
  }
  ASSERT_TRUE(Run([&] { return listed == 1; }));
  EXPECT_EQ(failures, 1);
}

TEST_F(NetworkServiceTest, TheConfiguredRegionAppliesToOneAttemptOnly) {
  AddBoth(kIdle, "lessons://app/?playerType=EMPTY&region=us");
  C(kTeacher).Settings().FixedRegion = "eu";  // the configured region is "": set, although empty
  {
    Eng::Device::Scope scope(D(kTeacher));
    S(kTeacher).Connect(nullptr, nullptr, 0.75f);
  }
  ASSERT_TRUE(Run([&] { return C(kTeacher).IsConnected(); }));
  EXPECT_EQ(C(kTeacher).CloudRegion(), "local");
  EXPECT_EQ(C(kTeacher).Settings().FixedRegion, std::optional<std::string>("eu"));

  // The address's region, for this attempt.
  C(kPupil).Settings().FixedRegion = "eu";
  {
    Eng::Device::Scope scope(D(kPupil));
    S(kPupil).Connect(nullptr, nullptr, 0.75f);
  }
  ASSERT_TRUE(Run([&] { return C(kPupil).IsConnected(); }));
  EXPECT_EQ(C(kPupil).CloudRegion(), "us");
  EXPECT_EQ(C(kPupil).Settings().FixedRegion, std::optional<std::string>("eu"));
}

TEST_F(NetworkServiceTest, OfflineTheConnectionCountsAsALobbyWithAnEmptyList) {
  AddBoth(kIdle, kIdle, [] { Testing::SetConfigField("_isRoomServiceOffline", true); });
  int joined = 0, listed = 0;
  {
    Eng::Device::Scope scope(D(kTeacher));
    S(kTeacher).RoomListReceived.Subscribe([&] { ++listed; });
    S(kTeacher).Connect([&] { ++joined; }, nullptr, 0.75f);
  }
  ASSERT_TRUE(Run([&] { return joined == 1; }));
  EXPECT_EQ(listed, 1);
  EXPECT_TRUE(C(kTeacher).OfflineMode());
  EXPECT_TRUE(S(kTeacher).RoomList().empty());

  // The teacher can make its room and play alone.
  Net::RoomPtr joinedRoom;
  std::shared_ptr<LessonInfo> info;
  {
    Eng::Device::Scope scope(D(kTeacher));
    info = Lesson("Classroom");
    S(kTeacher).CreateRoom(info, [&](const Net::RoomPtr& room) { joinedRoom = room; }, 2, [] {});
  }
  ASSERT_TRUE(Run([&] { return joinedRoom != nullptr; }));
  EXPECT_EQ(joinedRoom->Name(), info->LessonName());
  EXPECT_TRUE(C(kTeacher).IsMasterClient());
}

TEST_F(NetworkServiceTest, TheLessonRoomCarriesItsOptionsAndTheLessonInfo) {
  AddBoth(kIdle, kIdle, [] { Testing::SetConfigField("createOrJoinDebugRooms", true); });
  ConnectBoth();
  auto info = CreateLesson();
  const auto& room = C(kTeacher).CurrentRoom();
  EXPECT_EQ(room->Name(), info->LessonName());
  EXPECT_EQ(room->MaxPlayers(), 2);
  EXPECT_TRUE(room->IsVisible());
  EXPECT_TRUE(room->IsOpen());
  EXPECT_TRUE(room->PublishUserId());
  EXPECT_EQ(room->EmptyRoomTtl(), 500);
  EXPECT_EQ(room->PlayerTtl(), 1000);
  EXPECT_EQ(room->PropertiesListedInLobby(),
            (std::vector<std::string>{"lessonName", "lessonInfo", "version", "isDebugRoom"}));
  EXPECT_EQ(room->CustomProperties().Keys(),
            (std::vector<std::string>{"lessonName", "lessonInfo", "isDebugRoom"}));
  EXPECT_TRUE(Logged(kTeacher, "[NetworkService] Creating room roomName=" + info->LessonName() +
                                   " DebugRoom=True"));

  // The pupil reads the lesson from its room list before joining.
  const auto& listed = S(kPupil).RoomList().front();
  EXPECT_EQ(RoomUtils::GetProperty<bool>(*listed, "isDebugRoom"), true);
  EXPECT_EQ(RoomUtils::GetProperty<std::string>(*listed, "lessonName"), info->LessonName());
  EXPECT_EQ(RoomUtils::GetProperty<std::int32_t>(*listed, "lessonName"), 0);
  Eng::Device::Scope scope(D(kPupil));
  auto read = NetworkUtil::GetInfo(*listed);
  ASSERT_TRUE(read && read->Data);
  EXPECT_EQ(read->LessonName(), info->LessonName());
  EXPECT_EQ(read->Data->StateType(), std::optional<std::string>("Dedoreruz.States.LessonGameState"));
}

TEST_F(NetworkServiceTest, JoiningCallsItsHandlersAndTheJoinCallbackStaysForLaterJoins) {
  AddBoth();
  ConnectBoth();
  auto info = CreateLesson();
  std::vector<std::string> order;
  {
    Eng::Device::Scope scope(D(kPupil));
    auto found = S(kPupil).FindRoom(info->LessonName());
    ASSERT_TRUE(found);
    S(kPupil).JoinRoom(
        found, [&](const Net::RoomInfoPtr& r) { order.push_back("found " + r->Name()); },
        [&](const Net::RoomPtr& r) { order.push_back("joined " + r->Name()); }, [] { FAIL(); });
    EXPECT_EQ(order.size(), 1u);  // found at once, joined later
  }
  ASSERT_TRUE(Run([&] { return C(kPupil).IsInRoom(); }));
  EXPECT_EQ(order, (std::vector<std::string>{"found " + info->LessonName(), "joined " + info->LessonName()}));
  bool sawJoinLine = false;
  for (const auto& line : Log(kPupil))
    sawJoinLine |= line.rfind("[NetworkService] On joined room:" + info->LessonName() + "properties:lessonName=", 0) == 0;
  EXPECT_TRUE(sawJoinLine);

  // Leave, come back to the lobby, join again without a new JoinRoom: the
  // old callback runs again.
  {
    Eng::Device::Scope scope(D(kPupil));
    C(kPupil).LeaveRoom();
  }
  ASSERT_TRUE(Run([&] { return C(kPupil).IsInLobby(); }));
  C(kPupil).JoinRoom(info->LessonName());
  ASSERT_TRUE(Run([&] { return C(kPupil).IsInRoom(); }));
  EXPECT_EQ(order.back(), "joined " + info->LessonName());
  EXPECT_EQ(order.size(), 3u);
}

Net::RoomInfoPtr Entry(const std::string& name, bool open, int players, int max,
                       std::optional<std::string> lessonName = std::nullopt) {
  Net::RoomListEntry e;
  e.Name = name;
  e.IsOpen = open;
  e.PlayerCount = players;
  e.MaxPlayers = static_cast<std::uint8_t>(max);
  if (lessonName) e.CustomProperties.Set("lessonName", *lessonName);
  return std::make_shared<Net::RoomInfo>(e);
}

TEST_F(NetworkServiceTest, FindRoomReportsMissingClosedAndFullRooms) {
  AddBoth();
  struct Case {
    const char* name;
    bool joinAny;
    std::string wanted;
    const char* expectRoom;  // nullptr: none
    const char* expectTitle;  // nullptr: no error
    const char* expectMessage;
  };
  const Net::RoomList list = {
      Entry("A", true, 2, 2),            // full
      Entry("B", false, 1, 2),           // closed
      Entry("C", true, 1, 2),            // first C
      Entry("C", true, 1, 3),            // second C
      Entry("Old", true, 1, 2, "New_x"),  // renamed by a reset
      Entry("D", true, 1, 2),
  };
  const Case cases[] = {
      {"missing", false, "Z", nullptr, "ZJQ_RoomNotFound_Title", "ZJQ_RoomNotFound_Description"},
      {"closed", false, "B", nullptr, "ZJQ_RoomIsClosed_Title", "ZJQ_RoomRoomIsClosed_Description"},
      {"full", false, "A", nullptr, "ZJQ_LobbyIsFull_Title", "ZJQ_LobbyIsFull_Description"},
      {"first of two", false, "C", "C", nullptr, nullptr},
      {"by its lesson name", false, "New_x", "Old", nullptr, nullptr},
      {"not by its old name", false, "Old", nullptr, "ZJQ_RoomNotFound_Title", "ZJQ_RoomNotFound_Description"},
      {"any open room with space", true, "A", "C", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Eng::Device::Scope scope(D(kPupil));
    ::Lessons::AppController::SMachine().StopAndClear();
    AppContext::SpecificConfig()->SetJoinAnyRoom(c.joinAny);
    S(kPupil).OnRoomListUpdate(list);
    auto found = S(kPupil).FindRoom(c.wanted);
    if (c.expectRoom) {
      ASSERT_TRUE(found);
      EXPECT_EQ(found->Name(), c.expectRoom);
      if (std::string(c.name) == "first of two") {
        EXPECT_EQ(found, list[2]);
      }
    } else {
      EXPECT_FALSE(found);
    }
    auto error = Testing::CurrentError();
    if (c.expectTitle) {
      ASSERT_TRUE(error);
      EXPECT_EQ(error->TitleKey, c.expectTitle);
      EXPECT_EQ(error->MessageKey, c.expectMessage);
      EXPECT_FALSE(error->MessageInfo);
      EXPECT_FALSE(error->HasButton);
    } else {
      EXPECT_FALSE(error);
    }
  }
}

TEST_F(NetworkServiceTest, ARoomWhoseLessonInfoDoesNotReadHasNone) {
  AddBoth();
  Eng::Device::Scope scope(D(kPupil));
  Net::RoomListEntry e;
  e.Name = "Forged";
  e.CustomProperties.Set("lessonInfo", Net::Bytes{0x10, 0, 0, 0, 2, 0, 0, 0, 1, 2, 3});
  EXPECT_EQ(NetworkUtil::GetInfo(Net::RoomInfo(e)), nullptr);
  e.CustomProperties.Set("lessonInfo", "not bytes");
  EXPECT_EQ(NetworkUtil::GetInfo(Net::RoomInfo(e)), nullptr);
  e.CustomProperties = {};
  EXPECT_EQ(NetworkUtil::GetInfo(Net::RoomInfo(e)), nullptr);
  // A record of another class in the bytes.
  auto data = std::make_shared<LessonData>();
  e.CustomProperties.Set("lessonInfo", Quarn::Serialization::EngineStreamSerializerUtil::Serialize(data));
  EXPECT_EQ(NetworkUtil::GetInfo(Net::RoomInfo(e)), nullptr);
}

TEST_F(NetworkServiceTest, EveryDisconnectionShowsTheCheckConnectionErrorWithItsCause) {
  AddBoth();
  ConnectBoth();
  {
    Eng::Device::Scope scope(D(kTeacher));
    S(kTeacher).DisconnectFromRoomNetwork();
  }
  h.Transport(kPupil).Drop();
  h.StepFrames(3);
  for (auto [i, cause] : {std::pair{kTeacher, "ClientRequest"}, std::pair{kPupil, "Timeout"}}) {
    auto error = Error(i);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->TitleKey, "ZJQ_CheckConnection_Title");
    EXPECT_EQ(error->MessageKey, "ZJQ_CheckConnection_Description");
    EXPECT_EQ(error->MessageInfo, std::optional<std::string>(std::string("DisconnectCause: ") + cause));
    EXPECT_TRUE(error->HasButton);
  }
}

TEST_F(NetworkServiceTest, AFailedCreationDisconnectsWhileConnectedAndAbortsOtherwise) {
  AddBoth();
  ConnectBoth();
  h.GetRelay().FailNextCreate(h.Transport(kTeacher).Connection(), 1, "busy");
  {
    Eng::Device::Scope scope(D(kTeacher));
    S(kTeacher).CreateRoom(Lesson("Classroom"), nullptr, 2, [] { FAIL(); });
  }
  ASSERT_TRUE(Run([&] { return Error(kTeacher).has_value(); }));
  EXPECT_EQ(Error(kTeacher)->MessageInfo, std::optional<std::string>("DisconnectCause: ClientRequest"));

  // Reported after the connection is gone: the aborted step.
  int aborted = 0;
  {
    Eng::Device::Scope scope(D(kTeacher));
    S(kTeacher).ConnectAborted.Subscribe([&] { ++aborted; });
    S(kTeacher).OnJoinRoomFailed(32758, "gone");
  }
  EXPECT_EQ(aborted, 1);
  EXPECT_TRUE(Logged(kTeacher,
                     "[NetworkService] OnConnectionAborted. hidenReconnect: False. changeRegionState: "
                     "False. roomListArrived: True"));
}

TEST_F(NetworkServiceTest, RoomEventsReachTheSubscribers) {
  AddBoth();
  ConnectBoth();
  auto info = CreateLesson();
  std::vector<std::string> teacher, pupil;
  {
    Eng::Device::Scope scope(D(kTeacher));
    S(kTeacher).PlayerEnteredRoom.Subscribe([&](const Net::PlayerPtr& p) { teacher.push_back("entered " + std::to_string(p->ActorNumber())); });
    S(kTeacher).PlayerLeftRoom.Subscribe([&](const Net::PlayerPtr& p) { teacher.push_back("left " + std::to_string(p->ActorNumber())); });
  }
  {
    Eng::Device::Scope scope(D(kPupil));
    S(kPupil).OnMasterSwitched.Subscribe([&](const Net::PlayerPtr& p) { pupil.push_back("master " + std::to_string(p->ActorNumber())); });
    S(kPupil).OnRoomLeft.Subscribe([&] { pupil.push_back("room left"); });
    S(kPupil).JoinRoom(S(kPupil).FindRoom(info->LessonName()), nullptr, nullptr, nullptr);
  }
  ASSERT_TRUE(Run([&] { return teacher.size() == 1; }));
  EXPECT_EQ(teacher, (std::vector<std::string>{"entered 2"}));
  {
    Eng::Device::Scope scope(D(kTeacher));
    S(kTeacher).SwitchMasterToOtherPlayer();
  }
  ASSERT_TRUE(Run([&] { return !pupil.empty(); }));
  EXPECT_EQ(pupil, (std::vector<std::string>{"master 2"}));
  EXPECT_TRUE(Logged(kPupil, "[NetworkService] OnMasterClientSwitched! New master is me!"));
  EXPECT_TRUE(Logged(kTeacher, "[NetworkService] OnMasterClientSwitched! New master ispupil"));
  {
    Eng::Device::Scope scope(D(kPupil));
    C(kPupil).LeaveRoom();
  }
  ASSERT_TRUE(Run([&] { return teacher.size() == 2 && pupil.size() == 2; }));
  EXPECT_EQ(teacher.back(), "left 2");
  EXPECT_EQ(pupil.back(), "room left");
}

TEST_F(NetworkServiceTest, SwitchingTheMasterWithNobodyElseSendsNothing) {
  AddBoth();
  ConnectBoth();
  CreateLesson();
  Eng::Device::Scope scope(D(kTeacher));
  const auto queued = C(kTeacher).QueuedOutgoing();
  S(kTeacher).SwitchMasterToOtherPlayer();
  EXPECT_EQ(C(kTeacher).QueuedOutgoing(), queued);
  EXPECT_TRUE(C(kTeacher).IsMasterClient());
}

TEST_F(NetworkServiceTest, ARegionPingLogsTheBestRegionAndTheSummary) {
  AddBoth();
  Eng::Device::Scope scope(D(kTeacher));
  S(kTeacher).OnRegionPingCompleted(Net::RegionHandler{"eu", "eu;21;us;asia"});
  const auto lines = Log(kTeacher);
  const auto first = std::find(lines.begin(), lines.end(), "[NetworkService] OnRegionPingCompleted eu");
  ASSERT_NE(first, lines.end());
  ASSERT_NE(first + 1, lines.end());
  EXPECT_EQ(*(first + 1), "[NetworkService] RegionPingSummary: eu;21;us;asia");
}

// Many names, each "Player_" and seven different characters of the 62
// letters and digits; over many names every one of the 62 turns up.
TEST_F(NetworkServiceTest, GeneratedPlayerNamesDrawOnlyFromTheLettersAndDigits) {
  AddBoth();
  Eng::Device::Scope scope(D(kTeacher));
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::set<char> used;
  std::set<std::string> names;
  for (int draw = 0; draw < 500; ++draw) {
    const std::string name = NetworkService::GenerateNewPlayerName();
    ASSERT_EQ(name.size(), 14u) << name;
    ASSERT_EQ(name.substr(0, 7), "Player_");
    std::set<char> distinct;
    for (char c : name.substr(7)) {
      EXPECT_NE(alphabet.find(c), std::string::npos) << "character " << static_cast<int>(c) << " in " << name;
      distinct.insert(c);
      used.insert(c);
    }
    EXPECT_EQ(distinct.size(), 7u) << name;
    names.insert(name);
  }
  EXPECT_EQ(used, std::set<char>(alphabet.begin(), alphabet.end()));
  EXPECT_GT(names.size(), 490u);
}

TEST_F(NetworkServiceTest, PlayerNamesHaveSevenDifferentCharacters) {
  AddBoth();
  Eng::Device::Scope scope(D(kTeacher));
  const std::string name = NetworkService::GenerateNewPlayerName();
  ASSERT_EQ(name.size(), 14u);
  EXPECT_EQ(name.rfind("Player_", 0), 0u);
  std::string tail = name.substr(7);
  std::sort(tail.begin(), tail.end());
  EXPECT_EQ(std::unique(tail.begin(), tail.end()), tail.end());
  for (char c : tail) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)));
  EXPECT_NE(NetworkService::GenerateNewPlayerName(), name);
}

}  // namespace
}  // namespace Dedoreruz::Network
