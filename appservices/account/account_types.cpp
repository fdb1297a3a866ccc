#include "appservices/account/account_base.h"
#include "appservices/account/auth_info_provider.h"
#include "appservices/account/secure_storage_service.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::Account::detail {

void RegisterAccountTypes(System::ModuleBuilder& module) {
  module.Interface<Mirovast::Analytics::IUserInfo>("Mirovast.Analytics.IUserInfo");
  module.Interface<IUserData>("Halcyra.Gamelib.Account.IUserData");
  module.Interface<IUserPropertiesProvider>("Halcyra.Gamelib.Account.IUserPropertiesProvider");
  module.Class<UserDataBase>("Halcyra.Gamelib.Account.UserDataBase");
  module.Class<AccountBase, System::Object, Quarn::Service::IService, IUserData, Mirovast::Analytics::IUserInfo>(
      "Halcyra.Gamelib.Account.AccountBase", [](auto& t) { t.Abstract(); });
  module.GenericDefinition("Halcyra.Gamelib.Account.AccountBase`1", {.isAbstract = true});
  module.Class<SecureStorageService, Quarn::Service::ServiceBase, Quarn::Storage::IStorageService>(
      "Halcyra.Gamelib.Account.SecureStorageService");
  module.Class<AuthInfoProvider, Quarn::Service::ServiceBase>("Halcyra.Gamelib.Account.AuthInfoProvider");
}

}  // namespace Halcyra::Gamelib::Account::detail
