#pragma once
// A host of the stand-alone course flow in this application: the course is
// delivered as asset bundles through the application's bundle manager
// (built into the application, or downloaded from an update address), its
// windows open through the application's UI controller, and the level
// progress is a file in the device's persistent data folder, written
// through the binary serializer at every level start and completion (so it
// survives a restart of the device).
//
// Setting up a device:
//   AddStandaloneVelmoraServices(*permanentLayer, options);   // before the
//                                                             // layer starts
//   ... initialise the permanent layer, step until
//   StandaloneVelmoraBundlesReady() ...
//   auto flow = std::make_shared<StandaloneVelmoraFlow>(configPath);
//
// The flow runs until the child leaves the course by the section window's
// home button: the host then disposes the game controller (the course's
// layer goes, the host's background sound comes back) and raises Exited.
//
// Instead of the application's own partner course data provider (which has
// no progress), the layer holds StandaloneVelmoraDataProvider.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appservices/files/asset_bundles.h"
#include "core/disposable/disposable_base.h"
#include "core/services/service_base.h"
#include "core/services/service_container_layer.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/context/velmora_context_provider.h"
#include "velmora/core/flow/velmora_game_controller.h"
#include "velmora/core/flow/velmora_level_data.h"
#include "platform/tween/tween.h"

namespace Halcyra::Velmora {

struct StandaloneVelmoraOptions {
  // The progress file, in the persistent data folder.
  std::string levelDataFileName = "VelmoraLevelData.bytes";
  // The bundle cache folder, in the persistent data folder.
  std::string bundleCacheFolder = "VelmoraBundles";
  // Where bundles that are not built in are downloaded from ("" when the
  // course is built in whole).
  std::string bundlesUpdateUrl;
};

// The level progress of the stand-alone flow: one controller over the
// progress file (made on first use).
class StandaloneVelmoraDataProvider final : public Quarn::Service::ServiceBase, public virtual IVelmoraDataProvider {
  SYSTEM_CLASS(StandaloneVelmoraDataProvider, "Halcyra.Velmora.StandaloneVelmoraDataProvider",
               Quarn::Service::ServiceBase, IVelmoraDataProvider)

 public:
  explicit StandaloneVelmoraDataProvider(std::string fileName);
  std::shared_ptr<IVelmoraLevelDataController> GetContentLevelData() override;
  // The progress file's full path.
  std::string FilePath() const;

