#pragma once
// A view model mirroring a stored setting as a typed value and an editable
// text: a text written into TextValue is converted and stored in the
// setting. Value is not written to the setting, and changes of the setting
// made elsewhere are not reflected.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/runtime/type_registry.h"
#include "ui/binding/binding_source.h"
// After the core headers (it declares Quarn::Engine).
#include "engine/storage/stored_setting.h"
#include "platform/runtime/number_parse.h"

namespace UIBinding::Sources {

// Bound as "Name" and "TextValue"; the name is left to the creator.
class SettingSource : public Base::BindingSource {
  SYSTEM_CLASS(SettingSource, "UIBinding.Sources.SettingSource", Base::BindingSource)

 public:
  static void Describe(auto& t) {
    t.Abstract();
    Base::PropertyField(t, "Name", &SettingSource::Name);
    Base::PropertyField(t, "TextValue", &SettingSource::TextValue);
  }

  PropertyPtr<std::optional<std::string>> Name =
      std::make_shared<Property<std::optional<std::string>>>();
  PropertyPtr<std::optional<std::string>> TextValue =
      std::make_shared<Property<std::optional<std::string>>>();

 protected:
  SettingSource() = default;
};

namespace detail {
// The runtime's general conversion of a text to T (invariant culture): a
// text that does not read is a FormatException (OverflowException when out
// of range); no text at all is a NotSupportedException.
template <class T>
T ConvertFromText(const std::optional<std::string>& text) {
  if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    return text;
  } else {
    if (!text) throw System::NotSupportedException("Cannot convert from (null).");
    if constexpr (std::is_same_v<T, std::string>) {
      return *text;
    } else if constexpr (std::is_same_v<T, bool>) {
      return System::ParseBool(*text);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
      return System::ParseInt32(*text);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
      return System::ParseInt64(*text);
    } else if constexpr (std::is_same_v<T, float>) {
      return System::ParseSingle(*text);
    } else if constexpr (std::is_same_v<T, double>) {
      return System::ParseDouble(*text);
    } else {
      static_assert(std::is_same_v<T, void>, "no text conversion for this setting type");
    }
  }
}
}  // namespace detail

// SettingSource<T>: Value (bound as "Value", collected before Name and
// TextValue) starts as the setting's value, TextValue as its text.
template <class T>
class SettingSourceOf : public SettingSource {
  // "UIBinding.Sources.SettingSource`1[...]".
  SYSTEM_GENERIC_CLASS(SettingSourceOf, "UIBinding.Sources.SettingSource`1", SettingSource)
  SYSTEM_TYPE_ARGUMENTS(typename UIBinding::detail::PropertyTypeArgument<T>::type)

 public:
  static void Describe(auto& t) { Base::PropertyField(t, "Value", &SettingSourceOf::Value); }

  using Setting = Quarn::Engine::Settings::StoredSetting<T>;

  PropertyPtr<T> Value = std::make_shared<Property<T>>();

  explicit SettingSourceOf(std::shared_ptr<Setting> storedSetting)
      : _storedSetting(std::move(storedSetting)) {
    if (!_storedSetting) throw System::ArgumentNullException("storedSetting");
    (void)System::TypeOf<SettingSourceOf<T>>();  // its properties are found by its type
    Value->SetValue(_storedSetting->Value());
    TextValue->SetValue(UIBinding::detail::ValueToText(Value->Value()));
    TextValue->OnValueChanged.Subscribe([setting = _storedSetting](Base::Property& changed) {
      auto& text = static_cast<Property<std::optional<std::string>>&>(changed);
      setting->SetValue(detail::ConvertFromText<T>(text.Value()));
    });
  }

  const std::shared_ptr<Setting>& StoredSetting() const { return _storedSetting; }

 private:
  std::shared_ptr<Setting> _storedSetting;
};

}  // namespace UIBinding::Sources
