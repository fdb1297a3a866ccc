#pragma once
// Dispatches an action address to the handler registered for its prefix, in
// registration order; "http://" and "https://" addresses open in the system
// browser.
#include <functional>
#include <optional>
#include <string>

#include "core/collections/ordered_map.h"
#include "core/services/service_base.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::Core::News {

class ActionsService : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(ActionsService, "Halcyra.Gamelib.Core.News.ActionsService", Quarn::Service::ServiceBase)

 public:
  // (action address, reference).
  using Handler = std::function<void(const std::string&, const std::optional<std::string>&)>;

  ActionsService() = default;

  void Initialize() override;
  // A scheme registered twice is a DuplicateKeyException.
  void RegisterAction(const std::string& actionScheme, Handler handler);
  // The first handler whose scheme begins the address gets it; none: the
  // error "Action handler for '<url>' not defined".
  void InvokeAction(const std::string& actionUrl, const std::optional<std::string>& reference);

 private:
  Quarn::Collections::OrderedMap<std::string, Handler> _handlers;
};

}  // namespace Halcyra::Gamelib::Core::News
