/*
 * Checks how asset infos and references match keys, load and release, along with the path, device
 * and data asset helpers used beside them. Every test but the image one opens a LoaderDevice
 * first; catalogue loads are started, a frame is stepped, and then results, log lines and hold
 * counts are read. The image test builds its own content folder and runs a device on it. The last
 * test follows one field from JSON content through the loader to a loaded asset.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/asset_reference.h"
#include "engine/assets/asset_reference_info.h"
#include "engine/assets/asset_test_support.h"
#include "engine/assets/data_assets.h"
#include "engine/util/device_util.h"
#include "engine/util/project_util.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/assets/content.h"
#include "platform/engine/assets/file_system.h"
#include "platform/engine/render/image_test_support.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/device/system_info.h"
#include "platform/engine/assets/text_asset.h"
#include "platform/engine/scene/world.h"

namespace Quarn::Assets {
namespace {

using Testing::LoaderDevice;

// An info loaded as the catalogue loader does it (a single-asset operation
// kept as its handle).
template <class T>
std::shared_ptr<AssetReferenceInfo<T>> Loaded(Eng::Device& device, const std::string& key) {
  auto op = Eng::AssetCatalog::LoadAssetAsync(key);
  // The frame must be stepped before Result is read. The operation also goes into the info as its
  // handle, so Unload has something to release.
  device.StepFrame();
  return AssetCatalogLoader::CreateAssetReferenceInfo<T>(key, op->Result(), std::any(op));
}

TEST(AssetReferenceInfoTest, KeysMatchByTextFileNameAndAssetName) {
  LoaderDevice d;
  struct Case {
    const char* own;
    const char* asked;
    bool matches;
  };
  // Whole keys match in any case, as Config and CONFIG do, but a file name taken out of a path
  // must agree in case. Other/Main.wav matches because the name Main is compared without folder or
  // extension. A mere prefix such as Conf does not match.
  const Case cases[] = {
      {"Sounds/Music/Main.ogg", "Main", true},       {"Sounds/Music/Main.ogg", "Main.ogg", true},
      {"Sounds/Music/Main.ogg", "main", false},      {"Sounds/Music/Main.ogg", "main.ogg", false},
      {"Sounds/Music/Main.ogg", "Other/Main.wav", true}, {"Config", "CONFIG", true},
      {"Config", "Conf", false},
  };
  for (const auto& c : cases) {
    AssetReferenceInfo<Eng::Object> info(c.own);
    EXPECT_EQ(info.CompareKey(AssetKey(c.asked)), c.matches) << c.own << " / " << c.asked;
  }
  AssetReferenceInfo<Eng::Object> info("Sounds/Music/Main.ogg");
  EXPECT_FALSE(info.CompareKey(AssetKey()));
  EXPECT_FALSE(info.CompareKey(AssetKey(std::make_shared<Eng::CatalogReference>("x"))));

  // A loaded asset answers to its own name, ignoring case.
  auto named = std::make_shared<Eng::TextAsset>("");
  named->SetName("Main");
  Eng::Handle<Eng::Object> asset(Eng::World::Current().AdoptAsset(named));
  // The table above expects main to fail against this same key; the name of the loaded asset is
  // what makes it match now.
  info.OnLoaded(asset, std::any());
  EXPECT_TRUE(info.CompareKey(AssetKey("main")));
  // The name appears without markup although OnLoaded passes it through LogUtil::Bold.
  EXPECT_EQ(d.device.Log().Messages(), (std::vector<std::string>{"[AssetCatalogLoader] loaded Main"}));
}

TEST(AssetReferenceInfoTest, FieldInfosMatchTheSameReferenceOnly) {
  LoaderDevice d;
  auto reference = std::make_shared<Eng::CatalogReference>("5f0c");
  AssetReferenceField<Eng::Object> field(reference);
  AssetReferenceField<Eng::Object> sameReference(reference);
  // Same guid, separate object. AssetReferenceField also compares RuntimeKey values, so this
  // expects those to differ between two reference objects even when their guids are equal.
  auto twin = std::make_shared<Eng::CatalogReference>("5f0c");
  EXPECT_TRUE(field.CompareKey(sameReference.Key()));
  EXPECT_FALSE(field.CompareKey(AssetKey(twin))) << "equal guids are not the same reference";
  EXPECT_FALSE(field.CompareKey(AssetKey("5f0c")));
}

TEST(AssetReferenceInfoTest, AComponentInfoWithoutItsComponentStillReleasesItsTemplate) {
  LoaderDevice d;
  auto info = Loaded<Eng::SpriteRenderer>(d.device, "Tests/Catalog/Ball");
  // OnLoaded finds no such component on the root, so Asset is none while LoadedAsset still holds
  // the template. Unload goes by LoadedAsset, which is why the hold is still given back.
  EXPECT_FALSE(info->Asset()) << "Ball has no sprite renderer";
  ASSERT_TRUE(info->LoadedAsset());
  EXPECT_EQ(info->LoadedAsset()->Name(), "Ball");
  // Copied before Unload, which resets the info's own handle; this copy later shows whether the
  // object itself is gone.
  auto template_ = info->LoadedAsset();
  EXPECT_EQ(Eng::AssetCatalog::HoldCount("Tests/Catalog/Ball"), 1);
  info->Unload();
  EXPECT_EQ(Eng::AssetCatalog::HoldCount("Tests/Catalog/Ball"), 0);
  const auto lines = d.device.Log().Count();
  info->Unload();
  EXPECT_EQ(d.device.Log().Count(), lines) << "a second unload does nothing";
  // The hold count drops inside Unload, but the object is checked after one more frame.
  d.device.StepFrame();
  EXPECT_FALSE(template_);

  auto sprite = Loaded<Eng::SpriteRenderer>(d.device, "SecondBall");
  ASSERT_TRUE(sprite->Asset());
  EXPECT_EQ(sprite->Asset()->Sprite(), "ball");
  // For a component info AssetObject is the component, not the scene object it was found on.
  EXPECT_EQ(sprite->AssetObject(), Eng::Handle<Eng::Object>(sprite->Asset()));
}

TEST(AssetReferenceInfoTest, WrongKindsOfLoadedObjects) {
  LoaderDevice d;
  auto op = Eng::AssetCatalog::LoadAssetAsync("CatalogNotes");
  d.device.StepFrame();
  AssetReferenceInfo<Eng::SpriteRenderer> component("CatalogNotes");
  // A component type needs a scene object to search, so OnLoaded throws for any other kind of
  // object.
  EXPECT_THROW(component.OnLoaded(op->Result(), std::any()), System::InvalidCastException);
  AssetReferenceInfo<Eng::SceneObject> other("CatalogNotes");
  // A type that is not a component goes through As instead, which gives none on a mismatch and
  // does not throw.
  other.OnLoaded(op->Result(), std::any());
  EXPECT_FALSE(other.Asset()) << "another kind of asset leaves Asset none";
}

TEST(AssetReferenceTest, ResourcePathsLoadsAndEquality) {
  LoaderDevice d;
  Quarn::Engine::SceneObjectReference empty;
  EXPECT_TRUE(empty.IsNull());
  EXPECT_FALSE(empty.GetResourceRelativePath().has_value());
  EXPECT_FALSE(empty.LoadFromResources());
  // One warning comes from the direct call and one from LoadFromResources, which asks for the
  // relative path itself.
  EXPECT_EQ(d.device.Log().Messages(Eng::LogType::Warning),
            (std::vector<std::string>(2, "No assetReference linked to this AssetReference")));
  auto cached = Eng::Resources::Load<Eng::SceneObject>("Tests/Catalog/Ball3");
  empty._cachedObject = cached;
  // The path is still empty, so this passes because the cached object is looked at before the
  // path.
  EXPECT_EQ(empty.LoadFromResources(), cached);

  Quarn::Engine::SceneObjectReference ball;
  ball._path = "Assets/Resources/Tests/Catalog/Ball.prefab";
  ball._guid = "1";
  EXPECT_EQ(ball.GetResourceRelativePath(), std::optional<std::string>("Tests/Catalog/Ball"));
  EXPECT_EQ(ball.LoadFromResources(), Eng::Resources::Load<Eng::SceneObject>("Tests/Catalog/Ball"));
  Quarn::Engine::SceneObjectReference twin;
  twin._path = ball._path;
  twin._guid = "2";
  EXPECT_FALSE(ball.Equals(twin)) << "equal paths, other guid";
  twin._guid = "1";
  EXPECT_TRUE(ball.Equals(twin));

  Quarn::Engine::TextAssetReference wrong;
  wrong._cachedObject = cached;
  // A live cached object of the wrong kind throws; there is no fallback to the path.
  EXPECT_THROW(wrong.LoadFromResources(), System::InvalidCastException);
}

TEST(AssetReferenceTest, TextureAndSpriteReferencesLoadAnImageOfTheResources) {
  // The clock ticks in the name keep runs at different times from sharing a folder.
  const auto root = std::filesystem::temp_directory_path() /
                    ("reference-images-" + std::to_string(std::filesystem::file_time_type::clock::now()
                                                              .time_since_epoch()
                                                              .count()));
  std::filesystem::create_directories(root / "Images");
  // The temporary stream closes at the end of this statement, so the image is fully written before
  // a device reads it.
  std::ofstream(root / "Images" / "Star.png", std::ios::binary)
      << Eng::Testing::AsText(Eng::Testing::PngFile(8, 4));
  {
    // The device lives in an inner block so that it is destroyed before its content folder is
    // removed.
    Eng::DeviceOptions options;
    options.contentPath = root;
    Eng::Device device(options);
    Eng::Device::Scope scope(device);
    Quarn::Engine::RegisterEngineIntegrationTypes();
    const std::string path = "Assets/Resources/Images/Star.png";
    Quarn::Engine::TextureReference texture;
    texture._path = path;
    Quarn::Engine::Texture2DReference texture2D;
    texture2D._path = path;
    Quarn::Engine::SpriteReference sprite;
    sprite._path = path;

    auto image = Eng::Resources::Load<Eng::Texture2D>("Images/Star");
    ASSERT_TRUE(image);
    EXPECT_EQ(texture.LoadFromResources(), image);
    EXPECT_EQ(texture2D.LoadFromResources(), image);
    // The type asked for decides the result: the path that gave a texture above gives a sprite
    // here, and its texture is that same image.
    auto loaded = sprite.LoadFromResources();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Name(), "Star");
    EXPECT_EQ(loaded->Texture(), image);

    // A cached object must be of the reference's kind.
    sprite._cachedObject = image;
    EXPECT_THROW(sprite.LoadFromResources(), System::InvalidCastException);
    sprite._cachedObject = loaded;
    EXPECT_EQ(sprite.LoadFromResources(), loaded);
    // A Texture2D is accepted where a Texture is wanted, since As allows a derived kind.
    texture._cachedObject = image;
    EXPECT_EQ(texture.LoadFromResources(), image);

    // In C++ these classes derive from AssetReference<T>, but they are registered with the untyped
    // AssetReference<> as their base, and that is what reflection reports.
    for (const auto* type : {&System::TypeOf<Quarn::Engine::TextureReference>(),
                             &System::TypeOf<Quarn::Engine::Texture2DReference>(),
                             &System::TypeOf<Quarn::Engine::SpriteReference>()})
      EXPECT_EQ(type->BaseType(), &System::TypeOf<Quarn::Engine::AssetReference<>>()) << type->FullName();
    EXPECT_EQ(System::TypeOf<Quarn::Engine::TextureReference>().FullName(), "Quarn.Engine.TextureReference");
    EXPECT_EQ(System::TypeOf<Quarn::Engine::Texture2DReference>().FullName(), "Quarn.Engine.Texture2DReference");
    EXPECT_EQ(System::TypeOf<Quarn::Engine::SpriteReference>().FullName(), "Quarn.Engine.SpriteReference");
  }
  std::error_code ignored;
  // With an error code remove_all reports a failure without throwing, so a failed cleanup does not
  // fail the test.
  std::filesystem::remove_all(root, ignored);
}

TEST(ProjectUtilTest, PathConversions) {
  LoaderDevice d;
  using EngineEditorOnly::ProjectUtil;
  EXPECT_EQ(ProjectUtil::LocalPathToResourcePath("Assets/Resources/Configs/Config.asset"), "Configs/Config");
  // Everything from the first dot of the file name goes, so a.b.wav becomes a and not a.b.
  EXPECT_EQ(ProjectUtil::LocalPathToResourcePath("Assets/Resources/Sounds/a.b.wav"), "Sounds/a");
  EXPECT_EQ(ProjectUtil::LocalAssetsPathStripAssets("Assets/Textures/x.png"), "Textures/x.png");
  EXPECT_EQ(ProjectUtil::GlobalPathToAssets("/p/Assets/Textures/x.png"), "Assets/Textures/x.png");
  EXPECT_EQ(ProjectUtil::GlobalPathToAssetsExcluded("/p/Assets/Textures/x.png"), "Textures/x.png");
  const std::string project = ProjectUtil::ProjectPath();
  // The checks below append names straight to the project path and rely on this slash.
  EXPECT_EQ(project.back(), '/');
  EXPECT_EQ(project + "content", Eng::Application::DataPath()) << "the data folder's parent";
  EXPECT_EQ(ProjectUtil::GlobalPathToLocal(project + "Assets/x"), "Assets/x");
  // The Assets folder is put in front when it is missing and not doubled when it is there, as the
  // next check shows.
  EXPECT_EQ(ProjectUtil::LocalAssetsPathToGlobal("Textures/x.png"), project + "Assets/Textures/x.png");
  EXPECT_EQ(ProjectUtil::LocalAssetsPathToGlobal("Assets/x.png"), project + "Assets/x.png");
  EXPECT_TRUE(ProjectUtil::ProjectDirectoryExists("content"));
}

TEST(DeviceUtilTest, DesktopAnswersAndTheVersionRecord) {
  LoaderDevice d;
  using Quarn::Engine::DeviceUtil;
  auto properties = DeviceUtil::GetDeviceProperties(false);
  std::vector<std::string> keys;
  for (auto& [k, v] : properties) keys.push_back(k);
  // The order matters as well as the names, because the values below are read by index; index 5 is
  // imei.
  EXPECT_EQ(keys, (std::vector<std::string>{"osFamily", "osVersion", "model", "idfv", "adid", "imei", "android_id"}));
  EXPECT_EQ(properties[0].second, "Android");
  EXPECT_EQ(properties[1].second, "Headless Linux");
  EXPECT_EQ(properties[2].second, "Headless");
  EXPECT_EQ(properties[5].second, "");
  // Asking for the advertising entry adds one pair at the end, 7 + 1 = 8, and leaves the earlier
  // indexes as they were.
  auto withIdfa = DeviceUtil::GetDeviceProperties(true);
  ASSERT_EQ(withIdfa.size(), 8u);
  EXPECT_EQ(withIdfa.back().first, "idfa");

  const std::string id = Eng::SystemInfo::DeviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(Eng::SystemInfo::DeviceUniqueIdentifier(), id);
  // Repeated reads give the same identifier until this call replaces it.
  DeviceUtil::ResetDeviceUniqueIdentifier();
  EXPECT_NE(Eng::SystemInfo::DeviceUniqueIdentifier(), id);

  auto version = Quarn::Engine::VersionInfo::Instance();
  ASSERT_TRUE(version);
  EXPECT_EQ(version, Quarn::Engine::VersionInfo::Instance());
  // Checked before the fields are written, because Instance returns one shared record and the
  // edits below change it.
  EXPECT_EQ(version->FullVersion(), "0.1.1");
  version->VersionNumber = "1.4";
  version->BuildNumber = 37;
  EXPECT_EQ(version->FullVersion(), "1.4.37");
  // One day in seconds, 24 * 3600, counted from 1 January 1970, which gives the second of January.
  version->RevisionVersion.DateTimeUtcLong = 86400;
  EXPECT_EQ(version->RevisionVersion.RevisionTimeUtc().ToString("yyyy-MM-dd"), "1970-01-02");
}

class Plain : public Eng::DataAsset {};
// Records value and id as one number, so the list shows which child ran, with what and in which
// order: value 3 on id 1 gives 31. The seen pointer is borrowed and must be set before Invoke.
class Counter : public Eng::DataAsset, public Quarn::Engine::IEventCallback<int> {
 public:
  std::vector<int>* seen = nullptr;
  void Invoke(int value) override { seen->push_back(value * 10 + id); }
  int id = 0;
};
class Plains : public Quarn::Engine::DataAssetSingleton<Plains> {};

TEST(DataAssetBasesTest, ChildListsEventsAndSingletonsWithoutAnEntry) {
  LoaderDevice d;
  Quarn::Engine::ChildAssetProperty<Plain> list;
  // A list that was never set has no value, which differs from the empty list set next.
  EXPECT_FALSE(list.Items().has_value());
  list.SetItems(std::vector<Eng::Handle<Eng::DataAsset>>{});
  ASSERT_TRUE(list.Items().has_value());
  EXPECT_TRUE(list.Items()->empty());
  auto plain = Eng::DataAsset::CreateInstance<Plain>();
  // A null child keeps its place in Items, so the size is 2.
  list.SetItems(std::vector<Eng::Handle<Eng::DataAsset>>{plain, nullptr});
  ASSERT_EQ(list.Items()->size(), 2u);
  EXPECT_EQ((*list.Items())[0], plain);

  std::vector<int> seen;
  auto a = Eng::DataAsset::CreateInstance<Counter>();
  auto b = Eng::DataAsset::CreateInstance<Counter>();
  a->seen = b->seen = &seen;
  a->id = 1;
  b->id = 2;
  Quarn::Engine::EventChildAssetProperty<int> events;
  events.Invoke(1);  // no list: nothing
  events.SetItems(std::vector<Eng::Handle<Eng::DataAsset>>{a, nullptr, b});
  // The null entry is passed over and the child after it still runs: 3 * 10 + 1, then 3 * 10 + 2.
  events.Invoke(3);
  EXPECT_EQ(seen, (std::vector<int>{31, 32}));

  EXPECT_FALSE(Plains::Instance()) << "no asset-creation entry";
}

}  // namespace
}  // namespace Quarn::Assets

namespace Quarn::Assets {
namespace {

// A description that names its lesson template by a catalogue reference.
class Description : public Eng::DataAsset {
 public:
  std::shared_ptr<AssetReferenceField<Eng::SceneObject>> _lesson;
};

SYSTEM_TYPE_REGISTRATION(RegisterDescriptionTypes, "Tests.Assets", module,
                         Quarn::Engine::RegisterEngineIntegrationTypes) {
  // Has to stay above the Class call, whose _lesson field is of this closed type.
  System::TypeOf<AssetReferenceField<Eng::SceneObject>>();
  module.Class<Description, Eng::DataAsset>("Tests.Description",
                                                 [](auto& t) { t.Field("_lesson", &Description::_lesson); });
}

TEST(AssetReferenceFieldTest, AFieldFromContentLoadsThroughTheLoader) {
  LoaderDevice d;
  // Must come before the parse, which finds the class by its registered name Tests.Description.
  RegisterDescriptionTypes();
  auto description = Eng::Content::ParseDataAsset(
                         R"({"dataAsset": {"type": "Tests.Description",
                             "fields": {"_lesson": {"_reference": {"m_AssetGUID": "ba11"}}}}})",
                         "content/Tests/Description.json")
                         .As<Description>();
  ASSERT_TRUE(description);
  auto field = description->_lesson;
  ASSERT_TRUE(field && field->Reference());
  EXPECT_EQ(field->Reference()->AssetGUID(), "ba11");
  EXPECT_TRUE(field->CompareKey(field->Key()));
  int ends = 0;
  // The list shares the pointer with the description, so the loader fills the very info that came
  // from the content.
  AssetCatalogLoader::LoadAssetInfos({field}, [&] { ++ends; });
  d.device.StepFrame();
  EXPECT_EQ(ends, 1);
  ASSERT_TRUE(field->Asset());
  EXPECT_EQ(field->Asset()->Name(), "Ball");
  // The field's own key is a reference, so a text key can match here through the loaded asset's
  // name, in any case.
  EXPECT_TRUE(field->CompareKey(AssetKey("ball"))) << "by its asset's name";
}

}  // namespace
}  // namespace Quarn::Assets
