/*
 * Writes and reads whole messages that hold a graph of objects. A message carries a 4-byte word
 * with the header's offset, then the objects' contents, then the header: an object count and a
 * 2-byte type id per object. Writing walks a list that grows as objects refer to new ones, and
 * patches the offset word at the end. Reading goes to the header first and creates the objects,
 * then returns to fill them, so a reference can name an object whose contents come later. Both
 * directions share the buffer, the cursor, the object list and the BufferIndex slot on the
 * objects, so an Operation admits one at a time and cleans up after a failure.
 */
#include "core/serialization/stream_serializer.h"

#include <algorithm>
#include <cstring>

#include "core/collections/next_power_of_two.h"
#include "core/colors.h"
#include "core/serialization/ascii_runs.h"
#include "platform/runtime/utf16.h"

namespace Quarn::Serialization {

namespace {
// 2^31 - 1, because the header offset is stored as a signed 32-bit value.
constexpr std::size_t kMaxMessage = 0x7FFFFFFF;

// An int32 converts equally well to both overloads and would be ambiguous, which is why callers
// wrap one in std::int64_t{...}.
std::string Str(std::size_t v) { return std::to_string(v); }
std::string Str(std::int64_t v) { return std::to_string(v); }

[[noreturn]] void Malformed(const std::string& why) {
  throw System::FormatException("Malformed message: " + why + ".");
}

// A stream that reads as all zeros: none for every reference, string and
// array. Reading an object from it drops every reference the object holds.
class ZeroStream final : public IStreamSerializer {
 public:
  void WriteByte(std::uint8_t) override {}
  std::uint8_t ReadByte() override { return 0; }
  void WriteShort(std::int16_t) override {}
  std::int16_t ReadShort() override { return 0; }
  void WriteUshort(std::uint16_t) override {}
  std::uint16_t ReadUShort() override { return 0; }
  void WriteInt(std::int32_t) override {}
  std::int32_t ReadInt() override { return 0; }
  void WriteUint(std::uint32_t) override {}
  std::uint32_t ReadUInt() override { return 0; }
  void WriteLong(std::int64_t) override {}
  std::int64_t ReadLong() override { return 0; }
  void WriteBool(bool) override {}
  bool ReadBool() override { return false; }
  void WriteString(const std::optional<std::string>&) override {}
  std::optional<std::string> ReadString() override { return std::nullopt; }
  void WriteScalar(FInt) override {}
  FInt ReadScalar() override { return FInt(); }
  void WriteFloat(float) override {}
  float ReadFloat() override { return 0.0f; }
  void WriteObject(const Pointer&, bool) override {}
  // This is what breaks cycles: an object that assigns the result to its reference field lets go
  // of the object it held.
  Pointer ReadObject() override { return nullptr; }
  // An array count of 0 still passes the length test in ReadArray, since 0 > 0 is false, so such a
  // read does not throw.
  std::size_t Remaining() const override { return 0; }
};
}  // namespace

const std::string& StreamSerializer::LogPrefix() {
  static const std::string prefix = LogUtil::CreateLogPrefix("Serializer", Colors::fuchsia);
  return prefix;
}

StreamSerializer::StreamSerializer(std::shared_ptr<const TypeCreatorStream> typeCreator,
                                   std::int32_t size)
    : _typeCreator(std::move(typeCreator)) {
  // Tests the member, because the parameter has already been moved from.
  if (!_typeCreator) throw System::ArgumentNullException("typeCreator");
  // The upper bound keeps 2 * size at 2^30 or less, within a signed 32-bit int.
  if (size < 1 || size > (1 << 29))
    throw System::ArgumentOutOfRangeException("size", "The buffer size must be 1 to 2^29.");
  _buffer.resize(static_cast<std::size_t>(MathUtil::NextPowerOfTwo(2 * size)));
}

StreamSerializer::~StreamSerializer() = default;

// ---- operations ----

StreamSerializer::Operation::Operation(StreamSerializer& s, bool writing)
    : _s(s), _writing(writing) {
  // Throwing before _busy is set matters: the destructor of a half-built Operation does not run,
  // so the message already in progress keeps its state.
  if (_s._busy)
    throw System::InvalidOperationException(
        "The serializer is already writing or reading a message (it is not re-entrant).");
  _s._busy = true;
  // Puts the cursor at 0 and empties the object list but leaves _length alone, so a read still
  // finds the message that SetBytes stored.
  _s.Reset();
}

StreamSerializer::Operation::~Operation() {
  // An Operation that ends without being marked done counts as failed. _busy stays set during the
  // cleanup, which calls Read on objects, so none of them can start another message in the middle
  // of it.
  if (!_done) _s.RestoreAfterFailure(_writing);
  _s._busy = false;
}

// Reads the object from a ZeroStream, then its generic part if the type has one. Exceptions must
// stay inside: this also runs from the Operation destructor during unwinding, where an escaping
// one would end the program.
void StreamSerializer::ClearReferences(GraphEntry& g) {
  if (!g.object) return;
  ZeroStream zeros;
  try {
    g.object->Read(zeros);
    if (g.entry && g.entry->IsGeneric && g.entry->Read) g.entry->Read(zeros, *g.object);
  } catch (...) {
    // An object that refuses empty contents keeps what it had.
  }
}

void StreamSerializer::RestoreAfterFailure(bool writing) {
  _recording = false;
  if (!writing) {
    // The objects of a failed message (the ones made for it, and the one a
    // members read was given) may already refer to each other; reading them
    // again from zeros drops those references, so that no cycle keeps them
    // alive.
    for (GraphEntry& g : _serializedObjects) ClearReferences(g);
  }
  // Has to follow the loop above, which needs the list that this empties.
  ResetObjects();
  // Lifts the stop at the header that BeginReading set, so it does not carry over to later reads.
  _limit = std::numeric_limits<std::size_t>::max();
  if (writing) {
    // A partial message must never be read or sent.
    _cursor = 0;
    // With cursor and length both 0, GetBytes returns nothing. A failed read keeps the length, so
    // the same message can be read again.
    _length = 0;
  }
}

// ---- buffer ----

void StreamSerializer::SetCurrentIndex(std::int32_t index) {
  // An index equal to the buffer size is accepted, as the place just past the last byte. The bound
  // is the buffer, not the message, so the cursor may end up beyond _length.
  if (index < 0 || static_cast<std::size_t>(index) > _buffer.size())
    throw System::ArgumentOutOfRangeException("index");
  _cursor = static_cast<std::size_t>(index);
}

std::vector<std::uint8_t> StreamSerializer::GetBytes() const {
  // Copies up to the cursor, not up to _length. The two agree right after a message is written,
  // but after a Reset the result is empty.
  return std::vector<std::uint8_t>(_buffer.begin(), _buffer.begin() + static_cast<std::ptrdiff_t>(_cursor));
}

StreamSerializer& StreamSerializer::SetBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxMessage) throw System::ArgumentException("The message is too long.", "bytes");
  Reset();
  if (bytes.size() <= _buffer.size()) {
    // An empty span may have a null data pointer, which memcpy must not be given even for 0 bytes.
    if (!bytes.empty()) std::memcpy(_buffer.data(), bytes.data(), bytes.size());
  } else {
    _buffer.assign(bytes.begin(), bytes.end());
  }
  // A shorter message leaves older bytes behind it in the buffer; _length is what marks its end.
  _length = bytes.size();
  return *this;
}

