// The classroom configuration, the activity descriptors and the stars split.
#include "classroom/framework/config/classroom_activity_config.h"

#include <gtest/gtest.h>

#include "classroom/framework/testing/classroom_test_support.h"

#include "classroom/framework/activities/level_descriptors.h"
#include "classroom/framework/classroom_framework_types.h"
#include "core/collections/properties_dictionary_utils.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/device/device.h"

namespace Halcyra::App::Classroom::Config {
namespace {

using Tests::Classroom::Field;

using Activities::ClassroomActivityDescriptor;
using Property = ClassroomActivityDescriptor::StringProperty;
using Level = ClassroomActivityDescriptor::DebugLevelDescriptor;

// The level is built through the setters, and the pairs keep their given order. The FillProperties
// test relies on that order when it compares the keys.
std::shared_ptr<Level> DebugLevel(std::vector<std::pair<std::string, std::string>> pairs) {
  auto level = std::make_shared<Level>();
  std::vector<std::shared_ptr<Property>> properties;
  for (auto& [name, value] : pairs) {
    auto property = std::make_shared<Property>();
    property->SetName(name);
    property->SetValue(value);
    properties.push_back(property);
  }
  level->SetDebugStringProperties(std::move(properties));
  return level;
}

// The type registration in SetUp has to come before a test creates an asset by its class or loads
// one. The fixture's members are already constructed by then, so they must not need the registered
// types themselves.
class ClassroomActivityConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterClassroomFrameworkTypes(); }

  // The debug order has no setter call here. It is written through Field under its member name, so
  // both the string and the int32 type have to follow the member if that changes.
  Eng::Handle<ClassroomActivityDescriptor> Descriptor(const std::string& name, std::int32_t order) {
    auto descriptor = Eng::DataAsset::CreateInstance<ClassroomActivityDescriptor>();
    descriptor->SetName(name);
    Field<std::int32_t>(*descriptor, "_debugOrder") = order;
    return descriptor;
  }
  // The collector stays in the fixture as well as in the config, so a test can add assets after
  // the config has been used. A second call replaces the fixture's collector, after which such
  // additions reach the newer config.
  Eng::Handle<ClassroomActivityConfig> ConfigOf(const std::vector<Eng::Handle<ClassroomActivityDescriptor>>& list) {
    collector = Eng::DataAsset::CreateInstance<ClassroomActivitiesFolderCollector>();
    for (const auto& d : list) collector->_assets.emplace_back(d);
    auto config = Eng::DataAsset::CreateInstance<ClassroomActivityConfig>();
    Field<Eng::Handle<ClassroomActivitiesFolderCollector>>(*config, "_activitiesCollector") = collector;
    return config;
  }
  // The whole list of error messages is returned, so a test that compares it also fails on an
  // extra or repeated report.
  std::vector<std::string> Errors() { return device.Log().Messages(Eng::LogType::Error); }

  Eng::Device device;
  // The scope refers to the device and is declared after it. Members are destroyed in reverse
  // order, so the scope ends while the device still exists.
  Eng::Device::Scope scope{device};
  Eng::Handle<ClassroomActivitiesFolderCollector> collector;
};

TEST_F(ClassroomActivityConfigTest, TheContentConfigurationReachesItsDescriptorsAndTheirEvents) {
  auto config = Eng::Resources::Load<ClassroomActivityConfig>("Tests/Classroom/ClassroomActivityConfig");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->NowTryToSolveItYourselfAudioName(), "classroom_nowTryToSolveItYourself");
  EXPECT_EQ(config->NumberAudioFileNameTemplate(), "classroom_number_{0}");
  EXPECT_FLOAT_EQ(config->ActivityResultCheckTimeout(), 2.0f);
  // The size is asserted rather than expected, because element 0 is read below and a shorter list
  // must stop the test first.
  ASSERT_EQ(config->ActivityDescriptors().size(), 1u);
  auto descriptor = config->GetActivityDescriptor("CountActivity");
  ASSERT_TRUE(descriptor);
  // Comparing the raw pointers shows that the lookup by name hands out the same descriptor as the
  // list, not an equal copy.
  EXPECT_EQ(descriptor.Get(), config->ActivityDescriptors()[0].Get());
  EXPECT_EQ(descriptor->FaqText(), "COUNT_FAQ_TEXT");
  EXPECT_EQ(descriptor->View()->GetResourceRelativePath(), "Tests/Classroom/CountActivity");
  const auto events = descriptor->LevelDescriptors();
  ASSERT_TRUE(events);
  ASSERT_EQ(events->size(), 2u);
  EXPECT_EQ((*events)[0]->Name(), "CountStart");
  EXPECT_TRUE(config->GetCommonSound("Click"));
}

