#pragma once
// Records of a store of downloaded asset-bundle files: the identity of one
// bundle file (name and content hash), the store's entry for a bundle with
// its cache and load state and the lookups on a loaded bundle, the store,
// a data asset without fields, and the bundle manager's debug switch. The
// manifest of bundles with their dependencies is the app services' own
// (AssetBundleJsonManifest and its items). Nothing here fills a store: a
// host with a bundle store uses these records.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/assets/asset_bundle.h"
#include "platform/engine/assets/hash128.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Velmora::Core {

struct BundleInstanceId {
  SYSTEM_STRUCT(BundleInstanceId, "Halcyra.Velmora.Core.BundleInstanceId")

 public:
  static void Describe(auto& t) {
    t.Field("BundleName", &BundleInstanceId::BundleName).Field("Hash128String", &BundleInstanceId::Hash128String);
  }

  std::string BundleName;
  // The bundle's 128-bit content hash as text.
  std::string Hash128String;

  // Both texts equal (exact comparison).
  bool operator==(const BundleInstanceId&) const = default;
  // hash(BundleName) * 397 ^ hash(Hash128String), in 32 bits; an empty text
  // counts 0.
  std::uint32_t GetHashCode() const;

  // Case-sensitive tests of the name.
  bool ContainsContent() const;                    // "content"
  bool ContainsLevel() const;                      // "-level-"
  bool ContainsOnlyContentWithoutHeader() const;   // "content" and not "header"
  bool ContainsConfigs() const;                    // "config"
  // Not content without a header; then, for the main menu's, the shared
  // content's and the config bundles, a content header; any other name.
  bool ContainsLevelHeader() const;

  // The name of the shared content bundle of every course.
  static constexpr const char* SharedContentBundleName = "velmora-shared-content";
};

enum class AssetBundleCacheState : std::int32_t { Unknown = 0, Cached = 1, MarkForDeleting = 3 };
enum class AssetBundleState : std::int32_t { Unknown = 0, Loaded = 1, Applied = 2, Error = 3 };

// The store's entry of one bundle.
class AssetBundleStorageDataEntry {
  SYSTEM_CLASS(AssetBundleStorageDataEntry, "Halcyra.Velmora.Core.AssetBundleStorageDataEntry", System::Object)

 public:
  static void Describe(auto& t) {
    using C = AssetBundleStorageDataEntry;
    t.Field("InstanceId", &C::InstanceId)
        .Field("CacheState", &C::CacheState)
        .Field("Dependencies", &C::Dependencies)
        .Field("IsEmulated", &C::IsEmulated)
        .Field("State", &C::State)
        .Field("DownloadingProgress", &C::DownloadingProgress)
        .Field("Priority", &C::Priority)
        .Field("ErrorCount", &C::ErrorCount)
        .Field("CachedDependenciesLocalized", &C::CachedDependenciesLocalized)
        .Field("CachedIsAllDependedBundleInDataBase", &C::CachedIsAllDependedBundleInDataBase)
        .Field("DefaultBundleNames", &C::DefaultBundleNames);
  }

  // What a lookup by path reports.
  struct LoadAssetResult {
    SYSTEM_STRUCT(LoadAssetResult, "Halcyra.Velmora.Core.AssetBundleStorageDataEntry+LoadAssetResult")

   public:
    static void Describe(auto& t) {
      t.Field("Successful", &LoadAssetResult::Successful).Field("ErrorMessage", &LoadAssetResult::ErrorMessage);
    }
    bool Successful = false;
    std::optional<std::string> ErrorMessage;
    static LoadAssetResult CreateSuccessful() { return {true, std::nullopt}; }
    static LoadAssetResult CreateError(std::string message) { return {false, std::move(message)}; }
  };

  virtual ~AssetBundleStorageDataEntry() = default;

  BundleInstanceId InstanceId;
  AssetBundleCacheState CacheState = AssetBundleCacheState::Unknown;
  std::vector<BundleInstanceId> Dependencies;
  bool IsEmulated = false;
  AssetBundleState State = AssetBundleState::Unknown;
  // The loaded bundle (run time only).
  Eng::Handle<Eng::AssetBundle> AssetBundle;
  float DownloadingProgress = 0;
  std::int32_t Priority = 0;
  std::int32_t ErrorCount = 0;
  std::optional<std::vector<BundleInstanceId>> CachedDependenciesLocalized;
  std::optional<bool> CachedIsAllDependedBundleInDataBase;
  // The bundle names that ship inside the build.
  std::vector<std::string> DefaultBundleNames;

