/*
 * Holds two sets of asset infos, the current and the next, and moves the second into the place of
 * the first without reloading what both contain. Everything changeable sits in one State block,
 * which the loader callbacks share, so a load can finish after the stage is gone. The usual order
 * is to add the next set, load it, transfer, then call LoadAssets; if the background load is still
 * running at that point, LoadAssets redirects its callbacks instead of starting another.
 */
#include "engine/assets/asset_catalog_stage.h"

namespace Quarn::Assets {

struct AssetCatalogBufferedStage::State {
  std::shared_ptr<AssetInfoList> assetInfos;
  std::shared_ptr<AssetInfoList> nextAssetInfos;
  bool areAssetsLoading = false;
  bool areNextAssetsLoading = false;
  bool areAssetsLoaded = false;
  bool areNextAssetsLoaded = false;
  // Read when the load reports, not captured when it starts, which lets LoadAssets swap them in
  // mid-load.
  LoadingCallbacks nextLoadingCallbacks;
};

AssetCatalogBufferedStage::AssetCatalogBufferedStage() : _state(std::make_shared<State>()) {}

std::shared_ptr<AssetInfoList> AssetCatalogBufferedStage::GetAssetCatalogEntries() const {
  return _state->assetInfos;
}
std::shared_ptr<AssetInfoList> AssetCatalogBufferedStage::GetNextAssetCatalogEntries() const {
  return _state->nextAssetInfos;
}
bool AssetCatalogBufferedStage::AreAssetsLoaded() const { return _state->areAssetsLoaded; }
bool AssetCatalogBufferedStage::AreNextAssetsLoaded() const { return _state->areNextAssetsLoaded; }
bool AssetCatalogBufferedStage::AreAssetsLoading() const { return _state->areAssetsLoading; }
bool AssetCatalogBufferedStage::AreNextAssetsLoading() const { return _state->areNextAssetsLoading; }
const AssetCatalogBufferedStage::LoadingCallbacks& AssetCatalogBufferedStage::NextLoadingCallbacks() const {
  return _state->nextLoadingCallbacks;
}

void AssetCatalogBufferedStage::AddAssetCatalogEntries(const AssetInfoList& infos) {
  _state->assetInfos = std::make_shared<AssetInfoList>(infos);
}

void AssetCatalogBufferedStage::AddNextAssetCatalogEntries(const AssetInfoList& infos) {
  _state->areNextAssetsLoaded = false;
  _state->nextAssetInfos = std::make_shared<AssetInfoList>(infos);
}

void AssetCatalogBufferedStage::UnloadAssetCatalogEntries() {
  if (auto current = _state->assetInfos) {
    for (auto& info : *current)
      if (info) info->Unload();
    _state->assetInfos = nullptr;
  }
  // An info reused by LoadNextAssets is in both lists and gets a second Unload here, which does
  // nothing in AssetReferenceInfoBase once its object and handle are reset.
  if (auto next = _state->nextAssetInfos) {
    for (auto& info : *next)
      if (info) info->Unload();
    _state->nextAssetInfos = nullptr;
  }
}

void AssetCatalogBufferedStage::TransferToNextAssets() {
  auto& s = *_state;
  AssetInfoList release;
  if (s.assetInfos) {
    for (auto& current : *s.assetInfos) {
      if (!current) continue;
      // With A and B current and B and C next, A goes to the release list and B stays loaded.
      // Without a next set nothing is kept.
      bool kept = false;
      if (s.nextAssetInfos)
        for (auto& next : *s.nextAssetInfos)
          if (next && next->CompareKey(current->Key())) {
            kept = true;
            break;
          }
      if (!kept) release.push_back(current);
    }
  }
  for (auto& info : release) info->Unload();
  // The next set's loading flag is left alone, since LoadAssets reads it to find a load that is
  // still running.
  s.areAssetsLoaded = s.areNextAssetsLoaded;
  s.assetInfos = s.nextAssetInfos;
  s.nextAssetInfos = nullptr;
}

void AssetCatalogBufferedStage::LoadAssets(std::function<void()> onLoadEnd, ErrorCallback onError,
                                           ProgressCallback onProgress) {
  auto state = _state;
  if (state->areNextAssetsLoading) {
    state->areAssetsLoading = true;
    state->areNextAssetsLoading = false;
    // A strong pointer captured in end would make the state own itself and stay alive after the
    // stage and the loader let go of it.
    std::weak_ptr<State> weak = state;  // kept in the state itself
    state->nextLoadingCallbacks.end = [weak, onLoadEnd] {
      if (auto s = weak.lock()) {
        s->areAssetsLoading = false;
        s->areAssetsLoaded = true;
      }
      if (onLoadEnd) onLoadEnd();
    };
    state->nextLoadingCallbacks.error = onError;
    state->nextLoadingCallbacks.progress = onProgress;
    return;
  }
  if (state->areAssetsLoading) return;
  // Set before the loader is called: an empty set ends inside that call, and setting the flag
  // afterwards would leave it true with no load running.
  state->areAssetsLoading = true;
  AssetInfoList list = state->assetInfos ? *state->assetInfos : AssetInfoList{};
  AssetCatalogLoader::LoadAssetInfos(
      std::move(list),
      [state, onLoadEnd] {
        // The flags change first so that onLoadEnd sees a loaded set and may start another load.
        state->areAssetsLoading = false;
        state->areAssetsLoaded = true;
        if (onLoadEnd) onLoadEnd();
      },
      [state, onError](const std::optional<std::string>& error) {
        state->areAssetsLoading = false;
        if (onError) onError(error);
      },
      [onProgress](float progress) {
        if (onProgress) onProgress(progress);
      });
}

void AssetCatalogBufferedStage::LoadNextAssets(std::function<void()> onLoadEnd, ErrorCallback onError,
                                               ProgressCallback onProgress) {
  auto state = _state;
  state->nextLoadingCallbacks = {std::move(onLoadEnd), std::move(onError), std::move(onProgress)};
  AssetInfoList toLoad;
  if (state->nextAssetInfos) {
    auto& next = *state->nextAssetInfos;
    for (std::size_t i = 0; i < next.size(); ++i) {
      AssetInfoPtr shared;
      if (state->assetInfos && next[i])
        for (auto& current : *state->assetInfos)
          if (current && current->CompareKey(next[i]->Key())) {
            shared = current;
            break;
          }
      if (shared)
        next[i] = shared;  // already loaded: reused, and kept by the transfer
      else
        toLoad.push_back(next[i]);
    }
  }
  state->areNextAssetsLoading = true;
  AssetCatalogLoader::LoadAssetInfos(
      std::move(toLoad),
      [state] {
        state->areNextAssetsLoaded = true;
        state->areNextAssetsLoading = false;
        // Runs a copy, because end may call LoadNextAssets and so replace the stored function
        // while it is running.
        if (auto end = state->nextLoadingCallbacks.end) end();
      },
      [state](const std::optional<std::string>& error) {
        state->areNextAssetsLoading = false;
        if (auto callback = state->nextLoadingCallbacks.error) callback(error);
      },
      [state](float progress) {
        if (auto callback = state->nextLoadingCallbacks.progress) callback(progress);
      });
}

}  // namespace Quarn::Assets