 private:
  std::string _fileName;
  std::shared_ptr<VelmoraLevelDataController> _controller;
};

// The address of the bundles that are not built in.
class StandaloneVelmoraBundlesUrlProvider final : public Quarn::Service::ServiceBase,
                                                  public virtual Halcyra::Gamelib::AssetBundles::IUpdateBundlesUrlProvider {
  SYSTEM_CLASS(StandaloneVelmoraBundlesUrlProvider, "Halcyra.Velmora.StandaloneVelmoraBundlesUrlProvider",
               Quarn::Service::ServiceBase, Halcyra::Gamelib::AssetBundles::IUpdateBundlesUrlProvider)

 public:
  explicit StandaloneVelmoraBundlesUrlProvider(std::string url) : _url(std::move(url)) {}
  std::string BundlesUpdateUrl() const override { return _url; }

 private:
  std::string _url;
};

// The host's services as the course expects them: packs over bundles,
// windows from packs through the UI controller, the application's music and
// background sound switches.
class StandaloneVelmoraApplicationSpecificContext final : public Quarn::Disposable::DisposableBase,
                                                          public virtual IVelmoraApplicationSpecificContext {
  SYSTEM_CLASS(StandaloneVelmoraApplicationSpecificContext,
               "Halcyra.Velmora.StandaloneVelmoraApplicationSpecificContext", Quarn::Disposable::DisposableBase,
               IVelmoraApplicationSpecificContext)

 public:
  // Raised once the bundles of DownloadCommonResources are on the device.
  System::Event<>& CommonResourcesDownloaded() override { return _commonResourcesDownloaded; }
  // Clones the window template that the pack holds at the path through the
  // application's UI controller (placed by the show mode) and hands the
  // clone's component of the informer type to the callback. A template the
  // pack lacks is logged as an error and nothing is made.
  void BeginCreateForm(const System::TypeInfo& informerType, const FormCallback& callback,
                       Halcyra::Gamelib::UI::FormShowParams showParams,
                       const std::shared_ptr<IResourcePack>& commonResources, const std::string& path) override;
  // None: no video address is offered.
  std::shared_ptr<IVelmoraSettingsAccessor> SettingsAccessor() override { return nullptr; }
  // Downloads the bundles (an asset bundles pack that is never loaded).
  void DownloadCommonResources(const std::vector<std::string>& bundleNames) override;
  // An asset bundles pack over the names.
  std::shared_ptr<IResourcePack> CreateResourcesPack(const std::vector<std::string>& bundleNames) override;
  // The application's music off and on again.
  void DisableMusic() override;
  void RestoreMusic() override;
  // The UI root's background music, faded out while the course plays and
  // back in when it ends.
  void DisableBackgroundSound() override;
  void EnableBackgroundSound() override;
  // Progress is written at every level start and completion already; there
  // is no progress server to send it to.
  void SaveProgressToServerIfNeeded(std::int64_t minimalIntervalMs) override;
  // Nothing of the host's own goes into the course's windows.
  void AddSpecialUI(Eng::Handle<Eng::Transform>) override {}

  StandaloneVelmoraApplicationSpecificContext();

  // What the flow asked of the host, for logs and tests.
  int SaveRequests() const { return _saveRequests; }
  std::int64_t LastSaveInterval() const { return _lastSaveInterval; }
  bool BackgroundSoundDisabled() const { return _backgroundSoundDisabled; }

 private:
  System::Event<> _commonResourcesDownloaded;
  int _saveRequests = 0;
  std::int64_t _lastSaveInterval = -1;
  bool _backgroundSoundDisabled = false;
  // The volume of the background music that played when it was switched off.
  std::optional<float> _restoreBackground;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The course's context provider of the stand-alone flow: the bundle-based
// start over the config at the path.
class StandaloneVelmoraContextProvider final : public VelmoraContextProvider {
  SYSTEM_CLASS(StandaloneVelmoraContextProvider, "Halcyra.Velmora.StandaloneVelmoraContextProvider",
               VelmoraContextProvider)

 public:
  explicit StandaloneVelmoraContextProvider(std::string configPath);
};

// Adds to a layer that is not initialised yet: the bundle manager (unless
// the layer has one), the update address of the bundles, and the progress
// data provider.
void AddStandaloneVelmoraServices(Quarn::Service::ServiceContainerLayer& layer,
                                  const StandaloneVelmoraOptions& options = {});

// Once the bundle manager has read the application's built-in manifest:
// the course's manifest becomes its current one (the built-in one when none
// is given) and true; false while the built-in manifest is not there yet.
bool StandaloneVelmoraBundlesReady(
    const std::optional<Halcyra::Gamelib::AssetBundles::AssetBundleJsonManifest>& manifest = std::nullopt);

// The context provider of the course at the config path (the game
// controller registers and starts it).
std::shared_ptr<VelmoraContextProvider> CreateStandaloneVelmoraContext(const std::string& configPath);

// This application's host of the flow over the course at the config path
// (start it once StandaloneVelmoraBundlesReady): it makes the game
// controller at once and ends the flow when the course raises GameExited.
// The controller is disposed on the next frame, outside the button's click
// that raised it; Exited follows. Disposing the host ends a running flow the
// same way, without Exited.
class StandaloneVelmoraFlow final : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(StandaloneVelmoraFlow, "Halcyra.Velmora.StandaloneVelmoraFlow", Quarn::Disposable::DisposableBase)

 public:
  explicit StandaloneVelmoraFlow(const std::string& configPath);

  // The running controller; none once the child has left.
  const std::shared_ptr<Core::VelmoraGameController>& Game() const { return _game; }
  bool IsRunning() const { return _game != nullptr; }
  System::Event<>& Exited() { return _exited; }

 private:
  void Leave();

  std::shared_ptr<Core::VelmoraGameController> _game;
  Tweening::TweenPtr _leaving;
  System::Event<> _exited;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Halcyra::Velmora
