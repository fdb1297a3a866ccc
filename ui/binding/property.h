#pragma once
// Observable properties: the values view models expose to bindings.
//
//   auto count = std::make_shared<UIBinding::Property<int>>(3);
//   count->OnValueChanged.Subscribe([](UIBinding::Base::Property& p) { ... });
//   count->SetValue(4);   // notifies; SetValue(4) again notifies nobody
//
// A typed set (SetValue) with a value equal to the current one notifies
// nobody, and a typed set made from inside a subscriber of the same property
// (while it raises) is dropped. The untyped set (SetObjectValue) always
// stores and notifies.
//
// Value types (numbers, booleans, colours, vectors, enumerations) compare
// with their own exact equality (NaN equals NaN, 0 equals -0). Reference
// types are std::shared_ptr<U> (view models, sequences), std::optional<U>
// (text: std::optional<std::string>, none being the runtime's null) and
// engine handles (sprites): both none is unchanged, one none is a change,
// else the value's own equality (identity for objects without Equals).
//
// The untyped form of a value (ObjectValue, SetObjectValue, the untyped list
// members) is the type registry's: a shared object as System::ObjectPtr (a
// plain std::shared_ptr<U> is accepted too), an engine object as
// Eng::Handle<Eng::Object>, a text as std::optional<std::string> (a
// std::string is accepted too), other values as themselves; none is an
// empty std::any.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "core/log_util.h"
#include "platform/engine/scene/interface_ref.h"
#include "platform/engine/math/value_types.h"
#include "platform/engine/scene/object.h"
#include "platform/runtime/equality.h"
#include "platform/runtime/event.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/format.h"
#include "platform/runtime/type_registry.h"
#include "platform/runtime/value_text.h"
#include "ui/binding/property_id.h"

namespace UIBinding {

namespace Base {

// A non-owning reference to the object that holds a property (a view model
// in a std::shared_ptr, an engine component, or a plain object whose
// lifetime its user guarantees), with its registered type: it reads as none
// once a shared holder has expired or an engine holder was swept.
class PropertyOwner {
 public:
  PropertyOwner() = default;

  // The holder `object`, which must be of a registered class. An engine
  // object is watched by handle, an object owned by a std::shared_ptr that
  // it can reach (weak_from_this) or that `owner` designates is watched
  // weakly; any other object is referenced plainly.
  template <class T>
  static PropertyOwner Of(T& object, std::weak_ptr<const void> owner = {}) {
    PropertyOwner result;
    result._type = &System::GetTypeOf(object);
    Eng::Object* engineObject = nullptr;
    if constexpr (std::is_polymorphic_v<T>) {
      result._address = dynamic_cast<void*>(&object);
      engineObject = dynamic_cast<Eng::Object*>(&object);
    } else {
      result._address = static_cast<void*>(&object);
    }
    if (engineObject) {
      result._engine = Eng::Handle<Eng::Object>(engineObject);
      result._mode = Mode::Engine;
      return result;
    }
    if constexpr (requires { object.weak_from_this(); }) {
      if (owner.expired()) owner = object.weak_from_this();
    }
    if (!owner.expired()) {
      result._weak = owner;
      result._mode = Mode::Weak;
    } else {
      result._mode = Mode::Raw;
    }
    return result;
  }

  // The holder's complete object, or null (none, expired or swept).
  void* Address() const noexcept {
    switch (_mode) {
      case Mode::None:
        return nullptr;
      case Mode::Engine:
        return _engine ? _address : nullptr;
      case Mode::Weak:
        return _weak.expired() ? nullptr : _address;
      case Mode::Raw:
        return _address;
    }
    return nullptr;
  }
  const System::TypeInfo* Type() const noexcept { return Address() ? _type : nullptr; }
  explicit operator bool() const noexcept { return Address() != nullptr; }

  // The holder as a T (a registered class or interface of it), else null.
  template <class T>
  T* As() const {
    void* address = Address();
    if (!address) return nullptr;
    const System::TypeInfo* target = System::TypeRegistry::Instance().Find(typeid(T));
    if (!target) return nullptr;
    return static_cast<T*>(_type->Upcast(address, *target));
  }
  // Whether the holder is this very object.
  template <class T>
  bool Is(const T* object) const {
    if (!object) return false;
    const void* complete;
    if constexpr (std::is_polymorphic_v<T>) {
      complete = dynamic_cast<const void*>(object);
    } else {
      complete = object;
    }
    return Address() == complete;
  }
  template <class T>
  bool Is(const std::shared_ptr<T>& object) const {
    return Is(object.get());
  }

