#pragma once
// How the demo's scripted child answers the assessment activities.
#include "lessons/games/demo/scripted_child.h"

namespace Demo {

inline void RegisterAssessmentAnswers() {}

}  // namespace Demo
