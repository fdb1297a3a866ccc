/*
 * Runs a course inside this application. Set-up adds the bundle services and the progress provider
 * to a layer, and the readiness check then gives the bundle manager its current manifest. After
 * that a flow creates the game controller over a context whose host part opens windows, downloads
 * bundles and switches sound. Leaving travels back as GameExited, a deferred call, disposal of the
 * controller and finally Exited. Callbacks that capture the object also hold a weak token, which
 * expires on disposal and turns late calls into no-ops.
 */
#include "velmora/core/flow/host/standalone_velmora_host.h"

#include <utility>

#include "core/serialization/binary_serializer.h"
#include "core/services/service_container.h"
#include "engine/sound/sound_player.h"
#include "engine/storage/storage_service.h"
#include "lessons/platform/ui/ui_controller.h"
#include "platform/tween/tweens.h"
#include "platform/engine/device/engine_log.h"
#include "velmora/core/bundles/asset_bundles_pack.h"

namespace Halcyra::Velmora {

using Halcyra::Gamelib::AssetBundles::AssetBundleJsonManifest;
using Halcyra::Gamelib::AssetBundles::AssetsManager;
using Halcyra::Gamelib::AssetBundles::IUpdateBundlesUrlProvider;
using Quarn::Service::ServiceContainer;

// ------------------------------------------------------------ data provider

StandaloneVelmoraDataProvider::StandaloneVelmoraDataProvider(std::string fileName) : _fileName(std::move(fileName)) {}

std::string StandaloneVelmoraDataProvider::FilePath() const {
  return Quarn::Storage::StorageUtil::GetPathInStorage(_fileName);
}

// Creates and initializes the controller on the first call and returns the same one afterwards, so
// all callers share one progress state. The file name is therefore resolved only once.
std::shared_ptr<IVelmoraLevelDataController> StandaloneVelmoraDataProvider::GetContentLevelData() {
  if (!_controller) {
    _controller = std::make_shared<VelmoraLevelDataController>();
    _controller->Initialize(FilePath(), std::make_shared<Quarn::Serialization::BinarySerializer>());
  }
  return _controller;
}

// ------------------------------------------------------------ host context

StandaloneVelmoraApplicationSpecificContext::StandaloneVelmoraApplicationSpecificContext() {
  // Expires the token that the download callback tests before it touches this object.
  AddDisposable([this] { _alive.reset(); });
}

void StandaloneVelmoraApplicationSpecificContext::BeginCreateForm(const System::TypeInfo& informerType,
                                                                  const FormCallback& callback,
                                                                  Halcyra::Gamelib::UI::FormShowParams showParams,
                                                                  const std::shared_ptr<IResourcePack>& commonResources,
                                                                  const std::string& path) {
  Eng::Handle<Eng::SceneObject> windowTemplate;
  // A missing pack and a missing template end the same way: an error is logged and the callback is
  // not called, so a caller must not wait for it.
  if (!commonResources || !commonResources->TryLoadAsset<Eng::SceneObject>(path, windowTemplate)) {
    Eng::Debug::LogError("The window '" + path + "' is not in the course's pack.");
    return;
  }
  auto ui = ServiceContainer::PermanentServices()->GetService<Halcyra::Gamelib::UI::IUIController>();
  auto window = ui->CreateWindow(*windowTemplate, showParams.FormShowMode);
  // If no window was created, the callback still runs, with a null informer. Callers have to check
  // the pointer.
  Eng::Component* informer = window ? window->GetComponent(informerType).Get() : nullptr;
  if (callback) callback(informer);
}

void StandaloneVelmoraApplicationSpecificContext::DownloadCommonResources(const std::vector<std::string>& bundleNames) {
  // Registered as a disposable, so the pack lives until this context is disposed and not just
  // until the method returns.
  auto pack = AddDisposable(std::make_shared<Core::AssetBundlesPack>(bundleNames));
  std::weak_ptr<bool> alive = _alive;
  AddDisposable(pack->Downloaded().Subscribe([this, alive] {
    if (!alive.expired()) _commonResourcesDownloaded.Raise();
  }));
  // Started after subscribing, so the event is not missed if the bundles are already there and it
  // is raised at once.
  pack->Download();
}

std::shared_ptr<IResourcePack> StandaloneVelmoraApplicationSpecificContext::CreateResourcesPack(
    const std::vector<std::string>& bundleNames) {
  // Unlike the pack for common resources, this one is neither kept nor started here; the caller
  // owns it and decides when to load.
  return std::make_shared<Core::AssetBundlesPack>(bundleNames);
}

void StandaloneVelmoraApplicationSpecificContext::DisableMusic() {
  if (auto player = Quarn::Sound::SoundPlayer::Instance()) player->SetMusicEnabled(false);
}

void StandaloneVelmoraApplicationSpecificContext::RestoreMusic() {
  if (auto player = Quarn::Sound::SoundPlayer::Instance()) player->SetMusicEnabled(true);
}

// Each lookup may come back null, and the next step then yields null as well. The flag is set even
// when there is no UI to silence.
void StandaloneVelmoraApplicationSpecificContext::DisableBackgroundSound() {
  auto layer = ServiceContainer::PermanentServices();
  auto ui = layer ? layer->TryGetService<::Lessons::UI::UIController>() : nullptr;
  auto* informer = ui ? ui->Informer() : nullptr;
  auto source = informer ? informer->BackgroundSound() : nullptr;
  // Only music that was playing comes back afterwards, at its volume.
  _restoreBackground.reset();
  // Read before the UI is told to stop the sound, as that changes the state being saved. Music
  // playing at 0.4 is remembered as 0.4; silent music leaves nothing to restore.
  if (source && source->IsPlaying()) _restoreBackground = source->Volume();
  _backgroundSoundDisabled = true;
  if (ui) ui->DisableBackgroundSound();
}

void StandaloneVelmoraApplicationSpecificContext::EnableBackgroundSound() {
  _backgroundSoundDisabled = false;
  auto layer = ServiceContainer::PermanentServices();
  auto ui = layer ? layer->TryGetService<::Lessons::UI::UIController>() : nullptr;
  // Without a remembered volume the UI is not called, so music that was silent before the course
  // stays silent. The value is then cleared, and a second call restores nothing.
  if (ui && _restoreBackground) ui->EnableBackgroundSound(*_restoreBackground);
  _restoreBackground.reset();
}

void StandaloneVelmoraApplicationSpecificContext::SaveProgressToServerIfNeeded(std::int64_t minimalIntervalMs) {
  // Only records the request, for the accessors to report.
  ++_saveRequests;
  _lastSaveInterval = minimalIntervalMs;
}

// ------------------------------------------------------------ provider and set-up

StandaloneVelmoraContextProvider::StandaloneVelmoraContextProvider(std::string configPath)
    : VelmoraContextProvider(std::move(configPath), std::make_shared<StandaloneVelmoraApplicationSpecificContext>()) {}

void AddStandaloneVelmoraServices(Quarn::Service::ServiceContainerLayer& layer, const StandaloneVelmoraOptions& options) {
  // A manager already in the layer is kept, and bundleCacheFolder then has no effect. The same
  // holds for the URL provider and bundlesUpdateUrl.
  if (!layer.ContainsService<AssetsManager>())
    layer.Add<AssetsManager>(std::make_shared<AssetsManager>(options.bundleCacheFolder));
  if (!layer.ContainsService<IUpdateBundlesUrlProvider>())
    layer.Add<IUpdateBundlesUrlProvider>(std::make_shared<StandaloneVelmoraBundlesUrlProvider>(options.bundlesUpdateUrl));
  // Added without a check, unlike the two services above.
  layer.Add<IVelmoraDataProvider>(std::make_shared<StandaloneVelmoraDataProvider>(options.levelDataFileName));
}

// Meant to be polled: it returns false without changing anything until the built-in manifest is
// there.
bool StandaloneVelmoraBundlesReady(const std::optional<AssetBundleJsonManifest>& manifest) {
  auto manager = ServiceContainer::PermanentServices()->GetService<AssetsManager>();
  if (!manager->StreamingAssetsManifest()) return false;
  // Sets the manifest only while there is none, so repeated calls keep the first choice, and a
  // manifest passed in later is ignored.
  if (!manager->CurrentManifest()) {
    auto url = ServiceContainer::PermanentServices()->GetService<IUpdateBundlesUrlProvider>()->BundlesUpdateUrl();
    manager->SetCurrentManifest(manifest ? *manifest : *manager->StreamingAssetsManifest(), std::move(url));
  }
  return true;
}

std::shared_ptr<VelmoraContextProvider> CreateStandaloneVelmoraContext(const std::string& configPath) {
  return std::make_shared<StandaloneVelmoraContextProvider>(configPath);
}

// ------------------------------------------------------------ the flow

StandaloneVelmoraFlow::StandaloneVelmoraFlow(const std::string& configPath)
    : _game(std::make_shared<Core::VelmoraGameController>(CreateStandaloneVelmoraContext(configPath))) {
  std::weak_ptr<bool> alive = _alive;
  _game->GameExited().Subscribe([this, alive] {
    // The token is tested first, because reading _leaving already needs a live object. A pending
    // call means the exit is under way, so a repeated GameExited does not schedule another.
    if (alive.expired() || _leaving) return;
    // Not within the raise: the controller is still inside its own handler.
    _leaving = Tweening::DelayedCall(0.0f, [this, alive] {
      if (!alive.expired()) Leave();
    });
  });
  // The token expires first, so nothing raised during the teardown re-enters the flow. A pending
  // exit is then killed, and the controller is disposed if Leave has not already taken it.
  AddDisposable([this] {
    _alive.reset();
    if (_leaving) _leaving->Kill();
    if (auto game = std::exchange(_game, nullptr)) game->Dispose();
  });
}

void StandaloneVelmoraFlow::Leave() {
  _leaving = nullptr;
  // Emptying the member before disposal makes IsRunning false for code that runs during it, and
  // keeps the disposer from disposing the same controller again.
  auto game = std::exchange(_game, nullptr);
  if (!game) return;
  Eng::Debug::Log("The child left the course.");
  game->Dispose();
  // Raised last, so handlers find the controller disposed and Game() empty.
  _exited.Raise();
}

}  // namespace Halcyra::Velmora
