#pragma once
// Registration of the app-level services' types (engine event proxy,
// scheduled actions, play time and platform utilities, server settings
// records, connection checking, scalers and followers).
#include "platform/runtime/type_registry.h"

namespace Quarn::AppServices::detail {
void RegisterServicesTypes(System::ModuleBuilder& module);
}
