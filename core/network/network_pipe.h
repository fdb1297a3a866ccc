#pragma once
// Network pipes: typed message channels that belong to one object, their
// owner (a lesson, a game state, an activity). The owner holds its pipes as
// members; a pipe service (INetworkPipeService: the room-event service or
// the remote-call component) registers them and gives each its position in
// the service's list as its pipe id. A send serializes one packet; the
// service carries (pipe id, bytes) to the other devices of the room, where
// the pipe with the same id hands the packet to its handler together with
// its owner. A pipe can also run this device's handler at once, inside the
// send (SendTarget::ImmediateToMe).
//
// Naming: the abstract pipe is NetworkPipe<> (NetworkPipeBase); the typed
// pipes are NetworkPipe<Owner, Packet>, NetworkPipe<Owner, V1, V2> and
// NetworkPipe<Owner, V1, V2, V3> (the last two carry ValuesPacket), with
// SignalPipe, ValuePipe and ArrayPipe built on the first, and the query
// pipes QueryPipe, SignalQueryPipe and ValueQueryPipe. The factories are
// static members of NetworkPipe<>.
//
// Pipe ids: an owner derives from NetworkPipeOwner and lists its pipe members
// with QUARN_PIPES(Base, a, b, ...) next to their declarations: its own
// members in declaration order first, then the base class's. A member
// holding none is skipped and takes no id. Every device of a room must
// create and register the same pipes in the same order.
//
// Senders: while a handler runs, the pipe's SenderId() is the actor number
// the room service stamped on the message (this device's during an
// immediate delivery). SetAcceptedSender adds a filter that drops received
// messages of any other sender before the handler sees them.
//
// Handlers get the owner by reference; packets as shared pointers (none
// allowed). A received packet for an owner that has been destroyed is a
// failure (ObjectDisposedException) that the service logs.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/log_util.h"
#include "core/network/send_target.h"
#include "core/serialization/pipe_packets.h"
#include "core/serialization/stream_contract.h"
#include "platform/engine/math/color.h"
#include "platform/runtime/disposable.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/format.h"
#include "platform/runtime/type_registry.h"
#include "platform/runtime/value_text.h"

namespace Net {
class Player;
class RoomClient;
}

namespace Quarn::Network {

using PacketPtr = Serialization::IStreamSerializer::Pointer;

template <class T = void, class D = void, class D2 = void, class D3 = void>
class NetworkPipe;
using NetworkPipeBase = NetworkPipe<>;
using NetworkPipePtr = std::shared_ptr<NetworkPipe<>>;

// ---- which packet classes can travel ----

// Whether a packet class has a wire type id in this build. Classes with an
// id of their own do; of the generic packets only ValuePacket of a string,
// an int32 or a bool is registered. A library that registers another closed
// packet type (ids 41 and up) declares it with a specialisation:
//   template <> struct WirePacketRegistered<ArrayPacket<std::int32_t>> : std::true_type {};
// Pipes refuse to compile for a packet class without one, since such a pipe
// would run its local handler and then fail to serialise.
template <class P>
struct WirePacketRegistered : std::true_type {};
template <class T>
struct WirePacketRegistered<ValuePacket<T>>
    : std::bool_constant<std::is_same_v<T, std::optional<std::string>> ||
                         std::is_same_v<T, std::int32_t> || std::is_same_v<T, bool>> {};
template <class T, class T2, class T3>
struct WirePacketRegistered<ValuesPacket<T, T2, T3>> : std::false_type {};
template <class T>
struct WirePacketRegistered<ArrayPacket<T>> : std::false_type {};
template <class T>
struct WirePacketRegistered<ArrayChangePacket<T>> : std::false_type {};

#define QUARN_PIPE_REQUIRES_WIRE_ID(P)                                                   \
  static_assert(::Quarn::Network::WirePacketRegistered<P>::value,                        \
                "This packet class has no wire type id: register it (ids 41 and up) " \
                "and declare it with WirePacketRegistered")

namespace detail {

template <class V>
struct IsPacketPointer : std::false_type {};
template <class X>
struct IsPacketPointer<std::shared_ptr<X>>
    : std::bool_constant<std::is_base_of_v<Serialization::IStreamSerializablePointer, X>> {};

// The value a handler of V is given for `data`: V's default for none, the
// packet itself when V points to its class, the Value of a ValuePacket<V>
// when V is a plain value; nothing for any other packet.
template <class V>
std::optional<V> LocalValue(const PacketPtr& data) {
  if (!data) return V{};
  if constexpr (IsPacketPointer<V>::value) {
    // (A ValuePacket of a packet class has no wire type id: not accepted.)
    if (auto packet = std::dynamic_pointer_cast<typename V::element_type>(data)) return V(packet);
  } else {
    if (auto wrapped = std::dynamic_pointer_cast<ValuePacket<V>>(data)) return wrapped->Value;
  }
  return std::nullopt;
}

// A received packet as the class X: none stays none, another class is an
// InvalidCastException.
template <class X>
std::shared_ptr<X> ReceivedAs(const PacketPtr& data) {
  if (!data) return nullptr;
  auto typed = std::dynamic_pointer_cast<X>(data);
  if (!typed)
    throw System::InvalidCastException("Unable to cast object of type '" +
                                       System::FullTypeNameOf(*data) + "' to type '" +
                                       System::FullTypeNameOf(typeid(X)) + "'.");
  return typed;
}

// The unwrapping adapters need the packet.
template <class P>
const P& Require(const std::shared_ptr<P>& packet) {
  if (!packet) throw System::NullReferenceException();
  return *packet;
}

}  // namespace detail

class NetworkPipeOwner;
class INetworkPipeService;

// Receives an owner's pipe members (see QUARN_PIPES).
class PipeCollector {
 public:
  using Sink = std::function<void(const NetworkPipePtr&)>;
  explicit PipeCollector(Sink sink) : _sink(std::move(sink)) {}

