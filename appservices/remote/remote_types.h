#pragma once
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::RemoteServices::detail {
// The remote service, its commands, the user-properties commands and the
// e-mail account front, in that order.
void RegisterRemoteTypes(System::ModuleBuilder& module);
}  // namespace Halcyra::Gamelib::RemoteServices::detail
