#pragma once
// The message serializer: turns one object graph into one binary message and
// a message back into a fresh graph, over one growing buffer that it reuses
// for every message.
//
// Message layout (all little-endian, nothing aligned):
//   0        int32 H       offset of the header, patched in at the end
//   4        root          the caller's root: one object reference, an array
//                          of references, or nothing (members-only messages)
//   ...      contents      each graph object's Write (then its generic
//                          write function), in graph order
//   H        int32 N       number of graph objects
//   H + 4    N × uint16    each object's wire type id (low 15 bits; bit 15
//                          "no content" is never written)
// The message is H + 4 + 2N bytes.
//
// Object references (int32): 0 none; 2k the k-th graph object (1-based, in
// order of first reference: an object enters a message once, cycles cost one
// reference); odd v a linked object, Linker()->Get(v >> 1).
//
// Reading is bounded by the message, never by the buffer: SetBytes (or the
// last write) fixes the readable length; the header must lie inside it and
// the message must be exactly H + 4 + 2N bytes; the root and the contents are
// read before H and must end exactly at H; counts, string lengths, type ids
// and references are checked before anything is made from them. A message
// that breaks any of this throws (IndexOutOfRangeException for a read past
// its end, FormatException for an inconsistent header, reference or count,
// ArgumentOutOfRangeException for an unknown type id, InvalidCastException
// for an object of the wrong class) and nothing of it is returned.
//
// After any failure the graph is emptied and every BufferIndex the operation
// set is put back, so linked tables stay as they were; the objects of a
// failed read (those it made, and the object a members read was given) are
// read again from zeros, which drops every reference they had read, so that
// no reference cycle among them outlives the failure. After a successful
// read, objects that nothing reachable from the root refers to (a peer may
// add them) are read again from zeros too, so that an unreachable cycle
// cannot outlive the message. The objects the root reaches may hold cycles
// (objects that refer to each other); their owner breaks those when it is
// done with them. The serializer is not
// re-entrant: starting a whole-message operation from inside a Write, Read
// or handler of another throws InvalidOperationException.
//
// Not built, on purpose: the delegate-list form (WriteEvent / ReadEvent: a
// uint16 count, then each handler's target reference and method name, bound
// again by name on reading). Nothing in the application writes or reads a
// delegate list. Add it with its first caller, binding the names read
// through a fixed table of named methods per class.
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <typeinfo>
#include <string>
#include <vector>

#include "core/log_util.h"
#include "core/serialization/buffer_extensions.h"
#include "core/serialization/stream_contract.h"
#include "core/serialization/type_creator_stream.h"
#include "platform/runtime/event.h"

namespace Quarn::Serialization {

class StreamSerializer : public IStreamSerializer, public ILogMessager {
 public:
  using SerializablePtr = std::shared_ptr<IStreamSerializable>;

  static constexpr std::int32_t ObjectNullValue = 0;
  static constexpr std::int32_t LinkerMask = 1;
  static constexpr std::int32_t LinkerIndexByteCount = 1;
  // "Serializer".
  static const std::string& LogPrefix();

  // The buffer starts at NextPowerOfTwo(2 × size) bytes; size must be 1 or
  // more.
  StreamSerializer(std::shared_ptr<const TypeCreatorStream> typeCreator, std::int32_t size);
  StreamSerializer(const StreamSerializer&) = delete;
  StreamSerializer& operator=(const StreamSerializer&) = delete;
  ~StreamSerializer() override;

  std::optional<std::string> LogName() const override { return LogPrefix(); }
  std::optional<Eng::Color> LogColor() const override { return Eng::Color::Magenta(); }

  const TypeCreatorStream& TypeCreator() const { return *_typeCreator; }
  IStreamLinker* Linker() const { return _linker.get(); }
  void SetLinker(std::shared_ptr<IStreamLinker> linker) { _linker = std::move(linker); }

  // Raised when an object joins the graph while writing, before it is added.
  System::Event<StreamSerializer&, const Pointer&> OnObjectAddedToSerialization;

  // ---- buffer ----

