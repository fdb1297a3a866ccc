/*
 * Keeps the scripted child's answers in a slot of the current device, keyed on a controller's
 * class: Add fills the table, and Known and Answer look up the controller's dynamic type, so a
 * base reference finds the derived class's script.
 */
#include "velmora/core/answers/partner_answers.h"

#include <map>

#include "platform/engine/device/device.h"

namespace Dedoreruz::Velmora::Answers {

namespace {
// The device's answers (each device fills its own at start-up).
struct AnswerTable {
  std::map<std::type_index, PartnerChildAnswers::Script> scripts;
};
AnswerTable& Table() { return Eng::Device::Current().Slot<AnswerTable>(); }
}  // namespace

// A second script for the same class replaces the first.
void PartnerChildAnswers::Add(std::type_index type, Script script) { Table().scripts[type] = std::move(script); }

bool PartnerChildAnswers::Known(const VelmoraActivityControllerBase& controller) {
  return Table().scripts.count(typeid(controller)) > 0;
}

std::optional<ChildAnswer> PartnerChildAnswers::Answer(VelmoraActivityControllerBase& controller, bool right) {
  const auto& scripts = Table().scripts;
  auto found = scripts.find(typeid(controller));
  if (found == scripts.end() || !found->second) return std::nullopt;
  return found->second(controller, right);
}

}  // namespace Dedoreruz::Velmora::Answers
