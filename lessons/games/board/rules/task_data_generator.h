#pragma once
// The dice task of a number tile. No task travels: every device makes it
// from the same seed (the start seed combined with the round and the turn,
// TaskSeed) and the same rules, through one XorRandom:
//
//   total       Next(Min, Max + 1)
//   Addition    left + right = total; which terms show pips follows the task
//               bits (Addition alone or all three: one term, left or right
//               at random; with Number: none; with Pattern: both); the left
//               term is at least 0 (MayBeZeroTerm) or 1, the right at least
//               one more, a pip term at most 5 (for totals up to 10)
//   otherwise   a total up to 5 is one dice; above 5 two dice (c from
//               Next(total - 5, 6) and total - c, exchanged at random)
#include <cstdint>
#include <memory>

#include "core/numeric/xor_random.h"
#include "lessons/games/board/model/board_model.h"

namespace Dedoreruz::Lessons::WanderingBoard {

class TaskDataGenerator {
 public:
  TaskDataGenerator(std::int32_t seed, LessonTask task, std::int32_t min, std::int32_t max, bool mayBeZeroTerm)
      : _random(seed), _task(task), _min(min), _max(max), mayBeZeroTerm(mayBeZeroTerm) {}

  std::shared_ptr<DiceTaskData> Generate();

  // The seed of the task of a turn: seed + (round | (turn << 8)), wrapping.
  static std::int32_t TaskSeed(std::int32_t seed, std::int32_t roundIndex, std::int32_t heroTurnIndex);

 private:
  Quarn::XorRandom _random;
  LessonTask _task;
  std::int32_t _min;
  std::int32_t _max;
  bool mayBeZeroTerm;
};

}  // namespace Dedoreruz::Lessons::WanderingBoard
