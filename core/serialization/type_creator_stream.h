#pragma once
// The wire type registry: a table keyed by the run-time type registry's
// TypeInfo that maps each 15-bit wire type id to the class it names, a
// constructor for the reader, and, for closed generic classes, the extra
// write and read functions that run after the object's own Write and Read.
//
// Ids are positions: the row at 0-based position p serves id p + 1, rows are
// added in ascending id order from 1 without gaps (anything else is refused
// at registration), and both ends of a connection must run the same table.
// A row may be reserved (an id whose class is not in this build): it keeps
// the positions of the ids after it, and a message naming it fails to read.
//
// Filled once at start-up (wire_type_table.h), then only read: one table may
// be shared by every device and thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/serialization/stream_contract.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Serialization {

// The registration interface that the wire type tables fill.
class ITypeCreator {
 public:
  using Constructor = std::function<std::shared_ptr<IStreamSerializable>()>;
  using GenericFunc = std::function<void(IStreamSerializer&, IStreamSerializable&)>;

  virtual ~ITypeCreator() = default;
  virtual void AddType(std::int32_t typeId, const System::TypeInfo& type,
                       Constructor constructor) = 0;
  virtual void AddGenericType(std::int32_t typeId, const System::TypeInfo& type,
                              Constructor constructor, GenericFunc writeFunc,
                              GenericFunc readFunc) = 0;
  // Keeps the position of an id whose class is not in this build.
  virtual void AddReservedType(std::int32_t typeId, std::string fullName) = 0;
};

class TypeCreatorStream : public ITypeCreator {
 public:
  struct TypeEntry {
    const System::TypeInfo* Type = nullptr;  // none for a reserved row
    std::int32_t TypeID = 0;
    bool IsGeneric = false;
    Constructor constructor;
    // The class's C++ type (the wire id of an object is checked against it).
    std::optional<std::type_index> CppType;
    // Generic rows: the functions that run after Write / Read (either may
    // be absent).
    GenericFunc Write;
    GenericFunc Read;
    // Reserved rows: the full name of the class the id belongs to.
    std::string ReservedName;

    bool IsReserved() const { return Type == nullptr; }
    // The registered full name, or the reserved one.
    const std::string& FullName() const { return Type ? Type->FullName() : ReservedName; }
  };

  TypeCreatorStream() = default;
  TypeCreatorStream(const TypeCreatorStream&) = delete;
  TypeCreatorStream& operator=(const TypeCreatorStream&) = delete;
  ~TypeCreatorStream() override = default;

  // Appends a row. `typeId` must be the next id (rows + 1); `constructor`
  // must be given.
  void AddType(std::int32_t typeId, const System::TypeInfo& type, Constructor constructor) override;
  // Appends a generic row and maps the closed class to it; a class
  // registered twice is a DuplicateKeyException.
  void AddGenericType(std::int32_t typeId, const System::TypeInfo& type, Constructor constructor,
                      GenericFunc writeFunc, GenericFunc readFunc) override;
  void AddReservedType(std::int32_t typeId, std::string fullName) override;

  // The row of an id (1 .. Count()); any other id throws
  // ArgumentOutOfRangeException naming it.
  const TypeEntry& GetEntry(std::int32_t typeID) const;
  const Constructor& GetConstructor(std::int32_t typeID) const;
  // A new object of the id's class; a reserved id or a constructor giving
  // nothing throws.
  std::shared_ptr<IStreamSerializable> Create(std::int32_t typeID) const;
  // The same for a row of this table.
  std::shared_ptr<IStreamSerializable> Create(const TypeEntry& entry) const;

  // The object's own TypeID when it is 1 or more, else GetGenericTypeID.
  std::int32_t GetTypeID(const IStreamSerializable& obj) const;
  // The id registered for the object's exact closed generic class; -1 when
  // none is.
  std::int32_t GetGenericTypeID(const IStreamSerializable& value) const;
  // The generic functions of the object's exact class; null when none.
  const GenericFunc* GetWriteGenericFunc(const IStreamSerializable& value) const;
  const GenericFunc* GetReadGenericFunc(const IStreamSerializable& value) const;

