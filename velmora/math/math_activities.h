#pragma once
// The math activities of the partner course: the frame (common/) and one
// line each in the family's list (math_activities.cpp), which registers
// their classes and hands their answers to the scripted child.
#include "velmora/core/answers/partner_answers.h"

namespace Halcyra::Velmora {

// On the current device: every partner activity kind of the course (the
// English ones, then the math ones) registered, and every kind's answer in
// the device's child answers (what a program that plays partner lessons
// with a scripted child registers at start-up).
void RegisterVelmoraCourseActivitiesWithAnswers();

}  // namespace Halcyra::Velmora
