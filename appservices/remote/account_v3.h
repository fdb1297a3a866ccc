#pragma once
// The e-mail account front: sign-up, sign-in, the challenge answer and
// logout, each through the remote service. A completion's error text is
// empty for a command that did not fail, else the server's message or
// "UnknownError"; an answer that does not read counts as failed.
#include <functional>
#include <memory>
#include <string>

// Core headers first: they name the platform as Engine:: inside Quarn.
#include "core/services/service_base.h"

#include "appservices/account/auth_info_provider.h"
#include "appservices/remote/remote_command.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::RemoteServices {
class RemoteService;
}

namespace Halcyra::Gamelib::Account {

class AccountV3 : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(AccountV3, "Halcyra.Gamelib.Account.AccountV3", Quarn::Service::ServiceBase)

 public:
  using SignCompleted = std::function<void(const std::string& error, int errorCode)>;
  using AnswerCompleted = std::function<void(const std::string& error)>;

  explicit AccountV3(std::string appId) : _appId(std::move(appId)) {}

  // Takes the remote service and the auth info from the permanent layer.
  void Initialize() override;

  RemoteServices::RemoteCommandPtr StartSignUp(const std::string& email, SignCompleted completed);
  RemoteServices::RemoteCommandPtr StartSignIn(const std::string& email, SignCompleted completed);
  RemoteServices::RemoteCommandPtr SendAnswer(const std::string& answer, AnswerCompleted completed);
  // Refresh token, access tokens, e-mail and challenge data go.
  void Logout();

  const std::string& AppId() const { return _appId; }
  // "" unless the command failed; else its server message or "UnknownError".
  static std::string ErrorText(const RemoteServices::IRemoteCommand& command);

 private:
  std::string _appId;
  std::shared_ptr<RemoteServices::RemoteService> _remoteService;
  std::shared_ptr<AuthInfoProvider> _authInfoProvider;
};

}  // namespace Halcyra::Gamelib::Account
