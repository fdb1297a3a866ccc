#pragma once
// The environment configuration's room-service settings, as the network
// service reads them. (Stands in until this library's configuration asset
// is there; only the network service and its tests include it.)
#include <optional>
#include <string>

namespace Dedoreruz::Network::detail {

struct RoomServiceConfig {
  bool IsRoomServiceOffline = false;
  // Set (even to ""): the region of the next connection attempt.
  std::optional<std::string> CloudRegion;
  bool CreateOrJoinDebugRooms = false;
  bool JoinAnyRoom = false;
};

// The current device's configuration.
RoomServiceConfig& CurrentRoomServiceConfig();

}  // namespace Dedoreruz::Network::detail
