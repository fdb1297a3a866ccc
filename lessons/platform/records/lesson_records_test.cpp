/*
 * Checks how lesson records behave and travel: how a lesson's name is built and kept, which fields
 * survive a round trip, the exact bytes of three messages, the lesson link and the wire ids. Kind
 * and Counting supply fixed inputs, so the names come out as known text. The record tests share a
 * fixture with a current device and an installed lesson serializer, and several of them send a
 * record through Serialize and Deserialize and compare the copy. The link tests connect a client
 * through a room harness instead, because the link takes its region from the connection.
 */
#include "lessons/platform/records/lesson_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/serialization/data_linker.h"
#include "core/serialization/engine_stream_serializer.h"
#include "core/serialization/wire_hex_test_support.h"
#include "lessons/platform/lessons_test_support.h"
#include "lessons/platform/states/lesson_lobby_game_state.h"
#include "platform/room/room_harness.h"

namespace Dedoreruz {
namespace {

using Quarn::Serialization::EngineStreamSerializerUtil::Deserialize;
using Quarn::Serialization::EngineStreamSerializerUtil::Serialize;
using Bytes = std::vector<std::uint8_t>;
using Quarn::Serialization::Testing::FromHex;
using Quarn::Serialization::Testing::Hex;


// A lesson's name takes up only the kind's name; the state type is there to be compared after a
// round trip.
std::shared_ptr<LessonData> Kind(const std::string& name) {
  auto data = std::make_shared<LessonData>();
  data->SetName(name);
  data->SetStateType("Dedoreruz.States.LessonGameState");
  return data;
}

// Bytes 0 to 15 in order make the encoded form predictable: 16 bytes in base64 are 24 characters,
// two of them padding, and a lesson name carries the 22 without it. The first three bytes, 00 01
// 02, give "AAEC".
System::Guid Counting() {
  std::array<std::uint8_t, 16> bytes{};
  for (std::uint8_t i = 0; i < 16; ++i) bytes[i] = i;
  return System::Guid::FromBytes(bytes);
}

// Members are built in declaration order, so the device exists before the scope that makes it
// current, and both exist before SetUp installs the serializer. They are destroyed in the opposite
// order. GoogleTest builds a new fixture for each test, so each has its own device.
class LessonRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override { service = Testing::InstallLessonSerializer(); }
  Eng::Device device;
  Eng::Device::Scope scope{device};
  std::shared_ptr<Quarn::Serialization::EngineStreamSerializerService> service;
};

TEST_F(LessonRecordsTest, TheLessonNameIsTheKindAndTheEncodedGuid) {
  LessonInfo info(Kind("Classroom"), Counting(), nullptr);
  EXPECT_EQ(info.LessonName(), "Classroom_AAECAwQFBgcICQoLDA0ODw");
  // Computed once, then kept.
  info.Guid = System::Guid();
  EXPECT_EQ(info.LessonName(), "Classroom_AAECAwQFBgcICQoLDA0ODw");

  // ResetGuid drops the kept name too: the next LessonName call builds one from another guid, and
  // two resets give two different names.
  info.ResetGuid();
  const std::string next = info.LessonName();
  EXPECT_NE(next, "Classroom_AAECAwQFBgcICQoLDA0ODw");
  // With position 0, rfind can match only at the start, so this is a prefix test.
  EXPECT_EQ(next.rfind("Classroom_", 0), 0u);
  EXPECT_EQ(next.size(), std::string("Classroom_").size() + 22);
  info.ResetGuid();
  EXPECT_NE(info.LessonName(), next);
}

// The kind's part of the name is empty when the kind has no name, and
// when there is no kind at all.
TEST_F(LessonRecordsTest, ALessonWithoutAKindNameIsNamedByItsGuidAlone) {
  auto unnamed = std::make_shared<LessonData>();
  struct Case {
    const char* name;
    std::shared_ptr<LessonData> kind;
  };
  for (const auto& c : {Case{"kind without a name", unnamed}, Case{"no kind", nullptr}}) {
    SCOPED_TRACE(c.name);
    LessonInfo info(c.kind, Counting(), nullptr);
    // The underscore stays even with nothing in front of it.
    EXPECT_EQ(info.LessonName(), "_AAECAwQFBgcICQoLDA0ODw");
  }
}

TEST_F(LessonRecordsTest, TheWrittenNameTravelsAndTheGuidDoesNot) {
  auto info = std::make_shared<LessonInfo>(Kind("Classroom"), Counting(), std::make_shared<LessonSettings>());
  // The name has to be asked for before writing, since only a name already computed is written.
  // The reader's guid is zero, so equal names show that the text itself travelled; a name rebuilt
  // there would end in 22 letters A.
  const std::string name = info->LessonName();
  auto read = Deserialize<LessonInfo>(Serialize(info));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Guid, System::Guid());
  EXPECT_EQ(read->LessonName(), name);
  ASSERT_TRUE(read->Data);
  EXPECT_EQ(read->Data->Name(), std::optional<std::string>("Classroom"));
  EXPECT_EQ(read->Data->StateType(), std::optional<std::string>("Dedoreruz.States.LessonGameState"));
  ASSERT_TRUE(read->Settings);
}

