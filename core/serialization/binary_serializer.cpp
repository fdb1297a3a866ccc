/*
 * Turns an object graph into little-endian bytes and back, using the registered type information
 * to find the members. The data is a four-byte mark and then one tagged object; a new object
 * carries its type name and its members, and a member its name, value kind and payload. Writer and
 * Reader walk this layout in the same order and number objects as they first appear, so a change
 * to one side needs the same change to the other. A repeated object is stored as its number, which
 * keeps shared and circular references. The file functions wrap the byte functions.
 */
#include "core/serialization/binary_serializer.h"

#include <bit>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "core/serialization/serialization_attributes.h"
#include "platform/engine/scene/object.h"

namespace Quarn::Serialization {

namespace {

using System::ValueKind;

// Reader compares these bytes before anything else, so changing one makes data written earlier
// fail as an unknown format.
constexpr std::uint8_t kMagic[4] = {'Q', 'B', 'S', '1'};
// Bounds the recursion of both sides. The root is at depth 0 and the tests use >, so depth 256
// passes and 257 fails.
constexpr int kMaxDepth = 256;
// The byte ahead of an object: nothing follows kNull, a type name and members follow kNew, and a
// four-byte object number follows kSeen.
enum : std::uint8_t { kNull = 0, kNew = 1, kSeen = 2 };

// The members written for a type: fields and read-write properties, own
// first, without OmitSerializationAttribute, each name once.
std::vector<const System::MemberInfo*> StoredMembers(const System::TypeInfo& type) {
  std::vector<const System::MemberInfo*> out;
  for (const System::MemberInfo* m : type.Members()) {
    // A member must be both readable and writable, since one list serves Writer, which gets
    // values, and Reader, which sets them.
    if (!(m->IsField() || m->IsProperty()) || m->IsStatic() || !m->CanRead() || !m->CanWrite())
      continue;
    // Tested before the name check, so an omitted member does not hide an inherited one of the
    // same name.
    if (m->GetAttribute<OmitSerializationAttribute>()) continue;
    bool seen = false;
    for (auto* other : out) seen = seen || other->Name() == m->Name();
    if (!seen) out.push_back(m);
  }
  return out;
}

bool IsEngineObject(const System::TypeInfo& type) {
  // When Eng::Object is not registered, no type counts as an engine object.
  auto* engineObject = System::TypeRegistry::Instance().Find(typeid(Eng::Object));
  return engineObject && engineObject->IsAssignableFrom(type);
}

// Marked noreturn so that value-returning functions such as Kind and Payload can end in it.
[[noreturn]] void Malformed(const std::string& why) {
  throw System::FormatException("The data is not a valid serialized object: " + why + ".");
}

// Serves one graph: the object numbers run on for the life of the Writer.
class Writer {
 public:
  Eng::Bytes out;

  // Null data gives five bytes, the mark and a kNull tag.
  void Root(const System::ObjectPtr& data) {
    out.reserve(64);
    for (std::uint8_t b : kMagic) out.push_back(b);
    Object(data, 0);
  }

 private:
  void U8(std::uint8_t v) { out.push_back(v); }
  void UInt(std::uint64_t v, int bytes) {
    // Shifting puts the lowest byte first whatever the machine's own order: 258 in 4 bytes becomes
    // 2, 1, 0, 0.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void Text(const std::string& text) {
    // The length counts bytes, not characters, and no terminator follows: "ab" takes 4 + 2 = 6
    // bytes.
    UInt(text.size(), 4);
    out.insert(out.end(), text.begin(), text.end());
  }

  void Object(const System::ObjectPtr& object, int depth) {
    if (!object) return U8(kNull);
    // Objects are matched by address, so two equal but separate objects are both written in full.
    // This lookup comes before the depth test, so a reference back is accepted at any depth.
    if (auto it = _ids.find(object.ptr.get()); it != _ids.end()) {
      U8(kSeen);
      return UInt(it->second, 4);
    }
    if (depth > kMaxDepth) throw System::NotSupportedException("The object graph is too deep.");
    const System::TypeInfo& type = *object.type;
    if (IsEngineObject(type))
      throw System::NotSupportedException("Type " + type.FullName() + " can not be serialized.");
    U8(kNew);
    Text(type.FullName());
    // Numbered before its members are written, so a member that points back to this object finds
    // it and the cycle ends. The size is read before the insertion, which makes the first object
    // number 0.
    _ids.emplace(object.ptr.get(), static_cast<std::uint32_t>(_ids.size()));
    Members(type, object.ptr.get(), depth);
  }

