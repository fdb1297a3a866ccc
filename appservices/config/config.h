#pragma once
// The application's configuration assets: Config (one per application,
// loaded from "Configs/Config") and the deployment environment configs it
// selects from (EnvSpecificConfig), with the small language-code list
// IosLocalizationsConfig.
//
// The test-server switch lives in the engine's preferences under
// "RemoteEndPointIndex": a non-zero integer selects the environment config's
// alternative end points, when it lists any, and only outside the live
// (release) environment config.
//
#include <string>
#include <vector>

// Core headers first: they name the platform as Engine:: inside Quarn.
#include "core/logger_switch.h"

#include "appservices/services/settings/server_settings.h"
#include "engine/assets/data_assets.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/engine/scene/object.h"
#include "ui/localization/localizator_config.h"
#include "platform/engine/scene/create_asset_menu.h"
#include "platform/engine/scene/engine_value_kinds.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Core {

enum class BundleAssetsSourceInEditor { EngineDatabase = 0, LocalBundles = 1, RemoteBundles = 2 };

// The settings of one deployment environment (release, development). An
// application derives its own from it.
class EnvSpecificConfig : public Eng::DataAsset {
  SYSTEM_CLASS(EnvSpecificConfig, "Halcyra.Core.EnvSpecificConfig", Eng::DataAsset)

 public:
  static void Describe(auto& t) {
    using E = EnvSpecificConfig;
    t.Field("CrossPromoDebugMode", &E::CrossPromoDebugMode)
        .Field("OfflineMode", &E::OfflineMode)
        .Field("InternetConnectionWaitTimout", &E::InternetConnectionWaitTimout)
        .Field("EnableDebugButtons", &E::EnableDebugButtons)
        .Field("ProductDisplayName", &E::ProductDisplayName)
        .Field("AdditionalEmbeddedBundles", &E::AdditionalEmbeddedBundles)
        .Field("RemoteServiceEndPoints", &E::RemoteServiceEndPoints)
        .Field("AdditionalRemotePointSettings", &E::AdditionalRemotePointSettings)
        .AddAttribute(System::MakeAttribute<Eng::CreateAssetMenuAttribute>(E::kFileName, E::kMenuName));
  }

  static constexpr const char* kFileName = "EnvSpecificConfig";
  static constexpr const char* kMenuName = "Configs/EnvSpecificConfig";

  // The alternative (test) account-server list.
  struct RemotePointSettings {
    SYSTEM_STRUCT(RemotePointSettings, "Halcyra.Core.EnvSpecificConfig+RemotePointSettings")

   public:
    static void Describe(auto& t) { t.Field("ServiceEndPoints", &RemotePointSettings::ServiceEndPoints); }
    std::vector<std::string> ServiceEndPoints{"https://account-test-1.example.com/api/",
                                              "https://account-test-2.example.com/api/"};
  };

  EnvSpecificConfig() = default;

  BundleAssetsSourceInEditor GetBundleAssetsSourceInEditor() const {
    return BundleAssetsSourceInEditor::RemoteBundles;
  }

  // The application's start-up, run once by its start-up component (an
  // application's own environment config overrides it); nothing here.
  virtual void Start() {}

  // Serialised fields, in their stored order.
  bool CrossPromoDebugMode = false;
  bool OfflineMode = false;
  float InternetConnectionWaitTimout = 15.0f;  // seconds
  bool EnableDebugButtons = false;
  std::string ProductDisplayName;
  // Bundle names that ship inside the build.
  std::vector<std::string> AdditionalEmbeddedBundles;
  // Account-server base addresses.
  std::vector<std::string> RemoteServiceEndPoints;
  RemotePointSettings AdditionalRemotePointSettings;
};

// Language names with their codes (nothing here reads them).
class IosLocalizationsConfig : public Eng::DataAsset {
  SYSTEM_CLASS(IosLocalizationsConfig, "Halcyra.Core.IosLocalizationsConfig", Eng::DataAsset)

 public:
  static void Describe(auto& t) { t.Field("Items", &IosLocalizationsConfig::Items); }

  struct IosLocalizationConfigItem {
    SYSTEM_STRUCT(IosLocalizationConfigItem, "Halcyra.Core.IosLocalizationsConfig+IosLocalizationConfigItem")

   public:
    static void Describe(auto& t) {
      t.Field("LanguageName", &IosLocalizationConfigItem::LanguageName)
          .Field("Code", &IosLocalizationConfigItem::Code);
    }
    std::string LanguageName;
    std::string Code;
  };
  std::vector<IosLocalizationConfigItem> Items;
};

// The application's configuration (one data asset per device).
class Config : public Quarn::Engine::DataAssetSingleton<Config> {
  SYSTEM_CLASS(Config, "Halcyra.Core.Config", Eng::DataAsset)

