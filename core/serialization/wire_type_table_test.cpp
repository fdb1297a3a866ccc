/*
 * Pins the wire type table and the bytes of the packets that core registers. The table tests build
 * a registry without any outside library and compare ids, names and availability with literal
 * values, then feed the filling function libraries that break the rules and compare the exact
 * error text. The packet tests write values into a byte stream and compare the bytes, calling the
 * generic write and read functions directly for packet types that have no id.
 */
#include "core/serialization/wire_type_table.h"

#include <gtest/gtest.h>

#include "core/numeric/fast_random.h"
#include "core/serialization/byte_buffer_stream.h"
#include "core/serialization/serialization_test_support.h"

namespace Quarn::Serialization::Testing {
namespace {

// The ids and order of the table as this build has it. A library that adds
// its classes flips their rows to available here.
TEST(WireTypeTable, GoldenIdsAndOrder) {
  const auto registry = CreateWireTypeRegistry();
  struct Row {
    std::int32_t id;
    std::string name;
    bool available;
    bool generic;
  };
  // Names are written out here and not taken from WireTypeNames(), so a change to that list shows
  // up as a failure. The '+' matters too: FullName() is compared exactly, without the leniency of
  // the table's own check.
  const std::vector<Row> core = {
      {1, "Quarn.Network.SignalPacket", true, false},
      {2, "Quarn.FastRandom", true, false},
      {3, "Quarn.Network.NetworkPipe+DataPacket", true, false},
      {4, "Quarn.ModifiablePropertySingle", true, false},
      {5, "Quarn.ModifiablePropertySingle+ModifierInfo", true, false},
      {6, "Quarn.Grid.Grid`1[Quarn.FastRandom]", true, true},
      {7, "Quarn.Network.ValuePacket`1[System.String]", true, true},
      {8, "Quarn.Network.ValuePacket`1[System.Int32]", true, true},
      {9, "Quarn.Network.ValuePacket`1[System.Boolean]", true, true},
  };
  // Fatal on purpose: with fewer rows the lookups below would throw and hide the real reason.
  ASSERT_EQ(registry->Count(), 40);
  for (const auto& row : core) {
    SCOPED_TRACE(row.id);
    const auto& entry = registry->GetEntry(row.id);
    EXPECT_EQ(entry.TypeID, row.id);
    EXPECT_EQ(entry.FullName(), row.name);
    EXPECT_EQ(!entry.IsReserved(), row.available);
    EXPECT_EQ(entry.IsGeneric, row.generic);
    if (row.available) {
      // A round trip from id to a new object and back to the id, which shows that the factory of
      // the row makes the class the row stands for.
      EXPECT_EQ(registry->GetTypeID(*registry->Create(row.id)), row.id);
    }
  }
  // Ids 10-40 wait for their libraries: reserved under their table names.
  for (std::int32_t id = 10; id <= 40; ++id) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(registry->GetEntry(id).IsReserved());
    EXPECT_EQ(registry->GetEntry(id).FullName(), WireTypeNames()[static_cast<std::size_t>(id - 1)]);
    // A reserved row has a name but nothing to create, so asking for an object throws. The lookup
    // of the row itself succeeds.
    EXPECT_THROW(registry->Create(id), System::NotSupportedException);
  }
  // The loop above compares reserved names with the list they were filled from, so it cannot
  // notice a wrong entry there. This literal ties one position down independently.
  EXPECT_EQ(registry->GetEntry(29).FullName(), "Dedoreruz.LessonActivityData");
  // Ids start at 1, so 0 is as far out of range as 41, the first one after the table.
  EXPECT_THROW(registry->GetEntry(41), System::ArgumentOutOfRangeException);
  EXPECT_THROW(registry->GetEntry(0), System::ArgumentOutOfRangeException);
}

// The registry is created first because a closed generic type gets its id from the registration
// and not from its class.
TEST(WireTypeTable, GenericIdsComeFromTheRegistration) {
  const auto registry = CreateWireTypeRegistry();
  Network::ValuePacket<bool> flag;
  EXPECT_EQ(flag.TypeID(), 9);
  EXPECT_EQ(registry->GetTypeID(flag), 9);
  EXPECT_EQ(registry->GetGenericTypeID(flag), 9);
  EXPECT_NE(registry->GetWriteGenericFunc(flag), nullptr);
  // A closed type nobody registered.
  Network::ValuePacket<float> other;
  // The two ways of asking have different answers for "no id": the object itself says 0, the
  // registry says -1. Code that tests for a missing id must use the value that fits the call.
  EXPECT_EQ(other.TypeID(), 0);
  EXPECT_EQ(registry->GetTypeID(other), -1);
  EXPECT_EQ(registry->GetWriteGenericFunc(other), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<FastRandom>(registry->Create(2)), nullptr);
}

// Stops at 10, so the count check fails before any name is compared.
void RegistersTooFew(ITypeCreator& typeCreator) { AddType<Record>(typeCreator, 10); }
// Three rows give the right count of 12, so this gets past the count check and fails on the name
// of the first row, id 10.
void RegistersTheWrongClass(ITypeCreator& typeCreator) {
  AddType<Record>(typeCreator, 10);
  AddType<Record>(typeCreator, 11);
  AddType<Record>(typeCreator, 12);
}
// Fails inside AddType, before the table's check runs, because the next free id is 10.
void SkipsAnId(ITypeCreator& typeCreator) { AddType<Record>(typeCreator, 11); }

TEST(WireTypeTable, ALibraryMustFillItsIdsInOrder) {
  RegisterSerializationTestTypes();
  // Runs the fill on a fresh registry each time and returns the exception's text. If nothing is
  // thrown it returns "no failure", which then shows in the failed comparison.
  auto fill = [](FillTypesFunction classroom) {
    TypeCreatorStream registry;
    try {
      FillWireTypeTable(registry, {classroom, nullptr, nullptr});
    } catch (const System::InvalidOperationException& e) {
      return e.Message();
    }
    return std::string("no failure");
  };
  EXPECT_EQ(fill(&RegistersTooFew),
            "The classroom wire types end at id 10; the table expects ids 10-12.");
  EXPECT_EQ(fill(&RegistersTheWrongClass),
            "Wire type id 10 is 'Tests.Serialization.Record'; the table expects "
            "'Halcyra.App.Classroom.Data.ClassroomActivityData'.");
  EXPECT_EQ(fill(&SkipsAnId),
            "Wire type id 11 ('Tests.Serialization.Record') is registered out of order: the next "
            "id is 10.");
  // One closed generic type can have only one id in a registry. The second call uses the correct
  // next id, 2, so the duplicate type is the sole reason for the exception.
  TypeCreatorStream twice;
  Network::AddValuePacketType<std::int32_t>(twice, 1);
  EXPECT_THROW(Network::AddValuePacketType<std::int32_t>(twice, 2), System::DuplicateKeyException);
}

// ---- packet contents (own and registered parts) ----

template <class P>
Bytes Contents(P& packet) {
  // A packet's contents come in two parts: what its own Write puts out, then what the registered
  // generic function adds. The order matters for the bytes. A packet without such a function, like
  // SignalPacket, gets a null pointer here and keeps only the first part.
  const auto registry = CreateWireTypeRegistry();
  ByteBufferStream s;
  packet.Write(s);
  if (const auto* f = registry->GetWriteGenericFunc(packet)) (*f)(s, packet);
  return s.Bytes();
}

TEST(PipePackets, Contents) {
  Network::ValuePacket<std::int32_t> five(5);
  EXPECT_EQ(Contents(five), (Bytes{0x05, 0x00, 0x00, 0x00}));
  Network::SignalPacket signal;
  EXPECT_TRUE(Contents(signal).empty());

  // The array packet's registered part (no closed type has an id: called directly).
  auto writeInt = [](IStreamSerializer& w, auto&, std::int32_t v) { w.WriteInt(v); };
  auto readInt = [](IStreamSerializer& r, auto&) { return r.ReadInt(); };
  // Values that were never set are written as the count -1 (FF FF FF FF), while a list that is set
  // but empty is written as 0. The read below has to bring back a present, empty list.
  Network::ArrayPacket<std::int32_t> none;
  ByteBufferStream noneBytes;
  Network::ArrayPacket<std::int32_t>::_genericWrite(noneBytes, none, writeInt);
  EXPECT_EQ(noneBytes.Bytes(), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  Network::ArrayPacket<std::int32_t> empty;
  empty.Values.emplace();
  ByteBufferStream emptyBytes;
  Network::ArrayPacket<std::int32_t>::_genericWrite(emptyBytes, empty, writeInt);
  EXPECT_EQ(emptyBytes.Bytes(), (Bytes{0x00, 0x00, 0x00, 0x00}));
  ByteBufferStream emptyRead(emptyBytes.Bytes());
  Network::ArrayPacket<std::int32_t> back;
  Network::ArrayPacket<std::int32_t>::_genericRead(emptyRead, back, readInt);
  ASSERT_TRUE(back.Values);
  EXPECT_TRUE(back.Values->empty());
  // A count the data cannot hold fails before any element is made.
  ByteBufferStream huge(Bytes{0xFF, 0xFF, 0xFF, 0x7F});
  // The count read is 0x7FFFFFFF = 2147483647 with no bytes behind it. It has to be refused up
  // front, or the reader would try to make room for that many elements.
  EXPECT_THROW(Network::ArrayPacket<std::int32_t>::_genericRead(huge, back, readInt),
               System::FormatException);

  Network::ArrayChangePacket<std::int32_t> removal;
  removal.Change = Network::ArrayChange::Remove;
  removal.Index = 3;
  ByteBufferStream own;
  removal.Write(own);
  // Only the packet's own part is written here: the kind of change, with Remove as 1, and then the
  // index 3, each as a four-byte little-endian number.
  EXPECT_EQ(own.Bytes(), (Bytes{0x01, 0, 0, 0, 0x03, 0, 0, 0}));

  Network::ValuesPacket<std::int32_t, bool> two;
  two.Value = 7;
  two.Value2 = true;
  ByteBufferStream twoBytes;
  Network::ValuesPacket<std::int32_t, bool>::_genericWrite(
      twoBytes, two, writeInt, [](IStreamSerializer& w, auto&, bool v) { w.WriteBool(v); });
  // The two values follow each other with no count or separator: four bytes for 7 and one for
  // true. A reader therefore needs the same types in the same order.
  EXPECT_EQ(twoBytes.Bytes(), (Bytes{0x07, 0, 0, 0, 0x01}));
  using Two = Network::ValuesPacket<std::int32_t, bool>;
  EXPECT_EQ(System::TypeOf<Two>().FullName(),
            "Quarn.Network.ValuesPacket`2[System.Int32,System.Boolean]");
}

}  // namespace
}  // namespace Quarn::Serialization::Testing
