#pragma once
// How the demo's scripted child answers trays one more or one less, the ten frame with colours, search and the first-lesson gate.
#include "lessons/games/demo/scripted_child.h"

namespace Demo {

inline void RegisterOrderTraysAnswers() {}

}  // namespace Demo
