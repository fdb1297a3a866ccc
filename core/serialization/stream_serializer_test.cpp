/*
 * Pins down the stream serializer's wire format byte by byte and its behaviour when a write, a
 * read or a message goes wrong. The tests build expected bytes by hand with I32, U16, Cat and
 * Message, compare them with what the serializer wrote, and usually read them back. A message is a
 * header word holding the offset of the object count, the root and the objects' contents in graph
 * order, then the count and a 16-bit type id per object. A reference is 0 for null, twice the
 * object's graph number if even, or a linked object's BufferIndex if odd. One serializer serves a
 * whole test, so leftovers of one message would show up in the next.
 */
#include "core/serialization/stream_serializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/core_types.h"
#include "core/serialization/serialization_test_support.h"
#include "platform/runtime/utf16.h"

namespace Quarn::Serialization::Testing {

// The name given here is the prefix of the type names in the error texts compared further down,
// such as Tests.Serialization.NodeA, so changing it breaks those tests.
SYSTEM_TYPE_REGISTRATION(RegisterSerializationTestTypes, "Tests.Serialization", module,
                         Quarn::RegisterCoreTypes) {
  module.Types<NodeA, NodeB, Record, Mode, Theme, Faulty, Counted>();
}

// Built once, on the first call, and shared as const from then on. The ids 41 to 47 are written
// out in the expected bytes of the tests. 47 must stay the last one: id 48 serves as the first
// unknown id, and one expected error text says that the table has 47 types.
std::shared_ptr<const TypeCreatorStream> TestRegistry() {
  static const std::shared_ptr<const TypeCreatorStream> registry = [] {
    RegisterSerializationTestTypes();
    auto r = CreateWireTypeRegistry();
    AddType<NodeA>(*r, 41);
    AddType<NodeB>(*r, 42);
    AddType<Record>(*r, 43);
    AddType<Mode>(*r, 44);
    AddType<Theme>(*r, 45);
    AddType<Faulty>(*r, 46);
    AddType<Counted>(*r, 47);
    return std::shared_ptr<const TypeCreatorStream>(std::move(r));
  }();
  return registry;
}

namespace {

// Little-endian bytes of the value. The shifts work on the unsigned bit pattern, so -2 gives FE FF
// FF FF.
Bytes I32(std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
          static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
}
Bytes U16(std::uint16_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// A message: header word, the body (root and contents), the type ids.
Bytes Message(const Bytes& body, std::initializer_list<std::uint16_t> ids) {
  // The header word counts its own 4 bytes, so a body that is only a root reference gives 8. The
  // object count is taken from ids and always agrees with them; tests that need a wrong count or
  // offset put the message together with Cat. Nothing compares ids with the body, which lets
  // malformed messages be built too.
  Bytes out = Cat({I32(static_cast<std::int32_t>(4 + body.size())), body,
                   I32(static_cast<std::int32_t>(ids.size()))});
  for (auto id : ids) {
    auto b = U16(id);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

class StreamSerializerTest : public SerializerTest {
 protected:
  // Returns what the callback writes, without the header and root of a message. The bytes are
  // copied out because callers load the same serializer with SetBytes next.
  template <class F>
  Bytes Written(F&& write) {
    serializer->Reset();
    write(static_cast<IStreamSerializer&>(*serializer));
    auto span = serializer->WrittenBytes();
    return Bytes(span.begin(), span.end());
  }
};

// ---- layout ----

TEST_F(StreamSerializerTest, NullRootIsTwelveBytesAndReadsBackAsNone) {
  const Bytes bytes = serializer->Serialize(nullptr);
  // The count begins at 8, after the header word and the root; root reference 0 is null, and there
  // are no objects and so no type ids.
  EXPECT_EQ(bytes, Cat({I32(8), I32(0), I32(0)}));
  EXPECT_EQ(Read<Record>(bytes), nullptr);
}

TEST_F(StreamSerializerTest, TwoObjectsReferringToEachOther) {
  auto a = std::make_shared<NodeA>();
  auto b = std::make_shared<NodeB>();
  a->Other = b;
  b->Other = a;
  const Bytes bytes = serializer->Serialize(a);
  // Root reference 2 is object 1. Its contents are the reference 4, object 2, whose contents are
  // the reference 2 back to object 1. That makes 16 bytes before the count, and the ids follow in
  // graph order.
  EXPECT_EQ(bytes, Cat({I32(16), I32(2), I32(4), I32(2), I32(2), U16(41), U16(42)}));
  // Graph numbers last only as long as the write; an object that is not linked is back at 0
  // afterwards.
  EXPECT_EQ(a->BufferIndex(), 0);
  EXPECT_EQ(b->BufferIndex(), 0);

  auto ra = Read<NodeA>(bytes);
  ASSERT_NE(ra, nullptr);
  EXPECT_NE(ra, a);
  auto rb = std::dynamic_pointer_cast<NodeB>(ra->Other);
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->Other, ra);
  a->Other = rb->Other = nullptr;  // break the cycles
}

TEST_F(StreamSerializerTest, PacketMessagesOfTheTable) {
  EXPECT_EQ(serializer->Serialize(std::make_shared<Network::SignalPacket>()),
            Cat({I32(8), I32(2), I32(1), U16(1)}));

  auto number = std::make_shared<Network::ValuePacket<std::int32_t>>(5);
  const Bytes bytes = serializer->Serialize(number);
  // The header word is 12: itself, the root reference and the four bytes of the value.
  EXPECT_EQ(bytes, Cat({I32(12), I32(2), I32(5), I32(1), U16(8)}));
  EXPECT_EQ(Read<Network::ValuePacket<std::int32_t>>(bytes)->Value, 5);

  auto text = std::make_shared<Network::ValuePacket<std::optional<std::string>>>(std::string("abc"));
  const Bytes textBytes = serializer->Serialize(text);
  // The length word 7 is 2 * 3 + 1 for three UTF-16 units, and the units follow without a
  // terminator.
  EXPECT_EQ(textBytes, Cat({I32(16), I32(2), {0x07, 0x00, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00},
                            I32(1), U16(7)}));
  EXPECT_EQ(Read<Network::ValuePacket<std::optional<std::string>>>(textBytes)->Value, "abc");

  auto flag = std::make_shared<Network::ValuePacket<bool>>(true);
  // A bool takes one byte and nothing is padded, so the count begins at the odd offset 9.
  EXPECT_EQ(serializer->Serialize(flag), Cat({I32(9), I32(2), {0x01}, I32(1), U16(9)}));

  // The query envelope: IsAnswer, then its packet.
  auto query = std::make_shared<Network::DataPacket>();
  query->IsAnswer = true;
  // With no inner packet the envelope ends in a null reference: 4 + 4 + 1 + 4 = 13.
  EXPECT_EQ(serializer->Serialize(query), Cat({I32(13), I32(2), {0x01}, I32(0), I32(1), U16(3)}));
  query->Data = number;
  const Bytes nested = serializer->Serialize(query);
  // The inner packet is object 2, hence the reference 4. Its value 5 comes after the whole of the
  // envelope's contents, not inside them, so the count begins at 17.
  EXPECT_EQ(nested, Cat({I32(17), I32(2), {0x01}, I32(4), I32(5), I32(2), U16(3), U16(8)}));
  auto back = Read<Network::DataPacket>(nested);
  EXPECT_TRUE(back->IsAnswer);
  EXPECT_EQ(std::dynamic_pointer_cast<Network::ValuePacket<std::int32_t>>(back->Data)->Value, 5);
}

TEST_F(StreamSerializerTest, AnObjectReferredToFromThreePlacesIsWrittenOnce) {
  auto shared = std::make_shared<Record>();
  shared->Count = 7;
  auto root = std::make_shared<Record>();
  root->Parent = shared;
  root->Children = std::vector<std::shared_ptr<Record>>{shared, shared};
  // The last 8 bytes compared below are the count and two type ids. A second copy of the shared
  // record would raise the count to 3 and add an id.
  const Bytes bytes = serializer->Serialize(root);
  // Two objects in the header.
  EXPECT_EQ(Bytes(bytes.end() - 8, bytes.end()), Cat({I32(2), U16(43), U16(43)}));

  auto back = Read<Record>(bytes);
  ASSERT_TRUE(back->Children);
  ASSERT_EQ(back->Children->size(), 2u);
  EXPECT_EQ(back->Parent->Count, 7);
  // Compares pointers, not contents: the three places must lead to one object again after reading.
  EXPECT_EQ((*back->Children)[0], back->Parent);
  EXPECT_EQ((*back->Children)[1], back->Parent);
  EXPECT_NE(back->Parent, shared);
}

TEST_F(StreamSerializerTest, RecordFieldsRoundTrip) {
  auto r = std::make_shared<Record>();
  r->Count = -3;
  r->Name = std::string("\xC3\xA9t\xC3\xA9");  // été
  r->Flag = true;
  // Negative zero compares equal to zero, so the check after reading uses the sign bit; an
  // equality test would pass even if the sign were lost.
  r->Ratio = -0.0f;
  r->Amount = FInt::FromRaw(-123456789);
  r->Position = {1.5f, -2.25f};
  r->Numbers = std::vector<std::int32_t>{};
  auto back = Read<Record>(serializer->Serialize(r));
  EXPECT_EQ(back->Count, -3);
  EXPECT_EQ(back->Name, r->Name);
  EXPECT_TRUE(back->Flag);
  EXPECT_TRUE(std::signbit(back->Ratio));
  EXPECT_EQ(back->Amount.RawValue, -123456789);
  EXPECT_EQ(back->Position.x, 1.5f);
  EXPECT_EQ(back->Position.y, -2.25f);
  ASSERT_TRUE(back->Numbers);  // empty, not none
  EXPECT_TRUE(back->Numbers->empty());
  EXPECT_FALSE(back->Children);  // none stays none
}

// ---- values ----

TEST_F(StreamSerializerTest, StringForms) {
  // The length word is 0 for none and 2 * units + 1 otherwise, which keeps none apart from an
  // empty string, whose word is 1. The last case is one character outside the basic plane: a
  // surrogate pair, two units, so the word is 5.
  struct Case {
    std::optional<std::string> text;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {std::nullopt, {0x00, 0x00}},
      {std::string(), {0x01, 0x00}},
      {std::string("abc"), {0x07, 0x00, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00}},
      {std::string("\xF0\x9F\x98\x80"), {0x05, 0x00, 0x3D, 0xD8, 0x00, 0xDE}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.value_or("<none>"));
    const Bytes bytes = Written([&](IStreamSerializer& s) { s.WriteString(c.text); });
    EXPECT_EQ(bytes, c.bytes);
    serializer->SetBytes(std::span<const std::uint8_t>(bytes));
    EXPECT_EQ(serializer->ReadString(), c.text);
    EXPECT_EQ(serializer->Remaining(), 0u);
  }
}

// The transcoders take ASCII several characters a step: every length up to
// a few steps, with a non-ASCII character (two and three UTF-8 bytes, and a
// pair) at every position, must give exactly the UTF-16LE units of the text,
// read back into a field that held a longer text before.
TEST_F(StreamSerializerTest, StringsOfEveryLengthWithAnyCharacterNotAscii) {
  const std::vector<std::string> others = {"", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
  for (const std::string& other : others) {
    for (std::size_t length = 0; length <= 40; ++length) {
      // With no special character to place, the step of length + 1 ends the loop after one pass,
      // since every position would give the same text. Otherwise the character goes before each
      // letter in turn and finally at the end.
      for (std::size_t at = 0; at <= length; at += other.empty() ? length + 1 : 1) {
        std::string text;
        // Steps of 7 through 26 letters (a, h, o, v, c, ...) repeat only after 26 characters, so
        // neighbours always differ and a swapped or doubled character shows up.
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + (i * 7) % 26);
        text.insert(at, other);
        SCOPED_TRACE(text);
        const std::u16string units = System::ToUtf16(text);
        // Counts UTF-16 units, not UTF-8 bytes: 40 letters with a surrogate pair are 42 units and
        // give 85.
        Bytes expected = U16(static_cast<std::uint16_t>(2 * units.size() + 1));
        for (char16_t u : units) {
          expected.push_back(static_cast<std::uint8_t>(u));
          expected.push_back(static_cast<std::uint8_t>(u >> 8));
        }
        const Bytes bytes = Written([&](IStreamSerializer& s) { s.WriteString(text); });
        ASSERT_EQ(bytes, expected);
        serializer->SetBytes(std::span<const std::uint8_t>(bytes));
        std::optional<std::string> field = std::string(200, 'z');
        serializer->ReadStringInto(field);
        EXPECT_EQ(field, text);
        EXPECT_EQ(serializer->Remaining(), 0u);
      }
    }
  }
}

TEST_F(StreamSerializerTest, LongStringsAreCutAndGrowTheBuffer) {
  // 40,000 units come back as the first 32,766.
  const Bytes bytes = Written([](IStreamSerializer& s) { s.WriteString(std::string(40000, 'x')); });
  // Two bytes of length word and 32,766 units of two bytes. The length word is 2 * 32766 + 1 =
  // 65533, so it describes the cut text and not the original one.
  EXPECT_EQ(bytes.size(), 2u + 65532u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 2), U16(65533));
  serializer->SetBytes(std::span<const std::uint8_t>(bytes));
  EXPECT_EQ(serializer->ReadString(), std::string(32766, 'x'));

  // 3,000 units at cursor 8 of a fresh 2,048-byte buffer: grown to 8,192, written whole.
  EngineStreamSerializer fresh(TestRegistry(), 1024);
  // The buffer starts at twice the size passed in.
  EXPECT_EQ(fresh.Buffer().size(), 2048u);
  fresh.Skip(8);
  fresh.WriteString(std::string(3000, 'y'));
  EXPECT_EQ(fresh.Buffer().size(), 8192u);
  // The cursor moves by the length word and two bytes a unit, to 6,010. Reading back from 8 then
  // shows that growing the buffer lost nothing written before or during it.
  EXPECT_EQ(fresh.CurrentIndex(), 8 + 2 + 6000);
  fresh.SetCurrentIndex(8);
  EXPECT_EQ(fresh.ReadString(), std::string(3000, 'y'));
}

TEST_F(StreamSerializerTest, PrimitivesAndBools) {
  const Bytes bytes = Written([](IStreamSerializer& s) {
    s.WriteByte(0xAB);
    s.WriteShort(-2);
    s.WriteUshort(0x1234);
    s.WriteInt(-2);
    s.WriteUint(0x01020304u);
    s.WriteLong(0x1122334455667788LL);
    s.WriteScalar(FInt::FromRaw(-1));
  });
  // Every width is little-endian and packed without gaps; the FInt travels as its 64-bit raw
  // value.
  EXPECT_EQ(bytes, Cat({{0xAB, 0xFE, 0xFF, 0x34, 0x12}, I32(-2), {0x04, 0x03, 0x02, 0x01},
                        {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11},
                        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}));
  // Only a byte of exactly 1 reads as true.
  serializer->SetBytes(Bytes{1, 2, 0, 0xFF});
  EXPECT_TRUE(serializer->ReadBool());
  EXPECT_FALSE(serializer->ReadBool());
  EXPECT_FALSE(serializer->ReadBool());
  EXPECT_FALSE(serializer->ReadBool());
  // The four bytes are used up. The buffer is longer than the message, so the limit must come from
  // the message length.
  EXPECT_THROW(serializer->ReadBool(), System::IndexOutOfRangeException);
}

TEST_F(StreamSerializerTest, NoneAndEmptyArrays) {
  using List = std::optional<std::vector<std::shared_ptr<Record>>>;
  const Bytes none = serializer->Serialize(List());
  // In an array message the root slot holds the element count instead of a reference: -1 for none,
  // 0 for empty.
  EXPECT_EQ(none, Cat({I32(8), I32(-1), I32(0)}));
  serializer->SetBytes(std::span<const std::uint8_t>(none));
  EXPECT_FALSE(serializer->DeserializeArray<Record>());

  const Bytes empty = serializer->Serialize(List(std::vector<std::shared_ptr<Record>>{}));
  EXPECT_EQ(empty, Cat({I32(8), I32(0), I32(0)}));
  serializer->SetBytes(std::span<const std::uint8_t>(empty));
  auto back = serializer->DeserializeArray<Record>();
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->empty());

  auto one = std::make_shared<Record>();
  one->Count = 9;
  // The same record twice with a null between them: the null must keep its place, and both outer
  // elements must read back as one object.
  const Bytes two = serializer->Serialize(List(std::vector<std::shared_ptr<Record>>{one, nullptr, one}));
  serializer->SetBytes(std::span<const std::uint8_t>(two));
  auto list = serializer->DeserializeArray<Record>();
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ((*list)[0]->Count, 9);
  EXPECT_EQ((*list)[1], nullptr);
  EXPECT_EQ((*list)[2], (*list)[0]);
}

TEST_F(StreamSerializerTest, AHeaderEntryWithTheNoContentBitMakesTheObjectWithoutContents) {
  // The high bit of a type id says that the object has no contents, so the body is only the root
  // reference and the record keeps its default Count. Without the bit the reader would look for
  // contents and run into the header.
  const Bytes bytes = Message(I32(2), {static_cast<std::uint16_t>(0x8000 | 43)});
  auto r = Read<Record>(bytes);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Count, 0);
}

// ---- links, forced and members-only messages ----

TEST_F(StreamSerializerTest, ALinkedRootIsItsOddReference) {
  auto row = std::make_shared<Record>();
  row->Count = 4;
  linker->AddLink(row);
  EXPECT_EQ(row->BufferIndex(), 3);
  // A linked root is sent as its reference alone, with no object and no contents; the Count of 4
  // does not travel. The reader finds the object through its linker.
  EXPECT_EQ(serializer->Serialize(row), Cat({I32(8), I32(3), I32(0)}));

  // Forced: written in full as graph object 1; the link is kept.
  const Bytes full = serializer->Serialize(row, true);
  // The count and a single type id take the last 6 bytes, so the header word must be the message
  // size less 6. Root reference 2 shows the record as a graph object although it is linked.
  EXPECT_EQ(Bytes(full.begin(), full.begin() + 8), Cat({I32(full.size() - 6), I32(2)}));
  EXPECT_EQ(row->BufferIndex(), 3);
  EXPECT_EQ(Read<Record>(full)->Count, 4);

  // A pointer-only object can be referred to only while it is linked.
  auto bare = std::make_shared<PointerOnly>();
  // While it is not linked, the object is written as a null reference and the write does not fail.
  EXPECT_EQ(serializer->Serialize(bare), Cat({I32(8), I32(0), I32(0)}));
  linker->AddLink(bare);
  EXPECT_EQ(serializer->Serialize(bare), Cat({I32(8), I32(7), I32(0)}));
  // Reading the odd reference gives back the linked instance itself, not a copy.
  EXPECT_EQ(Read<PointerOnly>(Cat({I32(8), I32(7), I32(0)})), bare);
}

TEST_F(StreamSerializerTest, MembersOnlyMessagesCopyContentsAndKeepBufferIndexes) {
  auto source = std::make_shared<Record>();
  source->Count = 12;
  source->Name = std::string("n");
  source->Parent = std::make_shared<Record>();
  source->Parent->Count = 13;
  linker->AddLink(source);  // BufferIndex 3, then its parent 7
  ASSERT_EQ(source->BufferIndex(), 3);
  // With its index still at 7 the parent would be written as a link, and the message would hold
  // one type id instead of two.
  source->Parent->SetBufferIndex(0);  // the parent travels in full

  const Bytes bytes = serializer->SerializeMembers(source);
  EXPECT_EQ(Bytes(bytes.end() - 8, bytes.end()), Cat({I32(2), U16(43), U16(43)}));
  EXPECT_EQ(source->BufferIndex(), 3);

  auto target = std::make_shared<Record>();
  serializer->SetBytes(std::span<const std::uint8_t>(bytes));
  // Fills an existing object in place. The target does not take over the source's link, so its
  // BufferIndex stays 0, while its parent is newly created from the message.
  serializer->DeserializeMembers(target);
  EXPECT_EQ(target->Count, 12);
  EXPECT_EQ(target->Name, "n");
  EXPECT_EQ(target->Parent->Count, 13);
  EXPECT_EQ(target->BufferIndex(), 0);
  EXPECT_EQ(serializer->ObjectCount(), 0);

  // Another class's members are refused.
  auto wrong = std::make_shared<Mode>();
  serializer->SetBytes(std::span<const std::uint8_t>(bytes));
  // The message carries the type id of its source, so the contents cannot be read into an object
  // of another class.
  EXPECT_THROW(serializer->DeserializeMembers(wrong), System::FormatException);
}

// ---- buffer ----

TEST_F(StreamSerializerTest, SetBytesAdoptsALongerArrayAndGrowsFromItsLength) {
  EngineStreamSerializer small(TestRegistry(), 1);
  EXPECT_EQ(small.Buffer().size(), 2u);
  Bytes big(3000, 0x5A);
  const std::uint8_t* data = big.data();
  small.SetBytes(std::move(big));
  // The same address shows that the array passed as an rvalue was taken over and not copied.
  EXPECT_EQ(small.Buffer().data(), data);
  EXPECT_EQ(small.MessageLength(), 3000);
  small.Reset();
  // One byte past the 3,000 adopted ones is enough to force growth. Reset moves back to the start
  // but leaves the bytes in the buffer, which the check of byte 2999 depends on.
  small.Skip(3001);
  EXPECT_EQ(small.Buffer().size(), 8192u);
  EXPECT_EQ(small.Buffer()[2999], 0x5A);  // old bytes kept

  // Bytes that fit are copied to the start; the rest is not readable.
  small.SetBytes(Bytes{1, 0, 0, 0});
  EXPECT_EQ(small.MessageLength(), 4);
  EXPECT_EQ(small.ReadInt(), 1);
  // The buffer still has 8,192 bytes, but reads stop at the 4 bytes of the message.
  EXPECT_THROW(small.ReadByte(), System::IndexOutOfRangeException);
}

// ---- graph bookkeeping ----

TEST_F(StreamSerializerTest, ObjectAddedEventsComeInGraphOrderBeforeEachAdd) {
  std::vector<std::int32_t> seen;
  auto sub = serializer->OnObjectAddedToSerialization.Subscribe(
      [&](StreamSerializer&, const IStreamSerializer::Pointer& p) { seen.push_back(p->BufferIndex()); });
  auto a = std::make_shared<NodeA>();
  auto b = std::make_shared<NodeB>();
  a->Other = b;
  serializer->Serialize(a);
  EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 0}));  // raised before the object is numbered
  seen.clear();
  serializer->SerializeMembers(a);
  // The root of a members-only message raises no event, as only its contents are sent; the objects
  // it refers to still do.
  EXPECT_EQ(seen.size(), 1u);  // b only
}

