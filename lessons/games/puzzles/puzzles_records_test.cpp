// The puzzles lesson's records on the wire, byte for byte: the settings,
// the start packet and a piece's creation record.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/serialization/wire_hex_test_support.h"
#include "lessons/games/puzzles/puzzles_lesson.h"
#include "lessons/games/testing/lesson_games_test_support.h"

namespace Dedoreruz::Lessons::WanderingBoard {
namespace {

using Quarn::Serialization::EngineStreamSerializerUtil::Deserialize;
using Quarn::Serialization::EngineStreamSerializerUtil::Serialize;
using Quarn::Serialization::Testing::FromHex;
using Quarn::Serialization::Testing::Hex;

// The scope refers to the device, so the device is declared first. Members are destroyed in
// reverse order: the serializer service, the scope, then the device.
class PuzzlesRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override { service = ::Lessons::Games::Testing::InstallLessonGamesSerializer(); }
  Eng::Device device;
  Eng::Device::Scope scope{device};
  std::shared_ptr<Quarn::Serialization::EngineStreamSerializerService> service;
};

TEST_F(PuzzlesRecordsTest, TheStartPacketIsTheSettingsReferenceThenTheTotemIndex) {
  auto packet = std::make_shared<PuzzlesLesson::StartPacket>();
  packet->Settings = std::make_shared<PuzzlesLessonSettings>();
  packet->TotemIndex = 5;
  // H = 24, root; the packet: object 2, totem 5; the settings: the base's
  // two null references; objects of types 33 and 30.
  const std::string exact = "18000000" "02000000" "04000000" "05000000" "00000000" "00000000" "02000000" "21001E00";
  // The exact bytes are compared before reading back, because a round trip alone would also pass
  // if writer and reader changed together. H is 24 since six four-byte values, H itself included,
  // come before the object count.
  EXPECT_EQ(Hex(Serialize(packet)), exact);
  auto read = Deserialize<PuzzlesLesson::StartPacket>(FromHex(exact));
  // An assertion, not an expectation: the next line dereferences the packet.
  ASSERT_TRUE(read && read->Settings);
  EXPECT_EQ(read->TotemIndex, 5);
}

TEST_F(PuzzlesRecordsTest, APiecesRecordIsTypeValueSecondValueAndTheAdditionFlag) {
  auto piece = std::make_shared<PuzzlesLesson::PieceSpawnData>();
  piece->Type = 2;
  piece->Value = 3;
  piece->Value2 = 4;
  // All four fields get values that differ from the defaults, and the three numbers differ from
  // each other, so two swapped fields would show in the bytes.
  piece->IsAdditive = true;
  // H = 21, root; 2, 3, 4, true; one object of type 32.
  const std::string exact = "15000000" "02000000" "02000000" "03000000" "04000000" "01" "01000000" "2000";
  // H is 21 here: H and the root take 8 bytes, the three numbers 12 and the flag a single byte.
  EXPECT_EQ(Hex(Serialize(piece)), exact);
  auto read = Deserialize<PuzzlesLesson::PieceSpawnData>(FromHex(exact));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Type, 2);
  EXPECT_EQ(read->Value, 3);
  EXPECT_EQ(read->Value2, 4);
  EXPECT_TRUE(read->IsAdditive);
  // A plain piece: a dice of 4, no second value, not an addition.
  auto dice = std::make_shared<PuzzlesLesson::PieceSpawnData>();
  dice->Type = 2;
  dice->Value = 4;
  // Default values are written in full, so H stays 21 as for the addition above.
  EXPECT_EQ(Hex(Serialize(dice)), "15000000" "02000000" "02000000" "04000000" "00000000" "00" "01000000" "2000");
}

// The theme table: eight themes, each mode's task (Number 1, Pattern 2,
// Addition 4), range, rounds and fixed rows.
TEST_F(PuzzlesRecordsTest, TheThemesTableHoldsEveryModesTaskRangeRoundsAndRows) {
  using Rows = std::vector<std::vector<std::int32_t>>;
  // These local structs hide the lesson's own Mode and Theme inside this test and allow the table
  // below to be written as plain braces.
  struct Mode {
    std::int32_t task, min, max, rounds;
    Rows values;
  };
  struct Theme {
    std::string name;
    std::vector<Mode> modes;
  };
  // Tasks add up: 5 is Number with Addition, 3 is Number with Pattern, 2 is Pattern alone. The
  // sums of the fixed rows lie within their mode's range, for example 2+6 = 8 in 6..10. The last
  // mode has eight rows, which is four slots for each of its two rounds.
  const std::vector<Theme> expected = {
      {"Addition (number + number)", {{5, 0, 5, 1, {}}, {5, 6, 10, 1, {}}, {5, 0, 10, 1, {}}}},
      {"Perceptual Subitizing (patterns and numbers)", {{3, 1, 5, 1, {}}}},
      {"Conceptual Subitizing (patterns and numbers)", {{3, 6, 10, 1, {}}}},
      {"Subitizing (patterns and numbers)", {{3, 1, 10, 1, {}}}},
      {"Perceptual Subitizing (patterns)", {{2, 1, 5, 1, {}}}},
      {"Conceptual Subitizing (patterns)", {{2, 6, 10, 1, {}}}},
      {"Subitizing (patterns)", {{2, 1, 10, 1, {}}}},
      {"Pre-Assessment (number + number)",
       {{5, 0, 5, 1, {{0, 1}, {2, 1}, {3, 2}, {5, 0}}},
        {5, 6, 10, 1, {{2, 6}, {4, 6}, {5, 4}, {3, 7}}},
        {5, 11, 20, 2, {{10, 4}, {7, 7}, {5, 6}, {7, 5}, {9, 6}, {8, 4}, {7, 8}, {6, 7}}}}},
  };
  const auto& themes = PuzzlesLesson::Themes();
  // The loop indexes both tables with one counter, so a difference in size must stop the test
  // here.
  ASSERT_EQ(themes.size(), expected.size());
  for (std::size_t t = 0; t < expected.size(); ++t) {
    SCOPED_TRACE(expected[t].name);
    // The theme, its name and its mode list are all pointers that the following lines dereference.
    ASSERT_TRUE(themes[t] && themes[t]->Name && themes[t]->Modes);
    EXPECT_EQ(*themes[t]->Name, expected[t].name);
    const auto& modes = *themes[t]->Modes;
    ASSERT_EQ(modes.size(), expected[t].modes.size());
    for (std::size_t m = 0; m < modes.size(); ++m) {
      // With the theme's name above, this tells which entry a failure belongs to, as the
      // expectations themselves only show values.
      SCOPED_TRACE("mode " + std::to_string(m));
      const auto& want = expected[t].modes[m];
      ASSERT_TRUE(modes[m]);
      EXPECT_EQ(static_cast<std::int32_t>(modes[m]->Task), want.task);
      EXPECT_EQ(modes[m]->Min, want.min);
      EXPECT_EQ(modes[m]->Max, want.max);
      EXPECT_EQ(modes[m]->MaxRounds, want.rounds);
      EXPECT_EQ(modes[m]->Values, want.values);
    }
  }
}

}  // namespace
}  // namespace Dedoreruz::Lessons::WanderingBoard
