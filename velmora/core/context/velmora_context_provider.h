#pragma once
// The context provider owns one partner course at run time: its
// description, common resource pack, course camera, sound and conversation
// players, course-wide signals and wait window. It is a service of the
// "VelmoraLayer" layer. Everything that depends on the host goes through
// IVelmoraApplicationSpecificContext.
//
// Two starts: the bundle-based start of the base class (the provider loads
// its config and asks the host to download and pack bundles) and the online
// start of DedoreruzVelmoraContextProvider (one tagged pack of the asset
// catalogue), the only one this application uses.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appservices/controllers/controller_factory.h"
#include "appservices/controllers/ui_controller.h"
#include "appservices/controllers/window.h"
#include "core/disposable/disposable_base.h"
#include "core/services/service_base.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/context/velmora_signals.h"
#include "velmora/core/descriptions/velmora_descriptions.h"
#include "velmora/core/resources/resource_pack.h"
#include "velmora/core/sound/velmora_sound_player.h"

namespace Halcyra::Velmora {

struct VelmoraConstants {
  static constexpr const char* VelmoraLayer = "VelmoraLayer";
};

// Debug switches of the stand-alone flow's windows (per device).
struct VelmoraUiDebugFlags {
  static bool DisableHud();
  static void SetDisableHud(bool disable);
};

class IVelmoraSettingsAccessor {
  SYSTEM_INTERFACE(IVelmoraSettingsAccessor, "Halcyra.Velmora.IVelmoraSettingsAccessor")

 public:
  virtual ~IVelmoraSettingsAccessor() = default;
  virtual std::string VideoUrl() const = 0;
};

class VelmoraSettings {
  SYSTEM_CLASS(VelmoraSettings, "Halcyra.Velmora.VelmoraSettings", System::Object)
  static void Describe(auto& t) { t.Field("VideoUrl", &VelmoraSettings::VideoUrl); }

 public:
  virtual ~VelmoraSettings() = default;
  std::string VideoUrl;
};

// The host's services, as the course expects them.
class IVelmoraApplicationSpecificContext : public virtual Quarn::Disposable::IObservableDisposable {
  SYSTEM_INTERFACE(IVelmoraApplicationSpecificContext, "Halcyra.Velmora.IVelmoraApplicationSpecificContext",
                   Quarn::Disposable::IObservableDisposable)

 public:
  using FormCallback = std::function<void(Eng::Component*)>;
  virtual System::Event<>& CommonResourcesDownloaded() = 0;
  // Creates the window of the informer type from the template at the path
  // and hands its informer to the callback.
  virtual void BeginCreateForm(const System::TypeInfo& informerType, const FormCallback& callback,
                               Halcyra::Gamelib::UI::FormShowParams showParams,
                               const std::shared_ptr<IResourcePack>& commonResources, const std::string& path) = 0;
  virtual std::shared_ptr<IVelmoraSettingsAccessor> SettingsAccessor() = 0;
  virtual void DownloadCommonResources(const std::vector<std::string>& bundleNames) = 0;
  virtual std::shared_ptr<IResourcePack> CreateResourcesPack(const std::vector<std::string>& bundleNames) = 0;
  virtual void DisableMusic() = 0;
  virtual void RestoreMusic() = 0;
  virtual void DisableBackgroundSound() = 0;
  virtual void EnableBackgroundSound() = 0;
  virtual void SaveProgressToServerIfNeeded(std::int64_t minimalIntervalMs) = 0;
  virtual void AddSpecialUI(Eng::Handle<Eng::Transform> parent) = 0;
};

// This application's host context: no downloads and no packs of bundles.
class TrelwickVelmoraApplicationSpecificContext final : public Quarn::Disposable::DisposableBase,
                                                        public virtual IVelmoraApplicationSpecificContext {
  SYSTEM_CLASS(TrelwickVelmoraApplicationSpecificContext, "Halcyra.Velmora.TrelwickVelmoraApplicationSpecificContext",
               Quarn::Disposable::DisposableBase, IVelmoraApplicationSpecificContext)

 public:
  // Never raised.
  System::Event<>& CommonResourcesDownloaded() override { return _commonResourcesDownloaded; }
  void BeginCreateForm(const System::TypeInfo&, const FormCallback&, Halcyra::Gamelib::UI::FormShowParams,
                       const std::shared_ptr<IResourcePack>&, const std::string&) override {}
  std::shared_ptr<IVelmoraSettingsAccessor> SettingsAccessor() override { return nullptr; }
  // Asks CreateResourcesPack, which fails.
  void DownloadCommonResources(const std::vector<std::string>& bundleNames) override;
  // A NotImplementedException.
  std::shared_ptr<IResourcePack> CreateResourcesPack(const std::vector<std::string>& bundleNames) override;
  // The app's music off.
  void DisableMusic() override;
  void RestoreMusic() override {}
  void DisableBackgroundSound() override {}
  void EnableBackgroundSound() override {}
  void SaveProgressToServerIfNeeded(std::int64_t) override {}
  void AddSpecialUI(Eng::Handle<Eng::Transform>) override {}

 private:
  System::Event<> _commonResourcesDownloaded;
};

// The stand-alone flow's level progress (none in this application).
class IVelmoraLevelDataController {
  SYSTEM_INTERFACE(IVelmoraLevelDataController, "Halcyra.Velmora.IVelmoraLevelDataController")

