#pragma once
// The asset catalogue loader: loads catalogue assets and wraps each in an
// asset reference info. A permanent service made at start-up; its loading
// entry points are static and run as routines on one persistent component,
// the AssetCatalogLoaderInformer singleton (which survives scene loads).
//
// Routines step as the engine's routines do: the first step inside the
// starting call, then once a frame (waits for the end of the frame in the
// all-assets form). Failures never throw out of a routine: they arrive as
// the operation's full exception text through onError.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/services/service_base.h"
#include "engine/assets/asset_reference_info.h"
#include "engine/component_singleton.h"
#include "platform/engine/assets/asset_catalog.h"
#include "platform/engine/scene/routine.h"

namespace Quarn::Assets {

using ErrorCallback = std::function<void(const std::optional<std::string>&)>;
using ProgressCallback = std::function<void(float)>;

// A load-all-assets operation, as an info's handle sees it.
struct CatalogAssetsHandle {
  Eng::CatalogHandle operation;
};

class AssetCatalogLoaderInformer : public ComponentSingleton<AssetCatalogLoaderInformer> {
  SYSTEM_CLASS(AssetCatalogLoaderInformer, "Quarn.Assets.AssetCatalogLoaderInformer",
               Eng::Behaviour)
};

class AssetCatalogLoader : public Service::ServiceBase {
  SYSTEM_CLASS(AssetCatalogLoader, "Quarn.Assets.AssetCatalogLoader", Service::ServiceBase)

 public:
  // One release of one load-all-assets operation, shared by every info that
  // operation produced. It counts its holders: each info made with it holds
  // it once, each unload drops one hold, and the operation is released when
  // the last hold goes, so assets still held from the same load keep their
  // data. A handle nobody acquired is released by its first Dispose.
  class CombinedHandle : public System::IDisposable {
   public:
    explicit CombinedHandle(std::any handle) : Handle(std::move(handle)) {}
    // One more holder.
    void Acquire() { ++_holders; }
    int Holders() const { return _holders; }
    // Drops one hold; the last releases the operation. A handle of another
    // kind is not released: the error "Bad type of handle <type>" is logged.
    void Dispose() override;
    std::any Handle;
    bool IsDisposed = false;

   private:
    int _holders = 0;
  };

  // Sets Instance() to this loader, then makes sure the informer exists
  // (cloned from the template at "AssetCatalogLoaderInformer" when there is
  // one).
  void Initialize() override;
  // Colour (0.6, 1, 0.3, 1); no log name (lines carry the class name).
  std::optional<Eng::Color> LogColor() const override {
    return Eng::Color(0.6f, 1.0f, 0.3f, 1.0f);
  }

  // The last initialised loader of the current device.
  static std::shared_ptr<AssetCatalogLoader> Instance();

  template <class T>
  using InfoCallback = std::function<void(std::shared_ptr<IAssetReferenceInfo<T>>)>;
  template <class T>
  using InfoListCallback = std::function<void(std::vector<std::shared_ptr<AssetReferenceInfo<T>>>)>;

  // Started on the informer; the newest start is the loading routine.
  template <class T>
  static void LoadAsset(AssetKey key, InfoCallback<T> onSuccess, ErrorCallback onError = nullptr,
                        ProgressCallback onProgress = nullptr) {
    Remember(Informer()->StartRoutine(
        LoadAssetRoutine<T>(std::move(key), std::move(onSuccess), std::move(onError), std::move(onProgress))));
  }
  template <class T>
  static void LoadAssets(AssetKey key, InfoListCallback<T> onSuccess, ErrorCallback onError = nullptr,
                         ProgressCallback onProgress = nullptr) {
    Remember(Informer()->StartRoutine(
        LoadAssetsRoutine<T>(std::move(key), std::move(onSuccess), std::move(onError), std::move(onProgress))));
  }
  static void LoadAssetInfos(std::vector<std::shared_ptr<IAssetReferenceInfo<>>> references,
                             std::function<void()> onSuccess, ErrorCallback onError = nullptr,
                             ProgressCallback onProgress = nullptr);

