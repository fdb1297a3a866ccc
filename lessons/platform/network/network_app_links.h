#pragma once
// What the room network service needs of the application: the
// environment configuration's room-service settings and the application's
// error states. (Stands in until the application controller and the
// configuration asset of this library are there; only the network
// service's source includes it.)
#include <functional>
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

struct ShownError {
  std::string TitleKey;
  std::string MessageKey;
  std::optional<std::string> MessageInfo;
  bool HasButton = false;
};
// The last error the current device showed (none yet: nullopt).
std::optional<ShownError>& LastShownError();

void ToErrorState(const std::string& titleKey, const std::string& messageKey,
                  std::optional<std::string> messageInfo, std::function<void()> onButton);
void ToCheckConnectionErrorState(std::optional<std::string> info);

}  // namespace Dedoreruz::Network::detail