  void Members(const System::TypeInfo& type, const void* address, int depth) {
    auto members = StoredMembers(type);
    UInt(members.size(), 4);
    for (const System::MemberInfo* m : members) {
      Text(m->Name());
      const std::any value = m->GetValue(address);
      // The kind is stored with the name so that a Reader without such a member can still step
      // over the value.
      U8(static_cast<std::uint8_t>(m->Kind()));
      if (m->Kind() == ValueKind::List) {
        // The element kind is written once for the whole list, and the elements follow without
        // kind bytes of their own.
        U8(static_cast<std::uint8_t>(m->ElementKind()));
        const std::size_t count = m->ListCount(value);
        UInt(count, 4);
        for (std::size_t i = 0; i < count; ++i)
          Payload(m->ElementKind(), m->ElementType(), m->ListGet(value, i), depth, m->Name());
      } else {
        Payload(m->Kind(), m->Type(), value, depth, m->Name());
      }
    }
  }

  template <class V>
  static const V& As(const std::any& value) {
    // The std::any must hold exactly V. A getter that yields another type than its kind promises
    // ends in an exception, not in wrong bytes.
    auto* v = std::any_cast<V>(&value);
    if (!v) throw System::InvalidCastException();
    return *v;
  }

  // Writes the value alone; Members has already written its kind. Signed numbers go through the
  // unsigned type of the same width, so an Int16 of -2 is 0xFFFE and is stored as FE FF.
  void Payload(ValueKind kind, const System::TypeInfo* type, const std::any& value, int depth,
               const std::string& name) {
    switch (kind) {
      case ValueKind::Bool: return U8(As<bool>(value) ? 1 : 0);
      case ValueKind::Char: return UInt(As<char16_t>(value), 2);
      case ValueKind::SByte: return U8(static_cast<std::uint8_t>(As<std::int8_t>(value)));
      case ValueKind::Byte: return U8(As<std::uint8_t>(value));
      case ValueKind::Int16: return UInt(static_cast<std::uint16_t>(As<std::int16_t>(value)), 2);
      case ValueKind::UInt16: return UInt(As<std::uint16_t>(value), 2);
      case ValueKind::Int32: return UInt(static_cast<std::uint32_t>(As<std::int32_t>(value)), 4);
      case ValueKind::UInt32: return UInt(As<std::uint32_t>(value), 4);
      case ValueKind::Int64: return UInt(static_cast<std::uint64_t>(As<std::int64_t>(value)), 8);
      case ValueKind::UInt64: return UInt(As<std::uint64_t>(value), 8);
      // The bits are stored, not a converted number, so fractions and negative zero come back
      // unchanged.
      case ValueKind::Single: return UInt(std::bit_cast<std::uint32_t>(As<float>(value)), 4);
      case ValueKind::Double: return UInt(std::bit_cast<std::uint64_t>(As<double>(value)), 8);
      case ValueKind::String: return Text(As<std::string>(value));
      case ValueKind::NullableString: {
        const auto* text = std::any_cast<std::optional<std::string>>(&value);
        // A 0 byte stands for no text, while an empty text is a 1 byte and a length of 0, so the
        // two stay distinct.
        if (!text || !*text) return U8(0);
        U8(1);
        return Text(**text);
      }
      // Takes eight bytes whatever the size of the enum itself.
      case ValueKind::Enum: return UInt(static_cast<std::uint64_t>(As<std::int64_t>(value)), 8);
      case ValueKind::Object:
        // An empty std::any is written as a null object.
        return Object(value.has_value() ? As<System::ObjectPtr>(value) : System::ObjectPtr(),
                      depth + 1);
      // A record is stored in place, with no tag or number, so the same record held by two members
      // is written twice.
      case ValueKind::Record: {
        if (!type) break;
        if (depth > kMaxDepth) throw System::NotSupportedException("The object graph is too deep.");
        Text(type->FullName());
        // AnyAddress gets a copy it may modify. The address points into that copy, which has to
        // live until Members returns.
        std::any copy = value;
        void* address = type->AnyAddress(copy);
        if (!address) throw System::InvalidCastException();
        return Members(*type, address, depth + 1);
      }
      default:
        break;
    }
    // Reached by the kinds without a case, such as a list inside a list, and by a record without
    // type information.
    throw System::NotSupportedException("Member " + name + " of kind " +
                                        System::ValueKindName(kind) + " can not be serialized.");
  }

