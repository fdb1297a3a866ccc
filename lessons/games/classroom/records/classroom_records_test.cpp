// The classroom level and lesson settings records on the wire, byte for
// byte, and the classroom level table read from a small text.
#include "lessons/games/classroom/records/classroom_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/serialization/engine_stream_serializer.h"
#include "core/serialization/wire_hex_test_support.h"
#include "lessons/games/classroom/content/classroom_service.h"
#include "lessons/games/classroom/online/classroom_lesson.h"
#include "lessons/games/testing/lesson_games_test_support.h"
#include "platform/engine/device/device.h"

namespace Halcyra::App::Classroom::Data {
namespace {

using Quarn::Serialization::EngineStreamSerializerUtil::Deserialize;
using Quarn::Serialization::EngineStreamSerializerUtil::Serialize;
using Bytes = std::vector<std::uint8_t>;
using Quarn::Serialization::Testing::FromHex;
using Quarn::Serialization::Testing::Hex;

std::optional<std::string> Text(const PropertyDictionaryPtr& properties, const std::string& key) {
  const std::any* value = properties ? properties->Find(key) : nullptr;
  const auto* text = value ? std::any_cast<std::string>(value) : nullptr;
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

class ClassroomRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override { service = ::Lessons::Games::Testing::InstallLessonGamesSerializer(); }
  Eng::Device device;
  Eng::Device::Scope scope{device};
  std::shared_ptr<Quarn::Serialization::EngineStreamSerializerService> service;
};

TEST_F(ClassroomRecordsTest, ALevelWithOneActivityIsWrittenInItsFieldOrder) {
  auto activity = std::make_shared<ClassroomActivityData>();
  activity->LevelId = "V";
  activity->Config = "Dots";
  activity->Properties = NewPropertyDictionary();
  activity->Properties->Set("MIN", std::any(std::string("2")));
  auto level = std::make_shared<ClassroomLevelData>();
  level->Id = "L1";
  level->Result = 1;
  level->Activities = std::vector<std::shared_ptr<ClassroomActivityData>>{activity};

  // H = 60, root object 1; the level: "L1", no block, result 1, one
  // activity (object 2); the activity: no id, "V", "Dots", one pair
  // "MIN" = "2"; two objects of types 13 and 10.
  const std::string exact =
      "3C000000" "02000000"
      "05004C003100" "0000" "01000000" "01000000" "04000000"
      "0000" "03005600" "090044006F0074007300"
      "01000000" "07004D0049004E00" "03003200"
      "02000000" "0D000A00";
  EXPECT_EQ(Hex(Serialize(level)), exact);

  auto read = Deserialize<ClassroomLevelData>(FromHex(exact));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Id, std::optional<std::string>("L1"));
  EXPECT_FALSE(read->BlockId.has_value());
  EXPECT_EQ(read->Result, 1);
  ASSERT_TRUE(read->Activities.has_value());
  ASSERT_EQ(read->Activities->size(), 1u);
  const auto& entry = read->Activities->at(0);
  EXPECT_FALSE(entry->Id.has_value());
  EXPECT_EQ(entry->LevelId, std::optional<std::string>("V"));
  EXPECT_EQ(entry->Config, std::optional<std::string>("Dots"));
  EXPECT_EQ(Text(entry->Properties, "MIN"), std::optional<std::string>("2"));
}

TEST_F(ClassroomRecordsTest, ALevelKeepsAMissingAndAnEmptyActivityListApart) {
  struct Case {
    const char* name;
    std::optional<std::vector<std::shared_ptr<ClassroomActivityData>>> activities;
    const char* hex;  // H = 20, root, no id, no block, result 0, the count
  };
  const std::vector<Case> cases = {
      {"missing", std::nullopt, "14000000" "02000000" "0000" "0000" "00000000" "FFFFFFFF" "01000000" "0D00"},
      {"empty", std::vector<std::shared_ptr<ClassroomActivityData>>{},
       "14000000" "02000000" "0000" "0000" "00000000" "00000000" "01000000" "0D00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto level = std::make_shared<ClassroomLevelData>();
    level->Activities = c.activities;
    EXPECT_EQ(Hex(Serialize(level)), c.hex);
    auto read = Deserialize<ClassroomLevelData>(FromHex(c.hex));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Activities.has_value(), c.activities.has_value());
    EXPECT_EQ(read->ActivityCount(), 0);
  }
}

TEST_F(ClassroomRecordsTest, LessonSettingsWriteTheBaseFieldsThenTheLevelAndTheStartIndex) {
  auto row = std::make_shared<Dedoreruz::LessonActivityData>();
  row->Id = "A";
  row->SkillId = "Z";  // not carried
  row->GroupId = 2;
  row->Properties->Set("K", "v");
  auto settings = std::make_shared<Dedoreruz::ClassroomLessonSettings>();
  settings->CreationSettings = std::make_shared<Dedoreruz::LessonCreationSettings>();
  settings->CreationSettings->CurrentDifficultId = "D1";
  settings->CreationSettings->Activities = std::vector<std::shared_ptr<Dedoreruz::LessonActivityData>>{row};
  settings->ActivityData = row;
  settings->LevelData = std::make_shared<ClassroomLevelData>();
  settings->LevelData->Id = "L";
  settings->LevelData->BlockId = "B";
  settings->LevelData->Activities.emplace();
  settings->StartActivityIndex = 2;

  // H = 84, root object 1. The settings: creation settings (object 2),
  // activity row (object 3), level (object 4), start index 2. The creation
  // settings: "D1", one row (object 3). The row: "A", five empty texts,
  // group 2, one pair "K" = "v". The level: "L", "B", result 0, no
  // activities. Four objects of types 20, 28, 29, 13.
  const std::string exact =
      "54000000" "02000000"
      "04000000" "06000000" "08000000" "02000000"
      "050044003100" "01000000" "06000000"
      "03004100" "0100" "0100" "0100" "0100" "0100" "02000000" "01000000" "03004B00" "03007600"
      "03004C00" "03004200" "00000000" "00000000"
      "04000000" "14001C001D000D00";
  EXPECT_EQ(Hex(Serialize(settings)), exact);

  auto read = Deserialize<Dedoreruz::ClassroomLessonSettings>(FromHex(exact));
  ASSERT_TRUE(read && read->CreationSettings && read->ActivityData && read->LevelData);
  EXPECT_EQ(read->StartActivityIndex, 2);
  EXPECT_EQ(read->CreationSettings->CurrentDifficultId, std::optional<std::string>("D1"));
  ASSERT_EQ(read->CreationSettings->Activities->size(), 1u);
  EXPECT_EQ(read->CreationSettings->Activities->at(0), read->ActivityData) << "one row, referred to twice";
  EXPECT_EQ(read->ActivityData->GroupId, 2);
  EXPECT_EQ(read->ActivityData->SkillId, std::optional<std::string>(""));
  EXPECT_EQ(read->LevelData->BlockId, std::optional<std::string>("B"));
  ASSERT_TRUE(read->LevelData->Activities.has_value());
  EXPECT_TRUE(read->LevelData->Activities->empty());
}

TEST_F(ClassroomRecordsTest, SettingsWithoutALevelWriteTheNullReference) {
  auto settings = std::make_shared<Dedoreruz::ClassroomLessonSettings>();
  settings->StartActivityIndex = -1;
  // H = 24, root; three null references and -1; one object of type 20.
  const std::string exact = "18000000" "02000000" "00000000" "00000000" "00000000" "FFFFFFFF" "01000000" "1400";
  EXPECT_EQ(Hex(Serialize(settings)), exact);
  auto read = Deserialize<Dedoreruz::ClassroomLessonSettings>(FromHex(exact));
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->LevelData);
  EXPECT_EQ(read->StartActivityIndex, -1);
}

