#pragma once
// Test rig of the pipe tests: three devices (teacher = actor 1 and master,
// pupil1 = 2, pupil2 = 3) in one room, over the in-process harness or over
// the loopback TCP relay. Every device has the wire registry with a few test
// packets (ids 41 and up), its serializer service, an owner with pipes on a
// room-event service (id 1), a second service (id 0) whose owner must never
// hear service 1's messages, and the networked lesson object (a remote-call
// pipe service) that carries another owner's pipes. What each device's
// handlers see is in its Peer (a device slot).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/network/network_pipe.h"
#include "core/network/network_pipe_room_event_service.h"
#include "core/network/network_pipe_room_rpc_service_behaviour.h"
#include "core/network/network_sender_util.h"
#include "core/serialization/engine_stream_serializer.h"
#include "core/serialization/wire_fields.h"
#include "core/serialization/wire_type_table.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/room/loopback.h"
#include "platform/room/room_harness.h"

namespace Quarn::Network::Testing {

// A packet with an id of its own.
class TestPacket final : public Serialization::SerializableObject {
  SYSTEM_CLASS(TestPacket, "Tests.Network.TestPacket", System::Object)

 public:
  std::int32_t Number = 0;
  std::optional<std::string> Text;
  QUARN_WIRE_TYPE_ID(41)
  QUARN_WIRE_DESCRIBED(TestPacket)
  static void Describe(auto& t) { t.Field("Number", &TestPacket::Number).Field("Text", &TestPacket::Text); }
};

}  // namespace Quarn::Network::Testing

namespace Quarn::Network {
// The generic packets the tests register (ids 42-44).
template <>
struct WirePacketRegistered<ArrayPacket<std::int32_t>> : std::true_type {};
template <>
struct WirePacketRegistered<ValuesPacket<std::int32_t, bool>> : std::true_type {};
template <>
struct WirePacketRegistered<ArrayChangePacket<std::int32_t>> : std::true_type {};
}  // namespace Quarn::Network

namespace Quarn::Network::Testing {

void RegisterPipeTestTypes();
// The wire table, then TestPacket 41, ArrayPacket<int> 42,
// ValuesPacket<int, bool> 43, ArrayChangePacket<int> 44. Built once.
std::shared_ptr<const Serialization::TypeCreatorStream> PipeTestRegistry();
// Makes a serializer service over PipeTestRegistry the device's instance.
void InstallSerializer(Eng::Device& device);

struct Peer;

// The base class of the test owner: its one pipe comes after the owner's own.
class OwnerBase : public NetworkPipeOwner {
 public:
  std::shared_ptr<SignalPipe<OwnerBase>> baseSignal;
  QUARN_PIPES(NetworkPipeOwner, baseSignal)
};

// Every kind of pipe. Handlers append "<pipe> <value> from <SenderId>" to the
// peer's log, with " now" when the device was sending at the time (the
// signal also names the sending player's nickname).
class TestOwner : public OwnerBase {
 public:
  // Lines of an owner with a tag start with "<tag>: ".
  explicit TestOwner(Peer& peer, std::string tag = {});

  std::shared_ptr<SignalPipe<TestOwner>> signal;
  std::shared_ptr<ValuePipe<TestOwner, std::int32_t>> value;
  std::shared_ptr<NetworkPipe<TestOwner, TestPacket>> packet;
  std::shared_ptr<SignalPipe<TestOwner>> none;  // stays none: takes no id
  std::shared_ptr<ValuePipe<TestOwner, std::optional<std::string>>> text;
  std::shared_ptr<ArrayPipe<TestOwner, std::int32_t>> array;
  std::shared_ptr<NetworkPipe<TestOwner, std::int32_t, bool>> pair;
  std::shared_ptr<NetworkPipe<TestOwner, ArrayChangePacket<std::int32_t>>> change;
  // Asks the master; the answer goes back to the asker (query * 10 + asker).
  std::shared_ptr<ValueQueryPipe<TestOwner, std::int32_t, std::int32_t>> ask;
  // Asks the master (on the spot on the master itself); the answer goes to
  // everybody, the master at once.
  std::shared_ptr<ValueQueryPipe<TestOwner, std::int32_t, std::int32_t>> poll;
  std::shared_ptr<QueryPipe<TestOwner, TestPacket, std::shared_ptr<TestPacket>>> lookup;
  std::shared_ptr<SignalQueryPipe<TestOwner, bool>> ping;
  // Accepts messages from the master client only.
  std::shared_ptr<ValuePipe<TestOwner, std::int32_t>> fromMaster;
  // Its handler throws (with recorded traces).
  std::shared_ptr<ValuePipe<TestOwner, std::int32_t>> failing;
  // AllViaServer: everything a device sent before it has arrived when it
  // comes back.
  std::shared_ptr<SignalPipe<TestOwner>> fence;