  // Object address to number, in order of first appearance.
  std::unordered_map<const void*, std::uint32_t> _ids;
};

// Checks that enough bytes are left before it consumes them, and reports broken data through
// Malformed.
class Reader {
 public:
  explicit Reader(const Eng::Bytes& in) : _in(in) {}

  System::ObjectPtr Root(const System::TypeInfo& type) {
    // Must precede the comparison, which reads four bytes even when the input is shorter.
    Need(sizeof(kMagic));
    if (std::memcmp(_in.data(), kMagic, sizeof(kMagic)) != 0) Malformed("unknown format");
    _pos = sizeof(kMagic);
    System::ObjectPtr root = Object(&type, 0, true);
    // The object must end exactly where the data does; leftover bytes are an error.
    if (_pos != _in.size()) Malformed("bytes after the object");
    return root;
  }

 private:
  void Need(std::size_t n) const {
    // _pos never passes the size, so the subtraction can not wrap, as _pos + n could for a huge n.
    if (_in.size() - _pos < n) Malformed("the data ends too soon");
  }
  std::uint8_t U8() {
    Need(1);
    return _in[_pos++];
  }
  std::uint64_t UInt(int bytes) {
    Need(static_cast<std::size_t>(bytes));
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(_in[_pos++]) << (8 * i);
    return v;
  }
  // A count of items of at least one byte each, bounded by the bytes left.
  std::size_t Count() {
    const std::uint64_t count = UInt(4);
    // Stops an absurd count before any text or list is built from it: with 10 bytes left, a count
    // of 11 fails at once.
    if (count > _in.size() - _pos) Malformed("a count larger than the data");
    return static_cast<std::size_t>(count);
  }
  std::string Text() {
    const std::size_t length = Count();
    // Count has already made sure that this many bytes are left, so no further Need is called.
    std::string text(reinterpret_cast<const char*>(_in.data() + _pos), length);
    _pos += length;
    return text;
  }
  ValueKind Kind() {
    const std::uint8_t k = U8();
    // Values past EngineObject are refused before the cast. A kind in range that has no case fails
    // later, in Payload or Skip.
    if (k > static_cast<std::uint8_t>(ValueKind::EngineObject)) Malformed("an unknown value kind");
    return static_cast<ValueKind>(k);
  }
  static void Depth(int depth) {
    if (depth > kMaxDepth) Malformed("nesting too deep");
  }

  System::ObjectPtr Object(const System::TypeInfo* declared, int depth, bool root = false) {
    const std::uint8_t tag = U8();
    if (tag == kNull) return {};
    if (tag == kSeen) {
      const std::uint64_t id = UInt(4);
      // The number may be too high, or belong to an object that Skip passed over and left empty.
      if (id >= _objects.size() || !_objects[id]) Malformed("a reference to no object");
      const System::ObjectPtr& seen = _objects[id];
      // The stored number says nothing about type, so the object is checked against what this
      // member accepts before it is handed over.
      if (!declared || !declared->IsAssignableFrom(*seen.type))
        Malformed("a reference to an object of the wrong type");
      return seen;
    }
    if (tag != kNew) Malformed("an unknown object tag");
    Depth(depth);
    const std::string name = Text();
    const System::TypeInfo* type = System::TypeRegistry::Instance().FindByFullName(name);
    // The type name comes from the data, so it has to pass all these tests before an instance is
    // made: a known, concrete class with a factory, assignable to the declared type and no engine
    // object.
    const bool allowed = type && declared && type->IsClass() && !type->IsAbstract() &&
                         !type->IsGenericTypeDefinition() && type->HasFactory() &&
                         declared->IsAssignableFrom(*type) && !IsEngineObject(*type);
    if (!allowed) {
      const std::string expected = declared ? declared->FullName() : std::string("no object");
      // A root of another type is reported as a wrong cast, which tells a file of another kind
      // from damaged data.
      if (root)
        throw System::InvalidCastException("The file holds a " + name + ", not a " + expected +
                                           ".");
      Malformed("type " + name + " where " + expected + " is expected");
    }
    System::ObjectPtr object{type->CreateInstance(), type};
    // Stored before its members are read, matching the order in which Writer numbers objects. A
    // member can thus refer to its owner, whose later members are not yet set at that moment.
    _objects.push_back(object);
    Members(*type, object.ptr.get(), depth);
    return object;
  }