 private:
  enum class Mode { None, Raw, Weak, Engine };
  void* _address = nullptr;
  const System::TypeInfo* _type = nullptr;
  Eng::Handle<Eng::Object> _engine;
  std::weak_ptr<const void> _weak;
  Mode _mode = Mode::None;
};

class Property;
// The holder's side of a property: set once, when the holder collects it.
class IPropertyInternal {
  SYSTEM_INTERFACE(IPropertyInternal, "UIBinding.Base.IPropertyInternal")

 public:
  virtual ~IPropertyInternal() = default;
  virtual void InitWithOwner(const PropertyOwner& owner) = 0;
};

}  // namespace Base

namespace detail {

template <class T>
struct IsSharedPointer : std::false_type {};
template <class U>
struct IsSharedPointer<std::shared_ptr<U>> : std::true_type {};
template <class T>
struct IsOptionalValue : std::false_type {};
template <class U>
struct IsOptionalValue<std::optional<U>> : std::true_type {};
template <class T>
struct IsEngineHandle : std::false_type {};
template <class U>
struct IsEngineHandle<Eng::Handle<U>> : std::true_type {};
template <class T>
struct IsInterfaceRef : std::false_type {};
template <class U>
struct IsInterfaceRef<Eng::InterfaceRef<U>> : std::true_type {};

// Object references that may be none: the change test and the untyped
// conversion treat them as references, everything else as a plain value.
template <class T>
inline constexpr bool IsReference = IsSharedPointer<T>::value || IsOptionalValue<T>::value ||
                                    IsEngineHandle<T>::value || IsInterfaceRef<T>::value;

template <class T>
bool IsNone(const T& value) {
  if constexpr (IsOptionalValue<T>::value) {
    return !value.has_value();
  } else {
    return !static_cast<bool>(value);
  }
}

// The untyped form of a value of type T (see the header comment).
template <class T>
struct ObjectForm {
  static std::any ToObject(const T& value) {
    if constexpr (IsReference<T>) {
      if (IsNone(value)) return {};
    }
    if constexpr (IsSharedPointer<T>::value) {
      using U = std::remove_cv_t<typename T::element_type>;
      if (System::FindTypeOf(*value) ||
          System::TypeRegistry::Instance().Find(typeid(U)) != nullptr)
        return std::any(System::ObjectPtr::From(value));
      return std::any(value);
    } else if constexpr (IsEngineHandle<T>::value) {
      return std::any(Eng::Handle<Eng::Object>(value));
    } else {
      return std::any(value);
    }
  }

  // Whether the object is a T (none never is), and the T.
  static bool TryFromObject(const std::any& object, T& out) {
    if (!object.has_value()) return false;
    if (object.type() == typeid(T)) {
      T exact = std::any_cast<const T&>(object);
      if constexpr (IsReference<T>) {
        if (IsNone(exact)) return false;
      }
      out = std::move(exact);
      return true;
    }
    if constexpr (IsSharedPointer<T>::value) {
      using U = typename T::element_type;
      if (auto* ptr = std::any_cast<System::ObjectPtr>(&object)) {
        auto typed = ptr->template As<U>();
        if (!typed) return false;
        out = std::move(typed);
        return true;
      }
    } else if constexpr (IsEngineHandle<T>::value) {
      using U = typename T::element_type;
      if (auto* handle = std::any_cast<Eng::Handle<Eng::Object>>(&object)) {
        auto* typed = dynamic_cast<U*>(handle->Get());
        if (!typed) return false;
        out = T(typed);
        return true;
      }
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
      if (auto* text = std::any_cast<std::string>(&object)) {
        out = *text;
        return true;
      }
      if (auto* chars = std::any_cast<const char*>(&object)) {
        if (!*chars) return false;
        out = std::string(*chars);
        return true;
      }
    }
    return false;
  }

