#pragma once
// Landing what an activity's own clock still runs. A watching device of a
// live lesson replays the playing device's input late, so a glide, a pour
// or a dig that was over on the playing device when the input came may
// still run there; before such an input the activity lands it: Complete()
// runs the rest of the tween's steps and callbacks at once, in their order,
// so what they bring (and the shared draws they make) comes before the
// input, as on the playing device.
#include "platform/tween/tween.h"

namespace Halcyra::Velmora {

// The tween kept in `running` ends at once when it still runs; the slot is
// cleared first (its callbacks may keep a new one there).
inline void LandNow(Tweening::TweenPtr& running) {
  const Tweening::TweenPtr tween = std::move(running);
  running = nullptr;
  if (tween && tween->IsActive()) tween->Complete();
}

// The tween kept in `running` ends at once, and each one its end keeps
// there in turn, at most `steps` of them (a dig's end starting the next dig,
// a scribble's end the flight back).
inline void LandChain(Tweening::TweenPtr& running, int steps) {
  for (int step = 0; step < steps; ++step) {
    const Tweening::TweenPtr tween = running;
    if (!tween || !tween->IsActive()) return;
    tween->Complete();
    if (running == tween) return;
  }
}

}  // namespace Halcyra::Velmora
