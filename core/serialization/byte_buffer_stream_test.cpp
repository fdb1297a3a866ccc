/*
 * Checks the stream's byte layout, its string form, its failure behaviour and its cursor. Round
 * trips use two streams: one writes, and a second is built from its bytes, because the writer's
 * cursor stands at the end of the data.
 */
#include "core/serialization/byte_buffer_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/exceptions.h"

namespace Quarn::Serialization {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ByteBufferStream, PrimitivesAreLittleEndian) {
  ByteBufferStream s;
  s.WriteInt(-2);
  s.WriteUint(0x01020304u);
  s.WriteLong(0x1122334455667788LL);
  s.WriteBool(true);
  s.WriteBool(false);
  s.WriteFloat(1.0f);
  EXPECT_EQ(s.Bytes(), (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x88, 0x77, 0x66,
                              0x55, 0x44, 0x33, 0x22, 0x11, 0x01, 0x00, 0x00, 0x00, 0x80, 0x3F}));
  // The new stream starts at 0, and the reads must follow the order of the writes since the bytes
  // carry no type marks.
  ByteBufferStream r(s.Bytes());
  EXPECT_EQ(r.ReadInt(), -2);
  EXPECT_EQ(r.ReadUInt(), 0x01020304u);
  EXPECT_EQ(r.ReadLong(), 0x1122334455667788LL);
  EXPECT_TRUE(r.ReadBool());
  EXPECT_FALSE(r.ReadBool());
  EXPECT_EQ(r.ReadFloat(), 1.0f);
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ByteBufferStream, OnlyAByteOfOneReadsAsTrue) {
  ByteBufferStream r(Bytes{1, 2, 0, 0xFF});
  EXPECT_TRUE(r.ReadBool());
  EXPECT_FALSE(r.ReadBool());
  EXPECT_FALSE(r.ReadBool());
  EXPECT_FALSE(r.ReadBool());
}

TEST(ByteBufferStream, StringsCarryALengthWordAndUtf16Units) {
  // Pairs a text with its full encoding; each case is checked in both directions.
  struct Case {
    std::optional<std::string> text;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {std::nullopt, {0x00, 0x00}},
      {std::string(), {0x01, 0x00}},
      {std::string("abc"), {0x07, 0x00, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00}},
      {std::string("\xC3\xA9"), {0x03, 0x00, 0xE9, 0x00}},               // e acute
      {std::string("\xF0\x9F\x98\x80"), {0x05, 0x00, 0x3D, 0xD8, 0x00, 0xDE}},  // a surrogate pair
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.value_or("<none>"));
    ByteBufferStream s;
    s.WriteString(c.text);
    EXPECT_EQ(s.Bytes(), c.bytes);
    ByteBufferStream r(s.Bytes());
    EXPECT_EQ(r.ReadString(), c.text);
    EXPECT_EQ(r.Remaining(), 0u);
  }
  // At most 32,766 units are written.
  ByteBufferStream s;
  // 40,000 units are cut to 32,766, which makes 2 + 65,532 = 65,534 bytes.
  s.WriteString(std::string(40000, 'x'));
  EXPECT_EQ(s.Bytes().size(), 2u + 2u * 32766u);
  // 65,533 is 0xFFFD, so the low byte FD comes first.
  EXPECT_EQ(s.Bytes()[0], 0xFD);  // 65533
  EXPECT_EQ(s.Bytes()[1], 0xFF);
  ByteBufferStream r(s.Bytes());
  EXPECT_EQ(r.ReadString()->size(), 32766u);
}

TEST(ByteBufferStream, ReadsPastTheDataFailWithoutMovingTheCursor) {
  ByteBufferStream r(Bytes{1, 2, 3});
  EXPECT_THROW(r.ReadInt(), System::IndexOutOfRangeException);
  EXPECT_EQ(r.CurrentIndex(), 0);
  // A length word promising more bytes than there are.
  ByteBufferStream s(Bytes{0x09, 0x00, 0x61, 0x00});
  // The word 9 asks for 8 bytes and 2 remain. The cursor returns to the start of the word, so the
  // caller can still read it in another way.
  EXPECT_THROW(s.ReadString(), System::IndexOutOfRangeException);
  EXPECT_EQ(s.CurrentIndex(), 0);
  // The data is 4 bytes long, so 4 would be the last index accepted.
  EXPECT_THROW(s.SetCurrentIndex(5), System::IndexOutOfRangeException);
}

TEST(ByteBufferStream, WritesAtTheCursorOverwriteAndGrow) {
  ByteBufferStream s;
  s.WriteInt(1);
  s.WriteInt(2);
  // The next write covers bytes 2 to 5, the end of the first int and the start of the second, and
  // leaves the size at 8.
  s.SetCurrentIndex(2);
  s.WriteInt(-1);
  EXPECT_EQ(s.Bytes(), (Bytes{1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
  // Starts at 6 with two bytes left, so it overwrites those and adds two more.
  s.WriteInt(3);
  EXPECT_EQ(s.Bytes().size(), 10u);
  EXPECT_THROW(s.WriteObject(nullptr), System::NotSupportedException);
  EXPECT_THROW(s.ReadObject(), System::NotSupportedException);
}

}  // namespace
}  // namespace Quarn::Serialization
