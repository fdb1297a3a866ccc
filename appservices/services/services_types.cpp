/*
 * Gathers the type registration of the app-level services into one call, with each group adding
 * its types to the same module builder.
 */
#include "appservices/services/services_types.h"

#include "appservices/services/audio/audio_services.h"
#include "appservices/services/connection/connection_checking.h"
#include "appservices/services/debug/debug_info.h"
#include "appservices/services/debug/debug_menu.h"
#include "appservices/services/localization/localizations_service.h"
#include "appservices/services/platform_util/platform_utilities.h"
#include "appservices/services/proxy/engine_event_proxy.h"
#include "appservices/services/scalers/scalers.h"
#include "appservices/services/settings/server_settings.h"

namespace Quarn::AppServices::detail {

// A new group of service types needs its own call here and an include of the header that declares
// it.
void RegisterServicesTypes(System::ModuleBuilder& module) {
  Halcyra::Gamelib::Core::detail::RegisterEngineEventProxyTypes(module);
  RegisterPlatformUtilTypes(module);
  RegisterServerSettingsTypes(module);
  RegisterConnectionTypes(module);
  RegisterScalerTypes(module);
  // This service is registered by its class directly, where the other groups go through a function
  // of their own.
  module.Types<GameLib::Code::Localizations::LocalizationsService>();
  Halcyra::Gamelib::Audio::detail::RegisterAudioTypes(module);
  Halcyra::Gamelib::DebugMenu::detail::RegisterDebugMenuTypes(module);
  Halcyra::Gamelib::DebugMenu::detail::RegisterDebugInfoTypes(module);
}

}  // namespace Quarn::AppServices::detail
