// The puzzles lesson's records on the wire: a piece's spawn record (the one
// element of a networked piece's creation data) and the round's start packet.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lessons/games/board/testing/board_test_support.h"
#include "lessons/games/puzzles/puzzles_lesson.h"
#include "platform/engine/device/device.h"

namespace Dedoreruz::Lessons::WanderingBoard {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Quarn::Serialization::EngineStreamSerializerUtil::Deserialize;
using Quarn::Serialization::EngineStreamSerializerUtil::Serialize;

class PuzzlesRecordsTest : public ::testing::Test {
 protected:
  Eng::Device device{Eng::DeviceOptions{}};
  Eng::Device::Scope scope{device};
  std::shared_ptr<Quarn::Serialization::EngineStreamSerializerService> serializer = Testing::InstallBoardSerializer();
};

// Header offset, root reference, the record's four fields (int32 Type,
// Value, Value2; bool IsAdditive), one object of type 32.
TEST_F(PuzzlesRecordsTest, SpawnRecordByteForByte) {
  auto dice = std::make_shared<PuzzlesLesson::PieceSpawnData>();
  dice->Type = 2;
  dice->Value = 4;
  const Bytes diceBytes = {0x15, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x04, 0x00,
                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x20, 0x00};
  EXPECT_EQ(Serialize(dice), diceBytes);
  auto sum = std::make_shared<PuzzlesLesson::PieceSpawnData>();
  sum->Value = 2;
  sum->Value2 = 3;
  sum->IsAdditive = true;
  const Bytes sumBytes = {0x15, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00,
                          0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x20, 0x00};
  EXPECT_EQ(Serialize(sum), sumBytes);
  auto read = Deserialize<PuzzlesLesson::PieceSpawnData>(sumBytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Type, 0);
  EXPECT_EQ(read->Value, 2);
  EXPECT_EQ(read->Value2, 3);
  EXPECT_TRUE(read->IsAdditive);
}

// The start packet (33): the settings' reference, then the totem index; the
// settings (30) hold only the base's two references, both none here.
TEST_F(PuzzlesRecordsTest, StartPacketByteForByte) {
  auto packet = std::make_shared<PuzzlesLesson::StartPacket>();
  packet->Settings = std::make_shared<PuzzlesLessonSettings>();
  packet->TotemIndex = 2;
  const Bytes expected = {0x18, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x00,
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
                          0x21, 0x00, 0x1E, 0x00};
  EXPECT_EQ(Serialize(packet), expected);
}

}  // namespace
}  // namespace Dedoreruz::Lessons::WanderingBoard