TEST_F(LessonRecordsTest, ANameNeverComputedIsMadeFromTheZeroGuidOnTheReader) {
  // LessonName is not called on the writer, and writing does not compute it, so no name arrives.
  // The reader builds one from the kind, which did travel, and its own zero guid: 128 zero bits
  // encode as 22 groups of value 0, and 0 is the letter A.
  auto info = std::make_shared<LessonInfo>(Kind("Puzzles"), Counting(), nullptr);
  auto read = Deserialize<LessonInfo>(Serialize(info));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->LessonName(), "Puzzles_" + std::string(22, 'A'));
}

TEST_F(LessonRecordsTest, LessonInfoLayoutIsExact) {
  auto kind = std::make_shared<LessonData>();
  kind->SetName("K");
  auto info = std::make_shared<LessonInfo>(kind, System::Guid(), nullptr);
  // Called for its effect: it fills in the kept name, which would otherwise be written as missing.
  info->LessonName();
  // H, root 2; LessonInfo: Data 4, Settings 0, name "K_AAAA...A" (24 units);
  // LessonData: Name "K", StateType none; header: 2 objects, ids 25 and 24.
  std::string name;
  // Strings are written as UTF-16 with the low byte first, so each ASCII letter is its code and a
  // zero byte: "K" becomes 4B00.
  for (char c : std::string("K_") + std::string(22, 'A')) name += Hex(Bytes{static_cast<std::uint8_t>(c), 0});
  // H is 0x48 = 72, the position of the closing header: 4 bytes each for H, root, Data and
  // Settings, 2 + 48 for the lesson name, 4 for "K" and 2 for the missing state type. A string
  // starts with twice its length plus one, so 24 units give 49 = 0x31 and one unit gives 3; a
  // missing string is 0. A reference is twice the object's number counted from 1: 2 is the lesson,
  // 4 its kind.
  EXPECT_EQ(Hex(Serialize(info)), "48000000"
                                  "02000000"
                                  "04000000"
                                  "00000000"
                                  "3100" + name +
                                      "03004B00"
                                      "0000"
                                      "02000000"
                                      "19001800");
}

// The lobby's start packet: one reference to the lesson information, which
// travels in the same message.
TEST_F(LessonRecordsTest, TheLobbysStartPacketCarriesTheLessonInformationByReference) {
  auto kind = std::make_shared<LessonData>();
  kind->SetName("K");
  auto info = std::make_shared<LessonInfo>(kind, System::Guid(), nullptr);
  info->LessonName();
  auto packet = std::make_shared<States::LessonLobbyGameState::StartGamePacket>(info);
  // H = 76, root; the packet: object 2; the information: kind object 3, no
  // settings, "K_" and 22 letters A; the kind: "K", no state type; objects
  // of types 34, 25 and 24.
  std::string name;
  for (char c : std::string("K_") + std::string(22, 'A')) name += Hex(Bytes{static_cast<std::uint8_t>(c), 0});
  // The packet puts one 4-byte reference in front of the lesson, so H grows from 72 to 76, and the
  // objects behind it move up by one: the lesson is now reference 4 and the kind 6.
  const std::string exact = "4C000000" "02000000" "04000000" "06000000" "00000000" "3100" + name +
                            "03004B00" "0000" "03000000" "220019001800";
  EXPECT_EQ(Hex(Serialize(packet)), exact);
  // Reads the expected text, not the bytes just written, so the reader is held to the layout by
  // itself.
  auto read = Deserialize<States::LessonLobbyGameState::StartGamePacket>(FromHex(exact));
  ASSERT_TRUE(read && read->LessonInfo && read->LessonInfo->Data);
  EXPECT_EQ(read->LessonInfo->LessonName(), "K_" + std::string(22, 'A'));
  EXPECT_EQ(read->LessonInfo->Data->Name(), std::optional<std::string>("K"));
}

TEST_F(LessonRecordsTest, CreationSettingsKeepMissingAndEmptyActivitiesApart) {
  auto missing = std::make_shared<LessonCreationSettings>();
  const Bytes bytes = Serialize(missing);
  // H, root, difficulty none, count -1, one object of type 28.
  EXPECT_EQ(Hex(bytes), "0E000000" "02000000" "0000" "FFFFFFFF" "01000000" "1C00");
  EXPECT_FALSE(Deserialize<LessonCreationSettings>(bytes)->Activities.has_value());

  auto empty = std::make_shared<LessonCreationSettings>();
  empty->CurrentDifficultId = "";
  // Makes a list that is present but has no rows, unlike the missing list above, which went out as
  // count -1. The difficulty follows the same rule: "" must not come back as none.
  empty->Activities.emplace();
  auto read = Deserialize<LessonCreationSettings>(Serialize(empty));
  ASSERT_TRUE(read->Activities.has_value());
  EXPECT_TRUE(read->Activities->empty());
  EXPECT_EQ(read->CurrentDifficultId, std::optional<std::string>(""));
}