TEST_F(StreamSerializerTest, AFailedWriteRestoresEveryBufferIndex) {
  auto faulty = std::make_shared<Faulty>();
  auto other = std::make_shared<Record>();
  faulty->Other = other;
  faulty->failWrite = true;
  // The failure comes in the middle of a write, when objects may already carry graph numbers. A
  // number left behind would be taken for a link or a graph position by the next message.
  EXPECT_THROW(serializer->Serialize(faulty), System::InvalidOperationException);
  EXPECT_EQ(faulty->BufferIndex(), 0);
  EXPECT_EQ(other->BufferIndex(), 0);
  EXPECT_EQ(serializer->ObjectCount(), 0);
  EXPECT_EQ(serializer->MessageLength(), 0);  // no partial message is readable
  // So linking afterwards still numbers it.
  linker->AddLink(other);
  EXPECT_EQ(other->BufferIndex(), 3);
  faulty->failWrite = false;
  // Header word, root reference, one reference as contents, object count and one type id. The
  // other record is linked by now, so it goes out as its odd reference and adds no second object.
  EXPECT_EQ(serializer->Serialize(faulty).size(), 4u + 4u + 4u + 4u + 2u);
  EXPECT_EQ(other->BufferIndex(), 3);
}

TEST_F(StreamSerializerTest, AFailedReadLeavesNoGraph) {
  const Bytes bytes = serializer->Serialize(std::make_shared<Faulty>());
  // The flag is static and affects every Faulty that is read, so it must be cleared again before
  // the last read below and before other tests run.
  Faulty::failRead = true;
  serializer->SetBytes(std::span<const std::uint8_t>(bytes));
  EXPECT_THROW(serializer->Deserialize<Faulty>(), System::InvalidOperationException);
  Faulty::failRead = false;
  EXPECT_EQ(serializer->ObjectCount(), 0);
  EXPECT_NE(Read<Faulty>(bytes), nullptr);
}

