/*
 * Answers configuration queries by forwarding to the one selected environment config, and decides
 * which account-server list the application uses. Instance getters go through Env(), which turns
 * an empty selection into an exception; the static queries fetch the singleton through Require(),
 * which does the same for an absent asset. The end-point choice combines a stored preference with
 * the current selection, so a change to either can alter the next answer.
 */
#include "core/logger_switch.h"

#include "appservices/config/config.h"

#include "platform/engine/scene/create_asset_menu.h"
#include "platform/engine/scene/engine_value_kinds.h"
#include "platform/engine/assets/player_prefs.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Core {

void Config::SetEnvConfig(bool isDebugEnvConfig) {
  _envConfig = isDebugEnvConfig ? _envConfigs.Develpment : _envConfigs.Release;
}

const EnvSpecificConfig& Config::Env() const {
  if (!_envConfig) throw System::NullReferenceException("The configuration selects no environment config.");
  return *_envConfig;
}

float Config::InternetConnectionWaitTimout() const { return Env().InternetConnectionWaitTimout; }
const std::string& Config::ProductDisplayName() const { return Env().ProductDisplayName; }
const std::vector<std::string>& Config::AdditionalEmbeddedBundles() const {
  return Env().AdditionalEmbeddedBundles;
}
void Config::SetAdditionalEmbeddedBundles(std::vector<std::string> bundles) {
  // Called for its null check alone: Env() returns a const reference, so the write below has to go
  // through the handle.
  Env();
  _envConfig->AdditionalEmbeddedBundles = std::move(bundles);
}
const EnvSpecificConfig::RemotePointSettings& Config::AdditionalRemoteServiceEndPoint() const {
  return Env().AdditionalRemotePointSettings;
}
// Env() is evaluated first, so with no environment selected this throws even when the run-time
// switch is on.
bool Config::EnableDebugButtons() const { return Env().EnableDebugButtons || _enableDebugButtonsInRuntime; }
bool Config::IsLiveConfig() const { return _envConfig.Get() == _envConfigs.Release.Get(); }

bool Config::IsLoopbackHost(const std::string& host) {
  return host == "localhost" || host.rfind("127.", 0) == 0 || host == "[::1]" || host == "::1";
}

Config& Config::Require() {
  auto config = Instance();
  if (!config) throw System::NullReferenceException("The configuration asset 'Configs/Config' is missing.");
  return *config;
}

bool Config::IsTestServer() {
  // Read before the configuration is fetched, so index 0 or an absent key answers false without
  // needing the asset.
  if (Eng::PlayerPrefs::GetInt(RemoteEndPointIndex_PrefsKey, 0) == 0) return false;
  auto& config = Require();
  // A preference anyone can write must not move the live build's account
  // traffic to other servers.
  if (config.IsLiveConfig()) return false;
  return !config.AdditionalRemoteServiceEndPoint().ServiceEndPoints.empty();
}

std::vector<std::string> Config::GetRemoteServiceEndPoint() {
  // Fetched before the IsTestServer call, which returns early on index 0; an absent asset
  // therefore throws here whatever the index is.
  auto& config = Require();
  if (IsTestServer()) return config.AdditionalRemoteServiceEndPoint().ServiceEndPoints;
  return config.Env().RemoteServiceEndPoints;
}

void Config::SwitchServer() {
  const int index = Eng::PlayerPrefs::GetInt(RemoteEndPointIndex_PrefsKey, 0);
  // Any non-zero value counts as switched on, so 7 goes to 0, while an absent key reads as 0 and
  // becomes 1.
  Eng::PlayerPrefs::SetInt(RemoteEndPointIndex_PrefsKey, index == 0 ? 1 : 0);
  Eng::PlayerPrefs::Save();
}

namespace detail {

void RegisterConfigTypes(System::ModuleBuilder& module) {
  module.Enum<BundleAssetsSourceInEditor>("Halcyra.Core.BundleAssetsSourceInEditor",
                                          {{"EngineDatabase", BundleAssetsSourceInEditor::EngineDatabase},
                                           {"LocalBundles", BundleAssetsSourceInEditor::LocalBundles},
                                           {"RemoteBundles", BundleAssetsSourceInEditor::RemoteBundles}},
                                          false);
  // Nested structs stand before the class whose fields use them, for example EnvConfigSettings
  // before Config.
  module.Types<EnvSpecificConfig::RemotePointSettings, EnvSpecificConfig,
               IosLocalizationsConfig::IosLocalizationConfigItem, IosLocalizationsConfig,
               Config::EnvConfigSettings, Config>();
}

}  // namespace detail

}  // namespace Halcyra::Core