TEST_F(ClassroomActivityConfigTest, DescriptorsAreSortedByDebugOrderOnceForTheAsset) {
  // The input order 5, 1, 3 differs from both the ascending and the descending order, so a list
  // left unsorted or sorted the wrong way cannot pass.
  auto config = ConfigOf({Descriptor("Five", 5), Descriptor("One", 1), Descriptor("Three", 3)});
  // This has to be a reference. A copy would have its own address, and the address comparisons at
  // the end would fail.
  const auto& sorted = config->ActivityDescriptors();
  std::vector<std::string> names;
  for (const auto& d : sorted) names.push_back(d->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"One", "Three", "Five"}));
  // Equal addresses mean that a later call returns the same vector instead of sorting into a new
  // one, and that both accessors share it.
  EXPECT_EQ(&config->ActivityDescriptors(), &sorted);
  EXPECT_EQ(&config->ActivityConfigs(), &sorted);
}

TEST_F(ClassroomActivityConfigTest, AnUnknownNameIsReportedAndTheNameTableIsBuiltOnce) {
  auto config = ConfigOf({Descriptor("Count", 0)});
  // This first lookup builds the name table even though it finds nothing. The descriptor added
  // below must come after it for the test to show that the table is not rebuilt.
  EXPECT_FALSE(config->GetActivityDescriptor("Paint"));
  EXPECT_EQ(Errors(), (std::vector<std::string>{"[ClassroomActivityConfig] Activity: Paint - not found!"}));
  // A descriptor added after the table was built is not in it.
  collector->_assets.emplace_back(Descriptor("Paint", 0));
  EXPECT_FALSE(config->GetActivityDescriptor("Paint"));
  EXPECT_TRUE(config->GetActivityDescriptor("Count"));
}

TEST_F(ClassroomActivityConfigTest, OfTwoDescriptorsWithOneNameTheFirstIsKept) {
  // The first descriptor is kept in a variable because both have the same name, and only the
  // identity of the object tells them apart. Its debug order is also the lower one, so it comes
  // first before and after sorting.
  auto first = Descriptor("Count", 0);
  auto config = ConfigOf({first, Descriptor("Count", 1)});
  EXPECT_EQ(config->GetActivityDescriptor("Count").Get(), first.Get());
  // The duplicate is reported while the lookup still succeeds, and exactly one message is expected
  // for the one extra descriptor.
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "[ClassroomActivityConfig] Activity: Count - second descriptor of that name ignored!"}));
}

TEST_F(ClassroomActivityConfigTest, ACommonSoundIsFoundOnlyUnderItsExactName) {
  auto config = Eng::Resources::Load<ClassroomActivityConfig>("Tests/Classroom/ClassroomActivityConfig");
  EXPECT_TRUE(config->GetCommonSound("Click"));
  EXPECT_FALSE(config->GetCommonSound("click"));
  EXPECT_FALSE(config->GetCommonSound("Bell"));
}

