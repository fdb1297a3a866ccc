/*
 * Answers with per-device texts from a slot, and with an identifier that is made once and then
 * read back from the preferences.
 */
#include "platform/engine/device/system_info.h"

#include <cstdio>

#include "platform/engine/device/device.h"
#include "platform/engine/assets/player_prefs.h"

namespace Eng {

namespace {
struct InfoSlot {
  std::string model = "Headless";
  std::string system = "Headless Linux";
};
InfoSlot& Info() { return Device::Current().Slot<InfoSlot>(); }
}  // namespace

std::string SystemInfo::DeviceModel() { return Info().model; }
std::string SystemInfo::OperatingSystem() { return Info().system; }
void SystemInfo::SetDeviceModel(std::string model) { Info().model = std::move(model); }
void SystemInfo::SetOperatingSystem(std::string text) { Info().system = std::move(text); }

std::string SystemInfo::DeviceUniqueIdentifier() {
  std::string id = PlayerPrefs::GetString(kUniqueIdentifierKey, "");
  if (!id.empty()) return id;
  auto& random = Device::Current().IdRandom();
  // Eight hexadecimal digits and the terminating zero.
  char buffer[9];
  for (int i = 0; i < 4; ++i) {
    // Zero padding keeps each part at eight digits, so 0x1f becomes 0000001f and four parts give
    // 32.
    std::snprintf(buffer, sizeof buffer, "%08x", static_cast<unsigned>(random.NextUInt()));
    id += buffer;
  }
  // Without this store, the next call would draw a different identifier.
  PlayerPrefs::SetString(kUniqueIdentifierKey, id);
  return id;
}

}  // namespace Eng
