/*
 * Drives a few simulated devices against one in-process relay, frame by frame, and compares the
 * lines their callbacks logged with the expected ones. C(i) is a device's client, R(i) its
 * recorder and h the harness that steps the frames. A client call mostly tells just whether the
 * request was accepted; its outcome shows up after StepFrames has carried the messages to the
 * relay and back. Logs are compared whole, so a stage clears them before its call, and the order
 * of joins matters because it decides the actor numbers in the expected text. The pool, relay,
 * round-trip and thread tests build their own setup instead of using the shared fixture.
 */
#include "platform/room/room_client.h"

#include <gtest/gtest.h>

#include "platform/engine/scene/scene_object.h"
#include "platform/room/room_test_support.h"
#include "platform/room/wire.h"

namespace Net::Testing {
namespace {

using Frames = std::vector<std::int64_t>;

// ------------------------------------------------------------ connect, lobby

TEST_F(RoomScenario, ConnectGivesConnectedThenMasterThenLobbyAndAFirstEmptyList) {
  ASSERT_TRUE(C(kTeacher).Connect());
  EXPECT_FALSE(C(kTeacher).Connect());  // an attempt is running
  // The test itself does not ask for the lobby. The recorder does so when it hears "connected to
  // master", unless its autoLobby is switched off as in the offline test.
  h.StepFrames(4);
  EXPECT_EQ(R(kTeacher).log,
            Log({"connected", "connected to master", "lobby joined", "room list []"}));
  // The first two callbacks share frame 2. The lobby request then needs its own trip to the relay,
  // so its answer and the first list arrive together in frame 3.
  EXPECT_EQ(R(kTeacher).frames, Frames({2, 2, 3, 3}));
  EXPECT_TRUE(C(kTeacher).IsInLobby());
  EXPECT_EQ(C(kTeacher).CloudRegion(), "local");
  EXPECT_EQ(C(kTeacher).LocalPlayer()->UserId(), "user-teacher-1");
  // -1 is the actor number outside a room; a real one comes with the join and is given up again on
  // leaving.
  EXPECT_EQ(C(kTeacher).LocalPlayer()->ActorNumber(), -1);
}

TEST_F(RoomScenario, ARefusedStartReturnsFalseAndRaisesNothing) {
  // The refusal counts for one attempt. It must leave the client disconnected, or the second
  // Connect below would be turned down as already running.
  h.Transport(kPupil1).RefuseNextConnect();
  EXPECT_FALSE(C(kPupil1).Connect());
  h.StepFrames(4);
  EXPECT_TRUE(R(kPupil1).log.empty());
  EXPECT_TRUE(C(kPupil1).Connect());
  h.StepFrames(4);
  // The four lines of a normal connect: connected, connected to master, lobby joined and the first
  // list.
  EXPECT_EQ(R(kPupil1).log.size(), 4u);
}

TEST_F(RoomScenario, RegionsAndGameVersionsKeepRoomsApart) {
  C(kPupil1).Settings().FixedRegion = "";  // set, but empty: the default region
  C(kPupil2).Settings().FixedRegion = "eu";
  ConnectAll();
  EXPECT_EQ(C(kPupil1).CloudRegion(), "local");
  EXPECT_EQ(C(kPupil2).CloudRegion(), "eu");
  ClearLogs();
  CreateRoom();
  h.StepFrames(2);
  // The teacher has no region set and this pupil an empty one. Both end up in "local", so the
  // teacher's room is listed here, with 1 of 2 places taken.
  EXPECT_EQ(R(kPupil1).log, Log({"room list [Math_abc(open 1/2)]"}));
  EXPECT_TRUE(R(kPupil2).log.empty());
  ASSERT_TRUE(C(kPupil2).JoinRoom("Math_abc"));
  // The name is right but the region differs, so the relay answers as if the room did not exist
  // rather than with a special region error.
  h.StepFrames(3);
  EXPECT_EQ(R(kPupil2).log, Log({"room join failed 32758 Room 'Math_abc' does not exist."}));
}

// ------------------------------------------------------------ create, join

TEST_F(RoomScenario, CreateRaisesCreatedThenJoinedAndListsReachTheLobby) {
  ConnectAll();
  ClearLogs();
  ASSERT_TRUE(C(kTeacher).CreateRoom("Math_abc", LessonOptions()));
  // One request at a time: until the relay has answered the first create, a second one is refused
  // locally and raises no callback.
  EXPECT_FALSE(C(kTeacher).CreateRoom("Other", LessonOptions()));  // a request is running
  h.StepFrames(2);
  EXPECT_EQ(R(kTeacher).log, Log({"room created", "room joined Math_abc as 1"}));
  // Created and joined come from one answer and are raised in the same dispatch, so no frame
  // exists in which the creator knows the room but is not in it.
  EXPECT_EQ(R(kTeacher).frames[0], R(kTeacher).frames[1]);
  EXPECT_TRUE(C(kTeacher).IsMasterClient());
  EXPECT_FALSE(C(kTeacher).IsInLobby());
  // The creator has left the lobby and gets no list; the two pupils are still in it and do.
  for (auto i : {kPupil1, kPupil2}) {
    EXPECT_EQ(R(i).log, Log({"room list [Math_abc(open 1/2)]"}));
    // Only the lobby-visible keys, in their declared order.
    EXPECT_EQ(R(i).lastList.at(0)->CustomProperties().Keys(),
              (std::vector<std::string>{"lessonName", "lessonInfo", "isDebugRoom"}));
  }
  // A room name that exists already.
  ClearLogs();
  // The relay decides whether a name is taken, so the call is accepted here and fails later
  // through the callback.
  ASSERT_TRUE(C(kPupil1).CreateRoom("Math_abc", LessonOptions()));
  h.StepFrames(2);
  EXPECT_EQ(R(kPupil1).log,
            Log({"room creation failed 32766 A room named 'Math_abc' exists already."}));
  // A failed request puts the client back where it was before, here the lobby, so it can try again
  // without reconnecting.
  EXPECT_TRUE(C(kPupil1).IsInLobby());
  // A failed create changes no room, so the other lobby member is sent no new list.
  EXPECT_TRUE(R(kPupil2).log.empty());
}

TEST_F(RoomScenario, JoinByNameAndTheMissingClosedAndFullCases) {
  ConnectAll();
  CreateRoom("Math_abc", 2);
  ClearLogs();
  ASSERT_TRUE(C(kPupil1).JoinRoom("Nope"));
  h.StepFrames(2);
  EXPECT_EQ(R(kPupil1).log, Log({"room join failed 32758 Room 'Nope' does not exist."}));
  EXPECT_TRUE(C(kPupil1).IsInLobby());

  ClearLogs();
  ASSERT_TRUE(C(kPupil1).JoinRoom("Math_abc"));
  h.StepFrames(3);
  EXPECT_EQ(R(kPupil1).log, Log({"room joined Math_abc as 2"}));
  EXPECT_EQ(R(kTeacher).log, Log({"player entered 2"}));
  // A full room stays in the list, now at 2/2; being full shows only in the numbers and in a
  // refused join.
  EXPECT_EQ(R(kPupil2).log, Log({"room list [Math_abc(open 2/2)]"}));
  auto players = C(kPupil1).PlayerList();
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[0]->ActorNumber(), 1);
  EXPECT_EQ(players[0]->NickName(), "teacher");
  EXPECT_EQ(players[0]->UserId(), "user-teacher-1");  // the room publishes user ids
  EXPECT_TRUE(players[0]->IsMasterClient());
  // Compares pointers: the player list holds the very object LocalPlayer returns, not a second one
  // with the same data.
  EXPECT_EQ(players[1], C(kPupil1).LocalPlayer());

