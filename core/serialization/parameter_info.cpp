/*
 * Turns a description text into name, value and format entries, replacing '#' references with the
 * text of a parameter's value. The text is cut into pieces, each piece is split at '=', and a
 * right side with a leading '#' is resolved by index or by name against the given list. Entries
 * keep the order of their pieces, and skipped pieces leave no gap.
 */
#include "core/serialization/parameter_info.h"

#include <algorithm>

#include "core/log_util.h"
#include "core/numeric/fint.h"
#include "platform/runtime/number_parse.h"
#include "platform/runtime/string_util.h"
#include "platform/runtime/value_text.h"

namespace Quarn::Data::Description {

using Serialization::Fon::ParameterDescription;

std::string ParameterInfo::ValueText() const {
  if (!Value.has_value()) throw System::NullReferenceException();
  // The cast must match the stored type exactly, so objects, FInt and optional strings are picked
  // out here before the general conversion takes the rest.
  if (auto* object = std::any_cast<System::ObjectPtr>(&Value)) {
    if (!*object) throw System::NullReferenceException();
    return object->type ? object->type->FullName() : std::string("System.Object");
  }
  if (auto* scalar = std::any_cast<FInt>(&Value)) return scalar->ToString();
  if (auto* text = std::any_cast<std::optional<std::string>>(&Value)) {
    if (!*text) throw System::NullReferenceException();
    return **text;
  }
  return System::ValueText(Value);
}

namespace {

const ParameterInfo* FindByName(const std::vector<ParameterInfo>& infos,
                                const std::string& reference) {
  // "Mover.Speed" gives "Mover" and "Speed"; parts after the second are not compared. With no
  // match here, the whole reference, dot included, is still tried as a property name below.
  auto parts = System::Split(reference, '.');
  if (parts.size() >= 2) {
    for (auto& info : infos) {
      if (info.Container && info.Container.type &&
          System::Contains(info.Container.type->Name(), parts[0]) &&
          info.PropertyName == parts[1])
        return &info;
    }
  }
  for (auto& info : infos)
    if (info.PropertyName == reference) return &info;
  return nullptr;
}

}  // namespace

ParameterInfo::Descriptions ParameterInfo::ReadDescription(
    const std::string& text, const std::vector<ParameterInfo>& infos,
    const std::function<void(const std::string&)>& error, const std::string& separators) {
  Descriptions out;
  for (auto& rawPiece : System::SplitAny(text, separators, System::SplitOptions::RemoveEmptyEntries)) {
    const std::string piece = System::Trim(rawPiece);
    if (piece.empty()) continue;
    auto sides = System::Split(piece, '=');
    const std::string name = System::Trim(sides[0]);
    if (sides.size() < 2) {
      error("Bad description DescriptionData: " + text + " with no right side after '=' for " +
            name);
      continue;
    }
    const std::string right = System::Trim(sides[1]);
    if (!System::StartsWith(right, "#")) {
      out.push_back({name, right, std::string()});
      continue;
    }
    // Drops every leading '#', so "##2" reads like "#2"; a value made only of marks leaves an
    // empty reference.
    const std::string withoutMarks = right.substr(right.find_first_not_of('#') == std::string::npos
                                                      ? right.size()
                                                      : right.find_first_not_of('#'));
    auto referenceParts = System::Split(withoutMarks, ':');
    const std::string reference = referenceParts[0];
    std::optional<std::string> format;
    if (referenceParts.size() > 1) format = referenceParts[1];
    // A number is taken as an index even when a parameter has that number as its name.
    if (auto index = System::TryParseInt32(reference)) {
      std::optional<std::string> value;
      try {
        if (infos.empty()) throw System::IndexOutOfRangeException();
        // With three infos, last is 2, so "#7" reads element 2 and "#-1" element 0. The empty list
        // is refused first, as clamp needs a lower bound no greater than the upper.
        const auto last = static_cast<std::int32_t>(infos.size()) - 1;
        value = infos[static_cast<std::size_t>(std::clamp(*index, 0, last))].ValueText();
      } catch (...) {
        error("Exception reading data Exception:" +
              LogUtil::ToFullStackTrace(std::current_exception(), 50));
      }
      // Outside the try block, so a failed read still adds the entry, with no value.
      out.push_back({name, value, format});
      continue;
    }
    const ParameterInfo* found = FindByName(infos, reference);
    if (!found) continue;
    // Unlike the index form, an exception from ValueText here leaves the whole read.
    out.push_back({name, found->ValueText(), format});
  }
  return out;
}

}  // namespace Quarn::Data::Description
