#pragma once
// Small services and facades over platform features that this build answers
// as a desktop does: the attribution kit's listener, a minimal service base,
// the social network placeholder, other apps (through the Android bridge),
// the other mobile platform's plug-in, the target app store and named images.
#include <optional>
#include <string>

#include "core/services/service_base.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/render/texture.h"
#include "platform/runtime/type_registry.h"

namespace Mirovast::Analytics {

// Receives the callbacks of the mobile attribution analytics kit (not part
// of this build, so nothing calls them but tests). Survives scene loads.
class AttributionEventsListener : public Eng::Behaviour {
  SYSTEM_CLASS(AttributionEventsListener, "Mirovast.Analytics.AttributionEventsListener", Eng::Behaviour)

 public:
  void OnConversionDataReceived(const std::string& conversionData);
  void OnConversionDataFailed(const std::string& error);
  // The error "AttributionEventsListener reading deeplink attributions
  // error: <error>".
  void OnAppOpenAttributionFailed(const std::string& error);

 protected:
  void Awake() override;
};

}  // namespace Mirovast::Analytics

namespace Halcyra::Gamelib {

// A minimal service: its log name is its type's name, its colour blue.
class GameServiceBase : public virtual Quarn::Service::IService {
 public:
  const std::optional<std::string>& Layer() const override { return _layer; }
  void SetLayer(std::optional<std::string> layer) override { _layer = std::move(layer); }
  std::optional<std::string> LogName() const override;
  std::optional<Eng::Color> LogColor() const override { return Eng::Color::Blue(); }
  void Initialize() override {}
  void Dispose() override {}

 protected:
  GameServiceBase() = default;

 private:
  std::optional<std::string> _layer;
};

}  // namespace Halcyra::Gamelib

namespace Halcyra::Gamelib::Social {

// Stands for a social network SDK this build does not include.
class SocialNetworkServices : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(SocialNetworkServices, "Halcyra.Gamelib.Social.SocialNetworkServices", Quarn::Service::ServiceBase)

 public:
  static constexpr const char* SocialNetworkName = "FACEBOOK";
  SocialNetworkServices() = default;
  // Logs "[SocialNetworkServices] FACEBOOK not defined".
  void Initialize() override;
};

}  // namespace Halcyra::Gamelib::Social

namespace Halcyra::Lib::ExternalAppOperations {

struct ExternalAppConfig {
  std::string BundleId;           // the other app's package name
  std::string CustomQueryScheme;  // not used on Android
};

enum class ExternalAppOperationResult { Error = 0, Ok = 1, NotSupported = 2 };
const char* ToString(ExternalAppOperationResult value);

struct ExternalAppsOperations {
  // Ok when the package has a launch intent, Error when it has none or the
  // query fails, NotSupported when the platform bridge fails (always on a
  // device without Android activity).
  static ExternalAppOperationResult IsExternalAppInstalled(const ExternalAppConfig& config);
  // Probes first; only an Ok probe starts the app (and gives the launch's
  // result).
  static ExternalAppOperationResult RunExternalApp(const ExternalAppConfig& config);
  static bool IsPushNotificationsEnabled() { return true; }
};

}  // namespace Halcyra::Lib::ExternalAppOperations

// The other mobile platform's native plug-in; nothing is supported here.
struct MirovastIOSPlugin {
  enum class InvokeUpdateConversionValueResult { NotSupported = 0, Success = 1 };
  static std::optional<std::string> GetAppleAdAttributions() { return std::nullopt; }
  static InvokeUpdateConversionValueResult InvokeUpdateConversionValue(int conversationValue) {
    (void)conversationValue;
    return InvokeUpdateConversionValueResult::NotSupported;
  }
  static std::string GetAppleAttributionToken() { return "Error:NotSupported"; }
};

namespace Halcyra::Gamelib::Util {

struct ShopUtil {
  enum class Stores { Editor = 0, AppleAppStore = 1, AmazonApps = 2, GooglePlay = 3, WebGL = 4, Standalone = 5 };
  // Reads the build resource text "BillingMode" (logged) as JSON: true when
  // its "androidStore" is "AmazonAppStore". No resource: false. A resource
  // that is not JSON is a FormatException.
  static bool IsAmazon();
  static Stores Store();
  // "AmazonApps" or "GooglePlay".
  static std::string StoreName();
};
const char* ToString(ShopUtil::Stores value);

}  // namespace Halcyra::Gamelib::Util

namespace Halcyra::Gamelib::Core::Images {

struct NamedImage {
  SYSTEM_STRUCT(NamedImage, "Halcyra.Gamelib.Core.Images.NamedImage")

 public:
  static void Describe(auto& t) { t.Field("Name", &NamedImage::Name).Field("Image", &NamedImage::Image); }

  std::string Name;
  Eng::Handle<Eng::Sprite> Image;
};

}  // namespace Halcyra::Gamelib::Core::Images

namespace Quarn::AppServices::detail {
void RegisterPlatformUtilTypes(System::ModuleBuilder& module);
}
