// The rig of the pipe tests (pipe_test_support.h).
#include <gtest/gtest.h>

#include "core/core_types.h"
#include "core/network/pipe_test_support.h"

namespace Quarn::Network::Testing {

using Serialization::IStreamSerializer;

// Builds three devices in one room and gives each a full set of pipes, so tests can send on one
// device and compare the text lines logged on the others. Start prepares the devices, joins them
// to the room in a fixed order, creates the shared lesson object and then attaches the owners to
// their services. Pipe handlers turn what they receive into lines in their device's Peer. Fence
// tells a test when earlier messages have arrived. Two rigs supply the devices, one over an
// in-process harness and one over a loopback server.
SYSTEM_TYPE_REGISTRATION(RegisterPipeTestTypes, "Tests.Network", module, Quarn::RegisterCoreTypes) {
  module.Types<TestPacket, TestLesson>();
}

std::shared_ptr<const Serialization::TypeCreatorStream> PipeTestRegistry() {
  // Built on the first call and then shared, so the serializers of all three devices read and
  // write with the same type numbers.
  static const std::shared_ptr<const Serialization::TypeCreatorStream> registry = [] {
    RegisterPipeTestTypes();
    auto r = Serialization::CreateWireTypeRegistry();
    Serialization::AddType<TestPacket>(*r, 41);
    using Ints = ArrayPacket<std::int32_t>;
    using Int = ElementCallbacks<std::int32_t>;
    using Bool = ElementCallbacks<bool>;
    Serialization::AddGenericType<Ints>(
        *r, 42,
        [](IStreamSerializer& w, Ints& p) {
          Ints::_genericWrite(w, p, [](IStreamSerializer& s, Ints& i, std::int32_t v) { Int::Write(s, i, v); });
        },
        [](IStreamSerializer& r, Ints& p) {
          Ints::_genericRead(r, p, [](IStreamSerializer& s, Ints& i) { return Int::Read(s, i); });
        });
    using Pair = ValuesPacket<std::int32_t, bool>;
    // The write and read callbacks both go int first, then bool, matching the template arguments.
    // Swapping them on one side only would misread the packet.
    Serialization::AddGenericType<Pair>(
        *r, 43,
        [](IStreamSerializer& w, Pair& p) {
          Pair::_genericWrite(
              w, p, [](IStreamSerializer& s, Pair& i, std::int32_t v) { Int::Write(s, i, v); },
              [](IStreamSerializer& s, Pair& i, bool v) { Bool::Write(s, i, v); });
        },
        [](IStreamSerializer& r, Pair& p) {
          Pair::_genericRead(
              r, p, [](IStreamSerializer& s, Pair& i) { return Int::Read(s, i); },
              [](IStreamSerializer& s, Pair& i) { return Bool::Read(s, i); });
        });
    using Change = ArrayChangePacket<std::int32_t>;
    Serialization::AddGenericType<Change>(
        *r, 44,
        [](IStreamSerializer& w, Change& p) {
          Change::_genericWrite(w, p, [](IStreamSerializer& s, Change& i, std::int32_t v) { Int::Write(s, i, v); });
        },
        [](IStreamSerializer& r, Change& p) {
          Change::_genericRead(r, p, [](IStreamSerializer& s, Change& i) { return Int::Read(s, i); });
        });
    return std::shared_ptr<const Serialization::TypeCreatorStream>(std::move(r));
  }();
  return registry;
}

void InstallSerializer(Eng::Device& device) {
  // Initialize is given no device, so the scope has to make this one current first.
  Eng::Device::Scope scope(device);
  Serialization::CreateStreamSerializerService(PipeTestRegistry())->Initialize();
}

Peer& PeerOf(Eng::Device& device) { return device.Slot<Peer>(); }

// ---- the owner ----

namespace {

std::string From(const NetworkPipe<>& pipe) { return " from " + std::to_string(pipe.SenderId()); }

// Keeps a missing array apart from an empty one: no value gives "none", an empty vector gives
// "[]", and 3, 1, 2 gives "[3,1,2]".
std::string ArrayText(const std::optional<std::vector<std::int32_t>>& values) {
  if (!values) return "none";
  std::string s = "[";
  for (std::size_t i = 0; i < values->size(); ++i) s += (i ? "," : "") + std::to_string((*values)[i]);
  return s + "]";
}

}  // namespace

void TestOwner::Add(const std::string& line) { peer.Add(tag.empty() ? line : tag + ": " + line); }

// The handlers capture nothing and reach the owner only through their parameter, so no pipe holds
// a pointer to an owner that may be destroyed before its service.
TestOwner::TestOwner(Peer& p, std::string t) : peer(p), tag(std::move(t)) {
  using NP = NetworkPipe<>;
  // Created first here, yet it gets the last id: ids follow the owner's members and then its base,
  // not the order of these assignments.
  baseSignal = NP::CreateForSignal<OwnerBase>(
      [](OwnerBase& o) {
        // The pipe is typed on the base, but only this constructor creates it, so the owner passed
        // in is a TestOwner.
        auto& self = static_cast<TestOwner&>(o);
        self.Add("baseSignal" + From(*self.baseSignal));
      },
      SendTarget::Others);
  signal = NP::CreateForSignal<TestOwner>(
      [](TestOwner& o) {
        auto player = NetworkSenderUtil::GetSender(o.signal);
        o.Add("signal" + From(*o.signal) + " " + (player ? player->NickName() : std::string("nobody")));
      },
      SendTarget::Others);
  value = NP::CreateForValue<TestOwner, std::int32_t>(
      [](TestOwner& o, const std::int32_t& v) { o.Add("value " + std::to_string(v) + From(*o.value)); },
      SendTarget::Others);
  packet = NP::Create<TestOwner, TestPacket>(
      [](TestOwner& o, const std::shared_ptr<TestPacket>& p) {
        o.Add(p ? "packet " + std::to_string(p->Number) + " " + p->Text.value_or("<none>") + From(*o.packet)
                     : "packet none" + From(*o.packet));
      },
      SendTarget::Others);
  text = NP::CreateForValue<TestOwner, std::optional<std::string>>(
      [](TestOwner& o, const std::optional<std::string>& v) {
        o.Add("text " + (v ? "'" + *v + "'" : std::string("none")) + From(*o.text));
      },
      SendTarget::Others);
  array = NP::CreateForArray<TestOwner, std::int32_t>(
      [](TestOwner& o, const std::optional<std::vector<std::int32_t>>& v) {
        o.Add("array " + ArrayText(v) + From(*o.array));
      },
      SendTarget::Others);
  pair = NP::Create<TestOwner, std::int32_t, bool>(
      [](TestOwner& o, const std::int32_t& a, const bool& b) {
        o.Add("pair " + std::to_string(a) + " " + (b ? "true" : "false") + From(*o.pair));
      },
      SendTarget::Others);
  change = NP::CreateForArrayChange<TestOwner, std::int32_t>(
      [](TestOwner& o, const std::shared_ptr<ArrayChangePacket<std::int32_t>>& p) {
        // Fields that a change does not use arrive as 0: setting 9 logs "change 2 0 9", removing
        // index 4 logs "change 1 4 0".
        o.Add("change " + std::to_string(static_cast<int>(p->Change)) + " " + std::to_string(p->Index) +
                   " " + std::to_string(p->Value) + From(*o.change));
      },
      SendTarget::Others);
  ask = NP::CreateValueQuery<TestOwner, std::int32_t, std::int32_t>(
      [](TestOwner& o, const std::int32_t& q) {
        o.Add("ask " + std::to_string(q) + From(*o.ask));
        // The asker's actor number goes into the answer, so a reply that reaches the wrong device
        // shows up: 4 asked by actor 2 gives 42.
        return q * 10 + o.ask->SenderId();
      },
      [](TestOwner& o, const std::int32_t& a) { o.Add("asked " + std::to_string(a) + From(*o.ask)); },
      SendTarget::MasterClient, SendTarget::Sender);
  // The answer goes to everyone, so devices that never asked log it too. A master that polls
  // itself handles both query and answer inside the send.
  poll = NP::CreateValueQuery<TestOwner, std::int32_t, std::int32_t>(
      [](TestOwner& o, const std::int32_t& q) {
        o.Add("poll " + std::to_string(q) + From(*o.poll));
        return q + 1;
      },
      [](TestOwner& o, const std::int32_t& a) { o.Add("polled " + std::to_string(a) + From(*o.poll)); },
      SendTarget::MasterClient | SendTarget::ImmediateToMe, SendTarget::All | SendTarget::ImmediateToMe);
  lookup = NP::CreateQuery<TestOwner, TestPacket, std::shared_ptr<TestPacket>>(
      [](TestOwner& o, const std::shared_ptr<TestPacket>& q) {
        o.Add("lookup " + (q ? std::to_string(q->Number) : std::string("none")) + From(*o.lookup));
        auto answer = std::make_shared<TestPacket>();
        // A null query is answered with -1, which doubling a non-negative number cannot produce;
        // 21 gives 42.
        answer->Number = q ? q->Number * 2 : -1;
        answer->Text = "found";
        return answer;
      },
      [](TestOwner& o, const std::shared_ptr<TestPacket>& a) {
        o.Add("looked " + (a ? std::to_string(a->Number) + " " + a->Text.value_or("") : std::string("none")) +
                   From(*o.lookup));
      },
      SendTarget::MasterClient, SendTarget::Sender);
  ping = NP::CreateSignalQuery<TestOwner, bool>(
      [](TestOwner& o) {
        o.Add("ping" + From(*o.ping));
        return true;
      },
      [](TestOwner& o, const bool& a) { o.Add(std::string("pong ") + (a ? "true" : "false") + From(*o.ping)); },
      SendTarget::Others, SendTarget::Sender);
  fromMaster = NP::CreateForValue<TestOwner, std::int32_t>(
      [](TestOwner& o, const std::int32_t& v) {
        o.Add("fromMaster " + std::to_string(v) + From(*o.fromMaster));
      },
      SendTarget::Others);
  // The master is looked up on each check rather than stored, and with no master known every
  // sender is refused.
  fromMaster->SetAcceptedSender([](std::int32_t actor) {
    auto master = Net::RoomClient::Current().MasterClient();
    return master && master->ActorNumber() == actor;
  });
  failing = NP::CreateForValue<TestOwner, std::int32_t>(
      [](TestOwner&, const std::int32_t&) {
        System::InvalidOperationException inner("inner failure");
        // The trace must be set before make_exception_ptr, which stores a copy. The tests expect
        // the inner trace ahead of the outer one in the error line.
        inner.SetStackTrace("  at Inner()\n");
        System::InvalidOperationException outer("handler failed", std::make_exception_ptr(inner));
        outer.SetStackTrace("  at Handler()\n");
        throw outer;
      },
      SendTarget::Others);
  // Goes through the server even for the sender, so its own copy also comes back behind its
  // earlier messages. It counts instead of logging, which leaves the compared logs unchanged.
  fence = NP::CreateForSignal<TestOwner>([](TestOwner& o) { ++o.fences; }, SendTarget::AllViaServer);
}

// ---- the lesson object ----

TestLesson::TestLesson() {
  ready = NetworkPipe<>::CreateForSignal<TestLesson>(
      [](TestLesson& l) { PeerOf(l.OwnerDevice()).Add("ready" + From(*l.ready)); }, SendTarget::Others);
}

void TestLesson::Awake() {
  NetworkPipeRoomRPCServiceBehaviour::Awake();
  // Stored after the base Awake, because Start takes a non-null lesson as the sign that this
  // device's copy is ready for more pipes.
  PeerOf(OwnerDevice()).lesson = this;
}

LessonObject::LessonObject() {
  object = Eng::SceneObject::Create("Lesson");
  // Inactive before the component is added, so the lesson does not start until SetActive has given
  // it its network view.
  object->SetActive(false);
  lesson = object->AddComponent<TestLesson>();
}

void LessonObject::SetActive(bool active) {
  if (active) lesson->SetNetworkView(&view);
  object->SetActive(active);
}

Net::NetworkObjectPtr LessonPool::Instantiate(const std::string& prefabId, const Net::Vec3&,
                                              const Net::Quat&) {
  if (prefabId != "Lesson") return nullptr;
  return std::make_shared<LessonObject>();
}

void LessonPool::Destroy(const Net::NetworkObjectPtr& object) {
  // The cast holds because Instantiate hands out nothing but LessonObject.
  auto* lesson = static_cast<LessonObject*>(object.get());
  if (lesson->object) Eng::Object::DestroyImmediate(lesson->object.Get());
}

// ---- the rig ----

void PipeRig::Prepare(Eng::Device& device) {
  InstallSerializer(device);
  PeerOf(device).device = &device;
  auto& client = Net::RoomClient::Of(device);
  client.SetPrefabPool(std::make_shared<LessonPool>());
  client.SetNickName(device.Name());
}

// A failed ASSERT only returns from this function, so the caller must check HasFatalFailure before
// using the rig.
void PipeRig::Start() {
  for (std::size_t i = 0; i < 3; ++i) Prepare(Device(i));
  for (std::size_t i = 0; i < 3; ++i) ASSERT_TRUE(Client(i).Connect());
  ASSERT_TRUE(RunUntil([&] {
    for (std::size_t i = 0; i < 3; ++i)
      if (Client(i).State() != Net::ClientState::ConnectedToMaster) return false;
    return true;
  }));
  Net::RoomOptions options;
  options.MaxPlayers = 3;
  ASSERT_TRUE(Client(kTeacher).CreateRoom("Pipes", options));
  ASSERT_TRUE(RunUntil([&] { return Client(kTeacher).IsInRoom(); }));
  // The pupils join one at a time, each waiting to be in the room, so the actor numbers come out
  // as 1, 2 and 3, which the tests rely on.
  for (std::size_t i : {kPupil1, kPupil2}) {
    ASSERT_TRUE(Client(i).JoinRoom("Pipes"));
    ASSERT_TRUE(RunUntil([&] { return Client(i).IsInRoom(); }));
  }
  // Being in the room does not mean a device has seen the others yet, so wait until each one
  // counts three players.
  ASSERT_TRUE(RunUntil([&] {
    for (std::size_t i = 0; i < 3; ++i)
      if (Client(i).CurrentRoom()->PlayerCount() != 3) return false;
    return true;
  }));
  {
    Eng::Device::Scope scope(Device(kTeacher));
    ASSERT_TRUE(Client(kTeacher).CreateRoomObject("Lesson"));
  }
  ASSERT_TRUE(RunUntil([&] {
    for (std::size_t i = 0; i < 3; ++i)
      if (!P(i).lesson) return false;
    return true;
  }));
  for (std::size_t i = 0; i < 3; ++i) {
    Eng::Device::Scope scope(Device(i));
    auto& peer = P(i);
    // All three owners write to the same peer log; only the zero owner's lines carry a prefix, as
    // in "zero: signal from 1 teacher".
    peer.owner = std::make_unique<TestOwner>(peer);
    peer.zeroOwner = std::make_unique<TestOwner>(peer, "zero");
    peer.lessonOwner = std::make_unique<TestOwner>(peer);
    peer.service = std::make_unique<NetworkPipeRoomEventService>(Client(i));
    peer.service->SetLogName("LessonPipeService");
    peer.service->Initialize(1, peer.owner.get(), true);
    peer.zeroService = std::make_unique<NetworkPipeRoomEventService>(Client(i));
    peer.zeroService->SetLogName("RoomPipeService");
    // Pipe ids start at 0 on both services, so the service numbers 1 and 0 are what keep their
    // messages apart.
    peer.zeroService->Initialize(0, peer.zeroOwner.get(), true);
    // The lesson's own pipe already holds id 0, so this owner's pipes start at 1, the same on each
    // device.
    NetworkPipe<>::CollectPipes(*peer.lessonOwner, *peer.lesson);
  }
}

void PipeRig::ClearLogs() {
  for (std::size_t i = 0; i < 3; ++i) {
    P(i).log.clear();
    Device(i).Log().Clear();
  }
}

// Covers only messages sent earlier by this device over the same carrier. Answers sent by other
// devices need a fence from those devices. Returns false if the signal does not reach all three in
// time.
bool PipeRig::Fence(std::size_t from, bool throughLesson) {
  auto ownerOf = [&](std::size_t i) -> TestOwner& {
    return throughLesson ? *P(i).lessonOwner : *P(i).owner;
  };
  int before[3];
  // Counted before the send, so an arrival cannot be missed. With a count of 2 before, a device is
  // done at 3.
  for (std::size_t i = 0; i < 3; ++i) before[i] = ownerOf(i).fences;
  {
    Eng::Device::Scope scope(Device(from));
    NetworkSenderUtil::SendSignal(ownerOf(from).fence);
  }
  return RunUntil([&] {
    for (std::size_t i = 0; i < 3; ++i)
      if (ownerOf(i).fences <= before[i]) return false;
    return true;
  });
}

namespace {

class InProcessRig final : public PipeRig {
 public:
  InProcessRig() {
    for (auto name : {"teacher", "pupil1", "pupil2"}) _harness.AddDevice(name);
  }
  Eng::Device& Device(std::size_t i) override { return _harness.Device(i); }
  void Step() override { _harness.StepFrame(); }
  bool RunUntil(const std::function<bool()>& predicate) override {
    return _harness.RunUntil(predicate, 300);
  }