  static constexpr const char* AssetPathPrefix = "assets/assetbundle/";

  // Hash128String as a 128-bit hash.
  Eng::Hash128 Hash() const { return Eng::Hash128::Parse(InstanceId.Hash128String); }
  // Among the default names, or among the app config's additional embedded
  // bundles.
  static bool IsEmbedded(const std::string& bundleName, const std::vector<std::string>& defaultBundleNames);

  // The T at "assets/assetbundle/" + path (the path alone when isFull), or
  // none.
  template <class T>
  Eng::Handle<T> LoadAsset(const std::string& path, bool isFull) const {
    if (!AssetBundle) return nullptr;
    return Resolve<T>(AssetBundle->LoadAsset<Eng::Object>(isFull ? path : AssetPathPrefix + path));
  }
  // The T at the path as it is: success with it, or the error of a missing
  // path ("Bundle:<name>:<hash>  Asset <path> doesn't exist. Existing
  // assets:<names, ", ">") or of another kind of object ("Unknown error").
  // A template without the component T is a success with none.
  template <class T>
  LoadAssetResult TryLoadAsset(const std::string& path, Eng::Handle<T>& asset) const {
    asset = nullptr;
    Eng::Handle<Eng::Object> object = AssetBundle ? AssetBundle->LoadAsset<Eng::Object>(path) : nullptr;
    if (!object) return LoadAssetResult::CreateError(MissingAssetText(path));
    if (auto typed = object.template As<T>()) {
      asset = typed;
      return LoadAssetResult::CreateSuccessful();
    }
    if constexpr (std::is_base_of_v<Eng::Component, T>) {
      if (auto root = object.template As<Eng::SceneObject>()) {
        asset = root->template GetComponent<T>();
        return LoadAssetResult::CreateSuccessful();
      }
    }
    return LoadAssetResult::CreateError("Unknown error");
  }
  // The first asset whose full name contains the name (lower-cased), loaded
  // by its file name without extension, as a T; logged and none when there
  // is none.
  template <class T>
  Eng::Handle<T> FindAndLoadAssetByName(const std::string& name) const {
    return Resolve<T>(FindAndLoadObjectByName(name));
  }

 private:
  std::string MissingAssetText(const std::string& path) const;
  Eng::Handle<Eng::Object> FindAndLoadObjectByName(const std::string& name) const;
  template <class T>
  static Eng::Handle<T> Resolve(const Eng::Handle<Eng::Object>& object) {
    if (!object) return nullptr;
    if (auto typed = object.template As<T>()) return typed;
    if constexpr (std::is_base_of_v<Eng::Component, T>) {
      if (auto root = object.template As<Eng::SceneObject>()) return root->template GetComponent<T>();
    }
    return nullptr;
  }
};

// The store: its entries.
class AssetBundleStorageData {
  SYSTEM_CLASS(AssetBundleStorageData, "Halcyra.Velmora.Core.AssetBundleStorageData", System::Object)

 public:
  static void Describe(auto& t) { t.Field("Entries", &AssetBundleStorageData::Entries); }
  virtual ~AssetBundleStorageData() = default;
  std::vector<std::shared_ptr<AssetBundleStorageDataEntry>> Entries;
};

// A data asset without fields.
class DummyLink : public Eng::DataAsset {
  SYSTEM_CLASS(DummyLink, "Halcyra.Velmora.Core.DummyLink", Eng::DataAsset)
};

// The bundle manager's debug switch (per device, off by default).
struct AssetsManagerDebugFlags {
  static bool ForceLoadAllBundles();
  static void SetForceLoadAllBundles(bool value);
};

}  // namespace Halcyra::Velmora::Core

template <>
struct std::hash<Halcyra::Velmora::Core::BundleInstanceId> {
  std::size_t operator()(const Halcyra::Velmora::Core::BundleInstanceId& id) const noexcept {
    return id.GetHashCode();
  }
};