StreamSerializer& StreamSerializer::SetBytes(std::vector<std::uint8_t>&& bytes) {
  // A message that fits is copied, which keeps the larger buffer; a longer one hands over its
  // storage instead.
  if (bytes.size() <= _buffer.size()) return SetBytes(std::span<const std::uint8_t>(bytes));
  if (bytes.size() > kMaxMessage) throw System::ArgumentException("The message is too long.", "bytes");
  Reset();
  // Taken before the move, after which the size of bytes can no longer be relied on.
  _length = bytes.size();
  _buffer = std::move(bytes);
  return *this;
}

void StreamSerializer::Reset() {
  ResetObjects();
  _cursor = 0;
}

void StreamSerializer::Grow(std::size_t size) {
  // Subtracting from the maximum avoids a sum that could overflow. It also lets the loop end, as
  // Increase can reach that maximum. With 2048 bytes, the cursor at 2040 and 20 wanted, 8 are
  // free, so one step to 4096 is enough.
  if (size > kMaxMessage - _cursor)
    throw System::OverflowException("A message can hold at most 2^31 - 1 bytes.");
  while (_buffer.size() - _cursor < size) Increase();
}

void StreamSerializer::Increase() {
  // NextPowerOfTwo(2 × length), kept within 2^31 - 1.
  std::size_t next = 1;
  while (next < 2 * _buffer.size()) next <<= 1;
  // A buffer taken over from SetBytes need not be a power of two: 3000 bytes grow to 8192. From
  // 2^30 the next power would be 2^31, which is cut to 2^31 - 1.
  _buffer.resize(std::min(next, kMaxMessage));
}

