/*
 * Gathers the lesson platform's registration functions into one, for the module "Dedoreruz", with
 * the app services' registration named as the one it builds on. The test support calls it before
 * it creates the wire type registry.
 */
#include "lessons/platform/lessons_platform_types.h"

#include "appservices/app_services_types.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "lessons/platform/debug/debug_panel.h"
#include "lessons/platform/lesson_flow_types.h"
#include "lessons/platform/network/network_types.h"
#include "lessons/platform/records/records_types.h"
#include "lessons/platform/startup/dedoreruz_specific_config.h"
#include "lessons/platform/startup/starter.h"
#include "lessons/platform/sync/online_synchronizer.h"
#include "lessons/platform/ui/activity_selection_view.h"
#include "lessons/platform/ui/ui_controller.h"
#include "lessons/platform/ui/views.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz {

SYSTEM_TYPE_REGISTRATION(RegisterLessonsPlatformTypes, "Dedoreruz", module,
                         Quarn::AppServices::RegisterAppServicesTypes) {
  ::Lessons::detail::RegisterAppControllerTypes(module);
  detail::RegisterRecordTypes(module);
  detail::RegisterNetworkTypes(module);
  ::Lessons::UI::detail::RegisterViewTypes(module);
  ::Lessons::UI::detail::RegisterUIControllerTypes(module);
  detail::RegisterStartupTypes(module);
  Lessons::detail::RegisterLessonDescriptorTypes(module);
  Lessons::detail::RegisterCatalogueServiceTypes(module);
  // Keep this below the application controller and view registrations: DedoreruzController, listed
  // in it, declares ::Lessons::AppController as its base, and the function's header asks for the
  // creation views to follow the application's views.
  detail::RegisterLessonFlowTypes(module);
  UI::detail::RegisterActivitySelectionTypes(module);
  detail::RegisterStarterTypes(module);
  detail::RegisterDebugTypes(module);
  Classroom::detail::RegisterSyncTypes(module);
}

}  // namespace Dedoreruz
