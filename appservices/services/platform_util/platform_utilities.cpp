/*
 * Implements small platform facades: attribution callbacks, a service log name, launching other
 * apps and finding the store. Launching goes through the Android bridge and turns each exception
 * from it into a result value, so callers need no handler of their own. The store is worked out
 * from the BillingMode resource, which is read again on each question. The function at the end
 * enters the service and component types in a module's type registry.
 */
#include "appservices/services/platform_util/platform_utilities.h"

#include <nlohmann/json.hpp>

#include "appservices/services/platform_util/actions_service.h"
#include "appservices/services/platform_util/scheduled_actions_service.h"
#include "core/log_util.h"
#include "platform/engine/device/android_bridge.h"
#include "platform/engine/scene/engine_value_kinds.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/assets/file_system.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/assets/text_asset.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

namespace Mirovast::Analytics {

// The object is kept across scene loads only while the application is playing.
void AttributionEventsListener::Awake() {
  if (Eng::Application::IsPlaying()) Eng::Object::DontDestroyOnLoad(GetSceneObject().Get());
}

void AttributionEventsListener::OnConversionDataReceived(const std::string&) {}
void AttributionEventsListener::OnConversionDataFailed(const std::string&) {}

void AttributionEventsListener::OnAppOpenAttributionFailed(const std::string& error) {
  Eng::Debug::LogError("AttributionEventsListener reading deeplink attributions error: " + error,
                            this);
}

}  // namespace Mirovast::Analytics

namespace Halcyra::Gamelib {

std::optional<std::string> GameServiceBase::LogName() const {
  // typeid on *this gives the type of the actual object, so a subclass logs under its own name
  // without overriding this.
  return System::TypeNameOf(typeid(*this));
}

}  // namespace Halcyra::Gamelib

namespace Halcyra::Gamelib::Social {

void SocialNetworkServices::Initialize() {
  ServiceBase::Initialize();
  Quarn::LogUtil::Log(this, std::string(SocialNetworkName) + " not defined");
}

}  // namespace Halcyra::Gamelib::Social

namespace Halcyra::Lib::ExternalAppOperations {

const char* ToString(ExternalAppOperationResult value) {
  switch (value) {
    case ExternalAppOperationResult::Error: return "Error";
    case ExternalAppOperationResult::Ok: return "Ok";
    case ExternalAppOperationResult::NotSupported: return "NotSupported";
  }
  // Reached only by a number cast to the enum that matches none of its values.
  return "";
}

namespace {
// The nested try blocks keep two failures apart. A query that throws, or finds no launch intent,
// gives Error; a bridge without a package manager, or a start that throws, gives NotSupported.
// Merging the blocks would lose that difference.
ExternalAppOperationResult Probe(const std::string& bundleId, bool launch) {
  try {
    auto& packageManager = Eng::Android::Bridge::PackageManager();
    bool hasIntent = false;
    try {
      hasIntent = packageManager.HasLaunchIntent(bundleId);
    } catch (...) {
      return ExternalAppOperationResult::Error;
    }
    if (!hasIntent) return ExternalAppOperationResult::Error;
    if (launch) packageManager.StartLaunchIntent(bundleId);
    return ExternalAppOperationResult::Ok;
  } catch (...) {
    return ExternalAppOperationResult::NotSupported;
  }
}
}  // namespace

ExternalAppOperationResult ExternalAppsOperations::IsExternalAppInstalled(
    const ExternalAppConfig& config) {
  return Probe(config.BundleId, false);
}

// Probes without launching first and passes on any result but Ok. The second call queries again
// before it starts the app, so an installed app whose start throws gives Ok, then NotSupported.
ExternalAppOperationResult ExternalAppsOperations::RunExternalApp(const ExternalAppConfig& config) {
  const auto probe = Probe(config.BundleId, false);
  if (probe != ExternalAppOperationResult::Ok) return probe;
  return Probe(config.BundleId, true);
}

}  // namespace Halcyra::Lib::ExternalAppOperations

namespace Halcyra::Gamelib::Util {

const char* ToString(ShopUtil::Stores value) {
  switch (value) {
    case ShopUtil::Stores::Editor: return "Editor";
    case ShopUtil::Stores::AppleAppStore: return "AppleAppStore";
    case ShopUtil::Stores::AmazonApps: return "AmazonApps";
    case ShopUtil::Stores::GooglePlay: return "GooglePlay";
    case ShopUtil::Stores::WebGL: return "WebGL";
    case ShopUtil::Stores::Standalone: return "Standalone";
  }
  return "";
}

bool ShopUtil::IsAmazon() {
  auto asset = Eng::Resources::Load<Eng::TextAsset>("BillingMode");
  if (!asset) return false;
  const std::string text = asset->Text();
  Eng::Debug::Log(text);
  // With exceptions turned off, a text that does not parse comes back as a discarded value, which
  // the next line turns into a FormatException. An empty text takes this path too.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) throw System::FormatException("BillingMode is not a JSON text");
  // Valid JSON of another kind, such as a list, is not an error; it just does not name Amazon.
  if (!json.is_object()) return false;
  auto store = json.find("androidStore");
  // The type check comes before the read, because get on a number or null would throw.
  return store != json.end() && store->is_string() && store->get<std::string>() == "AmazonAppStore";
}

// Of the listed stores only these two can be returned here. Each call loads, logs and parses the
// resource again, and a malformed text makes this and StoreName throw.
ShopUtil::Stores ShopUtil::Store() { return IsAmazon() ? Stores::AmazonApps : Stores::GooglePlay; }
std::string ShopUtil::StoreName() { return ToString(Store()); }

}  // namespace Halcyra::Gamelib::Util

namespace Quarn::AppServices::detail {

void RegisterPlatformUtilTypes(System::ModuleBuilder& module) {
  module.Types<Halcyra::Gamelib::ScheduledActions::ScheduledActionsService,
               Halcyra::Gamelib::Core::News::ActionsService, Halcyra::Gamelib::Social::SocialNetworkServices,
               Mirovast::Analytics::AttributionEventsListener, Halcyra::Gamelib::Core::Images::NamedImage>();
}

}  // namespace Quarn::AppServices::detail