TEST_F(StreamSerializerTest, ObjectsOfAFailedReadDropTheirReferences) {
  // Two objects referring to each other, then a stray word before the header.
  const Bytes bytes = Message(Cat({I32(2), I32(4), I32(2), I32(0)}), {47, 47});
  // The two objects hold each other by shared_ptr, so dropping the graph alone would leave both
  // alive. The failed read has to clear their references for alive to return to 0.
  EXPECT_THROW(Read<Counted>(bytes), System::FormatException);
  EXPECT_EQ(Counted::alive, 0);
  // Objects the root does not reach are cleared when the read ends: here
  // object 2 refers to itself, and the root to nothing.
  EXPECT_EQ(Read<Counted>(Message(Cat({I32(2), I32(0), I32(4)}), {47, 47}))->Other, nullptr);
  serializer->Reset();
  EXPECT_EQ(Counted::alive, 0);
  // Reached from the root, the cycle stands until its owner breaks it.
  auto ok = Read<Counted>(Message(Cat({I32(2), I32(4), I32(2)}), {47, 47}));
  serializer->Reset();
  EXPECT_EQ(Counted::alive, 2);
  std::dynamic_pointer_cast<Counted>(ok->Other)->Other = nullptr;
  ok.reset();
  EXPECT_EQ(Counted::alive, 0);
}

