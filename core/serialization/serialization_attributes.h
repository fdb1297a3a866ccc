#pragma once
// Marker attributes of the serialization namespace. A marker only tags a
// registered type or member (System::Attribute rows of the type registry);
// it does nothing by itself. The named serializer builds its reader table
// from the SerializationMethodAttribute marks of its registered methods.
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/type_info.h"

namespace Quarn::Serialization {

enum class SerializationMethodType { Simple = 0, Enum = 1, Object = 2, Array = 3 };

// On the typed writes and reads of the serializers, with their kind.
class SerializationMethodAttribute : public System::Attribute {
 public:
  SerializationMethodAttribute() = default;
  explicit SerializationMethodAttribute(SerializationMethodType methodType)
      : MethodType(methodType) {}
  SerializationMethodType MethodType = SerializationMethodType::Simple;
};

// On the object write and read of the binary serializer.
class ObjectSerializationMethodAttribute : public System::Attribute {};
// On the delegate-list write and read of the binary serializer.
class EventSerializationMethodAttribute : public System::Attribute {};
// On the class NamedSerializer.
class NamedSerializerAttribute : public System::Attribute {};
// On classes, properties and fields whose named form is generated. The list
// of additional names of the constructor is not kept.
class GenerateNamedSerializationAttribute : public System::Attribute {
 public:
  GenerateNamedSerializationAttribute() = default;
  explicit GenerateNamedSerializationAttribute(const std::vector<std::string>&) {}
};
// On classes, properties, fields and events left out of serialization.
class OmitSerializationAttribute : public System::Attribute {};
class AddOnReadingCompleteMethodAttribute : public System::Attribute {};
class InvokeAfterDeserializationAttribute : public System::Attribute {};

template <class T>
class ISerializationSubscriber {
 public:
  virtual ~ISerializationSubscriber() = default;
  virtual void OnReadingCompleted(T& reader) = 0;
};

enum class SerializationStyle { State = 0, Template = 1 };

// The public constructors of a registered class that has no parameterless
// one, as the type creator describes them in its error text. C++ cannot list
// a class's constructors, so a registration that wants them named attaches
// this attribute: one entry per constructor, each a list of (parameter type
// name, parameter name).
class PublicConstructorsAttribute : public System::Attribute {
 public:
  using Parameter = std::pair<std::string, std::string>;
  explicit PublicConstructorsAttribute(std::vector<std::vector<Parameter>> constructors)
      : Constructors(std::move(constructors)) {}
  std::vector<std::vector<Parameter>> Constructors;
};

}  // namespace Quarn::Serialization