void StreamSerializer::Skip(std::int32_t value) {
  if (value < 0) throw System::ArgumentOutOfRangeException("value");
  // The skipped bytes are not cleared and may hold remains of an earlier message, so the caller
  // has to fill them.
  EnsureSpace(static_cast<std::size_t>(value));
  Advance(static_cast<std::size_t>(value));
}

std::int32_t StreamSerializer::SkipHeadersPointer() {
  // Remembers where the offset word goes. Its value is known once the contents are written, and
  // WriteObjectsContentsThenHeader stores it here.
  const auto at = static_cast<std::int32_t>(_cursor);
  Skip(4);
  return at;
}

void StreamSerializer::ThrowPastEnd(std::size_t count) const {
  const std::size_t end = ReadEnd();
  throw System::IndexOutOfRangeException(
      "Read of " + Str(count) + " bytes at " + Str(_cursor) + " runs past the end of the " +
      (end == _length ? "message (" + Str(_length) + " bytes)"
                      : "contents (the header begins at " + Str(end) + ")") +
      ".");
}

// ---- whole messages ----

std::vector<std::uint8_t> StreamSerializer::Serialize(const Pointer& obj, bool force) {
  // An object with an index of 1 or more would be taken as already known and written as a bare
  // reference. Setting the index to 0 makes it a new object whose contents go into the message.
  // Restore puts the old index back, also when the write throws.
  if (force && obj) {
    const std::int32_t remembered = obj->BufferIndex();
    obj->SetBufferIndex(0);
    struct Restore {
      const Pointer& obj;
      std::int32_t value;
      ~Restore() { obj->SetBufferIndex(value); }
    } restore{obj, remembered};
    Serialize(obj, [](const Pointer& o, StreamSerializer& s) { s.WriteObject(o, false); });
  } else {
    Serialize(obj, [](const Pointer& o, StreamSerializer& s) { s.WriteObject(o, false); });
  }
  return GetBytes();
}

std::vector<std::uint8_t> StreamSerializer::SerializeMembers(const SerializablePtr& obj) {
  if (!obj) throw System::ArgumentNullException("obj");
  const std::int32_t remembered = obj->BufferIndex();
  obj->SetBufferIndex(0);
  struct Restore {
    const SerializablePtr& obj;
    std::int32_t value;
    ~Restore() { obj->SetBufferIndex(value); }
  } restore{obj, remembered};
  // Adds the root without writing a reference to it, so DeserializeMembers has to be given the
  // object that takes the first place.
  Serialize(obj, [](const SerializablePtr& o, StreamSerializer& s) { s.AddObject(o, false, true); });
  return GetBytes();
}