  // The working buffer; every message is written from offset 0.
  const std::vector<std::uint8_t>& Buffer() const { return _buffer; }
  std::int32_t CurrentIndex() const { return static_cast<std::int32_t>(_cursor); }
  // Moves the cursor (0 .. buffer length).
  void SetCurrentIndex(std::int32_t index);
  // The readable bytes: what SetBytes was given, or what was written since.
  std::int32_t MessageLength() const { return static_cast<std::int32_t>(_length); }
  // Buffer[0, cursor) as a view (valid until the next write or SetBytes).
  std::span<const std::uint8_t> WrittenBytes() const { return {_buffer.data(), _cursor}; }
  // A new array holding Buffer[0, cursor).
  std::vector<std::uint8_t> GetBytes() const;
  // Reset, then the bytes become the message: copied to the buffer's start
  // when they fit (the rest keeps older content, but is not readable);
  // otherwise the buffer becomes an array of exactly these bytes (the
  // vector form takes the given array itself).
  StreamSerializer& SetBytes(std::span<const std::uint8_t> bytes);
  StreamSerializer& SetBytes(std::vector<std::uint8_t>&& bytes);
  // ResetObjects, then cursor 0.
  void Reset();
  // Grows the buffer until cursor + size fits (NextPowerOfTwo(2 × length)
  // a step, old bytes kept); a message above 2^31 - 1 bytes throws.
  void EnsureSpace(std::size_t size) {
    if (_buffer.size() - _cursor < size) Grow(size);
  }
  bool CheckSpace(std::size_t size) const { return _buffer.size() - _cursor >= size; }
  void Increase();
  // Ensures `value` bytes and moves past them without writing.
  void Skip(std::int32_t value);
  // Returns the cursor, then skips 4 bytes.
  std::int32_t SkipHeadersPointer();

  // ---- whole messages ----

  // A message whose root is one reference to `obj`; with `force` the object
  // is written in full as graph object 1 even when it is linked (its
  // BufferIndex is restored after). Returns GetBytes().
  std::vector<std::uint8_t> Serialize(const Pointer& obj, bool force = false);
  // Reset, reserve the header word, write(context, *this) for the root, then
  // contents and header. The message is Buffer[0, CurrentIndex()).
  template <class C, class F>
    requires std::invocable<F&, C&, StreamSerializer&>
  void Serialize(C&& context, F&& write) {
    Operation op(*this, true);
    const std::int32_t header = SkipHeadersPointer();
    write(context, *this);
    WriteObjectsContentsThenHeader(header);
    op.Done();
  }
  // A message of an array of references (count -1 for none). Returns GetBytes().
  template <class A>
  std::vector<std::uint8_t> Serialize(const std::optional<std::vector<std::shared_ptr<A>>>& array) {
    Serialize(array, [](const auto& a, StreamSerializer& s) {
      s.WriteArray(a, [](IStreamSerializer& w, const std::shared_ptr<A>& e) { w.WriteObject(e); });
    });
    return GetBytes();
  }
  template <class A>
  std::vector<std::uint8_t> Serialize(const std::vector<std::shared_ptr<A>>& array) {
    Serialize(array, [](const auto& a, StreamSerializer& s) {
      s.WriteArray(a, [](IStreamSerializer& w, const std::shared_ptr<A>& e) { w.WriteObject(e); });
    });
    return GetBytes();
  }

  // Reads the message in the buffer: header, objects, root = read(*this),
  // contents; returns the root.
  template <class D, class F>
    requires std::invocable<F&, StreamSerializer&>
  D Deserialize(F&& read) {
    Operation op(*this, false);
    BeginReading(0, true);
    D root = read(*this);
    FinishReading(true);
    op.Done();
    return root;
  }
  // A message whose root is one reference to an S (none for 0).
  template <class S>
  std::shared_ptr<S> Deserialize() {
    return Deserialize<std::shared_ptr<S>>([](StreamSerializer& s) { return s.Read<S>(); });
  }
  template <class A>
  std::optional<std::vector<std::shared_ptr<A>>> DeserializeArray() {
    return Deserialize<std::optional<std::vector<std::shared_ptr<A>>>>([](StreamSerializer& s) {
      return s.ReadArray<std::shared_ptr<A>>([](IStreamSerializer& r) { return r.Read<A>(); }, 4);
    });
  }

