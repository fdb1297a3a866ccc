/*
 * Enters the account services' types in a module's registry: the concrete C++ classes as template
 * arguments, the two generic bases by name and marked abstract.
 */
#include "appservices/account/account_base.h"
#include "appservices/account/auth_info_provider.h"
#include "appservices/account/secure_storage_service.h"
#include "appservices/account/user_properties.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::Account::detail {

void RegisterAccountTypes(System::ModuleBuilder& module) {
  module.Types<Mirovast::Analytics::IUserInfo, IUserData, IUserPropertiesProvider, UserDataBase, AccountBase>();
  // The ending of the name is the .NET notation for a generic type with one type parameter.
  module.GenericDefinition("Halcyra.Gamelib.Account.AccountBase`1", {.isAbstract = true});
  module.Types<UserProperties, IAccountWithUserProperties>();
  module.GenericDefinition("Halcyra.Gamelib.Account.AccountBaseWithUserProperties`1", {.isAbstract = true});
  module.Types<SecureStorageService, AuthInfoProvider>();
}

}  // namespace Halcyra::Gamelib::Account::detail