  // The plain type test of an untyped set: a value type needs exactly a T;
  // a reference type also takes none. Anything else is an invalid cast.
  static T FromObject(const std::any& object) {
    T out{};
    if constexpr (IsReference<T>) {
      if (!object.has_value()) return T{};
      if (object.type() == typeid(T)) return std::any_cast<const T&>(object);
      if constexpr (IsSharedPointer<T>::value) {
        if (auto* ptr = std::any_cast<System::ObjectPtr>(&object); ptr && !*ptr) return T{};
      } else if constexpr (IsEngineHandle<T>::value) {
        if (auto* h = std::any_cast<Eng::Handle<Eng::Object>>(&object); h && !*h)
          return T{};
      }
    }
    if (!TryFromObject(object, out)) throw System::InvalidCastException();
    return out;
  }
};

// An enumeration value's text: its registered name, else its number.
template <class E>
std::string EnumText(E value) {
  const auto number = static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value));
  if (auto* type = System::TypeRegistry::Instance().Find(typeid(E)))
    if (auto* entry = type->FindEnumValue(number)) return entry->name;
  return std::to_string(number);
}

// The default text of a value; none for an empty reference.
template <class T>
std::optional<std::string> ValueToText(const T& value) {
  if constexpr (IsReference<T>) {
    if (IsNone(value)) return std::nullopt;
  }
  if constexpr (IsEngineHandle<T>::value || IsInterfaceRef<T>::value) {
    return value.Get() ? System::ValueText(*value.Get()) : std::string();
  } else if constexpr (std::is_enum_v<T>) {
    return EnumText(value);
  } else {
    return System::ValueText(value);
  }
}

// Composite formatting with the value as argument 0.
template <class T>
std::string FormatValue(const std::string& format, const T& value) {
  if constexpr (IsReference<T>) {
    if (IsNone(value)) return System::Format(format, nullptr);
  }
  if constexpr (IsOptionalValue<T>::value) {
    return FormatValue(format, *value);
  } else if constexpr (IsSharedPointer<T>::value || IsEngineHandle<T>::value ||
                       IsInterfaceRef<T>::value) {
    if constexpr (std::is_constructible_v<System::FormatArg, decltype(*value)>) {
      return System::Format(format, *value);
    } else {
      return System::Format(format, System::ValueText(*value));
    }
  } else if constexpr (std::is_enum_v<T>) {
    return System::Format(format, EnumText(value));
  } else if constexpr (std::is_constructible_v<System::FormatArg, const T&>) {
    return System::Format(format, value);
  } else {
    return System::Format(format, System::ValueText(value));
  }
}

}  // namespace detail

namespace Base {

// The untyped observable property.
class Property : public virtual Quarn::ILogMessager, public virtual IPropertyInternal {
  SYSTEM_CLASS(Property, "UIBinding.Base.Property", System::Object, Quarn::ILogMessager,
               IPropertyInternal)

 public:
  SYSTEM_TYPE_ROOT()
  static void Describe(auto& t) { t.Abstract(); }

  using ChangedEvent = System::Event<Property&>;

  Property() = default;
  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;
  ~Property() override = default;

  // Raised with the property after its value changed.
  ChangedEvent OnValueChanged;

  const PropertyID& ID() const { return _id; }
  const std::optional<std::string>& Name() const { return _id.Name; }
  void SetName(std::optional<std::string> name) { _id.Name = std::move(name); }
  int CustomID() const { return _id.CustomID(); }
  void SetCustomID(int value) { _id.SetCustomID(value); }
  // The view model that collected this property (none before that, or for a
  // property made outside a holder).
  const PropertyOwner& Owner() const { return _owner; }

  // The value in its untyped form, and the untyped set: no change test and
  // no guard; the object must be of the property's type (else
  // InvalidCastException, nothing changed).
  std::any ObjectValue() const { return GetValueObject(); }
  void SetObjectValue(const std::any& value) { SetValueObject(value); }

  void InitWithOwner(const PropertyOwner& owner) override { _owner = owner; }
  std::optional<std::string> LogName() const override { return _id.ToString(); }
  std::optional<Eng::Color> LogColor() const override {
    return Eng::Color(0.3f, 1.0f, 1.0f, 1.0f);
  }
  // For a property of an enumeration: the value's number, and the untyped
  // set by number (stores and notifies as SetObjectValue does; the number
  // need not name a value). None / false for other properties.
  virtual std::optional<std::int64_t> EnumNumber() const { return std::nullopt; }
  virtual bool SetEnumNumber(std::int64_t) { return false; }
  // The value's default text; none for an empty reference.
  virtual std::optional<std::string> ValueToString() const = 0;
  // `format` with the value as argument 0 ("{0:F2}"); a format without a
  // placeholder comes back as it is.
  virtual std::string ValueToString(const std::string& format) const = 0;

