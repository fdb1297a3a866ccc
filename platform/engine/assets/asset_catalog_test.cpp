/*
 * Tests the catalogue through its public calls, stepping a device's frames by hand to check when
 * loads complete and when objects die. The fixture tests rely on the entries of the Tests/Catalog
 * content folder, while the file tests build small content roots in the temporary folder. Each
 * test has a device of its own, so counts, latencies and injected failures do not carry over.
 */
#include "platform/engine/assets/asset_catalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_test_types.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/assets/text_asset.h"
#include "platform/engine/scene/world.h"

namespace Eng {
namespace {

// Declares the device before the scope that makes it current, since members are built in that
// order and destroyed in reverse.
class CatalogTest : public ::testing::Test {
 protected:
  CatalogTest() { EngineTests::RegisterEngineTestTypes(); }
  Device device;
  Device::Scope scope{device};
};

TEST_F(CatalogTest, ALoadCompletesAtTheNextFrameBeginAndAHeldAssetAtOnce) {
  auto first = AssetCatalog::LoadAssetAsync("Tests/Catalog/Ball");
  EXPECT_FALSE(first->IsDone());
  EXPECT_EQ(first->PercentComplete(), 0.0f);
  EXPECT_EQ(first->Status(), CatalogStatus::None);
  device.StepFrame();
  ASSERT_TRUE(first->IsDone());
  EXPECT_EQ(first->Status(), CatalogStatus::Succeeded);
  auto ball = first->Result().As<SceneObject>();
  ASSERT_TRUE(ball);
  EXPECT_EQ(ball->Name(), "Ball");
  EXPECT_NE(ball.Get(), Resources::Load<SceneObject>("Tests/Catalog/Ball").Get())
      << "the catalogue's own copy";

  // The first handle still holds the copy, so no frame step is needed and the hold count goes from
  // 1 to 2.
  auto second = AssetCatalog::LoadAssetAsync("Tests/Catalog/Ball");
  EXPECT_TRUE(second->IsDone()) << "an asset in memory completes inside the call";
  EXPECT_EQ(second->Result(), ball);
  EXPECT_EQ(AssetCatalog::HoldCount("Tests/Catalog/Ball"), 2);

  AssetCatalog::Release(first);
  device.StepFrame();
  EXPECT_TRUE(ball) << "still held by the second load";
  // The last hold goes here. The catalogue forgets the object at once, but it stays alive until
  // the frame step below sweeps it.
  AssetCatalog::Release(second);
  EXPECT_TRUE(ball) << "destroyed at the frame's sweep";
  device.StepFrame();
  EXPECT_FALSE(ball);
  EXPECT_EQ(AssetCatalog::LoadCount("Tests/Catalog/Ball"), 1);
  EXPECT_EQ(AssetCatalog::DestroyCount("Tests/Catalog/Ball"), 1);

  // The entry kept its counters but lost its object, so this is a second load from content and has
  // to wait a frame again.
  auto again = AssetCatalog::LoadAssetAsync("Tests/Catalog/Ball");
  EXPECT_FALSE(again->IsDone()) << "released: loaded afresh";
  device.StepFrame();
  EXPECT_TRUE(again->Result());
  EXPECT_EQ(AssetCatalog::LoadCount("Tests/Catalog/Ball"), 2);
}

TEST_F(CatalogTest, LabelsReferencesLatencyAndFailures) {
  std::vector<std::string> seen;
  auto balls = AssetCatalog::LoadAssetsAsync("TestBalls", [&](Handle<Object> o) { seen.push_back(o->Name()); });
  auto byReference = AssetCatalog::LoadAssetAsync(std::make_shared<CatalogReference>("0a1b2c3d"));
  // Must come before the load, since the due frame is fixed when the operation starts.
  AssetCatalog::SetLatencyFrames("CatalogNotes", 2);
  auto notes = AssetCatalog::LoadAssetAsync("CatalogNotes");
  auto missing = AssetCatalog::LoadAssetAsync("NotInTheCatalogue");
  EXPECT_TRUE(missing->IsDone()) << "nothing to load";
  EXPECT_EQ(missing->Status(), CatalogStatus::Failed);
  EXPECT_EQ(missing->OperationException(),
            std::optional<std::string>("Engine.InvalidKeyException: No location found for key 'NotInTheCatalogue'"));
  // A key that is neither text nor reference matches no entry, so it takes the same failing path
  // as an unknown name.
  EXPECT_EQ(AssetCatalog::LoadAssetAsync(CatalogKey())->Status(), CatalogStatus::Failed);

  device.StepFrame();
  EXPECT_EQ(seen, (std::vector<std::string>{"Ball", "Ball2", "Ball3"}));
  ASSERT_EQ(balls->Results().size(), 3u);
  auto config = byReference->Result().As<EngineTests::Config>();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->_level, 7);
  EXPECT_EQ(config->Name(), "Config");
  EXPECT_FALSE(notes->IsDone());
  // One of the two latency frames has passed: 1 / 2 = 0.5.
  EXPECT_EQ(notes->PercentComplete(), 0.5f);
  device.StepFrame();
  ASSERT_TRUE(notes->IsDone());
  EXPECT_EQ(notes->Result().As<TextAsset>()->Text(), "Notes for the catalogue tests.\n");