void StreamSerializer::DeserializeMembers(const SerializablePtr& obj) {
  if (!obj) throw System::ArgumentNullException("obj");
  Operation op(*this, false);
  GraphEntry first;
  first.object = obj;
  first.entry = &_typeCreator->EntryForWriting(*obj);
  // Must precede BeginReading, which expects the given object at the front of the list. Its entry
  // supplies the type id to compare with the message.
  _serializedObjects.push_back(std::move(first));
  BeginReading(1, true);
  FinishReading(true);
  // Comes after the last step that can reject the message, so any failure before it also clears
  // the given object's references.
  op.Done();
  Reset();
}

void StreamSerializer::WriteObjects(std::int32_t objectsPointerIndex) {
  WriteObjectsContentsThenHeader(objectsPointerIndex);
}

void StreamSerializer::ReadObjects() {
  // No root is known here, so nothing is dropped as unreachable and bytes may follow the id table.
  // The objects stay in the list, where GetObject finds them, until the next reset.
  BeginReading(0, false);
  FinishReading(false);
}

void StreamSerializer::WriteObjectsContentsThenHeader() {
  WriteObjectsContentsThenHeader(SkipHeadersPointer());
}

void StreamSerializer::WriteObjectsContentsThenHeader(std::int32_t headerPointerIndex) {
  // Objects that a Write adds are appended and written later in this walk.
  for (std::size_t p = 0; p < _serializedObjects.size(); ++p) {
    // Write may append to the list and move its storage, which would leave g dangling. The object
    // pointer and the entry are therefore taken first, and g is not used after the call. The
    // object itself stays alive, as the list still owns it.
    GraphEntry& g = _serializedObjects[p];
    if (!g.object || g.noContent) continue;
    IStreamSerializable* obj = g.object.get();
    const TypeCreatorStream::TypeEntry* entry = &EntryForWriting(*obj);
    g.entry = entry;
    obj->Write(*this);
    // The generic part follows the object's own fields; ReadObjectsContents reads in the same
    // order.
    if (entry->IsGeneric) {
      if (!entry->Write)
        throw System::InvalidOperationException("Can not find WriteFunc for generic type " +
                                                entry->FullName());
      entry->Write(*this, *obj);
    }
  }
  const std::size_t h = _cursor;
  if (h > kMaxMessage) throw System::OverflowException("The message is too long.");
  // The reserved word must lie wholly before the header, or patching it would overwrite other
  // bytes.
  if (headerPointerIndex < 0 || static_cast<std::size_t>(headerPointerIndex) + 4 > h)
    throw System::ArgumentOutOfRangeException("headerPointerIndex");
  detail::StoreLE(_buffer.data() + headerPointerIndex, static_cast<std::int32_t>(h));
  const std::size_t n = _serializedObjects.size();
  EnsureSpace(4 + 2 * n);
  // Taken after EnsureSpace, since growing the buffer can move it. For 3 objects the header is 4 +
  // 2 * 3 = 10 bytes.
  std::uint8_t* at = _buffer.data() + _cursor;
  detail::StoreLE(at, static_cast<std::int32_t>(n));
  at += 4;
  // The id table, and each object freed from the graph as its id is stored
  // (what ResetObjects does, in the same pass).
  for (GraphEntry& g : _serializedObjects) {
    // An object that the walk skipped may have no entry yet. A null object gets id 0.
    if (!g.entry && g.object) g.entry = &EntryForWriting(*g.object);
    const std::int32_t id = g.entry ? g.entry->TypeID : 0;
    detail::StoreLE(at, static_cast<std::uint16_t>(id & 0x7FFF));
    at += 2;
    if (g.object) {
      const std::int32_t index = g.object->BufferIndex();
      if (index != 0 && (index & 1) == 0) g.object->SetBufferIndex(0);
    }
  }
  _serializedObjects.clear();
  Advance(4 + 2 * n);
  // What was written is now the readable message.
  _length = _cursor;
}