 private:
  Net::RoomHarness _harness;
};

class LoopbackRig final : public PipeRig {
 public:
  LoopbackRig() {
    // Started before the loop, which reads the server's port for each transport.
    _server.Start();
    std::uint64_t seed = 1;
    for (auto name : {"teacher", "pupil1", "pupil2"}) {
      Eng::DeviceOptions o;
      o.name = name;
      o.idSeed = seed++;
      _devices.push_back(std::make_unique<Eng::Device>(o));
      Net::LoopbackTransport::Options t;
      t.port = _server.Port();
      auto& client = Net::RoomClient::Of(*_devices.back());
      client.SetTransport(std::make_shared<Net::LoopbackTransport>(t));
      client.SetGameVersion("1");
    }
  }
  ~LoopbackRig() override {
    // The devices go first, so their clients shut down while the server is still running.
    _devices.clear();
    _server.Stop();
  }
  Eng::Device& Device(std::size_t i) override { return *_devices.at(i); }
  void Step() override {
    for (auto& d : _devices) d->StepFrame();
    // Real sockets need time between frames; without the pause the loop would spin while data is
    // still on its way.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  bool RunUntil(const std::function<bool()>& predicate) override {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      if (predicate()) return true;
      Step();
    }
    // The last Step may run past the deadline and still deliver what was awaited, so check once
    // more before giving up.
    return predicate();
  }

 private:
  Net::LoopbackServer _server;
  std::vector<std::unique_ptr<Eng::Device>> _devices;
};

}  // namespace

// The rig comes back unconnected; the caller has to run Start before using rooms, owners or
// services.
std::unique_ptr<PipeRig> MakeInProcessRig() { return std::make_unique<InProcessRig>(); }
std::unique_ptr<PipeRig> MakeLoopbackRig() { return std::make_unique<LoopbackRig>(); }

}  // namespace Quarn::Network::Testing