  // Matches members by name, so their order in the data does not matter. A member that the data
  // lacks keeps the value the new instance started with.
  void Members(const System::TypeInfo& type, void* address, int depth) {
    const auto members = StoredMembers(type);
    const std::size_t count = Count();
    for (std::size_t n = 0; n < count; ++n) {
      const std::string name = Text();
      const ValueKind kind = Kind();
      const System::MemberInfo* member = nullptr;
      for (auto* m : members)
        if (m->Name() == name) member = m;
      if (!member) {
        Skip(kind, depth);
        continue;
      }
      // The same name with another kind is an error; no conversion is tried, not even from Int32
      // to Int64.
      if (member->Kind() != kind) Malformed("member " + name + " of another kind");
      if (kind == ValueKind::List) {
        if (static_cast<ValueKind>(U8()) != member->ElementKind())
          Malformed("array " + name + " of another element kind");
        const std::size_t elements = Count();
        // The list is filled on its own and assigned once, after its last element has been read.
        std::any list = member->ListNew();
        for (std::size_t i = 0; i < elements; ++i)
          member->ListAppend(list, Payload(member->ElementKind(), member->ElementType(), depth));
        member->SetValue(address, list);
      } else {
        member->SetValue(address, Payload(kind, member->Type(), depth));
      }
    }
  }

  // Mirrors Writer::Payload case by case: widths must agree, and the std::any must hold the C++
  // type that belongs to the kind.
  std::any Payload(ValueKind kind, const System::TypeInfo* type, int depth) {
    switch (kind) {
      case ValueKind::Bool: return std::any(U8() != 0);
      case ValueKind::Char: return std::any(static_cast<char16_t>(UInt(2)));
      case ValueKind::SByte: return std::any(static_cast<std::int8_t>(U8()));
      case ValueKind::Byte: return std::any(U8());
      case ValueKind::Int16: return std::any(static_cast<std::int16_t>(UInt(2)));
      case ValueKind::UInt16: return std::any(static_cast<std::uint16_t>(UInt(2)));
      case ValueKind::Int32: return std::any(static_cast<std::int32_t>(UInt(4)));
      case ValueKind::UInt32: return std::any(static_cast<std::uint32_t>(UInt(4)));
      case ValueKind::Int64: return std::any(static_cast<std::int64_t>(UInt(8)));
      case ValueKind::UInt64: return std::any(UInt(8));
      case ValueKind::Single:
        return std::any(std::bit_cast<float>(static_cast<std::uint32_t>(UInt(4))));
      case ValueKind::Double: return std::any(std::bit_cast<double>(UInt(8)));
      case ValueKind::String: return std::any(Text());
      case ValueKind::NullableString: {
        if (U8() == 0) return std::any(std::optional<std::string>());
        return std::any(std::optional<std::string>(Text()));
      }
      case ValueKind::Enum: return std::any(static_cast<std::int64_t>(UInt(8)));
      case ValueKind::Object: return std::any(Object(type, depth + 1));
      case ValueKind::Record: {
        Depth(depth);
        const std::string name = Text();
        // Records allow no derived type: the stored name must equal the declared one.
        if (!type || type->FullName() != name) Malformed("record " + name + " of another type");
        std::any value = type->NewValue();
        // Points into value, so Members fills the record that is returned below.
        void* address = type->AnyAddress(value);
        if (!address) Malformed("record " + name + " can not be made");
        Members(*type, address, depth + 1);
        return value;
      }
      default:
        Malformed("a value of an unsupported kind");
    }
  }