  ClearLogs();
  ASSERT_TRUE(C(kPupil2).JoinRoom("Math_abc"));
  h.StepFrames(2);
  EXPECT_EQ(R(kPupil2).log, Log({"room join failed 32765 Room 'Math_abc' is full."}));

  // Closed rooms stay listed, and refuse joins.
  ClearLogs();
  // The master check runs on the device itself, so a pupil gets false straight away and the room
  // stays open.
  EXPECT_FALSE(C(kPupil1).CurrentRoom()->SetIsOpen(false));  // not the master
  ASSERT_TRUE(C(kTeacher).CurrentRoom()->SetIsOpen(false));
  EXPECT_FALSE(C(kTeacher).CurrentRoom()->IsOpen());  // at once
  // The close and the leave are both pending when the frames run. The lobby gets a list for each
  // change, first closed at 2/2, then closed at 1/2.
  ASSERT_TRUE(C(kPupil1).LeaveRoom());
  h.StepFrames(4);
  EXPECT_EQ(R(kPupil2).log,
            Log({"room list [Math_abc(closed 2/2)]", "room list [Math_abc(closed 1/2)]"}));
  ClearLogs();
  // One place is free again at 1/2, so this refusal can come only from the closed flag and not
  // from the player count.
  ASSERT_TRUE(C(kPupil2).JoinRoom("Math_abc"));
  h.StepFrames(2);
  EXPECT_EQ(R(kPupil2).log, Log({"room join failed 32764 Room 'Math_abc' is closed."}));
}

TEST_F(RoomScenario, InjectedCreateAndJoinFailuresReachTheirCallbacks) {
  ConnectAll();
  ClearLogs();
  // The failure is tied to the teacher's connection and used up by its next create, which is why
  // CreateRoom further down succeeds with the same client.
  h.GetRelay().FailNextCreate(h.Transport(kTeacher).Connection(), ErrorCode::InternalServerError,
                              "injected");
  ASSERT_TRUE(C(kTeacher).CreateRoom("Math_abc", LessonOptions()));
  h.StepFrames(2);
  EXPECT_EQ(R(kTeacher).log, Log({"room creation failed -1 injected"}));
  CreateRoom();
  // The room really has a free place (1 of 2). The "full" answer is purely the injected one, which
  // shows that code and text are passed through unchanged.
  h.GetRelay().FailNextJoin(h.Transport(kPupil1).Connection(), ErrorCode::GameFull, "full");
  ClearLogs();
  ASSERT_TRUE(C(kPupil1).JoinRoom("Math_abc"));
  h.StepFrames(2);
  EXPECT_EQ(R(kPupil1).log, Log({"room join failed 32765 full"}));
}

// ------------------------------------------------------------ properties

TEST_F(RoomScenario, PropertiesChangeAtOnceForTheSetterThenReachEveryMember) {
  ConnectAll();
  CreateRoom();
  Join(kPupil1);
  ClearLogs();
  auto room = C(kTeacher).CurrentRoom();
  // A null value removes its key: "private" is gone afterwards, yet the callback still names it
  // among the changed keys.
  ASSERT_TRUE(room->SetCustomProperties(Properties{{"lessonName", "Math_new"}, {"private", Value()}}));
  EXPECT_EQ(room->CustomProperties().Get("lessonName"), Value("Math_new"));
  EXPECT_FALSE(room->CustomProperties().Contains("private"));
  // The setter's copy is already new at this point, but its callback waits for dispatch like that
  // of the other members.
  EXPECT_TRUE(R(kTeacher).log.empty());  // never inside the call
  h.StepFrames(2);
  for (auto i : {kTeacher, kPupil1})
    EXPECT_EQ(R(i).log, Log({"room properties changed lessonName,private"}));
  EXPECT_EQ(C(kPupil1).CurrentRoom()->CustomProperties().Get("lessonName"), Value("Math_new"));
  // One list for one request: "lessonName" is visible to the lobby, the removed "private" is not.
  EXPECT_EQ(R(kPupil2).log, Log({"room list [Math_abc(open 2/2)]"}));
  EXPECT_EQ(R(kPupil2).lastList[0]->CustomProperties().Get("lessonName"), Value("Math_new"));

  // A key the lobby does not see brings no list.
  ClearLogs();
  ASSERT_TRUE(room->SetCustomProperties(Properties{{"private", 9}}));
  h.StepFrames(2);
  EXPECT_TRUE(R(kPupil2).log.empty());

  // Only the master client changes the room; a forged request is refused by the relay.
  ClearLogs();
  EXPECT_FALSE(C(kPupil1).CurrentRoom()->SetCustomProperties(Properties{{"lessonName", "x"}}));
  // Puts an encoded frame straight on the link, past the client's own master check, to show that
  // the relay checks the sender again.
  h.Transport(kPupil1).InjectToRelay(
      Encode(C2R::Message(C2R::SetRoomProperties{Properties{{"lessonName", "hacked"}}})));
  h.StepFrames(2);
  EXPECT_EQ(room->CustomProperties().Get("lessonName"), Value("Math_new"));
  EXPECT_TRUE(R(kTeacher).log.empty());
  auto relayLog = h.Hub().Log().Messages();
  ASSERT_FALSE(relayLog.empty());
  // Connection 2 is the first pupil's. The refusal is logged at the relay, and the teacher hears
  // nothing of it.
  EXPECT_EQ(relayLog.back(),
            "[Relay] connection 2: SetRoomProperties refused: only the master client may");

  // Player properties: own player only, to every member.
  ClearLogs();
  // Player properties need no master rights but belong to their player. Entry 0 of the list below
  // is the teacher, so the pupil's attempt on it returns false.
  ASSERT_TRUE(C(kPupil1).LocalPlayer()->SetCustomProperties(Properties{{"ping", 30}}));
  EXPECT_FALSE(C(kPupil1).PlayerList()[0]->SetCustomProperties(Properties{{"ping", 1}}));
  h.StepFrames(2);
  for (auto i : {kTeacher, kPupil1}) EXPECT_EQ(R(i).log, Log({"player properties changed 2 ping"}));
  EXPECT_EQ(C(kTeacher).CurrentRoom()->GetPlayer(2)->CustomProperties().Get("ping"), Value(30));
}

// ------------------------------------------------------------ events

class RoomOfThree : public RoomScenario {
 protected:
  // Joins one after the other so that the teacher is actor 1, the first pupil 2 and the second 3;
  // the expected lines in the derived tests depend on these numbers. Logs are cleared last so that
  // a test starts with empty ones.
  void SetUp() override {
    RoomScenario::SetUp();
    ConnectAll();
    CreateRoom("Math_abc", 4);
    Join(kPupil1);
    Join(kPupil2);
    ClearLogs();
  }
};

TEST_F(RoomOfThree, EventsReachEachReceiverGroupInSendOrder) {
  auto& t = C(kTeacher);
  EXPECT_TRUE(t.SendRoomEvent(1, "a", {ReceiverGroup::All, {}}));
  EXPECT_TRUE(t.SendRoomEvent(2, "b", {ReceiverGroup::Others, {}}));
  EXPECT_TRUE(t.SendRoomEvent(3, "c", {ReceiverGroup::MasterClient, {}}));
  // A list of actors takes the place of the group: with {3} only actor 3 gets the event, although
  // the group says Others.
  EXPECT_TRUE(t.SendRoomEvent(4, "d", {ReceiverGroup::Others, {3}}));
  // Naming the sender delivers to it in spite of Others, and naming it twice still gives one
  // delivery: the teacher logs event 5 once.
  EXPECT_TRUE(t.SendRoomEvent(5, "e", {ReceiverGroup::Others, {1, 1}}));
  EXPECT_TRUE(C(kPupil1).SendRoomEvent(10, "p", {ReceiverGroup::MasterClient, {}}));
  // The sender's own copy comes back through the relay, never inside the call.
  EXPECT_TRUE(R(kTeacher).log.empty());
  h.StepFrames(2);
  // Events 2 and 4 are absent because they did not address the teacher. Event 10 comes from the
  // pupil and counts as the master's because actor 1 is the master.
  EXPECT_EQ(R(kTeacher).log, Log({"event 1 from 1: string \"a\"", "event 3 from 1: string \"c\"",
                                  "event 5 from 1: string \"e\"", "event 10 from 2: string \"p\""}));
  EXPECT_EQ(R(kPupil1).log, Log({"event 1 from 1: string \"a\"", "event 2 from 1: string \"b\""}));
  EXPECT_EQ(R(kPupil2).log, Log({"event 1 from 1: string \"a\"", "event 2 from 1: string \"b\"",
                                 "event 4 from 1: string \"d\""}));
}

TEST_F(RoomOfThree, OneSenderKeepsOneOrderForEventsPropertiesAndTicks) {
  auto& t = C(kTeacher);
  t.SendRoomEvent(100, ValueArray{Value(0), Value(1), Value(Bytes{9})}, {ReceiverGroup::All, {}});
  h.StepFrame();
  // The property change and event 101 leave in the same frame. Receivers must still see the change
  // first, so properties and events have to share one outgoing queue.
  t.CurrentRoom()->SetCustomProperties(Properties{{"isDebugRoom", true}});
  t.SendRoomEvent(101, 1, {ReceiverGroup::Others, {}});
  h.StepFrame();
  t.SendRoomEvent(102, 2, {ReceiverGroup::Others, {}});
  h.StepFrames(3);
  EXPECT_EQ(R(kPupil1).log,
            Log({"event 100 from 1: object[] [int32 0, int32 1, byte[](1)]",
                 "room properties changed isDebugRoom", "event 101 from 1: int32 1",
                 "event 102 from 1: int32 2"}));
  // Both receivers agree on the whole sequence, not just on its parts, so the order is the room's
  // and not one device's.
  EXPECT_EQ(R(kPupil1).log, R(kPupil2).log);
}

TEST_F(RoomOfThree, EventsOutsideARoomAreRefused) {
  // After the leave has gone through there is no room to address, so the send is refused at once
  // instead of being queued for a later room.
  C(kPupil2).LeaveRoom();
  h.StepFrames(3);
  EXPECT_FALSE(C(kPupil2).SendRoomEvent(1, 1));
}

// ------------------------------------------------------------ remote calls

TEST_F(RoomOfThree, RemoteCallsRunAtOnceWhereTheTargetIsLocalAndRelayOtherwise) {
  // Creations and calls aimed at this device are logged inside the API call, outside the dispatch
  // step, so the fixture has to permit that here.
  allowOutsideDispatch = true;
  auto lesson = C(kTeacher).CreateRoomObject("Lesson");
  ASSERT_TRUE(lesson);
  h.StepFrames(2);
  ClearLogs();
  // tv and pv are the teacher's and the first pupil's own views of the same object, both with id
  // 1. Which one makes the call decides the sender in the log, 1 or 2.
  auto* tv = lesson->GetNetworkView();
  auto* pv = C(kPupil1).FindView(1);
  ASSERT_TRUE(pv);
  ValueArray args{Value(2), Value(Bytes{7})};
  const std::string rpc = "rpc on view 1 from ";
  const std::string argText = ": object[] [int32 2, byte[](1)]";

  // All: here, inside the call; the others through the relay.
  ASSERT_TRUE(tv->Rpc("OnReceiveObjectRPC", RpcTarget::All, args));
  EXPECT_EQ(R(kTeacher).log, Log({rpc + "1" + argText}));
  EXPECT_NE(R(kTeacher).phases[0], Eng::FramePhase::Dispatch);
  h.StepFrames(2);
  // Still one line after the relay's round: the caller has run the method already and must not get
  // a second copy.
  EXPECT_EQ(R(kTeacher).log.size(), 1u);
  EXPECT_EQ(R(kPupil1).log, Log({rpc + "1" + argText}));
  EXPECT_EQ(R(kPupil2).log, Log({rpc + "1" + argText}));

  // All via server: everyone, the caller too, through the relay.
  ClearLogs();
  ASSERT_TRUE(pv->Rpc("OnReceiveObjectRPC", RpcTarget::AllViaServer, args));
  // Unlike All, this target does not run early on the caller. The pupil waits for the relay too,
  // so everyone gets the call through the same queue.
  EXPECT_TRUE(R(kPupil1).log.empty());
  h.StepFrames(2);
  for (auto i : {kTeacher, kPupil1, kPupil2}) EXPECT_EQ(R(i).log, Log({rpc + "2" + argText}));

  // Master client: from a pupil through the relay; on the master at once.
  ClearLogs();
  // The pupil calls first but is logged second: its call travels through the relay, while the
  // master's own call below runs on the spot.
  ASSERT_TRUE(pv->Rpc("OnReceiveObjectRPC", RpcTarget::MasterClient, args));
  ASSERT_TRUE(tv->Rpc("OnReceiveObjectRPC", RpcTarget::MasterClient, args));
  EXPECT_EQ(R(kTeacher).log, Log({rpc + "1" + argText}));
  h.StepFrames(2);
  EXPECT_EQ(R(kTeacher).log, Log({rpc + "1" + argText, rpc + "2" + argText}));
  EXPECT_TRUE(R(kPupil1).log.empty());
  EXPECT_TRUE(R(kPupil2).log.empty());

  // One player; others.
  ClearLogs();
  ASSERT_TRUE(tv->Rpc("OnReceiveObjectRPC", C(kTeacher).CurrentRoom()->GetPlayer(3), args));
  // Naming the local player is the same as a local call: it is logged before any frame is stepped,
  // while the call to actor 3 still waits in the queue.
  ASSERT_TRUE(tv->Rpc("OnReceiveObjectRPC", C(kTeacher).LocalPlayer(), args));
  ASSERT_TRUE(pv->Rpc("OnReceiveObjectRPC", RpcTarget::Others, args));
  EXPECT_EQ(R(kTeacher).log, Log({rpc + "1" + argText}));
  h.StepFrames(2);
  EXPECT_EQ(R(kTeacher).log, Log({rpc + "1" + argText, rpc + "2" + argText}));
  EXPECT_EQ(R(kPupil1).log, Log{});
  // Actor 3 gets the teacher's direct call and the pupil's call to Others, in that order.
  EXPECT_EQ(R(kPupil2).log, Log({rpc + "1" + argText, rpc + "2" + argText}));

  // A method the view does not have.
  Eng::Device::Scope scope(h.Device(kTeacher));
  // Rpc returns true because the call itself was accepted. A method without a receiver shows up as
  // an error in the log of the device that runs the call.
  ASSERT_TRUE(tv->Rpc("Nope", RpcTarget::All));
  EXPECT_EQ(h.Device(kTeacher).Log().Messages(Eng::LogType::Error).back(),
            "[Room] No receiver for 'Nope' on view 1");
}

// ------------------------------------------------------------ creation

TEST_F(RoomScenario, CreationsReachTheRoomAndReplayToALateJoinerAfterItsJoin) {
  // Both creators log "created" inside their own call, so lines appear outside the dispatch step.
  allowOutsideDispatch = true;
  ConnectAll();
  CreateRoom("Math_abc", 4);
  Join(kPupil1);
  ClearLogs();
  auto lesson = C(kTeacher).CreateRoomObject("Lesson", {}, Quat::Identity(), 0, ValueArray{Value(5)});
  ASSERT_TRUE(lesson);
  EXPECT_EQ(lesson->GetNetworkView()->ViewID(), 1);
  // The pool hands objects out inactive; the client has switched this one on by the time the call
  // returns.
  EXPECT_TRUE(lesson->IsActive());
  EXPECT_EQ(R(kTeacher).log, Log({"created Lesson view 1 owner 0 data object[] [int32 5]"}));
  EXPECT_FALSE(C(kPupil1).CreateRoomObject("Lesson"));  // master only
  auto hero = C(kPupil1).CreatePlayerObject("Hero", Vec3{1, 2, 0});
  ASSERT_TRUE(hero);
  // Player objects take their ids from the actor number, so actor 2's first is 2001. Room objects
  // count from 1, and the two kinds do not collide here.
  EXPECT_EQ(hero->GetNetworkView()->ViewID(), 2001);
  auto temp = C(kTeacher).CreateRoomObject("Temp");
  EXPECT_EQ(temp->GetNetworkView()->ViewID(), 2);
  h.StepFrames(2);
  // Waits for the object to arrive, so that the refusal is about rights and not about an unknown
  // view. The pupil neither controls object 2 nor is the master.
  EXPECT_FALSE(C(kPupil1).Destroy(C(kPupil1).FindObject(2)));  // neither controller nor master
  ASSERT_TRUE(C(kTeacher).Destroy(temp));
  h.StepFrames(2);
  // The pupil's own Hero comes first because it was logged inside the call; the teacher's objects
  // had to travel. On the teacher's side it is the other way round.
  EXPECT_EQ(R(kPupil1).log, Log({"created Hero view 2001 owner 2 data none",
                                 "created Lesson view 1 owner 0 data object[] [int32 5]",
                                 "created Temp view 2 owner 0 data none", "destroyed view 2"}));
  EXPECT_EQ(R(kTeacher).log, Log({"created Lesson view 1 owner 0 data object[] [int32 5]",
                                  "created Temp view 2 owner 0 data none",
                                  "created Hero view 2001 owner 2 data none", "destroyed view 2"}));
  // Room objects have owner 0 and are controlled by the current master, so the same view is "mine"
  // on the teacher's device and not on the pupil's.
  auto* teacherView = C(kTeacher).FindView(1);
  auto* pupilView = C(kPupil1).FindView(1);
  EXPECT_TRUE(teacherView->IsMine());
  EXPECT_FALSE(pupilView->IsMine());
  EXPECT_TRUE(pupilView->IsRoomView());
  EXPECT_EQ(pupilView->ControllerActorNr(), 1);
  EXPECT_EQ(static_cast<BasicNetworkObject*>(C(kTeacher).FindObject(2001).get())->Position,
            (Vec3{1, 2, 0}));

  // The late joiner: room joined, then the live creations in creation order.
  ClearLogs();
  ASSERT_TRUE(C(kPupil2).JoinRoom("Math_abc"));
  h.StepFrames(2);
  // Temp is missing because it was destroyed before this join: the relay replays only creations
  // that are still live.
  EXPECT_EQ(R(kPupil2).log, Log({"room joined Math_abc as 3",
                                 "created Lesson view 1 owner 0 data object[] [int32 5]",
                                 "created Hero view 2001 owner 2 data none"}));
  EXPECT_EQ(R(kTeacher).log, Log({"player entered 3"}));
  EXPECT_EQ(h.GetRelay().FindRoom("Math_abc")->cachedViewIds, (std::vector<std::int32_t>{1, 2001}));
  // The next room object id follows the highest one the new member knows.
  ASSERT_TRUE(C(kTeacher).ChangeMaster(C(kTeacher).CurrentRoom()->GetPlayer(3)));
  h.StepFrames(2);
  auto next = C(kPupil2).CreateRoomObject("Board");
  ASSERT_TRUE(next);
  // Temp had id 2 as well, but it was gone before actor 3 joined. The highest room id this client
  // knows is 1, so it hands out 1 + 1 = 2 again.
  EXPECT_EQ(next->GetNetworkView()->ViewID(), 2);
}

TEST(TemplatePoolTest, UnknownTemplateLogsAndCreatesNothing) {
  Eng::Device device;
  // The pool is given no device and logs to the current one, so a scope has to be open for the
  // error to end up in this device's log.
  Eng::Device::Scope scope(device);
  TemplatePool pool;
  pool.Register("Lesson", [] { return std::make_shared<BasicNetworkObject>("Lesson"); });
  auto o = pool.Instantiate("Lesson", Vec3{1, 0, 0}, Quat::Identity());
  ASSERT_TRUE(o);
  // Instantiate leaves the object inactive; switching it on is left to whoever asked for it.
  EXPECT_FALSE(o->IsActive());
  // An unknown name gives a null object and one error line, not an exception.
  EXPECT_FALSE(pool.Instantiate("Ghost", {}, {}));
  EXPECT_EQ(device.Log().Messages(Eng::LogType::Error),
            (std::vector<std::string>{"Template 'Ghost' not found"}));
}

// ------------------------------------------------------------ ticks

TEST_F(RoomScenario, TicksAreWrittenWhileAloneAndReadInOrderByOthers) {
  allowOutsideDispatch = true;
  pools[kTeacher]->observe = true;
  pools[kPupil1]->observe = true;
  ConnectAll({kTeacher, kPupil1});
  CreateRoom();
  ClearLogs();
  auto start = h.Device(kTeacher).Clock().FrameCount();
  ASSERT_TRUE(C(kTeacher).CreateRoomObject("OnlineSync"));
  // At 60 frames and 10 ticks per second a tick falls on every sixth frame, so 13 frames in a row
  // contain at least two.
  h.StepFrames(13);
  std::vector<std::string> writes;
  for (std::size_t i = 0; i < R(kTeacher).log.size(); ++i) {
    // rfind with position 0 can match only at the very start, so this is a "starts with" test.
    if (R(kTeacher).log[i].rfind("tick write", 0) == 0) {
      writes.push_back(R(kTeacher).log[i]);
      EXPECT_EQ(R(kTeacher).frames[i] % 6, 0);
      EXPECT_EQ(R(kTeacher).phases[i], Eng::FramePhase::SerializationTick);
    }
  }
  EXPECT_GE(writes.size(), 2u);
  // Nobody else is in the room yet, and still ticks are written and counted from 1.
  EXPECT_EQ(writes[0], "tick write view 1 #1");
  EXPECT_GT(start, 0);

  ClearLogs();
  ASSERT_TRUE(C(kPupil1).JoinRoom("Math_abc"));
  h.StepFrames(20);
  std::vector<std::string> reads;
  for (auto& l : R(kPupil1).log)
    if (l.rfind("tick read", 0) == 0) reads.push_back(l);
  ASSERT_GE(reads.size(), 3u);
  // Reliable and in order: consecutive counters.
  int first = std::stoi(reads[0].substr(reads[0].find('#') + 1));
  // The teacher has been writing since before the join, so the first counter read is not assumed
  // to be 1. From there on each must be one higher: a lost, repeated or swapped tick would break
  // the row.
  for (std::size_t i = 0; i < reads.size(); ++i)
    EXPECT_EQ(reads[i], "tick read view 1 #" + std::to_string(first + static_cast<int>(i)) + " from 1");
  // The joiner must know the room and then the object before a tick can reach its view, hence
  // these two lines ahead of the reads.
  EXPECT_EQ(R(kPupil1).log[0], "room joined Math_abc as 2");
  EXPECT_EQ(R(kPupil1).log[1], "created OnlineSync view 1 owner 0 data none");
}

// A tick written out of the tick rate goes in order with the messages around
// it: a receiver reads it before an event sent after it.
TEST_F(RoomScenario, ATickWrittenNowReachesOthersBeforeWhatIsSentAfterIt) {
  allowOutsideDispatch = true;
  pools[kTeacher]->observe = true;
  pools[kPupil1]->observe = true;
  ConnectAll({kTeacher, kPupil1});
  CreateRoom();
  ASSERT_TRUE(C(kTeacher).CreateRoomObject("OnlineSync"));
  ASSERT_TRUE(C(kPupil1).JoinRoom("Math_abc"));
  // Leaves time for the join, the creation and some regular ticks, so the step below starts from a
  // settled room.
  h.StepFrames(20);
  // One frame after a regular tick (every sixth frame), so none is due.
  while (h.Device(kTeacher).Clock().FrameCount() % 6 != 1) h.StepFrame();
  ClearLogs();
  C(kTeacher).SerializeNow();
  C(kTeacher).SendRoomEvent(100, 7, {ReceiverGroup::Others, {}});
  // The frame number is 1 past a multiple of six, so two more frames reach no regular tick. The
  // write and the read checked below can come only from SerializeNow.
  h.StepFrames(2);
  ASSERT_GE(R(kTeacher).log.size(), 1u);
  EXPECT_EQ(R(kTeacher).log[0].rfind("tick write view 1 #", 0), 0u) << R(kTeacher).log[0];
  ASSERT_GE(R(kPupil1).log.size(), 2u);
  EXPECT_EQ(R(kPupil1).log[0].rfind("tick read view 1 #", 0), 0u) << R(kPupil1).log[0];
  EXPECT_EQ(R(kPupil1).log[1], "event 100 from 1: int32 7");
}

// Writes an int32 and a float but reads two int32s, so a read fails halfway. The gap between reads
// and completed shows that reading started and did not finish.
class ThrowingReader : public IRoomObservable {
 public:
  void OnRoomSerializeView(SerializationStream& stream, const MessageInfo&) override {
    if (stream.IsWriting()) {
      stream.SendNext(1);
      stream.SendNext(2.5f);
    } else {
      ++reads;
      // This one succeeds and takes the int32 at position 0, so the failure below is reported at
      // position 1.
      stream.ReceiveInt32();
      stream.ReceiveInt32();  // wrong kind: ends this tick's reading
      ++completed;
    }
  }
  int reads = 0, completed = 0;
};

// An engine component that observes a view and hears the room's callbacks.
class WatcherComponent : public Eng::Behaviour, public IRoomObservable, public IRoomCallbacks {
 public:
  void OnRoomSerializeView(SerializationStream& stream, const MessageInfo&) override {
    ++serialized;
    if (stream.IsWriting()) stream.SendNext(serialized);
  }
  void OnPlayerEnteredRoom(const PlayerPtr&) override { ++entered; }
  int serialized = 0, entered = 0;
};

// A plain observer that is not an engine object, so the view holds it weakly. It counts writes and
// reads alike.
class CountingReader : public IRoomObservable {
 public:
  void OnRoomSerializeView(SerializationStream& stream, const MessageInfo&) override {
    ++calls;
    if (stream.IsWriting()) stream.SendNext(calls);
  }
  int calls = 0;
};

// On a real-time clock a tick is due whenever the frame times added up since
// the last tick reach the tick interval (100 ms at 10 per second); what is
// over carries on, and one long frame gives one tick.
TEST_F(RoomScenario, OnARealTimeClockTicksFollowTheAddedUpFrameTimes) {
  pools[kTeacher]->observe = true;
  ConnectAll({kTeacher});
  CreateRoom();
  ASSERT_TRUE(C(kTeacher).CreateRoomObject("OnlineSync"));
  auto& clock = h.Device(kTeacher).Clock();
  // Switches from fixed frame counts to measured time, so ticks no longer fall on every sixth
  // frame.
  clock.SetRealTime(true);
  ClearLogs();
  const std::int64_t ms = 1'000'000;
  const std::int64_t deltas[] = {30, 30, 30, 30, 30, 30, 30, 250, 30, 30, 30};
  std::vector<int> tickFrames;
  for (std::size_t i = 0; i < std::size(deltas); ++i) {
    // Values are milliseconds and the clock takes nanoseconds. The delta applies to the next
    // frame, so it is set again before each step.
    clock.SetNextFrameDelta(deltas[i] * ms);
    const auto before = R(kTeacher).log.size();
    h.StepFrame();
    // Looks only at the lines this frame added and notes the frame's number counted from 1.
    for (auto j = before; j < R(kTeacher).log.size(); ++j)
      if (R(kTeacher).log[j].rfind("tick write", 0) == 0) tickFrames.push_back(static_cast<int>(i + 1));
  }
  // 120 (20 over), 110 (10), 260 (60), 120 (20), 50 left.
  EXPECT_EQ(tickFrames, (std::vector<int>{4, 7, 8, 10}));
  allowOutsideDispatch = true;
}

TEST_F(RoomScenario, ObserversAndCallbackTargetsThatAreGoneDropOutWithoutBeingRemoved) {
  ConnectAll({kTeacher, kPupil1, kPupil2});
  CreateRoom("Math_abc", 3);
  auto lesson = C(kTeacher).CreateRoomObject("Sync");
  auto* view = lesson->GetNetworkView();
  // The view keeps no ownership of this observer, so this pointer is what keeps it alive until the
  // reset below.
  auto shared = std::make_shared<CountingReader>();
  Eng::Handle<WatcherComponent> watcher;
  {
    Eng::Device::Scope scope(h.Device(kTeacher));
    watcher = Eng::SceneObject::Create("Watcher")->AddComponent<WatcherComponent>();
  }
  view->AddObserved(shared);
  view->AddObserved(watcher.Get());
  view->AddObserved(shared);  // once only
  C(kTeacher).AddCallbackTarget(watcher.Get());
  // Two and not three: adding the same observer again changes nothing.
  EXPECT_EQ(view->ObservedComponents().size(), 2u);
  // Seven frames in a row contain at least one tick at six frames per tick.
  h.StepFrames(7);
  EXPECT_GT(shared->calls, 0);
  EXPECT_GT(watcher->serialized, 0);
  Join(kPupil1);
  EXPECT_EQ(watcher->entered, 1);

  // Both go without anybody taking them out.
  WatcherComponent* gone = watcher.Get();
  {
    // Destroying the scene object takes its component along, and that happens in the sweep, not
    // here; hence the frame stepped below before the handle is checked.
    Eng::Device::Scope scope(h.Device(kTeacher));
    Eng::Object::Destroy(gone->GetSceneObject().Get());
  }
  shared.reset();
  h.StepFrames(1);  // the sweep
  ASSERT_FALSE(watcher);
  EXPECT_TRUE(view->ObservedComponents().empty());
  Join(kPupil2);  // no callback reaches the destroyed component
  h.StepFrames(13);  // nor any tick
  // A tick or callback that still reached one of the two gone targets could surface as an
  // exception in this log.
  EXPECT_TRUE(h.Device(kTeacher).Log().Messages(Eng::LogType::Exception).empty());
  EXPECT_TRUE(C(kPupil2).IsInRoom());
  allowOutsideDispatch = true;  // the pool's ticks are logged in their own step
}

TEST_F(RoomScenario, AFailingTickReaderIsLoggedAndTheNextTickIsReadAgain) {
  ConnectAll({kTeacher, kPupil1});
  CreateRoom();
  Join(kPupil1);
  auto writer = std::make_shared<ThrowingReader>();
  auto reader = std::make_shared<ThrowingReader>();
  auto lesson = C(kTeacher).CreateRoomObject("Sync");
  lesson->GetNetworkView()->AddObserved(writer);
  // The pupil has to receive the creation first, or FindView(1) would find no view to attach the
  // reader to.
  h.StepFrames(2);
  C(kPupil1).FindView(1)->AddObserved(reader);
  h.StepFrames(13);
  // A second read proves that a failing observer stays attached and that what was left of the bad
  // tick does not spill into the next one.
  EXPECT_GE(reader->reads, 2);
  EXPECT_EQ(reader->completed, 0);
  auto errors = h.Device(kPupil1).Log().Messages(Eng::LogType::Exception);
  ASSERT_FALSE(errors.empty());
  // Positions count from 0: the int32 at 0 was read and the float at 1 was refused.
  EXPECT_EQ(errors[0],
            "System.InvalidCastException: Expected a value of kind int32 at position 1, found float.");
  allowOutsideDispatch = true;
}

// ------------------------------------------------------------ leave, kick, master

TEST_F(RoomScenario, LeaveReturnsToTheMasterConnectionAndTheLobby) {
  ConnectAll();
  CreateRoom();
  Join(kPupil1);
  ClearLogs();
  ASSERT_TRUE(C(kPupil1).LeaveRoom());
  // The first leave is still under way, so a second one is refused rather than queued.
  EXPECT_FALSE(C(kPupil1).LeaveRoom());
  h.StepFrames(4);
  // A leave ends on the master connection and not in the lobby; "lobby joined" follows because the
  // recorder asks for it again.
  EXPECT_EQ(R(kPupil1).log, Log({"room left", "connected to master", "lobby joined",
                                 "room list [Math_abc(open 1/2)]"}));
  EXPECT_EQ(R(kPupil1).frames[0], R(kPupil1).frames[1]);
  EXPECT_EQ(R(kTeacher).log, Log({"player left 2"}));
  EXPECT_EQ(R(kPupil2).log, Log({"room list [Math_abc(open 1/2)]"}));
  EXPECT_EQ(C(kPupil1).LocalPlayer()->ActorNumber(), -1);
  // A rejoin gets a new actor number.
  Join(kPupil1);
  // Numbers are not reused while the room lives: 1 and 2 were given out, so the returning pupil
  // becomes 3.
  EXPECT_EQ(C(kPupil1).LocalPlayer()->ActorNumber(), 3);
}

TEST_F(RoomScenario, AnInactiveLeaveStaysListedForThePlayerTtlThenGoesSilently) {
  allowOutsideDispatch = true;
  ConnectAll();
  CreateRoom();
  Join(kPupil1);
  ASSERT_TRUE(C(kPupil1).CreatePlayerObject("Hero"));
  h.StepFrames(2);
  ClearLogs();
  ASSERT_TRUE(C(kPupil1).LeaveRoom(true));
  h.StepFrames(2);
  EXPECT_EQ(R(kTeacher).log, Log({"player left 2 inactive"}));
  // An inactive player keeps its entry and its place, so the count stays at 2 and the join below
  // finds the room full.
  EXPECT_EQ(C(kTeacher).CurrentRoom()->PlayerCount(), 2);
  EXPECT_TRUE(C(kTeacher).CurrentRoom()->GetPlayer(2)->IsInactive());
  // Full: the inactive player still counts.
  ASSERT_TRUE(C(kPupil2).JoinRoom("Math_abc"));
  h.StepFrames(2);
  EXPECT_EQ(R(kPupil2).log.back(), "room join failed 32765 Room 'Math_abc' is full.");
  ClearLogs();
  // Player time-to-live 1000 ms = 60 frames from the leave (4 frames ago).
  h.StepFrames(54);
  EXPECT_EQ(C(kTeacher).CurrentRoom()->PlayerCount(), 2);
  h.StepFrames(6);
  EXPECT_EQ(C(kTeacher).CurrentRoom()->PlayerCount(), 1);
  // The end of the time-to-live raises no second "player left". The Hero outlives the leave and is
  // destroyed only now.
  EXPECT_EQ(R(kTeacher).log, Log({"destroyed view 2001"}));
  EXPECT_EQ(R(kPupil2).log, Log({"room list [Math_abc(open 1/2)]"}));
}

TEST_F(RoomScenario, KickIsAForcedCleanLeaveNeverADisconnect) {
  allowOutsideDispatch = true;
  ConnectAll();
  CreateRoom();
  Join(kPupil1);
  ASSERT_TRUE(C(kTeacher).CreateRoomObject("Lesson"));
  ASSERT_TRUE(C(kPupil1).CreatePlayerObject("Hero"));
  h.StepFrames(2);
  ClearLogs();
  EXPECT_FALSE(C(kPupil1).KickPlayer(C(kPupil1).MasterClient()));
  // Even the master cannot kick itself; going away is what LeaveRoom is for.
  EXPECT_FALSE(C(kTeacher).KickPlayer(C(kTeacher).LocalPlayer()));
  // A forged kick from a pupil is refused by the relay.
  h.Transport(kPupil1).InjectToRelay(Encode(C2R::Message(C2R::Kick{1})));
  h.StepFrames(2);
  EXPECT_TRUE(R(kTeacher).log.empty());
  EXPECT_TRUE(C(kTeacher).IsInRoom());

  ASSERT_TRUE(C(kTeacher).KickPlayer(C(kTeacher).CurrentRoom()->GetPlayer(2)));
  h.StepFrames(4);
  // The kicked device drops its copies (in creation order: its own hero came first).
  EXPECT_EQ(R(kPupil1).log, Log({"destroyed view 2001", "destroyed view 1", "room left",
                                 "connected to master", "lobby joined",
                                 "room list [Math_abc(open 1/2)]"}));
  // The pupil's Hero goes with its owner, while the Lesson belongs to the room and stays on the
  // teacher's device.
  EXPECT_EQ(R(kTeacher).log, Log({"player left 2", "destroyed view 2001"}));
  // A kick ends the stay in the room but not the connection, so the pupil can go on to the lobby.
  EXPECT_TRUE(C(kPupil1).IsConnected());
}

TEST_F(RoomOfThree, WhenTheMasterLeavesTheLowestActorTakesOverAfterPlayerLeft) {
  allowOutsideDispatch = true;
  ASSERT_TRUE(C(kTeacher).CreateRoomObject("Lesson"));
  h.StepFrames(2);
  EXPECT_FALSE(C(kPupil1).FindView(1)->IsMine());
  EXPECT_FALSE(C(kPupil1).ChangeMaster(C(kPupil1).PlayerList()[2]));  // not the master
  ClearLogs();
  ASSERT_TRUE(C(kTeacher).LeaveRoom());
  h.StepFrames(2);
  // Actors 2 and 3 remain and the lowest takes over. "Player left" comes first, so a handler of
  // the switch already sees a room without the old master.
  for (auto i : {kPupil1, kPupil2}) EXPECT_EQ(R(i).log, Log({"player left 1", "master switched 2"}));
  EXPECT_TRUE(C(kPupil1).IsMasterClient());
  EXPECT_TRUE(C(kPupil1).FindView(1)->IsMine());  // room objects follow the master
  EXPECT_EQ(C(kPupil2).FindView(1)->ControllerActorNr(), 2);
  // The room object stays.
  EXPECT_EQ(h.GetRelay().FindRoom("Math_abc")->cachedViewIds, (std::vector<std::int32_t>{1}));

  ClearLogs();
  // An explicit change may pick any number, here 3 over 2; the lowest-actor rule is for a master
  // that goes away.
  ASSERT_TRUE(C(kPupil1).ChangeMaster(C(kPupil1).CurrentRoom()->GetPlayer(3)));
  h.StepFrames(2);
  for (auto i : {kPupil1, kPupil2}) EXPECT_EQ(R(i).log, Log({"master switched 3"}));
}

TEST_F(RoomOfThree, AMasterThatDropsIsInactiveForTheOthersThenReplaced) {
  h.Transport(kTeacher).Drop();
  h.StepFrames(2);
  // The dropped device learns of a Timeout. To the others it is an inactive leave, because the
  // player may still come back within its time-to-live.
  EXPECT_EQ(R(kTeacher).log, Log({"disconnected Timeout"}));
  for (auto i : {kPupil1, kPupil2})
    EXPECT_EQ(R(i).log, Log({"player left 1 inactive", "master switched 2"}));
}

// ------------------------------------------------------------ time-to-live

TEST_F(RoomScenario, AnEmptyRoomIsRemovedAfterItsTimeToLive) {
  ConnectAll();
  CreateRoom();
  h.StepFrames(2);
  ClearLogs();
  ASSERT_TRUE(C(kTeacher).LeaveRoom());
  h.StepFrame();  // the relay takes the leave at the end of this frame
  // Counts from the frame in which the relay took the leave, since the room's time runs from when
  // it became empty and not from the call.
  const auto left = h.Frame();
  ASSERT_TRUE(h.RunUntil([&] { return !h.GetRelay().FindRoom("Math_abc"); }, 60));
  // 500 ms at 60 frames per second.
  EXPECT_NEAR(static_cast<double>(h.Frame() - left), 30.0, 1.0);
  h.StepFrames(2);
  // The empty room stays listed at 0/2 until its time is up, and its removal sends a second, empty
  // list.
  EXPECT_EQ(R(kPupil1).log, Log({"room list [Math_abc(open 0/2)]", "room list []"}));
}

// ------------------------------------------------------------ disconnects

TEST_F(RoomScenario, DisconnectCausesAreReportedAtTheNextDispatch) {
  ConnectAll();
  CreateRoom();
  Join(kPupil1);
  ClearLogs();
  C(kTeacher).Disconnect();
  // The state changes inside the call, while the callback that names the cause waits for dispatch.
  // Between the two, code sees a disconnected client that has not reported yet.
  EXPECT_FALSE(C(kTeacher).IsConnected());
  EXPECT_TRUE(R(kTeacher).log.empty());
  h.StepFrames(2);
  EXPECT_EQ(R(kTeacher).log, Log({"disconnected ClientRequest"}));
  // For the others a disconnect in the room is a drop.
  EXPECT_EQ(R(kPupil1).log, Log({"player left 1 inactive", "master switched 2"}));

  ClearLogs();
  h.Hub().CloseConnection(h.Transport(kPupil2), DisconnectCause::RelayClosed);
  h.StepFrames(2);
  EXPECT_EQ(R(kPupil2).log, Log({"disconnected RelayClosed"}));

  ClearLogs();
  h.Transport(kPupil1).InjectToClient(Encode(R2C::Message(R2C::Closing{5})));
  // One frame is enough because the message was placed on the client's side of the link and has no
  // trip to make.
  h.StepFrame();
  EXPECT_EQ(R(kPupil1).log, Log({"disconnected ProtocolError"}));
  EXPECT_FALSE(C(kPupil1).IsInRoom());
  // Reconnecting works after any cause.
  ClearLogs();
  ASSERT_TRUE(C(kPupil1).Connect());
  h.StepFrames(3);
  // 2/2 although nobody is active in the room: the teacher and this pupil both dropped out and are
  // still listed as inactive, well within their 60 frames.
  EXPECT_EQ(R(kPupil1).log, Log({"connected", "connected to master", "lobby joined",
                                 "room list [Math_abc(open 2/2)]"}));
}

TEST(RelayTest, AnOldProtocolIsClosedWithProtocolError) {
  Eng::LogSink log;
  std::vector<std::string> out;
  // Sent messages and closes go into one list, so the check below covers their order too.
  Relay relay(log, {[&](ConnectionId, const SharedFrame& f) { out.push_back(MessageName(DecodeR2C(*f))); },
                    [&](ConnectionId, DisconnectCause c) { out.push_back(DisconnectCauseName(c)); }, nullptr, nullptr, nullptr});
  relay.Open(1);
  C2R::Hello hello;
  // One version above the relay's own is enough of a mismatch to be turned away at the greeting.
  hello.ProtocolVersion = kProtocolVersion + 1;
  relay.Receive(1, Encode(C2R::Message(hello)));
  // The Closing message has to go out before the connection is closed, or the client could not
  // learn the cause.
  EXPECT_EQ(out, (std::vector<std::string>{"Closing", "ProtocolError"}));
  EXPECT_EQ(relay.ConnectionCount(), 0u);
}

// ------------------------------------------------------------ bad input

TEST_F(RoomOfThree, MalformedAndOversizedFramesAreDroppedWithALogLine) {
  auto& tp = h.Transport(kPupil1);
  tp.InjectToRelay({});
  // 0xEE is 238, the unknown message type named in the log line.
  tp.InjectToRelay({0xEE, 1, 2});
  // A valid event that loses its last byte below, so that only its length is wrong and not its
  // type.
  auto good = Encode(C2R::Message(C2R::RaiseEvent{7, "x", ReceiverGroup::Others, {}, true}));
  tp.InjectToRelay(Frame(good.begin(), good.end() - 1));  // truncated
  tp.InjectToRelay(Frame(kMaxFrameBytes + 1, 0));
  h.StepFrames(2);
  auto relayLog = h.Hub().Log().Messages();
  // One line for each of the four bad frames, and none of them closes the connection.
  ASSERT_EQ(relayLog.size(), 4u);
  EXPECT_EQ(relayLog[0], "[Relay] connection 2: malformed frame of 0 bytes dropped (empty frame)");
  EXPECT_EQ(relayLog[1],
            "[Relay] connection 2: malformed frame of 3 bytes dropped (unknown message type 238)");
  // The connection and the room go on.
  ASSERT_TRUE(C(kPupil1).SendRoomEvent(7, "ok"));
  h.StepFrames(2);
  EXPECT_EQ(R(kTeacher).log, Log({"event 7 from 2: string \"ok\""}));

  // And the other way round: the client drops it and goes on.
  h.Transport(kPupil2).InjectToClient({static_cast<std::uint8_t>(kR2CBase + 15), 7});
  h.StepFrame();
  EXPECT_EQ(h.Device(kPupil2).Log().Messages(Eng::LogType::Warning).back(),
            "[Room] malformed frame of 2 bytes from the relay dropped (frame ends inside a field)");
  EXPECT_TRUE(C(kPupil2).IsInRoom());
}

TEST_F(RoomOfThree, ACallbackThatThrowsIsLoggedAndTheOthersStillRun) {
  struct Thrower : IRoomCallbacks {
    void OnPlayerLeftRoom(const PlayerPtr&) override { throw std::runtime_error("boom"); }
  };
  auto thrower = std::make_shared<Thrower>();
  // The fixture owns the recorder, so the deleter does nothing. The client holds targets weakly,
  // so this pointer has to stay in scope until the callback has run.
  auto recorder = std::shared_ptr<IRoomCallbacks>(&R(kTeacher), [](IRoomCallbacks*) {});
  // Targets are called in the order they were added. The recorder is taken out and added after the
  // thrower, so its line proves that a later target still runs after an exception.
  C(kTeacher).RemoveCallbackTarget(&R(kTeacher));
  C(kTeacher).AddCallbackTarget(thrower);
  C(kTeacher).AddCallbackTarget(recorder);
  ASSERT_TRUE(C(kPupil2).LeaveRoom());
  h.StepFrames(2);
  EXPECT_EQ(R(kTeacher).log, Log({"player left 3"}));
  EXPECT_EQ(h.Device(kTeacher).Log().Messages(Eng::LogType::Exception).back(),
            "System.Exception: boom");
  C(kTeacher).RemoveCallbackTarget(thrower.get());
}

// The in-process round-trip time is what a message to the relay and its
// answer take on the harness's clock: a message reaches the relay at the end
// of its frame, the answer the latency (plus the link's extra latency) later.
TEST(InProcessRoundTrip, RoundTripTimeIsTheMeasuredTimeOfAMessageAndItsAnswer) {
  RoomHarness::Options options;
  // 0.05 s makes a frame 50 ms, which turns the frame counts below into round-trip milliseconds.
  options.frameDelta = 0.05;
  options.latencyFrames = 2;
  RoomHarness h(options);
  auto& device = h.AddDevice("teacher");
  auto& client = RoomClient::Of(device);
  EXPECT_EQ(client.RoundTripTime(), 0);  // not connected
  ASSERT_TRUE(client.Connect());
  ASSERT_TRUE(h.RunUntil([&] { return client.State() == ClientState::ConnectedToMaster; }, 60));
  ASSERT_TRUE(client.CreateRoom("Math_abc", RoomOptions{}));
  ASSERT_TRUE(h.RunUntil([&] { return client.IsInRoom(); }, 60));
  int received = 0;
  auto sub = client.EventReceived.Subscribe([&](const EventData&) { ++received; });
  // Frames from the frame whose flush sends the event to the frame that hears it back.
  auto measure = [&] {
    // Reset on entry, because the lambda is used twice and the loop below ends at the first event
    // received.
    received = 0;
    EXPECT_TRUE(client.SendRoomEvent(1, Value(1), {ReceiverGroup::All, {}}));
    h.StepFrame();  // its flush sends the event
    int frames = 0;
    // The limit of 100 frames turns an event that never comes back into a failed check instead of
    // an endless loop.
    while (received == 0 && frames < 100) {
      h.StepFrame();
      ++frames;
    }
    return frames;
  };
  const int plain = measure();
  EXPECT_EQ(plain, 2);
  // 2 frames of 50 ms are 100 ms: the estimate has to match what was just measured.
  EXPECT_EQ(client.RoundTripTime(), static_cast<int>(plain * 50));
  h.Transport(0).SetExtraLatency(3);
  const int slower = measure();
  // The extra latency adds to the base: 2 + 3 = 5 frames, so 250 ms.
  EXPECT_EQ(slower, 5);
  EXPECT_EQ(client.RoundTripTime(), static_cast<int>(slower * 50));
}

// ------------------------------------------------------------ threads

// The same scenario stepped in order and with a thread per device gives the
// same callbacks in the same frames.
std::vector<Log> RunBusyScenario(bool parallel) {
  RoomHarness h;
  h.SetParallel(parallel);
  std::vector<std::unique_ptr<Recorder>> recs;
  // One recorder per device, held by pointer so that it keeps its address while the vector grows.
  for (auto name : {"teacher", "pupil1", "pupil2"}) recs.push_back(std::make_unique<Recorder>(h.AddDevice(name)));
  for (std::size_t i = 0; i < 3; ++i) h.Client(i).Connect();
  h.StepFrames(4);
  h.Client(0).CreateRoom("Busy", RoomScenario::LessonOptions(4));
  h.StepFrames(3);
  h.Client(1).JoinRoom("Busy");
  h.Client(2).JoinRoom("Busy");
  h.StepFrames(3);
  for (int round = 0; round < 5; ++round) {
    // All three clients send in the same frame, which is where thread timing could change the
    // order at the relay.
    for (std::size_t i = 0; i < 3; ++i)
      h.Client(i).SendRoomEvent(static_cast<std::uint8_t>(round), static_cast<std::int32_t>(i),
                                {ReceiverGroup::All, {}});
    h.StepFrame();
  }
  h.Client(0).LeaveRoom();
  h.StepFrames(4);
  std::vector<Log> out;
  for (auto& r : recs) {
    Log l;
    // Puts the frame number in front of each line, so that a callback in the wrong frame counts as
    // a difference too.
    for (std::size_t k = 0; k < r->log.size(); ++k) l.push_back(std::to_string(r->frames[k]) + " " + r->log[k]);
    out.push_back(l);
  }
  return out;
}

TEST(RoomHarnessTest, ThreadPerDeviceGivesTheSameOutcomeAsOneThread) {
  auto sequential = RunBusyScenario(false);
  auto parallel = RunBusyScenario(true);
  EXPECT_EQ(sequential, parallel);
  // Five rounds of three events to All give 15 lines, and connecting and joining add more. This
  // keeps two nearly empty logs from passing as equal.
  EXPECT_GT(sequential[1].size(), 15u);
}

// ------------------------------------------------------------ offline

TEST_F(RoomScenario, OfflineModeConnectsToMasterOnlyAndRunsARoomLocally) {
  allowOutsideDispatch = true;
  auto& c = C(kTeacher);
  // There is no lobby offline, as the refused EnterLobby below shows, so the recorder must not ask
  // for one.
  R(kTeacher).autoLobby = false;
  c.SetOfflineMode(true);
  EXPECT_TRUE(R(kTeacher).log.empty());
  // The first frame brings nothing and the second brings "connected to master". The plain
  // "connected" is not raised offline.
  h.StepFrame();
  EXPECT_TRUE(R(kTeacher).log.empty());
  h.StepFrame();
  EXPECT_EQ(R(kTeacher).log, Log({"connected to master"}));
  EXPECT_FALSE(c.EnterLobby());
  EXPECT_FALSE(c.JoinRoom("x"));
  ClearLogs();
  ASSERT_TRUE(c.CreateRoom("Solo", LessonOptions()));
  h.StepFrames(2);
  EXPECT_EQ(R(kTeacher).log, Log({"room created", "room joined Solo as 1"}));
  EXPECT_TRUE(c.IsMasterClient());
  ClearLogs();
  // Sent before the object is created, yet logged last: the event waits for dispatch even offline,
  // while the creation and the call to All run inside their calls.
  ASSERT_TRUE(c.SendRoomEvent(1, "self", {ReceiverGroup::All, {}}));
  auto lesson = c.CreateRoomObject("Lesson");
  ASSERT_TRUE(lesson);
  ASSERT_TRUE(lesson->GetNetworkView()->Rpc("OnReceiveObjectRPC", RpcTarget::All, {Value(1)}));
  EXPECT_EQ(R(kTeacher).log,
            Log({"created Lesson view 1 owner 0 data none", "rpc on view 1 from 1: object[] [int32 1]"}));
  h.StepFrames(2);
  EXPECT_EQ(R(kTeacher).log.back(), "event 1 from 1: string \"self\"");
  // Nothing of this reached the in-process relay.
  EXPECT_TRUE(h.GetRelay().Rooms().empty());
  ClearLogs();
  // Switching off inside a room also clears it: the object is destroyed first, then the disconnect
  // is reported as the client's own request.
  c.SetOfflineMode(false);
  h.StepFrame();
  EXPECT_EQ(R(kTeacher).log, Log({"destroyed view 1", "disconnected ClientRequest"}));
}

}  // namespace
}  // namespace Net::Testing