  // Each pipe in order; none is skipped.
  template <class... P>
  void Add(const std::shared_ptr<P>&... pipes) {
    (AddOne(pipes), ...);
  }
  void Add() {}

 private:
  void AddOne(const NetworkPipePtr& pipe) {
    if (pipe) _sink(pipe);
  }
  Sink _sink;
};

// Base of every object that owns pipes. CollectPipes adds this class's own
// pipe members in declaration order, then calls the base class's; write it
// with QUARN_PIPES. Copies of an owner are other owners.
class NetworkPipeOwner {
 public:
  virtual ~NetworkPipeOwner() = default;
  virtual void CollectPipes(PipeCollector& collector) { (void)collector; }

  // Expires when the owner is destroyed.
  std::weak_ptr<const void> OwnerToken() const { return _token; }

 protected:
  NetworkPipeOwner() = default;
  NetworkPipeOwner(const NetworkPipeOwner&) : NetworkPipeOwner() {}
  NetworkPipeOwner& operator=(const NetworkPipeOwner&) { return *this; }

 private:
  std::shared_ptr<const int> _token = std::make_shared<const int>(0);
};

// In an owner class: its own pipe members in declaration order, then those
// of Base (NetworkPipeOwner for a class right below the root).
#define QUARN_PIPES(Base, ...)                                                 \
  void CollectPipes(::Quarn::Network::PipeCollector& collector) override {     \
    collector.Add(__VA_ARGS__);                                                \
    Base::CollectPipes(collector);                                             \
  }

// Where one pipe message goes: the one actor when given, else the group.
struct PipeTarget {
  SendTarget Group = SendTarget::None;
  std::optional<std::int32_t> Actor;
};

// What carries pipes between the devices of a room.
class INetworkPipeService {
  SYSTEM_INTERFACE(INetworkPipeService, "Quarn.Network.INetworkPipeService")

