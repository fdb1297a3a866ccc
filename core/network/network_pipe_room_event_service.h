#pragma once
// A pipe service over the room service's custom events: every pipe message
// is one reliable event with code 100 whose content is [int32 service id,
// int32 pipe id, bytes of the serialized packet]. Several services share
// the code; the service id tells them apart. The id of a pipe is its
// position in this service's list.
//
// Receiving: events of another code or another service id are ignored; an
// event addressed to this service whose content is not that array is
// dropped with a warning; a message that fails to be read or handled is
// dropped with the error line "Exception reading pipe:{0} data:{1}! {2}".
// While a message is handled, Sender() is the actor number the room service
// stamped on it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/log_util.h"
#include "core/network/network_pipe.h"
#include "platform/room/room_client.h"
#include "platform/runtime/disposable.h"
#include "platform/runtime/event.h"

namespace Quarn::Network {

class NetworkPipeRoomEventService : public virtual INetworkPipeService,
                                    public virtual System::IDisposable,
                                    public virtual ILogMessager {
  SYSTEM_CLASS(NetworkPipeRoomEventService, "Quarn.Network.NetworkPipeRoomEventService",
               System::Object, INetworkPipeService, System::IDisposable, ILogMessager)
  static void Describe(auto& t) { t.Factory(nullptr); }

 public:
  static constexpr std::uint8_t SerializableObjectEventCode = 100;

  // On the current device's room client.
  NetworkPipeRoomEventService();
  explicit NetworkPipeRoomEventService(Net::RoomClient& client);
  // Disposes the service.
  ~NetworkPipeRoomEventService() override;
  NetworkPipeRoomEventService(const NetworkPipeRoomEventService&) = delete;
  NetworkPipeRoomEventService& operator=(const NetworkPipeRoomEventService&) = delete;

  // Sets the service id, registers the target object's pipes, and starts
  // listening when enable is true.
  void Initialize(std::int32_t serviceId, NetworkPipeOwner* targetObject, bool enable);
  // Start and stop listening to the room client's events.
  void Enable();
  void Disable();
  bool IsEnabled() const { return _subscription != nullptr; }

  std::int32_t ServiceId() const { return _serviceId; }
  void SetServiceId(std::int32_t serviceId) { _serviceId = serviceId; }
  // The event being handled; none outside handling.
  const Net::EventData* EventData() const { return _eventData; }
  const std::vector<NetworkPipePtr>& Pipes() const { return _pipes; }
  Net::RoomClient& Client() const { return _client; }

  // pipe->Initialize(target, pipe count, this), then the pipe is appended.
  void Add(NetworkPipeOwner* target, const NetworkPipePtr& pipe) override;
  // From the last pipe to the first; the others keep their ids.
  void Remove(const NetworkPipeOwner* target) override;
  // The room event goes to the target's actor when it has one, else to its
  // group's receivers.
  void Send(std::int32_t id, const PacketPtr& data, const PipeTarget& target) override;
  std::int32_t Sender() const override;
  Net::RoomClient& Room() const override { return _client; }
  // Stops listening, detaches every registered pipe, empties the list.
  void Dispose() override;

  std::optional<std::string> LogName() const override { return _logName; }
  void SetLogName(std::optional<std::string> name) { _logName = std::move(name); }
  std::optional<Eng::Color> LogColor() const override { return Eng::Color(0.8f, 0.4f, 0.6f, 1.0f); }

  // The receiver group a send target gives (a stored target actor overrides it).
  static Net::ReceiverGroup ReceiversOf(SendTarget target);

 private:
  void OnEvent(const Net::EventData& event);

  Net::RoomClient& _client;
  std::int32_t _serviceId = 0;
  const Net::EventData* _eventData = nullptr;
  std::vector<NetworkPipePtr> _pipes;
  std::optional<std::string> _logName;
  System::SubscriptionPtr _subscription;
  // False once the service is destroyed; held by its handlers.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Quarn::Network
