/*
 * Builds a dice task by drawing a total and then splitting it into terms. All draws come from one
 * generator in a fixed order, so adding, dropping or reordering a draw changes the tasks that a
 * seed yields. A further Generate call on the same object continues the sequence.
 */
#include "lessons/games/board/rules/task_data_generator.h"

#include <algorithm>
#include <utility>

namespace Dedoreruz::Lessons::WanderingBoard {

namespace {
std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
}  // namespace

std::int32_t TaskDataGenerator::TaskSeed(std::int32_t seed, std::int32_t roundIndex, std::int32_t heroTurnIndex) {
  // For round 3 and turn 2 the parts are 3 and 512, joined to 515; seed 1000 then gives 1515.
  const auto shifted = static_cast<std::uint32_t>(heroTurnIndex) << 8;
  const auto combined = static_cast<std::uint32_t>(roundIndex) | shifted;
  return Wrap(static_cast<std::int64_t>(static_cast<std::uint32_t>(seed)) + combined);
}

std::shared_ptr<DiceTaskData> TaskDataGenerator::Generate() {
  auto task = std::make_shared<DiceTaskData>();
  // The bounds wrap as 32-bit integers do (Max + 1 of the largest Max).
  const std::int32_t a = _random.Next(_min, Wrap(static_cast<std::int64_t>(_max) + 1));
  if (HasTask(_task, LessonTask::Addition)) {
    bool rightDice = !HasTask(_task, LessonTask::Number);
    bool leftDice = HasTask(_task, LessonTask::Pattern);
    // Drawn even when both flags are equal and the swap changes nothing.
    if (_random.Next(0, 2) == 1) std::swap(leftDice, rightDice);
    const std::int32_t z = mayBeZeroTerm ? 0 : 1;
    std::int32_t lo = z;
    if (rightDice) lo = std::max(z, Wrap(static_cast<std::int64_t>(a) - 5));
    std::int32_t hi = Wrap(static_cast<std::int64_t>(a) - z);
    if (leftDice) hi = std::min(6, hi);
    // Total 8, only the right term as pips, no zero: left comes from 3 to 6, right is 5 to 2.
    const std::int32_t left = _random.Next(lo, hi);
    task->IsAddition = true;
    task->LeftValue = left;
    task->RightValue = Wrap(static_cast<std::int64_t>(a) - left);
    task->IsLeftDice = leftDice;
    task->IsRightDice = rightDice;
    return task;
  }
  task->IsAddition = false;
  task->IsLeftDice = true;
  task->IsRightDice = true;
  if (a > 5) {
    // For 8, c is 3 to 5, so neither dice exceeds 5.
    std::int32_t c = _random.Next(a - 5, 6);
    std::int32_t other = Wrap(static_cast<std::int64_t>(a) - c);
    if (_random.Next(0, 2) == 1) std::swap(c, other);
    task->LeftValue = c;
    task->RightValue = other;
  } else {
    task->LeftValue = a;
    task->RightValue = -1;
  }
  return task;
}

}  // namespace Dedoreruz::Lessons::WanderingBoard