 public:
  virtual ~INetworkPipeService() = default;
  // Registers a pipe of that owner; its id is its position in the
  // service's list when it is added.
  virtual void Add(NetworkPipeOwner* target, const NetworkPipePtr& pipe) = 0;
  // Removes every registered pipe whose owner is that very object; a removed
  // pipe has no service any more (its sends are refused).
  virtual void Remove(const NetworkPipeOwner* target) = 0;
  // Serializes the packet and sends (pipe id, bytes) to the target.
  virtual void Send(std::int32_t id, const PacketPtr& data, const PipeTarget& target) = 0;
  // The actor number of the device whose message is being handled; -1
  // outside any handling.
  virtual std::int32_t Sender() const = 0;
  // The room client of the device whose pipes this service carries.
  virtual Net::RoomClient& Room() const = 0;
};

template <class T>
class SignalPipe;
template <class T, class D>
class ValuePipe;
template <class T, class D>
class ArrayPipe;
template <class T, class Q, class A>
class QueryPipe;
template <class T, class A>
class SignalQueryPipe;
template <class T, class Q, class A>
class ValueQueryPipe;

// ---- the abstract pipe ----

template <>
class NetworkPipe<void, void, void, void> : public virtual ILogMessager,
                                            public virtual System::IDisposable {
  SYSTEM_CLASS(NetworkPipe, "Quarn.Network.NetworkPipe", System::Object, ILogMessager,
               System::IDisposable)
  static void Describe(auto& t) { t.Abstract(); }

 public:
  // The envelope of queries and answers.
  using DataPacket = Network::DataPacket;
  using SenderFilter = std::function<bool(std::int32_t actorNumber)>;

  ~NetworkPipe() override = default;

  // The service that carries this pipe; none until registered and after the
  // service is disposed.
  INetworkPipeService* NetworkPipeService() const { return _service; }
  void SetNetworkPipeService(INetworkPipeService* service) { _service = service; }
  // The position in the service's list.
  std::int32_t ID() const { return _id; }

  // Sends and registration are logged as info lines.
  bool IsLogging() const { return _isLogging; }
  void SetIsLogging(bool value) { _isLogging = value; }
  // Others until a factory sets it.
  SendTarget DefaultSendTarget() const { return _defaultSendTarget; }
  void SetDefaultSendTarget(SendTarget value) { _defaultSendTarget = value; }
  // When set, every send goes to that one device, until it is set again.
  const std::optional<std::int32_t>& TargetActor() const { return _targetActor; }
  void SetTargetActor(std::optional<std::int32_t> value) { _targetActor = value; }
  // The target of the next send of a typed pipe only (that send clears it).
  const std::optional<SendTarget>& TargetSend() const { return _targetSend; }
  void SetTargetSend(std::optional<SendTarget> value) { _targetSend = value; }
  // The sender of the message being handled: this device during an
  // immediate delivery, else the service's Sender (-1 without a service).
  std::int32_t SenderId() const;

  // Received messages whose sender the filter refuses are dropped with a
  // warning before the handler runs; none accepts every sender. Immediate
  // deliveries on this device are not filtered.
  void SetAcceptedSender(SenderFilter filter) { _acceptedSender = std::move(filter); }
  bool AcceptsSender(std::int32_t actorNumber) const {
    return !_acceptedSender || _acceptedSender(actorNumber);
  }

  std::optional<std::string> LogName() const override { return std::string("Pipe"); }
  std::optional<Eng::Color> LogColor() const override { return Eng::Color::Yellow(); }

  // Forgets the service: the pipe can no longer send.
  void Dispose() override { _service = nullptr; }

  // The owning object (none until registered).
  virtual NetworkPipeOwner* Target() const = 0;
  // The owner as a serialisable object; none when it is not one.
  virtual Serialization::IStreamSerializable* GetTarget() const = 0;
  // Called by the service's Add. An unregistered pipe takes the owner
  // (which must be of the pipe's owner class); a registered one keeps its
  // first owner. Then the id and the service.
  virtual void Initialize(NetworkPipeOwner* target, std::int32_t id,
                          INetworkPipeService* networkPipeService) = 0;
  virtual void Send(const PacketPtr& data) = 0;
  // Hands a received packet to the handler; a packet of another class is a
  // failure raised to the service.
  virtual void OnReceived(const PacketPtr& data) = 0;

  // What the services call for a received packet: the sender filter, then
  // OnReceived.
  void Receive(const PacketPtr& data);

  // Registers every pipe member of obj with the service (own class first,
  // then the base classes; none skipped).
  static void CollectPipes(NetworkPipeOwner& obj, INetworkPipeService& networkPipeService);
  static void RemovePipes(NetworkPipeOwner& obj, INetworkPipeService& networkPipeService);

  // ---- factories (the handler, then the default send target) ----

  template <class T, class D>
  static std::shared_ptr<NetworkPipe<T, D>> Create(
      std::type_identity_t<std::function<void(T&, const std::shared_ptr<D>&)>> onReceived,
      SendTarget target);
  template <class T>
  static std::shared_ptr<SignalPipe<T>> CreateForSignal(
      std::type_identity_t<std::function<void(T&)>> onReceived, SendTarget target);
  template <class T, class D>
  static std::shared_ptr<ValuePipe<T, D>> CreateForValue(
      std::type_identity_t<std::function<void(T&, const D&)>> onSendPropertyReceived,
      SendTarget rpcTarget);
  template <class T, class D>
  static std::shared_ptr<ArrayPipe<T, D>> CreateForArray(
      std::type_identity_t<std::function<void(T&, const std::optional<std::vector<D>>&)>>
          onReceived,
      SendTarget target);
  template <class T, class D, class D2>
  static std::shared_ptr<NetworkPipe<T, D, D2>> Create(
      std::type_identity_t<std::function<void(T&, const D&, const D2&)>> onReceived,
      SendTarget target);
  template <class T, class D, class D2, class D3>
  static std::shared_ptr<NetworkPipe<T, D, D2, D3>> Create(
      std::type_identity_t<std::function<void(T&, const D&, const D2&, const D3&)>> onReceived,
      SendTarget target);
  template <class T, class D>
  static std::shared_ptr<NetworkPipe<T, ArrayChangePacket<D>>> CreateForArrayChange(
      std::type_identity_t<std::function<void(T&, const std::shared_ptr<ArrayChangePacket<D>>&)>>
          onSendPropertyReceived,
      SendTarget rpcTarget);
  template <class T, class Q, class A>
  static std::shared_ptr<QueryPipe<T, Q, A>> CreateQuery(
      std::type_identity_t<std::function<A(T&, const std::shared_ptr<Q>&)>> onQueryReceived,
      std::type_identity_t<std::function<void(T&, const A&)>> onAnswerReceived,
      SendTarget rpcTarget, SendTarget answerTarget);
  template <class T, class A>
  static std::shared_ptr<SignalQueryPipe<T, A>> CreateSignalQuery(
      std::type_identity_t<std::function<A(T&)>> onQueryReceived,
      std::type_identity_t<std::function<void(T&, const A&)>> onAnswerReceived,
      SendTarget rpcTarget, SendTarget answerTarget);
  template <class T, class Q, class A>
  static std::shared_ptr<ValueQueryPipe<T, Q, A>> CreateValueQuery(
      std::type_identity_t<std::function<A(T&, const Q&)>> onQueryReceived,
      std::type_identity_t<std::function<void(T&, const A&)>> onAnswerReceived,
      SendTarget queryTarget, SendTarget answerTarget);

 protected:
  NetworkPipe() = default;
  NetworkPipe(const NetworkPipe&) = delete;
  NetworkPipe& operator=(const NetworkPipe&) = delete;

  // TargetSend when set, else DefaultSendTarget; TargetSend is used up.
  SendTarget TakeSendFlags();
  // False (after the error line) when the pipe has no service.
  bool CheckInitialized();
  void LogWrongType(const std::type_info& needed, const PacketPtr& data);
  // Target resolution (the room is the service's): runs deliverLocally at
  // once when the flags ask for it and this device is one of the targets;
  // then where the message still goes, none when nothing is left to send.
  std::optional<PipeTarget> Resolve(SendTarget flags, const std::function<void()>& deliverLocally);
  // Stores the owner (first registration only), the id and the service.
  void Register(NetworkPipeOwner* owner, std::int32_t id, INetworkPipeService* service);
  void LogInfo(const std::string& text) const { LogUtil::Log(this, text); }
  // The owner has been destroyed since registration.
  bool OwnerGone() const { return _owner != nullptr && _ownerToken.expired(); }
  NetworkPipeOwner* OwnerObject() const { return _owner; }

 private:
  INetworkPipeService* _service = nullptr;
  std::int32_t _id = 0;
  bool _isLogging = false;
  SendTarget _defaultSendTarget = SendTarget::Others;
  std::optional<std::int32_t> _targetActor;
  std::optional<SendTarget> _targetSend;
  std::optional<std::int32_t> _senderId;
  SenderFilter _acceptedSender;
  NetworkPipeOwner* _owner = nullptr;
  std::weak_ptr<const void> _ownerToken;
};

namespace detail {

// The owner of a pipe of owner class T, checked.
template <class T>
class OwnerSlot {
 public:
  T* Get() const { return _target; }
  void Set(NetworkPipeOwner* target) {
    if (!target) throw System::ArgumentNullException("target");
    T* typed = dynamic_cast<T*>(target);
    if (!typed)
      throw System::InvalidCastException("Unable to cast object of type '" +
                                         System::FullTypeNameOf(*target) + "' to type '" +
                                         System::FullTypeNameOf(typeid(T)) + "'.");
    _target = typed;
  }

