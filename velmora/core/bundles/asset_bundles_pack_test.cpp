// The asset bundles pack over the application's bundle manager: built-in
// and downloaded bundles, one-shot reports, the manifest's error with
// nothing left half-made, lookups and their error, uses of the handlers.
#include <gtest/gtest.h>

#include "appservices/files/file_handler.h"
#include "velmora/core/bundles/asset_bundles_pack.h"
#include "velmora/core/testing/velmora_flow_test_support.h"

namespace Halcyra::Velmora::Core {
namespace {

using Halcyra::Gamelib::AssetBundles::AssetsManager;
using Halcyra::Gamelib::Core::Files::AssetBundleFileHandler;
using Halcyra::Gamelib::Core::Files::FileHandler;

constexpr const char* VoiceBundle = "velmora-math-loc-english";  // built into the application
constexpr const char* VoicePath = "Assets/Velmora/Voice/English/VM_Right_1_English.wav";
// A path the voice bundle does not hold, for the lookup that must find no handler.
constexpr const char* MapPath = "Assets/Velmora/Flow/LevelMap.prefab";

// The flow's device with the manager's current manifest: the test course's
// bundles (downloaded) and the application's built-in ones.
struct Bundles : Testing::FlowDevice {
  Bundles() {
    // The same manager the pack takes in its constructor, so a handler asked for here is the one
    // the pack uses.
    manager = Quarn::Service::ServiceContainer::PermanentServices()->GetService<AssetsManager>();
    // The application's own manifest arrives only after some frames, and its items are read just
    // below.
    RunUntil([&] { return manager->StreamingAssetsManifest().has_value(); }, 30);
    // Joins both sets of items, so one pack can mix downloaded and built-in bundles. A name in
    // neither set, such as "nope", is the manager's error.
    auto manifest = Testing::FlowCourse::Manifest();
    for (const auto& item : manager->StreamingAssetsManifest()->Items) manifest.Items.push_back(item);
    manager->SetCurrentManifest(manifest, Testing::FlowBundlesUrl);
  }
  std::shared_ptr<FileHandler> Handler(const std::string& name) const {
    // The manager hands out an interface; the cast reaches the state and usage counter that the
    // tests read, and gives null for a handler of another class.
    return std::dynamic_pointer_cast<FileHandler>(manager->GetAssetBundleHandler(name));
  }
  // Catches the lookup's exception type only; another one escapes and fails the test. An action
  // that throws nothing gives "no error", which then shows up in the failed comparison.
  static std::string ErrorOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const System::ArgumentOutOfRangeException& e) {
      return e.Message();
    }
    return "no error";
  }
  std::shared_ptr<AssetsManager> manager;
};

TEST(AssetBundlesPackTest, BuiltInBundlesAreThereDuringTheDownloadAndOpenAtTheNextFrame) {
  Bundles b;
  auto pack = std::make_shared<AssetBundlesPack>(std::vector<std::string>{VoiceBundle});
  int downloaded = 0, loaded = 0;
  // Must come before Download: with a built-in bundle the report is raised inside that call, and a
  // later subscriber would miss it.
  pack->Downloaded().Subscribe([&] { ++downloaded; });
  pack->Download();
  EXPECT_EQ(downloaded, 1) << "raised before Download returns";
  pack->Loaded().Subscribe([&] { ++loaded; });
  pack->Load();
  EXPECT_EQ(loaded, 0);
  b.device.StepFrames(2);
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(b.web->Requests().empty()) << "nothing downloaded";

  Eng::Handle<Eng::AudioClip> clip;
  EXPECT_TRUE(pack->TryLoadAsset<Eng::AudioClip>(VoicePath, clip));
  EXPECT_EQ(clip->Name(), "VM_Right_1_English");
  Eng::Handle<Eng::SceneObject> notATemplate;
  // The path exists but holds an audio clip, so asking for a scene object fails without an
  // exception.
  EXPECT_FALSE(pack->TryLoadAsset<Eng::SceneObject>(VoicePath, notATemplate));
  EXPECT_EQ(pack->LoadAsset<Eng::AudioClip>(VoicePath), clip);
  EXPECT_EQ(pack->GetBundleWithAsset(VoicePath), b.manager->GetAssetBundleHandler(VoiceBundle));
  EXPECT_FALSE(pack->GetBundleWithAsset(MapPath));

  // A path no bundle of the pack has: the error lists each bundle searched.
  EXPECT_EQ(Bundles::ErrorOf([&] { pack->LoadAsset<Eng::AudioClip>("Assets/Missing.wav"); }),
            "Asset at path Assets/Missing.wav not found in bundles:velmora-math-loc-english\n");
  // The filter skips the pack's only bundle, so the list of searched names is empty and the
  // message ends at the colon.
  const std::vector<std::string> other{"some-other-bundle"};
  EXPECT_EQ(Bundles::ErrorOf([&] { pack->LoadAsset<Eng::AudioClip>(VoicePath, &other); }),
            "Asset at path " + std::string(VoicePath) + " not found in bundles:")
      << "a filter naming no bundle of the pack searches none";
  pack->Dispose();
}