  // A message without a root whose graph object 1 is `obj` (no
  // OnObjectAddedToSerialization for it); its BufferIndex is restored after.
  std::vector<std::uint8_t> SerializeMembers(const SerializablePtr& obj);
  // Reads such a message into the existing `obj`; the first header entry
  // must be obj's own wire type id. On failure obj is left as read from
  // zeros (its references dropped).
  void DeserializeMembers(const SerializablePtr& obj);

  // For callers that frame a message themselves: contents and header, with
  // the header word at `objectsPointerIndex`.
  void WriteObjects(std::int32_t objectsPointerIndex);
  // Reads the header word at the cursor, creates the objects, and reads the
  // contents from just after the header word (they must end at the header).
  void ReadObjects();
  // Reserves the header word at the cursor, then contents and header.
  void WriteObjectsContentsThenHeader();
  void WriteObjectsContentsThenHeader(std::int32_t headerPointerIndex);

  // ---- graph ----

  // The reference for `obj`, adding it to the graph when it is a free
  // serialisable object (see the file comment).
  std::int32_t AddObject(const Pointer& obj, bool linkOnly, bool membersSerializedForce);
  static bool IsInLinker(const IStreamSerializablePointer& data) {
    return (data.BufferIndex() & LinkerMask) != 0;
  }
  // The graph object at 1-based position `index`.
  const SerializablePtr& GetObject(std::int32_t index) const;
  std::int32_t ObjectCount() const { return static_cast<std::int32_t>(_serializedObjects.size()); }
  static constexpr std::int32_t CreateIndexForLinker(std::int32_t indexInLinker) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(indexInLinker) * 2u + 1u);
  }
  // Every graph object whose BufferIndex is even gets 0; the graph is emptied.
  void ResetObjects();

  // ---- values ----

  // Final, so that a caller holding the serializer itself (the wire codecs
  // of wire_fields.h) writes and reads each value without a virtual call.
  StreamSerializer* MessageSerializer() final { return this; }
  [[gnu::always_inline]] void WriteByte(std::uint8_t value) final { Put(value); }
  std::uint8_t ReadByte() final { return Get<std::uint8_t>(); }
  [[gnu::always_inline]] void WriteShort(std::int16_t value) final { Put(value); }
  std::int16_t ReadShort() final { return Get<std::int16_t>(); }
  [[gnu::always_inline]] void WriteUshort(std::uint16_t value) final { Put(value); }
  std::uint16_t ReadUShort() final { return Get<std::uint16_t>(); }
  [[gnu::always_inline]] void WriteInt(std::int32_t value) final { Put(value); }
  std::int32_t ReadInt() final { return Get<std::int32_t>(); }
  [[gnu::always_inline]] void WriteUint(std::uint32_t value) final { Put(value); }
  std::uint32_t ReadUInt() final { return Get<std::uint32_t>(); }
  [[gnu::always_inline]] void WriteLong(std::int64_t value) final { Put(value); }
  std::int64_t ReadLong() final { return Get<std::int64_t>(); }
  [[gnu::always_inline]] void WriteBool(bool value) final { Put<std::uint8_t>(value ? 1 : 0); }
  bool ReadBool() final { return Get<std::uint8_t>() == 1; }
  void WriteString(const std::optional<std::string>& value) final;
  std::optional<std::string> ReadString() final;
  void ReadStringInto(std::optional<std::string>& into) final;
  [[gnu::always_inline]] void WriteScalar(FInt value) final { Put(value.RawValue); }
  FInt ReadScalar() final { return FInt::FromRaw(Get<std::int64_t>()); }
  [[gnu::always_inline]] void WriteFloat(float value) final { Put(value); }
  float ReadFloat() final { return Get<float>(); }
  // An object already in the graph (or linked) costs one slot read; only a
  // new one takes the out-of-line path that adds it.
  void WriteObject(const Pointer& value, bool = false) final {
    std::int32_t reference = ObjectNullValue;
    if (value) {
      reference = value->BufferIndex();
      if (reference < 1) reference = AddNewObject(value, reference, false, false);
    }
    Put(reference);
  }
  Pointer ReadObject() final;
  // A reference to a field of class E written as WriteObject does (the wire
  // codecs' path): the object's BufferIndex is read through its own class
  // (a final class needs no virtual call), and no converted reference is
  // made unless the object joins the graph.
  template <class E>
  [[gnu::always_inline]] void WriteReference(const std::shared_ptr<E>& value) {
    std::int32_t reference = ObjectNullValue;
    if (value) {
      reference = value->BufferIndex();
      if (reference < 1) reference = AddNew(value, reference, false, false);
    }
    Put(reference);
  }
  // A reference read straight into a field of class E (the wire codecs' path):
  // a graph object is handed over with one count raised and no temporary;
  // none, links and objects of another class go as ReadReference does.
  template <class E>
  void ReadReferenceInto(std::shared_ptr<E>& into) {
    const std::int32_t v = Get<std::int32_t>();
    if (v == ObjectNullValue || (v & LinkerMask) != 0) {
      into = CastReference<E>(ResolveReference(v));
      return;
    }
    const SerializablePtr& object = GraphReference(v);
    if (!object) {
      into.reset();
      return;
    }
    IStreamSerializable& o = *object;
    E* typed = nullptr;
    if constexpr (requires(IStreamSerializable* base) { static_cast<E*>(base); }) {
      if (typeid(o) == typeid(E)) typed = static_cast<E*>(&o);
    }
    if (!typed) typed = dynamic_cast<E*>(&o);
    if (!typed) detail::ThrowWrongObjectType(typeid(o), typeid(E));
    into = std::shared_ptr<E>(object, typed);
  }
  std::size_t Remaining() const final {
    const std::size_t end = ReadEnd();
    return _cursor < end ? end - _cursor : 0;
  }

 private:
  struct GraphEntry {
    SerializablePtr object;
    bool noContent = false;
    // The row the object is written or was created under (null until known).
    const TypeCreatorStream::TypeEntry* entry = nullptr;
  };

  // Guards one whole-message operation: refuses re-entry, begins with Reset,
  // and on failure empties the graph (restoring BufferIndex values) and
  // drops the partial message.
  class Operation {
   public:
    Operation(StreamSerializer& s, bool writing);
    ~Operation();
    void Done() { _done = true; }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

   private:
    StreamSerializer& _s;
    bool _writing;
    bool _done = false;
  };

  // The row an object is written under (TypeCreatorStream::EntryForWriting),
  // remembered per class and claimed id: a class seen before costs its
  // TypeID call and one compare. The position is kept rather than the row,
  // so rows appended to the registry later cannot leave it dangling.
  struct WriteTypeSlot {
    const std::type_info* type = nullptr;
    std::int32_t id = 0;
    std::size_t position = 0;
  };
  static constexpr std::size_t kWriteTypeSlots = 16;
  const TypeCreatorStream::TypeEntry& EntryForWriting(const IStreamSerializable& obj) {
    const std::type_info& type = typeid(obj);
    const std::int32_t own = obj.TypeID();
    const WriteTypeSlot& slot =
        _writeTypes[(reinterpret_cast<std::uintptr_t>(&type) >> 4) % kWriteTypeSlots];
    if (slot.type == &type && slot.id == own) return _typeCreator->Entries()[slot.position];
    return ResolveEntryForWriting(obj, type, own);
  }
  const TypeCreatorStream::TypeEntry& ResolveEntryForWriting(const IStreamSerializable& obj,
                                                             const std::type_info& type,
                                                             std::int32_t own);
  // Adds a free serialisable object whose BufferIndex is `index` (below 1).
  std::int32_t AddNewObject(const Pointer& obj, std::int32_t index, bool linkOnly,
                            bool membersSerializedForce);
  // The same through the object's own class E (what WriteReference holds):
  // a final class's calls are direct.
  template <class E>
  std::int32_t AddNew(const std::shared_ptr<E>& obj, std::int32_t index, bool linkOnly,
                      bool membersSerializedForce) {
    IStreamSerializable* serializable = obj->AsSerializable();
    if (!serializable) return index;
    if (!membersSerializedForce && !OnObjectAddedToSerialization.Empty())
      OnObjectAddedToSerialization.Raise(*this, Pointer(obj));
    _serializedObjects.push_back(GraphEntry{SerializablePtr(obj, serializable), linkOnly, nullptr});
    const auto k = static_cast<std::int32_t>(_serializedObjects.size());
    obj->SetBufferIndex(2 * k);
    return 2 * k;
  }

  template <class T>
  [[gnu::always_inline]] void Put(T value) {
    EnsureSpace(sizeof(T));
    detail::StoreLE(_buffer.data() + _cursor, value);
    Advance(sizeof(T));
  }
  template <class T>
  T Get() {
    const std::uint8_t* at = Take(sizeof(T));
    return detail::LoadLE<T>(at);
  }
  void Advance(std::size_t count) {
    _cursor += count;
    if (_cursor > _length) _length = _cursor;
  }
  std::size_t ReadEnd() const { return _length < _limit ? _length : _limit; }
  const std::uint8_t* Take(std::size_t count) {
    const std::size_t end = ReadEnd();
    if (_cursor > end || count > end - _cursor) ThrowPastEnd(count);
    const std::uint8_t* at = _buffer.data() + _cursor;
    _cursor += count;
    return at;
  }
  [[noreturn, gnu::cold]] void ThrowPastEnd(std::size_t count) const;
  [[noreturn, gnu::noinline, gnu::cold]] void ThrowBadReference(std::int32_t v) const;
  // The graph object that an even, non-zero reference names (checked), noted
  // for the reachability of the message being read.
  const SerializablePtr& GraphReference(std::int32_t v) {
    const std::int32_t index = v >> LinkerIndexByteCount;
    if (index < 1 || static_cast<std::size_t>(index) > _serializedObjects.size()) ThrowBadReference(v);
    const auto k = static_cast<std::size_t>(index - 1);
    if (_recording) {
      if (!_fromReached) {
        NoteEdge(k);
      } else if (!_reached[k]) {
        _reached[k] = 1;
        ++_reachedCount;
      }
    }
    return _serializedObjects[k].object;
  }
  void NoteEdge(std::size_t k);
  Pointer ResolveReference(std::int32_t v);
  void Grow(std::size_t size);

  // Header and objects (from header entry `objectStart` on); `exact`: the
  // message must end right after the header. Leaves the cursor after the
  // header word and limits reading to the header.
  void BeginReading(std::int32_t objectStart, bool exact);
  // Reads the contents and checks that they end at the header; with
  // `dropUnreachable`, objects that neither the root nor any object reached
  // from it refers to are read again from zeros (see the file comment).
  void FinishReading(bool dropUnreachable);
  void DropUnreachable();
  void ClearReferences(GraphEntry& g);
  void ReadObjectsContents();
  void RestoreAfterFailure(bool writing);

  std::shared_ptr<const TypeCreatorStream> _typeCreator;
  std::shared_ptr<IStreamLinker> _linker;
  std::vector<std::uint8_t> _buffer;
  std::size_t _cursor = 0;
  std::size_t _length = 0;
  std::size_t _limit = std::numeric_limits<std::size_t>::max();
  std::size_t _headerIndex = 0;
  std::vector<GraphEntry> _serializedObjects;
  WriteTypeSlot _writeTypes[kWriteTypeSlots];
  bool _busy = false;
  // While reading, which graph objects the root reaches, found as the
  // references are read: the root's references reach their objects, and so
  // do the references of an object read while it was already reached. A
  // message in graph order (what a writer makes: every object after the one
  // that first refers to it) is settled by that alone. The references of an
  // object read before it was reached are kept as edges (from, to: graph
  // positions) for a walk after the contents; scratch space is kept between
  // messages.
  bool _recording = false;
  std::int32_t _readingFrom = -1;
  bool _fromReached = true;
  std::size_t _reachedCount = 0;
  std::vector<std::uint8_t> _reached;
  std::vector<std::pair<std::int32_t, std::int32_t>> _edges;
  std::vector<std::int32_t> _offsets;
  std::vector<std::int32_t> _targets;
  std::vector<std::int32_t> _stack;
};

}  // namespace Quarn::Serialization
