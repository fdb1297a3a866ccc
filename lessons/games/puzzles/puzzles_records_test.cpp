// The puzzles lesson's records on the wire, byte for byte: the settings,
// the start packet and a piece's creation record.
#include <gtest/gtest.h>

#include <string>

#include "core/serialization/wire_hex_test_support.h"
#include "lessons/games/puzzles/puzzles_lesson.h"
#include "lessons/games/testing/lesson_games_test_support.h"

namespace Dedoreruz::Lessons::WanderingBoard {
namespace {

using Quarn::Serialization::EngineStreamSerializerUtil::Deserialize;
using Quarn::Serialization::EngineStreamSerializerUtil::Serialize;
using Quarn::Serialization::Testing::FromHex;
using Quarn::Serialization::Testing::Hex;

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
  EXPECT_EQ(Hex(Serialize(packet)), exact);
  auto read = Deserialize<PuzzlesLesson::StartPacket>(FromHex(exact));
  ASSERT_TRUE(read && read->Settings);
  EXPECT_EQ(read->TotemIndex, 5);
}

TEST_F(PuzzlesRecordsTest, APiecesRecordIsTypeValueSecondValueAndTheAdditionFlag) {
  auto piece = std::make_shared<PuzzlesLesson::PieceSpawnData>();
  piece->Type = 2;
  piece->Value = 3;
  piece->Value2 = 4;
  piece->IsAdditive = true;
  // H = 21, root; 2, 3, 4, true; one object of type 32.
  const std::string exact = "15000000" "02000000" "02000000" "03000000" "04000000" "01" "01000000" "2000";
  EXPECT_EQ(Hex(Serialize(piece)), exact);
  auto read = Deserialize<PuzzlesLesson::PieceSpawnData>(FromHex(exact));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Type, 2);
  EXPECT_EQ(read->Value, 3);
  EXPECT_EQ(read->Value2, 4);
  EXPECT_TRUE(read->IsAdditive);
}

}  // namespace
}  // namespace Dedoreruz::Lessons::WanderingBoard
