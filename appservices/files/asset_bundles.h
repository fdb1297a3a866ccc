#pragma once
// The asset bundle manager: which engine asset bundles exist, the file
// handler of a bundle by name, and assets from whatever bundles are loaded.
//
// It works from two manifests of one JSON format: the bundles embedded in
// the build ("embedded_bundles.manifest.json" in the streaming-assets
// folder, read at Initialize) and the bundles of the current content
// version, downloaded from the update address. A bundle the build holds in
// the same version (same name and hash) is served from the build, any other
// from the update address into the device cache (one cache file per hash).
//
// Bundle names come from downloaded manifests, so a name goes into an
// address as one percent-encoded path segment and into a build path only
// as a plain file name: an empty name, one holding "/", "\" or "..", or a
// control character is refused (ArgumentException "Bundle name '<name>' is
// not a plain name").
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appservices/files/remote_file_storage.h"
#include "core/services/service_base.h"
#include "engine/assets/asset_reference.h"
#include "platform/engine/render/material.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::AssetBundles {

// Describes one bundle; its Name is the asset's own name.
class AssetBundleDescription : public Eng::DataAsset {
  SYSTEM_CLASS(AssetBundleDescription, "Halcyra.Gamelib.AssetBundles.AssetBundleDescription", Eng::DataAsset)
};

class AssetBundleDescriptionReference : public Quarn::Engine::AssetReference<AssetBundleDescription> {
  SYSTEM_CLASS(AssetBundleDescriptionReference, "Halcyra.Gamelib.AssetBundles.AssetBundleDescriptionReference",
               Quarn::Engine::AssetReference<>)

 public:
  // The reference's path without folders and extension
  // ("Bundles/Common/letters-a.asset" gives "letters-a").
  std::string BundleName() const;
};

// --- manifest records (JSON: "Items" [{"Description": {"Name", "Hash128"},
// "Dependencies": [...], "MD5Hash": base64}]) ---

class AssetBundleJsonDescription {
  SYSTEM_CLASS(AssetBundleJsonDescription, "Halcyra.Gamelib.AssetBundles.AssetBundleJsonDescription",
               System::Object)

 public:
  AssetBundleJsonDescription() = default;
  AssetBundleJsonDescription(std::string name, std::string hash128)
      : Name(std::move(name)), Hash128(std::move(hash128)) {}
  static void Describe(auto& t) {
    t.Field("Name", &AssetBundleJsonDescription::Name).Field("Hash128", &AssetBundleJsonDescription::Hash128);
  }
  std::string Name;
  std::string Hash128;
};

class AssetBundleJsonManifestItem {
  SYSTEM_CLASS(AssetBundleJsonManifestItem, "Halcyra.Gamelib.AssetBundles.AssetBundleJsonManifestItem",
               System::Object)

 public:
  static void Describe(auto& t) {
    t.Field("Description", &AssetBundleJsonManifestItem::Description)
        .Field("Dependencies", &AssetBundleJsonManifestItem::Dependencies)
        .Field("MD5Hash", &AssetBundleJsonManifestItem::MD5Hash);
  }
  AssetBundleJsonDescription Description;
  std::vector<AssetBundleJsonDescription> Dependencies;
  std::vector<std::uint8_t> MD5Hash;
};

class AssetBundleJsonManifest {
  SYSTEM_CLASS(AssetBundleJsonManifest, "Halcyra.Gamelib.AssetBundles.AssetBundleJsonManifest", System::Object)

 public:
  static void Describe(auto& t) { t.Field("Items", &AssetBundleJsonManifest::Items); }
  std::vector<AssetBundleJsonManifestItem> Items;

  // The manifest of a UTF-8 text (leading U+FEFF marks stripped); a text
  // that is not one is a FormatException.
  static AssetBundleJsonManifest Parse(const std::string& text);
  // The first item whose description's name is `name` (exact), or none.
  const AssetBundleJsonManifestItem* Find(const std::string& name) const;
};

// The base address of the downloadable bundles: a service interface (the
// account offers it), found in the permanent layer.
class IUpdateBundlesUrlProvider : public virtual Quarn::Service::IService {
  SYSTEM_INTERFACE(IUpdateBundlesUrlProvider, "Halcyra.Gamelib.AssetBundles.IUpdateBundlesUrlProvider",
                   Quarn::Service::IService)

 public:
  virtual std::string BundlesUpdateUrl() const = 0;
};

// Something that loads assets by path (the sound sets load their clips
// through one).
class IAssetLoader {
  SYSTEM_INTERFACE(IAssetLoader, "Halcyra.Gamelib.AssetBundles.IAssetLoader")

 public:
  virtual ~IAssetLoader() = default;
  virtual Eng::Handle<Eng::Object> LoadAssetObject(const std::string& path) = 0;
  template <class T>
  Eng::Handle<T> LoadAsset(const std::string& path) {
    return Eng::Handle<T>(dynamic_cast<T*>(LoadAssetObject(path).Get()));
  }
};

