/*
 * Turns e-mail account calls into remote commands. Each starting method hands its one parameter to
 * the remote service, returns the command so that the caller can stop it, and reports through a
 * callback when the command completes. Initialize must run first, since the commands and Logout
 * use the services it looks up.
 */
#include "appservices/remote/account_v3.h"

#include "appservices/remote/remote_service.h"

namespace Halcyra::Gamelib::Account {

using RemoteServices::CommandStatus;
using RemoteServices::RemoteCommandPtr;
using namespace RemoteServices::Commands;

void AccountV3::Initialize() {
  ServiceBase::Initialize();
  _remoteService = PermanentServices()->GetService<RemoteServices::RemoteService>();
  _authInfoProvider = PermanentServices()->GetService<AuthInfoProvider>();
}

std::string AccountV3::ErrorText(const RemoteServices::IRemoteCommand& command) {
  const CommandStatus status = command.Status();
  // A cancelled command gives the empty text too; sign-up and sign-in callers can tell it from a
  // success by the code, 0 against 200.
  if (status != CommandStatus::Error && status != CommandStatus::ParsingError) return std::string();
  const auto message = command.ServerErrorMessage();
  return message && !message->empty() ? *message : std::string("UnknownError");
}

RemoteCommandPtr AccountV3::StartSignUp(const std::string& email, SignCompleted completed) {
  return _remoteService->CreateAndStartRemoteCommand<EmailSignUpRemoteCommandV3>(
      {{EmailSignUpRemoteCommandV3::EmailParameter, email}}, [completed](const RemoteCommandPtr& command) {
        // The completion may be an empty function, and calling one would throw
        // std::bad_function_call.
        if (completed) completed(ErrorText(*command), command->ErrorCode());
      });
}

RemoteCommandPtr AccountV3::StartSignIn(const std::string& email, SignCompleted completed) {
  return _remoteService->CreateAndStartRemoteCommand<EmailSignInRemoteCommandV3>(
      {{EmailSignUpRemoteCommandV3::EmailParameter, email}}, [completed](const RemoteCommandPtr& command) {
        if (completed) completed(ErrorText(*command), command->ErrorCode());
      });
}

RemoteCommandPtr AccountV3::SendAnswer(const std::string& answer, AnswerCompleted completed) {
  return _remoteService->CreateAndStartRemoteCommand<AnswerEmailChallengeRemoteCommandV3>(
      {{AnswerEmailChallengeRemoteCommandV3::AnswerParameter, answer}}, [completed](const RemoteCommandPtr& command) {
        if (completed) completed(ErrorText(*command));
      });
}

void AccountV3::Logout() { _authInfoProvider->ResetAccountAuthInfo(); }

}  // namespace Halcyra::Gamelib::Account