TEST_F(ClassroomActivityConfigTest, FillPropertiesLoopsOverTheDebugLevelsAndAddsTheVideoKeys) {
  auto descriptor = Descriptor("Count", 0);
  // The levels carry different values for count, so the value found afterwards tells which level
  // was used.
  Field<std::vector<std::shared_ptr<ClassroomActivityDescriptor::DebugLevelDescriptor>>>(*descriptor, "_debugLevels") = {DebugLevel({{"count", "1"}}), DebugLevel({{"count", "2"}}),
                              DebugLevel({{"count", "3"}, {"items", "4"}})};
  auto props = Data::NewPropertyDictionary();
  descriptor->FillProperties(*props, 5);  // 5 modulo 3: the third level
  // The three video keys stand between the level's first and second property, so the expected
  // order also fixes when they are added, not just that they are present.
  EXPECT_EQ(props->Keys(), (std::vector<std::string>{"count", "tutorialQuality360", "tutorialQuality540",
                                                     "tutorialQuality720", "items"}));
  EXPECT_EQ(std::any_cast<std::string>(props->Get("count")), "3");
  EXPECT_EQ(std::any_cast<std::string>(props->Get("tutorialQuality540")),
            "Math/Block1/Classroom_Math1_DoNext_540p_1000kbps.mp4");

  // A level that names the first video key itself keeps its value.
  Field<std::vector<std::shared_ptr<ClassroomActivityDescriptor::DebugLevelDescriptor>>>(*descriptor, "_debugLevels") = {DebugLevel({{"tutorialQuality360", "own.mp4"}, {"count", "9"}})};
  // A fresh dictionary is needed here, since keys left from the first fill would hide which ones
  // this level adds.
  auto own = Data::NewPropertyDictionary();
  descriptor->FillProperties(*own, 0);
  // The other two video keys are absent as well: a level whose first property is
  // tutorialQuality360 gets none of the defaults.
  EXPECT_EQ(own->Keys(), (std::vector<std::string>{"tutorialQuality360", "count"}));
  EXPECT_EQ(std::any_cast<std::string>(own->Get("tutorialQuality360")), "own.mp4");
}

TEST_F(ClassroomActivityConfigTest, ADescriptorWithoutDebugLevelsIsReportedAndFillsNothing) {
  auto descriptor = Descriptor("Count", 0);
  auto props = Data::NewPropertyDictionary();
  // With an empty level list there is no count to wrap the index by, so this case has to be caught
  // before the modulo.
  descriptor->FillProperties(*props, 2);
  EXPECT_EQ(props->Count(), 0);
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "[ClassroomActivityDescriptor] Activity: Count - has no debug levels!"}));
}

TEST(ClassroomUtilsTest, TheStarsShareTheFillEvenly) {
  struct Case {
    float percent;
    std::int32_t stars;
    std::vector<float> fills;
  };
  const std::vector<Case> cases = {
      {0.5f, 3, {1.0f, 0.5f, 0.0f}}, {0.0f, 3, {0.0f, 0.0f, 0.0f}}, {-1.0f, 2, {0.0f, 0.0f}},
      {1.0f, 2, {1.0f, 1.0f}},       {0.25f, 4, {1.0f, 0.0f, 0.0f, 0.0f}}, {0.7f, 0, {}},
  };
  for (const auto& c : cases) {
    std::vector<float> fills;
    std::vector<std::int32_t> indexes;
    Code::Classroom::ClassroomUtils::GetIndividualStarsPercent(c.percent, c.stars,
                                                               [&](std::int32_t k, float fill) {
                                                                 indexes.push_back(k);
                                                                 fills.push_back(fill);
                                                               });
    // The sizes are asserted first because the loop below indexes the expected fills by the number
    // of callbacks received.
    ASSERT_EQ(fills.size(), c.fills.size()) << c.percent << " over " << c.stars;
    for (std::size_t k = 0; k < fills.size(); ++k) {
      // The callback must report the stars in ascending order from 0, without gaps.
      EXPECT_EQ(indexes[k], static_cast<std::int32_t>(k));
      EXPECT_NEAR(fills[k], c.fills[k], 1e-5f) << c.percent << " over " << c.stars << ", star " << k;
    }
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Config