  // The same work as routines the caller runs itself (never remembered as
  // the loading routine).
  template <class T>
  static Eng::Routine LoadAssetRoutine(AssetKey key, InfoCallback<T> onSuccess, ErrorCallback onError,
                                            ProgressCallback onProgress);
  template <class T>
  static Eng::Routine LoadAssetsRoutine(AssetKey key, InfoListCallback<T> onSuccess,
                                             ErrorCallback onError, ProgressCallback onProgress);
  static Eng::Routine LoadAssetInfosRoutine(std::vector<std::shared_ptr<IAssetReferenceInfo<>>> references,
                                                 std::function<void()> onSuccess, ErrorCallback onError,
                                                 ProgressCallback onProgress);
  // Reports only a success.
  static Eng::Routine LoadAssetLocationsRoutine(
      AssetKey key, std::function<void(std::vector<Eng::ResourceLocation>)> onSuccess);
  // Reports the objects whatever the outcome.
  static Eng::Routine LoadAssetsFromLocationsRoutine(
      std::vector<Eng::ResourceLocation> locations,
      std::function<void(std::vector<Eng::Handle<Eng::Object>>)> onSuccess);

  // Stops the newest loading routine (only that one) and forgets it.
  static void StopLoadingRoutine();
  static Eng::RoutineHandle LoadingRoutine();

  template <class T>
  static std::shared_ptr<AssetReferenceInfo<T>> CreateAssetReferenceInfo(const std::string& key,
                                                                         Eng::Handle<Eng::Object> o,
                                                                         std::any handle) {
    auto info = std::make_shared<AssetReferenceInfo<T>>(key);
    info->OnLoaded(std::move(o), std::move(handle));
    return info;
  }

 private:
  static Eng::Handle<AssetCatalogLoaderInformer> Informer();
  static void Remember(Eng::RoutineHandle routine);
};

template <class T>
Eng::Routine AssetCatalogLoader::LoadAssetRoutine(AssetKey key, InfoCallback<T> onSuccess,
                                                       ErrorCallback onError, ProgressCallback onProgress) {
  auto handle = Eng::AssetCatalog::LoadAssetAsync(key);
  while (!handle->IsDone()) {
    if (onProgress) onProgress(handle->PercentComplete());
    co_await Eng::NextFrame{};
  }
  if (handle->Status() == Eng::CatalogStatus::Succeeded) {
    auto info = CreateAssetReferenceInfo<T>(key.ToString(), handle->Result(), std::any(handle));
    if (onSuccess) onSuccess(info);
  } else if (onError) {
    onError(handle->OperationException());
  }
}

template <class T>
Eng::Routine AssetCatalogLoader::LoadAssetsRoutine(AssetKey key, InfoListCallback<T> onSuccess,
                                                        ErrorCallback onError, ProgressCallback onProgress) {
  std::vector<std::shared_ptr<AssetReferenceInfo<T>>> result;
  auto handle = Eng::AssetCatalog::LoadAssetsAsync(key, [](Eng::Handle<Eng::Object>) {});
  auto combined = std::make_shared<CombinedHandle>(std::any(CatalogAssetsHandle{handle}));
  while (!handle->IsDone()) {
    if (onProgress) onProgress(handle->PercentComplete());
    co_await Eng::EndOfFrame{};
  }
  if (handle->Status() == Eng::CatalogStatus::Succeeded) {
    for (const auto& object : handle->Results()) {
      combined->Acquire();
      result.push_back(CreateAssetReferenceInfo<T>(object ? object->Name() : std::string(), object,
                                                   std::any(std::static_pointer_cast<System::IDisposable>(combined))));
    }
    if (onSuccess) onSuccess(std::move(result));
  } else {
    if (onError) onError(handle->OperationException());
    if (onSuccess) onSuccess(std::move(result));
  }
}

}  // namespace Quarn::Assets
