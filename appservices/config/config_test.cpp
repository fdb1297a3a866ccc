/*
 * Exercises the configuration both as built in memory and as loaded from a stored asset. The
 * fixture builds two environment configs, puts them into a Config and registers it under the
 * singleton's resource path, so static queries and instance getters see the same object. The tests
 * then vary the stored index, the selection and the environment values, and compare what the
 * getters return. Two tests work without the fixture: one needs the asset to be absent, the other
 * loads its own.
 */
#include "core/logger_switch.h"

#include "appservices/config/config.h"

#include <gtest/gtest.h>

#include "appservices/services/services_test_support.h"
#include "platform/engine/assets/player_prefs.h"
#include "platform/engine/assets/resources.h"
#include "appservices/testing/serialized_fields.h"

namespace Halcyra::Core {
namespace {

using Quarn::AppServices::Testing::ServicesDevice;

// A configuration registered at "Configs/Config" with a release and a
// development candidate; the release one is selected.
struct ConfigFixture : ::testing::Test {
  // Runs after the members are constructed, so the services device already exists when the assets
  // are created and registered.
  ConfigFixture() {
    release = Eng::DataAsset::CreateInstance<EnvSpecificConfig>();
    release->RemoteServiceEndPoints = {"https://main.example.com/api/"};
    development = Eng::DataAsset::CreateInstance<EnvSpecificConfig>();
    config = Eng::DataAsset::CreateInstance<Config>();
    Config::EnvConfigSettings candidates;
    candidates.Release = release;
    candidates.Develpment = development;
    // Config offers only a const getter for the candidates, so they are written through the
    // registered field name.
    Quarn::AppServices::Testing::SetSerialized(*config, "EnvConfigs", candidates);
    // The candidates must be in place first, because this call copies the release handle out of
    // them into the selection.
    config->SetEnvConfig(false);
    // Without this registration Instance() finds nothing and the static queries throw, as the
    // ConfigMissing test shows.
    Eng::Resources::Register(Config::kFileName, config);
  }
  // Declared first so that it is constructed before the handles below and destroyed after them.
  ServicesDevice services;
  Eng::Handle<EnvSpecificConfig> release;
  Eng::Handle<EnvSpecificConfig> development;
  Eng::Handle<Config> config;
};

TEST_F(ConfigFixture, IsTheSingletonOfItsResourcePath) {
  EXPECT_EQ(Config::Instance(), config);
  EXPECT_EQ(config->AssetBundleVersion(), 1);
  // The fixture leaves this value alone, so 15 is the member default, read through the selected
  // release config.
  EXPECT_FLOAT_EQ(config->InternetConnectionWaitTimout(), 15.0f);
  EXPECT_EQ(config->GetBundleAssetsSourceInEditor(), BundleAssetsSourceInEditor::RemoteBundles);
  EXPECT_FALSE(config->EmulateBundleLoadingInEditor());
  const auto* type = System::TypeRegistry::Instance().FindByFullName("Halcyra.Core.Config");
  ASSERT_NE(type, nullptr);
  std::vector<std::string> names;
  for (const auto& member : type->DeclaredMembers()) names.push_back(member->Name());
  // The comparison is order-sensitive: it pins the stored order as well as the names. The run-time
  // debug switch is missing from the list because Describe does not register it.
  EXPECT_EQ(names, (std::vector<std::string>{"AssetBundleVersion", "SpecificConfig", "EnvConfig", "EnvConfigs",
                                             "IosLocalizationsConfig", "LocalizationConfig", "ApplicationConfig"}));
}

TEST_F(ConfigFixture, TestServerNeedsANonZeroIndexAndAnAlternativeList) {
  // One row of the table: the stored index (nullopt leaves the key absent), the alternative list,
  // whether the release config is selected, and the expected answer.
  struct Case {
    std::optional<int> index;
    std::vector<std::string> alternatives;
    bool live;
    bool testServer;
  };
  const std::vector<Case> cases{
      {std::nullopt, {"https://alt.example.com/api/"}, false, false},
      {0, {"https://alt.example.com/api/"}, false, false},
      {1, {}, false, false},
      {1, {"https://alt.example.com/api/"}, false, true},
      {-3, {"https://alt.example.com/api/"}, false, true},
      // The live config never follows the stored index.
      {1, {"https://alt.example.com/api/"}, true, false},
  };
  // Both environments get the same main list, so one expected value serves the live and the
  // non-live rows.
  release->RemoteServiceEndPoints = {"https://main.example.com/api/"};
  development->RemoteServiceEndPoints = {"https://main.example.com/api/"};
  for (const auto& c : cases) {
    // Clears the index left by the previous row; otherwise a nullopt row would not test an absent
    // key.
    Eng::PlayerPrefs::DeleteAll();
    if (c.index) Eng::PlayerPrefs::SetInt("RemoteEndPointIndex", *c.index);
    // Selection comes before the next line, which writes the alternatives into whichever config is
    // selected.
    config->SetEnvConfig(!c.live);
    config->EnvConfig()->AdditionalRemotePointSettings.ServiceEndPoints = c.alternatives;
    // The message prints -99 for an absent index, a value that no row uses.
    EXPECT_EQ(Config::IsTestServer(), c.testServer) << (c.index ? *c.index : -99) << c.live;
    EXPECT_EQ(Config::GetRemoteServiceEndPoint(),
              c.testServer ? c.alternatives : std::vector<std::string>{"https://main.example.com/api/"});
  }
}

TEST_F(ConfigFixture, SwitchServerFlipsTheStoredIndex) {
  // No index is stored yet, so the first switch reads the default 0 and writes 1.
  Config::SwitchServer();
  EXPECT_EQ(Eng::PlayerPrefs::GetInt("RemoteEndPointIndex"), 1);
  Config::SwitchServer();
  EXPECT_EQ(Eng::PlayerPrefs::GetInt("RemoteEndPointIndex"), 0);
  // Switching back stores an explicit 0 and does not remove the key.
  EXPECT_TRUE(Eng::PlayerPrefs::HasKey("RemoteEndPointIndex"));
  // An index other than 0 or 1 also switches off: 7 becomes 0, not 1 or 8.
  Eng::PlayerPrefs::SetInt("RemoteEndPointIndex", 7);
  Config::SwitchServer();
  EXPECT_EQ(Eng::PlayerPrefs::GetInt("RemoteEndPointIndex"), 0);
}

TEST_F(ConfigFixture, DebugButtonsFollowEitherSwitch) {
  // Covers the four combinations; both switches are set in each round, so nothing carries over
  // from the one before.
  for (bool env : {false, true})
    for (bool runtime : {false, true}) {
      release->EnableDebugButtons = env;
      config->SetEnableDebugButtonsInRuntime(runtime);
      EXPECT_EQ(config->EnableDebugButtons(), env || runtime) << env << runtime;
    }
}

TEST_F(ConfigFixture, LiveConfigIsTheReleaseAssetItself) {
  EXPECT_TRUE(config->IsLiveConfig());
  // Same contents, another asset: not live.
  development->RemoteServiceEndPoints = release->RemoteServiceEndPoints;
  // The development config now holds the same main list as the release one, so only the handle
  // comparison can tell them apart.
  config->SetEnvConfig(true);
  EXPECT_EQ(config->EnvConfig(), development);
  EXPECT_FALSE(config->IsLiveConfig());
  // Uses the overload that takes a handle: passing the release asset directly counts as live, just
  // as selecting it by flag does.
  config->SetEnvConfig(release);
  EXPECT_TRUE(config->IsLiveConfig());
}

TEST_F(ConfigFixture, EnvironmentValuesComeFromTheSelectedConfig) {
  development->ProductDisplayName = "Dev";
  development->AdditionalEmbeddedBundles = {"core"};
  config->SetEnvConfig(true);
  EXPECT_EQ(config->ProductDisplayName(), "Dev");
  EXPECT_EQ(config->AdditionalEmbeddedBundles(), std::vector<std::string>{"core"});
  config->SetAdditionalEmbeddedBundles({"a", "b"});
  // The setter writes into the selected asset itself, so the change shows on the development
  // handle and the release list stays empty.
  EXPECT_EQ(development->AdditionalEmbeddedBundles, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(release->AdditionalEmbeddedBundles.empty());
}

// Leaves out the fixture on purpose, so that nothing is registered at the singleton's path.
TEST(ConfigMissing, StaticQueriesNeedTheAsset) {
  ServicesDevice services;
  EXPECT_FALSE(Config::Instance());
  // No index is stored, so IsTestServer alone would answer false; the exception comes from the
  // Require call that precedes it.
  EXPECT_THROW(Config::GetRemoteServiceEndPoint(), System::NullReferenceException);
}

}  // namespace
}  // namespace Halcyra::Core

namespace Halcyra::Core {
namespace {

TEST(ConfigContent, TheStoredFormNamesEveryField) {
  Quarn::AppServices::Testing::ServicesDevice services;
  // This path differs from the singleton's, so the static queries cannot see the asset until it is
  // registered further down.
  auto config = Eng::Resources::Load<Config>("Tests/Configs/Config");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->AssetBundleVersion(), 3);
  ASSERT_TRUE(config->EnvConfig());
  EXPECT_TRUE(config->IsLiveConfig());
  EXPECT_FLOAT_EQ(config->InternetConnectionWaitTimout(), 20.5f);
  EXPECT_EQ(config->ProductDisplayName(), "Kids Maths");
  EXPECT_EQ(config->AdditionalEmbeddedBundles(), (std::vector<std::string>{"core", "english"}));
  // A new EnvSpecificConfig starts with two alternatives, so an empty list here shows that the
  // stored value replaced the default.
  EXPECT_TRUE(config->AdditionalRemoteServiceEndPoint().ServiceEndPoints.empty());
  EXPECT_FALSE(config->EnableDebugButtons());
  ASSERT_TRUE(config->EnvConfigs().Develpment);
  EXPECT_EQ(config->EnvConfigs().Develpment->ProductDisplayName, "Kids Maths (dev)");
  EXPECT_FLOAT_EQ(config->EnvConfigs().Develpment->InternetConnectionWaitTimout, 15.0f);
  // The development config keeps the default alternative list.
  EXPECT_EQ(config->EnvConfigs().Develpment->AdditionalRemotePointSettings.ServiceEndPoints.size(), 2u);
  config->SetEnvConfig(true);
  // The run-time switch is still off, so this true comes from the development config's own flag.
  EXPECT_TRUE(config->EnableDebugButtons());
  EXPECT_FALSE(config->IsLiveConfig());
  ASSERT_TRUE(config->IosLocalizationsConfig());
  EXPECT_EQ(config->IosLocalizationsConfig()->Items[1].Code, "ru");
  ASSERT_TRUE(config->LocalizationConfig());
  EXPECT_EQ(config->LocalizationConfig()->GetLanguageName(), (std::vector<std::string>{"English", "Russian"}));
  ASSERT_TRUE(config->ApplicationConfig());
  EXPECT_EQ(config->ApplicationConfig()->ApplicationId, "kids.app");

  // Served as the singleton from "Configs/Config".
  Eng::Resources::Register(Config::kFileName, config);
  Eng::PlayerPrefs::SetInt("RemoteEndPointIndex", 1);
  EXPECT_TRUE(Config::IsTestServer());  // the development list has alternatives
  // The index stays at 1; changing the selection to the release config is enough to turn the test
  // server off and bring back the main list.
  config->SetEnvConfig(false);
  EXPECT_FALSE(Config::IsTestServer());
  EXPECT_EQ(Config::GetRemoteServiceEndPoint(), std::vector<std::string>{"https://account.example.com/api/"});
}

}  // namespace
}  // namespace Halcyra::Core
