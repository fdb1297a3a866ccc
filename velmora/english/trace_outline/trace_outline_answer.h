#pragma once
// The scripted child traces the outline: right, one stroke per line still
// to trace, pressed on the line's first checkpoint and moved through every
// checkpoint to its last; wrong, before any mistake, a stroke from the
// current line's start straight out of the outline (it breaks), then as
// right. While a broken attempt waits for its fresh one, the child waits.
#include <optional>
#include <string>
#include <vector>

#include "velmora/core/answers/partner_answers.h"
#include "velmora/english/trace_outline/velmora_draw_object_controller.h"

namespace Halcyra::Velmora::Core::Activities::DrawObject {

inline std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> ChildAnswerTo(
    System::TypeTag<VelmoraDrawObjectController>, VelmoraDrawObjectController& controller, bool right) {
  using Dedoreruz::Velmora::Answers::ChildAnswer;
  using Dedoreruz::Velmora::Answers::Gesture;
  if (controller.IsFinished()) return ChildAnswer{{}, "watches the finished picture", false};
  const auto& engine = controller.DrawByContour();
  if (!engine || !controller.Contour() || controller.Contour()->IsDisposed()) return std::nullopt;
  if (engine->Broken()) return ChildAnswer::Wait();
  const auto& contours = controller.Contour()->Contours();
  const int line = engine->CompletedContours();
  if (line >= static_cast<int>(contours.size())) return ChildAnswer::Wait();
  const auto& checkpoints = contours[static_cast<std::size_t>(line)];
  if (checkpoints.empty()) return std::nullopt;
  if (!right && controller.Mistakes() == 0) {
    const Eng::Vector3 start = checkpoints.front();
    return ChildAnswer{{Gesture::DragFromTo(start, start + Eng::Vector3(0.0f, -3.0f, 0.0f))},
                       "draws away from line " + std::to_string(line + 1),
                       true};
  }
  // Through every checkpoint, with a point half way between two, so that
  // no step is long.
  std::vector<Eng::Vector3> path{checkpoints.front()};
  for (std::size_t i = 1; i < checkpoints.size(); ++i) {
    path.push_back((checkpoints[i - 1] + checkpoints[i]) * 0.5f);
    path.push_back(checkpoints[i]);
  }
  const bool last = line + 1 == static_cast<int>(contours.size());
  return ChildAnswer{{Gesture::Drag(std::move(path))}, "traces line " + std::to_string(line + 1), !last};
}

// The activity's place in its family's list.
struct TraceOutlineKind {
  using Controller = VelmoraDrawObjectController;
  static void Register(System::ModuleBuilder& module) { RegisterTraceOutlineTypes(module); }
};

}  // namespace Halcyra::Velmora::Core::Activities::DrawObject
