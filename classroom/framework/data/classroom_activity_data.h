#pragma once
// The records that carry a classroom activity's task into a run and its
// outcome out of it: the activity entry of a level (wire type 10), the result
// of one run, and the flat report record of a finished activity.
//
// Task properties are a string-keyed dictionary of values that walks its
// entries in insertion order (the wire order). Its key comparison is chosen
// when it is made: the level table reader compares keys without regard to
// letter case, a dictionary read from the wire compares them exactly.
// Lookups go through PropertiesDictionaryUtils (the key as given, then upper
// case; only text values count).
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/collections/ordered_map.h"
#include "core/serialization/wire_fields.h"
#include "core/serialization/wire_type_table.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom::Data {

// Hash and equality of property keys: exact (ordinal) or without regard to
// letter case (ordinal ignore-case), chosen per dictionary.
struct PropertyKeyHash {
  bool ignoreCase = false;
  std::size_t operator()(std::string_view key) const;
};
struct PropertyKeyEquals {
  bool ignoreCase = false;
  bool operator()(std::string_view a, std::string_view b) const;
};

using PropertyDictionary =
    Quarn::Collections::OrderedMap<std::string, std::any, PropertyKeyHash, PropertyKeyEquals>;
using PropertyDictionaryPtr = std::shared_ptr<PropertyDictionary>;

// A new empty dictionary comparing keys exactly or without regard to case.
PropertyDictionaryPtr NewPropertyDictionary(bool ignoreCase = false);

}  // namespace Halcyra::App::Classroom::Data

// A property dictionary is a plain C++ member in the type registry (kind
// Custom): no registered class stands for it.
template <>
struct System::ValueKindTraits<Halcyra::App::Classroom::Data::PropertyDictionaryPtr> {
  using V = Halcyra::App::Classroom::Data::PropertyDictionaryPtr;
  static constexpr ValueKind kind = ValueKind::Custom;
  static std::any ToAny(const V& v) { return std::any(v); }
  static V FromAny(const std::any& a) {
    if (!a.has_value()) return nullptr;
    return detail::AnyCast<V>(a, "PropertyDictionary");
  }
  static const TypeInfo* Type() { return nullptr; }
};

// The wire form of task properties: the entry count as an int32 (-1 for no
// dictionary), then per entry in dictionary order the key and the value's
// text form, as strings. Reading a negative count leaves the member as it
// was; otherwise a new exact-key dictionary of text values replaces it, a
// later pair overwriting an earlier one with the same key.
template <>
struct Quarn::Serialization::FieldCodec<Halcyra::App::Classroom::Data::PropertyDictionaryPtr> {
  using V = Halcyra::App::Classroom::Data::PropertyDictionaryPtr;
  static constexpr std::size_t MinSize = 4;
  static void Write(IStreamSerializer& w, const V& v);
  static void Read(IStreamSerializer& r, V& v);
  static void Collect(IStreamLinker&, const V&) {}
};

namespace Halcyra::App::Classroom::Data {

// One entry of a classroom level: which activity kind to run ("Video" marks a
// video entry) and with which task parameters.
class ClassroomActivityData final : public Quarn::Serialization::SerializableObject {
  SYSTEM_CLASS(ClassroomActivityData, "Halcyra.App.Classroom.Data.ClassroomActivityData",
               System::Object)

 public:
  QUARN_WIRE_TYPE_ID(10)
  QUARN_WIRE_DESCRIBED(ClassroomActivityData)

  static void Describe(auto& t) {
    t.Field("Id", &ClassroomActivityData::Id)
        .Field("LevelId", &ClassroomActivityData::LevelId)
        .Field("Config", &ClassroomActivityData::Config)
        .Field("Properties", &ClassroomActivityData::Properties)
        .Method("IsVideo", &ClassroomActivityData::IsVideo);
  }

  // Config is "Video" exactly.
  bool IsVideo() const;

  std::optional<std::string> Id;
  std::optional<std::string> LevelId;
  std::optional<std::string> Config;
  // None when the entry has no parameters; may be shared with its producer.
  PropertyDictionaryPtr Properties;
};

// The outcome of one run of an activity.
class ClassroomActivityResult final {
  SYSTEM_CLASS(ClassroomActivityResult, "Halcyra.App.Classroom.Data.ClassroomActivityResult",
               System::Object)

 public:
  enum class ResultType : std::int32_t { Passed = 0, Failed = 1, Completed = 2 };

  static void Describe(auto& t) {
    t.Field("Result", &ClassroomActivityResult::Result)
        .Field("Details", &ClassroomActivityResult::Details);
  }

  ResultType Result = ResultType::Passed;
  // Extra outcome data of the activities that report it; none by default.
  PropertyDictionaryPtr Details;
};

const char* ToString(ClassroomActivityResult::ResultType type);

// A result's details as text: "key=value" in the dictionary's order joined
// by spaces ("3=true 5=false", "mistakes=2"; a flag as true or false, a
// number in decimal, a text as it is, any other value as "?"); empty
// without details.
std::string DetailsText(const ClassroomActivityResult& result);

// A flat record of one finished activity, for reporting.
class ClassroomActivityResultData final {
  SYSTEM_CLASS(ClassroomActivityResultData, "Halcyra.App.Classroom.Data.ClassroomActivityResultData",
               System::Object)

 public:
  static void Describe(auto& t) {
    t.Field("Id", &ClassroomActivityResultData::Id)
        .Field("LevelId", &ClassroomActivityResultData::LevelId)
        .Field("BlockId", &ClassroomActivityResultData::BlockId)
        .Field("SectionId", &ClassroomActivityResultData::SectionId)
        .Field("StartTimeSec", &ClassroomActivityResultData::StartTimeSec)
        .Field("FinishTimeSec", &ClassroomActivityResultData::FinishTimeSec)
        .Field("Completed", &ClassroomActivityResultData::Completed)
        .Field("AdditionalData", &ClassroomActivityResultData::AdditionalData);
  }

  std::optional<std::string> Id;
  std::optional<std::string> LevelId;
  std::optional<std::string> BlockId;
  std::optional<std::string> SectionId;
  std::int64_t StartTimeSec = 0;
  std::int64_t FinishTimeSec = 0;
  bool Completed = false;
  PropertyDictionaryPtr AdditionalData;
};

// The wire types of the classroom activities' library: 10 the activity entry;
// 11 and 12 (the trays activity's own drag packets) come from the activities
// library, which hands over their registration when its types are
// registered; until then they are reserved.
struct EngineStreamSerializerClassroom_AssemblyTypeCreator {
  static void FillTypes(Quarn::Serialization::ITypeCreator& typeCreator);
  // The registration of ids 11 and 12 (in that order). Set once by the
  // activities' type registration, the same for every device.
  static void SetActivityPacketTypes(Quarn::Serialization::FillTypesFunction fill);
};

}  // namespace Halcyra::App::Classroom::Data

