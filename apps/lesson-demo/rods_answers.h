#pragma once
// How the demo's scripted child answers the Cuisenaire rods activities.
#include "lessons/games/demo/scripted_child.h"

namespace Demo {

inline void RegisterRodsAnswers() {}

}  // namespace Demo