TEST_F(StreamSerializerTest, ObjectsReachedOnlyAfterTheirContentsWereReadAreKept) {
  // Out of graph order: object 2 is read before object 3 refers to it, and
  // its own reference (to object 4, which refers back to the root) must
  // count; object 5 refers only to itself and is cleared.
  //   root -> 1 -> 3 -> 2 -> 4 -> 1,  5 -> 5
  const Bytes bytes = Message(Cat({I32(2), I32(6), I32(8), I32(4), I32(2), I32(10)}), {47, 47, 47, 47, 47});
  // Word by word: root 2 is object 1; then object 1 holds 6 (object 3), object 2 holds 8 (object
  // 4), object 3 holds 4 (object 2), object 4 holds 2 (object 1) and object 5 holds 10 (itself).
  auto root = Read<Counted>(bytes);
  serializer->Reset();
  ASSERT_NE(root, nullptr);
  // Objects 1 to 4 hang on the root and survive; object 5 is gone because its reference to itself
  // was cleared.
  EXPECT_EQ(Counted::alive, 4);
  auto third = std::dynamic_pointer_cast<Counted>(root->Other);
  ASSERT_NE(third, nullptr);
  auto second = std::dynamic_pointer_cast<Counted>(third->Other);
  ASSERT_NE(second, nullptr);
  auto fourth = std::dynamic_pointer_cast<Counted>(second->Other);
  ASSERT_NE(fourth, nullptr);
  EXPECT_EQ(fourth->Other, root);
  fourth->Other = nullptr;  // break the cycle
  // These locals own the objects as well, so each must be let go before alive can reach 0.
  third.reset();
  second.reset();
  fourth.reset();
  root.reset();
  EXPECT_EQ(Counted::alive, 0);
}

