#pragma once
// Factories that turn a type name from a text into an object.
//
// DefaultNamedTypeCreator knows every concrete registered type that
// implements INamedSerializable (of the scanned modules, TypeUtil) by its
// short name; a later type with the same short name replaces an earlier one.
// It checks that the named type is a T before it constructs anything: a
// named type that is not a T is an InvalidCastException, and nothing is made.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Serialization {

class INameTypeCreator {
  SYSTEM_INTERFACE(INameTypeCreator, "Quarn.Serialization.INameTypeCreator")

 public:
  // Told about a failed creation: the exception (null when none) and a text.
  using CreationErrorHandler = std::function<void(std::exception_ptr, const std::string&)>;

  virtual ~INameTypeCreator() = default;

  // An object of the named type that is a `target`, and its type (null when
  // no type was found); none when it cannot make one.
  virtual System::ObjectPtr CreateObject(std::string_view name, const System::TypeInfo& target,
                                         const System::TypeInfo*& type) = 0;
  // The name under which a type is written. Not supported by either creator
  // (NotImplementedException).
  virtual std::string GetName(const System::TypeInfo& type) = 0;
  virtual const CreationErrorHandler& CreationError() const = 0;

  // An object of the named type as a T, and its type; none when it cannot
  // make one. A made object that is not a T is an InvalidCastException.
  template <class T>
  std::shared_ptr<T> Create(std::string_view name, const System::TypeInfo*& type) {
    System::ObjectPtr object = CreateObject(name, System::TypeOf<T>(), type);
    if (!object) return nullptr;
    auto typed = object.As<T>();
    if (!typed) ThrowNotA(*object.type, System::TypeOf<T>());
    return typed;
  }
  template <class T>
  std::shared_ptr<T> Create(std::string_view name) {
    const System::TypeInfo* type = nullptr;
    return Create<T>(name, type);
  }

  [[noreturn]] static void ThrowNotA(const System::TypeInfo& type, const System::TypeInfo& target);
};

class DefaultNamedTypeCreator : public virtual INameTypeCreator {
  SYSTEM_CLASS(DefaultNamedTypeCreator, "Quarn.Serialization.DefaultNamedTypeCreator", System::Object,
               INameTypeCreator)

 public:
  // Given the name and a counter (which only the check advances): an
  // alternative name to try, or none to end the search.
  using NameCheck = std::function<std::optional<std::string>(std::string_view, int&)>;

  // Builds the name map from the types registered so far.
  DefaultNamedTypeCreator();

  System::ObjectPtr CreateObject(std::string_view name, const System::TypeInfo& target,
                                 const System::TypeInfo*& type) override;
  std::string GetName(const System::TypeInfo& type) override;
  const CreationErrorHandler& CreationError() const override { return _creationError; }
  void SetCreationError(CreationErrorHandler handler) { _creationError = std::move(handler); }
  const NameCheck& AdditionalNameCheck() const { return _additionalNameCheck; }
  void SetAdditionalNameCheck(NameCheck check) { _additionalNameCheck = std::move(check); }

  // A new instance of the type: a data asset through the engine's data-asset
  // factory (adopted by the current device's world), anything else through
  // its parameterless constructor.
  virtual System::ObjectPtr CreateInstance(const System::TypeInfo& type);

  // The type entered under a short name; null when none.
  const System::TypeInfo* FindType(std::string_view name) const;

 private:
  std::unordered_map<std::string, const System::TypeInfo*> _types;
  NameCheck _additionalNameCheck;
  CreationErrorHandler _creationError;
};

class CallbackNamedTypeCreator : public virtual INameTypeCreator {
  SYSTEM_CLASS(CallbackNamedTypeCreator, "Quarn.Serialization.CallbackNamedTypeCreator", System::Object,
               INameTypeCreator)

 public:
  using Function = std::function<System::ObjectPtr(std::string_view, const System::TypeInfo*&)>;
  explicit CallbackNamedTypeCreator(Function function) : _function(std::move(function)) {}

  System::ObjectPtr CreateObject(std::string_view name, const System::TypeInfo& target,
                                 const System::TypeInfo*& type) override;
  std::string GetName(const System::TypeInfo& type) override;
  // Always empty.
  const CreationErrorHandler& CreationError() const override { return _none; }

 private:
  Function _function;
  CreationErrorHandler _none;
};

}  // namespace Quarn::Serialization
