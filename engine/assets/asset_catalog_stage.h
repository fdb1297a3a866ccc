#pragma once
// Asset stages: the catalogue assets one running screen needs. The buffered
// stage keeps the current set, whose assets the running activity uses, and
// the next set, loaded in the background meanwhile; at a change of activity
// the next set becomes current and only the assets the two sets do not
// share are released.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_catalog_loader.h"
#include "engine/assets/asset_reference_info.h"

namespace Quarn::Assets {

using AssetInfoPtr = std::shared_ptr<IAssetReferenceInfo<>>;
using AssetInfoList = std::vector<AssetInfoPtr>;

class IAssetCatalogStage {
 public:
  virtual ~IAssetCatalogStage() = default;
  // The current list itself; none when there is no current set.
  virtual std::shared_ptr<AssetInfoList> GetAssetCatalogEntries() const = 0;
};

class AssetCatalogBufferedStage : public IAssetCatalogStage {
 public:
  struct LoadingCallbacks {
    std::function<void()> end;
    ErrorCallback error;
    ProgressCallback progress;
  };

  AssetCatalogBufferedStage();
  AssetCatalogBufferedStage(const AssetCatalogBufferedStage&) = delete;
  AssetCatalogBufferedStage& operator=(const AssetCatalogBufferedStage&) = delete;

  std::shared_ptr<AssetInfoList> GetAssetCatalogEntries() const override;
  std::shared_ptr<AssetInfoList> GetNextAssetCatalogEntries() const;
  bool AreAssetsLoaded() const;
  bool AreNextAssetsLoaded() const;
  bool AreAssetsLoading() const;
  bool AreNextAssetsLoading() const;
  const LoadingCallbacks& NextLoadingCallbacks() const;

  // The current set = a copy of the infos (no flag changes).
  void AddAssetCatalogEntries(const AssetInfoList& infos);
  // The next set = a copy of the infos; the next set counts as not loaded.
  void AddNextAssetCatalogEntries(const AssetInfoList& infos);
  // Unloads every info of the current set, then of the next set, and drops
  // both (the flags stay as they are).
  void UnloadAssetCatalogEntries();
  // Releases the current infos the next set does not answer to, then the
  // next set becomes current (with its loaded flag).
  void TransferToNextAssets();
  // Loads the current set; takes over a background load still running for
  // it; a second call while the set loads is ignored (its callbacks never
  // run). An empty set completes inside the call.
  void LoadAssets(std::function<void()> onLoadEnd = nullptr, ErrorCallback onError = nullptr,
                  ProgressCallback onProgress = nullptr);
  // Loads the next set in the background, reusing the current set's infos
  // for the keys they share.
  void LoadNextAssets(std::function<void()> onLoadEnd = nullptr, ErrorCallback onError = nullptr,
                      ProgressCallback onProgress = nullptr);

  struct State;

 private:
  // Shared with the loading callbacks, so a stage may go while a load runs.
  std::shared_ptr<State> _state;
};

struct AssetCatalogStageUtil {
  // The asset of the first info answering to the key (even when it has no
  // asset); none when no info answers. An asset of another type is an
  // InvalidCastException.
  template <class T>
  static Eng::Handle<T> GetAsset(const IAssetCatalogStage& stage, const AssetKey& key) {
    auto entries = stage.GetAssetCatalogEntries();
    if (!entries) return nullptr;
    for (const auto& info : *entries) {
      if (!info || !info->CompareKey(key)) continue;
      auto asset = info->AssetObject();
      if (!asset) return nullptr;
      auto typed = asset.template As<T>();
      if (!typed)
        throw System::InvalidCastException("The asset '" + asset->Name() + "' is not a " +
                                           System::TypeNameOf(typeid(T)) + ".");
      return typed;
    }
    return nullptr;
  }
};

}  // namespace Quarn::Assets
