// Pipes on one device, with a service that records what it is asked to do.
#include "core/network/network_pipe.h"

#include <gtest/gtest.h>

#include "core/network/network_pipe_room_event_service_behaviour.h"
#include "core/network/pipe_test_support.h"

namespace Quarn::Network::Testing {
namespace {

using Log = std::vector<std::string>;
using NSU = NetworkSenderUtil;

// Numbers its pipes by index like the real services, but only records what it is asked to send.
// Nothing is serialized or delivered, so a test sees exactly what the pipe decided.
class RecordingService : public INetworkPipeService {
 public:
  void Add(NetworkPipeOwner* target, const NetworkPipePtr& pipe) override {
    pipe->Initialize(target, static_cast<std::int32_t>(pipes.size()), this);
    pipes.push_back(pipe);
  }
  void Remove(const NetworkPipeOwner* target) override {
    // Only the list entry goes; unlike the remote-call service, this one leaves the pipe's service
    // pointer as it is.
    for (std::size_t i = pipes.size(); i-- > 0;)
      if (pipes[i]->Target() == target) pipes.erase(pipes.begin() + static_cast<std::ptrdiff_t>(i));
  }
  void Send(std::int32_t id, const PacketPtr& data, const PipeTarget& target) override {
    // Each send adds two lines, the target and then the packet. A send to actor 7 with group None
    // gives "target None 7" followed by "send 1 ValuePacket`1".
    calls.push_back("target " + ToString(target.Group) +
                    (target.Actor ? " " + std::to_string(*target.Actor) : ""));
    calls.push_back("send " + std::to_string(id) + " " + (data ? System::TypeNameOf(*data) : "none"));
    sent.push_back(data);
  }
  std::int32_t Sender() const override { return sender; }
  Net::RoomClient& Room() const override { return Net::RoomClient::Of(*device); }

  // Room() dereferences this, so it has to be set first; the PipeTest constructor does that.
  Eng::Device* device = nullptr;
  // Differs from -1, this device's own actor number here, so a test can tell which of the two a
  // pipe reported.
  std::int32_t sender = 42;
  std::vector<NetworkPipePtr> pipes;
  Log calls;
  std::vector<PacketPtr> sent;
};

// One device outside any room: this device's actor is -1 and it is not the
// master client.
class PipeTest : public ::testing::Test {
 protected:
  PipeTest() : _scope(device) {
    RegisterPipeTestTypes();
    InstallSerializer(device);
    peer.device = &device;
    service.device = &device;
  }
  // Returns everything logged since the last Clear, which is why tests clear the log between
  // steps.
  Log Errors() { return device.Log().Messages(Eng::LogType::Error); }
  Log Infos() { return device.Log().Messages(Eng::LogType::Log); }

