#pragma once
// One persistent, typed setting: a value kept as JSON text (setting_json.h)
// under one key of the storage service, read once on first use and written
// through at every change, with a change event.
//
//   StoredSetting<bool> music("Account.IsMusicEnabled", true, nullptr);
//   if (music.Value()) ...; music.SetValue(false);   // stored and saved
//
// Without an explicit storage service, the setting takes the IStorageService
// of the permanent service layer when it is constructed (none: its first use
// is a NullReferenceException). Two settings on one key do not see each
// other's changes once both have read. Text under the key that does not read
// as T (left by other code) gives the setting's own default, as an absent
// entry does, with the warning "The stored setting '<key>' cannot be read;
// its default is used."
//
// Absent values: T = std::optional<U> or std::shared_ptr<U> (the application's
// reference types) has no entry while it is none.
//
// Equality (an assignment of the value already held does nothing): the
// runtime's default equality (System::DefaultEquals): by value for numbers,
// texts, booleans, enumerations and standard containers; by the pointee's
// Equals or identity for shared pointers.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

// Core headers first: they name the platform's Engine namespace unqualified,
// which must not meet Quarn::Engine before they are read.
#include "core/event_arguments.h"
#include "core/services/service_container.h"
#include "engine/storage/storage_service.h"
#include "engine/storage/setting_json.h"
#include "platform/engine/device/engine_log.h"
#include "platform/runtime/equality.h"
#include "platform/runtime/event.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine::Settings {

class IStoredSetting {
  SYSTEM_INTERFACE(IStoredSetting, "Quarn.Engine.Settings.IStoredSetting")

 public:
  virtual ~IStoredSetting() = default;
  virtual void Reset() = 0;
};

namespace detail {
template <class T>
constexpr bool CanBeNone = IsOptional<T>::value || IsShared<T>::value;

// The registered type that names a setting's value type (optional and shared
// values are named after what they hold).
template <class T>
struct SettingTypeArgument {
  using type = T;
};
template <class U>
struct SettingTypeArgument<std::optional<U>> {
  using type = U;
};
template <class U>
struct SettingTypeArgument<std::shared_ptr<U>> {
  using type = U;
};

std::shared_ptr<Storage::IStorageService> PermanentStorageService();
}  // namespace detail

// A closed StoredSetting<T> is "Quarn.Engine.Settings.StoredSetting`1[...]":
// classes that list their settings as registered properties (values of type
// std::shared_ptr<StoredSetting<T>>) can have them reset together.
template <class T>
class StoredSetting : public virtual IStoredSetting {
  SYSTEM_GENERIC_CLASS(StoredSetting, "Quarn.Engine.Settings.StoredSetting`1", System::Object,
                       IStoredSetting)
  SYSTEM_TYPE_ARGUMENTS(typename detail::SettingTypeArgument<T>::type)

 public:
  using ChangedHandler = System::Event<StoredSetting<T>&, const ChangedEventArgument<T>&>;

  StoredSetting(std::string key, T defaultValue,
                std::shared_ptr<Storage::IStorageService> storageService)
      : _storageKey(std::move(key)),
        _defaultValue(std::move(defaultValue)),
        _storageService(storageService ? std::move(storageService)
                                       : detail::PermanentStorageService()) {}
  // The factory gives the value while the key has no entry (on the first
  // read only); the setting's own default is T's default.
  template <class F>
    requires(std::is_invocable_r_v<T, F&> && !std::is_convertible_v<F, T>)
  StoredSetting(std::string key, F createDefaultValue,
                std::shared_ptr<Storage::IStorageService> storageService)
      : _storageKey(std::move(key)),
        _defaultValue{},
        _createDefaultValue(std::move(createDefaultValue)),
        _storageService(storageService ? std::move(storageService)
                                       : detail::PermanentStorageService()) {}
  StoredSetting(const StoredSetting&) = delete;
  StoredSetting& operator=(const StoredSetting&) = delete;

  const std::string& StorageKey() const { return _storageKey; }

  // Reads the storage on first use.
  const T& Value() {
    CacheValue();
    return _cachedValue;
  }
  operator T() { return Value(); }  // NOLINT: implicit by design
  // A first assignment always stores and notifies; later ones only when the
  // value differs from the one held.
  void SetValue(T value) {
    if (_isCached) {
      if (System::DefaultEquals(value, _cachedValue)) return;
    } else {
      CacheValue();
    }
    ChangedEventArgument<T> change(std::move(_cachedValue), value);
    _cachedValue = std::move(value);
    Save();
    OnChanged.Raise(*this, change);
  }
  // Writes the held value (and saves the storage); a none value removes the
  // entry when there is one.
  void Save() {
    auto& storage = Storage();
    if constexpr (detail::CanBeNone<T>) {
      if (!_cachedValue) {
        if (storage.Exists(_storageKey)) {
          storage.Clear(_storageKey);
          storage.Save();
        }
        return;
      }
    }
    storage.Set(_storageKey, ToJsonText(_cachedValue));
    storage.Save();
  }
  void AssignAndSave(T value) {
    SetValue(std::move(value));
    Save();
  }
  // Back to the default given to the constructor (T's default for a setting
  // made with a factory).
  void Reset() override { SetValue(_defaultValue); }
  // Raises OnChanged with the current value as old and new value.
  void InvokeChangedEvent() {
    CacheValue();
    ChangedEventArgument<T> change(_cachedValue, _cachedValue);
    OnChanged.Raise(*this, change);
  }

  ChangedHandler OnChanged;

 private:
  Storage::IStorageService& Storage() const {
    if (!_storageService)
      throw System::NullReferenceException("The stored setting '" + _storageKey +
                                           "' has no storage service.");
    return *_storageService;
  }
  void CacheValue() {
    if (_isCached) return;
    _isCached = true;
    auto& storage = Storage();
    if (storage.Exists(_storageKey)) {
      const std::string text = storage.Get(_storageKey);
      if (text.empty()) {
        _cachedValue = _defaultValue;
        return;
      }
      try {
        _cachedValue = FromJsonText<T>(text);
        return;
      } catch (const std::exception&) {
        // Text another writer left under the key: the setting's own default,
        // as for an absent entry (the stored text is not logged).
        Eng::Debug::LogWarning("The stored setting '" + _storageKey +
                               "' cannot be read; its default is used.");
      }
    }
    _cachedValue = _createDefaultValue ? _createDefaultValue() : _defaultValue;
  }

  std::string _storageKey;
  T _defaultValue;
  std::function<T()> _createDefaultValue;
  std::shared_ptr<Storage::IStorageService> _storageService;
  bool _isCached = false;
  T _cachedValue{};
};

struct StoredSettingUtil {
  // Resets every stored setting that `value`'s class and each of its base
  // classes declare as a registered property (instance properties, public or
  // not, whose type is a StoredSetting<T>), class by class from the object's
  // own class up, in declaration order. A property holding no setting is a
  // NullReferenceException.
  static void ResetAllSettings(const System::ObjectPtr& value);
  template <class C>
  static void ResetAllSettings(const std::shared_ptr<C>& value) {
    ResetAllSettings(System::ObjectPtr::From(value));
  }
};

}  // namespace Quarn::Engine::Settings
