/*
 * Takes a list of bundle names through download and load with the manager's handlers, then looks
 * assets up by path. Both phases work alike: resolve the handlers, give them a callback, and let
 * each callback check all handlers again, so the pack reports when the last one is done. The
 * callbacks share a flag with the pack that disposal clears, which turns a late report into
 * nothing.
 */
#include "velmora/core/bundles/asset_bundles_pack.h"

#include <algorithm>

#include "core/services/service_container.h"
#include "platform/runtime/exceptions.h"

namespace Halcyra::Velmora::Core {

using Halcyra::Gamelib::AssetBundles::AssetsManager;
using Halcyra::Gamelib::Core::Files::IFileHandler;
using Halcyra::Gamelib::Core::Files::MakeReadyAction;

AssetBundlesPack::AssetBundlesPack(std::vector<std::string> bundleNames) : _bundleNames(std::move(bundleNames)) {
  _assetsManager = Quarn::Service::ServiceContainer::PermanentServices()->GetService<AssetsManager>();
  // Holds the flag itself rather than the pack. The callbacks keep it weakly and touch the pack
  // only if the flag still exists and is true.
  AddDisposable([alive = _alive]() mutable { *alive = false; });
}

std::vector<AssetBundlesPack::HandlerPtr> AssetBundlesPack::ResolveHandlers() const {
  std::vector<HandlerPtr> handlers;
  handlers.reserve(_bundleNames.size());
  for (const auto& name : _bundleNames) handlers.push_back(_assetsManager->GetAssetBundleHandler(name));
  return handlers;
}

void AssetBundlesPack::Download() {
  auto handlers = ResolveHandlers();
  _bundles = std::move(handlers);
  _hasBundles = true;
  bool cachingNeeded = false;
  std::weak_ptr<bool> alive = _alive;
  // Every listener is in place before the first Cache call below, so a handler that finishes
  // during that call is heard.
  for (const auto& handler : _bundles) {
    handler->Check();
    if (handler->IsCached()) continue;
    auto subscription = handler->Cached().Subscribe([this, alive](IFileHandler&) {
      if (auto flag = alive.lock(); flag && *flag) HandleCached();
    });
    AddDisposable(subscription);
    cachingNeeded = true;
  }
  if (!cachingNeeded) {
    _downloaded.RaiseOnce();
    return;
  }
  for (const auto& handler : _bundles) handler->Cache();
}

// With two files to fetch, the first report finds the other handler not cached and returns; the
// second raises Downloaded.
void AssetBundlesPack::HandleCached() {
  for (const auto& handler : _bundles)
    if (!handler->IsCached()) return;
  _downloaded.RaiseOnce();
}

void AssetBundlesPack::Load() {
  if (!_hasBundles) {
    auto handlers = ResolveHandlers();
    _bundles = std::move(handlers);
    _hasBundles = true;
  }
  if (_bundles.empty()) {
    _loaded.RaiseOnce();
    return;
  }
  std::weak_ptr<bool> alive = _alive;
  // A copy: a Loaded subscriber may change the pack while it is walked.
  const auto handlers = _bundles;
  for (const auto& handler : handlers) {
    // Added once per handler and per Load, so two loads are matched by two releases at disposal.
    AddDisposable([handler] { handler->MarkUnused(); });
    handler->Start(MakeReadyAction([this, alive](IFileHandler&) {
      if (auto flag = alive.lock(); flag && *flag) HandleBundleLoaded();
    }));
  }
}

void AssetBundlesPack::HandleBundleLoaded() {
  for (const auto& handler : _bundles)
    if (!handler->IsReady()) return;
  _loaded.RaiseOnce();
}

IResourcePack::Found AssetBundlesPack::FindAsset(const std::string& path,
                                                 const std::vector<std::string>* bundleNames) {
  std::vector<std::string> searched;
  // Handler i belongs to name i, as ResolveHandlers keeps the order. Before Download or Load there
  // are no handlers and the loop does nothing.
  for (std::size_t i = 0; i < _bundles.size() && i < _bundleNames.size(); ++i) {
    const auto& name = _bundleNames[i];
    // Null means no filter, whereas an empty list matches no bundle.
    if (bundleNames && std::find(bundleNames->begin(), bundleNames->end(), name) == bundleNames->end()) continue;
    searched.push_back(name);
    if (auto asset = _bundles[i]->LoadAssetObject(path)) return Found{asset, false};
  }
  // Without handlers nothing was searched above, so the error lists the names that the filter lets
  // through.
  if (!_hasBundles)
    for (const auto& name : _bundleNames)
      if (!bundleNames || std::find(bundleNames->begin(), bundleNames->end(), name) != bundleNames->end())
        searched.push_back(name);
  std::string text = "Asset at path " + path + " not found in bundles:";
  for (const auto& name : searched) text += name + "\n";
  throw System::ArgumentOutOfRangeException({}, text);
}

IResourcePack::Found AssetBundlesPack::TryFindAsset(const std::string& path) {
  for (std::size_t i = 0; i < _bundles.size(); ++i)
    if (auto asset = _assetsManager->LoadAsset<Eng::Object>(path)) return Found{asset, false};
  return Found{};
}

AssetBundlesPack::HandlerPtr AssetBundlesPack::GetBundleWithAsset(const std::string& assetPath) const {
  for (const auto& handler : _bundles)
    if (handler->ContainsAssetWithName(assetPath)) return handler;
  return nullptr;
}

}  // namespace Halcyra::Velmora::Core
