/*
 * Decides frame by frame whether a device runs, by counting down a drawn run and then a drawn
 * stall. Stalls asked for are used up first and leave the current run's count untouched.
 */
#include "lessons/games/testing/random_stalls.h"

#include <algorithm>

namespace Lessons::Games::Testing {

RandomStalls::RandomStalls(std::int32_t maxFrames, std::int32_t everyFrames, std::uint64_t seed)
    : _maxFrames(std::max(maxFrames, 0)),
      _everyFrames(std::max(everyFrames, 0)),
      _state(seed * 0x9E3779B97F4A7C15ULL + 1) {}

std::int32_t RandomStalls::Draw(std::int32_t bound) {
  _state = _state * 6364136223846793005ULL + 1442695040888963407ULL;
  // Takes the high bits of the state; the + 1 makes bound itself a possible result.
  return static_cast<std::int32_t>((_state >> 33) % (static_cast<std::uint64_t>(std::max(bound, 0)) + 1));
}

void RandomStalls::StallFor(std::int32_t frames) { _stallLeft += std::max(frames, 0); }

bool RandomStalls::Runs() {
  if (_stallLeft > 0) {
    --_stallLeft;
    ++_stalled;
    return false;
  }
  if (_maxFrames <= 0) return true;
  if (_runLeft < 0) _runLeft = Draw(_everyFrames);
  if (_runLeft > 0) {
    --_runLeft;
    return true;
  }
  // The run is over: a stall of 1 to maxFrames frames, this one included.
  _stallLeft = Draw(_maxFrames - 1);
  // -1 makes the next running frame draw a new run.
  _runLeft = -1;
  ++_stalled;
  return false;
}

}  // namespace Lessons::Games::Testing