 public:
  virtual ~IVelmoraLevelDataController() = default;
};

class IVelmoraDataProvider : public virtual Quarn::Service::IService {
  SYSTEM_INTERFACE(IVelmoraDataProvider, "Halcyra.Velmora.IVelmoraDataProvider", Quarn::Service::IService)

 public:
  virtual std::shared_ptr<IVelmoraLevelDataController> GetContentLevelData() = 0;
};

class VelmoraDataProvider final : public Quarn::Service::ServiceBase, public virtual IVelmoraDataProvider {
  SYSTEM_CLASS(VelmoraDataProvider, "Halcyra.Velmora.VelmoraDataProvider", Quarn::Service::ServiceBase,
               IVelmoraDataProvider)

 public:
  std::shared_ptr<IVelmoraLevelDataController> GetContentLevelData() override { return nullptr; }
};

// The section being played in the stand-alone flow: its description and
// its pack.
class IVelmoraSectionContext : public virtual Quarn::Disposable::IObservableDisposable {
  SYSTEM_INTERFACE(IVelmoraSectionContext, "Halcyra.Velmora.IVelmoraSectionContext",
                   Quarn::Disposable::IObservableDisposable)

 public:
  virtual SectionHandle SectionDescription() const = 0;
  virtual std::shared_ptr<IResourcePack> SectionResources() const = 0;
};

// --- the wait window ---

class VelmoraWaitWindowController;
class VelmoraWaitWindowInformer : public Halcyra::Gamelib::Informers::WindowInformer<VelmoraWaitWindowController> {
  SYSTEM_CLASS(VelmoraWaitWindowInformer, "Halcyra.Velmora.VelmoraWaitWindowInformer",
               Halcyra::Gamelib::Informers::ComponentInformerBase)
};

class VelmoraWaitWindowController
    : public Halcyra::Gamelib::Controllers::WindowController<VelmoraWaitWindowInformer, VelmoraWaitWindowController> {
  SYSTEM_CLASS(VelmoraWaitWindowController, "Halcyra.Velmora.VelmoraWaitWindowController",
               Halcyra::Gamelib::Controllers::ControllerBase<VelmoraWaitWindowInformer>,
               Halcyra::Gamelib::Controllers::IWindowController)

 public:
  static void Describe(auto& t) {
    using Halcyra::Gamelib::Controllers::ControllerFactory;
    t.AddAttribute(ControllerFactory::For<VelmoraWaitWindowInformer>())
        .AddAttribute(ControllerFactory::Constructor<VelmoraWaitWindowController, VelmoraWaitWindowInformer>());
  }
  // Activate or deactivate the window's object.
  void Show();
  void Hide();

 protected:
  GAMELIB_CONTROLLER_FACTORY_ACCESS();
  explicit VelmoraWaitWindowController(VelmoraWaitWindowInformer* informer) : WindowController(informer) {}
};

class VelmoraWaitWindowPresenter : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(VelmoraWaitWindowPresenter, "Halcyra.Velmora.VelmoraWaitWindowPresenter",
               Quarn::Disposable::DisposableBase)

 public:
  // Creates the window (foreground) from the template at the path; it is
  // closed when the presenter is disposed.
  void Initialize(const std::string& path);
  void Show();
  void Hide();
  const std::shared_ptr<VelmoraWaitWindowController>& WaitWindowController() const { return _waitWindowController; }

 private:
  std::shared_ptr<Halcyra::Gamelib::UI::IUIController> _uiController;
  std::shared_ptr<VelmoraWaitWindowController> _waitWindowController;
};

struct VelmoraContextProviderHelper {
  // The bundles of the language (lower case), then the English one; for
  // "english" only the first English bundle.
  static std::vector<std::string> GetLocalizationBundleNamesForLanguage(
      const std::vector<BundleReferencePtr>& bundles, const std::string& language);
};

// --- the provider ---

