#pragma once
// The usual way to send through a pipe. ToActor, ToMaster, ToTarget and
// SetLogging return the pipe they were given, so they chain in front of a
// send: NetworkSenderUtil::SendValue(NetworkSenderUtil::ToActor(pipe, 3), 5).
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/network/network_pipe.h"
#include "platform/room/room_types.h"

namespace Quarn::Network {

class NetworkSenderUtil {
 public:
  // Every later send of the pipe goes to that actor, until TargetActor is
  // set again.
  template <class P>
  static const std::shared_ptr<P>& ToActor(const std::shared_ptr<P>& pipe, std::int32_t actorNumber) {
    pipe->SetTargetActor(actorNumber);
    return pipe;
  }
  // The same with the room's master client (none outside a room).
  template <class P>
  static const std::shared_ptr<P>& ToMaster(const std::shared_ptr<P>& pipe) {
    pipe->SetTargetActor(MasterActorNumber(*pipe));
    return pipe;
  }
  // The target of the next send of a typed pipe only.
  template <class P>
  static const std::shared_ptr<P>& ToTarget(const std::shared_ptr<P>& pipe, SendTarget target) {
    pipe->SetTargetSend(target);
    return pipe;
  }
  template <class P>
  static const std::shared_ptr<P>& SetLogging(const std::shared_ptr<P>& pipe, bool isLogging) {
    pipe->SetIsLogging(isLogging);
    return pipe;
  }

  template <class T>
  static void SendSignal(const std::shared_ptr<SignalPipe<T>>& pipe) {
    pipe->Send(nullptr);
  }
  template <class T, class A>
  static void SendSignal(const std::shared_ptr<SignalQueryPipe<T, A>>& pipe) {
    pipe->Send(nullptr);
  }
  template <class T, class D>
  static void SendValue(const std::shared_ptr<ValuePipe<T, D>>& pipe, std::type_identity_t<D> value) {
    pipe->Send(std::make_shared<ValuePacket<D>>(std::move(value)));
  }
  template <class T, class Q, class A>
  static void SendValue(const std::shared_ptr<ValueQueryPipe<T, Q, A>>& pipe,
                        std::type_identity_t<Q> value) {
    pipe->Send(std::make_shared<ValuePacket<Q>>(std::move(value)));
  }
  template <class T, class D>
  static void SendArray(const std::shared_ptr<ArrayPipe<T, D>>& pipe,
                        std::type_identity_t<std::optional<std::vector<D>>> array) {
    auto packet = std::make_shared<ArrayPacket<D>>();
    packet->Values = std::move(array);
    pipe->Send(packet);
  }
  template <class T, class D, class D2>
  static void Send(const std::shared_ptr<NetworkPipe<T, D, D2>>& pipe, std::type_identity_t<D> value1,
                   std::type_identity_t<D2> value2) {
    auto packet = std::make_shared<ValuesPacket<D, D2>>();
    packet->Value = std::move(value1);
    packet->Value2 = std::move(value2);
    pipe->Send(packet);
  }
  template <class T, class D, class D2, class D3>
  static void Send(const std::shared_ptr<NetworkPipe<T, D, D2, D3>>& pipe,
                   std::type_identity_t<D> value1, std::type_identity_t<D2> value2,
                   std::type_identity_t<D3> value3) {
    auto packet = std::make_shared<ValuesPacket<D, D2, D3>>();
    packet->Value = std::move(value1);
    packet->Value2 = std::move(value2);
    packet->Value3 = std::move(value3);
    pipe->Send(packet);
  }
  // Change and Value (Index 0).
  template <class T>
  static void SendArrayChange(const NetworkPipePtr& pipe, ArrayChange arrayChange, T value) {
    auto packet = std::make_shared<ArrayChangePacket<T>>();
    packet->Change = arrayChange;
    packet->Value = std::move(value);
    pipe->Send(packet);
  }
  // Change Remove, Index elementId, the default Value.
  template <class T>
  static void SendArrayRemoved(const NetworkPipePtr& pipe, std::int32_t elementId) {
    auto packet = std::make_shared<ArrayChangePacket<T>>();
    packet->Change = ArrayChange::Remove;
    packet->Index = elementId;
    pipe->Send(packet);
  }

  // The pipe has a service.
  static bool IsInitialized(const NetworkPipe<>& pipe) { return pipe.NetworkPipeService() != nullptr; }
  static bool IsInitialized(const NetworkPipePtr& pipe) { return pipe && IsInitialized(*pipe); }
  // The player of the pipe's room (as MasterActorNumber) whose actor number
  // is the pipe's SenderId; none when no player matches.
  static Net::PlayerPtr GetSender(const NetworkPipe<>& pipe);
  static Net::PlayerPtr GetSender(const NetworkPipePtr& pipe) { return GetSender(*pipe); }

 private:
  // The master client of the pipe's room (its service's; the current
  // device's when the pipe has no service).
  static std::optional<std::int32_t> MasterActorNumber(const NetworkPipe<>& pipe);
};

}  // namespace Quarn::Network