  AssetCatalog::SetFailure("SecondBall", "Engine.CatalogException: Bundle 'balls' is corrupt");
  // Without this release the three balls would still be in memory and the next load would fail
  // inside the call, not after a frame.
  AssetCatalog::Release(balls);
  auto failing = AssetCatalog::LoadAssetsAsync("TestBalls", nullptr);
  EXPECT_FALSE(failing->IsDone()) << "released assets load again after the latency";
  device.StepFrame();
  EXPECT_EQ(failing->Status(), CatalogStatus::Failed);
  EXPECT_EQ(failing->OperationException(),
            std::optional<std::string>("Engine.CatalogException: Bundle 'balls' is corrupt"));
  EXPECT_TRUE(failing->Results().empty());
  // The failing entry is the second of three, yet the first is not held either: failures are
  // looked for before any object is acquired.
  EXPECT_EQ(AssetCatalog::HoldCount("Tests/Catalog/Ball"), 0);

  // The key is in the catalogue, so the load is queued and fails when it completes, with the
  // exception thrown for the absent content file.
  auto noFile = AssetCatalog::LoadAssetAsync("NoFile");
  device.StepFrame();
  EXPECT_EQ(noFile->Status(), CatalogStatus::Failed);
  EXPECT_TRUE(noFile->OperationException()->starts_with("System.InvalidOperationException: "));
}

TEST_F(CatalogTest, AvailableAssetsReleasesByObjectAndLocations) {
  // Nothing is loaded yet; the flag alone makes the load below run inside the call.
  AssetCatalog::SetAvailable("CatalogConfig");
  auto config = AssetCatalog::LoadAssetAsync("CatalogConfig");
  ASSERT_TRUE(config->IsDone());
  Handle<Object> asset = config->Result();
  AssetCatalog::Release(asset.Get());  // one object load released by object
  device.StepFrame();
  EXPECT_FALSE(asset);
  // The entry let go of its object at the release above, so no entry matches and the first error
  // is logged.
  AssetCatalog::Release(asset.Get());
  // The handle has not been released itself, so this is valid and logs nothing. Its hold was
  // already given back by object, and dropping at zero does nothing. The repeat below is the one
  // that logs the second error and leaves the release count at 1.
  AssetCatalog::Release(config);
  AssetCatalog::Release(config);
  auto errors = device.Log().Messages(LogType::Error);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "Attempting to release an object that the asset catalogue does not hold.");
  EXPECT_EQ(errors[1], "Attempting to release an invalid operation handle.");
  EXPECT_EQ(config->ReleaseCount(), 1);

  auto locations = AssetCatalog::LoadResourceLocationsAsync("TestBalls");
  ASSERT_TRUE(locations->IsDone());
  ASSERT_EQ(locations->Locations().size(), 3u);
  EXPECT_EQ(locations->Locations()[1].PrimaryKey, "SecondBall");
  EXPECT_EQ(locations->Locations()[1].InternalId, "Tests/Catalog/Ball2");
  EXPECT_TRUE(AssetCatalog::LoadResourceLocationsAsync("Unknown")->Locations().empty());
  std::vector<std::string> names;
  // Location queries take no holds, so the balls are not in memory and this load needs the frame
  // step.
  auto fromLocations = AssetCatalog::LoadAssetsAsync(locations->Locations(),
                                                     [&](Handle<Object> o) { names.push_back(o->Name()); });
  device.StepFrame();
  EXPECT_EQ(names, (std::vector<std::string>{"Ball", "Ball2", "Ball3"}));
  EXPECT_EQ(AssetCatalog::CatalogPath(), "content/Tests/Catalog/Tests.catalog.json");
}

