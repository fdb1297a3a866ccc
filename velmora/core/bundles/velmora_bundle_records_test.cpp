// Bundle file identities and the store entry's lookups on a loaded bundle.
#include <gtest/gtest.h>

#include <unordered_set>

#include "appservices/config/config.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/assets/text_asset.h"
#include "platform/engine/scene/world.h"
#include "velmora/core/bundles/velmora_bundle_records.h"
#include "velmora/core/testing/velmora_test_support.h"

namespace Halcyra::Velmora::Core {
namespace {

TEST(BundleInstanceIdTest, IdsAreEqualByNameAndHashAndClassifyTheirNames) {
  const BundleInstanceId a{"letters", "aa11"};
  EXPECT_EQ(a, (BundleInstanceId{"letters", "aa11"}));
  EXPECT_NE(a, (BundleInstanceId{"letters", "aa12"}));
  EXPECT_NE(a, (BundleInstanceId{"Letters", "aa11"})) << "exact texts";
  EXPECT_EQ(a.GetHashCode(), (BundleInstanceId{"letters", "aa11"}.GetHashCode()));
  // The third id equals the first, so the set drops it and keeps two.
  std::unordered_set<BundleInstanceId> set{a, {"letters", "aa12"}, {"letters", "aa11"}};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_EQ((BundleInstanceId{"", ""}.GetHashCode()), 0u) << "empty texts count 0";

  struct Case {
    std::string name;
    bool content, level, onlyContent, configs, levelHeader;
  };
  // The flags follow the field order of Case. "main-menu-config" is a special name without
  // "content", so it is no level header; "letters-level-3" is no special name and passes by
  // default. "Shapes-Content" has a capital C, so it does not count as content and also passes by
  // default.
  const std::vector<Case> cases{
      {"shapes-content-header", true, false, false, false, true},
      {"shapes-content", true, false, true, false, false},
      {"main-menu-config", false, false, false, true, false},
      {"app-config-content-header", true, false, false, true, true},
      {"main-menu-content-header", true, false, false, false, true},
      {"velmora-shared-content-header", true, false, false, false, true},
      {"letters-level-3", false, true, false, false, true},
      {"Shapes-Content", false, false, false, false, true},
  };
  for (const auto& c : cases) {
    const BundleInstanceId id{c.name, "00"};
    EXPECT_EQ(id.ContainsContent(), c.content) << c.name;
    EXPECT_EQ(id.ContainsLevel(), c.level) << c.name;
    EXPECT_EQ(id.ContainsOnlyContentWithoutHeader(), c.onlyContent) << c.name;
    EXPECT_EQ(id.ContainsConfigs(), c.configs) << c.name;
    EXPECT_EQ(id.ContainsLevelHeader(), c.levelHeader) << c.name;
  }
}

TEST(BundleInstanceIdTest, EqualNamesWithDifferentHashesAreDifferentIdsAndHashApart) {
  // The hash code is hash(name) x 397 xor hash(hash text): with one name the
  // name's part is the same in both, so two ids differ in their codes
  // exactly by the hash texts' own codes (an id with no name has that code
  // alone, and one with no hash text hash(name) x 397).
  const std::string name = "velmora-english-letters";
  // The hash texts differ in the last digit only, in every digit, and only in the order of the
  // same characters.
  const std::vector<std::pair<std::string, std::string>> pairs{
      {"e28c6a4f0b9d73e1a5c8f2b6d04e97c4", "e28c6a4f0b9d73e1a5c8f2b6d04e97c5"},
      {"00000000000000000000000000000000", "ffffffffffffffffffffffffffffffff"},
      {"aa11", "11aa"}};
  // The empty hash text counts 0, and xor with 0 changes nothing, so this is the name's part
  // alone.
  const auto nameOnly = BundleInstanceId{name, ""}.GetHashCode();
  // An id without a name has the code 0 * 397 ^ hash(name), which is hash(name) itself.
  // Multiplying it by 397 in wrapping 32-bit arithmetic must give the name's part again.
  EXPECT_EQ(nameOnly, (BundleInstanceId{"", name}.GetHashCode() * 397u));
  for (const auto& [first, second] : pairs) {
    const BundleInstanceId a{name, first}, b{name, second};
    EXPECT_NE(a, b) << first << " / " << second;
    EXPECT_FALSE(a == b);
    // Holds only while std::hash gives the two hash texts different low 32 bits, which equality of
    // ids does not depend on.
    EXPECT_NE(a.GetHashCode(), b.GetHashCode()) << first << " / " << second;
    EXPECT_EQ(a.GetHashCode(), (nameOnly ^ BundleInstanceId{"", first}.GetHashCode()));
    EXPECT_EQ(a.GetHashCode() ^ b.GetHashCode(),
              (BundleInstanceId{"", first}.GetHashCode() ^ BundleInstanceId{"", second}.GetHashCode()));
    // The set compares with operator== as well as the code, so both ids would stay even if they
    // shared a bucket.
    std::unordered_set<BundleInstanceId> set{a, b};
    EXPECT_EQ(set.size(), 2u) << "two entries of one store";
  }
}

// A store entry over a small in-memory bundle: a template with an Animator, one without, and a
// text asset. Only the text lies under the prefix that LoadAsset adds, so both forms of path can
// be tried.
struct Entry {
  Entry() {
    Testing::RegisterVelmoraTestTypes();
    box = Eng::SceneObject::Create("Box");
    box->AddComponent<Eng::Animator>();
    plain = Eng::SceneObject::Create("Plain");
    auto text = std::make_shared<Eng::TextAsset>("hello");
    text->SetName("greeting");
    // The world takes over the shared pointer, so text is empty after this and the asset is
    // reached through the handle.
    greeting = Eng::Handle<Eng::Object>(Eng::World::Current().AdoptAsset(std::move(text)));
    entry.InstanceId = {"things", "ab12"};
    entry.AssetBundle = Eng::AssetBundle::Create(
        "things", {{"Assets/Things/Box.prefab", box}, {"Assets/Things/Plain.prefab", plain},
                   {"assets/assetbundle/Texts/greeting.txt", greeting}});
  }
  // The order of these members matters. The device and its scope are built before the constructor
  // body creates objects, and as members are destroyed in reverse, the entry and the handles go
  // before the scope and the device.
  Eng::Device device{Testing::ContentPackOptions("entry")};
  Eng::Device::Scope scope{device};
  Eng::Handle<Eng::SceneObject> box, plain;
  Eng::Handle<Eng::Object> greeting;
  AssetBundleStorageDataEntry entry;
};

TEST(AssetBundleStorageDataEntryTest, LookupsOnTheLoadedBundle) {
  Entry e;
  using Result = AssetBundleStorageDataEntry::LoadAssetResult;
  Eng::Handle<Eng::Animator> animator;
  // The asset is a SceneObject, not an Animator, so the direct cast fails and the result comes
  // from GetComponent on the template.
  Result result = e.entry.TryLoadAsset<Eng::Animator>("Assets/Things/Box.prefab", animator);
  EXPECT_TRUE(result.Successful);
  EXPECT_EQ(animator, e.box->GetComponent<Eng::Animator>());
  // A template without the component: a success with none.
  result = e.entry.TryLoadAsset<Eng::Animator>("Assets/Things/Plain.prefab", animator);
  EXPECT_TRUE(result.Successful);
  EXPECT_FALSE(animator);
  // The path is not in the bundle, so the error names the bundle, its hash text and each asset
  // name in bundle order.
  result = e.entry.TryLoadAsset<Eng::Animator>("Assets/Things/Gone.prefab", animator);
  EXPECT_FALSE(result.Successful);
  EXPECT_EQ(result.ErrorMessage,
            "Bundle:things:ab12  Asset Assets/Things/Gone.prefab doesn't exist. Existing assets:"
            "Assets/Things/Box.prefab, Assets/Things/Plain.prefab, assets/assetbundle/Texts/greeting.txt");
  Eng::Handle<Eng::TextAsset> text;
  // The asset exists but is a SceneObject, and TextAsset is no component, so there is no template
  // to search and the lookup ends in the general error.
  result = e.entry.TryLoadAsset<Eng::TextAsset>("Assets/Things/Box.prefab", text);
  EXPECT_FALSE(result.Successful);
  EXPECT_EQ(result.ErrorMessage, "Unknown error");

  // The path becomes "assets/assetbundle/Texts/greeting.txt".
  EXPECT_EQ(e.entry.LoadAsset<Eng::TextAsset>("Texts/greeting.txt", false), e.greeting) << "under the bundle prefix";
  EXPECT_EQ(e.entry.LoadAsset<Eng::SceneObject>("Assets/Things/Box.prefab", true), e.box) << "the full path";
  // The prefix turns this into "assets/assetbundle/Assets/Things/Box.prefab", which the bundle
  // does not hold.
  EXPECT_FALSE(e.entry.LoadAsset<Eng::SceneObject>("Assets/Things/Box.prefab", false));

  // The message lists below are compared whole, so earlier messages must be gone.
  e.device.Log().Clear();
  // "BOX" is lowered to "box" and found in the lowered path "assets/things/box.prefab".
  EXPECT_EQ(e.entry.FindAndLoadAssetByName<Eng::Animator>("BOX"), e.box->GetComponent<Eng::Animator>());
  // The log names the loaded object's type, SceneObject, because it is written before the cast to
  // Animator.
  EXPECT_EQ(e.device.Log().Messages(Eng::LogType::Log), (std::vector<std::string>{"Asset loaded:SceneObject"}));
  EXPECT_FALSE(e.entry.FindAndLoadAssetByName<Eng::Animator>("crate"));
  EXPECT_EQ(e.device.Log().Messages(Eng::LogType::Error),
            (std::vector<std::string>{"Asset doesn't exist, can not find asset for name: crate in assets:"
                                      "Assets/Things/Box.prefab, Assets/Things/Plain.prefab, "
                                      "assets/assetbundle/Texts/greeting.txt"}));
  // The four digits "ab12" come first and zeros fill the rest of the 32.
  EXPECT_EQ(e.entry.Hash().ToString(), "ab120000000000000000000000000000");
}

TEST(AssetBundleStorageDataEntryTest, ABundleIsEmbeddedByTheDefaultNamesOrTheAppConfig) {
  Entry e;
  auto config = ::Halcyra::Core::Config::Instance();
  // IsEmbedded ignores the additional names without an environment config, so the config-only case
  // below would fail for that reason alone.
  ASSERT_TRUE(config && config->EnvConfig());
  config->SetAdditionalEmbeddedBundles({"extra-content"});
  EXPECT_TRUE(AssetBundleStorageDataEntry::IsEmbedded("base", {"base", "ui"}));
  EXPECT_TRUE(AssetBundleStorageDataEntry::IsEmbedded("extra-content", {"base"})) << "listed only in the config";
  EXPECT_FALSE(AssetBundleStorageDataEntry::IsEmbedded("levels", {"base"}));
  // Empties the list on the shared config instance, so "extra-content" does not stay embedded for
  // later users of it.
  config->SetAdditionalEmbeddedBundles({});
}

}  // namespace
}  // namespace Halcyra::Velmora::Core