// Asks the registry and stores the answer in a small table, in a slot picked from the type's
// address. Two types that share a slot overwrite each other, so a reader of the slot must compare
// the type. The position is a pointer difference, which requires the entry to lie inside the
// Entries() array.
const TypeCreatorStream::TypeEntry& StreamSerializer::ResolveEntryForWriting(
    const IStreamSerializable& obj, const std::type_info& type, std::int32_t own) {
  const TypeCreatorStream::TypeEntry& entry = _typeCreator->EntryForWriting(obj);
  WriteTypeSlot& slot = _writeTypes[(reinterpret_cast<std::uintptr_t>(&type) >> 4) % kWriteTypeSlots];
  slot.type = &type;
  slot.id = own;
  slot.position = static_cast<std::size_t>(&entry - _typeCreator->Entries().data());
  return entry;
}

// ---- reading ----

void StreamSerializer::BeginReading(std::int32_t objectStart, bool exact) {
  // The offset word and the id table lie outside the contents, so a limit left from an earlier
  // read must not apply to them.
  _limit = std::numeric_limits<std::size_t>::max();
  const std::size_t wordAt = _cursor;
  const std::int32_t h = ReadInt();
  const std::size_t afterWord = _cursor;
  // The header must start after its own offset word and leave room for the count. The size is
  // compared before the subtraction, which could otherwise wrap. The smallest message that passes
  // is 8 bytes: offset 4, then count 0.
  if (h < 0 || static_cast<std::size_t>(h) < afterWord || static_cast<std::size_t>(h) > _length ||
      _length - static_cast<std::size_t>(h) < 4)
    Malformed("the header offset " + Str(std::int64_t{h}) + " (at " + Str(wordAt) +
              ") lies outside the " + Str(_length) + " bytes");
  _cursor = static_cast<std::size_t>(h);
  const std::int32_t n = ReadInt();
  const std::size_t tableBytes = _length - _cursor;
  // Checked before the reserve below, so a false count cannot cause a huge allocation. With 7
  // bytes left, a count of 3 fits, but an exact read rejects it because 6 is not 7.
  const bool countFits = n >= 0 && static_cast<std::size_t>(n) <= tableBytes / 2;
  if (!countFits || (exact && 2 * static_cast<std::size_t>(n) != tableBytes))
    Malformed("the header counts " + Str(std::int64_t{n}) + " objects, but " + Str(tableBytes) +
              " bytes follow it");
  if (objectStart > 0 && n < objectStart)
    Malformed("a members message must list its object first");
  _serializedObjects.reserve(_serializedObjects.size() + static_cast<std::size_t>(n));
  const std::uint8_t* ids = _buffer.data() + _cursor;  // 2n bytes, checked above
  _cursor += 2 * static_cast<std::size_t>(n);
  for (std::int32_t i = 0; i < n; ++i) {
    const std::uint16_t value = detail::LoadLE<std::uint16_t>(ids + 2 * static_cast<std::size_t>(i));
    // Bit 15 marks an object without contents and the rest is the type id: 0x802B is type 43 with
    // no contents.
    const std::int32_t id = value & 0x7FFF;
    const bool noContent = (value & 0x8000) != 0;
    if (i < objectStart) {
      // The caller's object is kept and not created anew, so its type has to agree with the
      // message.
      const GraphEntry& given = _serializedObjects[static_cast<std::size_t>(i)];
      const std::int32_t own = given.entry->TypeID;
      if (id != own)
        Malformed("its object " + Str(std::int64_t{i + 1}) + " has wire type id " +
                  Str(std::int64_t{id}) + ", but the object to read into has " +
                  Str(std::int64_t{own}));
      continue;
    }
    const TypeCreatorStream::TypeEntry& entry = _typeCreator->GetEntry(id);
    // A generic type with no way to read it never comes from a message, not
    // even without its contents (it could not be written again either).
    if (entry.IsGeneric && !entry.Read)
      throw System::InvalidOperationException("Can not find ReadFunc for generic type " + entry.FullName());
    // If Create throws, this entry stays in the list with a null object, which the cleanup skips.
    GraphEntry& g = _serializedObjects.emplace_back();
    g.object = _typeCreator->Create(entry);
    g.noContent = noContent;
    g.entry = &entry;
  }
  _headerIndex = static_cast<std::size_t>(h);
  // Back to the contents, which from here on may be read up to the header and no further.
  _cursor = afterWord;
  _limit = _headerIndex;
  _edges.clear();
  _reached.assign(_serializedObjects.size(), 0);
  _reachedCount = 0;
  // A members read: the object it was given is the root.
  if (objectStart > 0) {
    _reached[0] = 1;
    _reachedCount = 1;
  }
  // -1 stands for the message itself: a reference read before any object's contents comes from
  // outside the graph, so its source counts as reached.
  _readingFrom = -1;
  _fromReached = true;
  _recording = true;
}

