#pragma once
// Test support of the drum activities: what a drum shows and the child's
// gestures on it (a drag that brings a number to the middle, a tap on a
// cell), in world space for the scripted child.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "appservices/numbers/simple_numbers.h"
#include "classroom/activities/numbers/number_drum/drum_rules.h"
#include "classroom/framework/testing/scripted_child.h"
#include "classroom/framework/widgets/scroll_2d.h"
#include "platform/engine/scene/transform.h"

namespace Halcyra::App::Classroom::Activities::Testing {

using DrumCells = std::vector<Eng::Handle<Halcyra::Gamelib::Numbers::LightableTextNumber>>;

inline std::int32_t CentredNumber(const UI2D::Scroll2D& scroll, const DrumCells& cells) {
  return Drum::CentredNumber(scroll, cells);
}

// The numbers of the cells, in cell order ("10 1 2").
inline std::string DrumText(const DrumCells& cells) {
  std::string text;
  for (const auto& cell : cells) text += (text.empty() ? "" : " ") + std::to_string(cell ? cell->CurrentNumber() : -1);
  return text;
}

// A drag of the drum that brings `target` to the middle (Drum::DragPath).
inline Tests::Classroom::Gesture DrumDragTo(const UI2D::Scroll2D& scroll,
                                                const UI2D::HorizontalLoopLayoutGroup2D& layout,
                                                const DrumCells& cells, std::int32_t maxNumber,
                                                std::int32_t target) {
  return Tests::Classroom::Gesture::Drag(Drum::DragPath(scroll, layout, cells, maxNumber, target));
}

// The tutorial of a drum activity starts when the task explanation has
// been said. For an activity whose content names no explanation, a
// tutorial test gives both devices' activities one: a voiced phrase
// ("Classroom_NowTryToSolveItYourself", 1 s). A descriptor that names one
// (every numbers activity's does) replaces it at show.
inline void WithTaskExplanation(Tests::Classroom::ScriptedChildLesson& lesson) {
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()})
    seat->runner->onAnyActivityCreated = [](Tests::Classroom::ClassroomActivityBase& activity) {
      activity.SetTaskExplanationPhrase("Classroom_NowTryToSolveItYourself");
    };
}

// A showing without a task explanation (the numbers family's descriptors
// name one, applied at every show): the phrase is taken away again right
// before each reset, which is where the framework plays it.
inline void WithoutTaskExplanation(Tests::Classroom::ScriptedChildLesson& lesson) {
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()})
    seat->runner->onAnyActivityCreated = [](Tests::Classroom::ClassroomActivityBase& activity) {
      // The hook is the activity's own: it lives no longer than the activity.
      activity.BeforeReset = [self = &activity] { self->SetTaskExplanationPhrase(std::nullopt); };
    };
}

// A tap on the cell that shows `number` (none when no cell shows it).
inline std::vector<Tests::Classroom::Gesture> TapNumber(const DrumCells& cells, std::int32_t number) {
  for (const auto& cell : cells)
    if (cell && cell->CurrentNumber() == number) return {Tests::Classroom::Gesture::Tap(cell->Position())};
  return {};
}

}  // namespace Halcyra::App::Classroom::Activities::Testing