  // The row an object is written under: its TypeID's row when that row is
  // its class, else its generic class's row. Throws InvalidOperationException
  // when there is none: "Can not find WriteFunc for generic type {0}" for a
  // closed generic class without a registration (the type registry knows it
  // as generic), otherwise a text naming the class and the id it claims.
  const TypeEntry& EntryForWriting(const IStreamSerializable& obj) const;

  std::int32_t Count() const { return static_cast<std::int32_t>(_typeEntries.size()); }
  std::span<const TypeEntry> Entries() const { return _typeEntries; }

 protected:
  void Append(TypeEntry entry);

 private:
  const TypeEntry* FindGenericEntry(const IStreamSerializable& value) const;

  std::vector<TypeEntry> _typeEntries;
  // Closed generic class -> position of its row.
  std::unordered_map<std::type_index, std::size_t> _typeToGenericTypeEntry;
};

// The engine-aware registry: a class derived from the engine's data-asset
// base is made by the engine (Engine::DataAsset::Adopt), whatever
// constructor is given. A data-asset class is recognised through the type
// registry, so the engine's DataAsset must be registered there for this to
// apply (none of the application's wire classes is a data asset).
class TypeCreatorStreamEngine : public TypeCreatorStream {
 public:
  TypeCreatorStreamEngine() = default;
  void AddType(std::int32_t typeId, const System::TypeInfo& type, Constructor constructor) override;
};

// The per-class static wire type id of a closed generic class (set by its
// registration, 0 until then). Identical on every device, so process-wide.
template <class C>
struct GenericTypeID {
  static inline std::atomic<std::int32_t> Value{0};
  static std::int32_t Get() { return Value.load(std::memory_order_relaxed); }
  static void Set(std::int32_t id) { Value.store(id, std::memory_order_relaxed); }
};

namespace detail {
template <class C>
C& DownCast(IStreamSerializable& o) {
  if constexpr (requires { static_cast<C&>(o); }) {
    return static_cast<C&>(o);
  } else {
    return dynamic_cast<C&>(o);
  }
}
}  // namespace detail

// ---- registration helpers (the hand-written form of the generated code) ----

// A plain class with its parameterless constructor.
template <class C>
void AddType(ITypeCreator& typeCreator, std::int32_t typeId) {
  typeCreator.AddType(typeId, System::TypeOf<C>(),
                      [] { return std::static_pointer_cast<IStreamSerializable>(std::make_shared<C>()); });
}

// A closed generic class: stores the id in its static TypeID first (the
// class's own SetStaticTypeID when it has one, else GenericTypeID<C>), then
// registers it with its write and read functions, which receive the object
// as a C.
template <class C, class W, class R>
void AddGenericType(ITypeCreator& typeCreator, std::int32_t typeId, W write, R read) {
  if constexpr (requires { C::SetStaticTypeID(typeId); }) {
    C::SetStaticTypeID(typeId);
  } else {
    GenericTypeID<C>::Set(typeId);
  }
  ITypeCreator::GenericFunc writeFunc;
  ITypeCreator::GenericFunc readFunc;
  if constexpr (!std::is_same_v<W, std::nullptr_t>)
    writeFunc = [write](IStreamSerializer& s, IStreamSerializable& o) { write(s, detail::DownCast<C>(o)); };
  if constexpr (!std::is_same_v<R, std::nullptr_t>)
    readFunc = [read](IStreamSerializer& s, IStreamSerializable& o) { read(s, detail::DownCast<C>(o)); };
  typeCreator.AddGenericType(
      typeId, System::TypeOf<C>(),
      [] { return std::static_pointer_cast<IStreamSerializable>(std::make_shared<C>()); },
      std::move(writeFunc), std::move(readFunc));
}

}  // namespace Quarn::Serialization
