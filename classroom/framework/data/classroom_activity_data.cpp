/*
 * Builds and compares task property dictionaries, turns activity results into text, and puts an
 * activity entry's properties on the wire and back. The key comparison is fixed when a dictionary
 * is made, and the reader always makes one with exact keys. Values lose their type on the wire,
 * since the writer sends their text form. The registration of wire types 11 and 12 is held in one
 * process-wide function pointer, which has to be set before a registry is filled for that registry
 * to get the real types.
 */
#include "classroom/framework/data/classroom_activity_data.h"

#include <atomic>
#include <utility>
#include <vector>

#include "core/serialization/wire_type_table.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/string_util.h"
#include "platform/runtime/value_text.h"

namespace Halcyra::App::Classroom::Data {

// Keys that compare equal must hash alike, so this flag has to match the one in PropertyKeyEquals.
// With ignoreCase set in the equality alone, "Count" and "COUNT" could land in different buckets
// and miss each other.
std::size_t PropertyKeyHash::operator()(std::string_view key) const {
  return ignoreCase ? System::IgnoreCaseHash{}(key) : std::hash<std::string_view>{}(key);
}

bool PropertyKeyEquals::operator()(std::string_view a, std::string_view b) const {
  return ignoreCase ? System::EqualsIgnoreCase(a, b) : a == b;
}

PropertyDictionaryPtr NewPropertyDictionary(bool ignoreCase) {
  return std::make_shared<PropertyDictionary>(PropertyKeyHash{ignoreCase},
                                              PropertyKeyEquals{ignoreCase});
}

// An entry without a Config is no video; the check for a value comes before it is read.
bool ClassroomActivityData::IsVideo() const { return Config && *Config == "Video"; }

const char* ToString(ClassroomActivityResult::ResultType type) {
  switch (type) {
    case ClassroomActivityResult::ResultType::Passed:
      return "Passed";
    case ClassroomActivityResult::ResultType::Failed:
      return "Failed";
    case ClassroomActivityResult::ResultType::Completed:
      return "Completed";
  }
  // Reached only by a value outside the three enumerators, such as one cast from an integer.
  // Without a default case the compiler can warn when a new enumerator is not handled.
  return "";
}

std::string DetailsText(const ClassroomActivityResult& result) {
  std::string text;
  if (!result.Details) return text;
  for (const auto& [key, value] : *result.Details) {
    if (!text.empty()) text += " ";
    text += key + "=";
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so the types
    // are tried in turn. The match is exact: an int64 or a string literal stored as a char pointer
    // ends up as "?".
    if (const bool* flag = std::any_cast<bool>(&value))
      text += *flag ? "true" : "false";
    else if (const std::int32_t* number = std::any_cast<std::int32_t>(&value))
      text += std::to_string(*number);
    else if (const std::string* words = std::any_cast<std::string>(&value))
      text += *words;
    else
      text += "?";
  }
  return text;
}

namespace {
// The function-local static is initialised on first use, so a registration made during static
// initialisation of another source file still finds it ready.
std::atomic<Quarn::Serialization::FillTypesFunction>& ActivityPacketTypes() {
  static std::atomic<Quarn::Serialization::FillTypesFunction> fill{nullptr};
  return fill;
}
}  // namespace

void EngineStreamSerializerClassroom_AssemblyTypeCreator::SetActivityPacketTypes(
    Quarn::Serialization::FillTypesFunction fill) {
  // The release store pairs with the acquire load in FillTypes, so a thread that sees the function
  // also sees what was written before it was set.
  ActivityPacketTypes().store(fill, std::memory_order_release);
}

void EngineStreamSerializerClassroom_AssemblyTypeCreator::FillTypes(
    Quarn::Serialization::ITypeCreator& typeCreator) {
  Quarn::Serialization::AddType<ClassroomActivityData>(typeCreator, ClassroomActivityData::kTypeID);
  if (const auto fill = ActivityPacketTypes().load(std::memory_order_acquire)) {
    fill(typeCreator);
    return;
  }
  const auto& names = Quarn::Serialization::WireTypeNames();
  // The name table starts at 0 while wire ids start at 1, so id 11 takes names[10].
  for (std::int32_t id = 11; id <= 12; ++id)
    typeCreator.AddReservedType(id, std::string(names[static_cast<std::size_t>(id - 1)]));
}

}  // namespace Halcyra::App::Classroom::Data

namespace Quarn::Serialization {

using Halcyra::App::Classroom::Data::PropertyDictionaryPtr;

void FieldCodec<PropertyDictionaryPtr>::Write(IStreamSerializer& w, const PropertyDictionaryPtr& v) {
  if (!v) {
    // None and empty stay apart: an empty dictionary writes the count 0 and no pairs.
    w.WriteInt(-1);
    return;
  }
  w.WriteInt(v->Count());
  for (const auto& [key, value] : *v) {
    w.WriteString(key);
    w.WriteString(System::ValueText(value));
  }
}

void FieldCodec<PropertyDictionaryPtr>::Read(IStreamSerializer& r, PropertyDictionaryPtr& v) {
  using Pair = std::pair<std::optional<std::string>, std::optional<std::string>>;
  // Two strings of at least their length word each.
  auto pairs = r.ReadArray<Pair>(
      [](IStreamSerializer& s) {
        Pair pair;
        pair.first = s.ReadString();
        pair.second = s.ReadString();
        return pair;
      },
      4);
  // No array means a negative count was read.
  if (!pairs) return;
  auto dictionary = Halcyra::App::Classroom::Data::NewPropertyDictionary(false);
  for (auto& [key, value] : *pairs) {
    // A dictionary takes no none key: such a message is refused whole.
    if (!key) throw System::FormatException("Malformed message: a task property without a name");
    // A none value reads as a none text, which no lookup counts.
    std::any stored = value ? std::any(std::move(*value)) : std::any(std::optional<std::string>());
    dictionary->Set(std::move(*key), std::move(stored));
  }
  // Assigned last, so a message refused by the exception above leaves the caller's dictionary as
  // it was.
  v = std::move(dictionary);
}

}  // namespace Quarn::Serialization