  Eng::Device device;
  // Declared after device, so it is built on a finished device and destroyed before it.
  Eng::Device::Scope _scope;
  Peer peer;
  RecordingService service;
};

// Checked at compile time. Registration counts per exact packet type: ValuePacket is registered
// for an int32 but not for a float.
static_assert(WirePacketRegistered<ValuePacket<std::int32_t>>::value);
static_assert(WirePacketRegistered<ValuePacket<std::optional<std::string>>>::value);
static_assert(!WirePacketRegistered<ValuePacket<float>>::value);
static_assert(!WirePacketRegistered<ArrayPacket<bool>>::value);
static_assert(!WirePacketRegistered<ValuesPacket<bool, bool, bool>>::value);
static_assert(WirePacketRegistered<TestPacket>::value && WirePacketRegistered<SignalPacket>::value);

TEST(SendTargetTest, NamesOfSingleAndCombinedFlags) {
  const std::pair<SendTarget, const char*> rows[] = {
      {SendTarget::None, "None"},
      {SendTarget::Others, "Others"},
      {SendTarget::All | SendTarget::ImmediateToMe, "All, ImmediateToMe"},
      {SendTarget::MasterClient | SendTarget::AllViaServer | SendTarget::Sender,
       "MasterClient, AllViaServer, Sender"},
      {static_cast<SendTarget>(64), "64"},
      {static_cast<SendTarget>(65), "65"},
  };
  // 64 has no name and prints as a number. 65 prints as a plain number too, not as a name joined
  // to a number.
  for (const auto& [target, name] : rows) EXPECT_EQ(ToString(target), name);
}

// ------------------------------------------------------------ registration

TEST_F(PipeTest, IdsFollowTheOwnClassThenTheBaseAndCountOnFromThePipesAlreadyThere) {
  // The two pipes of first take ids 0 and 1, so second starts at 2. Its own class runs up to 15
  // and the base class follows with 16, which makes 17 pipes in all.
  TestOwner first(peer), second(peer);
  service.Add(&first, first.signal);
  service.Add(&first, first.value);
  NetworkPipe<>::CollectPipes(second, service);
  EXPECT_EQ(second.signal->ID(), 2);
  EXPECT_EQ(second.value->ID(), 3);
  EXPECT_EQ(second.packet->ID(), 4);
  EXPECT_EQ(second.text->ID(), 5);  // the none member took no id
  EXPECT_EQ(second.fence->ID(), 15);
  EXPECT_EQ(second.baseSignal->ID(), 16);
  EXPECT_EQ(service.pipes.size(), 17u);
  EXPECT_EQ(second.value->Target(), &second);
  EXPECT_EQ(second.value->NetworkPipeService(), &service);
  EXPECT_EQ(second.value->GetTarget(), nullptr);  // the owner is not serialisable

  // Removing the pipes registered last leaves every other id valid; removing
  // earlier ones shifts the later pipes away from their ids.
  NetworkPipe<>::RemovePipes(second, service);
  ASSERT_EQ(service.pipes.size(), 2u);
  EXPECT_EQ(service.pipes[1]->ID(), 1);
  // Collecting again numbers from the current size, 2, so second.signal gets the same id as
  // before.
  NetworkPipe<>::CollectPipes(second, service);
  // Taking out the first two entries moves second.signal to index 0 while its id stays 2. Index 2
  // now holds second.packet, so ids and indexes no longer agree.
  NetworkPipe<>::RemovePipes(first, service);
  EXPECT_EQ(service.pipes[0], second.signal);
  EXPECT_EQ(second.signal->ID(), 2);
  // A removed pipe keeps its id and its service.
  EXPECT_EQ(first.value->ID(), 1);
  EXPECT_EQ(first.value->NetworkPipeService(), &service);
}

TEST_F(PipeTest, APipeKeepsItsFirstOwnerAndRefusesAnOwnerOfAnotherClass) {
  TestOwner a(peer), b(peer);
  service.Add(&a, a.signal);
  // The second Add changes the id from 0 to 1 but not the owner, and the list now holds the same
  // pipe twice.
  service.Add(&b, a.signal);
  EXPECT_EQ(a.signal->Target(), &a);
  EXPECT_EQ(a.signal->ID(), 1);

  OwnerBase plain;
  // Initialize throws before the pipe is stored, so the list keeps its two entries and the pipe
  // gets no service.
  EXPECT_THROW(service.Add(&plain, b.value), System::InvalidCastException);
  EXPECT_EQ(service.pipes.size(), 2u);
  EXPECT_EQ(b.value->NetworkPipeService(), nullptr);
  // A member of the base class takes the derived owner.
  service.Add(&b, b.baseSignal);
  EXPECT_EQ(b.baseSignal->Target(), &b);
}

// ------------------------------------------------------------ sending

TEST_F(PipeTest, SendsWithoutAServiceOrWithDataOfAnotherClassSendNothing) {
  TestOwner owner(peer);
  // The one-time target is consumed even though the send fails, so it can't leak into a later
  // send.
  NSU::SendValue(NSU::ToTarget(owner.value, SendTarget::All), 1);
  EXPECT_FALSE(owner.value->TargetSend());  // used up all the same
  NSU::SendValue(owner.ask, 1);
  EXPECT_EQ(Errors(), Log({"[Pipe] Trying to send data when pipe is not initialized!",
                           "[Pipe] Trying to send data when pipe is not initialized!"}));
  device.Log().Clear();

  NetworkPipe<>::CollectPipes(owner, service);
  // Calls Send directly, because SendValue builds its packet from the pipe's own value type and
  // could not produce a wrong one.
  owner.value->Send(std::make_shared<TestPacket>());
  owner.lookup->Send(std::make_shared<ValuePacket<std::int32_t>>(3));
  EXPECT_EQ(Errors(),
            Log({"[Pipe] Trying to send data of wrong type. Needed type "
                 "Quarn.Network.ValuePacket`1[System.Int32]. Tried to send Tests.Network.TestPacket",
                 "[Pipe] Trying to send data of wrong type. Needed type Tests.Network.TestPacket. Tried "
                 "to send Quarn.Network.ValuePacket`1[System.Int32]"}));
  // The class check comes before the service is called, so neither send reached it.
  EXPECT_TRUE(service.calls.empty());

  // Dispose forgets the service.
  owner.value->Dispose();
  EXPECT_FALSE(NSU::IsInitialized(owner.value));
  device.Log().Clear();
  NSU::SendValue(owner.value, 2);
  EXPECT_EQ(Errors(), Log({"[Pipe] Trying to send data when pipe is not initialized!"}));
}

// Six sends give twelve lines. Sender turns into the service's sender, so the group reads None
// with actor 42. The actor set by ToActor stays for later sends and wins over All in the fifth
// one. The query pipe goes to the master client whatever its target says.
TEST_F(PipeTest, TargetsReachTheServiceAsResolved) {
  TestOwner owner(peer);
  NetworkPipe<>::CollectPipes(owner, service);
  NSU::SendValue(owner.value, 1);                                            // default Others
  NSU::SendValue(NSU::ToTarget(owner.value, SendTarget::MasterClient), 2);  // not the master here
  NSU::SendValue(NSU::ToTarget(owner.value, SendTarget::Sender), 3);        // the service's sender
  NSU::SendValue(NSU::ToActor(owner.value, 7), 4);
  NSU::SendValue(NSU::ToTarget(owner.value, SendTarget::All), 5);  // still actor 7
  // Query pipes ignore TargetSend and leave it alone.
  NSU::SendValue(NSU::ToTarget(owner.ask, SendTarget::All), 6);
  EXPECT_EQ(owner.ask->TargetSend(), SendTarget::All);
  EXPECT_EQ(service.calls, Log({"target Others", "send 1 ValuePacket`1", "target MasterClient",
                                "send 1 ValuePacket`1", "target None 42", "send 1 ValuePacket`1",
                                "target None 7", "send 1 ValuePacket`1", "target None 7",
                                "send 1 ValuePacket`1", "target MasterClient", "send 7 DataPacket"}));
  // A query travels inside a DataPacket: IsAnswer is false and the value 6 sits in a ValuePacket
  // under Data.
  auto query = std::dynamic_pointer_cast<DataPacket>(service.sent.back());
  ASSERT_TRUE(query);
  EXPECT_FALSE(query->IsAnswer);
  EXPECT_EQ(std::dynamic_pointer_cast<ValuePacket<std::int32_t>>(query->Data)->Value, 6);
  // The recording service delivers nothing, so no handler may have run on this device.
  EXPECT_TRUE(peer.log.empty());
}

TEST_F(PipeTest, LoggingPipesSayWhatTheyDo) {
  TestOwner owner(peer);
  NSU::SetLogging(owner.value, true);
  NSU::SetLogging(owner.ask, true);
  NetworkPipe<>::CollectPipes(owner, service);
  NSU::SendValue(owner.value, 1);
  NSU::SendValue(NSU::ToActor(owner.value, 7), 2);
  // Actor 7 would otherwise still decide the target of the next send.
  owner.value->SetTargetActor(std::nullopt);
  // All with ImmediateToMe is split: this device handles the value at once and the service is
  // asked to reach only Others. That explains the last two log lines.
  NSU::SendValue(NSU::ToTarget(owner.value, SendTarget::All | SendTarget::ImmediateToMe), 3);
  EXPECT_EQ(Infos(), Log({"[Pipe] Initialized by service " + System::ValueText(service) + " on " +
                              System::ValueText(owner) + " with id 1",
                          "[Pipe] Sending sendFlags:Others", "[Pipe] Sending to target:7",
                          "[Pipe] Sending immidiatelly to self", "[Pipe] Sending sendFlags:Others"}));
}

// The handler for value 1 sends 2 through the same pipe, which runs the handler again before the
// first run has ended. The three entries in seen are the outer sender, the nested one, and the
// outer one read again after the nested send.
TEST_F(PipeTest, ANestedImmediateSendGivesTheOuterHandlerItsSenderBack) {
  struct Nesting : NetworkPipeOwner {
    std::shared_ptr<ValuePipe<Nesting, std::int32_t>> pipe;
    std::vector<std::int32_t> seen;
    QUARN_PIPES(NetworkPipeOwner, pipe)
  } owner;
  owner.pipe = NetworkPipe<>::CreateForValue<Nesting, std::int32_t>(
      [](Nesting& o, const std::int32_t& v) {
        o.seen.push_back(o.pipe->SenderId());
        // Only the value 1 sends again, so the nesting stops at one level.
        if (v == 1) {
          NSU::SendValue(NSU::ToTarget(o.pipe, SendTarget::Others | SendTarget::ImmediateToMe), 2);
          o.seen.push_back(o.pipe->SenderId());
        }
      },
      SendTarget::All | SendTarget::ImmediateToMe);
  NetworkPipe<>::CollectPipes(owner, service);
  NSU::SendValue(owner.pipe, 1);
  // This device is actor -1 outside a room; the service would say 42.
  EXPECT_EQ(owner.seen, (std::vector<std::int32_t>{-1, -1, -1}));
  // Once no handler is running, SenderId falls back to the service's sender.
  EXPECT_EQ(owner.pipe->SenderId(), 42);
  EXPECT_EQ(service.calls,
            Log({"target Others", "send 0 ValuePacket`1", "target Others", "send 0 ValuePacket`1"}));
}

// ------------------------------------------------------------ receiving

TEST_F(PipeTest, ReceivedPacketsOfAnotherClassAreFailures) {
  TestOwner owner(peer);
  NetworkPipe<>::CollectPipes(owner, service);
  auto wrong = std::make_shared<TestPacket>();
  // Receive itself throws; turning failures into log lines is the work of DeliverPacket.
  EXPECT_THROW(owner.value->Receive(wrong), System::InvalidCastException);
  EXPECT_THROW(owner.signal->Receive(wrong), System::InvalidCastException);
  EXPECT_THROW(owner.value->Receive(nullptr), System::NullReferenceException);
  EXPECT_THROW(owner.ask->Receive(std::make_shared<ValuePacket<std::int32_t>>(1)),
               System::InvalidCastException);
  EXPECT_THROW(owner.ask->Receive(nullptr), System::NullReferenceException);
  auto query = std::make_shared<DataPacket>();
  // The outer DataPacket has the right class here, so this failure comes from the packet inside
  // it.
  query->Data = wrong;
  EXPECT_THROW(owner.ask->Receive(query), System::InvalidCastException);
  // For a signal a null packet is the normal case, as SendSignal sends nullptr.
  owner.signal->Receive(nullptr);
  EXPECT_EQ(peer.log, Log({"signal from 42 nobody"}));
}

// Unlike a wrong query, a wrong answer does not throw. The value query skips its handler, while
// the packet query calls it with none. Only the answer 8 and the "looked none" line therefore
// reach the log.
TEST_F(PipeTest, AnswersOfAnotherKindAreDroppedOrReadAsNone) {
  TestOwner owner(peer);
  NetworkPipe<>::CollectPipes(owner, service);
  auto answer = std::make_shared<DataPacket>();
  answer->IsAnswer = true;
  answer->Data = std::make_shared<TestPacket>();
  owner.ask->Receive(answer);  // a value answer that is no ValuePacket<int>: dropped
  answer->Data = std::make_shared<ValuePacket<std::int32_t>>(8);
  owner.ask->Receive(answer);
  owner.lookup->Receive(answer);  // a packet answer of another class reads as none
  EXPECT_EQ(peer.log, Log({"asked 8 from 42", "looked none from 42"}));
  EXPECT_TRUE(Errors().empty());
}

// ------------------------------------------------------------ components

class RoomService : public NetworkPipeRoomEventServiceBehaviour {
 public:
  // The pipes are made in the constructor so that they exist when Awake collects them.
  RoomService() {
    a = NetworkPipe<>::CreateForSignal<RoomService>([](RoomService&) {}, SendTarget::Others);
    b = NetworkPipe<>::CreateForSignal<RoomService>([](RoomService&) {}, SendTarget::Others);
  }
  std::shared_ptr<SignalPipe<RoomService>> a, b;
  QUARN_PIPES(NetworkPipeRoomEventServiceBehaviour, a, b)
};

TEST_F(PipeTest, TheRoomEventComponentMakesItsServiceOnAwakeAndListensWhileEnabled) {
  auto object = Eng::SceneObject::Create("Room");
  // Keeping the object inactive holds back Awake, so the service id can be set before the inner
  // service is made from it.
  object->SetActive(false);
  auto component = object->AddComponent<RoomService>();
  component->SetServiceId(2);
  EXPECT_EQ(component->Service(), nullptr);
  EXPECT_EQ(component->Sender(), -1);
  // The component passes pipes on to its inner service, which does not exist before Awake.
  EXPECT_THROW(component->Add(component.Get(), component->a), System::InvalidOperationException);
  object->SetActive(true);
  ASSERT_NE(component->Service(), nullptr);
  const auto& inner = *component->Service();
  EXPECT_EQ(inner.ServiceId(), 2);
  EXPECT_TRUE(inner.IsEnabled());
  EXPECT_EQ(inner.Pipes(), (std::vector<NetworkPipePtr>{component->a, component->b}));
  EXPECT_EQ(component->b->ID(), 1);
  // The pipes belong to the inner service, not to the component that created it.
  EXPECT_EQ(component->b->NetworkPipeService(), component->Service().get());
  // Enabling and disabling the component is passed on to the inner service, which stays the same
  // object.
  component->SetEnabled(false);
  EXPECT_FALSE(inner.IsEnabled());
  component->SetEnabled(true);
  EXPECT_TRUE(inner.IsEnabled());

  // The plain component is made by its registered name, its service id a
  // serialised field.
  auto byName = object->AddComponent("Quarn.Network.NetworkPipeRoomEventServiceBehaviour");
  ASSERT_TRUE(byName);
  const auto& type = System::TypeOf<NetworkPipeRoomEventServiceBehaviour>();
  ASSERT_NE(type.FindMember("_serviceId"), nullptr);
}

// The object is active from the start, so Awake has already run when AddComponent returns and the
// lesson's own pipe is registered.
TEST_F(PipeTest, TheRemoteCallComponentCollectsItsPipesAndNeedsAView) {
  auto object = Eng::SceneObject::Create("Lesson");
  auto lesson = object->AddComponent<TestLesson>();
  ASSERT_EQ(lesson->Pipes().size(), 1u);
  EXPECT_EQ(lesson->ready->NetworkPipeService(), lesson.Get());
  TestOwner activity(peer);
  // The lesson's own pipe holds id 0, so the first pipe of another owner gets 1.
  NetworkPipe<>::CollectPipes(activity, *lesson);
  EXPECT_EQ(activity.signal->ID(), 1);
  NSU::SendSignal(activity.signal);
  // The line carries the component's name and not [Pipe]: the pipe has a service and passes the
  // packet on, and the service refuses it.
  EXPECT_EQ(Errors(), Log({"[TestLesson] Trying to send data without a network view!"}));
  EXPECT_EQ(lesson->Sender(), -1);
  NetworkPipe<>::RemovePipes(activity, *lesson);
  EXPECT_EQ(lesson->Pipes().size(), 1u);
  // Destroying the component detaches the pipes it still carries.
  auto ready = lesson->ready;
  // The copy in ready keeps the pipe alive past its component, so its service pointer can still be
  // read below.
  Eng::Object::DestroyImmediate(object.Get());
  EXPECT_FALSE(lesson);
  EXPECT_EQ(ready->NetworkPipeService(), nullptr);
}

}  // namespace
}  // namespace Quarn::Network::Testing
