/*
 * Checks the descriptions by parsing small JSON assets and calling their helpers, then loads the
 * content pack to check the real course data. Two helpers build the JSON text, so each case states
 * only its bundle names.
 */
#include <gtest/gtest.h>

#include "velmora/core/testing/velmora_test_support.h"

namespace Halcyra::Velmora {
namespace {

using Testing::ParseAsset;

// Builds a bundle reference as JSON. The name is inserted without escaping, so it must not contain
// quotes or backslashes.
std::string Bundle(const std::string& name) {
  return "{\"_name\": \"" + name + "\", \"_path\": \"Assets/Bundles/" + name + ".asset\"}";
}

// Takes the inside of a JSON array: joined Bundle() texts, or "" for an activity without bundles.
// A concrete test type is named because the base is abstract.
Eng::Handle<VelmoraActivityDescription> Activity(const std::string& bundles) {
  return ParseAsset("{\"dataAsset\": {\"type\": \"Tests.Velmora.TestActivityDescription\", \"fields\": {\"Bundles\": [" +
                    bundles + "]}}}")
      .As<VelmoraActivityDescription>();
}

TEST(VelmoraDescriptionsTest, LevelBundleNamesKeepFirstSeenOrderOnce) {
  // Declared first and so destroyed last, after the handles parsed below it.
  Testing::VelmoraDevice d;
  auto level = ParseAsset(R"({"dataAsset": {"type": "Halcyra.Velmora.VelmoraLevelDescription"}})")
                   .As<VelmoraLevelDescription>();
  // Bundle b occurs in two activities and must come out once, at its first position; the third
  // activity adds nothing.
  level->Activities = {Activity(Bundle("a") + ", " + Bundle("b")), Activity(Bundle("b") + ", " + Bundle("c")),
                       Activity("")};
  EXPECT_EQ(level->GetBundleNames(), (std::vector<std::string>{"a", "b", "c"}));
  level->Activities = {Activity("")};
  EXPECT_TRUE(level->GetBundleNames().empty());
}

TEST(VelmoraDescriptionsTest, SectionBundlesAndDefaults) {
  Testing::VelmoraDevice d;
  auto bare = ParseAsset(R"({"dataAsset": {"type": "Halcyra.Velmora.VelmoraSectionDescription"}})")
                  .As<VelmoraSectionDescription>();
  // No "Bundle" field was given, so the pointer is still null and the name is absent rather than
  // empty.
  EXPECT_FALSE(bare->BundleName().has_value());
  EXPECT_TRUE(bare->LocalizationBundleNames().empty());
  auto section = ParseAsset("{\"dataAsset\": {\"type\": \"Halcyra.Velmora.VelmoraSectionDescription\", \"fields\": {"
                            "\"Bundle\": " + Bundle("section-counting") + ", \"LocalizationBundles\": [" +
                            Bundle("counting-loc-english") + ", " + Bundle("counting-loc-german") + "]}}}")
                     .As<VelmoraSectionDescription>();
  EXPECT_EQ(section->BundleName(), "section-counting");
  EXPECT_EQ(section->LocalizationBundleNames(), (std::vector<std::string>{"counting-loc-english", "counting-loc-german"}));

  VelmoraAccuracyCommonDescription accuracy;
  EXPECT_FLOAT_EQ(accuracy.IncreaseRangeOnMistake, 1.1f);
  EXPECT_FLOAT_EQ(accuracy.DecreaseRangeOnSuccess, 1.1f);
  EXPECT_TRUE(Activity("")->GetCatalogAssets().empty()) << "the base kind needs no catalogue assets";
}

TEST(VelmoraDescriptionsTest, VideoForLanguageFallsBackToEnglishByExactName) {
  Testing::VelmoraDevice d;
  auto video = ParseAsset(R"({"dataAsset": {"type": "Halcyra.Velmora.VelmoraVideoActivity", "fields": {"Videos": [
      {"Language": "German", "Quality360": "de"}, {"Language": "English", "Quality360": "en"}]}}})")
                   .As<VelmoraVideoActivity>();
  struct Case {
    const char* language;
    const char* expected;
  };
  // Quality360 serves as a marker of the chosen item. "german" expects "en" because case matters,
  // and "english" reaches the same item only through the fallback.
  for (const Case& c : {Case{"German", "de"}, Case{"English", "en"}, Case{"French", "en"}, Case{"german", "en"},
                        Case{"english", "en"}})
    EXPECT_EQ(video->GetForLanguage(c.language)->Quality360, c.expected) << c.language;
  // Removes the item at index 1, the English one. Only German is left, so French has neither a
  // match nor a fallback.
  video->Videos.erase(video->Videos.begin() + 1);
  EXPECT_THROW(video->GetForLanguage("French"), System::InvalidOperationException);
}

TEST(VelmoraDescriptionsTest, TheContentPackDescribesBothCourses) {
  Testing::VelmoraDevice d;
  auto math = Eng::Resources::Load<VelmoraConfig>(VelmoraService::MathConfigPath);
  auto english = Eng::Resources::Load<VelmoraConfig>(VelmoraService::EnglishConfigPath);
  // Asserts rather than expects, since the lines below dereference both handles.
  ASSERT_TRUE(math);
  ASSERT_TRUE(english);
  EXPECT_EQ(math->VelmoraDescription->Path(), "Assets/Velmora/Math/VelmoraDescription_Math.asset");
  EXPECT_EQ(english->LocalizationBundles.at(0)->BundleName(), "velmora-english-loc-english");
  auto description = Eng::Resources::Load<VelmoraDescription>("Velmora/Math/VelmoraDescription_Math");
  ASSERT_TRUE(description);
  // The size is asserted before Sections[0] is read.
  ASSERT_EQ(description->Sections.size(), 2u);
  EXPECT_EQ(description->Sections[0]->Id, "counting");
  EXPECT_EQ(description->Sections[0]->Levels.size(), 3u);
  EXPECT_EQ(description->Common->Numbers.size(), 5u) << "0 to 4";
  EXPECT_EQ(description->Common->RightAnswers.size(), 2u);
}

}  // namespace
}  // namespace Halcyra::Velmora
