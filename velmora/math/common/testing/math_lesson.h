#pragma once
// A math kind's partner lesson in the two-device harness: the card played
// with the seed, every course kind and its scripted answers registered.
#include <cstdint>
#include <string>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/math/math_activities.h"

namespace Halcyra::Velmora::Math::Activities::Testing {

inline Dedoreruz::Velmora::Testing::PartnerLessonHarness::Options MathLesson(const std::string& activity,
                                                                             std::int32_t seed) {
  Dedoreruz::Velmora::Testing::PartnerLessonHarness::Options options;
  options.activity = activity;
  options.seed = seed;
  options.registerTypes = RegisterVelmoraCourseActivitiesWithAnswers;
  return options;
}

}  // namespace Halcyra::Velmora::Math::Activities::Testing
