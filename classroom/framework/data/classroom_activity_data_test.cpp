// The activity entry on the wire (type 10) and its task properties.
#include "classroom/framework/data/classroom_activity_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classroom/framework/classroom_framework_types.h"
#include "core/collections/properties_dictionary_utils.h"
#include "core/serialization/engine_stream_serializer.h"
#include "core/serialization/wire_hex_test_support.h"
#include "core/serialization/wire_type_table.h"
#include "lessons/platform/records/lessons_wire_types.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace Halcyra::App::Classroom::Data {
namespace {

using Quarn::Serialization::EngineStreamSerializerUtil::Deserialize;
using Quarn::Serialization::EngineStreamSerializerUtil::Serialize;
using Bytes = std::vector<std::uint8_t>;
using Quarn::Serialization::Testing::FromHex;
using Quarn::Serialization::Testing::Hex;



// The registry is built once and shared by the tests in this file. The classroom types are
// registered first, and the library's fill function is set before the registry is created from it,
// so that type 10 is known.
std::shared_ptr<const Quarn::Serialization::TypeCreatorStream> Registry() {
  static const std::shared_ptr<const Quarn::Serialization::TypeCreatorStream> registry = [] {
    RegisterClassroomFrameworkTypes();
    auto libraries = Dedoreruz::LessonWireTypeLibraries();
    libraries.Classroom = &EngineStreamSerializerClassroom_AssemblyTypeCreator::FillTypes;
    return std::shared_ptr<const Quarn::Serialization::TypeCreatorStream>(
        Quarn::Serialization::CreateWireTypeRegistry(libraries));
  }();
  return registry;
}

// A missing property and a value that does not count as text both come back as nullopt. The
// dictionary itself must not be null.
std::optional<std::string> Text(const PropertyDictionaryPtr& properties, const std::string& name) {
  std::optional<std::string> value;
  if (!Quarn::PropertiesDictionaryUtils::TryGetProperty(*properties, name, value)) return std::nullopt;
  return value;
}

class ClassroomActivityDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own service on its own device; only the type registry behind it is
    // shared.
    service = Quarn::Serialization::CreateStreamSerializerService(Registry());
    service->Initialize();
  }
  Eng::Device device;
  Eng::Device::Scope scope{device};
  std::shared_ptr<Quarn::Serialization::EngineStreamSerializerService> service;
};

TEST_F(ClassroomActivityDataTest, TheWireBodyIsTheThreeStringsThenThePropertyPairs) {
  auto record = std::make_shared<ClassroomActivityData>();
  auto& data = *record;
  data.Id = "1";
  data.Config = "A";
  data.Properties = NewPropertyDictionary();
  data.Properties->Set("K", std::string("v"));
  // A string's length word is twice its character count plus one, and 0 stands for none: "1" is
  // 0300 followed by 3100. The header offset 1E is 30, the bytes before the closing object table:
  // 8 for the two leading words, 10 for the three strings, 4 for the count and 8 for the pair.
  EXPECT_EQ(Hex(Serialize(record)),
            "1E000000"                      // header offset
            "02000000"                      // root: the first object
            "03003100"                      // Id "1"
            "0000"                          // LevelId none
            "03004100"                      // Config "A"
            "01000000" "03004B00" "03007600"  // one pair: "K", "v"
            "01000000" "0A00");             // one object of type 10
}

TEST_F(ClassroomActivityDataTest, ARecordRoundTripsWithItsPropertiesAsExactKeyTexts) {
  auto record = std::make_shared<ClassroomActivityData>();
  auto& data = *record;
  data.Id = "7";
  data.LevelId = "3";
  data.Config = "CountActivity";
  // The level table's dictionary ignores letter case; a value need not be text.
  data.Properties = NewPropertyDictionary(true);
  data.Properties->Set("COUNT", std::string("5"));
  data.Properties->Set("ITEMS", std::any(std::int32_t{12}));
  // This lookup runs before serialising, on the dictionary that ignores letter case, as the
  // counterpart to the exact comparison checked after the read.
  EXPECT_EQ(Text(data.Properties, "Count"), "5");

  auto read = Deserialize<ClassroomActivityData>(Serialize(record));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Id, "7");
  EXPECT_EQ(read->LevelId, "3");
  EXPECT_EQ(read->Config, "CountActivity");
  ASSERT_NE(read->Properties, nullptr);
  // The insertion order has to survive the trip, as the pairs are written and set again in that
  // order.
  EXPECT_EQ(read->Properties->Keys(), (std::vector<std::string>{"COUNT", "ITEMS"}));
  // The value's text form travels; every value read is a text.
  EXPECT_EQ(Text(read->Properties, "ITEMS"), "12");
  // Keys compare exactly after the read, yet the lower-case name still finds
  // the upper-case key through the lookup's upper-case try.
  EXPECT_EQ(read->Properties->Find("count"), nullptr);
  EXPECT_EQ(Text(read->Properties, "count"), "5");
}

