/*
 * Keeps two lists: the pending actions, filled one by one or from a text, and the "action_place"
 * keys of those already taken. GetActionAndProcess checks the keys first, then looks for the
 * action and records its key. Parsing replaces only the pending list, so an action taken at a
 * place stays taken there when it is parsed again.
 */
#include "appservices/services/platform_util/scheduled_actions_service.h"

#include <algorithm>

#include "platform/runtime/string_util.h"

namespace Halcyra::Gamelib::ScheduledActions {

namespace {
bool Given(const std::optional<std::string>& place) { return place && !place->empty(); }
}  // namespace

void ScheduledActionsService::ScheduleAction(const std::string& action,
                                             const std::string& parameter) {
  _actions.push_back({action, parameter});
}

void ScheduledActionsService::ParseActions(const std::string& actionsString) {
  _actions.clear();
  std::size_t start = 0;
  while (start <= actionsString.size()) {
    std::size_t end = actionsString.find('&', start);
    if (end == std::string::npos) end = actionsString.size();
    const std::string piece = actionsString.substr(start, end - start);
    const std::size_t eq = piece.find('=');
    if (eq != std::string::npos) {
      // For "a=p=x" eq is 1 and second is 3, so the parameter is 3 - 1 - 1 = 1 character, "p".
      // "a=" gives an empty parameter.
      const std::size_t second = piece.find('=', eq + 1);
      _actions.push_back({piece.substr(0, eq),
                          piece.substr(eq + 1, second == std::string::npos ? std::string::npos
                                                                          : second - eq - 1)});
    }
    // Steps past the "&". After the last piece end is the text's size, so start exceeds it and the
    // loop ends.
    start = end + 1;
  }
}

bool ScheduledActionsService::ActionWasProcessed(const std::string& action,
                                                 const std::string& place) const {
  const std::string key = action + "_" + place;
  return std::find(_processed.begin(), _processed.end(), key) != _processed.end();
}

void ScheduledActionsService::AddProcessedAction(const std::string& action,
                                                 const std::optional<std::string>& place) {
  if (Given(place)) _processed.push_back(action + "_" + *place);
}

bool ScheduledActionsService::GetActionAndProcess(const std::string& action,
                                                  const std::optional<std::string>& place,
                                                  std::optional<NotificationAction>& result) {
  result.reset();
  if (Given(place) && ActionWasProcessed(action, *place)) return false;
  // The first record of that name wins. It stays in the list, so HasActions is unchanged and
  // another place can still take it.
  for (const auto& record : _actions) {
    if (record.Action != action) continue;
    result = record;
    AddProcessedAction(action, place);
    return true;
  }
  return false;
}

}  // namespace Halcyra::Gamelib::ScheduledActions