TEST_F(LessonRecordsTest, SettingsCarryTheirRowsAsLinksOnceTheCatalogueIsLinked) {
  auto row = std::make_shared<LessonActivityData>();
  row->Id = "Count_To_5";
  row->DetailId = "D1";
  row->OptionId = "O1";
  row->SkillId = "S";
  row->GroupId = 3;
  // A new row already holds a dictionary, so it can be filled at once.
  row->Properties->Set("TYPE", "2");
  row->Properties->Set("MAX", "5");

  auto settings = std::make_shared<LessonSettings>();
  settings->CreationSettings = std::make_shared<LessonCreationSettings>();
  settings->CreationSettings->CurrentDifficultId = "D1";
  // One row is referenced three times, twice in the list and once as ActivityData, to see that a
  // shared object stays shared.
  settings->CreationSettings->Activities = std::vector<std::shared_ptr<LessonActivityData>>{row, row};
  settings->ActivityData = row;

  // Not linked: the row travels once, in full, and comes back without its skill.
  const Bytes full = Serialize(settings);
  auto read = Deserialize<LessonSettings>(full);
  ASSERT_TRUE(read && read->ActivityData && read->CreationSettings);
  // Compares pointers: both references lead to one object on the reader, not to two equal copies.
  EXPECT_EQ(read->CreationSettings->Activities->at(0), read->ActivityData);
  EXPECT_EQ(read->ActivityData->Id, std::optional<std::string>("Count_To_5"));
  EXPECT_EQ(read->ActivityData->SkillId, std::optional<std::string>(""));
  EXPECT_EQ(read->ActivityData->GroupId, 3);
  ASSERT_EQ(read->ActivityData->Properties->Count(), 2);
  EXPECT_EQ((*read->ActivityData->Properties)["TYPE"], "2");

  // Linked as the catalogue service links its rows: only the link travels,
  // and the reader gets its own linked row.
  service->Serializer().Linker()->AddLink(row);
  const Bytes linked = Serialize(settings);
  auto viaLink = Deserialize<LessonSettings>(linked);
  EXPECT_EQ(viaLink->ActivityData, row);
  // The hex is "Count" in UTF-16, the start of the row's Id. Finding it in the full message shows
  // that the pattern is right, which gives its absence from the linked message a meaning.
  EXPECT_NE(Hex(full).find("43006F0075006E007400"), std::string::npos);  // "Count" written
  EXPECT_EQ(Hex(linked).find("43006F0075006E007400"), std::string::npos);  // and now not
}

TEST_F(LessonRecordsTest, AnActivityRowWithoutPropertiesKeepsAnEmptyDictionary) {
  auto row = std::make_shared<LessonActivityData>();
  // Takes away the dictionary that a new row starts with; the copy has an empty one all the same.
  row->Properties = nullptr;
  auto read = Deserialize<LessonActivityData>(Serialize(row));
  ASSERT_TRUE(read && read->Properties);
  EXPECT_EQ(read->Properties->Count(), 0);
  EXPECT_FALSE(read->Id.has_value());
  // On the copy Id is none while SectionId is an empty string, so a test for "no value" differs
  // between the two.
  EXPECT_EQ(read->SectionId, std::optional<std::string>(""));
}

TEST_F(LessonRecordsTest, ModesTravelWithoutTheirTablesAndThemesWithTheirModes) {
  auto mode = std::make_shared<Lessons::LessonMode>();
  EXPECT_EQ(mode->MaxRounds, 1);
  mode->Task = Lessons::LessonTask::Addition;
  mode->Min = 2;
  mode->Max = 9;
  mode->MaxRounds = 3;
  mode->Values = {{1, 2}, {3}};
  mode->Letters = {u'a'};
  auto theme = std::make_shared<Lessons::LessonTheme>();
  theme->Name = "Sea";
  theme->Modes = std::vector<std::shared_ptr<Lessons::LessonMode>>{mode};
  auto choice = std::make_shared<LessonSettings::ThemeSettings>();
  choice->SetTheme(theme);
  choice->SetMode(mode);

  auto read = Deserialize<LessonSettings::ThemeSettings>(Serialize(choice));
  ASSERT_TRUE(read && read->Theme() && read->Mode());
  EXPECT_EQ(read->Theme()->Name, std::optional<std::string>("Sea"));
  // The mode is reached through the theme's list and directly, and is still one object after
  // reading.
  EXPECT_EQ(read->Theme()->Modes->at(0), read->Mode());
  EXPECT_EQ(read->Mode()->Task, Lessons::LessonTask::Addition);
  EXPECT_EQ(read->Mode()->Max, 9);
  EXPECT_EQ(read->Mode()->MaxRounds, 3);
  EXPECT_TRUE(read->Mode()->Values.empty());
  EXPECT_TRUE(read->Mode()->Letters.empty());

  // Linked themes travel as links only.
  service->Serializer().Linker()->AddLink(theme);
  auto linked = Deserialize<LessonSettings::ThemeSettings>(Serialize(choice));
  EXPECT_EQ(linked->Theme(), theme);
  EXPECT_EQ(linked->Mode(), mode);
}