 private:
  T* _target = nullptr;
};

}  // namespace detail

// ---- the typed pipe: one packet class ----

template <class T, class D>
class NetworkPipe<T, D, void, void> : public NetworkPipe<> {
  static_assert(std::is_base_of_v<Serialization::IStreamSerializablePointer, D>,
                "a pipe's packet is a serialisable class");
  QUARN_PIPE_REQUIRES_WIRE_ID(D);

 public:
  using Handler = std::function<void(T&, const std::shared_ptr<D>&)>;

  explicit NetworkPipe(Handler onObjectReceived) : _onObjectReceived(std::move(onObjectReceived)) {
    if (!_onObjectReceived) throw System::ArgumentNullException("onObjectReceived");
  }

  NetworkPipeOwner* Target() const override { return OwnerObject(); }
  Serialization::IStreamSerializable* GetTarget() const override {
    return dynamic_cast<Serialization::IStreamSerializable*>(_target.Get());
  }

  void Initialize(NetworkPipeOwner* target, std::int32_t id,
                  INetworkPipeService* networkPipeService) override {
    if (!_target.Get()) _target.Set(target);
    Register(target, id, networkPipeService);
    if (IsLogging())
      LogInfo(System::Format("Initialized by service {0} on {1} with id {2}",
                             System::ValueText(networkPipeService), System::ValueText(_target.Get()),
                             id));
  }

