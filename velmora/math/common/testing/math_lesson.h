#pragma once
// A math kind's partner lesson in the two-device harness: the card played
// with the seed, every course kind and its scripted answers registered.
#include <cstdint>
#include <string>
#include <vector>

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

// Each device runs what follows an input on its own clock, from the moment
// the input reaches it; the playing device sends its input on its next
// frame. Stepped so that an input `eventFrame` frames after the gesture
// starts (1 for a tap's release) falls on a frame the playing device
// writes: the watcher then runs exactly one delivery behind, as it reads
// the frames, and the digests taken as the frames are written and read
// agree all along.
inline void StepToJustBeforeWrite(Dedoreruz::Velmora::Testing::PartnerLessonHarness& h, int eventFrame) {
  int frame = 0;
  std::vector<int> written;
  auto subscription = h.State(h.Player())->Synchronizer()->FrameWritten.Subscribe(
      [&](const auto&) { written.push_back(frame); });
  while (written.size() < 2 && frame < 100) {
    h.Step(1);
    ++frame;
  }
  subscription->Dispose();
  if (written.size() < 2) return;
  const int period = written[1] - written[0];
  // The next write comes `period` frames after the last, which was the
  // frame just stepped.
  h.Step(((period - 1 - eventFrame) % period + period) % period);
}

}  // namespace Halcyra::Velmora::Math::Activities::Testing
