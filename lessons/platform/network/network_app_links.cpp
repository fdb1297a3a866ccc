/*
 * Keeps the room-service settings in a slot of the current device, returned by reference.
 */
#include "lessons/platform/network/network_app_links.h"

#include "platform/engine/device/device.h"

namespace Dedoreruz::Network::detail {

RoomServiceConfig& CurrentRoomServiceConfig() { return Eng::Device::Current().Slot<RoomServiceConfig>(); }

}  // namespace Dedoreruz::Network::detail