class VelmoraContextProvider : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(VelmoraContextProvider, "Halcyra.Velmora.VelmoraContextProvider", Quarn::Service::ServiceBase)

 public:
  using ConversationTable = VelmoraConversationPlayer::PackTable;

  VelmoraContextProvider(std::optional<std::string> configPath,
                         std::shared_ptr<IVelmoraApplicationSpecificContext> applicationContext);

  // The bundle-based start.
  void Initialize() override;

  System::Event<>& VelmoraContextReady() { return _velmoraContextReady; }
  const std::shared_ptr<VelmoraSignals>& Signals() const { return _signals; }
  const std::shared_ptr<VelmoraWaitWindowPresenter>& WaitWindowPresenter() const { return _waitWindowPresenter; }
  const Eng::Handle<VelmoraDescription>& Description() const { return _description; }
  const std::shared_ptr<VelmoraSoundPlayer>& SoundPlayer() const { return _soundPlayer; }
  const std::shared_ptr<IResourcePack>& CommonResources() const { return _commonResources; }
  const std::shared_ptr<VelmoraConversationPlayer>& ConversationPlayer() const { return _conversationPlayer; }
  const Eng::Handle<Eng::Camera>& Camera() const { return _camera; }
  const std::shared_ptr<IVelmoraApplicationSpecificContext>& VelmoraApplicationSpecificContext() const {
    return _applicationContext;
  }
  bool IsContextReady() const { return _isContextReady; }
  const Eng::Handle<VelmoraConfig>& Config() const { return _config; }
  const std::shared_ptr<IVelmoraLevelDataController>& Data() const { return _data; }
  // Setting it disposes the previous one and owns the new one.
  const std::shared_ptr<IVelmoraSectionContext>& SectionContext() const { return _sectionContext; }
  void SetSectionContext(std::shared_ptr<IVelmoraSectionContext> context);
  // The language packs the conversation player was made with (bundle-based
  // start), in table order.
  const std::shared_ptr<ConversationTable>& LanguagePacks() const { return _languagePacks; }
  int LanguagePacksToLoad() const { return _languagePacksToLoad; }

  // The template object of the path from the common pack, or none.
  Eng::Handle<Eng::SceneObject> LoadFromCommonBundle(const std::string& path);
  template <class T>
  void LoadAndCreateFormFromCommonBundle(std::function<void(T*)> callback,
                                         Halcyra::Gamelib::UI::FormShowParams showParams, const std::string& path) {
    IVelmoraApplicationSpecificContext::FormCallback untyped;
    if (callback) untyped = [callback](Eng::Component* c) { callback(dynamic_cast<T*>(c)); };
    _applicationContext->BeginCreateForm(System::TypeOf<T>(), untyped, showParams, _commonResources, path);
  }
  void CreateCamera();
  void CreateSoundPlayer();

 protected:
  void SetDescription(Eng::Handle<VelmoraDescription> description) { _description = std::move(description); }
  void SetCommonResources(std::shared_ptr<IResourcePack> pack) { _commonResources = std::move(pack); }
  void SetConversationPlayer(std::shared_ptr<VelmoraConversationPlayer> player) {
    _conversationPlayer = std::move(player);
  }
  void OnDispose() override;

 private:
  void OnCommonResourcesDownloaded();
  void OnCommonResourcesLoaded();
  void OnLanguagePackLoaded();
  static std::string ReferencePathOrEmpty(const Quarn::Engine::AssetReference<>& reference);

  std::optional<std::string> _configPath;
  std::shared_ptr<IVelmoraApplicationSpecificContext> _applicationContext;
  std::shared_ptr<VelmoraSignals> _signals;
  std::shared_ptr<VelmoraWaitWindowPresenter> _waitWindowPresenter;
  Eng::Handle<VelmoraDescription> _description;
  std::shared_ptr<VelmoraSoundPlayer> _soundPlayer;
  std::shared_ptr<IResourcePack> _commonResources;
  std::shared_ptr<VelmoraConversationPlayer> _conversationPlayer;
  Eng::Handle<Eng::Camera> _camera;
  Eng::Handle<VelmoraConfig> _config;
  std::shared_ptr<IVelmoraLevelDataController> _data;
  std::shared_ptr<IVelmoraSectionContext> _sectionContext;
  std::shared_ptr<ConversationTable> _languagePacks;
  int _languagePacksToLoad = 0;
  bool _isContextReady = false;
  System::Event<> _velmoraContextReady;
};

// The online start: one tagged pack of the asset catalogue.
class DedoreruzVelmoraContextProvider final : public VelmoraContextProvider {
  SYSTEM_CLASS(DedoreruzVelmoraContextProvider, "Halcyra.Velmora.DedoreruzVelmoraContextProvider",
               VelmoraContextProvider)

 public:
  static constexpr const char* CommonTagPrefix = "Velmora_Common_";

  DedoreruzVelmoraContextProvider(Eng::Handle<VelmoraDescription> description,
                                  std::shared_ptr<IVelmoraApplicationSpecificContext> applicationContext);
  void Initialize() override;
  // "Velmora_Common_" + the second '_'-separated part of the asset name.
  static std::string CommonPackTag(const std::string& descriptionAssetName);

 protected:
  void OnDispose() override;
};

}  // namespace Halcyra::Velmora