void StreamSerializer::ReadObjectsContents() {
  for (std::size_t p = 0; p < _serializedObjects.size(); ++p) {
    GraphEntry& g = _serializedObjects[p];
    if (g.noContent || !g.object) continue;
    // Tells the reference reads which object they belong to, for the reachability record. g is
    // used again after Read, so the list must not grow while contents are read.
    _readingFrom = static_cast<std::int32_t>(p);
    _fromReached = _reached[p] != 0;
    g.object->Read(*this);
    if (g.entry && g.entry->IsGeneric) {
      if (!g.entry->Read)
        throw System::InvalidOperationException("Can not find ReadFunc for generic type " +
                                                g.entry->FullName());
      g.entry->Read(*this, *g.object);
    }
  }
}

void StreamSerializer::FinishReading(bool dropUnreachable) {
  ReadObjectsContents();
  _recording = false;
  // Catches a class whose Read takes fewer bytes than its Write produced, which would otherwise go
  // unnoticed in the last object.
  if (_cursor != _headerIndex)
    Malformed("its contents end at " + Str(_cursor) + ", but the header begins at " +
              Str(_headerIndex));
  _limit = std::numeric_limits<std::size_t>::max();
  if (dropUnreachable) DropUnreachable();
}

void StreamSerializer::DropUnreachable() {
  const std::size_t n = _serializedObjects.size();
  // The usual graph needs no search: the references were already followed while reading.
  if (_reachedCount == n) return;
  // Follow the kept edges (counting sort by source) from every reached
  // object that has some: their objects were read before they were reached.
  _offsets.assign(n + 1, 0);
  // Counts edges per source and then sums them, so the targets of k lie from _offsets[k] up to
  // _offsets[k + 1]. With 3 objects and edges 1 to 0 and 1 to 2, _offsets is 0, 0, 2, 2 and
  // _targets is 0, 2.
  for (const auto& [from, to] : _edges) ++_offsets[static_cast<std::size_t>(from) + 1];
  for (std::size_t i = 0; i < n; ++i) _offsets[i + 1] += _offsets[i];
  _targets.resize(static_cast<std::size_t>(_offsets[n]));
  // The stack is borrowed as a copy of the start positions, so filling _targets leaves _offsets
  // intact.
  _stack.assign(_offsets.begin(), _offsets.end() - 1);  // fill cursors
  for (const auto& [from, to] : _edges)
    _targets[static_cast<std::size_t>(_stack[static_cast<std::size_t>(from)]++)] = to;
  _stack.clear();
  for (std::size_t k = 0; k < n; ++k)
    if (_reached[k] && _offsets[k] != _offsets[k + 1]) _stack.push_back(static_cast<std::int32_t>(k));
  while (!_stack.empty()) {
    const auto k = static_cast<std::size_t>(_stack.back());
    _stack.pop_back();
    for (auto i = _offsets[k]; i < _offsets[k + 1]; ++i) {
      const auto t = static_cast<std::size_t>(_targets[static_cast<std::size_t>(i)]);
      if (_reached[t]) continue;
      // Marked before it is pushed, so a cycle cannot push an object again and the loop ends.
      _reached[t] = 1;
      _stack.push_back(static_cast<std::int32_t>(t));
    }
  }
  // Unreached objects may point at each other in a ring of shared pointers, which would outlive
  // the list unless those references are dropped.
  for (std::size_t k = 0; k < n; ++k)
    if (!_reached[k]) ClearReferences(_serializedObjects[k]);
}