  void Send(const PacketPtr& data) override {
    const SendTarget flags = TakeSendFlags();
    if (!CheckInitialized()) return;
    auto value = detail::LocalValue<std::shared_ptr<D>>(data);
    if (!value) {
      LogWrongType(typeid(D), data);
      return;
    }
    auto to = Resolve(flags, [&] { _onObjectReceived(Owner(), *value); });
    if (to) NetworkPipeService()->Send(ID(), data, *to);
  }

  void OnReceived(const PacketPtr& data) override {
    auto packet = detail::ReceivedAs<D>(data);
    _onObjectReceived(Owner(), packet);
  }

 protected:
  T& Owner() const {
    if (!_target.Get()) throw System::InvalidOperationException("The pipe has no owner.");
    if (OwnerGone()) throw System::ObjectDisposedException(System::FullTypeNameOf(typeid(T)));
    return *_target.Get();
  }

  Handler _onObjectReceived;
  detail::OwnerSlot<T> _target;
};

// Two values in a ValuesPacket.
template <class T, class D, class D2>
class NetworkPipe<T, D, D2, void> : public NetworkPipe<T, ValuesPacket<D, D2>> {
 public:
  using ValuesHandler = std::function<void(T&, const D&, const D2&)>;
  explicit NetworkPipe(ValuesHandler onReceived)
      : NetworkPipe<T, ValuesPacket<D, D2>>(
            [h = std::move(onReceived)](T& owner, const std::shared_ptr<ValuesPacket<D, D2>>& p) {
              const auto& packet = detail::Require(p);
              h(owner, packet.Value, packet.Value2);
            }) {}
};

// Three values in a ValuesPacket.
template <class T, class D, class D2, class D3>
class NetworkPipe : public NetworkPipe<T, ValuesPacket<D, D2, D3>> {
 public:
  using ValuesHandler = std::function<void(T&, const D&, const D2&, const D3&)>;
  explicit NetworkPipe(ValuesHandler onReceived)
      : NetworkPipe<T, ValuesPacket<D, D2, D3>>(
            [h = std::move(onReceived)](T& owner,
                                        const std::shared_ptr<ValuesPacket<D, D2, D3>>& p) {
              const auto& packet = detail::Require(p);
              h(owner, packet.Value, packet.Value2, packet.Value3);
            }) {}
};

// No packet object at all; the handler gets only the owner.
template <class T>
class SignalPipe : public NetworkPipe<T, SignalPacket> {
 public:
  explicit SignalPipe(std::function<void(T&)> onReceived)
      : NetworkPipe<T, SignalPacket>(
            [h = std::move(onReceived)](T& owner, const std::shared_ptr<SignalPacket>&) { h(owner); }) {}
};

// One value in a ValuePacket; the handler gets the value.
template <class T, class D>
class ValuePipe : public NetworkPipe<T, ValuePacket<D>> {
 public:
  explicit ValuePipe(std::function<void(T&, const D&)> onReceived)
      : NetworkPipe<T, ValuePacket<D>>(
            [h = std::move(onReceived)](T& owner, const std::shared_ptr<ValuePacket<D>>& p) {
              h(owner, detail::Require(p).Value);
            }) {}
};

// An array in an ArrayPacket; the handler gets the array (none allowed).
template <class T, class D>
class ArrayPipe : public NetworkPipe<T, ArrayPacket<D>> {
 public:
  explicit ArrayPipe(std::function<void(T&, const std::optional<std::vector<D>>&)> onReceived)
      : NetworkPipe<T, ArrayPacket<D>>(
            [h = std::move(onReceived)](T& owner, const std::shared_ptr<ArrayPacket<D>>& p) {
              h(owner, detail::Require(p).Values);
            }) {}
};

// ---- queries ----

// A request/answer channel. A query travels as DataPacket{IsAnswer false,
// Data = the query}; the device that receives it computes the answer and
// sends DataPacket{IsAnswer true, Data = the answer packet} to the answer
// target. There is no request number: every device of the answer's group
// runs its answer handler, whether it asked or not, so what identifies an
// answer travels inside it. An answer to a received query is sent while the
// query is handled, so an answer target with Sender reaches the asker alone.
// Query pipes neither read nor clear TargetSend.
template <class T, class Q, class A>
class QueryPipe : public NetworkPipe<> {
  static_assert(std::is_base_of_v<Serialization::IStreamSerializablePointer, Q>,
                "a query is a serialisable class");
  QUARN_PIPE_REQUIRES_WIRE_ID(Q);

