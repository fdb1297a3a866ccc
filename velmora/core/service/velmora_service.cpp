/*
 * Loading and context building both run as coroutines on the shared AssetCatalogLoaderInformer,
 * and the service's members carry the state between frames. A load goes from config assets to
 * description assets to the flat list of level entries, and _isLoaded turns true once that list is
 * complete. A context is a provider placed in its own service layer, and its common pack must
 * finish loading before the caller is told. Both routines hold a weak copy of _alive and check it
 * after they resume, because the service may be disposed while they wait.
 */
#include "velmora/core/service/velmora_service.h"

#include "appservices/services/proxy/engine_event_proxy.h"
#include "core/log_util.h"
#include "core/services/service_container.h"
#include "engine/assets/asset_catalog_loader.h"
#include "lessons/platform/ui/ui_controller.h"
#include "lessons/platform/ui/views.h"
#include "platform/engine/assets/file_system.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace Halcyra::Velmora {

using Quarn::Assets::AssetCatalogLoader;
using Quarn::Assets::AssetCatalogLoaderInformer;
using Quarn::Assets::AssetKey;
using Quarn::Service::ServiceContainer;

namespace {
// Kept per device, so several devices in one process each find their own service. The pointer is
// weak, so the slot does not keep a service alive.
struct InstanceSlot {
  std::weak_ptr<VelmoraService> instance;
};
// Accepts both slash styles, so "a/b/Name.asset" gives "Name". A dot at position 0 is not taken as
// the start of an extension: ".hidden" stays whole.
std::string FileNameWithoutExtension(const std::string& path) {
  std::string name = path;
  if (auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
  if (auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  return name;
}
}  // namespace

// The order here decides the order of the level entries, so swapping the paths would shift every
// section index.
const std::vector<std::string>& VelmoraService::ConfigPaths() {
  static const std::vector<std::string> paths{MathConfigPath, EnglishConfigPath};
  return paths;
}

// Null when no service was initialised on the current device or when it has since been destroyed.
std::shared_ptr<VelmoraService> VelmoraService::Instance() {
  return Eng::Device::Current().Slot<InstanceSlot>().instance.lock();
}

void VelmoraService::Initialize() {
  ServiceBase::Initialize();
  // The weak self pointer can be locked only while a shared_ptr owns the service; otherwise the
  // slot would receive null.
  Eng::Device::Current().Slot<InstanceSlot>().instance =
      std::dynamic_pointer_cast<VelmoraService>(weak_from_this().lock());
}

void VelmoraService::Load(std::function<void()> onComplete, std::function<void(const std::string&)> onError) {
  if (_isLoaded) {
    if (onComplete) onComplete();
    return;
  }
  AssetCatalogLoaderInformer::Instance()->StartRoutine(LoadRoutine(std::move(onComplete), std::move(onError)));
}

Eng::Routine VelmoraService::LoadRoutine(std::function<void()> onComplete,
                                         std::function<void(const std::string&)> onError) {
  // Taken before the first suspension, so it can be tested later without touching the service
  // itself.
  std::weak_ptr<bool> alive = _alive;
  auto view = ::Lessons::UI::UIController::StartShowLoadingProgress("config");
  _configs.clear();
  for (const auto& path : ConfigPaths()) _configs.push_back(Eng::Resources::Load<VelmoraConfig>(path));
  _descriptions.clear();
  _levels.clear();
  std::optional<std::string> error;
  // Each config gets an equal part of the bar. With two configs share is 0.5, so the second one at
  // fraction 0.5 shows 0.5 * (1 + 0.5) = 0.75.
  const float share = 1.0f / static_cast<float>(_configs.size());
  for (std::size_t i = 0; i < _configs.size(); ++i) {
    const auto& config = _configs[i];
    // A missing config does not end the loop. The remaining ones are still tried, and the error
    // reported at the end is the last one recorded.
    if (!config) {
      error = "No partner course config at '" + ConfigPaths()[i] + "'";
      continue;
    }
    // The asset key is the bare file name of the description's path, without folders or extension.
    const std::string key = FileNameWithoutExtension(config->VelmoraDescription->Path());
    // Built as a named local: no temporaries inside the co_await.
    auto step = AssetCatalogLoader::LoadAssetRoutine<VelmoraDescription>(
        AssetKey(key),
        [this](std::shared_ptr<Quarn::Assets::IAssetReferenceInfo<VelmoraDescription>> info) {
          _descriptions.push_back(std::move(info));
        },
        [&error](const std::optional<std::string>& message) { error = message.value_or(std::string()); },
        [view, share, i](float fraction) {
          if (view) view->SetProgress(share * (static_cast<float>(i) + fraction));
        });
    co_await std::move(step);
    // The service has been disposed in the meantime: its members must not be touched, and neither
    // callback runs.
    if (alive.expired()) co_return;
  }
  if (error) {
    // Nothing of a failed load is kept.
    for (auto& info : _descriptions)
      if (info) info->Unload();
    _descriptions.clear();
    if (onError) onError(*error);
    co_return;
  }
  for (const auto& info : _descriptions) {
    auto description = info->Asset();
    if (!description) continue;
    // A null section still gets an entry with no levels, and a section whose levels are all
    // filtered out keeps its entry too, so later sections keep their indexes. The "video" match is
    // case-sensitive.
    for (const auto& section : description->Sections) {
      LevelEntry entry{description, section, {}};
      if (section)
        for (const auto& level : section->Levels)
          if (level && level->Name().find("video") == std::string::npos) entry.Levels.push_back(level);
      _levels.push_back(std::move(entry));
    }
  }
  // Set before the callback, so code run from onComplete already sees a loaded service.
  _isLoaded = true;
  if (onComplete) onComplete();
}

void VelmoraService::Unload() {
  if (!_isLoaded) return;
  // The context goes first, since its provider was built on one of the descriptions released
  // below.
  UnloadContext();
  for (auto& info : _descriptions)
    if (info) info->Unload();
  _descriptions.clear();
  _levels.clear();
  _isLoaded = false;
}

void VelmoraService::LoadDescriptionContext(LoadingView loadingView, Eng::Handle<VelmoraDescription> description,
                                            std::function<void()> onComplete) {
  AssetCatalogLoaderInformer::Instance()->StartRoutine(
      ContextRoutine(std::move(loadingView), std::move(description), std::move(onComplete)));
}

Eng::Routine VelmoraService::ContextRoutine(LoadingView loadingView, Eng::Handle<VelmoraDescription> description,
                                            std::function<void()> onComplete) {
  std::weak_ptr<bool> alive = _alive;
  if (loadingView) {
    loadingView->Data->SetValue("CommonResources");
    loadingView->Progress->SetValue("0");
  }
  auto applicationContext = std::make_shared<TrelwickVelmoraApplicationSpecificContext>();
  auto provider = std::make_shared<DedoreruzVelmoraContextProvider>(description, applicationContext);
  // Published before the first wait, so the provider can be read while its pack is still loading.
  // It also serves as the identity that the waiting loop compares against.
  _currentContext = provider;
  ServiceContainer::Add<Halcyra::Gamelib::Core::EngineEventProxy>(
      VelmoraConstants::VelmoraLayer, std::make_shared<Halcyra::Gamelib::Core::EngineEventProxy>());
  ServiceContainer::Add<VelmoraContextProvider>(VelmoraConstants::VelmoraLayer, provider);
  // Both services are registered before the layer is initialised, and the common pack is read from
  // the provider after that.
  ServiceContainer::InitializeLayer(VelmoraConstants::VelmoraLayer);
  auto pack = std::dynamic_pointer_cast<ResourcePack>(provider->CommonResources());
  if (!pack) throw System::InvalidCastException("The partner course's common pack is not a ResourcePack.");
  // Shared with the subscription below, so the flag stays valid even if this routine ends before
  // the handler is released.
  auto loaded = std::make_shared<bool>(false);
  provider->AddDisposable(pack->LoadProgress().Subscribe([loadingView](float fraction) {
    if (loadingView) loadingView->Progress->SetValue(::Lessons::UI::UIController::CoefToPercent(fraction));
  }));
  const std::string name = description ? description->Name() : std::string();
  provider->AddDisposable(pack->Loaded().Subscribe([this, loaded, name] {
    Quarn::LogUtil::Log(this, name + " CommonResources.Loaded");
    *loaded = true;
  }));
  while (!*loaded) {
    co_await Eng::NextFrame{};
    // The token is tested first because reading _currentContext needs a living service. A
    // different provider means that this context was unloaded or replaced, so its onComplete is
    // dropped.
    if (alive.expired() || _currentContext != provider) co_return;
  }
  if (onComplete) onComplete();
}

void VelmoraService::UnloadContext() {
  // Without a context there is no layer to dispose, so repeated calls do nothing.
  if (!_currentContext) return;
  // Cleared before the layer is disposed, so a routine still waiting for the old provider stops at
  // its next check.
  _currentContext.reset();
  ServiceContainer::Dispose(VelmoraConstants::VelmoraLayer);
}

void VelmoraService::OnDispose() {
  // Expires the weak copies held by suspended routines, which then return without calling back.
  _alive.reset();
  ServiceBase::OnDispose();
}

void AddVelmoraPermanentServices(Quarn::Service::ServiceContainerLayer& layer) {
  layer.Add<VelmoraService>(std::make_shared<VelmoraService>());
  layer.Add<IVelmoraDataProvider>(std::make_shared<VelmoraDataProvider>());
}

}  // namespace Halcyra::Velmora
