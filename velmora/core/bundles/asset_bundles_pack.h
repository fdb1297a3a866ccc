#pragma once
// A resource pack over the application's asset bundle manager: a list of
// bundle names. Downloading makes every bundle file present on the device,
// loading opens every bundle, and assets are then found by path. It is what
// a host's application context returns from CreateResourcesPack for a
// course delivered as asset bundles.
//
// Downloaded and Loaded are one-shot: each report serves the subscribers of
// that moment and forgets them.
//
// The bundle handlers of all names are asked for before any of them is
// kept or listened to: a name the manager's manifest does not list is the
// manager's ArgumentException ("Bundle '<name>' not found in manifest")
// from Download or Load, and the pack is left as it was (no handler kept,
// none listened to, none started).
#include <memory>
#include <string>
#include <vector>

#include "appservices/files/asset_bundles.h"
#include "appservices/files/file_handler.h"
#include "core/disposable/disposable_base.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/resources/resource_pack.h"

namespace Halcyra::Velmora::Core {

class AssetBundlesPack final : public Quarn::Disposable::DisposableBase, public virtual IResourcePack {
  SYSTEM_CLASS(AssetBundlesPack, "Halcyra.Velmora.Core.AssetBundlesPack", Quarn::Disposable::DisposableBase,
               IResourcePack)

 public:
  using Handler = Halcyra::Gamelib::Core::Files::IAssetBundleFileHandler;
  using HandlerPtr = std::shared_ptr<Handler>;

  // Takes the bundle manager from the permanent layer.
  explicit AssetBundlesPack(std::vector<std::string> bundleNames);

  SignalEvent& Downloaded() override { return _downloaded; }
  SignalEvent& Loaded() override { return _loaded; }

  // Makes every bundle file present; Downloaded once all are (at once when
  // every file is built in or stored already).
  void Download() override;
  // Opens every bundle (one more use of each handler, released when the
  // pack is disposed); Loaded once all are ready (at once without bundles).
  void Load() override;

  // LoadAsset: the asset at the path in the first bundle of the pack (among
  // the named ones when names are given) that has one; none found is an
  // ArgumentOutOfRangeException "Asset at path <path> not found in
  // bundles:" with each searched bundle's name and a line break.
  Found FindAsset(const std::string& path, const std::vector<std::string>* bundleNames) override;
  // TryLoadAsset: the bundle manager's asset at the path (from whatever
  // bundle it has loaded), asked while the pack has handlers; none
  // otherwise.
  Found TryFindAsset(const std::string& path) override;

  // The first handler whose bundle holds an asset at the path, or none.
  HandlerPtr GetBundleWithAsset(const std::string& assetPath) const;

  const std::vector<std::string>& BundleNames() const { return _bundleNames; }
  // The handlers (one per name, in order) once Download or Load made them.
  const std::vector<HandlerPtr>& Bundles() const { return _bundles; }
  bool HasBundles() const { return _hasBundles; }

 private:
  std::vector<HandlerPtr> ResolveHandlers() const;
  void HandleCached();
  void HandleBundleLoaded();

  SignalEvent _downloaded;
  SignalEvent _loaded;
  std::shared_ptr<Halcyra::Gamelib::AssetBundles::AssetsManager> _assetsManager;
  std::vector<std::string> _bundleNames;
  std::vector<HandlerPtr> _bundles;
  bool _hasBundles = false;
  // Shared with the handlers' callbacks, which may outlive the pack.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Halcyra::Velmora::Core