// ---- graph ----

std::int32_t StreamSerializer::AddObject(const Pointer& obj, bool linkOnly,
                                         bool membersSerializedForce) {
  const std::int32_t index = obj->BufferIndex();
  // Already numbered in this message (even) or linked (odd): the index serves as the reference,
  // and the contents are not added twice. obj must not be null.
  if (index >= 1) return index;
  return AddNewObject(obj, index, linkOnly, membersSerializedForce);
}

std::int32_t StreamSerializer::AddNewObject(const Pointer& obj, std::int32_t index, bool linkOnly,
                                            bool membersSerializedForce) {
  return AddNew(obj, index, linkOnly, membersSerializedForce);
}

const StreamSerializer::SerializablePtr& StreamSerializer::GetObject(std::int32_t index) const {
  // Objects count from 1, so index 1 is the first entry and 0 is refused. The returned reference
  // points into the list and ends with the next reset.
  if (index < 1 || static_cast<std::size_t>(index) > _serializedObjects.size())
    throw System::ArgumentOutOfRangeException("index");
  return _serializedObjects[static_cast<std::size_t>(index - 1)].object;
}

void StreamSerializer::ResetObjects() {
  for (GraphEntry& g : _serializedObjects) {
    if (!g.object) continue;
    // An even index belongs to this message and is cleared, so 6 (the third object) becomes 0. An
    // odd one such as 7 is a link and has to survive. This comes before the clear, which may
    // release the last owner.
    const std::int32_t index = g.object->BufferIndex();
    if (index != 0 && (index & 1) == 0) g.object->SetBufferIndex(0);
  }
  _serializedObjects.clear();
}

// ---- values ----

void StreamSerializer::WriteString(const std::optional<std::string>& value) {
  if (!value) {
    // None is the word 0, while an empty text is the word 1, so the two stay distinct.
    Put<std::uint16_t>(0);
    return;
  }
  const std::string& text = *value;
  // A text that is not cut and fits the buffer as it is (the steady state):
  // widened in one pass while it is ASCII, transcoded in full otherwise.
  if (text.size() <= detail::kMaxStringUnits && CheckSpace(2 + 2 * text.size())) {
    std::uint8_t* at = _buffer.data() + _cursor;
    // A result short of the full size means a non-ASCII byte was met, and the whole text is then
    // encoded again over the same place.
    std::size_t units = detail::WidenAsciiRun(text.data(), text.size(), at + 2);
    if (units != text.size()) {
      units = System::Utf16Length(text);
      detail::EncodeUtf16LE(text, units, at + 2);
    }
    // Stored last, once the unit count is known. "Hi" has 2 units, so the word is 5 and the string
    // takes 6 bytes.
    detail::StoreLE(at, static_cast<std::uint16_t>(2 * units + 1));
    Advance(2 + 2 * units);
    return;
  }
  const bool ascii = detail::IsAscii(text);
  const std::size_t full = ascii ? text.size() : detail::Utf16UnitCount(text);
  if (full > kMaxMessage / 2) throw System::OverflowException("The text is too long.");
  EnsureSpace(2 + 2 * full);
  // A text of 40,000 units is cut to 32,766. Its word is then 65,533, which still fits 16 bits.
  const std::size_t units = std::min(full, detail::kMaxStringUnits);
  detail::StoreLE(_buffer.data() + _cursor, static_cast<std::uint16_t>(2 * units + 1));
  if (ascii) {
    detail::EncodeAsciiUtf16LE(text, units, _buffer.data() + _cursor + 2);
  } else {
    detail::EncodeUtf16LE(text, units, _buffer.data() + _cursor + 2);
  }
  Advance(2 + 2 * units);
}

