/*
 * Runs resource packs in both modes against the test device's catalogue. Each loading test
 * subscribes before it calls Load, then either steps frames until the pack reports itself loaded
 * or disposes it early. Lookups follow, and the catalogue's hold counts or the stage's own entries
 * show who still keeps the assets after the pack is disposed.
 */
#include <gtest/gtest.h>

#include "platform/engine/assets/asset_catalog.h"
#include "velmora/core/testing/velmora_test_support.h"

namespace Halcyra::Velmora {
namespace {

constexpr const char* CameraPath = "Assets/Velmora/Common/VelmoraCamera.prefab";
constexpr const char* RightPath = "Assets/Velmora/Voice/English/VM_Right_1_English.wav";

TEST(ResourcePackTest, TagModeLoadsEveryAssetOfTheTagThenLooksThemUp) {
  Testing::VelmoraDevice d;
  ResourcePack pack("Velmora_Common_Math");
  std::vector<std::string> events;
  pack.Downloaded().Subscribe([&] { events.push_back("Downloaded"); });
  pack.Loaded().Subscribe([&] { events.push_back("Loaded"); });
  // Neighbouring progress reports are folded into one entry, so the expected list does not depend
  // on how many arrive. A report after Downloaded would still add an entry and fail the
  // comparison.
  pack.LoadProgress().Subscribe([&](float) {
    if (events.empty() || events.back() != "progress") events.push_back("progress");
  });
  Eng::Handle<Eng::SceneObject> camera;
  EXPECT_FALSE(pack.TryLoadAsset<Eng::SceneObject>(CameraPath, camera)) << "nothing before Loaded";
  pack.Load();
  ASSERT_TRUE(d.device.RunUntil([&] { return pack.IsLoaded(); }, 30));
  EXPECT_EQ(events, (std::vector<std::string>{"progress", "Downloaded", "Loaded"}));

  ASSERT_TRUE(pack.TryLoadAsset<Eng::SceneObject>(CameraPath, camera));
  EXPECT_EQ(camera->Name(), "VelmoraCamera");
  Eng::Handle<Eng::AudioClip> clip;
  ASSERT_TRUE(pack.TryLoadAsset<Eng::AudioClip>(RightPath, clip));
  EXPECT_EQ(clip->Name(), "VM_Right_1_English");
  EXPECT_FLOAT_EQ(clip->Length(), 1.2f);
  // Tag mode answers without strictType, so the wrong type gives an empty handle instead of an
  // exception. TryLoadAsset assigns its result even on failure, which is why the camera found
  // earlier is gone from the handle.
  EXPECT_FALSE(pack.TryLoadAsset<Eng::SceneObject>(RightPath, camera)) << "an asset of another type is none";
  EXPECT_FALSE(camera);
  EXPECT_TRUE(pack.LoadAsset<Eng::SceneObject>("VELMORACAMERA")) << "keys compare ignoring case";
  EXPECT_FALSE(pack.LoadAsset<Eng::SceneObject>("Assets/Velmora/Common/Missing.prefab"));

  // Measured against the count before disposal, so other holders of the camera do not matter.
  const int held = Eng::AssetCatalog::HoldCount("Velmora/Common/VelmoraCamera");
  EXPECT_GT(held, 0);
  pack.Dispose();
  EXPECT_EQ(Eng::AssetCatalog::HoldCount("Velmora/Common/VelmoraCamera"), held - 1) << "disposing releases the assets";
}

TEST(ResourcePackTest, APackDisposedWhileLoadingKeepsNothing) {
  Testing::VelmoraDevice d;
  auto pack = std::make_shared<ResourcePack>("Velmora_Common_Math");
  int loaded = 0;
  pack->Loaded().Subscribe([&] { ++loaded; });
  pack->Load();
  // Disposed before any frame is stepped. A result that arrives later finds the pack's token
  // expired, unloads what it brought and raises nothing.
  pack->Dispose();
  d.device.StepFrames(10);
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(Eng::AssetCatalog::HoldCount("Velmora/Common/VelmoraCamera"), 0) << "the late result is let go";
}

TEST(ResourcePackTest, StageModeReportsLoadedWithoutProgress) {
  Testing::VelmoraDevice d;
  auto stage = std::make_shared<Quarn::Assets::AssetCatalogBufferedStage>();
  stage->AddAssetCatalogEntries(
      {std::make_shared<Quarn::Assets::AssetReferenceInfo<Eng::Object>>("Velmora/Common/VelmoraSound"),
       std::make_shared<Quarn::Assets::AssetReferenceInfo<Eng::Object>>("Velmora/Voice/English/VM_Wrong_1_English")});
  ResourcePack pack(stage);
  std::vector<std::string> events;
  pack.Downloaded().Subscribe([&] { events.push_back("Downloaded"); });
  pack.Loaded().Subscribe([&] { events.push_back("Loaded"); });
  // Not folded as in the tag test: a single progress report would break the expected list.
  pack.LoadProgress().Subscribe([&](float) { events.push_back("progress"); });
  pack.Load();
  ASSERT_TRUE(d.device.RunUntil([&] { return pack.IsLoaded(); }, 30));
  EXPECT_EQ(events, (std::vector<std::string>{"Downloaded", "Loaded"}));
  EXPECT_TRUE(pack.LoadAsset<Eng::SceneObject>("Velmora/Common/VelmoraSound"));
  EXPECT_TRUE(pack.LoadAsset<Eng::AudioSource>("Velmora/Common/VelmoraSound")) << "a template's component";
  EXPECT_THROW(pack.LoadAsset<Eng::SceneObject>("Velmora/Voice/English/VM_Wrong_1_English"), System::InvalidCastException)
      << "in stage mode another type under the path is a cast error";
  // A path with no entry is none even in stage mode; the cast error needs an asset that was found.
  EXPECT_FALSE(pack.LoadAsset<Eng::SceneObject>("Nothing"));
  pack.Dispose();
  // The pack's own asset list stays empty in stage mode, so its Dispose unloads nothing here.
  EXPECT_TRUE(stage->GetAssetCatalogEntries()->front()->AssetObject()) << "the stage's owner releases the stage";
  stage->UnloadAssetCatalogEntries();
}

}  // namespace
}  // namespace Halcyra::Velmora
