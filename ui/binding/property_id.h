#pragma once
// How a binding names the property it wants, and the binding directions.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/type_registry.h"

namespace UIBinding {

// Binding directions (bit flags).
enum class BindingMode : std::int32_t {
  Default = 0,
  FromSource = 1,
  ToSource = 2,
  TwoWay = 3,
  OneTime = 4,
  All = 7,
};
constexpr bool HasMode(BindingMode mode, BindingMode flag) {
  return (static_cast<std::int32_t>(mode) & static_cast<std::int32_t>(flag)) != 0;
}

namespace Base {

// A property's identity: its name and an optional custom numeric id.
struct PropertyID {
  SYSTEM_STRUCT(PropertyID, "UIBinding.Base.PropertyID")

 public:
  static void Describe(auto& t) {
    t.Field("_customID", &PropertyID::_customID).Field("Name", &PropertyID::Name);
  }

  std::optional<std::string> Name;

  PropertyID() = default;
  explicit PropertyID(std::optional<std::string> name) : Name(std::move(name)) {}
  PropertyID(std::optional<std::string> name, int customId) : Name(std::move(name)) {
    SetCustomID(customId);
  }

  // -1 when there is none.
  int CustomID() const { return static_cast<int>(static_cast<std::int64_t>(_customID) - 1); }
  // Any negative value clears the custom id.
  void SetCustomID(int value) {
    _customID = static_cast<std::uint32_t>(static_cast<std::int64_t>(value < -1 ? -1 : value) + 1);
  }
  bool IsByIndex() const { return _customID != 0; }
  bool IsValid() const { return IsByIndex() || (Name && !Name->empty()); }

  // Whether a request (this) matches a candidate's id: the same custom id
  // when this one has one, else (or when the custom ids differ) equal names
  // (ordinal; two absent names are equal).
  bool CheckForBinding(const PropertyID& prop) const {
    if (IsByIndex() && prop._customID == _customID) return true;
    return Name == prop.Name;
  }

  // "Name " and, with a custom id, " customId:<id>".
  std::string ToString() const {
    std::string text = Name.value_or(std::string()) + " ";
    if (IsByIndex()) text += " customId:" + std::to_string(CustomID());
    return text;
  }

  // The stored form: the custom id plus one (0: none).
  std::uint32_t StoredCustomID() const { return _customID; }

  bool operator==(const PropertyID&) const = default;

 private:
  std::uint32_t _customID = 0;
};

}  // namespace Base
}  // namespace UIBinding