std::optional<std::string> StreamSerializer::ReadString() {
  std::optional<std::string> out;
  ReadStringInto(out);
  return out;
}

namespace {
[[noreturn, gnu::noinline, gnu::cold]] void ThrowOddStringLength(std::uint16_t word, std::size_t start) {
  Malformed("the string length word " + Str(std::size_t{word}) + " at " + Str(start) +
            " gives an odd byte count");
}
}  // namespace

void StreamSerializer::ReadStringInto(std::optional<std::string>& into) {
  const std::size_t start = _cursor;
  const std::size_t end = ReadEnd();
  // The order of the tests matters: the cursor can stand past the end, and the unsigned
  // subtraction would then wrap to a huge number.
  if (start > end || end - start < 2) ThrowPastEnd(2);
  const std::uint16_t word = detail::LoadLE<std::uint16_t>(_buffer.data() + start);
  if (word == 0) {
    _cursor = start + 2;
    into.reset();
    return;
  }
  const std::size_t byteCount = static_cast<std::size_t>(word) - 1;
  // The word 5 means 4 bytes, or 2 units, while 4 would mean 3 bytes and fails.
  if (byteCount % 2 != 0) ThrowOddStringLength(word, start);
  if (byteCount > end - start - 2) {
    // ThrowPastEnd reports the cursor as the place of the read, so it is moved to the first text
    // byte.
    _cursor = start + 2;
    ThrowPastEnd(byteCount);
  }
  const std::uint8_t* at = _buffer.data() + start + 2;
  _cursor = start + 2 + byteCount;
  // The text is narrowed straight into the string while it is ASCII (the
  // usual case): no copy through a scratch buffer, whose fresh bytes a
  // processor could not forward to the reads of that copy. A text that is
  // not ASCII is transcoded in full.
  const std::size_t units = byteCount / 2;
  // The checks are done by now, which is how a malformed string leaves the caller's value
  // untouched. Resizing reuses its storage.
  if (into) {
    into->resize(units);
  } else {
    into.emplace(units, '\0');
  }
  if (detail::NarrowAsciiRun(at, units, into->data()) == units) return;
  detail::DecodeUtf16LEInto(at, byteCount, *into);
}

namespace {
// The failures of the value reads, out of line so that the reads' own code
// stays small.
[[noreturn, gnu::noinline, gnu::cold]] void ThrowNoLinker(std::int32_t v) {
  Malformed("the reference " + Str(std::int64_t{v}) + " is a link, but no linker is set");
}
[[noreturn, gnu::noinline, gnu::cold]] void ThrowUnresolvedLink(std::int32_t v) {
  Malformed("the link " + Str(std::int64_t{v}) + " resolves to nothing");
}
}  // namespace

void StreamSerializer::ThrowBadReference(std::int32_t v) const {
  Malformed("the reference " + Str(std::int64_t{v}) + " names object " +
            Str(std::int64_t{v >> 1}) + " of " + Str(_serializedObjects.size()));
}

void StreamSerializer::NoteEdge(std::size_t k) {
  // Stores positions in the object list, counted from 0, for DropUnreachable to follow later.
  _edges.emplace_back(_readingFrom, static_cast<std::int32_t>(k));
}

IStreamSerializer::Pointer StreamSerializer::ResolveReference(std::int32_t v) {
  if (v == ObjectNullValue) return nullptr;
  // The lowest bit tells links from graph references: 7 asks the linker for index 3, while 6 names
  // the third object of this message.
  if ((v & LinkerMask) != 0) {
    if (!_linker) ThrowNoLinker(v);
    Pointer linked = _linker->Get(v >> LinkerIndexByteCount);
    if (!linked) ThrowUnresolvedLink(v);
    return linked;
  }
  return GraphReference(v);
}

IStreamSerializer::Pointer StreamSerializer::ReadObject() { return ResolveReference(Get<std::int32_t>()); }

}  // namespace Quarn::Serialization
