// Pipes between three devices of one room, over the in-process harness and
// over the loopback TCP relay, carried by the room-event service and by the
// lesson object's remote calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "core/network/pipe_test_support.h"

namespace Quarn::Network::Testing {
namespace {

using Log = std::vector<std::string>;
using NSU = NetworkSenderUtil;

enum class Transport { InProcess, Loopback };
enum class Carrier { RoomEvent, RemoteCall };

struct Setting {
  Transport transport;
  Carrier carrier;
};

std::string SettingText(const Setting& s) {
  return std::string(s.transport == Transport::InProcess ? "InProcess" : "Loopback") +
         (s.carrier == Carrier::RoomEvent ? "RoomEvent" : "RemoteCall");
}
std::string SettingName(const ::testing::TestParamInfo<Setting>& info) { return SettingText(info.param); }
void PrintTo(const Setting& s, std::ostream* out) { *out << SettingText(s); }

class PipeScenario : public ::testing::TestWithParam<Setting> {
 protected:
  static constexpr std::size_t T = PipeRig::kTeacher, P1 = PipeRig::kPupil1, P2 = PipeRig::kPupil2;

  void SetUp() override {
    rig = GetParam().transport == Transport::InProcess ? MakeInProcessRig() : MakeLoopbackRig();
    rig->Start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(rig->Actor(T), 1);
    ASSERT_EQ(rig->Actor(P1), 2);
    ASSERT_EQ(rig->Actor(P2), 3);
    rig->ClearLogs();
  }
  void TearDown() override { rig.reset(); }

  bool Lesson() const { return GetParam().carrier == Carrier::RemoteCall; }
  // The owner whose pipes the carrier under test carries.
  TestOwner& O(std::size_t i) { return Lesson() ? *rig->P(i).lessonOwner : *rig->P(i).owner; }
  Log& L(std::size_t i) { return rig->P(i).log; }
  // Runs fn for device i, marked as sending.
  template <class F>
  void From(std::size_t i, F&& fn) {
    Eng::Device::Scope scope(rig->Device(i));
    rig->P(i).sending = true;
    fn(O(i));
    rig->P(i).sending = false;
  }
  // Waits until everything device i sent has arrived everywhere.
  void Settle(std::size_t i) { ASSERT_TRUE(rig->Fence(i, Lesson())); }
  std::vector<std::string> Errors(std::size_t i) {
    return rig->Device(i).Log().Messages(Eng::LogType::Error);
  }
  std::vector<std::string> Warnings(std::size_t i) {
    return rig->Device(i).Log().Messages(Eng::LogType::Warning);
  }