 public:
  static void Describe(auto& t) {
    t.Field("AssetBundleVersion", &Config::_assetBundleVersion)
        .Field("SpecificConfig", &Config::_specificConfig)
        .Field("EnvConfig", &Config::_envConfig)
        .Field("EnvConfigs", &Config::_envConfigs)
        .Field("IosLocalizationsConfig", &Config::_iosLocalizationsConfig)
        .Field("LocalizationConfig", &Config::_localizationConfig)
        .Field("ApplicationConfig", &Config::_applicationConfig)
        .AddAttribute(System::MakeAttribute<Eng::CreateAssetMenuAttribute>(Config::kFileName, Config::kMenuName));
  }

  static constexpr const char* kFileName = "Configs/Config";
  static constexpr const char* kMenuName = "Configs/Config";
  static constexpr const char* RemoteEndPointIndex_PrefsKey = "RemoteEndPointIndex";

  struct EnvConfigSettings {
    SYSTEM_STRUCT(EnvConfigSettings, "Halcyra.Core.Config+EnvConfigSettings")

   public:
    static void Describe(auto& t) {
      t.Field("Release", &EnvConfigSettings::Release).Field("Develpment", &EnvConfigSettings::Develpment);
    }
    Eng::Handle<EnvSpecificConfig> Release;
    Eng::Handle<EnvSpecificConfig> Develpment;
  };

  Config() = default;

  // The selected environment config.
  Eng::Handle<EnvSpecificConfig> EnvConfig() const { return _envConfig; }
  void SetEnvConfig(Eng::Handle<EnvSpecificConfig> value) { _envConfig = std::move(value); }
  const EnvConfigSettings& EnvConfigs() const { return _envConfigs; }
  // The development candidate when true, the release one when false.
  void SetEnvConfig(bool isDebugEnvConfig);

  // The selected environment config's values (a NullReferenceException when
  // none is selected).
  float InternetConnectionWaitTimout() const;
  const std::string& ProductDisplayName() const;
  const std::vector<std::string>& AdditionalEmbeddedBundles() const;
  void SetAdditionalEmbeddedBundles(std::vector<std::string> bundles);
  const EnvSpecificConfig::RemotePointSettings& AdditionalRemoteServiceEndPoint() const;
  // The environment's flag or the run-time switch.
  bool EnableDebugButtons() const;
  bool EnableDebugButtonsInRuntime() const { return _enableDebugButtonsInRuntime; }
  void SetEnableDebugButtonsInRuntime(bool value) { _enableDebugButtonsInRuntime = value; }
  // Whether the selected config is the release candidate itself (identity,
  // not equal contents).
  bool IsLiveConfig() const;
  // A host of this machine ("localhost", 127.x.x.x, "::1"): traffic to it
  // stays on the device, so plain http may go there even in the live build.
  static bool IsLoopbackHost(const std::string& host);

  int AssetBundleVersion() const { return _assetBundleVersion; }
  Eng::Handle<Mirovast::Lib::Localization::LocalizationConfigBase> LocalizationConfig() const {
    return _localizationConfig;
  }
  Eng::Handle<Halcyra::Core::IosLocalizationsConfig> IosLocalizationsConfig() const {
    return _iosLocalizationsConfig;
  }
  Eng::Handle<Halcyra::Gamelib::Account::ApplicationConfig> ApplicationConfig() const {
    return _applicationConfig;
  }
  BundleAssetsSourceInEditor GetBundleAssetsSourceInEditor() const {
    return BundleAssetsSourceInEditor::RemoteBundles;
  }
  bool EmulateBundleLoadingInEditor() const { return false; }

  // A non-zero "RemoteEndPointIndex" (0 when absent), a selected config
  // that is not the live one, and at least one alternative end point in it.
  static bool IsTestServer();
  // The alternative end points when IsTestServer, else the main ones.
  static std::vector<std::string> GetRemoteServiceEndPoint();
  // Flips "RemoteEndPointIndex" between 0 and 1 and saves the preferences.
  static void SwitchServer();

  // The loaded asset; a NullReferenceException when "Configs/Config" holds
  // none.
  static Config& Require();

 private:
  // Serialised fields, in their stored order (registered under the names
  // without the underscore and lower-case start).
  int _assetBundleVersion = 1;
  Eng::Handle<Eng::DataAsset> _specificConfig;  // not read here
  Eng::Handle<EnvSpecificConfig> _envConfig;
  EnvConfigSettings _envConfigs;
  Eng::Handle<Halcyra::Core::IosLocalizationsConfig> _iosLocalizationsConfig;
  Eng::Handle<Mirovast::Lib::Localization::LocalizationConfigBase> _localizationConfig;
  Eng::Handle<Halcyra::Gamelib::Account::ApplicationConfig> _applicationConfig;

  const EnvSpecificConfig& Env() const;
  bool _enableDebugButtonsInRuntime = false;
};

namespace detail {
void RegisterConfigTypes(System::ModuleBuilder& module);
}

}  // namespace Halcyra::Core