 public:
  // An answer that is a serialisable object travels as itself, any other
  // value in a ValuePacket.
  static constexpr bool AnswerIsPacket = detail::IsPacketPointer<A>::value;
  using QueryHandler = std::function<A(T&, const std::shared_ptr<Q>&)>;
  using AnswerHandler = std::function<void(T&, const A&)>;

  static_assert(AnswerIsPacket || WirePacketRegistered<ValuePacket<A>>::value,
                "This answer type has no wire form: a ValuePacket of it has no wire type id");

  QueryPipe(QueryHandler onQueryReceived, AnswerHandler onAnswerReceived)
      : _onQueryReceived(std::move(onQueryReceived)), _onAnswerReceived(std::move(onAnswerReceived)) {
    if (!_onQueryReceived) throw System::ArgumentNullException("onQueryReceived");
    if (!_onAnswerReceived) throw System::ArgumentNullException("onAnswerReceived");
  }

  SendTarget DefaultAnswerTarget() const { return _defaultAnswerTarget; }
  void SetDefaultAnswerTarget(SendTarget value) { _defaultAnswerTarget = value; }

  NetworkPipeOwner* Target() const override { return OwnerObject(); }
  Serialization::IStreamSerializable* GetTarget() const override {
    return dynamic_cast<Serialization::IStreamSerializable*>(_target.Get());
  }
  void Initialize(NetworkPipeOwner* target, std::int32_t id,
                  INetworkPipeService* networkPipeService) override {
    if (!_target.Get()) _target.Set(target);
    Register(target, id, networkPipeService);
  }

  // Sends a query to DefaultSendTarget.
  void Send(const PacketPtr& data) override {
    const SendTarget flags = DefaultSendTarget();
    if (!CheckInitialized()) return;
    auto query = detail::LocalValue<std::shared_ptr<Q>>(data);
    if (!query) {
      LogWrongType(typeid(Q), data);
      return;
    }
    auto to = Resolve(flags, [&] { ReceiveQueryAndSendAnswer(Owner(), *query); });
    if (!to) return;
    auto packet = std::make_shared<DataPacket>();
    packet->IsAnswer = false;
    packet->Data = data;
    NetworkPipeService()->Send(ID(), packet, *to);
  }

  // Sends an answer that no query asked for, as a computed answer goes.
  void SendAnswer(const A& data) { SendAnswerPacket(data); }

