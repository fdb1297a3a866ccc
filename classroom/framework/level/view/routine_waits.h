#pragma once
// The condition waits of the activities' routines. The condition is first
// tested in the frame after the wait begins and then once per frame, so a
// routine that waits again right after a condition held (a pointer release
// of this frame, say) never sees the same frame's signal twice.
#include <functional>

#include "platform/engine/scene/routine.h"

namespace Halcyra::App::Classroom::Level::View {

inline Eng::Routine WaitUntil(std::function<bool()> condition) {
  do {
    co_await Eng::NextFrame{};
  } while (!condition());
}

inline Eng::Routine WaitWhile(std::function<bool()> condition) {
  do {
    co_await Eng::NextFrame{};
  } while (condition());
}

}  // namespace Halcyra::App::Classroom::Level::View