TEST_F(StreamSerializerTest, StartingAMessageInsideAnotherIsRefused) {
  // The handler runs while the outer message is being written and tries to start a second one in
  // the same buffer. The refusal must also undo the outer write, so the node's index is checked
  // afterwards.
  auto sub = serializer->OnObjectAddedToSerialization.Subscribe(
      [&](StreamSerializer& s, const IStreamSerializer::Pointer&) { s.Serialize(nullptr); });
  auto a = std::make_shared<NodeA>();
  EXPECT_THROW(serializer->Serialize(a), System::InvalidOperationException);
  EXPECT_EQ(a->BufferIndex(), 0);
  // Without the handler the same serializer works again: 4 + 4 + 4 + 4 + 2 = 18 bytes for a node
  // with a null reference.
  sub->Dispose();
  EXPECT_EQ(serializer->Serialize(a).size(), 18u);
}

struct Unregistered final : SerializableObject {
  QUARN_WIRE_TYPE_ID(0)
  QUARN_WIRE_DESCRIBED(Unregistered)
};
struct Impostor final : SerializableObject {  // claims Record's id
  QUARN_WIRE_TYPE_ID(43)
  QUARN_WIRE_DESCRIBED(Impostor)
};
// Its id lies past the end of the table, while Impostor's lies inside it but belongs to another
// class; the two give different errors.
struct Beyond final : SerializableObject {
  QUARN_WIRE_TYPE_ID(900)
  QUARN_WIRE_DESCRIBED(Beyond)
};