// The lesson's start packet: one reference to the settings, which travel
// in the same message.
TEST_F(ClassroomRecordsTest, TheStartPacketCarriesTheSettingsByReference) {
  auto packet = std::make_shared<Dedoreruz::Lessons::Classroom::ClassroomLesson::StartPacket>();
  packet->Settings = std::make_shared<Dedoreruz::ClassroomLessonSettings>();
  packet->Settings->StartActivityIndex = 1;
  // H = 28, root; the packet: object 2; the settings: three null
  // references and 1; objects of types 18 and 20.
  const std::string exact =
      "1C000000" "02000000" "04000000" "00000000" "00000000" "00000000" "01000000" "02000000" "12001400";
  EXPECT_EQ(Hex(Serialize(packet)), exact);
  auto read = Deserialize<Dedoreruz::Lessons::Classroom::ClassroomLesson::StartPacket>(FromHex(exact));
  ASSERT_TRUE(read && read->Settings);
  EXPECT_EQ(read->Settings->StartActivityIndex, 1);
}

// Levels in column 0, activities in column 1, each activity's row naming
// its parameters from column 2 on and the row below it holding the values.
TEST(ClassroomLevelTable, LevelsActivitiesAndParametersFromASmallText) {
  Eng::Device device;
  Eng::Device::Scope scope(device);
  const std::string text =
      "level,activity,p1,p2\n"
      "L1,Dots,min,max\n"   // L1 starts; Dots names min and max
      ",,2,5\n"             // Dots: MIN 2, MAX 5
      ",Count,type,\n"      // Count names type and nothing
      ",,say,x\n"           // Count: TYPE say (x has no name)
      "L1,Tap,Min,min\n"    // the same level name stays in L1
      ",,1,3\n"             // Tap: MIN 1, then MIN 3 over it
      "L2,,,\n"             // L2 starts, no activity on its row
      ",Trace,n,\n"         // Trace names n ...
      ",Next,a\n"           // ... but the next row is an activity: Trace has nothing
      ",,7\n"               // Next: A 7
      "L1,,,\n";            // L1 after L2 is a new level
  const auto levels = ClassroomService::LoadConfig(text);
  ASSERT_EQ(levels.size(), 3u);

  struct Expected {
    std::string config;
    std::vector<std::pair<std::string, std::string>> properties;  // none: no dictionary
  };
  const std::vector<std::pair<std::string, std::vector<Expected>>> expected = {
      {"L1", {{"Dots", {{"MIN", "2"}, {"MAX", "5"}}}, {"Count", {{"TYPE", "say"}}}, {"Tap", {{"MIN", "3"}}}}},
      {"L2", {{"Trace", {}}, {"Next", {{"A", "7"}}}}},
      {"L1", {}},
  };
  for (std::size_t l = 0; l < expected.size(); ++l) {
    SCOPED_TRACE("level " + std::to_string(l));
    const auto& level = levels[l];
    EXPECT_EQ(level->Id, std::optional<std::string>(expected[l].first));
    EXPECT_FALSE(level->BlockId.has_value());
    EXPECT_EQ(level->Result, 0);
    ASSERT_TRUE(level->Activities.has_value()) << "a level without activities has an empty list";
    ASSERT_EQ(level->Activities->size(), expected[l].second.size());
    for (std::size_t a = 0; a < expected[l].second.size(); ++a) {
      const auto& activity = level->Activities->at(a);
      const auto& want = expected[l].second[a];
      SCOPED_TRACE(want.config);
      EXPECT_EQ(activity->Config, std::optional<std::string>(want.config));
      if (want.properties.empty()) {
        EXPECT_FALSE(activity->Properties) << "no dictionary without a stored pair";
        continue;
      }
      ASSERT_TRUE(activity->Properties);
      ASSERT_EQ(activity->Properties->size(), want.properties.size());
      std::size_t i = 0;
      for (const auto& [key, value] : *activity->Properties) {
        EXPECT_EQ(key, want.properties[i].first);
        EXPECT_EQ(std::any_cast<std::string>(value), want.properties[i].second);
        ++i;
      }
    }
  }
  // The table's dictionaries compare keys without regard to case.
  EXPECT_EQ(Text(levels[0]->Activities->at(0)->Properties, "min"), std::optional<std::string>("2"));
  EXPECT_EQ(Text(levels[0]->Activities->at(1)->Properties, "Type"), std::optional<std::string>("say"));
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Data
