#pragma once
// A scripted child for the drag-to-target activity: it reads the task the
// device shows, picks a target (the one with the piece's number, or another
// one), and drags the piece there with the device's pointer, as a finger
// would (pointer events in screen pixels through the activity's camera).
#include <cstdint>
#include <optional>

#include "lessons/games/classroom/activities/drag_to_target_activity.h"

namespace Lessons::Games::Demo {

struct DragToTargetChild {
  // The target a child answering right (or wrong) picks; none when there is
  // no such target.
  static std::optional<std::int32_t> Choose(const DragToTargetActivity& activity, bool right);
  // Queues a drag of the piece onto the target (the pointer moves over
  // framesPerSegment frames); false when there is no piece, camera or
  // target.
  static bool DragTo(const DragToTargetActivity& activity, std::int32_t target, int framesPerSegment = 8);
};

}  // namespace Lessons::Games::Demo
