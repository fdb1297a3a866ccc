#pragma once
// How the demo's scripted child answers the tray, bead, turtle and bubble activities.
#include "lessons/games/demo/scripted_child.h"

namespace Demo {

inline void RegisterTraysAnswers() {}

}  // namespace Demo