  QUARN_PIPES(OwnerBase, signal, value, packet, none, text, array, pair, change, ask, poll, lookup,
              ping, fromMaster, failing, fence)

  Peer& peer;
  std::string tag;
  int fences = 0;

  void Add(const std::string& line);
};

// The networked lesson object's component: a remote-call pipe service with
// one pipe of its own.
class TestLesson : public NetworkPipeRoomRPCServiceBehaviour {
  SYSTEM_CLASS(TestLesson, "Tests.Network.TestLesson", NetworkPipeRoomRPCServiceBehaviour)

 public:
  TestLesson();
  std::shared_ptr<SignalPipe<TestLesson>> ready;
  QUARN_PIPES(NetworkPipeRoomRPCServiceBehaviour, ready)

 protected:
  void Awake() override;
};

// What the room service creates for "Lesson": an inactive scene object with
// the lesson component and the networked view; activation hands the view to
// the component, then awakes it.
class LessonObject : public Net::INetworkObject {
 public:
  LessonObject();
  Net::NetworkView* GetNetworkView() override { return &view; }
  void SetActive(bool active) override;
  bool IsActive() const override { return object && object->ActiveSelf(); }

  Net::NetworkView view;
  Eng::Handle<Eng::SceneObject> object;
  Eng::Handle<TestLesson> lesson;
};

class LessonPool : public Net::IPrefabPool {
 public:
  Net::NetworkObjectPtr Instantiate(const std::string& prefabId, const Net::Vec3&,
                                    const Net::Quat&) override;
  void Destroy(const Net::NetworkObjectPtr& object) override;
};

struct Peer {
  Eng::Device* device = nullptr;
  std::unique_ptr<TestOwner> owner;           // on `service`
  std::unique_ptr<TestOwner> zeroOwner;       // on `zeroService`
  std::unique_ptr<TestOwner> lessonOwner;     // on the lesson's remote-call service
  std::unique_ptr<NetworkPipeRoomEventService> service;      // id 1
  std::unique_ptr<NetworkPipeRoomEventService> zeroService;  // id 0
  TestLesson* lesson = nullptr;
  std::vector<std::string> log;
  bool sending = false;
  bool failNextRpcHandling = false;
  // Run after each line is added (a handler doing more than recording).
  std::function<void()> afterLine;

  void Add(const std::string& line) {
    // Every handler runs for its own device.
    EXPECT_EQ(&Eng::Device::Current(), device);
    log.push_back(sending ? line + " now" : line);
    if (afterLine) afterLine();
  }
};

Peer& PeerOf(Eng::Device& device);

// The three devices, in one room.
class PipeRig {
 public:
  static constexpr std::size_t kTeacher = 0, kPupil1 = 1, kPupil2 = 2;
  virtual ~PipeRig() = default;
  virtual Eng::Device& Device(std::size_t i) = 0;
  virtual void Step() = 0;
  // Loopback waits a wall-clock time, in-process a number of global frames.
  virtual bool RunUntil(const std::function<bool()>& predicate) = 0;

  Net::RoomClient& Client(std::size_t i) { return Net::RoomClient::Of(Device(i)); }
  Peer& P(std::size_t i) { return PeerOf(Device(i)); }
  std::int32_t Actor(std::size_t i) { return Client(i).LocalPlayer()->ActorNumber(); }
  // Connects, makes the room, joins, builds every peer and the lesson object.
  void Start();
  void ClearLogs();
  // Sends a fence from device i through its service (or its lesson) and
  // waits until every device has it, so that everything i sent before has
  // arrived everywhere.
  bool Fence(std::size_t i, bool throughLesson);

 protected:
  void Prepare(Eng::Device& device);
};

std::unique_ptr<PipeRig> MakeInProcessRig();
std::unique_ptr<PipeRig> MakeLoopbackRig();

}  // namespace Quarn::Network::Testing
