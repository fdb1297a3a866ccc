#pragma once
// Resource packs: a set of assets downloaded and loaded as a whole, then
// looked up by path. IResourcePack is the course's contract; ResourcePack
// works over a tag of the asset catalogue (every asset of that key or
// label) or over an asset stage that a lesson has filled and loaded.
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/disposable/observable_disposable.h"
#include "engine/assets/asset_catalog_stage.h"
#include "engine/assets/asset_reference_info.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/event.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Velmora {

class IResourcePack : public virtual Quarn::Disposable::IObservableDisposable {
  SYSTEM_INTERFACE(IResourcePack, "Halcyra.Velmora.IResourcePack", Quarn::Disposable::IObservableDisposable)

 public:
  using SignalEvent = System::Event<>;
  // What a pack answers for a path: the asset, and whether an asset of
  // another type under that path is an error (InvalidCastException) rather
  // than none.
  struct Found {
    Eng::Handle<Eng::Object> asset;
    bool strictType = false;
  };

  virtual SignalEvent& Downloaded() = 0;
  virtual SignalEvent& Loaded() = 0;
  virtual void Download() = 0;
  virtual void Load() = 0;
  // The asset answering to the path; the bundle names restrict the search
  // where the pack knows bundles (none: no restriction).
  virtual Found FindAsset(const std::string& path, const std::vector<std::string>* bundleNames) = 0;

  // The T at that path, or none.
  template <class T>
  Eng::Handle<T> LoadAsset(const std::string& path, const std::vector<std::string>* bundleNames = nullptr) {
    return Typed<T>(FindAsset(path, bundleNames));
  }

  // The asset a TryLoadAsset answers with: what FindAsset gives without
  // bundle names, unless the pack looks up a path another way when asked
  // whether it has it (a pack that never fails a lookup by raising).
  virtual Found TryFindAsset(const std::string& path) { return FindAsset(path, nullptr); }

  // True with the asset when the pack holds a live T at that path.
  template <class T>
  bool TryLoadAsset(const std::string& path, Eng::Handle<T>& asset) {
    asset = Typed<T>(TryFindAsset(path));
    return static_cast<bool>(asset);
  }

 private:
  template <class T>
  static Eng::Handle<T> Typed(const Found& found) {
    if (!found.asset) return nullptr;
    Eng::Handle<T> typed;
    if constexpr (std::is_base_of_v<Eng::Component, T>) {
      if (auto root = found.asset.template As<Eng::SceneObject>()) typed = root->template GetComponent<T>();
    } else {
      typed = found.asset.template As<T>();
    }
    if (!typed && found.strictType)
      throw System::InvalidCastException("The asset '" + found.asset->Name() + "' is not a " +
                                         System::TypeNameOf(typeid(T)) + ".");
    return typed;
  }
};

class ResourcePack final : public IResourcePack {
  SYSTEM_CLASS(ResourcePack, "Halcyra.Velmora.ResourcePack", System::Object, IResourcePack)

 public:
  using ProgressEvent = System::Event<float>;
  using Stage = Quarn::Assets::AssetCatalogBufferedStage;

  // Tag mode: every catalogue asset of that key or label.
  explicit ResourcePack(std::string tag);
  // Stage mode: the assets of a stage its owner fills and releases.
  explicit ResourcePack(std::shared_ptr<Stage> stage);
  ~ResourcePack() override = default;

  SignalEvent& Downloaded() override { return _downloaded; }
  SignalEvent& Loaded() override { return _loaded; }
  ProgressEvent& LoadProgress() { return _loadProgress; }
  // Never raised.
  DisposedEvent& Disposed() override { return _disposed; }

  // Nothing: Load covers the download.
  void Download() override {}
  void Load() override;
  Found FindAsset(const std::string& path, const std::vector<std::string>* bundleNames) override;
  // Releases every asset loaded in tag mode (a stage's owner releases it).
  void Dispose() override;

  const std::optional<std::string>& Tag() const { return _tag; }
  bool IsLoaded() const { return _isLoaded; }

 private:
  std::optional<std::string> _tag;
  std::shared_ptr<Stage> _stage;
  std::vector<std::shared_ptr<Quarn::Assets::IAssetReferenceInfo<>>> _assets;
  // Shared with the catalogue's callbacks, which may outlive the pack.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  bool _isLoaded = false;
  SignalEvent _downloaded;
  SignalEvent _loaded;
  ProgressEvent _loadProgress;
  DisposedEvent _disposed;
};

}  // namespace Halcyra::Velmora
