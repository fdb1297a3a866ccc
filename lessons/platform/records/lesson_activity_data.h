#pragma once
// One row of the activity catalogue: its activity id, the five topic ids it
// is filed under, its option and its named properties (keys upper-cased,
// values texts), and the number of the detail block it was read in.
//
// Wire type 29: Id, SectionId, StrandId, ThemeId, DetailId, OptionId,
// GroupId, then the properties as pairs (int32 count, -1 for none; key and
// value as strings). SkillId is not carried: a received row keeps an empty
// one. A loaded row is a permanent link, so inside lesson records it
// travels as a link reference.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/collections/ordered_map.h"
#include "core/serialization/wire_fields.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz {

using ActivityProperties = Quarn::Collections::OrderedMap<std::string, std::string>;

}  // namespace Dedoreruz

namespace Quarn::Serialization {

// A row's properties on the wire: int32 count (-1 for none), then key and
// value as strings per pair. Reading -1 leaves the row's own dictionary.
template <>
struct FieldCodec<std::shared_ptr<Dedoreruz::ActivityProperties>> {
  static constexpr std::size_t MinSize = 4;
  static void Write(IStreamSerializer& writer, const std::shared_ptr<Dedoreruz::ActivityProperties>& v);
  static void Read(IStreamSerializer& reader, std::shared_ptr<Dedoreruz::ActivityProperties>& v);
  static void Collect(IStreamLinker&, const std::shared_ptr<Dedoreruz::ActivityProperties>&) {}
};

}  // namespace Quarn::Serialization

namespace Dedoreruz {

class LessonActivityData final : public Quarn::Serialization::SerializableObject {
  SYSTEM_CLASS(LessonActivityData, "Dedoreruz.LessonActivityData", System::Object)

 public:
  std::optional<std::string> Id;
  std::optional<std::string> SectionId = std::string();
  std::optional<std::string> StrandId = std::string();
  std::optional<std::string> ThemeId = std::string();
  std::optional<std::string> SkillId = std::string();
  std::optional<std::string> DetailId = std::string();
  std::optional<std::string> OptionId = std::string();
  std::shared_ptr<ActivityProperties> Properties = std::make_shared<ActivityProperties>();
  std::int32_t GroupId = 0;

  QUARN_WIRE_TYPE_ID(29)
  QUARN_WIRE_DESCRIBED(LessonActivityData)

  static void Describe(auto& t) {
    t.Field("Id", &LessonActivityData::Id)
        .Field("SectionId", &LessonActivityData::SectionId)
        .Field("StrandId", &LessonActivityData::StrandId)
        .Field("ThemeId", &LessonActivityData::ThemeId)
        .Field("SkillId", &LessonActivityData::SkillId)
        .Field("DetailId", &LessonActivityData::DetailId)
        .Field("OptionId", &LessonActivityData::OptionId)
        .Field("GroupId", &LessonActivityData::GroupId);
  }
  static void DescribeWire(auto& t) {
    t.Field("Id", &LessonActivityData::Id)
        .Field("SectionId", &LessonActivityData::SectionId)
        .Field("StrandId", &LessonActivityData::StrandId)
        .Field("ThemeId", &LessonActivityData::ThemeId)
        .Field("DetailId", &LessonActivityData::DetailId)
        .Field("OptionId", &LessonActivityData::OptionId)
        .Field("GroupId", &LessonActivityData::GroupId)
        .Field("Properties", &LessonActivityData::Properties);
  }
};

}  // namespace Dedoreruz
