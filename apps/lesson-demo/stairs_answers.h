#pragma once
// How the demo's scripted child answers the stairs, the ladders and the buoys.
#include "lessons/games/demo/scripted_child.h"

namespace Demo {

inline void RegisterStairsAnswers() {}

}  // namespace Demo
