// The partner lesson's records on the wire, byte for byte: the creation
// settings (31: the two inherited references, then the section, level and
// activity indexes) and the start packet (19: the settings as a reference).
#include <gtest/gtest.h>

#include <string>

#include "core/serialization/wire_hex_test_support.h"
#include "lessons/games/partner/velmora_lesson.h"
#include "lessons/games/testing/lesson_games_test_support.h"

namespace Dedoreruz::Lessons::Velmora {
namespace {

using Quarn::Serialization::EngineStreamSerializerUtil::Deserialize;
using Quarn::Serialization::EngineStreamSerializerUtil::Serialize;
using Quarn::Serialization::Testing::FromHex;
using Quarn::Serialization::Testing::Hex;

class VelmoraRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override { service = ::Lessons::Games::Testing::InstallLessonGamesSerializer(); }
  Eng::Device device;
  Eng::Device::Scope scope{device};
  std::shared_ptr<Quarn::Serialization::EngineStreamSerializerService> service;
};

std::shared_ptr<VelmoraCreationSettings> Settings(std::int32_t section, std::int32_t level, std::int32_t activity) {
  auto settings = std::make_shared<VelmoraCreationSettings>();
  settings->SectionIndex = section;
  settings->LevelDataIndex = level;
  settings->ActivityIndex = activity;
  return settings;
}

TEST_F(VelmoraRecordsTest, TheCreationSettingsAreTheTwoReferencesThenTheThreeIndexes) {
  struct Case {
    std::int32_t section, level, activity;
    std::string indexes;  // three little-endian int32
  };
  const Case cases[] = {
      {0, 0, 0, "00000000" "00000000" "00000000"},
      {2, 1, 5, "02000000" "01000000" "05000000"},
      {1, 0, 258, "01000000" "00000000" "02010000"},
      {-1, 7, 65536, "FFFFFFFF" "07000000" "00000100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.indexes);
    // H = 28, root (object 1); CreationSettings and ActivityData null, the
    // indexes; one object of type 31.
    const std::string exact = "1C000000" "02000000" "00000000" "00000000" + c.indexes + "01000000" "1F00";
    EXPECT_EQ(Hex(Serialize(Settings(c.section, c.level, c.activity))), exact);
    auto read = Deserialize<VelmoraCreationSettings>(FromHex(exact));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->SectionIndex, c.section);
    EXPECT_EQ(read->LevelDataIndex, c.level);
    EXPECT_EQ(read->ActivityIndex, c.activity);
    EXPECT_FALSE(read->CreationSettings);
    EXPECT_FALSE(read->ActivityData);
  }
}

TEST_F(VelmoraRecordsTest, TheStartPacketIsTheSettingsReference) {
  auto packet = std::make_shared<VelmoraLesson::StartPacket>(Settings(2, 1, 3));
  // H = 32, root; the packet: the settings, object 2; the settings: two
  // null references, 2, 1, 3; objects of types 19 and 31.
  const std::string exact = "20000000" "02000000" "04000000" "00000000" "00000000" "02000000" "01000000" "03000000"
                            "02000000" "13001F00";
  EXPECT_EQ(Hex(Serialize(packet)), exact);
  auto read = Deserialize<VelmoraLesson::StartPacket>(FromHex(exact));
  ASSERT_TRUE(read && read->Settings);
  EXPECT_EQ(read->Settings->SectionIndex, 2);
  EXPECT_EQ(read->Settings->LevelDataIndex, 1);
  EXPECT_EQ(read->Settings->ActivityIndex, 3);
  // Without settings: a null reference and the packet's type alone.
  EXPECT_EQ(Hex(Serialize(std::make_shared<VelmoraLesson::StartPacket>())), "0C000000" "02000000" "00000000" "01000000" "1300");
}

}  // namespace
}  // namespace Dedoreruz::Lessons::Velmora
