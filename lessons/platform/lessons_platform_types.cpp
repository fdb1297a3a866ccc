#include "lessons/platform/lessons_platform_types.h"

#include "appservices/app_services_types.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "lessons/platform/records/lesson_activity_data.h"
#include "lessons/platform/startup/dedoreruz_specific_config.h"
#include "lessons/platform/ui/views.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz {

SYSTEM_TYPE_REGISTRATION(RegisterLessonsPlatformTypes, "Dedoreruz", module,
                         Quarn::AppServices::RegisterAppServicesTypes) {
  ::Lessons::detail::RegisterAppControllerTypes(module);
  ::Lessons::UI::detail::RegisterViewTypes(module);
  detail::RegisterStartupTypes(module);
  // The catalogue row (also registered with the lesson records; one of the
  // two goes when they meet).
  module.Types<LessonActivityData>();
  Lessons::detail::RegisterLessonDescriptorTypes(module);
  Lessons::detail::RegisterCatalogueServiceTypes(module);
}

}  // namespace Dedoreruz
