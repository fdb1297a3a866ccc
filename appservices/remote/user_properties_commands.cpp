/*
 * Keeps the account's stored user properties and the server's copy in step, with the registered
 * property sources as the local end. A load compares stamps, stores the new record, announces it
 * and then passes the values on by key. An update gathers the sources' values into the stored
 * record before sending it, and takes only the new stamp from the answer. Account and service are
 * looked up when a command is constructed.
 */
#include "appservices/remote/user_properties_commands.h"

#include <utility>

#include "appservices/remote/remote_service.h"
#include "core/services/service_container.h"

namespace Mirovast::Core::RemoteServices::Commands {

using Quarn::LogUtil;
using Halcyra::Gamelib::RemoteServices::Commands::Json;

// An account without user properties leaves Account null here without an error; RequireAccount()
// throws later, when the request is built.
RemoteCommandUserPropertiesLoad::RemoteCommandUserPropertiesLoad()
    : Account(std::dynamic_pointer_cast<IAccountWithUserProperties>(
          Quarn::Service::ServiceContainer::PermanentServices()->GetService<Halcyra::Gamelib::Account::AccountBase>())),
      _remoteService(Quarn::Service::ServiceContainer::PermanentServices()->GetService<RemoteService>()) {}

void RemoteCommandUserPropertiesLoad::RequireAccount() const {
  if (!Account) throw System::InvalidCastException("The account keeps no user properties.");
}

std::string RemoteCommandUserPropertiesLoad::Path() const { return ServicePrefix() + "/userservice/v3/user/properties"; }

std::shared_ptr<Web::HttpRequest> RemoteCommandUserPropertiesLoad::CreateRequest() {
  RequireAccount();
  auto address = BuildAddress(Path());
  if (!address) return nullptr;
  return CreateHttpRequest(*address, "GET", true, true);
}

void RemoteCommandUserPropertiesLoad::ProcessCommand() {
  auto loaded = std::make_shared<UserProperties>(DeserializeJson<UserProperties>(GetJsonResult()));
  const auto& held = Account->UserPropertiesSetting().Value();
  // Two absent stamps also compare equal, so a held record and an answer that both lack one count
  // as unchanged.
  if (held && held->LastModifiedDate == loaded->LastModifiedDate) {
    LogUtil::Log(this, "User properties loaded " + loaded->LastModifiedDate.value_or("") + " no update needed");
    return;
  }
  LogUtil::Log(this, "User properties loaded " + loaded->LastModifiedDate.value_or(""));
  // Stored before the event, so listeners already read the new record; the sources get their
  // values only afterwards.
  Account->UserPropertiesSetting().SetValue(loaded);
  Account->UserPropertiesLoadedInvoke();
  if (!loaded->Data) return;
  auto& sources = _remoteService->CustomPropertySourcesContainer();
  for (const auto& [key, value] : *loaded->Data) {
    std::shared_ptr<Halcyra::Gamelib::RemoteServices::ICustomPropertySource> source;
    // A key without a registered source stays in the stored record and is otherwise passed over.
    if (!sources.TryGet(key, source)) continue;
    try {
      source->SetPropertyValue(value);
    } catch (const std::exception& e) {
      // One value that does not fit its setting leaves the others alone.
      LogUtil::LogWarning(this, "CustomPropertySource[" + key + "] the loaded value does not read: " +
                                    System::ExceptionTypeName(e));
    }
  }
}

std::shared_ptr<Web::HttpRequest> RemoteCommandUserPropertiesUpdate::CreateRequest() {
  RequireAccount();
  auto address = BuildAddress(Path());
  if (!address) return nullptr;
  auto& setting = Account->UserPropertiesSetting();
  // Shares the held record, so the edits below change the account's copy in place.
  auto record = setting.Value();
  const bool held = record != nullptr;
  if (!record) record = std::make_shared<UserProperties>();
  if (!record->Data) record->Data.emplace();
  bool changed = false;
  for (const auto& source : _remoteService->CustomPropertySourcesContainer().Sources()) {
    const std::string value = source->PropertyValue();
    auto it = record->Data->find(source->PropertyKey());
    // With "5" stored and a source now at "7", the entry becomes "7" and the record is marked as
    // changed.
    if (it == record->Data->end()) {
      record->Data->emplace(source->PropertyKey(), value);
      changed = true;
    } else if (it->second != value) {
      it->second = value;
      changed = true;
    }
  }
  if (changed) {
    // A held record was edited in place and only needs saving; a new one must first be given to
    // the setting.
    if (held)
      setting.Save();
    else
      setting.SetValue(record);
  }
  _sent = record;
  auto request = CreateHttpRequest(*address, "POST", true, true);
  Json body = Json::object();
  // Sends the whole record, including keys that have no source at present.
  for (const auto& [key, value] : *record->Data) body[key] = value;
  _maskAllBodyValues = true;
  request->SetRawData(SerializeJson(body, true));
  return request;
}

void RemoteCommandUserPropertiesUpdate::ProcessCommand() {
  const auto answer = DeserializeJson<UserProperties>(GetJsonResult());
  LogUtil::Log(this, "User properties update completed" + answer.LastModifiedDate.value_or(""));
  // With this stamp on the held record, a later load that brings the same stamp ends early.
  if (const auto& held = Account->UserPropertiesSetting().Value()) held->LastModifiedDate = answer.LastModifiedDate;
}

namespace detail {

void RegisterUserPropertiesCommandTypes(System::ModuleBuilder& module) {
  module.Types<RemoteCommandUserPropertiesLoad, RemoteCommandUserPropertiesUpdate>();
}

}  // namespace detail

}  // namespace Mirovast::Core::RemoteServices::Commands