TEST_F(StreamSerializerTest, ObjectsWithoutAUsableWireIdFailToWrite) {
  // Only InvalidOperationException is turned into text. Another exception type leaves the lambda
  // and fails the test, so the type is checked along with the message.
  auto message = [&](const IStreamSerializer::Pointer& p) {
    try {
      serializer->Serialize(p);
    } catch (const System::InvalidOperationException& e) {
      return e.Message();
    }
    return std::string("no failure");
  };
  // rfind with position 0 can match only at the start, so a result of 0 means that the message
  // begins with this text.
  EXPECT_EQ(message(std::make_shared<Network::ValuePacket<float>>()).rfind(
                "Can not find WriteFunc for generic type ", 0),
            0u);
  EXPECT_NE(message(std::make_shared<Unregistered>()).find("has no wire type id"), std::string::npos);
  EXPECT_NE(message(std::make_shared<Impostor>()).find("Tests.Serialization.Record"), std::string::npos);
  EXPECT_NE(message(std::make_shared<Beyond>()).find("not registered"), std::string::npos);
}

// ---- malformed messages ----

class MalformedMessageTest : public StreamSerializerTest {
 protected:
  // A record with a name, numbers and a child: every kind of count.
  Bytes Valid() {
    // The child keeps its defaults, so the message holds both filled and none values, and two
    // objects in its header.
    auto r = std::make_shared<Record>();
    r->Name = std::string("abc");
    r->Numbers = std::vector<std::int32_t>{1, 2};
    r->Children = std::vector<std::shared_ptr<Record>>{std::make_shared<Record>()};
    return serializer->Serialize(r);
  }
};