  // Steps over the value of a member the program no longer has; objects in
  // it are counted (so later references stay right) but never made.
  void Skip(ValueKind kind, int depth) {
    Depth(depth);
    switch (kind) {
      case ValueKind::Bool:
      case ValueKind::SByte:
      case ValueKind::Byte: Need(1); _pos += 1; return;
      case ValueKind::Char:
      case ValueKind::Int16:
      case ValueKind::UInt16: Need(2); _pos += 2; return;
      case ValueKind::Int32:
      case ValueKind::UInt32:
      case ValueKind::Single: Need(4); _pos += 4; return;
      case ValueKind::Int64:
      case ValueKind::UInt64:
      case ValueKind::Double:
      case ValueKind::Enum: Need(8); _pos += 8; return;
      case ValueKind::String: Text(); return;
      case ValueKind::NullableString:
        if (U8() != 0) Text();
        return;
      case ValueKind::Object: {
        const std::uint8_t tag = U8();
        if (tag == kNull) return;
        if (tag == kSeen) {
          // The number is read just to move past it; nothing here uses the object.
          UInt(4);
          return;
        }
        if (tag != kNew) Malformed("an unknown object tag");
        Text();
        // An empty entry takes the skipped object's number. If it was number 1, the next new
        // object still becomes number 2, as in Writer; without the entry it would become 1 and
        // later references would hit wrong objects.
        _objects.emplace_back();
        return SkipMembers(depth + 1);
      }
      case ValueKind::Record:
        Text();
        return SkipMembers(depth + 1);
      case ValueKind::List: {
        const ValueKind element = Kind();
        // Writer can not produce nested lists, so one here means broken data.
        if (element == ValueKind::List) Malformed("an array of arrays");
        const std::size_t count = Count();
        for (std::size_t i = 0; i < count; ++i) Skip(element, depth + 1);
        return;
      }
      default:
        Malformed("a value of an unsupported kind");
    }
  }

  // Reads the layout of Members without looking up a name, so it needs no type information.
  void SkipMembers(int depth) {
    const std::size_t count = Count();
    for (std::size_t n = 0; n < count; ++n) {
      Text();
      Skip(Kind(), depth);
    }
  }

  // A reference, not a copy: the bytes must outlive the Reader.
  const Eng::Bytes& _in;
  std::size_t _pos = 0;
  // The index is the object's number; entries of skipped objects are empty.
  std::vector<System::ObjectPtr> _objects;
};

}  // namespace

Eng::Bytes BinarySerializer::ToBytes(const System::ObjectPtr& data) {
  Writer writer;
  writer.Root(data);
  return std::move(writer.out);
}

System::ObjectPtr BinarySerializer::FromBytes(const Eng::Bytes& bytes,
                                              const System::TypeInfo& type) {
  return Reader(bytes).Root(type);
}

void BinarySerializer::Save(const std::string& fileName, const System::ObjectPtr& data) {
  // Done before a file is touched, so a graph that can not be serialized leaves the saved file as
  // it was.
  const Eng::Bytes bytes = ToBytes(data);
  // Written beside the target and then renamed over it, so a failed write does not leave the
  // target half written.
  const std::string temporary = fileName + ".tmp";
  try {
    Eng::File::WriteAllBytes(temporary, bytes);
  } catch (...) {
    Eng::File::Delete(temporary);
    throw;
  }
  std::error_code error;
  // The error_code form does not throw for a failed rename, which leaves room to delete the
  // temporary file first.
  std::filesystem::rename(temporary, fileName, error);
  if (error) {
    Eng::File::Delete(temporary);
    throw System::IOException("Could not replace the file '" + fileName + "': " + error.message());
  }
}

System::ObjectPtr BinarySerializer::CreateFromFile(const std::string& fileName,
                                                   const System::TypeInfo& type) {
  // A missing file gives an empty pointer, just like a file that holds a null object.
  if (!Eng::File::Exists(fileName)) return {};
  return FromBytes(Eng::File::ReadAllBytes(fileName), type);
}

void BinarySerializer::Clear(const std::string& fileName) {
  if (Eng::File::Exists(fileName)) Eng::File::Delete(fileName);
}

void BinarySerializer::Serialize(const System::ObjectPtr& data,
                                 std::optional<std::string>& dataText,
                                 std::optional<Eng::Bytes>& dataByte) {
  // Runs first, so if it throws, both outputs keep their old values. The text is then emptied, as
  // this format is bytes alone.
  dataByte = ToBytes(data);
  dataText.reset();
}

System::ObjectPtr BinarySerializer::Deserialize(const std::optional<std::string>&,
                                                const std::optional<Eng::Bytes>& dataByte,
                                                const System::TypeInfo& type) {
  // Absent bytes are an argument error, while present but empty ones fail as malformed data.
  if (!dataByte) throw System::ArgumentNullException("dataByte");
  return FromBytes(*dataByte, type);
}

}  // namespace Quarn::Serialization
