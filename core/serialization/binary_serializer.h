#pragma once
// Saving one object (and everything it refers to) to a local file and
// reading it back, or turning it into bytes.
//
// BinarySerializer writes a typed format of our own over the type registry's
// member tables, and reads back only what the program's schema allows:
//   - a file names the classes of its objects, but a name is accepted only
//     when it is a registered, concrete class with a parameterless factory
//     that is the declared type (the T of CreateFromFile, or the member's
//     type) or derives from it; nothing else is ever constructed;
//   - every length and count is checked against the bytes left, nesting is
//     bounded, and anything malformed is a FormatException (no over-read, no
//     huge allocation);
//   - members are written by name with their value kind, so a member the
//     program no longer has is skipped on reading, and a kind that no longer
//     matches is a FormatException.
// Written per object: its registered fields and read-write properties (own
// first, then the bases'), except those carrying OmitSerializationAttribute.
// Value kinds: booleans, characters, integers, floats, strings (absent and
// empty differ), enums, records (registered structs), class objects (shared
// references and cycles kept), and arrays of those. Engine objects and
// unregistered value types are not supported (NotSupportedException).
//
// Save builds the bytes first and then replaces the file through a
// temporary file, so a failed save leaves the previous file as it was.
// Failures of the file system and of the format pass to the caller.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/assets/file_system.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Serialization {

class ISerializer {
  SYSTEM_INTERFACE(ISerializer, "Quarn.Serialization.ISerializer")

 public:
  virtual ~ISerializer() = default;

  virtual void Save(const std::string& fileName, const System::ObjectPtr& data) = 0;
  // None when the file does not exist; else the object read from it, which
  // must be a `type`.
  virtual System::ObjectPtr CreateFromFile(const std::string& fileName,
                                           const System::TypeInfo& type) = 0;
  // Deletes the file when it exists.
  virtual void Clear(const std::string& fileName) = 0;
  virtual void Serialize(const System::ObjectPtr& data, std::optional<std::string>& dataText,
                         std::optional<Eng::Bytes>& dataByte) = 0;
  virtual System::ObjectPtr Deserialize(const std::optional<std::string>& dataText,
                                        const std::optional<Eng::Bytes>& dataByte,
                                        const System::TypeInfo& type) = 0;

  template <class T>
  void Save(const std::string& fileName, const std::shared_ptr<T>& data) {
    Save(fileName, System::ObjectPtr::From(data));
  }
  template <class T>
  std::shared_ptr<T> CreateFromFile(const std::string& fileName) {
    return Typed<T>(CreateFromFile(fileName, System::TypeOf<T>()));
  }
  template <class T>
  std::shared_ptr<T> Deserialize(const std::optional<std::string>& dataText,
                                 const std::optional<Eng::Bytes>& dataByte) {
    return Typed<T>(Deserialize(dataText, dataByte, System::TypeOf<T>()));
  }

 private:
  template <class T>
  static std::shared_ptr<T> Typed(const System::ObjectPtr& object) {
    if (!object) return nullptr;
    auto typed = object.As<T>();
    if (!typed) throw System::InvalidCastException();
    return typed;
  }
};

class BinarySerializer : public virtual ISerializer {
  SYSTEM_CLASS(BinarySerializer, "Quarn.Serialization.BinarySerializer", System::Object, ISerializer)

 public:
  BinarySerializer() = default;

  using ISerializer::CreateFromFile;
  using ISerializer::Deserialize;
  using ISerializer::Save;

  void Save(const std::string& fileName, const System::ObjectPtr& data) override;
  System::ObjectPtr CreateFromFile(const std::string& fileName,
                                   const System::TypeInfo& type) override;
  void Clear(const std::string& fileName) override;
  // The bytes of the object; no text.
  void Serialize(const System::ObjectPtr& data, std::optional<std::string>& dataText,
                 std::optional<Eng::Bytes>& dataByte) override;
  // Reads from the bytes (the text is not used); absent bytes are an
  // ArgumentNullException.
  System::ObjectPtr Deserialize(const std::optional<std::string>& dataText,
                                const std::optional<Eng::Bytes>& dataByte,
                                const System::TypeInfo& type) override;

  // The format itself.
  static Eng::Bytes ToBytes(const System::ObjectPtr& data);
  static System::ObjectPtr FromBytes(const Eng::Bytes& bytes, const System::TypeInfo& type);
};

}  // namespace Quarn::Serialization
