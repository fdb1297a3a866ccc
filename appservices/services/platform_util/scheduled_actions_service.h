#pragma once
// Named actions with a parameter (as a notification carries them), each taken
// at most once per place. Kept in memory only.
#include <optional>
#include <string>
#include <vector>

#include "core/services/service_base.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::ScheduledActions {

class ScheduledActionsService : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(ScheduledActionsService, "Halcyra.Gamelib.ScheduledActions.ScheduledActionsService",
               Quarn::Service::ServiceBase)

 public:
  struct NotificationAction {
    std::string Action;
    std::string Parameter;
    bool operator==(const NotificationAction&) const = default;
  };

  static constexpr const char* LogPrefix = "ScheduledActionsService";

  ScheduledActionsService() = default;

  bool HasActions() const { return !_actions.empty(); }
  std::vector<NotificationAction>& GetActions() { return _actions; }
  void ScheduleAction(const std::string& action, const std::string& parameter);
  // Clears the list, then reads "a=p&b=q": each piece split at "&", its
  // action before the first "=" and its parameter after it (a text after a
  // second "=" is dropped). A piece without "=" (an empty text too) names no
  // action and is skipped.
  void ParseActions(const std::string& actionsString);
  // A place that is none or empty is no place: the action can be taken any
  // number of times without one, and once per place with one.
  bool GetActionAndProcess(const std::string& action, const std::optional<std::string>& place,
                           std::optional<NotificationAction>& result);
  bool ActionWasProcessed(const std::string& action, const std::string& place) const;
  void AddProcessedAction(const std::string& action, const std::optional<std::string>& place);

 private:
  std::vector<std::string> _processed;
  std::vector<NotificationAction> _actions;
};

}  // namespace Halcyra::Gamelib::ScheduledActions