TEST_F(ClassroomActivityDataTest, NoPropertiesTravelAsMinusOneAndReadBackAsNone) {
  auto record = std::make_shared<ClassroomActivityData>();
  record->Config = "Video";
  const Bytes bytes = Serialize(record);
  // The first 16 hex digits are the header offset and the root, 8 bytes in all, and are skipped.
  // The length word 0B is 11, twice the five letters of Video plus one.
  EXPECT_EQ(Hex(bytes).substr(16), "0000" "0000" "0B0056006900640065006F00" "FFFFFFFF" "01000000" "0A00");
  auto read = Deserialize<ClassroomActivityData>(bytes);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Id, std::nullopt);
  // The reader leaves the member alone on a count of -1, so the new record keeps its initial null.
  EXPECT_EQ(read->Properties, nullptr);
  EXPECT_TRUE(read->IsVideo());
}

TEST_F(ClassroomActivityDataTest, OnlyTheExactWordVideoMarksAVideoEntry) {
  // The third record never gets a Config and covers the case without a value.
  ClassroomActivityData video, lower, none;
  video.Config = "Video";
  lower.Config = "video";
  EXPECT_TRUE(video.IsVideo());
  EXPECT_FALSE(lower.IsVideo());
  EXPECT_FALSE(none.IsVideo());
}

TEST_F(ClassroomActivityDataTest, ALaterPairOverwritesAnEarlierOneOfTheSameKey) {
  // Two pairs "K" = "a", "K" = "b", as a peer may send them.
  const Bytes bytes = FromHex(
      "22000000" "02000000" "0000" "0000" "0000"
      "02000000" "03004B00" "03006100" "03004B00" "03006200"
      "01000000" "0A00");
  auto read = Deserialize<ClassroomActivityData>(bytes);
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->Properties, nullptr);
  // The count of 1 shows that the second pair replaced the first instead of standing beside it.
  EXPECT_EQ(read->Properties->Count(), 1);
  EXPECT_EQ(Text(read->Properties, "K"), "b");
}

TEST_F(ClassroomActivityDataTest, APeerMessageWithAPropertyWithoutANameIsRefused) {
  // The key's length word is 0, which reads as none, while the value "a" is well formed. The
  // missing name alone is what makes the reader throw.
  const Bytes bytes = FromHex(
      "18000000" "02000000" "0000" "0000" "0000"
      "01000000" "0000" "03006100"
      "01000000" "0A00");
  EXPECT_THROW(Deserialize<ClassroomActivityData>(bytes), System::FormatException);
}

TEST_F(ClassroomActivityDataTest, ACountTheMessageCannotHoldFailsBeforeAnythingIsMade) {
  // The count is the largest int32, 2147483647. At no less than 4 bytes a pair it would need about
  // 8 GB, while 4 bytes follow it before the object table.
  const Bytes bytes = FromHex(
      "16000000" "02000000" "0000" "0000" "0000"
      "FFFFFF7F" "00000000"
      "01000000" "0A00");
  // Any exception will do, since the test is about refusing the count and not about the type that
  // is thrown.
  EXPECT_ANY_THROW(Deserialize<ClassroomActivityData>(bytes));
}

TEST(ClassroomActivityResultTest, TheDetailsReadAsKeyEqualsValueInTheirOrder) {
  ClassroomActivityResult result;
  EXPECT_EQ(DetailsText(result), "") << "no details";
  result.Details = NewPropertyDictionary(false);
  EXPECT_EQ(DetailsText(result), "") << "empty details";
  // The key 5 goes in before 3, so sorted output would fail the comparison below.
  result.Details->Set("5", std::any(true));
  result.Details->Set("3", std::any(false));
  result.Details->Set("mistakes", std::any(std::int32_t{2}));
  // The explicit std::string matters: a bare literal would be stored as a char pointer, which
  // DetailsText prints as "?".
  result.Details->Set("shape", std::any(std::string("star")));
  // A double is none of the three types that DetailsText knows, so it stands for any other value.
  result.Details->Set("scale", std::any(1.5));
  EXPECT_EQ(DetailsText(result), "5=true 3=false mistakes=2 shape=star scale=?");
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Data
