#pragma once
// The user-properties commands: the load (GET) replaces the account's copy
// when the server's stamp differs and hands each value to its registered
// custom property source; the update (POST) first writes the sources'
// values into the copy and sends the whole map. Property values are never
// logged.
#include <memory>
#include <string>

#include "appservices/account/user_properties.h"
#include "appservices/remote/remote_commands.h"
#include "platform/runtime/type_registry.h"

namespace Mirovast::Core::RemoteServices::Commands {

using Halcyra::Gamelib::Account::IAccountWithUserProperties;
using Halcyra::Gamelib::Account::UserProperties;
using Halcyra::Gamelib::RemoteServices::RemoteService;
using Halcyra::Gamelib::RemoteServices::Commands::RemoteCommandV3Base;

class RemoteCommandUserPropertiesLoad : public RemoteCommandV3Base {
  SYSTEM_CLASS(RemoteCommandUserPropertiesLoad, "Mirovast.Core.RemoteServices.Commands.RemoteCommandUserPropertiesLoad",
               RemoteCommandV3Base)

 public:
  // Takes the account (the permanent layer's account service, when it keeps
  // user properties) and the remote service from the permanent layer.
  RemoteCommandUserPropertiesLoad();

 protected:
  void RequireAccount() const;
  std::string Path() const;
  std::shared_ptr<Web::HttpRequest> CreateRequest() override;
  void ProcessCommand() override;

  std::shared_ptr<IAccountWithUserProperties> Account;
  std::shared_ptr<RemoteService> _remoteService;
};

class RemoteCommandUserPropertiesUpdate : public RemoteCommandUserPropertiesLoad {
  SYSTEM_CLASS(RemoteCommandUserPropertiesUpdate,
               "Mirovast.Core.RemoteServices.Commands.RemoteCommandUserPropertiesUpdate",
               RemoteCommandUserPropertiesLoad)

 public:
  RemoteCommandUserPropertiesUpdate() = default;

 protected:
  std::shared_ptr<Web::HttpRequest> CreateRequest() override;
  void ProcessCommand() override;

 private:
  std::shared_ptr<UserProperties> _sent;
};

namespace detail {
void RegisterUserPropertiesCommandTypes(System::ModuleBuilder& module);
}

}  // namespace Mirovast::Core::RemoteServices::Commands
