/*
 * Finds the catalogue descriptor of a lesson kind and makes the name and link of a lesson. The
 * name is built on first use from the kind and the GUID and then stored, so the link and the
 * written record agree until ResetGuid drops it.
 */
#include "lessons/platform/records/lesson_records.h"

#include <array>

#include "core/guid_encoder.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "lessons/platform/catalogue/lesson_descriptor.h"
#include "platform/engine/device/device.h"
#include "platform/room/room_client.h"
#include "platform/runtime/uri.h"

namespace Dedoreruz {

Eng::Handle<Lessons::LessonDescriptor> LessonData::Descriptor() const {
  if (_lessonDescriptor) return _lessonDescriptor;
  auto service = Lessons::DedoreruzService::Instance();
  auto collector = service ? service->LessonAssetCollector() : nullptr;
  // Nothing is cached on this path, so a call made before the catalogue is there does no harm to
  // later ones.
  if (!collector || !_name) return nullptr;
  for (const auto& descriptor : collector->Assets())
    if (descriptor && descriptor->Name() == *_name) {
      _lessonDescriptor = descriptor;
      break;
    }
  return _lessonDescriptor;
}

LessonInfo::LessonInfo(std::shared_ptr<LessonData> data, System::Guid guid,
                       std::shared_ptr<LessonSettings> settings)
    : Data(std::move(data)), Settings(std::move(settings)), Guid(guid) {}

const std::string& LessonInfo::LessonName() {
  if (!_lessonName || _lessonName->empty()) {
    // Without Data or its name the kind is empty and the lesson name starts with "_".
    std::string kind = Data && Data->Name() ? *Data->Name() : std::string();
    _lessonName = kind + "_" + Quarn::Text::Encoding::GuidEncoder::Encode(Guid);
  }
  return *_lessonName;
}

std::string LessonInfo::GetLessonUrl(const std::string& mainUrl) {
  return mainUrl + "?" + RegionKey + "=" + System::Uri::EscapeDataString(Net::RoomClient::Current().CloudRegion()) +
         "&" + UrlLessonIdKey + "=" + System::Uri::EscapeDataString(LessonName());
}

void LessonInfo::ResetGuid() {
  Guid = NewGuid();
  // LessonName prefers a stored name to the GUID, so keeping it would hide the new GUID.
  _lessonName.reset();
}

System::Guid LessonInfo::NewGuid() {
  auto& random = Eng::Device::Current().IdRandom();
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    const std::uint32_t word = random.NextUInt();
    // Lowest byte first: the word 0x11223344 is stored as 44 33 22 11.
    for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
  }
  // A random (version 4, RFC 4122 variant) GUID; byte 7 is the high byte of
  // the little-endian third field.
  bytes[7] = static_cast<std::uint8_t>((bytes[7] & 0x0F) | 0x40);
  // The top two bits become 10 and the low six stay random, so 0xFF turns into 0xBF.
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  return System::Guid::FromBytes(bytes);
}

}  // namespace Dedoreruz
