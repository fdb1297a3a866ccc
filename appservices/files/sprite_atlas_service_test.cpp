/*
 * Tests sprite atlas lookup by name, from a loader's path matching up to a request made through
 * the engine. Each test gets a fresh device and an initialized service. Loaders are built over a
 * bundle and a list of paths, and once they are registered, requests sent through the static
 * SpriteAtlasManager reach them. Results are read from the request's callback and from the
 * device's log, where a load, an unanswered request and a loader error leave entries of different
 * types.
 */
#include "appservices/files/sprite_atlas_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appservices/app_services_types.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"

namespace Tests::SpriteAtlas {

using namespace Halcyra::Gamelib::SpriteAtlas;
using Eng::AssetBundle;
using Eng::Handle;
using Eng::LogType;
using Eng::SpriteAtlasManager;

class SpriteAtlasServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Quarn::AppServices::RegisterAppServicesTypes(); }

  void SetUp() override {
    // The fixture's members are constructed before SetUp runs, so the device and its scope already
    // exist when the service initializes.
    service = std::make_shared<SpriteAtlasService>();
    service->Initialize();
  }
  // A bundle holding one atlas under the path, and a loader over the paths.
  std::shared_ptr<SpriteAtlasFromAssetBundleLoader> NewLoader(const std::string& bundleName,
                                                              const std::string& atlasPath,
                                                              Handle<Eng::SpriteAtlas> atlas,
                                                              std::vector<std::string> paths) {
    // The bundle's content and the loader's path list are passed separately, so a test can list a
    // path that the bundle does not hold.
    auto bundle = AssetBundle::Create(bundleName, {{atlasPath, atlas}});
    return std::make_shared<SpriteAtlasFromAssetBundleLoader>(bundle, std::move(paths));
  }
  // The atlas the engine's request got, or "(no callback)".
  static std::string Request(const std::string& name) {
    // The initial text survives only if the callback never runs. A callback with a null atlas
    // gives "(none)" instead, which keeps the two outcomes apart. An answer counts only if it
    // arrives before RequestAtlas returns.
    std::string got = "(no callback)";
    SpriteAtlasManager::RequestAtlas(name, [&](Eng::SpriteAtlas* atlas) { got = atlas ? atlas->Name() : "(none)"; });
    return got;
  }
  std::vector<std::string> Log(LogType type) { return device.Log().Messages(type); }

  // The order of these members matters: the scope is built from the device, and destruction runs
  // in reverse, so the fixture lets go of the service first, then the scope, then the device.
  Eng::Device device;
  Eng::Device::Scope scope{device};
  std::shared_ptr<SpriteAtlasService> service;
};

TEST_F(SpriteAtlasServiceTest, AtlasPathsEndWithTheLowerCaseName) {
  struct Case {
    const char* path;
    bool found;
  };
  // The extension is part of the compared ending, which is why the trailing ".meta" fails.
  const std::vector<Case> cases = {
      {"Assets/Atlases/letters.spriteatlas", true},
      {"assets/atlases/bigletters.spriteatlas", true},  // ends with the name: taken
      {"Assets/Atlases/Letters.spriteatlas", false},    // paths are not lowered
      {"Assets/Atlases/LETTERS.SPRITEATLAS", false},
      {"Assets/Atlases/letters.spriteatlas.meta", false},
  };
  for (const auto& c : cases) {
    auto atlas = Eng::SpriteAtlas::Create("Letters");
    auto loader = NewLoader("ui", c.path, atlas, {c.path});
    EXPECT_EQ(loader->Contains("Letters"), c.found) << c.path;
    if (c.found) {
      EXPECT_EQ(loader->LoadAtlas("Letters"), atlas) << c.path;
    }
  }
  // Two of the five cases are found and each is loaded once, so exactly two lines appear; Contains
  // on its own logs nothing.
  EXPECT_EQ(Log(LogType::Log), (std::vector<std::string>{"SpriteAtlas Letters loaded", "SpriteAtlas Letters loaded"}));
}

