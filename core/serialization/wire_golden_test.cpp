// The bytes of the representative lesson message (lesson_graph_sample.h,
// the graph the serializer benchmark measures), pinned byte for byte: the
// encoder's and decoder's internals may change, the message may not.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "core/serialization/engine_stream_serializer.h"
#include "core/serialization/lesson_graph_sample.h"

namespace Quarn::Serialization::Sample {
namespace {

// 1226 bytes: header word, the root reference, the 26 objects' contents,
// then the count and the type ids.
constexpr const char* kSampleMessage =
    "9204000002000000470043006f0075006e00740069006e006700200074006f0020007400770065006e00740079002000"
    "77006900740068002000740068006500200061006e0069006d0061006c00730003000000040000000800000006000000"
    "080000000a0000000c0000000e0000001000000012000000140000001000000016000000180000001a0000001c000000"
    "1e00000020000000220000002400000026000000280000002a0000002c0000002e000000300000003200000034000000"
    "09004600610072006d0055aa33001d0050007500700069006c0020006e0075006d006200650072002000310000000000"
    "00000000000000800103000000090062006c007500650000000f00670072006f00750070002d00610004000000020000"
    "001d0050007500700069006c0020006e0075006d00620065007200200032000a0000000000c03f000080be0003000000"
    "090062006c007500650000000f00670072006f00750070002d00610004000000020000001d0050007500700069006c00"
    "20006e0075006d00620065007200200033001400000000004040000000bf0103000000090062006c007500650000000f"
    "00670072006f00750070002d00610004000000020000001d0050007500700069006c0020006e0075006d006200650072"
    "00200034001e00000000009040000040bf0003000000090062006c007500650000000f00670072006f00750070002d00"
    "610004000000020000001d0050007500700069006c0020006e0075006d0062006500720020003500280000000000c040"
    "000080bf0103000000090062006c007500650000000f00670072006f00750070002d00610004000000020000001d0050"
    "007500700069006c0020006e0075006d0062006500720020003600320000000000f0400000a0bf000300000009006200"
    "6c007500650000000f00670072006f00750070002d00610004000000020000001d0050007500700069006c0020006e00"
    "75006d00620065007200200037003c000000000010410000c0bf0103000000090062006c007500650000000f00670072"
    "006f00750070002d00610004000000020000001d0050007500700069006c0020006e0075006d00620065007200200038"
    "0046000000000028410000e0bf0003000000090062006c007500650000000f00670072006f00750070002d0061000400"
    "000002000000000000000000000000000000050074003000010000000000000001000000050074003100020000000000"
    "000002000000050074003200030000000000000000000000050074003300000000000100000001000000050074003400"
    "010000000100000002000000050074003500020000000100000000000000050074003600030000000100000001000000"
    "050074003700000000000200000002000000050074003800010000000200000000000000050074003900020000000200"
    "000001000000070074003100300003000000020000000200000007007400310031000000000003000000000000000700"
    "740031003200010000000300000001000000070074003100330002000000030000000200000007007400310034000300"
    "0000030000000000000007007400310035001a0000002c0029002b002b002b002b002b002b002b002b002a002a002a00"
    "2a002a002a002a002a002a002a002a002a002a002a002a002a00";

// The digits are lower case like the pinned text, and the tests compare strings, so an upper-case
// digit would fail them even when the bytes agree. The high half of a byte comes first: 0x5A gives
// '5' (0x5A >> 4), then 'a' (0x5A & 15 = 10).
std::string Hex(std::span<const std::uint8_t> bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// The lesson is written as the root object, and whatever it references follows from there. The
// result is a span that owns nothing, so callers turn it into hex at once, before the serializer
// is used again or goes away.
std::span<const std::uint8_t> Encode(EngineStreamSerializer& s, const std::shared_ptr<Lesson>& lesson) {
  s.Serialize(lesson, [](const std::shared_ptr<Lesson>& root, StreamSerializer& w) { w.WriteObject(root); });
  return s.WrittenBytes();
}

// Takes the digits two at a time, so "9204" becomes 0x92, 0x04. The bound i + 1 < size leaves out
// an unpaired last digit and makes empty text give no bytes. A pair that does not start as a
// number makes std::stoi throw.
std::vector<std::uint8_t> FromHex(std::string_view hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

TEST(WireGolden, SampleLessonEncodesToThePinnedBytes) {
  // The message is 1226 bytes, more than the 1024 given here, so the first encode has to grow the
  // buffer and the second starts from the grown one.
  EngineStreamSerializer serializer(SampleRegistry(), 1024);
  auto lesson = MakeSampleLesson();
  EXPECT_EQ(Hex(Encode(serializer, lesson)), kSampleMessage);
  // A second message from the same (grown) buffer is the same.
  EXPECT_EQ(Hex(Encode(serializer, lesson)), kSampleMessage);
  // Each player's Owner points back to the lesson that holds the players, so the shared pointers
  // would keep the graph alive after the test if the cycle were not cut.
  BreakSampleCycles(lesson);
}

TEST(WireGolden, PinnedBytesDecodeToTheSampleAndEncodeAgainUnchanged) {
  EngineStreamSerializer reader(SampleRegistry(), 16);
  const std::vector<std::uint8_t> bytes = FromHex(kSampleMessage);
  // Two digits make a byte, so the pinned text must hold 2452 of them. A digit lost while editing
  // the text stops the test here, not somewhere inside the decoder.
  ASSERT_EQ(bytes.size(), 1226u);
  reader.SetBytes(bytes);
  auto lesson = reader.Deserialize<Lesson>();
  ASSERT_NE(lesson, nullptr);
  EXPECT_EQ(lesson->Name, "Counting to twenty with the animals");
  EXPECT_EQ(lesson->Round, 3);
  ASSERT_NE(lesson->Theme, nullptr);
  EXPECT_EQ(lesson->Theme->Name, "Farm");
  EXPECT_EQ(lesson->Theme->Color, 0x33AA55);
  ASSERT_TRUE(lesson->Players && lesson->Players->size() == 8u);
  // The expected values are formulas of the index: player 7 has Score 70, Position (10.5, -1.75)
  // and Ready false. The factors 1.5 and 0.25 give products that a float holds exactly, so plain
  // equality is enough.
  for (int i = 0; i < 8; ++i) {
    const auto& p = (*lesson->Players)[static_cast<std::size_t>(i)];
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Name, "Pupil number " + std::to_string(i + 1));
    EXPECT_EQ(p->Score, 10 * i);
    EXPECT_EQ(p->Position.x, 1.5f * static_cast<float>(i));
    // For i = 0 the product is -0.0f, which EXPECT_EQ takes as equal to 0.0f. Only the byte
    // comparison at the end of the test can notice a lost sign.
    EXPECT_EQ(p->Position.y, -0.25f * static_cast<float>(i));
    EXPECT_EQ(p->Ready, i % 2 == 0);
    // The middle tag is null, not an empty string. The two must stay apart through decoding, or
    // this comparison fails.
    const std::vector<std::optional<std::string>> tags{std::string("blue"), std::nullopt, std::string("group-a")};
    EXPECT_EQ(p->Tags, tags);
    // Compares pointers, not contents: a decoder that made a separate theme for each player would
    // fail here even with equal names and colors. The Owner check below works the same way.
    EXPECT_EQ(p->Theme, lesson->Theme);  // one shared theme
    EXPECT_EQ(p->Owner, lesson);         // the cycle back to the lesson
  }
  ASSERT_TRUE(lesson->Tiles && lesson->Tiles->size() == 16u);
  // Tiles are laid out row by row, four to a row. Tile 13 has X = 13 % 4 = 1, Y = 13 / 4 = 3, Kind
  // = 13 % 3 = 1 and the label "t13".
  for (int i = 0; i < 16; ++i) {
    const auto& t = (*lesson->Tiles)[static_cast<std::size_t>(i)];
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->X, i % 4);
    EXPECT_EQ(t->Y, i / 4);
    EXPECT_EQ(t->Kind, i % 3);
    EXPECT_EQ(t->Label, "t" + std::to_string(i));
  }
  // A separate serializer does the encoding, so the bytes depend on the decoded graph alone and
  // not on anything the reader still holds. This also covers what the field checks above leave
  // out.
  EngineStreamSerializer writer(SampleRegistry(), 16);
  EXPECT_EQ(Hex(Encode(writer, lesson)), kSampleMessage);
  BreakSampleCycles(lesson);
}

}  // namespace
}  // namespace Quarn::Serialization::Sample