class AssetsManager : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(AssetsManager, "Halcyra.Gamelib.AssetBundles.AssetsManager", Quarn::Service::ServiceBase)

 public:
  static constexpr const char* kEmbeddedManifestName = "embedded_bundles.manifest.json";

  // The cache folder: the persistent data folder joined with the name.
  explicit AssetsManager(const std::string& cacheDirectoryName);

  // Takes the update-address provider from the permanent layer, then starts
  // loading the embedded manifest.
  void Initialize() override;

  // The selected environment config's flags (the configuration asset must
  // have one); false in the application.
  bool EmulateBundleLoading() const;
  bool UseLocalBundles() const;

  // The current version's manifest and the base address its bundles come
  // from (the step that fetches them is the caller's).
  void SetCurrentManifest(AssetBundleJsonManifest manifest, std::string updateUrl);
  const std::optional<AssetBundleJsonManifest>& CurrentManifest() const { return _currentManifest; }
  const std::optional<AssetBundleJsonManifest>& StreamingAssetsManifest() const {
    return _streamingAssetsManifest;
  }
  const std::shared_ptr<IUpdateBundlesUrlProvider>& UrlProvider() const { return _account; }

  // The handler of a bundle of the current manifest (obtained, not
  // started): from the build when the embedded manifest has it with the same
  // hash, else from the update address with the current hash. A name the
  // current manifest lacks: ArgumentException "Bundle '<name>' not found in
  // manifest"; asked before both manifests are there: an
  // InvalidOperationException.
  std::shared_ptr<Halcyra::Gamelib::Core::Files::AssetBundleFileHandler> GetAssetBundleHandler(
      const std::string& name);
  // The build's bundle "<name>.bundle" in the streaming-assets folder (never
  // downloaded, no hash).
  std::shared_ptr<Halcyra::Gamelib::Core::Files::AssetBundleFileHandler> GetStreamingAssetsBundle(
      const std::string& name);
  // The streaming-assets folder joined with the name.
  static std::string CreateStreamingAssetsUri(const std::string& name);
  // The first loaded bundle that has the asset; none when none has it.
  template <class TAssetType>
  Eng::Handle<TAssetType> LoadAsset(const std::string& path) {
    (void)EmulateBundleLoading();
    return _remoteBundles->LoadAsset<TAssetType>(path);
  }
  // The text between the third-last and the second-last "/", with "." and
  // "-" made "_" ("base/bundles/2.4-beta/android/" gives "2_4_beta"); fewer
  // than three "/" is an ArgumentOutOfRangeException.
  static std::string GetHashFromUpdatePath(const std::string& updateUrl);

  Halcyra::Gamelib::Core::Files::RemoteBundleStorage& RemoteBundles() { return *_remoteBundles; }

 private:
  void LoadStreamingAssetsManifest();

  std::shared_ptr<IUpdateBundlesUrlProvider> _account;
  std::string _currentUpdateUrl;
  std::optional<AssetBundleJsonManifest> _currentManifest;
  std::optional<AssetBundleJsonManifest> _streamingAssetsManifest;
  std::unique_ptr<Halcyra::Gamelib::Core::Files::RemoteBundleStorage> _remoteBundles;
};

// The contract of a bundle helper service (no implementation here).
class AssetsHelpService : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(AssetsHelpService, "Halcyra.Gamelib.AssetBundles.AssetsHelpService", Quarn::Service::ServiceBase)

 public:
  enum class AssetCacheState : std::int32_t { Unknown = 0, Cached = 1 };
  static void Describe(auto& t) { t.Abstract(); }

  virtual AssetCacheState GetBundleState(const std::string& bundleName) = 0;
  virtual void DownloadBundle(const std::string& bundleName) = 0;
  virtual void LoadBundle(const std::string& bundleName) = 0;
  virtual void UnloadBundle(const std::string& bundleName) = 0;
  virtual Eng::Handle<Eng::Object> LoadAssetObject(const std::string& bundleName, const std::string& path,
                                                   bool isFull) = 0;
};

// Re-binds the shaders of objects loaded from bundles to the device's own
// shaders of the same names.
struct ShaderRecover {
  // Over the object and all its descendants, active or not: every
  // renderer's shared material and shared materials (particle renderers
  // included), then every skeleton renderer's materials.
  static void RecoverShaders(Eng::SceneObject& asset);
  // A material's shader becomes the device's shader of its name (none: nothing).
  static void RecoverShader(Eng::Material* material);
};

struct AssetBundlesUtil {
  // The permanent layer's bundle manager loads the reference's path.
  template <class T>
  static Eng::Handle<T> LoadFromBundle(const Quarn::Engine::AssetReference<T>& reference) {
    return Quarn::Service::ServiceContainer::PermanentServices()->GetService<AssetsManager>()->LoadAsset<T>(
        reference.Path());
  }
};

namespace detail {
void RegisterAssetBundleTypes(System::ModuleBuilder& module);
}

}  // namespace Halcyra::Gamelib::AssetBundles
