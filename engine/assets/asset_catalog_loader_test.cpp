/*
 * Checks the loader and the buffered stage built on asset infos by stepping a test device frame by
 * frame. Each test makes its own LoaderDevice, starts loads whose callbacks write to a local trace
 * or counter, steps frames, and then compares what arrived and in which order. Catalogue hold
 * counts show whether assets were released, which the callbacks alone can't tell. The number of
 * frames stepped matters, because a routine's first step already runs inside the call that starts
 * it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_catalog_loader.h"
#include "engine/assets/asset_catalog_stage.h"
#include "engine/assets/asset_test_support.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/assets/text_asset.h"

namespace Quarn::Assets {
namespace {

using Testing::LoaderDevice;

AssetInfoPtr Info(const std::string& key) { return std::make_shared<AssetReferenceInfo<Eng::Object>>(key); }

// Makes an absent error text visible in a trace, so it can't be mistaken for an empty one.
std::string Text(const std::optional<std::string>& text) { return text.value_or("<null>"); }

TEST(AssetCatalogLoaderTest, InitialisingMakesTheInformerAndTheInstance) {
  LoaderDevice d;
  EXPECT_EQ(AssetCatalogLoader::Instance(), d.loader);
  EXPECT_FALSE(AssetCatalogLoaderInformer::IsInstantiated())
      << "no template stored: the informer is made on first use";
  EXPECT_EQ(AssetCatalogLoaderInformer::Instance()->Name(), "[Singleton] AssetCatalogLoaderInformer");
  EXPECT_TRUE(AssetCatalogLoaderInformer::IsInstantiated());
  EXPECT_EQ(d.loader->LogColor(), Eng::Color(0.6f, 1.0f, 0.3f, 1.0f));
  EXPECT_FALSE(d.loader->LogName().has_value());
}

// Loads the same key twice: the first load has to wait a frame, and the second finds its operation
// done on entry.
TEST(AssetCatalogLoaderTest, ASingleAssetAlreadyInMemoryCompletesInTheFirstStep) {
  LoaderDevice d;
  std::vector<std::string> trace;
  AssetCatalogLoader::LoadAsset<Eng::SceneObject>(
      AssetKey("Tests/Catalog/Ball"),
      [&](std::shared_ptr<IAssetReferenceInfo<Eng::SceneObject>> info) {
        trace.push_back("success " + info->Asset()->Name());
      },
      [&](const std::optional<std::string>& e) { trace.push_back("error " + Text(e)); },
      [&](float p) { trace.push_back("progress " + std::to_string(p)); });
  // The routine has run up to its first wait inside LoadAsset, so exactly one progress report is
  // there before any frame is stepped.
  EXPECT_EQ(trace, (std::vector<std::string>{"progress 0.000000"}));
  d.device.StepFrame();
  EXPECT_EQ(trace.back(), "success Ball");
  EXPECT_EQ(d.device.Log().Messages(), (std::vector<std::string>{"[AssetCatalogLoader] loaded Ball"}));

  trace.clear();
  AssetCatalogLoader::LoadAsset<Eng::SceneObject>(
      AssetKey("Tests/Catalog/Ball"),
      [&](std::shared_ptr<IAssetReferenceInfo<Eng::SceneObject>> info) {
        trace.push_back("success " + info->Asset()->Name());
      },
      nullptr, [&](float) { trace.push_back("progress"); });
  // No "progress" entry either: the wait loop is skipped when the operation is already done, and
  // the single-asset routine reports no final 1.0.
  EXPECT_EQ(trace, (std::vector<std::string>{"success Ball"})) << "no frame waited";

  trace.clear();
  AssetCatalogLoader::LoadAsset<Eng::SceneObject>(
      AssetKey("Missing"), [&](auto) { trace.push_back("success"); },
      [&](const std::optional<std::string>& e) { trace.push_back(Text(e)); });
  // An unknown key fails within the starting call, so the error is there without a frame step, and
  // the success callback stays silent.
  EXPECT_EQ(trace, (std::vector<std::string>{"Engine.InvalidKeyException: No location found for key 'Missing'"}));
}

TEST(AssetCatalogLoaderTest, InfosLoadOneAfterAnotherWithProgressAndErrors) {
  LoaderDevice d;
  int ends = 0;
  std::vector<float> progress;
  // With no entries the routine skips its loop and goes straight to onSuccess, so neither a wait
  // nor a progress report happens.
  AssetCatalogLoader::LoadAssetInfos({}, [&] { ++ends; }, nullptr, [&](float p) { progress.push_back(p); });
  EXPECT_EQ(ends, 1) << "an empty list ends inside the call";
  EXPECT_TRUE(progress.empty());

  // Two frames of latency give this entry a report at its halfway point, which the one-frame
  // entries never show.
  Eng::AssetCatalog::SetLatencyFrames("CatalogNotes", 2);
  AssetInfoList infos{Info("Tests/Catalog/Ball"), Info("SecondBall"), Info("CatalogNotes"), Info("ThirdBall")};
  AssetCatalogLoader::LoadAssetInfos(infos, [&] { ++ends; }, nullptr, [&](float p) { progress.push_back(p); });
  // The four entries wait 1 + 1 + 2 + 1 = 5 frames, since each next load starts in the frame that
  // finishes the one before; the sixth is spare.
  d.device.StepFrames(6);
  EXPECT_EQ(ends, 2);
  // Each border value comes twice, once as an entry finishes and once as the next starts: 0.25,
  // 0.5 and 0.75. The 0.625 is the third entry half done, 0.25 * (2 + 0.5).
  EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.25f, 0.25f, 0.5f, 0.5f, 0.625f, 0.75f, 0.75f, 1.0f}));
  for (auto& info : infos) EXPECT_TRUE(info->AssetObject()) << info->Key().Text();
  // Infos loaded this way hold no handle: they are released by object.
  EXPECT_EQ(Eng::AssetCatalog::HoldCount("SecondBall"), 1);
  infos[1]->Unload();
  EXPECT_EQ(Eng::AssetCatalog::HoldCount("SecondBall"), 0);

  // The unload above dropped the only hold on SecondBall, so the failure is set while nothing
  // holds that asset.
  Eng::AssetCatalog::SetFailure("SecondBall", "Engine.CatalogException: broken");
  AssetInfoList failing{Info("Tests/Catalog/Ball"), Info("SecondBall"), Info("ThirdBall")};
  std::vector<std::string> trace;
  AssetCatalogLoader::LoadAssetInfos(
      failing, [&] { trace.push_back("end"); },
      [&](const std::optional<std::string>& e) { trace.push_back(Text(e)); });
  d.device.StepFrames(4);
  // The error of the middle entry comes first and the end callback still runs once, after the last
  // entry.
  EXPECT_EQ(trace, (std::vector<std::string>{"Engine.CatalogException: broken", "end"}));
  EXPECT_TRUE(failing[0]->AssetObject());
  EXPECT_FALSE(failing[1]->AssetObject());
  EXPECT_TRUE(failing[2]->AssetObject());
}

// Follows one load-all operation through its shared CombinedHandle, then covers a failed label and
// a handle of the wrong kind.
TEST(AssetCatalogLoaderTest, AllAssetsOfALabelShareOneReleaseAfterTheirLastUnload) {
  LoaderDevice d;
  std::vector<std::shared_ptr<AssetReferenceInfo<Eng::SceneObject>>> infos;
  AssetCatalogLoader::LoadAssets<Eng::SceneObject>(
      AssetKey("TestBalls"), [&](auto list) { infos = std::move(list); });
  d.device.StepFrames(2);
  ASSERT_EQ(infos.size(), 3u);
  EXPECT_EQ(infos[2]->Key().Text(), "Ball3") << "keyed by the object's name";
  EXPECT_EQ(Eng::AssetCatalog::HoldCount("SecondBall"), 1);
  // The any_cast must name the exact stored type. The loader stores the handle as a shared_ptr to
  // IDisposable, so the concrete class is reached by the dynamic_cast afterwards.
  auto handle = std::any_cast<std::shared_ptr<System::IDisposable>>(infos[0]->HandleObject());
  auto* combined = dynamic_cast<AssetCatalogLoader::CombinedHandle*>(handle.get());
  ASSERT_NE(combined, nullptr);
  // Copied out now so that the release count can still be read after the last info has let go.
  auto operation = std::any_cast<CatalogAssetsHandle>(combined->Handle).operation;
  // Assets still held from the same load keep their data until the last of
  // them is unloaded; an info unloaded twice counts once.
  infos[0]->Unload();
  // Three infos mean three holds. This repeated unload must not take a second one: the holds would
  // then run out at infos[1] while infos[2] still needs its data.
  infos[0]->Unload();
  EXPECT_EQ(operation->ReleaseCount(), 0);
  EXPECT_EQ(Eng::AssetCatalog::HoldCount("SecondBall"), 1);
  EXPECT_TRUE(infos[1]->Asset()) << "still held";
  infos[1]->Unload();
  EXPECT_EQ(operation->ReleaseCount(), 0);
  EXPECT_TRUE(infos[2]->Asset()) << "still held";
  infos[2]->Unload();
  EXPECT_EQ(operation->ReleaseCount(), 1);
  EXPECT_EQ(Eng::AssetCatalog::HoldCount("SecondBall"), 0) << "the whole operation went";
  // The test steps a frame after the release before it expects the asset handle to read as empty.
  d.device.StepFrame();
  EXPECT_FALSE(infos[1]->Asset()) << "released with the operation";
  EXPECT_TRUE(d.device.Log().Messages(Eng::LogType::Error).empty());

  std::vector<std::string> trace;
  // A failed load-all calls both callbacks, the error first and then success with an empty list,
  // so a caller can't take onSuccess alone as proof of a load.
  AssetCatalogLoader::LoadAssets<Eng::SceneObject>(
      AssetKey("NoSuchLabel"), [&](auto list) { trace.push_back("success " + std::to_string(list.size())); },
      [&](const std::optional<std::string>& e) { trace.push_back(Text(e)); });
  d.device.StepFrame();
  EXPECT_EQ(trace, (std::vector<std::string>{"Engine.InvalidKeyException: No location found for key 'NoSuchLabel'",
                                             "success 0"}));

  // An int is not a CatalogAssetsHandle. Nobody acquired this handle, so the first Dispose goes
  // right to the type check and logs; the second returns early because IsDisposed is set.
  AssetCatalogLoader::CombinedHandle bad{std::any(42)};
  bad.Dispose();
  bad.Dispose();
  auto errors = d.device.Log().Messages(Eng::LogType::Error);
  ASSERT_EQ(errors.size(), 1u);
  // Only the prefix is compared, since the type name that follows depends on the toolchain.
  EXPECT_TRUE(errors[0].starts_with("Bad type of handle ")) << errors[0];
}

TEST(AssetCatalogLoaderTest, StoppingStopsOnlyTheNewestRoutine) {
  LoaderDevice d;
  AssetCatalogLoader::StopLoadingRoutine();  // nothing started: nothing happens
  std::vector<std::string> trace;
  AssetCatalogLoader::LoadAsset<Eng::SceneObject>(AssetKey("Tests/Catalog/Ball"),
                                                       [&](auto) { trace.push_back("first"); });
  // This start replaces the remembered handle of the first load, which keeps running but can no
  // longer be stopped through the loader.
  AssetCatalogLoader::LoadAsset<Eng::SceneObject>(AssetKey("SecondBall"),
                                                       [&](auto) { trace.push_back("second"); });
  AssetCatalogLoader::StopLoadingRoutine();
  // The first stop has forgotten its routine, so this one does nothing and does not reach back to
  // the first load.
  AssetCatalogLoader::StopLoadingRoutine();
  d.device.StepFrames(2);
  EXPECT_EQ(trace, (std::vector<std::string>{"first"}));
  EXPECT_EQ(Eng::AssetCatalog::HoldCount("SecondBall"), 1) << "loaded, but neither wrapped nor released";
}

TEST(AssetCatalogLoaderTest, LocationsAndAssetsFromLocations) {
  LoaderDevice d;
  auto informer = AssetCatalogLoaderInformer::Instance();
  std::vector<Eng::ResourceLocation> locations;
  // Started on the informer directly, so the loader does not remember these routines and
  // StopLoadingRoutine would not affect them.
  informer->StartRoutine(
      AssetCatalogLoader::LoadAssetLocationsRoutine(AssetKey("TestBalls"), [&](auto list) { locations = list; }));
  // Read without stepping a frame: the location lookup finishes inside StartRoutine here, while
  // loading the assets below needs one.
  ASSERT_EQ(locations.size(), 3u);
  std::vector<std::string> names;
  informer->StartRoutine(AssetCatalogLoader::LoadAssetsFromLocationsRoutine(locations, [&](auto objects) {
    for (auto& o : objects) names.push_back(o->Name());
  }));
  d.device.StepFrame();
  EXPECT_EQ(names, (std::vector<std::string>{"Ball", "Ball2", "Ball3"}));
}

// ------------------------------------------------------------------ stage

TEST(AssetCatalogStageTest, NextAssetsSharedWithTheCurrentSetNeedNoLoad) {
  LoaderDevice d;
  AssetCatalogBufferedStage stage;
  auto ball = Info("Tests/Catalog/Ball");
  stage.AddAssetCatalogEntries({ball});
  stage.LoadAssets();
  d.device.StepFrame();
  ASSERT_TRUE(stage.AreAssetsLoaded());

  // A separate info object with an equal key, so the reuse checked below must come from comparing
  // keys, not pointers.
  auto sameKey = Info("Tests/Catalog/Ball");
  stage.AddNextAssetCatalogEntries({sameKey});
  int ends = 0;
  stage.LoadNextAssets([&] { ++ends; });
  EXPECT_EQ(ends, 1) << "nothing to load: the end runs inside the call";
  EXPECT_TRUE(stage.AreNextAssetsLoaded());
  EXPECT_EQ((*stage.GetNextAssetCatalogEntries())[0], ball) << "the loaded info is reused";
  // This handle is kept to watch the object itself: it must stay valid over the first transfer and
  // turn empty after the second.
  auto asset = ball->AssetObject();
  stage.TransferToNextAssets();
  d.device.StepFrame();
  EXPECT_TRUE(asset) << "a shared info is not unloaded";
  EXPECT_TRUE(stage.AreAssetsLoaded());
  // The short key "Ball" finds the info keyed "Tests/Catalog/Ball".
  EXPECT_EQ(AssetCatalogStageUtil::GetAsset<Eng::SceneObject>(stage, AssetKey("Ball")),
            asset.As<Eng::SceneObject>());
  // A match of the wrong asset type throws, whereas a key without a match gives an empty handle,
  // as the next check shows.
  EXPECT_THROW(AssetCatalogStageUtil::GetAsset<Eng::TextAsset>(stage, AssetKey("Ball")),
               System::InvalidCastException);
  EXPECT_FALSE(AssetCatalogStageUtil::GetAsset<Eng::SceneObject>(stage, AssetKey("Other")));

  stage.TransferToNextAssets();  // no next set: everything current goes
  EXPECT_EQ(stage.GetAssetCatalogEntries(), nullptr);
  d.device.StepFrame();
  EXPECT_FALSE(asset);
}

TEST(AssetCatalogStageTest, ABackgroundLoadIsTakenOverAfterATransfer) {
  LoaderDevice d;
  AssetCatalogBufferedStage stage;
  stage.AddNextAssetCatalogEntries({Info("SecondBall"), Info("ThirdBall")});
  std::vector<std::string> trace;
  stage.LoadNextAssets([&] { trace.push_back("next end"); });
  // Transfers while the background load is still running, so the set becomes current without being
  // loaded.
  stage.TransferToNextAssets();
  EXPECT_FALSE(stage.AreAssetsLoaded());
  // Takes over the running load with new callbacks; "next end" never reaches the trace.
  stage.LoadAssets([&] { trace.push_back("end"); }, nullptr, [&](float p) { trace.push_back(std::to_string(p)); });
  EXPECT_TRUE(stage.AreAssetsLoading());
  EXPECT_FALSE(stage.AreNextAssetsLoading());
  stage.LoadAssets([&] { trace.push_back("ignored"); });
  d.device.StepFrames(3);
  // With two infos each is worth 0.5: SecondBall done, ThirdBall started, ThirdBall done. The
  // opening 0.0 is absent because that step ran inside LoadNextAssets, before this progress
  // callback was given.
  EXPECT_EQ(trace, (std::vector<std::string>{"0.500000", "0.500000", "1.000000", "end"}));
  EXPECT_TRUE(stage.AreAssetsLoaded());
  EXPECT_FALSE(stage.AreAssetsLoading());
  EXPECT_EQ(Eng::AssetCatalog::HoldCount("SecondBall"), 1) << "loaded once";

  // A background load that finished before the transfer leaves the set loaded.
  stage.AddNextAssetCatalogEntries({Info("Tests/Catalog/Ball")});
  stage.LoadNextAssets();
  // Lets the background load finish first, so no LoadAssets call is needed after this transfer.
  d.device.StepFrames(2);
  stage.TransferToNextAssets();
  EXPECT_TRUE(stage.AreAssetsLoaded());
  EXPECT_EQ(Eng::AssetCatalog::HoldCount("SecondBall"), 0) << "not in the new set: released";

  stage.UnloadAssetCatalogEntries();
  // After an unload AreAssetsLoaded still answers true, so it can't be used to tell whether the
  // stage has entries.
  EXPECT_TRUE(stage.AreAssetsLoaded()) << "the flags stay";
  EXPECT_EQ(stage.GetAssetCatalogEntries(), nullptr);
  EXPECT_EQ(Eng::AssetCatalog::HoldCount("Tests/Catalog/Ball"), 0);
}

TEST(AssetCatalogStageTest, ASecondLoadWhileLoadingIsIgnoredAndTheFirstMatchWins) {
  LoaderDevice d;
  AssetCatalogBufferedStage stage;
  auto notes = Info("CatalogNotes");
  auto again = Info("CatalogNotes");
  // Two infos with the same key in one set, so the lookup below has two candidates.
  stage.AddAssetCatalogEntries({notes, again});
  std::vector<std::string> trace;
  stage.LoadAssets([&] { trace.push_back("first"); });
  stage.LoadAssets([&] { trace.push_back("second"); });
  d.device.StepFrames(3);
  EXPECT_EQ(trace, (std::vector<std::string>{"first"}));
  // The lower-case key checks that the lookup ignores case, and the result is compared with the
  // asset of the first entry.
  auto found = AssetCatalogStageUtil::GetAsset<Eng::TextAsset>(stage, AssetKey("catalognotes"));
  EXPECT_EQ(found, notes->AssetObject().As<Eng::TextAsset>());
}

}  // namespace
}  // namespace Quarn::Assets