TEST_F(SpriteAtlasServiceTest, LoadingAnAtlasTheBundleLacksIsAnArgumentError) {
  // The path is listed, but the bundle holds no atlas there.
  auto loader = NewLoader("ui_bundle", "other.asset", Eng::SpriteAtlas::Create("Other"),
                          {"Assets/letters.spriteatlas"});
  // Contains answers from the path list alone. Asserting it first shows that the error below comes
  // from the bundle and not from an unlisted name.
  ASSERT_TRUE(loader->Contains("Letters"));
  try {
    loader->LoadAtlas("Letters");
    FAIL() << "no error";
  } catch (const System::ArgumentException& e) {
    EXPECT_EQ(e.Message(), "SpriteAtlas Letters not found in bundle ui_bundle");
  }
  // No listed path ends with this name, and that case raises the same exception type.
  EXPECT_THROW(loader->LoadAtlas("Numbers"), System::ArgumentException);
  EXPECT_TRUE(Log(LogType::Log).empty());
}

TEST_F(SpriteAtlasServiceTest, FirstRegisteredLoaderAnswers) {
  auto first = Eng::SpriteAtlas::Create("first");
  auto second = Eng::SpriteAtlas::Create("second");
  auto loaderA = NewLoader("a", "a/letters.spriteatlas", first, {"a/letters.spriteatlas"});
  auto loaderB = NewLoader("b", "b/letters.spriteatlas", second, {"b/letters.spriteatlas"});
  service->RegisterSpriteAtlasLoader(loaderA);
  service->RegisterSpriteAtlasLoader(loaderB);
  // Both loaders list a path that matches, so only the order of registration decides.
  EXPECT_EQ(Request("Letters"), "first");
  // A disposed loader no longer answers.
  loaderA->Dispose();
  EXPECT_EQ(Request("Letters"), "second");
  loaderA->Dispose();  // raises again; nothing left to remove
  EXPECT_EQ(Request("Letters"), "second");
  EXPECT_TRUE(Log(LogType::Error).empty());
}

TEST_F(SpriteAtlasServiceTest, UnansweredRequestOnlyLogs) {
  service->RegisterSpriteAtlasLoader(
      NewLoader("a", "a/numbers.spriteatlas", Eng::SpriteAtlas::Create("n"), {"a/numbers.spriteatlas"}));
  EXPECT_EQ(Request("Letters"), "(no callback)");
  // A miss does not call back with null; the log is its only trace.
  EXPECT_EQ(Log(LogType::Error), (std::vector<std::string>{"SpriteAtlas Letters not found"}));
  // Without a callback the atlas is still loaded.
  SpriteAtlasManager::RequestAtlas("Numbers", nullptr);
  EXPECT_EQ(Log(LogType::Log), (std::vector<std::string>{"SpriteAtlas Numbers loaded"}));
}

TEST_F(SpriteAtlasServiceTest, LoaderErrorsReachTheEngineAndDisposalStopsAnswers) {
  // Listed but missing from the bundle: the loader's error goes to the engine.
  service->RegisterSpriteAtlasLoader(NewLoader("b", "x", Eng::SpriteAtlas::Create("x"), {"b/letters.spriteatlas"}));
  EXPECT_EQ(Request("Letters"), "(no callback)");
  // The loader's exception is logged by the engine and does not leave RequestAtlas.
  EXPECT_EQ(Log(LogType::Exception).size(), 1u);

  service->Dispose();
  EXPECT_EQ(SpriteAtlasManager::AtlasRequested().Count(), 0u);
  EXPECT_EQ(Request("Letters"), "(no callback)");
  EXPECT_EQ(Log(LogType::Exception).size(), 1u);
  // With no subscriber left, the last request does not even log "not found", and the earlier one
  // ended in an exception before reaching that message.
  EXPECT_TRUE(Log(LogType::Error).empty());
}

}  // namespace Tests::SpriteAtlas
