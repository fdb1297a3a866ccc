#include "appservices/app_services_types.h"

#include "appservices/services/services_types.h"

#include "platform/runtime/type_registry.h"
#include "ui/ui_types.h"

namespace Quarn::AppServices {

SYSTEM_TYPE_REGISTRATION(RegisterAppServicesTypes, "Quarn.AppServices", module,
                         Quarn::UI::RegisterUiTypes) {
  detail::RegisterServicesTypes(module);
}

}  // namespace Quarn::AppServices
