/*
 * Pins the exact bytes the buffer codecs write and the values they read back, for numbers, pairs,
 * strings and counted lists. The tests mostly write into an array sized to fit, compare it byte by
 * byte, set the position back and read the values in the order they were written. The position is
 * a plain variable passed by reference, so without that reset a read would carry on from where the
 * last write ended.
 */
#include "core/serialization/buffer_extensions.h"

#include <gtest/gtest.h>

#include <vector>

namespace Quarn::Serialization {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace BE = BufferExtensions;

// Has just the public X and Y that the pair templates use, so the tests can run them with a type
// other than the default Integer2.
struct Point {
  std::int32_t X = 0;
  std::int32_t Y = 0;
};
struct Fixed {
  FInt X;
  FInt Y;
};

TEST(BufferExtensions, PrimitivesAreLittleEndianAndAdvanceThePosition) {
  // The writes below take 1 + 1 + 2 + 2 + 4 + 4 + 8 + 8 = 30 bytes, so they fill the array
  // exactly.
  Bytes buffer(30);
  std::int32_t pos = 0;
  BE::ToBuffer(true, buffer, pos);
  BE::ToBuffer(std::uint8_t{0xAB}, buffer, pos);
  BE::ToBuffer(std::int16_t{-2}, buffer, pos);
  BE::ToBuffer(std::uint16_t{0x1234}, buffer, pos);
  BE::ToBuffer(std::int32_t{-2}, buffer, pos);
  BE::ToBuffer(1.0f, buffer, pos);
  BE::ToBuffer(FInt::FromRaw(0x0102030405060708LL), buffer, pos);
  BE::ToBuffer(std::int64_t{-1}, buffer, pos);
  EXPECT_EQ(pos, 30);
  EXPECT_EQ(buffer, (Bytes{0x01, 0xAB, 0xFE, 0xFF, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF,
                           0x00, 0x00, 0x80, 0x3F, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03,
                           0x02, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  // Starts behind the bool's byte at 0, which has no reader of its own among these codecs.
  pos = 1;
  EXPECT_EQ(BE::ReadByte(buffer, pos), 0xAB);
  EXPECT_EQ(BE::ReadShort(buffer, pos), -2);
  EXPECT_EQ(BE::ReadUShort(buffer, pos), 0x1234);
  EXPECT_EQ(BE::ReadInt32(buffer, pos), -2);
  EXPECT_EQ(BE::ReadFloat(buffer, pos), 1.0f);
  EXPECT_EQ(BE::ReadFInt(buffer, pos).RawValue, 0x0102030405060708LL);
  EXPECT_EQ(BE::ReadLong(buffer, pos), -1);
}

TEST(BufferExtensions, BigEndianAndCompactForms) {
  const Bytes word{0x00, 0x00, 0x01, 0x02};
  std::int32_t pos = 0;
  EXPECT_EQ(BE::ReadInt32BigEndian(word, pos), 258);
  pos = 0;
  // The same four bytes taken lowest first are 0x02010000, which is 33619968.
  EXPECT_EQ(BE::ReadInt32(word, pos), 33619968);

  // Integer2 keeps the low 16 bits of each coordinate.
  Bytes pair(4);
  pos = 0;
  // 70000 is 0x11170; its low 16 bits, 0x1170, go out as 70 11 and come back as 4464. -2 fits in
  // 16 bits and survives by sign extension.
  BE::ToBuffer(Point{70000, -2}, pair, pos);
  EXPECT_EQ(pair, (Bytes{0x70, 0x11, 0xFE, 0xFF}));
  pos = 0;
  const Point back = BE::ReadInteger2<Point>(pair, pos);
  EXPECT_EQ(back.X, 4464);
  EXPECT_EQ(back.Y, -2);

  // The optional pair: a flag other than 1 is none and only the flag is read.
  Bytes optional(6);
  pos = 0;
  // A present pair takes 5 bytes and an absent one a single flag byte, which together fill the
  // six.
  BE::ToBuffer(std::optional<Point>(Point{3, 4}), optional, pos);
  BE::ToBuffer(std::optional<Point>(), optional, pos);
  EXPECT_EQ(optional, (Bytes{0x01, 0x03, 0x00, 0x04, 0x00, 0x00}));
  const Bytes flagTwo{0x02, 0x01, 0x02, 0x03, 0x04};
  pos = 0;
  EXPECT_FALSE(BE::ReadVector2IntNullable<Point>(flagTwo, pos));
  EXPECT_EQ(pos, 1);

  Bytes scalars(16);
  pos = 0;
  BE::ToBuffer(Fixed{FInt::FromRaw(1), FInt::FromRaw(-1)}, scalars, pos);
  pos = 0;
  const Fixed f = BE::ReadScalar2<Fixed>(scalars, pos);
  EXPECT_EQ(f.X.RawValue, 1);
  EXPECT_EQ(f.Y.RawValue, -1);
}

TEST(BufferExtensions, Strings) {
  Bytes buffer(12);
  std::int32_t pos = 0;
  // Three units give the word 2 × 3 + 1 = 7. None is the word 0 and the empty string the word 1,
  // so the two stay distinct when read back.
  BE::ToBufferShort(std::string("abc"), buffer, pos);
  BE::ToBufferShort(std::nullopt, buffer, pos);
  BE::ToBufferShort(std::string(), buffer, pos);
  EXPECT_EQ(pos, 12);
  EXPECT_EQ(buffer, (Bytes{0x07, 0x00, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00}));
  pos = 0;
  EXPECT_EQ(BE::ReadShortString(buffer, pos), "abc");
  EXPECT_EQ(BE::ReadShortString(buffer, pos), std::nullopt);
  EXPECT_EQ(BE::ReadShortString(buffer, pos), "");

  // The word here is the plain byte count, 6 for three units, where the short form would hold 7.
  const Bytes longForm{0x06, 0x00, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00};
  pos = 0;
  EXPECT_EQ(BE::ReadLongString(longForm, pos), "abc");
  EXPECT_EQ(pos, 8);
  // The UTF-8 bytes C3 A9 are one character, U+00E9, and so become one unit.
  EXPECT_EQ(BE::ToBytes("\xC3\xA9!"), (Bytes{0xE9, 0x00, 0x21, 0x00}));
}

TEST(BufferExtensions, AccessesOutsideTheArrayFail) {
  // A string write with too little room fails part-way: its word and the
  // units that fit stay written.
  Bytes buffer(5, 0xEE);
  std::int32_t pos = 0;
  // The text needs 8 bytes. The word and the first unit take 4, and the one byte left cannot hold
  // half a unit, so it keeps its 0xEE.
  EXPECT_THROW(BE::ToBufferShort(std::string("abc"), buffer, pos), System::IndexOutOfRangeException);
  EXPECT_EQ(buffer, (Bytes{0x07, 0x00, 0x61, 0x00, 0xEE}));
  EXPECT_EQ(pos, 4);

  // A fixed-size write or read that does not fit touches nothing.
  pos = 3;
  // Two bytes remain from position 3, fewer than the four needed; the range check runs before the
  // store.
  EXPECT_THROW(BE::ToBuffer(std::int32_t{1}, buffer, pos), System::IndexOutOfRangeException);
  EXPECT_EQ(pos, 3);
  EXPECT_THROW(BE::ReadLong(buffer, pos), System::IndexOutOfRangeException);
  pos = -1;
  EXPECT_THROW(BE::ReadByte(buffer, pos), System::IndexOutOfRangeException);
  // A length word promising more than the array holds.
  const Bytes promise{0x09, 0x00, 0x61, 0x00};
  pos = 0;
  // The word 9 promises 8 bytes and only 2 follow. The position has to return to 0 rather than
  // stay behind the word.
  EXPECT_THROW(BE::ReadShortString(promise, pos), System::IndexOutOfRangeException);
  EXPECT_EQ(pos, 0);
}

TEST(BufferExtensions, CountedArrays) {
  // The capacity is 4 but Count is 2, and only counted items are written: 2 + 2 × 4 = 10 bytes.
  Collections::Array<std::int32_t> items(4);
  items.Add(5);
  items.Add(-1);
  Bytes buffer(10);
  std::int32_t pos = 0;
  auto write = [](std::int32_t v, std::span<std::uint8_t> b, std::int32_t& p) { BE::ToBuffer(v, b, p); };
  auto read = [](std::span<const std::uint8_t> b, std::int32_t& p) { return BE::ReadInt32(b, p); };
  BE::ToBuffer(&items, buffer, pos, write);
  EXPECT_EQ(buffer, (Bytes{0x02, 0x00, 0x05, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
  pos = 0;
  auto back = BE::ReadArray<std::int32_t>(buffer, pos, read);
  // An assertion rather than an expectation, so that a wrong count ends the test before the items
  // are indexed.
  ASSERT_EQ(back->Count, 2);
  EXPECT_EQ(back->Items[0], 5);
  EXPECT_EQ(back->Items[1], -1);

  // None and empty are written alike and read back as an empty array.
  Bytes none(2, 0xEE);
  pos = 0;
  // The cast gives the template its item type, which cannot be deduced from a bare nullptr.
  BE::ToBuffer(static_cast<const Collections::Array<std::int32_t>*>(nullptr), none, pos, write);
  EXPECT_EQ(none, (Bytes{0x00, 0x00}));
  // With room for one item, the array must grow to take the two-item list that buffer still holds.
  Collections::Array<std::int32_t> into(1);
  pos = 0;
  BE::ReadArray<std::int32_t>(buffer, into, pos, read);
  EXPECT_EQ(into.Count, 2);
  EXPECT_EQ(into.Items[1], -1);

  // A count the rest of the array cannot hold fails before anything is made.
  const Bytes huge{0xFF, 0xFF, 0x01};
  pos = 0;
  // The count is 65,535 with one byte behind it, so the read fails before an array of that size is
  // allocated.
  EXPECT_THROW(BE::ReadArray<std::int32_t>(huge, pos, read), System::IndexOutOfRangeException);
  EXPECT_EQ(pos, 0);
}

}  // namespace
}  // namespace Quarn::Serialization