TEST_F(CatalogTest, CodeObjectsAndWaitingInARoutine) {
  auto note = std::make_shared<TextAsset>("made by code");
  note->SetName("Made");
  Handle<Object> made(World::Current().AdoptAsset(note));
  AssetCatalog::AddObject("Made", made, {"Code"});
  // A second entry for a path already in the catalogue, with its own copy and counts.
  AssetCatalog::AddEntry("AlsoBall", "Tests/Catalog/Ball");
  // Found through the label. Objects made by code count as in memory, so it completes at once.
  auto byCode = AssetCatalog::LoadAssetAsync("Code");
  EXPECT_TRUE(byCode->IsDone());
  EXPECT_EQ(byCode->Result(), made);
  AssetCatalog::Release(byCode);
  device.StepFrame();
  EXPECT_TRUE(made) << "code objects are never destroyed by the catalogue";

  auto host = SceneObject::Create("Host");
  auto runner = host->AddComponent<EngineTests::Helper>();
  std::vector<std::string> trace;
  // The trace comes in as a parameter because a coroutine's frame copies its parameters, while
  // captures would stay in the lambda object. `op` lives in that frame too, so the operation
  // outlasts the wait.
  auto wait = [](std::vector<std::string>* trace) -> Routine {
    auto op = AssetCatalog::LoadAssetAsync("AlsoBall");
    trace->push_back("started " + std::to_string(op->IsDone()));
    co_await *op;
    trace->push_back("done " + op->Result()->Name());
  };
  runner->StartRoutine(wait(&trace));
  // StartRoutine runs the body up to its first wait, so one line is there before any frame step.
  EXPECT_EQ(trace, (std::vector<std::string>{"started 0"}));
  device.StepFrame();
  EXPECT_EQ(trace, (std::vector<std::string>{"started 0", "done Ball"}));
}

TEST(CatalogFileTest, AnUnreadableCatalogueFileIsLoggedAndIgnored) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folders.
  const fs::path root = fs::temp_directory_path() / ("catalog-" + std::to_string(::getpid()));
  fs::create_directories(root / "A");
  std::ofstream(root / "A" / "good.catalog.json") << R"({"entries": [{"key": "K", "path": "A/k"}]})";
  std::ofstream(root / "bad.catalog.json") << R"({"entries": [{"path": "x"}]})";
  {
    DeviceOptions options;
    options.contentPath = root;
    Device device(options);
    Device::Scope scope(device);
    // This first call is what reads the files, so it has to come before the log is checked.
    EXPECT_TRUE(AssetCatalog::Contains("K"));
    auto errors = device.Log().Messages(LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "The asset catalogue file 'content/bad.catalog.json' cannot be read: an entry without a key");
    EXPECT_EQ(AssetCatalog::CatalogPath(), "content/A/good.catalog.json");
  }
  fs::remove_all(root);
}

// The same tree is scanned from two roots. From the outer one, App is skipped because it has a
// project.json. From App itself that file does not matter, and its sub-folder Deep, which has
// none, is scanned; the outer folder's key is out of reach.
TEST(CatalogFileTest, AnotherApplicationsContentRootIsNotScanned) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("catalog-roots-" + std::to_string(::getpid()));
  fs::create_directories(root / "App" / "Deep");
  std::ofstream(root / "project.json") << R"({"scenes": []})";
  std::ofstream(root / "own.catalog.json") << R"({"entries": [{"key": "Own"}]})";
  std::ofstream(root / "App" / "project.json") << R"({"scenes": []})";
  std::ofstream(root / "App" / "app.catalog.json") << R"({"entries": [{"key": "AppKey"}]})";
  std::ofstream(root / "App" / "Deep" / "deep.catalog.json") << R"({"entries": [{"key": "DeepKey"}]})";
  for (const auto& [contentPath, own, other] :
       {std::tuple{root, "Own", "AppKey"}, std::tuple{root / "App", "DeepKey", "Own"}}) {
    DeviceOptions options;
    options.contentPath = contentPath;
    Device device(options);
    Device::Scope scope(device);
    EXPECT_TRUE(AssetCatalog::Contains(own)) << contentPath;
    EXPECT_FALSE(AssetCatalog::Contains(other)) << contentPath;
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace Eng