TEST_F(MalformedMessageTest, EveryTruncationAndAnExtraByteFail) {
  const Bytes valid = Valid();
  ASSERT_NE(Read<Record>(valid), nullptr);
  // Cuts after every possible byte, including none at all. Each failed read must leave the graph
  // empty, as the next one uses the same serializer.
  for (std::size_t n = 0; n < valid.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_THROW(Read<Record>(Bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(n))),
                 System::Exception);
    EXPECT_EQ(serializer->ObjectCount(), 0);
  }
  // The message must end exactly after its last type id; even one spare byte is an error.
  Bytes longer = valid;
  longer.push_back(0);
  EXPECT_THROW(Read<Record>(longer), System::FormatException);
}

TEST_F(MalformedMessageTest, NeverReadsBytesOfAnEarlierMessage) {
  auto r = std::make_shared<Record>();
  r->Name = std::string("a fairly long name");
  const Bytes first = serializer->Serialize(r);
  ASSERT_NE(Read<Record>(first), nullptr);
  // The same message cut short, its header still pointing past its end:
  // the buffer still holds the rest of the earlier one.
  EXPECT_THROW(Read<Record>(Bytes(first.begin(), first.end() - 4)), System::FormatException);
  // A root whose string promises the earlier message's bytes.
  const Bytes cut = Message(Cat({I32(2), I32(0), U16(37)}), {43});
  // 37 is 2 * 18 + 1, the length word of the 18-letter name above, at the same offset as in that
  // message. The name would take 36 bytes from offset 14, where this message's header already
  // begins, so the read must stop there.
  EXPECT_THROW(Read<Record>(cut), System::Exception);
}

