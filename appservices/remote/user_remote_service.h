#pragma once
// A concrete remote service for an account with a user record and user
// properties: the four loops start with it, the user logs in once tokens
// exist and the properties are loaded after; the user update and the
// property uploads are the login's and the properties' commands (an upload
// asked for while one is under way is sent once that one ends).
#include <memory>
#include <string>

#include "appservices/account/user_properties.h"
#include "appservices/remote/remote_service.h"
#include "appservices/remote/user_properties_commands.h"

namespace Halcyra::Gamelib::RemoteServices {

template <class TUserData>
class UserRemoteService : public RemoteService {
  SYSTEM_GENERIC_CLASS(UserRemoteService, "Halcyra.Gamelib.RemoteServices.UserRemoteService`1", RemoteService)
  SYSTEM_TYPE_ARGUMENTS(TUserData)

 public:
  using Login = Commands::RemoteCommandUserLogin<TUserData>;
  using Update = Commands::RemoteCommandUserUpdate<TUserData>;
  using PropertiesLoad = Mirovast::Core::RemoteServices::Commands::RemoteCommandUserPropertiesLoad;
  using PropertiesUpdate = Mirovast::Core::RemoteServices::Commands::RemoteCommandUserPropertiesUpdate;

  UserRemoteService() = default;

  void ForceUpdateUser(CommandCallback onComplete) override {
    CreateAndStartRemoteCommand<Update>({}, std::move(onComplete));
  }
  Eng::Routine ForceUpdateUserAndWait(CommandCallback onComplete) override {
    return CreateStartAndWaitRemoteCommand<Update>({}, std::move(onComplete));
  }
  // The value goes into the account's properties and is uploaded.
  void SendUserProperty(const std::string& key, const std::string& value) override {
    auto account = std::dynamic_pointer_cast<Account::IAccountWithUserProperties>(
        Quarn::Service::ServiceContainer::PermanentServices()->GetService<Account::AccountBase>());
    if (!account) throw System::InvalidCastException("The account keeps no user properties.");
    auto& setting = account->UserPropertiesSetting();
    auto record = setting.Value();
    if (!record) {
      record = std::make_shared<Account::UserProperties>();
      if (record->SetString(key, value)) setting.SetValue(record);
    } else if (record->SetString(key, value)) {
      setting.Save();
    }
    ScheduleUserPropertiesUpdate();
  }
  void SendCustomProperty(const std::string&, const std::string&) override { ScheduleUserPropertiesUpdate(); }

 protected:
  void OnInitialize() override {
    ProcessAccessTokenAsync();
    ProcessDelayedCommandsAsync();
    ProcessCommandQueueV3Async();
    ProcessUploadToServerUserDataAsync();
    CreateAndStartRemoteCommand<Login>({});
    CreateAndStartRemoteCommand<PropertiesLoad>({});
  }
  void ProcessUserPropertiesUpdate() override {
    if (HasNotCompletedCommand<PropertiesUpdate>() || QueuedUpdate()) {
      ScheduleUserPropertiesUpdate();
      return;
    }
    CreateAndStartRemoteCommand<PropertiesUpdate>({});
  }

 private:
  bool QueuedUpdate() const {
    for (const auto& command : QueuedCommands())
      if (dynamic_cast<const PropertiesUpdate*>(command.get())) return true;
    return false;
  }
};

}  // namespace Halcyra::Gamelib::RemoteServices