 protected:
  virtual std::any GetValueObject() const = 0;
  virtual void SetValueObject(const std::any& value) = 0;
  // Raises OnValueChanged when anybody listens.
  void ValueChanged() {
    if (!OnValueChanged.Empty()) OnValueChanged.Raise(*this);
  }

 private:
  PropertyID _id;
  PropertyOwner _owner;
};

using PropertyPtr = std::shared_ptr<Property>;

}  // namespace Base

namespace detail {
// The type argument a closed property type is named with: a reference
// argument is named after what it holds.
template <class T>
struct PropertyTypeArgument {
  using type = T;
};
template <class U>
struct PropertyTypeArgument<std::shared_ptr<U>> {
  using type = U;
};
template <class U>
struct PropertyTypeArgument<std::optional<U>> {
  using type = U;
};
template <class U>
struct PropertyTypeArgument<Eng::Handle<U>> {
  using type = U;
};
}  // namespace detail

// A typed observable property.
template <class T>
class Property : public Base::Property {
  // "UIBinding.Property`1[...]"; the argument must be registered.
  SYSTEM_GENERIC_CLASS(Property, "UIBinding.Property`1", Base::Property)
  SYSTEM_TYPE_ARGUMENTS(typename detail::PropertyTypeArgument<T>::type)

 public:
  SYSTEM_TYPE_OVERRIDE()
  using ValueType = T;

  Property() = default;
  // Stores the start value; raises nothing.
  explicit Property(T startValue) : _value(std::move(startValue)) {}

  const T& Value() const { return _value; }
  // The typed set: dropped while this property raises its change event;
  // nothing happens for an equal value; else the value is stored, then
  // OnValueChanged raised.
  virtual void SetValue(T value) {
    if (_isChanging) return;
    bool changed;
    if constexpr (detail::IsReference<T>) {
      const bool noneNow = detail::IsNone(_value);
      const bool noneNew = detail::IsNone(value);
      if (noneNow && noneNew) {
        changed = false;
      } else if (noneNow != noneNew) {
        changed = true;
      } else {
        changed = !System::DefaultEquals(_value, value);
      }
    } else {
      changed = IsValueDifferent(value);
    }
    if (!changed) return;
    struct Guard {
      bool& flag;
      ~Guard() { flag = false; }
    } guard{_isChanging};
    _isChanging = true;
    _value = std::move(value);
    ValueChanged();
  }

  std::optional<std::int64_t> EnumNumber() const override {
    if constexpr (std::is_enum_v<T>) {
      return static_cast<std::int64_t>(static_cast<std::underlying_type_t<T>>(_value));
    } else {
      return std::nullopt;
    }
  }
  bool SetEnumNumber(std::int64_t number) override {
    if constexpr (std::is_enum_v<T>) {
      _value = static_cast<T>(static_cast<std::underlying_type_t<T>>(number));
      ValueChanged();
      return true;
    } else {
      (void)number;
      return false;
    }
  }
  std::optional<std::string> ValueToString() const override {
    return detail::ValueToText(_value);
  }
  std::string ValueToString(const std::string& format) const override {
    return detail::FormatValue(format, _value);
  }

 protected:
  // The change test of value types: the type's own exact equality.
  virtual bool IsValueDifferent(const T& value) const {
    return !System::DefaultEquals(_value, value);
  }
  std::any GetValueObject() const override { return detail::ObjectForm<T>::ToObject(_value); }
  void SetValueObject(const std::any& value) override {
    _value = detail::ObjectForm<T>::FromObject(value);
    ValueChanged();
  }
  // The stored value, for derived properties.
  T& StoredValue() { return _value; }

 private:
  T _value{};
  bool _isChanging = false;
};

template <class T>
using PropertyPtr = std::shared_ptr<Property<T>>;

// The value of a property that may be missing (the default of T then).
template <class T>
T ValueOf(const std::shared_ptr<Property<T>>& property) {
  return property ? property->Value() : T{};
}

}  // namespace UIBinding
