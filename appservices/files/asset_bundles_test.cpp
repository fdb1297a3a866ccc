// The asset bundle manager: manifests, the choice between the build's
// bundle and the update address, bundle names that stay plain names, and
// shader recovery.
#include "appservices/files/asset_bundles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "appservices/app_services_types.h"
#include "appservices/config/config.h"
#include "core/services/service_container.h"
#include "platform/anim/skeleton.h"
#include "platform/engine/assets/file_system.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/transform.h"

namespace Halcyra::Gamelib::AssetBundles {
namespace {

using Core::Files::AssetBundleFileHandler;

// Stands in for the service that knows where bundle updates live. The address ends in a slash, and
// the tests below expect the escaped bundle name directly after it.
class UrlProvider : public Quarn::Service::ServiceBase, public virtual IUpdateBundlesUrlProvider {
  SYSTEM_CLASS(UrlProvider, "Tests.Bundles.UrlProvider", Quarn::Service::ServiceBase, IUpdateBundlesUrlProvider)

 public:
  std::string BundlesUpdateUrl() const override { return "https://cdn.example.com/bundles/2.4-beta/android/"; }
};

// The static's initialiser runs only on the first call, so each fixture may call this without
// registering the types twice.
void RegisterBundleTestTypes() {
  static const bool registered = [] {
    Quarn::AppServices::RegisterAppServicesTypes();
    System::TypeRegistry::Instance().Module("Tests.Bundles").Types<UrlProvider>();
    return true;
  }();
  (void)registered;
}

// Keeps the order of the pairs and checks nothing, so a test can put in names that the manager
// must refuse. Dependencies and MD5 hash stay at their defaults.
AssetBundleJsonManifest Manifest(std::vector<std::pair<std::string, std::string>> bundles) {
  AssetBundleJsonManifest manifest;
  for (auto& [name, hash] : bundles) {
    AssetBundleJsonManifestItem item;
    item.Description = AssetBundleJsonDescription(name, hash);
    manifest.Items.push_back(std::move(item));
  }
  return manifest;
}

class AssetsManagerTest : public ::testing::Test {
 protected:
  // The config and the address provider are registered before the manager is built. The device and
  // its scope are members with initialisers, so they already exist when this body runs.
  AssetsManagerTest() {
    RegisterBundleTestTypes();
    auto config = Eng::DataAsset::CreateInstance<Halcyra::Core::Config>();
    config->SetEnvConfig(Eng::DataAsset::CreateInstance<Halcyra::Core::EnvSpecificConfig>());
    Eng::Resources::Register(Halcyra::Core::Config::kFileName, config);
    provider = std::make_shared<UrlProvider>();
    Quarn::Service::ServiceContainer::Add<UrlProvider>(
        Quarn::Service::ServiceContainer::PermanentLayerId, provider);
    manager = std::make_shared<AssetsManager>("bundles");
  }
  // Initialises the manager and steps until the embedded manifest is in.
  void Start() {
    manager->Initialize();
    // The sleep lets real time pass between frames, which stepping a fixed-step device does not do
    // by itself. After 500 rounds the loop gives up, so a manifest that never arrives ends in the
    // assertion below instead of a hang.
    for (int i = 0; i < 500 && !manager->StreamingAssetsManifest(); ++i) {
      device.StepFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(manager->StreamingAssetsManifest()) << "the embedded manifest never loaded";
  }
  static std::string Streaming(const std::string& file) {
    return "file://" + Eng::Application::StreamingAssetsPath() + "/" + file;
  }

  // The order of these members matters: the device is made first and destroyed last, so the
  // manager and the provider are released while the device is still in scope.
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
  std::shared_ptr<UrlProvider> provider;
  std::shared_ptr<AssetsManager> manager;
};

TEST_F(AssetsManagerTest, TheEmbeddedManifestLoadsAtInitializeWithoutItsMark) {
  Start();
  // The manager was constructed with nothing but "bundles", so it can have this provider only from
  // the service container.
  EXPECT_EQ(manager->UrlProvider(), provider);
  const auto& items = manager->StreamingAssetsManifest()->Items;
  // The expected items mirror the manifest among the streaming assets and have to change together
  // with it.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Description.Name, "letters");
  EXPECT_EQ(items[0].Description.Hash128, "aa11");
  ASSERT_EQ(items[0].Dependencies.size(), 1u);
  EXPECT_EQ(items[0].Dependencies[0].Name, "common");
  EXPECT_EQ(items[0].MD5Hash, (std::vector<std::uint8_t>{1, 2, 3, 250}));
  const auto lines = device.Log().Messages(Eng::LogType::Log);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[AssetsManager] Streaming assets manifest loaded"), lines.end());
  EXPECT_FALSE(manager->EmulateBundleLoading());
  EXPECT_FALSE(manager->UseLocalBundles());
}

TEST_F(AssetsManagerTest, ABundleOfTheSameVersionComesFromTheBuildAnyOtherFromTheUpdateAddress) {
  Start();
  EXPECT_THROW(AssetsManager("x").GetAssetBundleHandler("letters"), System::InvalidOperationException)
      << "asked before the current manifest is there";
  // "letters" repeats the embedded hash aa11, "numbers" carries bb99, and "Letters" has the
  // embedded hash under a name that differs in case. Name and hash must both match for the build's
  // copy to be used.
  manager->SetCurrentManifest(Manifest({{"letters", "aa11"}, {"numbers", "bb99"}, {"Letters", "aa11"}}),
                              provider->BundlesUpdateUrl());

  auto embedded = manager->GetAssetBundleHandler("letters");
  EXPECT_EQ(embedded->Url(), Streaming("letters.bundle"));
  EXPECT_TRUE(embedded->IsLocalFile());
  EXPECT_TRUE(embedded->IsNotStarted()) << "obtained, not started";

  auto remote = manager->GetAssetBundleHandler("numbers");
  EXPECT_EQ(remote->Url(), "https://cdn.example.com/bundles/2.4-beta/android/numbers");
  // "numbers" has no extension, so the hash goes at the very end of the cache file's name.
  EXPECT_EQ(remote->LocalFileName().substr(remote->LocalFileName().rfind('/') + 1), "numbers_bb99");

  // Names are exact: "Letters" is another bundle, and it is not embedded.
  EXPECT_EQ(manager->GetAssetBundleHandler("Letters")->Url(),
            "https://cdn.example.com/bundles/2.4-beta/android/Letters");
  try {
    manager->GetAssetBundleHandler("shapes");
    FAIL() << "expected ArgumentException";
  } catch (const System::ArgumentException& e) {
    EXPECT_EQ(e.Message(), "Bundle 'shapes' not found in manifest");
  }
  // Sharing the handler means that all callers share one usage count and one download.
  EXPECT_EQ(manager->GetAssetBundleHandler("numbers"), remote) << "one handler per address and hash";
}

TEST_F(AssetsManagerTest, ManifestNamesStayOneAddressSegment) {
  Start();
  manager->SetCurrentManifest(
      Manifest({{"../secrets", "1"}, {"a/b", "2"}, {"a\\b", "3"}, {"..", "4"}, {"", "5"}, {"my bundle#1", "6"}}),
      provider->BundlesUpdateUrl());
  // Each of these names is in the manifest, so the lookup would succeed. The message checked below
  // shows that it is the form of the name that is refused.
  for (const char* name : {"../secrets", "a/b", "a\\b", "..", ""}) {
    try {
      manager->GetAssetBundleHandler(name);
      ADD_FAILURE() << "accepted " << name;
    } catch (const System::ArgumentException& e) {
      EXPECT_EQ(e.Message(), "Bundle name '" + std::string(name) + "' is not a plain name");
    }
  }
  // The space becomes %20 and the '#' becomes %23. A bare '#' would start a fragment, and the
  // cache file's name would then be cut to "my bundle".
  EXPECT_EQ(manager->GetAssetBundleHandler("my bundle#1")->Url(),
            "https://cdn.example.com/bundles/2.4-beta/android/my%20bundle%231");
  // A refused name must not leave a handler behind; otherwise the count would be above two.
  EXPECT_EQ(manager->RemoteBundles().Handlers().size(), 2u) << "the manifest's handler and one bundle";
}

TEST(AssetBundleNamesTest, ReferencesUpdatePathsAndManifestTexts) {
  struct Case {
    std::string path, name;
  };
  // The name is what follows the last slash or backslash, less its last extension only:
  // "dir\file.bundle.asset" gives "file.bundle".
  for (const auto& c : std::vector<Case>{{"Bundles/Common/letters-a.asset", "letters-a"},
                                         {"a/b/c.asset", "c"},
                                         {"plain", "plain"},
                                         {"dir\\file.bundle.asset", "file.bundle"}}) {
    AssetBundleDescriptionReference reference;
    reference._path = c.path;
    EXPECT_EQ(reference.BundleName(), c.name) << c.path;
  }
  // The hash is the segment between the third-last and second-last slash, with '.' and '-' turned
  // into '_': 2.4-beta gives 2_4_beta. "two/slashes/" has too few slashes for such a segment and
  // throws.
  EXPECT_EQ(AssetsManager::GetHashFromUpdatePath("base/bundles/2.4-beta/android/"), "2_4_beta");
  EXPECT_EQ(AssetsManager::GetHashFromUpdatePath("https://cdn/x/1-0/win/"), "1_0");
  EXPECT_THROW(AssetsManager::GetHashFromUpdatePath("two/slashes/"), System::ArgumentOutOfRangeException);

  // Two UTF-8 byte order marks in a row are skipped before the JSON is read.
  auto manifest = AssetBundleJsonManifest::Parse("\xEF\xBB\xBF\xEF\xBB\xBF{\"Items\":[]}");
  EXPECT_TRUE(manifest.Items.empty());
  EXPECT_THROW(AssetBundleJsonManifest::Parse("{\"Items\": 3}"), System::FormatException);
  EXPECT_THROW(AssetBundleJsonManifest::Parse("not json"), System::FormatException);
}

TEST(ShaderRecoverTest, BundleCopiesOfShadersGiveWayToTheDevicesOwn) {
  Quarn::AppServices::RegisterAppServicesTypes();
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope(device);
  auto root = Eng::SceneObject::Create("FromBundle");
  auto child = Eng::SceneObject::Create("Hidden");
  child->GetTransform()->SetParent(root->GetTransform().Get());
  // The child is inactive, so the recovery has to search hidden objects as well.
  child->SetActive(false);
  auto renderer = child->AddComponent<Eng::MeshRenderer>();
  auto first = Eng::Material::Create("First");
  // Create makes a shader of its own under a name the device also knows, as a bundle's copy would
  // be. The check before the recovery confirms that the two are different objects.
  first->SetShader(Eng::Shader::Create("Sprites/Default"));
  auto second = Eng::Material::Create("Second");
  second->SetShader(Eng::Shader::Create("UI/Glow"));
  renderer->SetSharedMaterials({first, second});
  auto skeleton = root->AddComponent<Anim::SkeletonRenderer>();
  auto spine = Eng::Material::Create("Spine");
  spine->SetShader(Eng::Shader::Create("Spine/Skeleton"));
  skeleton->_materials = {spine};

  EXPECT_NE(first->Shader(), Eng::Shader::Find("Sprites/Default"));
  // One call on the root has to reach both materials of the child's renderer and the skeleton's
  // material list, swapping each shader for the device's shader of the same name.
  ShaderRecover::RecoverShaders(*root);
  EXPECT_EQ(first->Shader(), Eng::Shader::Find("Sprites/Default"));
  EXPECT_EQ(second->Shader(), Eng::Shader::Find("UI/Glow"));
  EXPECT_EQ(spine->Shader(), Eng::Shader::Find("Spine/Skeleton"));
  EXPECT_EQ(first->ShaderName(), "Sprites/Default");
  ShaderRecover::RecoverShader(nullptr);  // nothing
}

}  // namespace
}  // namespace Halcyra::Gamelib::AssetBundles