TEST(AssetBundlesPackTest, ADownloadedBundleReportsOnceWhenItsFileIsThere) {
  Bundles b;
  // One bundle to fetch and one built in: the built-in one being there is not enough for the
  // report, and it adds no request of its own.
  auto pack = std::make_shared<AssetBundlesPack>(std::vector<std::string>{"tests-flow-nuts", VoiceBundle});
  int first = 0, second = 0;
  pack->Downloaded().Subscribe([&] { ++first; });
  pack->Download();
  EXPECT_EQ(first, 0) << "the file must come first";
  ASSERT_EQ(b.web->Requests().size(), 1u);
  EXPECT_EQ(b.web->Requests()[0].url, std::string(Testing::FlowBundlesUrl) + "tests-flow-nuts");
  b.device.StepFrames(3);
  EXPECT_EQ(first, 1);
  // One-shot: a later report serves only who subscribed since.
  pack->Downloaded().Subscribe([&] { ++second; });
  // Both files are cached by now, so Download finds nothing to wait for and raises before it
  // returns.
  pack->Download();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1) << "every file on the device: at once";
  EXPECT_EQ(b.web->Requests().size(), 1u);
  pack->Dispose();
}

TEST(AssetBundlesPackTest, ANameTheManifestLacksIsTheManagersErrorAndNothingIsKept) {
  Bundles b;
  // The good name stands first, so its handler has already been resolved when the manager throws
  // for the second name.
  auto pack = std::make_shared<AssetBundlesPack>(std::vector<std::string>{"tests-flow-fruits", "nope"});
  int downloaded = 0;
  pack->Downloaded().Subscribe([&] { ++downloaded; });
  // Both steps run on the same pack: Load starts from what the failed Download left, finds no
  // handlers kept and resolves the names again.
  for (const auto& step : std::vector<std::function<void()>>{[&] { pack->Download(); }, [&] { pack->Load(); }}) {
    try {
      step();
      ADD_FAILURE() << "expected the manager's error";
    } catch (const System::ArgumentException& e) {
      EXPECT_EQ(e.Message(), "Bundle 'nope' not found in manifest");
    }
    EXPECT_FALSE(pack->HasBundles());
    EXPECT_TRUE(pack->Bundles().empty());
  }
  // Gives a request or report that was wrongly begun some frames to show itself before the checks.
  b.device.StepFrames(5);
  EXPECT_EQ(downloaded, 0);
  EXPECT_TRUE(b.web->Requests().empty()) << "the bundle before the bad name was not fetched";
  EXPECT_TRUE(b.Handler("tests-flow-fruits")->IsNotStarted()) << "not checked, listened to or started";
  pack->Dispose();
}

TEST(AssetBundlesPackTest, APackWithoutBundlesIsThereAndLoadedAtOnce) {
  Bundles b;
  auto pack = std::make_shared<AssetBundlesPack>(std::vector<std::string>{});
  int downloaded = 0, loaded = 0;
  pack->Downloaded().Subscribe([&] { ++downloaded; });
  pack->Loaded().Subscribe([&] { ++loaded; });
  // With no handlers there is nothing to cache, so the report comes at once. Load needs its own
  // check for the empty list, because no handler would ever call back.
  pack->Download();
  pack->Load();
  EXPECT_EQ(downloaded, 1);
  EXPECT_EQ(loaded, 1);
  Eng::Handle<Eng::AudioClip> clip;
  EXPECT_FALSE(pack->TryLoadAsset<Eng::AudioClip>(VoicePath, clip)) << "no handlers: nothing asked";
  pack->Dispose();
}

TEST(AssetBundlesPackTest, EveryLoadIsOneUseOfEachBundleAndTheDisposalReleasesThem) {
  Bundles b;
  auto pack = std::make_shared<AssetBundlesPack>(std::vector<std::string>{VoiceBundle});
  int first = 0, second = 0;
  pack->Loaded().Subscribe([&] { ++first; });
  // Works without Download before it, as Load resolves the handlers itself when there are none.
  pack->Load();
  b.device.StepFrames(2);
  auto handler = b.Handler(VoiceBundle);
  EXPECT_EQ(handler->UsageCounter(), 1);
  // Loaded again after its report: the handler counts a second use, and the
  // new subscriber hears of it (at once: the bundle is open).
  pack->Loaded().Subscribe([&] { ++second; });
  pack->Load();
  EXPECT_EQ(handler->UsageCounter(), 2);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  // Each of the two loads registered one release, so disposal takes the counter from 2 to 0 and
  // the bundle closes while its file stays on the device.
  pack->Dispose();
  EXPECT_EQ(handler->UsageCounter(), 0);
  EXPECT_FALSE(handler->IsReady()) << "back to cached";
  EXPECT_TRUE(handler->IsCached());
}

TEST(AssetBundlesPackTest, AskingWhetherItHasAPathReachesEveryBundleTheManagerOpened) {
  Bundles b;
  // Stays undisposed until the end, since its use is what keeps the voice bundle open for the
  // other pack's question.
  auto voices = std::make_shared<AssetBundlesPack>(std::vector<std::string>{VoiceBundle});
  voices->Load();
  b.device.StepFrames(2);
  // Another pack, over a bundle it has not opened, asks the manager: the
  // open voice bundle answers.
  auto other = std::make_shared<AssetBundlesPack>(std::vector<std::string>{"velmora-math-counting"});
  // Only gives the pack its handlers and opens nothing. Without them TryLoadAsset would not ask
  // the manager at all and would return false.
  other->Download();
  Eng::Handle<Eng::AudioClip> clip;
  EXPECT_TRUE(other->TryLoadAsset<Eng::AudioClip>(VoicePath, clip));
  // LoadAsset goes through the pack's own handlers, so the open voice bundle does not help here
  // and the error names the counting bundle alone.
  EXPECT_EQ(Bundles::ErrorOf([&] { other->LoadAsset<Eng::AudioClip>(VoicePath); }),
            "Asset at path " + std::string(VoicePath) + " not found in bundles:velmora-math-counting\n")
      << "its own bundles only, when it loads";
  other->Dispose();
  voices->Dispose();
}

}  // namespace
}  // namespace Halcyra::Velmora::Core