  void OnReceived(const PacketPtr& data) override {
    auto envelope = detail::ReceivedAs<DataPacket>(data);
    if (!envelope) throw System::NullReferenceException();
    T& owner = Owner();
    if (!envelope->IsAnswer) {
      ReceiveQueryAndSendAnswer(owner, detail::ReceivedAs<Q>(envelope->Data));
      return;
    }
    if constexpr (AnswerIsPacket) {
      _onAnswerReceived(owner, std::dynamic_pointer_cast<typename A::element_type>(envelope->Data));
    } else if (auto wrapped = std::dynamic_pointer_cast<ValuePacket<A>>(envelope->Data)) {
      _onAnswerReceived(owner, wrapped->Value);
    }
    // Anything else is no answer of this pipe: dropped without a word.
  }

 protected:
  void ReceiveQueryAndSendAnswer(T& target, const std::shared_ptr<Q>& data) {
    A answer = _onQueryReceived(target, data);
    SendAnswerPacket(answer);
  }

  void SendAnswerPacket(const A& answer) {
    PacketPtr packet;
    if constexpr (AnswerIsPacket) {
      packet = answer;
    } else {
      packet = std::make_shared<ValuePacket<A>>(answer);
    }
    if (!CheckInitialized()) return;
    auto to = Resolve(_defaultAnswerTarget, [&] { _onAnswerReceived(Owner(), answer); });
    if (!to) return;
    auto envelope = std::make_shared<DataPacket>();
    envelope->IsAnswer = true;
    envelope->Data = packet;
    NetworkPipeService()->Send(ID(), envelope, *to);
  }

  T& Owner() const {
    if (!_target.Get()) throw System::InvalidOperationException("The pipe has no owner.");
    if (OwnerGone()) throw System::ObjectDisposedException(System::FullTypeNameOf(typeid(T)));
    return *_target.Get();
  }