TEST_F(MalformedMessageTest, InconsistentHeadersReferencesAndCounts) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool format;  // FormatException (else any System::Exception)
  };
  // Record contents: Count, Name, Flag, Ratio, Amount, Position, Numbers, Parent, Children.
  auto record = [](Bytes name, Bytes numbers, std::int32_t parent, Bytes children) {
    // Must follow the field order of Record exactly. Amount and Position take two words each, and
    // the 0x00 is the Flag byte.
    return Cat({I32(0), name, {0x00}, I32(0), I32(0), I32(0), I32(0), I32(0), numbers, I32(parent),
                children});
  };
  // Null parent, and none for the name, the numbers and the children: 0 marks a missing string, -1
  // a missing array.
  const Bytes plain = record(U16(0), I32(-1), 0, I32(-1));
  // Each case breaks one thing. A string word of 4 means 4 - 1 = 3 bytes, which is no whole number
  // of units; 201 promises 200 bytes that are not there. A root of 4 names object 2 where only one
  // exists. In the last case the parent is a valid object 2, but of type 41, a NodeA.
  const std::vector<Case> cases = {
      {"header offset past the end", Cat({I32(400), I32(0), I32(0)}), true},
      {"header offset before the root", Cat({I32(2), I32(0), I32(0)}), true},
      {"negative header offset", Cat({I32(-4), I32(0), I32(0)}), true},
      {"negative object count", Cat({I32(8), I32(0), I32(-1)}), true},
      {"object count too large", Cat({I32(8), I32(0), I32(1000000)}), true},
      {"object count too small", Cat({I32(8), I32(0), I32(1), U16(43), U16(43)}), true},
      {"more objects than contents", Message(Cat({I32(2), plain}), {43, 43}), false},
      {"type id 0", Message(I32(2), {0}), false},
      {"type id past the table", Message(I32(2), {48}), false},
      {"type id 32767", Message(I32(2), {0x7FFF}), false},
      {"reserved type id", Message(I32(2), {10}), false},
      {"reference past the graph", Message(Cat({I32(4), plain}), {43}), true},
      {"negative reference", Message(Cat({I32(-2), plain}), {43}), true},
      {"link that the linker lacks", Message(I32(11), {}), false},
      {"string length past the contents", Message(Cat({I32(2), record(U16(201), I32(-1), 0, I32(-1))}), {43}), false},
      {"odd string byte count", Message(Cat({I32(2), record(U16(4), I32(-1), 0, I32(-1))}), {43}), true},
      {"array count past the message",
       Message(Cat({I32(2), record(U16(0), I32(0x7FFFFFFF), 0, I32(-1))}), {43}), true},
      {"contents end before the header", Message(Cat({I32(2), plain, I32(0)}), {43}), true},
      {"wrong class in a field", Message(Cat({I32(2), record(U16(0), I32(-1), 4, I32(-1)), I32(0)}), {43, 41}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Where the flag is false, the case accepts any exception derived from System::Exception and
    // leaves the exact type open.
    if (c.format) {
      EXPECT_THROW(Read<Record>(c.bytes), System::FormatException);
    } else {
      EXPECT_THROW(Read<Record>(c.bytes), System::Exception);
    }
    EXPECT_EQ(serializer->ObjectCount(), 0);
  }
  // The well-formed base reads.
  EXPECT_NE(Read<Record>(Message(Cat({I32(2), plain}), {43})), nullptr);
}

TEST_F(MalformedMessageTest, ErrorsNameWhatIsWrong) {
  // Reads through the general pointer type unless asRecord is set, so that the expected class
  // plays no part in the other errors.
  auto failure = [&](const Bytes& bytes, bool asRecord = false) {
    try {
      if (asRecord) {
        Read<Record>(bytes);
      } else {
        Read<IStreamSerializablePointer>(bytes);
      }
    } catch (const System::Exception& e) {
      return std::string(e.TypeName()) + ": " + e.Message();
    }
    return std::string("no failure");
  };
  EXPECT_EQ(failure(Message(I32(2), {48})),
            "System.ArgumentOutOfRangeException: Unknown wire type id 48 (the table has 47 types).");
  EXPECT_EQ(failure(Message(I32(2), {10})),
            "System.NotSupportedException: Wire type id 10 "
            "('Halcyra.App.Classroom.Data.ClassroomActivityData') is not available in this build.");
  // Reference 6 is object 6 / 2 = 3, while the header lists none.
  EXPECT_EQ(failure(Message(I32(6), {})),
            "System.FormatException: Malformed message: the reference 6 names object 3 of 0.");
  // The NodeA has no contents here. Its reference would start at 4 + 4 = 8, which is where the
  // header begins.
  EXPECT_EQ(failure(Message(I32(2), {41})),
            "System.IndexOutOfRangeException: Read of 4 bytes at 8 runs past the end of the "
            "contents (the header begins at 8).");
  // This time the NodeA has its null reference, so the object reads completely and only the check
  // against Record can fail.
  EXPECT_EQ(failure(Message(Cat({I32(2), I32(0)}), {41}), true),
            "System.InvalidCastException: The message holds an object of type "
            "'Tests.Serialization.NodeA' where 'Tests.Serialization.Record' is expected.");
  // Comes last because it takes the linker from the serializer for the rest of the test. An odd
  // reference then fails with an error of its own, different from a link that the linker does not
  // know.
  serializer->SetLinker(nullptr);
  EXPECT_EQ(failure(Message(I32(3), {})),
            "System.FormatException: Malformed message: the reference 3 is a link, but no linker "
            "is set.");
}

}  // namespace
}  // namespace Quarn::Serialization::Testing
