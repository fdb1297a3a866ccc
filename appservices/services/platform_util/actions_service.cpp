/*
 * Matches an action address against the registered schemes in registration order and passes it,
 * with its reference, to the first handler that fits. An address nobody takes ends as an error
 * line.
 */
#include "appservices/services/platform_util/actions_service.h"

#include "platform/engine/device/application_state.h"
#include "platform/engine/device/engine_log.h"

namespace Halcyra::Gamelib::Core::News {

void ActionsService::Initialize() {
  ServiceBase::Initialize();
  auto openInBrowser = [](const std::string& url, const std::optional<std::string>&) {
    Eng::ApplicationState::OpenURL(url);
  };
  RegisterAction("http://", openInBrowser);
  RegisterAction("https://", openInBrowser);
}

void ActionsService::RegisterAction(const std::string& actionScheme, Handler handler) {
  _handlers.Add(actionScheme, std::move(handler));
}

void ActionsService::InvokeAction(const std::string& actionUrl,
                                  const std::optional<std::string>& reference) {
  for (const auto& [scheme, handler] : _handlers) {
    // An address shorter than the scheme, such as "http:", compares unequal and is skipped.
    if (actionUrl.compare(0, scheme.size(), scheme) != 0) continue;
    Handler chosen = handler;  // a handler may register more schemes
    chosen(actionUrl, reference);
    return;
  }
  Eng::Debug::LogError("Action handler for '" + actionUrl + "' not defined");
}

}  // namespace Halcyra::Gamelib::Core::News
