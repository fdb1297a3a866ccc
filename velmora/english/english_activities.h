#pragma once
// The English activities of the partner course: one line each in the
// family's list (english_activities.cpp), which registers their classes and
// hands their answers to the scripted child.
#include "velmora/core/answers/partner_answers.h"

namespace Halcyra::Velmora {

// On the current device: the partner activity kinds' types registered and
// every kind's answer in the device's child answers (what a program that
// plays partner lessons with a scripted child registers at start-up).
void RegisterVelmoraActivitiesWithAnswers();

}  // namespace Halcyra::Velmora
