#pragma once
// Where a pipe message goes: groups of devices of the room, flags that can be
// combined.
#include <cstdint>
#include <string>

namespace Quarn::Network {

enum class SendTarget : std::int32_t {
  None = 0,
  // Every device in the room, this one included.
  All = 1,
  // Every device but this one.
  Others = 2,
  // The room's master client (the teacher's device in the lessons).
  MasterClient = 4,
  // Every device, relayed by the server.
  AllViaServer = 8,
  // Also run this device's handler at once, inside the send (with All or
  // Others, or when the one target is this device).
  ImmediateToMe = 16,
  // Reply to the device whose message is being handled.
  Sender = 32,
};

constexpr SendTarget operator|(SendTarget a, SendTarget b) {
  return static_cast<SendTarget>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr SendTarget operator&(SendTarget a, SendTarget b) {
  return static_cast<SendTarget>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr SendTarget operator~(SendTarget a) {
  return static_cast<SendTarget>(~static_cast<std::int32_t>(a));
}
constexpr bool HasFlag(SendTarget flags, SendTarget flag) {
  return (static_cast<std::int32_t>(flags) & static_cast<std::int32_t>(flag)) != 0;
}

// "None", a name ("Others"), or the names of the set flags joined by ", "
// ("All, ImmediateToMe"); bits without a name make the whole text the number.
std::string ToString(SendTarget target);

}  // namespace Quarn::Network
