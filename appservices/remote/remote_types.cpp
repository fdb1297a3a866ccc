/*
 * Registers the remote layer's types with a module builder by calling each area's own registration
 * function in turn, then adding the account front directly and one generic definition by its name,
 * with an empty list.
 */
#include "appservices/remote/remote_types.h"

#include "appservices/remote/account_v3.h"
#include "appservices/remote/remote_commands.h"
#include "appservices/remote/remote_service.h"
#include "appservices/remote/user_properties_commands.h"

namespace Halcyra::Gamelib::RemoteServices::detail {

void RegisterRemoteTypes(System::ModuleBuilder& module) {
  Commands::detail::RegisterRemoteCommandTypes(module);
  RegisterRemoteServiceTypes(module);
  Mirovast::Core::RemoteServices::Commands::detail::RegisterUserPropertiesCommandTypes(module);
  module.Types<Account::AccountV3>();
  module.GenericDefinition("Halcyra.Gamelib.RemoteServices.UserRemoteService`1", {});
}

}  // namespace Halcyra::Gamelib::RemoteServices::detail
