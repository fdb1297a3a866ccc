/*
 * Checks bundle loading, lookup and unloading against a real device, and the reading and writing
 * of 128-bit hash texts. Each bundle test makes a device and enters its scope first, because
 * loading works on the current device and its world. Tests that unload then step a frame, since
 * handles empty only once the deferred destruction has run. Refusals are checked through an empty
 * handle, and for broken content also through the asset count and the log.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/assets/asset_bundle.h"
#include "platform/engine/assets/hash128.h"
#include "platform/engine/device/device.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/assets/text_asset.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/world.h"

namespace Eng {
namespace {

// Covers names, order, exact lookup and text content, with one asset holding JSON text to show
// that a string value is kept as it is and not parsed further.
TEST(AssetBundleTest, ABundleFileHoldsTextAssetsUnderTheirPaths) {
  Device device;
  Device::Scope scope(device);
  auto bundle = AssetBundle::LoadFromMemory(
      R"({"name": "letters", "assets": {"Assets/Letters/a.txt": "A", "Assets/Letters/b.json": "{}"}})");
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->Name(), "letters");
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"Assets/Letters/a.txt", "Assets/Letters/b.json"}));
  EXPECT_TRUE(bundle->Contains("Assets/Letters/a.txt"));
  EXPECT_FALSE(bundle->Contains("a.txt")) << "exact paths only";
  auto a = bundle->LoadAsset<TextAsset>("Assets/Letters/a.txt");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Name(), "a");
  EXPECT_EQ(a->Text(), "A");
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("Assets/Letters/b.json")->Text(), "{}");

  // The first two do not parse and "[]" parses to something other than an object. The rest lack a
  // name, lack the assets, hold a number as an asset, or have a number as the name.
  for (const std::string bad : {"", "not json", "[]", R"({"assets": {}})", R"({"name": "x"})",
                                R"({"name": "x", "assets": {"p": 1}})", R"({"name": 3, "assets": {}})"})
    EXPECT_FALSE(AssetBundle::LoadFromMemory(bad)) << bad;
}

// Two bundles with one text each differ only in the flag passed to Unload, so the fate of x and y
// after the same frame step shows what the flag does.
TEST(AssetBundleTest, UnloadingWithOrWithoutItsObjects) {
  Device device;
  Device::Scope scope(device);
  auto kept = AssetBundle::LoadFromMemory(R"({"name": "kept", "assets": {"x.txt": "x"}})");
  auto gone = AssetBundle::LoadFromMemory(R"({"name": "gone", "assets": {"y.txt": "y"}})");
  auto x = kept->LoadAsset<TextAsset>("x.txt");
  auto y = gone->LoadAsset<TextAsset>("y.txt");
  kept->Unload(false);
  gone->Unload(true);
  EXPECT_TRUE(kept) << "destroyed at the frame's sweep";
  device.StepFrame();
  EXPECT_FALSE(kept);
  EXPECT_FALSE(gone);
  // The text asset belongs to the world rather than to the bundle, so it outlives a bundle
  // unloaded with false.
  EXPECT_TRUE(x);
  EXPECT_FALSE(y);
}

// A bundle can carry objects of the device's content by resource path; they
// stay the content's: unloading the bundle with its objects leaves them.
TEST(AssetBundleTest, ContentEntriesAreTheDevicesOwnObjects) {
  Device device;
  Device::Scope scope(device);
  auto box = SceneObject::Create("Box");
  // Registration has to come before the load, because the content path is looked up during
  // LoadFromMemory.
  Resources::Register("Tests/Bundles/Box", box);
  auto bundle = AssetBundle::LoadFromMemory(
      R"({"name": "mixed", "assets": {"Assets/Box.prefab": {"content": "Tests/Bundles/Box"}, "Assets/a.txt": "A"}})");
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->LoadAsset<SceneObject>("Assets/Box.prefab"), box);
  EXPECT_FALSE(bundle->LoadAsset<TextAsset>("Assets/Box.prefab")) << "another type is none";
  auto a = bundle->LoadAsset<TextAsset>("Assets/a.txt");
  bundle->Unload(true);
  device.StepFrame();
  EXPECT_FALSE(bundle);
  EXPECT_FALSE(a) << "the bundle's own text goes with it";
  EXPECT_TRUE(box) << "the content's object stays";
  // Loading the path again must give the same object, which shows that the content still holds it
  // after the unload.
  EXPECT_EQ(Resources::Load("Tests/Bundles/Box"), box);

  // Content that does not exist, a path that climbs out of the content, or
  // a malformed entry: no bundle at all.
  for (const std::string bad :
       {R"({"name": "x", "assets": {"a": "A", "b": {"content": "Tests/Bundles/Missing"}}})",
        R"({"name": "x", "assets": {"b": {"content": "../Tests/Bundles/Box"}}})",
        R"({"name": "x", "assets": {"b": {"content": 3}}})",
        R"({"name": "x", "assets": {"b": {"content": "Tests/Bundles/Box", "extra": 1}}})",
        R"({"name": "x", "assets": {"b": {}}})"})
    EXPECT_FALSE(AssetBundle::LoadFromMemory(bad)) << bad;
}

// A bundle that names content whose file does not read is refused like one
// that names missing content: none, a warning naming the file, and nothing
// thrown at the caller (which a downloaded bundle would be).
TEST(AssetBundleTest, ContentThatDoesNotLoadRefusesTheBundle) {
  // The process id in the folder name keeps test processes running at the same time from sharing
  // files.
  const auto dir = std::filesystem::temp_directory_path() / ("engine-bundle-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Tests");
  { std::ofstream(dir / "Tests/Broken.json") << R"({"template": {"name": "B", "components": [{"type": "NoSuchType"}]}})"; }
  DeviceOptions options;
  // The resource path "Tests/Broken" resolves to Tests/Broken.json under this folder, so the file
  // is written before the device is used.
  options.contentPath = dir;
  Device device(options);
  Device::Scope scope(device);
  // Counted before the load for comparison. The valid text "a.txt" comes ahead of the broken
  // entry, so a loader that made assets as it went would leave one extra here.
  const std::size_t assets = World::Current().AssetCount();
  Handle<AssetBundle> bundle;
  EXPECT_NO_THROW(bundle = AssetBundle::LoadFromMemory(
                      R"({"name": "x", "assets": {"a.txt": "A", "b": {"content": "Tests/Broken"}}})"));
  EXPECT_FALSE(bundle);
  EXPECT_EQ(World::Current().AssetCount(), assets) << "nothing of it is kept";
  const auto lines = device.Log().Messages();
  // Stops the test when nothing was logged, as calling back() on an empty vector is undefined.
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().starts_with("An asset bundle names content that does not load: content/Tests/Broken.json: "))
      << lines.back();
  std::filesystem::remove_all(dir);
}

// Upper-case digits are read but written back in lower case, and a short text fills from the left:
// "ab" becomes ab followed by thirty zeros. Empty text, non-hex letters and 33 digits each give a
// hash that is not valid and writes as zeros.
TEST(Hash128Test, HexTextsReadAndWriteBack) {
  struct Case {
    std::string text, written;
    bool valid;
  };
  for (const auto& c : std::vector<Case>{
           {"00112233445566778899aabbccddeeff", "00112233445566778899aabbccddeeff", true},
           {"00112233445566778899AABBCCDDEEFF", "00112233445566778899aabbccddeeff", true},
           {"ab", "ab000000000000000000000000000000", true},
           {"", "00000000000000000000000000000000", false},
           {"xyz", "00000000000000000000000000000000", false},
           {"00112233445566778899aabbccddeeff0", "00000000000000000000000000000000", false}}) {
    const auto hash = Hash128::Parse(c.text);
    EXPECT_EQ(hash.ToString(), c.written) << c.text;
    EXPECT_EQ(hash.IsValid(), c.valid) << c.text;
  }
  // The first sixteen digits form the high half and the last sixteen the low half, each read with
  // its most significant digit first.
  EXPECT_EQ(Hash128::Parse("00112233445566778899aabbccddeeff").high, 0x0011223344556677u);
  EXPECT_EQ(Hash128::Parse("00112233445566778899aabbccddeeff").low, 0x8899aabbccddeeffu);
}

}  // namespace
}  // namespace Eng
