#pragma once
// The receiving end shared by the pipe services: rebuild the packet from the
// message bytes and hand it to the pipe with that id, guarded.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/network/network_pipe.h"

namespace Quarn::Network::detail {

// Reads the body with the current device's serializer, then hands the
// packet to pipes[pipeId]. Any failure (a body that cannot be read, an id
// with no pipe, a packet of the wrong class, a failing handler) is logged as
// "Exception reading pipe:{0} data:{1}! {2}" (the id, the packet's class name
// when reading succeeded, the failure's full stack trace) by that pipe, or
// through logWithoutPipe when the id names none, and the message is dropped.
void DeliverPacket(const std::vector<NetworkPipePtr>& pipes, std::int32_t pipeId,
                   std::span<const std::uint8_t> body,
                   const std::function<void(const std::string&)>& logWithoutPipe);

}  // namespace Quarn::Network::detail