  QueryHandler _onQueryReceived;
  AnswerHandler _onAnswerReceived;
  SendTarget _defaultAnswerTarget = SendTarget::Others;
  detail::OwnerSlot<T> _target;
};

// A query without an object; the query handler gets only the owner.
template <class T, class A>
class SignalQueryPipe : public QueryPipe<T, SignalPacket, A> {
 public:
  SignalQueryPipe(std::function<A(T&)> onQueryReceived,
                  typename QueryPipe<T, SignalPacket, A>::AnswerHandler onAnswerReceived)
      : QueryPipe<T, SignalPacket, A>(
            [h = std::move(onQueryReceived)](T& owner, const std::shared_ptr<SignalPacket>&) {
              return h(owner);
            },
            std::move(onAnswerReceived)) {}
};

// A query of one value in a ValuePacket; the query handler gets the value.
template <class T, class Q, class A>
class ValueQueryPipe : public QueryPipe<T, ValuePacket<Q>, A> {
 public:
  ValueQueryPipe(std::function<A(T&, const Q&)> onQueryReceived,
                 typename QueryPipe<T, ValuePacket<Q>, A>::AnswerHandler onAnswerReceived)
      : QueryPipe<T, ValuePacket<Q>, A>(
            [h = std::move(onQueryReceived)](T& owner, const std::shared_ptr<ValuePacket<Q>>& p) {
              return h(owner, detail::Require(p).Value);
            },
            std::move(onAnswerReceived)) {}
};

// ---- factories ----

template <class T, class D>
std::shared_ptr<NetworkPipe<T, D>> NetworkPipe<>::Create(
    std::type_identity_t<std::function<void(T&, const std::shared_ptr<D>&)>> onReceived,
    SendTarget target) {
  auto pipe = std::make_shared<NetworkPipe<T, D>>(std::move(onReceived));
  pipe->SetDefaultSendTarget(target);
  return pipe;
}

template <class T>
std::shared_ptr<SignalPipe<T>> NetworkPipe<>::CreateForSignal(
    std::type_identity_t<std::function<void(T&)>> onReceived, SendTarget target) {
  if (!onReceived) throw System::ArgumentNullException("onReceived");
  auto pipe = std::make_shared<SignalPipe<T>>(std::move(onReceived));
  pipe->SetDefaultSendTarget(target);
  return pipe;
}

template <class T, class D>
std::shared_ptr<ValuePipe<T, D>> NetworkPipe<>::CreateForValue(
    std::type_identity_t<std::function<void(T&, const D&)>> onSendPropertyReceived,
    SendTarget rpcTarget) {
  if (!onSendPropertyReceived) throw System::ArgumentNullException("onSendPropertyReceived");
  auto pipe = std::make_shared<ValuePipe<T, D>>(std::move(onSendPropertyReceived));
  pipe->SetDefaultSendTarget(rpcTarget);
  return pipe;
}

template <class T, class D>
std::shared_ptr<ArrayPipe<T, D>> NetworkPipe<>::CreateForArray(
    std::type_identity_t<std::function<void(T&, const std::optional<std::vector<D>>&)>> onReceived,
    SendTarget target) {
  if (!onReceived) throw System::ArgumentNullException("onReceived");
  auto pipe = std::make_shared<ArrayPipe<T, D>>(std::move(onReceived));
  pipe->SetDefaultSendTarget(target);
  return pipe;
}

template <class T, class D, class D2>
std::shared_ptr<NetworkPipe<T, D, D2>> NetworkPipe<>::Create(
    std::type_identity_t<std::function<void(T&, const D&, const D2&)>> onReceived,
    SendTarget target) {
  if (!onReceived) throw System::ArgumentNullException("onReceived");
  auto pipe = std::make_shared<NetworkPipe<T, D, D2>>(std::move(onReceived));
  pipe->SetDefaultSendTarget(target);
  return pipe;
}

template <class T, class D, class D2, class D3>
std::shared_ptr<NetworkPipe<T, D, D2, D3>> NetworkPipe<>::Create(
    std::type_identity_t<std::function<void(T&, const D&, const D2&, const D3&)>> onReceived,
    SendTarget target) {
  if (!onReceived) throw System::ArgumentNullException("onReceived");
  auto pipe = std::make_shared<NetworkPipe<T, D, D2, D3>>(std::move(onReceived));
  pipe->SetDefaultSendTarget(target);
  return pipe;
}

template <class T, class D>
std::shared_ptr<NetworkPipe<T, ArrayChangePacket<D>>> NetworkPipe<>::CreateForArrayChange(
    std::type_identity_t<std::function<void(T&, const std::shared_ptr<ArrayChangePacket<D>>&)>>
        onSendPropertyReceived,
    SendTarget rpcTarget) {
  auto pipe = std::make_shared<NetworkPipe<T, ArrayChangePacket<D>>>(std::move(onSendPropertyReceived));
  pipe->SetDefaultSendTarget(rpcTarget);
  return pipe;
}

template <class T, class Q, class A>
std::shared_ptr<QueryPipe<T, Q, A>> NetworkPipe<>::CreateQuery(
    std::type_identity_t<std::function<A(T&, const std::shared_ptr<Q>&)>> onQueryReceived,
    std::type_identity_t<std::function<void(T&, const A&)>> onAnswerReceived,
    SendTarget rpcTarget, SendTarget answerTarget) {
  auto pipe = std::make_shared<QueryPipe<T, Q, A>>(std::move(onQueryReceived),
                                                   std::move(onAnswerReceived));
  pipe->SetDefaultSendTarget(rpcTarget);
  pipe->SetDefaultAnswerTarget(answerTarget);
  return pipe;
}

template <class T, class A>
std::shared_ptr<SignalQueryPipe<T, A>> NetworkPipe<>::CreateSignalQuery(
    std::type_identity_t<std::function<A(T&)>> onQueryReceived,
    std::type_identity_t<std::function<void(T&, const A&)>> onAnswerReceived,
    SendTarget rpcTarget, SendTarget answerTarget) {
  if (!onQueryReceived) throw System::ArgumentNullException("onQueryReceived");
  auto pipe = std::make_shared<SignalQueryPipe<T, A>>(std::move(onQueryReceived),
                                                      std::move(onAnswerReceived));
  pipe->SetDefaultSendTarget(rpcTarget);
  pipe->SetDefaultAnswerTarget(answerTarget);
  return pipe;
}

template <class T, class Q, class A>
std::shared_ptr<ValueQueryPipe<T, Q, A>> NetworkPipe<>::CreateValueQuery(
    std::type_identity_t<std::function<A(T&, const Q&)>> onQueryReceived,
    std::type_identity_t<std::function<void(T&, const A&)>> onAnswerReceived,
    SendTarget queryTarget, SendTarget answerTarget) {
  if (!onQueryReceived) throw System::ArgumentNullException("onQueryReceived");
  auto pipe = std::make_shared<ValueQueryPipe<T, Q, A>>(std::move(onQueryReceived),
                                                        std::move(onAnswerReceived));
  pipe->SetDefaultSendTarget(queryTarget);
  pipe->SetDefaultAnswerTarget(answerTarget);
  return pipe;
}

}  // namespace Quarn::Network