TEST(LessonInfoLink, TheLinkNamesTheRegionOfTheCurrentConnection) {
  Net::RoomHarness harness;
  auto& device = harness.AddDevice("teacher");
  auto& client = harness.Client(0);
  client.Settings().FixedRegion = "eu";
  ASSERT_TRUE(client.Connect());
  ASSERT_TRUE(harness.RunUntil([&] { return client.IsConnected(); }, 10));
  client.Settings().FixedRegion = "us";  // configured now, not connected with

  // LessonInfo is handed no client, so the connection is found through the current device; the
  // scope makes that the teacher's.
  Eng::Device::Scope scope(device);
  Testing::InstallLessonSerializer();
  LessonInfo info(Kind("Classroom"), Counting(), nullptr);
  EXPECT_EQ(info.GetLessonUrl("https://host/index.html"),
            "https://host/index.html?region=eu&lessonId=Classroom_AAECAwQFBgcICQoLDA0ODw");
}

// The values of the link are percent-encoded: a name that holds "&", "#"
// or a space stays one value of "lessonId"; letters, digits and "-._~"
// (every name and region in use) stay as they are.
TEST(LessonInfoLink, TheLinksValuesArePercentEncoded) {
  struct Case {
    const char* region;
    const char* kind;
    const char* link;
  };
  // Encoding works on the UTF-8 bytes: the two bytes C3 A9 of one accented letter become %C3%A9. A
  // space becomes %20, not a plus sign.
  const Case cases[] = {
      {"eu", "Classroom", "m?region=eu&lessonId=Classroom_AAECAwQFBgcICQoLDA0ODw"},
      {"us", "Wandering.Board~2", "m?region=us&lessonId=Wandering.Board~2_AAECAwQFBgcICQoLDA0ODw"},
      {"eu", "A&b", "m?region=eu&lessonId=A%26b_AAECAwQFBgcICQoLDA0ODw"},
      {"eu", "Tom's #1 lesson", "m?region=eu&lessonId=Tom%27s%20%231%20lesson_AAECAwQFBgcICQoLDA0ODw"},
      {"e u/2", "K=v?", "m?region=e%20u%2F2&lessonId=K%3Dv%3F_AAECAwQFBgcICQoLDA0ODw"},
      {"eu", "\xC3\xA9t\xC3\xA9", "m?region=eu&lessonId=%C3%A9t%C3%A9_AAECAwQFBgcICQoLDA0ODw"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Each case needs its own connection, because the region must be configured before Connect to
    // appear in the link.
    Net::RoomHarness harness;
    auto& device = harness.AddDevice("teacher");
    auto& client = harness.Client(0);
    client.Settings().FixedRegion = c.region;
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(harness.RunUntil([&] { return client.IsConnected(); }, 10));
    Eng::Device::Scope scope(device);
    Testing::InstallLessonSerializer();
    LessonInfo info(Kind(c.kind), Counting(), nullptr);
    EXPECT_EQ(info.GetLessonUrl("m"), c.link);
  }
}

TEST(LessonWireTypes, TheLessonSlotFillsItsRecordsAndReservesTheKinds) {
  const auto registry = Testing::LessonWireRegistry();
  ASSERT_EQ(registry->Count(), 40);
  for (std::int32_t id : {14, 15, 24, 25, 26, 27, 28, 29}) {
    SCOPED_TRACE(id);
    const auto& entry = registry->GetEntry(id);
    EXPECT_FALSE(entry.IsReserved());
    Eng::Device device;
    Eng::Device::Scope scope(device);
    // Goes both ways: the id creates an object, and that object's type must lead back to the same
    // id.
    EXPECT_EQ(registry->GetTypeID(*registry->Create(id)), id);
  }
  // These are the first and last ids of the reserved ranges 16-23, 30-33 and 35-40, where a range
  // set one too short would show.
  for (std::int32_t id : {16, 23, 30, 33, 35, 40}) EXPECT_TRUE(registry->GetEntry(id).IsReserved());
}

}  // namespace
}  // namespace Dedoreruz
