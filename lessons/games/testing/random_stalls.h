#pragma once
// A device that stalls at random, for the lessons' tests: its frames stop
// for a span of 1 to maxFrames frames after each run of 0 to everyFrames
// frames, drawn from the seed's own sequence (the same on every platform),
// while the room keeps delivering to it (a tablet that hangs for a moment).
// A stall can also be asked for at once (StallFor).
#include <cstdint>

namespace Lessons::Games::Testing {

class RandomStalls {
 public:
  RandomStalls() = default;
  // maxFrames 0: no random stalls.
  RandomStalls(std::int32_t maxFrames, std::int32_t everyFrames, std::uint64_t seed);

  // Whether the device runs this frame (one call per frame).
  bool Runs();
  // The next `frames` frames do not run.
  void StallFor(std::int32_t frames);
  std::int64_t FramesStalled() const { return _stalled; }

 private:
  std::int32_t Draw(std::int32_t bound);

  std::int32_t _maxFrames = 0;
  std::int32_t _everyFrames = 0;
  std::uint64_t _state = 1;
  std::int32_t _runLeft = -1;
  std::int32_t _stallLeft = 0;
  std::int64_t _stalled = 0;
};

}  // namespace Lessons::Games::Testing
