/*
 * Holds the wire type table as a vector of rows and answers lookups in both directions. Each
 * registration call builds a row and hands it to Append, which decides whether the id may enter.
 * Reading goes from an id to a row and its constructor; writing goes from an object to a row, by
 * the id it reports or, failing that, by its exact C++ class in the generic map. The map stores
 * positions, which stay right as the vector grows, while pointers and references to rows may
 * dangle after a further registration.
 */
#include "core/serialization/type_creator_stream.h"

#include "platform/engine/scene/data_asset.h"

namespace Quarn::Serialization {

namespace {
std::string NameOf(const IStreamSerializable& obj) { return System::FullTypeNameOf(obj); }
}  // namespace

// Both checks run before the push, so a refused row leaves the table as it was. With 24 rows only
// id 25 is accepted; 24 and 26 both throw.
void TypeCreatorStream::Append(TypeEntry entry) {
  const auto next = static_cast<std::int32_t>(_typeEntries.size()) + 1;
  if (entry.TypeID != next)
    throw System::InvalidOperationException(
        "Wire type id " + std::to_string(entry.TypeID) + " ('" + entry.FullName() +
        "') is registered out of order: the next id is " + std::to_string(next) + ".");
  // The id equals the row count plus one here, so this also caps the table at 32767 rows.
  if (entry.TypeID > 0x7FFF)
    throw System::InvalidOperationException("Wire type id " + std::to_string(entry.TypeID) +
                                            " does not fit in 15 bits.");
  _typeEntries.push_back(std::move(entry));
}

void TypeCreatorStream::AddType(std::int32_t typeId, const System::TypeInfo& type,
                                Constructor constructor) {
  if (!constructor) throw System::ArgumentNullException("constructor");
  TypeEntry entry;
  // Only the address is kept, so the TypeInfo must outlive the table.
  entry.Type = &type;
  entry.TypeID = typeId;
  entry.constructor = std::move(constructor);
  entry.CppType = type.CppType();
  Append(std::move(entry));
}

void TypeCreatorStream::AddGenericType(std::int32_t typeId, const System::TypeInfo& type,
                                       Constructor constructor, GenericFunc writeFunc,
                                       GenericFunc readFunc) {
  if (!constructor) throw System::ArgumentNullException("constructor");
  if (!type.CppType())
    throw System::ArgumentException("'" + type.FullName() + "' is not a closed class.", "type");
  // Checked before Append, so that a duplicate class leaves no row behind without a map entry.
  if (_typeToGenericTypeEntry.count(*type.CppType()))
    throw System::DuplicateKeyException();
  TypeEntry entry;
  entry.Type = &type;
  entry.TypeID = typeId;
  entry.IsGeneric = true;
  entry.constructor = std::move(constructor);
  entry.CppType = type.CppType();
  entry.Write = std::move(writeFunc);
  entry.Read = std::move(readFunc);
  Append(std::move(entry));
  // The row just added is the last one, so id 40 maps to position 39.
  _typeToGenericTypeEntry.emplace(*type.CppType(), _typeEntries.size() - 1);
}

// Type and CppType stay unset, so EntryForWriting refuses an object that claims this id.
void TypeCreatorStream::AddReservedType(std::int32_t typeId, std::string fullName) {
  TypeEntry entry;
  entry.TypeID = typeId;
  entry.ReservedName = std::move(fullName);
  const std::string name = entry.ReservedName;
  // A constructor that throws, rather than an empty one, makes Create fail with the id and name in
  // the text.
  entry.constructor = [typeId, name]() -> std::shared_ptr<IStreamSerializable> {
    throw System::NotSupportedException("Wire type id " + std::to_string(typeId) + " ('" + name +
                                        "') is not available in this build.");
  };
  Append(std::move(entry));
}

const TypeCreatorStream::TypeEntry& TypeCreatorStream::GetEntry(std::int32_t typeID) const {
  if (typeID < 1 || typeID > Count())
    throw System::ArgumentOutOfRangeException(
        "typeID", "Unknown wire type id " + std::to_string(typeID) + " (the table has " +
                      std::to_string(Count()) + " types).");
  // Id 1 is position 0. The range check above keeps id 0 from wrapping to a huge index.
  return _typeEntries[static_cast<std::size_t>(typeID - 1)];
}

const TypeCreatorStream::Constructor& TypeCreatorStream::GetConstructor(std::int32_t typeID) const {
  return GetEntry(typeID).constructor;
}

std::shared_ptr<IStreamSerializable> TypeCreatorStream::Create(std::int32_t typeID) const {
  return Create(GetEntry(typeID));
}

// A null result becomes an exception, so callers need no null check of their own.
std::shared_ptr<IStreamSerializable> TypeCreatorStream::Create(const TypeEntry& entry) const {
  auto obj = entry.constructor();
  if (!obj)
    throw System::InvalidOperationException("The constructor of wire type id " +
                                            std::to_string(entry.TypeID) + " ('" +
                                            entry.FullName() + "') made no object.");
  return obj;
}

const TypeCreatorStream::TypeEntry* TypeCreatorStream::FindGenericEntry(
    const IStreamSerializable& value) const {
  // typeid on the reference gives the object's run-time class, and the match is exact: a class
  // derived from a registered one is not found.
  auto it = _typeToGenericTypeEntry.find(std::type_index(typeid(value)));
  return it == _typeToGenericTypeEntry.end() ? nullptr : &_typeEntries[it->second];
}

std::int32_t TypeCreatorStream::GetTypeID(const IStreamSerializable& obj) const {
  const std::int32_t own = obj.TypeID();
  // The object's own id is returned without comparing it with the table; EntryForWriting makes
  // that comparison.
  return own >= 1 ? own : GetGenericTypeID(obj);
}

std::int32_t TypeCreatorStream::GetGenericTypeID(const IStreamSerializable& value) const {
  const TypeEntry* entry = FindGenericEntry(value);
  return entry ? entry->TypeID : -1;
}

const ITypeCreator::GenericFunc* TypeCreatorStream::GetWriteGenericFunc(
    const IStreamSerializable& value) const {
  const TypeEntry* entry = FindGenericEntry(value);
  // A row without a write function gives null, just as a missing row does.
  return entry && entry->Write ? &entry->Write : nullptr;
}

const ITypeCreator::GenericFunc* TypeCreatorStream::GetReadGenericFunc(
    const IStreamSerializable& value) const {
  const TypeEntry* entry = FindGenericEntry(value);
  return entry && entry->Read ? &entry->Read : nullptr;
}

const TypeCreatorStream::TypeEntry& TypeCreatorStream::EntryForWriting(
    const IStreamSerializable& obj) const {
  const std::int32_t own = obj.TypeID();
  // An id of 1 or more settles the matter: on a mismatch this throws and does not fall back to the
  // generic map.
  if (own >= 1) {
    if (own <= Count()) {
      const TypeEntry& entry = _typeEntries[static_cast<std::size_t>(own - 1)];
      // The exact class is compared, so a derived class that merely inherits its base's TypeID is
      // refused instead of being written under the base's id.
      if (entry.CppType && *entry.CppType == std::type_index(typeid(obj))) return entry;
      throw System::InvalidOperationException(
          "'" + NameOf(obj) + "' has wire type id " + std::to_string(own) +
          ", which this table gives to '" + entry.FullName() + "'.");
    }
    throw System::InvalidOperationException("'" + NameOf(obj) + "' has wire type id " +
                                            std::to_string(own) + ", which is not registered.");
  }
  if (const TypeEntry* entry = FindGenericEntry(obj)) return *entry;
  // Both paths from here throw; the registry lookup only chooses the message.
  const System::TypeInfo* info = System::FindTypeOf(obj);
  if (info && info->IsGenericType())
    throw System::InvalidOperationException("Can not find WriteFunc for generic type " +
                                            NameOf(obj));
  throw System::InvalidOperationException("'" + NameOf(obj) + "' has no wire type id.");
}

void TypeCreatorStreamEngine::AddType(std::int32_t typeId, const System::TypeInfo& type,
                                      Constructor constructor) {
  const System::TypeInfo* dataAsset =
      System::TypeRegistry::Instance().Find(typeid(Eng::DataAsset));
  if (dataAsset && type.IsSubclassOf(*dataAsset)) {
    // Replaces the given constructor, even an empty one, before the base class checks it. The
    // lambda holds type by reference, so it must outlive the table.
    constructor = [&type, dataAsset]() -> std::shared_ptr<IStreamSerializable> {
      std::shared_ptr<void> instance = type.CreateInstance();
      auto* asset = static_cast<Eng::DataAsset*>(type.Upcast(instance.get(), *dataAsset));
      if (!asset) return nullptr;
      // Shares ownership with instance while pointing at its DataAsset part, so there is one
      // reference count for the object.
      std::shared_ptr<Eng::DataAsset> owned(instance, asset);
      Eng::DataAsset::Adopt(owned);
      auto* contract = dynamic_cast<IStreamSerializable*>(asset);
      if (!contract)
        throw System::InvalidCastException("The data asset '" + type.FullName() +
                                           "' does not implement the stream contract.");
      return std::shared_ptr<IStreamSerializable>(instance, contract);
    };
  }
  // The qualified call reaches the base version; an unqualified one would come back to this
  // override without end.
  TypeCreatorStream::AddType(typeId, type, std::move(constructor));
}

}  // namespace Quarn::Serialization
