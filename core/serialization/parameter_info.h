#pragma once
// Description texts with parameter references. A description is a list of
// "name = value" pieces separated by ';' or ',' (or the given separators);
// a value starting with '#' refers to a parameter of the data: "#2" the
// element at index 2 (clamped into the list), "#Speed" the first parameter
// named Speed, "#Mover.Speed" the first named Speed whose container's short
// type name contains "Mover"; ":format" after the reference gives a format.
#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_info.h"

namespace Quarn::Serialization::Fon {

struct ParameterDescription {
  std::string Name;
  // None when the referenced value could not be read.
  std::optional<std::string> Value;
  // Empty for a plain value; none for a reference without ":format".
  std::optional<std::string> Format;
};

}  // namespace Quarn::Serialization::Fon

namespace Quarn::Data::Description {

class ParameterInfo {
 public:
  ParameterInfo() = default;
  ParameterInfo(System::ObjectPtr container, std::string propertyName, std::any value)
      : Container(std::move(container)),
        PropertyName(std::move(propertyName)),
        Value(std::move(value)) {}

  // The object the parameter belongs to.
  System::ObjectPtr Container;
  std::string PropertyName;
  std::any Value;

  // The value's text: built-in values as their default text, FInt as its
  // text, objects as their type's full name. An absent value is a
  // NullReferenceException.
  std::string ValueText() const;

  using Descriptions = std::vector<Serialization::Fon::ParameterDescription>;

  // For each (key, description text) in order: the descriptions of its
  // pieces, given to callback(key, descriptions). A piece without '=' calls
  // error(key, text, message) and is skipped; a reference to an unknown name
  // is skipped silently; a failing index reference calls error and keeps the
  // entry without a value. A key missing from parameterInfosForData is a
  // KeyNotFoundException.
  template <class T>
  static void ReadDescriptions(
      const std::vector<std::pair<T, std::string>>& descriptions,
      const std::map<T, std::vector<ParameterInfo>>& parameterInfosForData,
      const std::function<void(const T&, const Descriptions&)>& callback,
      const std::function<void(const T&, const std::string&, const std::string&)>& error,
      const std::optional<std::string>& descriptionsSplits = std::nullopt) {
    for (const auto& entry : descriptions) {
      const T& key = entry.first;
      const std::string& text = entry.second;
      auto infos = parameterInfosForData.find(key);
      if (infos == parameterInfosForData.end()) throw System::KeyNotFoundException();
      Descriptions out = ReadDescription(
          text, infos->second,
          [&](const std::string& message) {
            if (error) error(key, text, message);
          },
          descriptionsSplits.value_or(";,"));
      if (callback) callback(key, out);
    }
  }

  // The descriptions of one text (the work of ReadDescriptions).
  static Descriptions ReadDescription(const std::string& text,
                                      const std::vector<ParameterInfo>& infos,
                                      const std::function<void(const std::string&)>& error,
                                      const std::string& separators);
};

}  // namespace Quarn::Data::Description
