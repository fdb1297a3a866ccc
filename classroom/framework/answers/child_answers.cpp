#include "classroom/framework/answers/child_answers.h"

#include <map>

#include "platform/engine/device/device.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Classroom::Answers {

namespace {
// The device's answers (each device fills its own at start-up).
struct AnswerTable {
  std::map<std::type_index, ChildAnswers::Script> scripts;
};
AnswerTable& Table() { return Eng::Device::Current().Slot<AnswerTable>(); }
}  // namespace

Gesture Gesture::DragFromTo(Eng::Vector3 from, Eng::Vector3 to) {
  std::vector<Eng::Vector3> path;
  for (int k = 0; k <= 8; ++k) path.push_back(from + (to - from) * (static_cast<float>(k) / 8.0f));
  return Drag(std::move(path));
}

Eng::Vector3 At(const Eng::Component& component) { return component.Owner()->TransformPtr()->Position(); }

void ChildAnswers::Add(std::type_index type, Script script) { Table().scripts[type] = std::move(script); }

bool ChildAnswers::Known(const ClassroomActivityBase& activity) { return Table().scripts.count(typeid(activity)) > 0; }

std::optional<ChildAnswer> ChildAnswers::Answer(ClassroomActivityBase& activity, bool right) {
  const auto& scripts = Table().scripts;
  auto found = scripts.find(typeid(activity));
  if (found == scripts.end() || !found->second) return std::nullopt;
  return found->second(activity, right);
}

}  // namespace Halcyra::App::Classroom::Answers