  std::unique_ptr<PipeRig> rig;
};

// ------------------------------------------------------------ send targets

// What each device's handler sees: nothing, the message from the network
// (once), or the message at once inside the send.
enum Seen { No, Net, Now };

struct TargetRow {
  const char* name;
  std::size_t from;
  SendTarget flags;
  std::optional<std::int32_t> targetActor;
  Seen overEvents[3];  // teacher, pupil1, pupil2
  Seen overCalls[3];
};

constexpr SendTarget A = SendTarget::All, O_ = SendTarget::Others, M = SendTarget::MasterClient,
                     S = SendTarget::AllViaServer, I = SendTarget::ImmediateToMe;

// Over room events "All" comes back to the sender through the relay; over
// remote calls the room service runs the sender's copy at once (All, the
// master client on the master, the one player when it is the sender).
const TargetRow kTargetRows[] = {
    {"All", 1, A, {}, {Net, Net, Net}, {Net, Now, Net}},
    {"Others", 1, O_, {}, {Net, No, Net}, {Net, No, Net}},
    {"MasterClient from a pupil", 1, M, {}, {Net, No, No}, {Net, No, No}},
    {"MasterClient on the master", 0, M, {}, {Net, No, No}, {Now, No, No}},
    {"AllViaServer", 1, S, {}, {Net, Net, Net}, {Net, Net, Net}},
    {"All and ImmediateToMe", 1, A | I, {}, {Net, Now, Net}, {Net, Now, Net}},
    {"Others and ImmediateToMe", 1, O_ | I, {}, {Net, Now, Net}, {Net, Now, Net}},
    {"MasterClient and ImmediateToMe on the master", 0, M | I, {}, {Now, No, No}, {Now, No, No}},
    {"MasterClient and ImmediateToMe from a pupil", 2, M | I, {}, {Net, No, No}, {Net, No, No}},
    {"ImmediateToMe alone", 1, I, {}, {Net, Net, Net}, {Net, Now, Net}},
    {"AllViaServer and ImmediateToMe", 1, S | I, {}, {Net, Net, Net}, {Net, Net, Net}},
    {"None", 1, SendTarget::None, {}, {Net, Net, Net}, {Net, Now, Net}},
    {"All and Others", 1, A | O_, {}, {Net, Net, Net}, {Net, Now, Net}},
    {"MasterClient and Others", 1, M | O_, {}, {Net, Net, Net}, {Net, Now, Net}},
    {"one actor", 1, A, 3, {No, No, Net}, {No, No, Net}},
    {"one actor with ImmediateToMe", 0, O_ | I, 3, {No, No, Net}, {No, No, Net}},
    {"this device as the actor", 1, A, 2, {No, Net, No}, {No, Now, No}},
    {"this device as the actor with ImmediateToMe", 1, A | I, 2, {No, Now, No}, {No, Now, No}},
    {"the master as the actor on the master", 0, M | I, 1, {Now, No, No}, {Now, No, No}},
};

TEST_P(PipeScenario, EverySendTargetReachesItsDevicesOnce) {
  int number = 0;
  for (const auto& row : kTargetRows) {
    SCOPED_TRACE(row.name);
    ++number;
    rig->ClearLogs();
    From(row.from, [&](TestOwner& o) {
      o.value->SetTargetActor(row.targetActor);
      NSU::SendValue(NSU::ToTarget(o.value, row.flags), number);
      EXPECT_FALSE(o.value->TargetSend());  // used up
      o.value->SetTargetActor(std::nullopt);
    });
    Settle(row.from);
    const Seen* seen = Lesson() ? row.overCalls : row.overEvents;
    const std::string sender = std::to_string(rig->Actor(row.from));
    for (std::size_t d = 0; d < 3; ++d) {
      Log expected;
      if (seen[d] == Net) expected = {"value " + std::to_string(number) + " from " + sender};
      if (seen[d] == Now) expected = {"value " + std::to_string(number) + " from " + sender + " now"};
      EXPECT_EQ(L(d), expected) << "device " << d;
      EXPECT_TRUE(Errors(d).empty()) << "device " << d;
    }
  }
}

// A pipe resolves its targets in the room of its own service, whichever
// device happens to be current: here the master's "master client and
// myself" send while a pupil's device is current reaches the master at once
// and nobody else.
TEST_P(PipeScenario, ASendResolvesItsTargetsInTheRoomOfItsOwnService) {
  {
    Eng::Device::Scope other(rig->Device(P2));
    rig->P(T).sending = true;
    NSU::SendValue(NSU::ToTarget(O(T).value, SendTarget::MasterClient | SendTarget::ImmediateToMe), 77);
    rig->P(T).sending = false;
  }
  Settle(T);
  EXPECT_EQ(L(T), Log{"value 77 from 1 now"});
  EXPECT_TRUE(L(P1).empty());
  EXPECT_TRUE(L(P2).empty());
}

TEST_P(PipeScenario, TargetActorStaysUntilSetAgainAndToTargetLastsOneSend) {
  From(P1, [&](TestOwner& o) {
    NSU::ToActor(o.signal, 3);
    NSU::SendSignal(NSU::ToTarget(o.signal, SendTarget::All));
    NSU::SendSignal(o.signal);
    EXPECT_EQ(o.signal->TargetActor(), 3);
  });
  Settle(P1);
  EXPECT_TRUE(L(T).empty());
  EXPECT_EQ(L(P2), Log({"signal from 2 pupil1", "signal from 2 pupil1"}));
  rig->ClearLogs();
  From(P1, [&](TestOwner& o) {
    o.signal->SetTargetActor(std::nullopt);
    NSU::SendSignal(NSU::ToTarget(o.signal, SendTarget::MasterClient));
    NSU::SendSignal(o.signal);  // back to its default, Others
  });
  Settle(P1);
  EXPECT_EQ(L(T), Log({"signal from 2 pupil1", "signal from 2 pupil1"}));
  EXPECT_EQ(L(P2), Log({"signal from 2 pupil1"}));
  // ToMaster names the master's actor.
  rig->ClearLogs();
  From(P2, [&](TestOwner& o) { NSU::SendSignal(NSU::ToMaster(o.signal)); });
  Settle(P2);
  EXPECT_EQ(L(T), Log({"signal from 3 pupil2"}));
  EXPECT_TRUE(L(P1).empty());
}

// ------------------------------------------------------------ ids and packets

TEST_P(PipeScenario, PipeIdsFollowTheOwnersMembersThenItsBaseAndMatchOnEveryDevice) {
  // The lesson's own pipe comes first on its service.
  const std::int32_t first = Lesson() ? 1 : 0;
  for (std::size_t d = 0; d < 3; ++d) {
    auto& o = O(d);
    const std::vector<std::int32_t> ids = {
        o.signal->ID(), o.value->ID(), o.packet->ID(), o.text->ID(), o.array->ID(), o.pair->ID(),
        o.change->ID(), o.ask->ID(), o.poll->ID(), o.lookup->ID(), o.ping->ID(), o.fromMaster->ID(),
        o.failing->ID(), o.fence->ID(), o.baseSignal->ID()};
    for (std::size_t k = 0; k < ids.size(); ++k) EXPECT_EQ(ids[k], first + static_cast<std::int32_t>(k));
    EXPECT_EQ(o.none, nullptr);
    if (Lesson()) {
      EXPECT_EQ(rig->P(d).lesson->ready->ID(), 0);
    }
  }
}

TEST_P(PipeScenario, EveryKindOfPipeDeliversItsPacket) {
  From(T, [&](TestOwner& o) {
    NSU::SendSignal(o.signal);
    NSU::SendValue(o.value, -7);
    auto p = std::make_shared<TestPacket>();
    p->Number = 12;
    p->Text = "twelve";
    o.packet->Send(p);
    o.packet->Send(nullptr);
    NSU::SendValue(o.text, std::optional<std::string>("héllo"));
    NSU::SendValue(o.text, std::optional<std::string>(""));
    NSU::SendValue(o.text, std::nullopt);
    NSU::SendArray(o.array, std::vector<std::int32_t>{3, 1, 2});
    NSU::SendArray(o.array, std::vector<std::int32_t>{});
    NSU::SendArray(o.array, std::nullopt);
    NSU::Send(o.pair, 5, true);
    NSU::SendArrayChange<std::int32_t>(o.change, ArrayChange::Set, 9);
    NSU::SendArrayRemoved<std::int32_t>(o.change, 4);
    NSU::SendSignal(o.baseSignal);
  });
  if (Lesson()) {
    Eng::Device::Scope scope(rig->Device(T));
    NSU::SendSignal(rig->P(T).lesson->ready);
  }
  Settle(T);
  Log expected = {"signal from 1 teacher",
                  "value -7 from 1",
                  "packet 12 twelve from 1",
                  "packet none from 1",
                  "text 'héllo' from 1",
                  "text '' from 1",
                  "text none from 1",
                  "array [3,1,2] from 1",
                  "array [] from 1",
                  "array none from 1",
                  "pair 5 true from 1",
                  "change 2 0 9 from 1",
                  "change 1 4 0 from 1",
                  "baseSignal from 1"};
  if (Lesson()) expected.push_back("ready from 1");
  EXPECT_EQ(L(P1), expected);
  EXPECT_EQ(L(P2), expected);
  EXPECT_TRUE(L(T).empty());
  for (std::size_t d = 0; d < 3; ++d) EXPECT_TRUE(Errors(d).empty());
}

// ------------------------------------------------------------ queries

TEST_P(PipeScenario, AnAnswerToTheSenderReachesOnlyTheAsker) {
  From(P1, [&](TestOwner& o) { NSU::SendValue(o.ask, 4); });
  From(P2, [&](TestOwner& o) { NSU::SendValue(o.ask, 5); });
  Settle(P1);
  Settle(P2);
  Settle(T);
  std::sort(L(T).begin(), L(T).end());  // two senders: their order is not fixed
  EXPECT_EQ(L(T), Log({"ask 4 from 2", "ask 5 from 3"}));
  EXPECT_EQ(L(P1), Log({"asked 42 from 1"}));
  EXPECT_EQ(L(P2), Log({"asked 53 from 1"}));

  // A query of a packet, answered with a packet; a signal query.
  rig->ClearLogs();
  From(P2, [&](TestOwner& o) {
    auto q = std::make_shared<TestPacket>();
    q->Number = 21;
    o.lookup->Send(q);
    NSU::SendSignal(o.ping);  // to the others, each answering the asker
  });
  Settle(P2);
  Settle(T);
  Settle(P1);
  EXPECT_EQ(L(T), Log({"lookup 21 from 3", "ping from 3"}));
  EXPECT_EQ(L(P1), Log({"ping from 3"}));
  // The two answers come from two senders: their order is not fixed.
  std::sort(L(P2).begin(), L(P2).end());
  EXPECT_EQ(L(P2), Log({"looked 42 found from 1", "pong true from 1", "pong true from 2"}));
}

TEST_P(PipeScenario, AnAnswerToAGroupReachesDevicesThatNeverAsked) {
  // A pupil asks the master; the master answers everybody, itself at once
  // (while it handles the query, so its SenderId is its own).
  From(P1, [&](TestOwner& o) { NSU::SendValue(o.poll, 10); });
  Settle(P1);
  Settle(T);
  EXPECT_EQ(L(T), Log({"poll 10 from 2", "polled 11 from 1"}));
  EXPECT_EQ(L(P1), Log({"polled 11 from 1"}));
  EXPECT_EQ(L(P2), Log({"polled 11 from 1"}));

  // The master asks itself: answered on the spot, the query never leaves.
  rig->ClearLogs();
  From(T, [&](TestOwner& o) { NSU::SendValue(o.poll, 20); });
  EXPECT_EQ(L(T), Log({"poll 20 from 1 now", "polled 21 from 1 now"}));
  Settle(T);
  EXPECT_EQ(L(T), Log({"poll 20 from 1 now", "polled 21 from 1 now"}));
  EXPECT_EQ(L(P1), Log({"polled 21 from 1"}));
  EXPECT_EQ(L(P2), Log({"polled 21 from 1"}));

  // An answer nobody asked for goes the same way.
  rig->ClearLogs();
  From(T, [&](TestOwner& o) { o.poll->SendAnswer(99); });
  Settle(T);
  EXPECT_EQ(L(T), Log({"polled 99 from 1 now"}));
  EXPECT_EQ(L(P1), Log({"polled 99 from 1"}));
  EXPECT_EQ(L(P2), Log({"polled 99 from 1"}));
}

// ------------------------------------------------------------ senders

TEST_P(PipeScenario, AFilteredPipeHearsOnlyTheSenderItAccepts) {
  From(P1, [&](TestOwner& o) { NSU::SendValue(o.fromMaster, 1); });
  From(T, [&](TestOwner& o) { NSU::SendValue(o.fromMaster, 2); });
  Settle(P1);
  Settle(T);
  EXPECT_TRUE(L(T).empty());
  EXPECT_EQ(L(P1), Log({"fromMaster 2 from 1"}));
  EXPECT_EQ(L(P2), Log({"fromMaster 2 from 1"}));
  for (std::size_t d : {T, P2})
    EXPECT_EQ(Warnings(d), Log({"[Pipe] Dropped a message from actor 2: not an accepted sender"}));
}

TEST_P(PipeScenario, TheSenderOfAMessageIsTheRoomPlayerThatSentIt) {
  for (std::size_t from : {T, P1}) {
    From(from, [&](TestOwner& o) { NSU::SendSignal(o.signal); });
    Settle(from);
  }
  EXPECT_EQ(L(P2), Log({"signal from 1 teacher", "signal from 2 pupil1"}));
  EXPECT_EQ(L(P1), Log({"signal from 1 teacher"}));
  // Outside any handling there is no sender.
  Eng::Device::Scope scope(rig->Device(P2));
  EXPECT_EQ(NSU::GetSender(O(P2).value), nullptr);
  EXPECT_EQ(O(P2).value->SenderId(), -1);
}

// ------------------------------------------------------------ drops

TEST_P(PipeScenario, MessagesThatCannotBeDeliveredAreDroppedWithTheErrorLine) {
  const std::int32_t valueId = O(T).value->ID(), failingId = O(T).failing->ID(),
                     signalId = O(T).signal->ID();
  Net::Bytes signalBody, wrongBody, intBody;
  {
    Eng::Device::Scope scope(rig->Device(P1));
    using Serialization::EngineStreamSerializerUtil::Serialize;
    signalBody = Serialize(std::make_shared<SignalPacket>());
    wrongBody = Serialize(std::make_shared<TestPacket>());
    intBody = Serialize(std::make_shared<ValuePacket<std::int32_t>>(5));
  }
  const std::vector<Net::ValueArray> messages = {
      {Net::Value(99), Net::Value(signalBody)},       {Net::Value(-1), Net::Value(signalBody)},
      {Net::Value(valueId), Net::Value(Net::Bytes{1, 2, 3})}, {Net::Value(valueId), Net::Value(wrongBody)},
      {Net::Value(failingId), Net::Value(intBody)},   {Net::Value(signalId), Net::Value(nullptr)},
      {Net::Value("x")},
  };
  {
    Eng::Device::Scope scope(rig->Device(P1));
    for (const auto& args : messages) {
      if (Lesson()) {
        ASSERT_TRUE(rig->P(P1).lesson->GetNetworkView()->Rpc("OnReceiveObjectRPC", Net::RpcTarget::Others, args));
      } else {
        Net::ValueArray content = {Net::Value(1)};
        content.insert(content.end(), args.begin(), args.end());
        ASSERT_TRUE(rig->Client(P1).SendRoomEvent(100, Net::Value(content), {Net::ReceiverGroup::Others, {}}));
      }
    }
    if (!Lesson()) {
      // Another service id, another code, content of another shape: not for this service.
      const Net::Value others[] = {
          Net::Value(Net::ValueArray{Net::Value(2), Net::Value(signalId), Net::Value(signalBody)}),
          Net::Value("x"), Net::Value(Net::ValueArray{})};
      for (const auto& content : others)
        ASSERT_TRUE(rig->Client(P1).SendRoomEvent(100, content, {Net::ReceiverGroup::Others, {}}));
      ASSERT_TRUE(rig->Client(P1).SendRoomEvent(
          101, Net::Value(Net::ValueArray{Net::Value(1), Net::Value(signalId), Net::Value(signalBody)}),
          {Net::ReceiverGroup::Others, {}}));
    }
    // Later messages go through as usual.
    NSU::SendValue(O(P1).value, 5);
  }
  Settle(P1);
  const std::string service = Lesson() ? "[TestLesson] " : "[LessonPipeService] ";
  const Log errors = {
      service + "Exception reading pipe:99 data:SignalPacket! ",
      service + "Exception reading pipe:-1 data:SignalPacket! ",
      "[Pipe] Exception reading pipe:" + std::to_string(valueId) + " data:! ",
      "[Pipe] Exception reading pipe:" + std::to_string(valueId) + " data:TestPacket! ",
      // The full stack trace: the inner failure's trace first.
      "[Pipe] Exception reading pipe:" + std::to_string(failingId) +
          " data:ValuePacket`1!   at Inner()\n  at Handler()\n",
      "[Pipe] Exception reading pipe:" + std::to_string(signalId) + " data:! ",
  };
  const Log warnings = {service + (Lesson() ? "Dropped a malformed pipe call from actor 2"
                                            : "Dropped a malformed pipe event from actor 2")};
  for (std::size_t d : {T, P2}) {
    SCOPED_TRACE(d);
    EXPECT_EQ(Errors(d), errors);
    EXPECT_EQ(Warnings(d), warnings);
    EXPECT_EQ(L(d), Log({"value 5 from 2"}));
  }
  EXPECT_TRUE(Errors(P1).empty());
}

// The room-event service only.
class RoomEventPipes : public PipeScenario {};

TEST_P(RoomEventPipes, TwoServicesOnOneDeviceKeepTheirMessagesApart) {
  // Both signal pipes have id 0, on services 0 and 1.
  ASSERT_EQ(rig->P(T).owner->signal->ID(), rig->P(T).zeroOwner->signal->ID());
  From(T, [&](TestOwner&) {
    NSU::SendSignal(rig->P(T).zeroOwner->signal);
    NSU::SendSignal(rig->P(T).owner->signal);
  });
  Settle(T);
  for (std::size_t d : {P1, P2})
    EXPECT_EQ(L(d), Log({"zero: signal from 1 teacher", "signal from 1 teacher"}));
}

TEST_P(PipeScenario, AMessageForAnOwnerThatIsGoneIsDroppedWithTheErrorLine) {
  // The pipes stay in the service; their owner does not.
  if (Lesson()) {
    rig->P(P2).lessonOwner.reset();
  } else {
    rig->P(P2).owner.reset();
  }
  const std::int32_t id = O(T).signal->ID();
  From(T, [&](TestOwner& o) { NSU::SendSignal(o.signal); });
  ASSERT_TRUE(rig->RunUntil([&] { return !Errors(P2).empty() && !L(P1).empty(); }));
  EXPECT_EQ(Errors(P2), Log({"[Pipe] Exception reading pipe:" + std::to_string(id) + " data:! "}));
  EXPECT_EQ(L(P1), Log({"signal from 1 teacher"}));
}


// A lesson that ends destroys its pipe service from inside a packet's
// handler; the service must not be touched after that (the sanitizer build
// reports any use of the freed service).
TEST_P(RoomEventPipes, AServiceThatAPacketEndsIsNotTouchedAgain) {
  auto& pupil = rig->P(P1);
  pupil.afterLine = [&] { pupil.service.reset(); };
  From(T, [&](TestOwner& o) { NSU::SendValue(o.value, 1); });
  ASSERT_TRUE(rig->RunUntil([&] { return !L(P1).empty() && !L(P2).empty(); }));
  EXPECT_EQ(pupil.service, nullptr);
  pupil.afterLine = nullptr;
  // Ended by another handler of the same event, which still runs its own.
  auto& other = rig->P(P2);
  other.service->Disable();
  auto killer = rig->Client(P2).EventReceived.Subscribe([&](const Net::EventData&) { other.service.reset(); });
  other.service->Enable();
  From(T, [&](TestOwner& o) { NSU::SendValue(o.value, 2); });
  ASSERT_TRUE(rig->RunUntil([&] { return other.service == nullptr; }));
  killer->Dispose();
  EXPECT_EQ(L(P1), Log({"value 1 from 1"}));
  EXPECT_EQ(L(P2), Log({"value 1 from 1"}));
  EXPECT_TRUE(Errors(P1).empty());
  EXPECT_TRUE(Errors(P2).empty());
}

TEST_P(RoomEventPipes, AfterDisposeEveryPipeOfTheServiceRefusesToSend) {
  Eng::Device::Scope scope(rig->Device(P1));
  auto& owner = *rig->P(P1).owner;
  rig->P(P1).service->Dispose();
  EXPECT_TRUE(rig->P(P1).service->Pipes().empty());
  EXPECT_FALSE(NSU::IsInitialized(owner.signal));
  NSU::SendSignal(owner.signal);
  NSU::SendValue(owner.ask, 1);
  owner.poll->SendAnswer(3);
  EXPECT_EQ(Errors(P1), Log({"[Pipe] Trying to send data when pipe is not initialized!",
                             "[Pipe] Trying to send data when pipe is not initialized!",
                             "[Pipe] Trying to send data when pipe is not initialized!"}));
  EXPECT_TRUE(L(P1).empty());
}

TEST_P(PipeScenario, PipesRemovedFromTheirServiceRefuseToSend) {
  Eng::Device::Scope scope(rig->Device(P1));
  auto& owner = O(P1);
  INetworkPipeService& service = Lesson() ? static_cast<INetworkPipeService&>(*rig->P(P1).lesson)
                                          : static_cast<INetworkPipeService&>(*rig->P(P1).service);
  NetworkPipe<>::RemovePipes(owner, service);
  EXPECT_FALSE(NSU::IsInitialized(owner.signal));
  NSU::SendSignal(owner.signal);
  EXPECT_EQ(Errors(P1), Log({"[Pipe] Trying to send data when pipe is not initialized!"}));
}

INSTANTIATE_TEST_SUITE_P(Pipes, PipeScenario,
                         ::testing::Values(Setting{Transport::InProcess, Carrier::RoomEvent},
                                           Setting{Transport::InProcess, Carrier::RemoteCall},
                                           Setting{Transport::Loopback, Carrier::RoomEvent},
                                           Setting{Transport::Loopback, Carrier::RemoteCall}),
                         SettingName);
INSTANTIATE_TEST_SUITE_P(Pipes, RoomEventPipes,
                         ::testing::Values(Setting{Transport::InProcess, Carrier::RoomEvent},
                                           Setting{Transport::Loopback, Carrier::RoomEvent}),
                         SettingName);

}  // namespace
}  // namespace Quarn::Network::Testing
