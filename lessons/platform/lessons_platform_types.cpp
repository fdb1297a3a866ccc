#include "lessons/platform/lessons_platform_types.h"

#include "appservices/app_services_types.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/network/network_types.h"
#include "lessons/platform/records/records_types.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz {

SYSTEM_TYPE_REGISTRATION(RegisterLessonsPlatformTypes, "Dedoreruz", module,
                         Quarn::AppServices::RegisterAppServicesTypes) {
  ::Lessons::detail::RegisterAppControllerTypes(module);
  detail::RegisterRecordTypes(module);
  detail::RegisterNetworkTypes(module);
}

}  // namespace Dedoreruz
