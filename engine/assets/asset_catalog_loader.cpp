/*
 * Runs catalogue loads as coroutines on the informer component and reports their outcome through
 * callbacks. The current loader and the newest remembered routine sit in a slot of the current
 * device, so Initialize has to run before Instance can give a loader. The infos routine works
 * through its list one entry at a time and passes on no handle, while a load-all operation is
 * released through CombinedHandle, whose holds count down to one release.
 */
#include "engine/assets/asset_catalog_loader.h"

#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/assets/file_system.h"
#include "platform/runtime/string_util.h"

namespace Quarn::Assets {

namespace {
struct LoaderSlot {
  std::shared_ptr<AssetCatalogLoader> instance;
  Eng::RoutineHandle loadingRoutine;
  bool hasRoutine = false;
};
LoaderSlot& Slot() { return Eng::Device::Current().Slot<LoaderSlot>(); }
}  // namespace

// ------------------------------------------------------------ infos

namespace detail {

void LogThroughLoader(const std::string& text) {
  auto loader = AssetCatalogLoader::Instance();
  if (loader)
    LogUtil::Log(loader.get(), text);
  else
    LogUtil::Log("[AssetCatalogLoader] " + text);
}

void ReleaseInfoHandle(std::any& handle) {
  // The pointer form of any_cast gives null on a type mismatch instead of throwing, so the kinds
  // can be tried in turn. An empty any matches neither, and nothing is released here.
  if (auto* disposable = std::any_cast<std::shared_ptr<System::IDisposable>>(&handle)) {
    if (*disposable) (*disposable)->Dispose();
  } else if (auto* single = std::any_cast<Eng::CatalogHandle>(&handle)) {
    if (*single) Eng::AssetCatalog::Release(*single);
  }
}

bool CompareKeyText(const AssetKey& own, const AssetKey& key,
                    const Eng::Handle<Eng::Object>& asset) {
  if (!key.IsText()) return false;
  const std::string& text = key.Text();
  if (own.IsText()) {
    if (System::ToUpperInvariant(own.Text()) == System::ToUpperInvariant(text)) return true;
    // File names are compared with case: own key "Tests/Catalog/Ball" matches "Ball" here, while
    // "ball" can match only by the asset name below, which needs a loaded asset.
    const std::string ownName = Eng::Path::GetFileNameWithoutExtension(own.Text());
    if (ownName == text || ownName == Eng::Path::GetFileNameWithoutExtension(text)) return true;
  }
  return asset && System::ToUpperInvariant(asset->Name()) == System::ToUpperInvariant(text);
}

}  // namespace detail

// ------------------------------------------------------------ loader

void AssetCatalogLoader::CombinedHandle::Dispose() {
  if (IsDisposed) return;
  // With three holders the first two calls only count down to 1, and the third goes on to the
  // release. With 0 or 1 holders the first call does.
  if (_holders > 1) {
    --_holders;
    return;
  }
  _holders = 0;
  // Set before the type check, so a handle of a wrong kind logs its error once.
  IsDisposed = true;
  if (auto* all = std::any_cast<CatalogAssetsHandle>(&Handle)) {
    Eng::AssetCatalog::Release(all->operation);
    return;
  }
  Eng::Debug::LogError("Bad type of handle " + System::TypeNameOf(Handle.type()));
}

// The aliasing shared_ptr constructor shares ownership with shared_from_this() but points at this
// object as an AssetCatalogLoader.
void AssetCatalogLoader::Initialize() {
  // The loader lives in a shared pointer (the service layer's).
  Slot().instance = std::shared_ptr<AssetCatalogLoader>(shared_from_this(), this);
  AssetCatalogLoaderInformer::EnsureInstance(std::string("AssetCatalogLoaderInformer"));
}

std::shared_ptr<AssetCatalogLoader> AssetCatalogLoader::Instance() { return Slot().instance; }

Eng::Handle<AssetCatalogLoaderInformer> AssetCatalogLoader::Informer() {
  return AssetCatalogLoaderInformer::Instance();
}

void AssetCatalogLoader::Remember(Eng::RoutineHandle routine) {
  auto& slot = Slot();
  slot.loadingRoutine = std::move(routine);
  slot.hasRoutine = true;
}

Eng::RoutineHandle AssetCatalogLoader::LoadingRoutine() { return Slot().loadingRoutine; }

void AssetCatalogLoader::StopLoadingRoutine() {
  auto& slot = Slot();
  if (!slot.hasRoutine) return;
  // Checks IsInstantiated first, as Informer() could otherwise create the component just to stop
  // something on it.
  if (auto informer = AssetCatalogLoaderInformer::IsInstantiated() ? Informer() : nullptr)
    informer->StopRoutine(slot.loadingRoutine);
  slot.loadingRoutine = {};
  slot.hasRoutine = false;
}

void AssetCatalogLoader::LoadAssetInfos(std::vector<std::shared_ptr<IAssetReferenceInfo<>>> references,
                                        std::function<void()> onSuccess, ErrorCallback onError,
                                        ProgressCallback onProgress) {
  Remember(Informer()->StartRoutine(LoadAssetInfosRoutine(std::move(references), std::move(onSuccess),
                                                          std::move(onError), std::move(onProgress))));
}

Eng::Routine AssetCatalogLoader::LoadAssetInfosRoutine(
    std::vector<std::shared_ptr<IAssetReferenceInfo<>>> references, std::function<void()> onSuccess,
    ErrorCallback onError, ProgressCallback onProgress) {
  const std::size_t n = references.size();
  const float step = 1.0f / static_cast<float>(n);
  for (std::size_t i = 0; i < n; ++i) {
    auto& info = references[i];
    auto handle = Eng::AssetCatalog::LoadAssetAsync(info->Key());
    while (!handle->IsDone()) {
      // Entry i fills the span from i/n to (i+1)/n: with n = 4, i = 2 and half done, 0.25 * 2.5 =
      // 0.625.
      if (onProgress) onProgress(step * (static_cast<float>(i) + handle->PercentComplete()));
      co_await Eng::NextFrame{};
    }
    if (handle->Status() == Eng::CatalogStatus::Succeeded) {
      if (onProgress) onProgress(step * static_cast<float>(i + 1));
      info->OnLoaded(handle->Result(), std::any());
    } else if (onError) {
      // A failed entry does not end the loop, so onSuccess below means the list was worked
      // through, not that each asset loaded.
      onError(handle->OperationException());
    }
  }
  if (onSuccess) onSuccess();
}

Eng::Routine AssetCatalogLoader::LoadAssetLocationsRoutine(
    AssetKey key, std::function<void(std::vector<Eng::ResourceLocation>)> onSuccess) {
  auto handle = Eng::AssetCatalog::LoadResourceLocationsAsync(key);
  co_await *handle;
  if (handle->Status() == Eng::CatalogStatus::Succeeded && onSuccess)
    onSuccess(std::vector<Eng::ResourceLocation>(handle->Locations()));
}

Eng::Routine AssetCatalogLoader::LoadAssetsFromLocationsRoutine(
    std::vector<Eng::ResourceLocation> locations,
    std::function<void(std::vector<Eng::Handle<Eng::Object>>)> onSuccess) {
  // Shared with the callback, so the list lives as long as the operation can call it, even if this
  // routine is stopped.
  auto list = std::make_shared<std::vector<Eng::Handle<Eng::Object>>>();
  auto handle = Eng::AssetCatalog::LoadAssetsAsync(
      locations, [list](Eng::Handle<Eng::Object> o) { list->push_back(o); });
  co_await *handle;
  if (onSuccess) onSuccess(*list);
}

}  // namespace Quarn::Assets
