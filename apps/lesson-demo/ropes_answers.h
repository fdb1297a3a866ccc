#pragma once
// How the demo's scripted child answers the apple ropes and the mathrack.
#include "lessons/games/demo/scripted_child.h"

namespace Demo {

inline void RegisterRopesAnswers() {}

}  // namespace Demo
