#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/assets/asset_bundle.h"
#include "platform/engine/device/device.h"
#include "platform/engine/assets/text_asset.h"

namespace Eng {
namespace {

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

  for (const std::string bad : {"", "not json", "[]", R"({"assets": {}})", R"({"name": "x"})",
                                R"({"name": "x", "assets": {"p": 1}})", R"({"name": 3, "assets": {}})"})
    EXPECT_FALSE(AssetBundle::LoadFromMemory(bad)) << bad;
}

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
  EXPECT_TRUE(x);
  EXPECT_FALSE(y);
}

}  // namespace
}  // namespace Eng
