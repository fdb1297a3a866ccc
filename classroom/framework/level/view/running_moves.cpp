/*
 * Keeps the motions an activity has in progress and can bring them to their end at once. The Join
 * overloads wrap a tween, a custom move or a routine into one list, which LandAll works through in
 * a limited number of rounds. A routine move is stepped from two sides, by Drive as its waits come
 * due and by StepToEnd during a landing; the step count and flags in the shared RoutineMove keep
 * the two in agreement.
 */
#include "classroom/framework/level/view/running_moves.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "classroom/framework/level/view/classroom_activity_base.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Classroom::Level::View {

namespace {
// A routine that still needs time after this many steps of one landing
// loops on its own clock (it waits frame by frame for something); it is
// left to go on by itself.
constexpr int kMaxLandingSteps = 1000;
}  // namespace

RunningMoves* RunningMoves::Of(const Eng::Component& component) {
  auto activity = component.GetComponentInParent<ClassroomActivityBase>(true);
  return activity ? &activity->Moves() : nullptr;
}

void RunningMoves::Add(Move move) {
  Prune();
  _moves.push_back(std::move(move));
}

void RunningMoves::Join(Running running, Land land) {
  // Both are later called without a check, and an empty std::function would throw.
  if (!running || !land) return;
  Move move;
  move.kind = Kind::Custom;
  move.running = std::move(running);
  move.land = std::move(land);
  Add(std::move(move));
}

Tweening::TweenPtr RunningMoves::Join(Tweening::TweenPtr tween) {
  if (!tween) return tween;
  Move move;
  move.kind = Kind::Tween;
  // Held weakly, so the list does not keep a tween alive; one that is gone counts as over.
  move.tween = tween;
  Add(std::move(move));
  return tween;
}

void RunningMoves::Join(std::shared_ptr<RoutineMove> routine,
                        std::function<void(const Eng::RoutineHandle&)> stopDriver) {
  if (!routine) return;
  Move move;
  move.kind = Kind::Routine;
  move.routine = std::move(routine);
  move.stopDriver = std::move(stopDriver);
  Add(std::move(move));
}

bool RunningMoves::IsRunning(const Move& move) {
  switch (move.kind) {
    case Kind::Tween: {
      auto tween = move.tween.lock();
      return tween && tween->IsActive() && !tween->IsComplete();
    }
    case Kind::Custom:
      return move.running();
    // A routine not yet started counts as running without asking its driver, until Drive has taken
    // the first step.
    case Kind::Routine:
      // One whose driver the activity stopped is over: it is not landed.
      return move.routine && !move.routine->routine.IsFinished() &&
             (!move.routine->started || move.routine->driver.IsRunning());
  }
  return false;
}

void RunningMoves::Prune() {
  std::erase_if(_moves, [](const Move& move) { return !IsRunning(move); });
}

bool RunningMoves::AnyRunning() const {
  return std::any_of(_moves.begin(), _moves.end(), [](const Move& move) { return IsRunning(move); });
}

bool RunningMoves::StepToEnd(RoutineMove& move) {
  for (int step = 0; step < kMaxLandingSteps; ++step) {
    if (move.routine.IsFinished()) return true;
    // Time waits are stepped through with no time passing: a routine waiting 0.4 s and then one
    // frame is stepped twice in this call and is finished.
    const Eng::Wait& wait = move.routine.Current();
    switch (wait.GetKind()) {
      case Eng::Wait::Kind::NextFrame:
      case Eng::Wait::Kind::Seconds:
      case Eng::Wait::Kind::SecondsRealtime:
      case Eng::Wait::Kind::EndOfFrame:
        break;
      default:
        if (!wait.IsSatisfied()) return false;
        break;
    }
    if (!move.Step()) return true;
  }
  Eng::Debug::LogWarning("A move still runs after " + std::to_string(kMaxLandingSteps) +
                         " steps of its landing; it goes on by itself");
  return false;
}

bool RunningMoves::LandOne(Move& move) {
  try {
    switch (move.kind) {
      case Kind::Tween:
        if (auto tween = move.tween.lock()) tween->Complete();
        return true;
      case Kind::Custom:
        move.land();
        return true;
      case Kind::Routine: {
        auto& routine = *move.routine;
        // A coroutine must not be resumed while it runs, which is what a landing called from
        // inside the move's own step would do.
        if (!routine.started || routine.stepping) return false;  // its own step runs now
        if (!StepToEnd(routine)) return false;
        if (move.stopDriver) move.stopDriver(routine.driver);
        return true;
      }
    }
  } catch (const std::exception& e) {
    // A landing that throws is logged and counts as landed, so the others still get theirs.
    Eng::Debug::LogException(e);
  }
  return true;
}

void RunningMoves::LandAll() {
  // Taken out first, because landings may join new moves and would otherwise change the vector
  // during the loops.
  auto pending = std::exchange(_moves, {});
  for (int round = 0; round < kMaxRounds && !pending.empty(); ++round) {
    bool landed = false;
    std::vector<Move> left;
    for (auto& move : pending)
      if (move.kind == Kind::Tween && IsRunning(move)) landed = LandOne(move) || landed;
    for (auto& move : pending) {
      if (move.kind == Kind::Tween || !IsRunning(move)) continue;
      if (LandOne(move)) landed = true;
      else left.push_back(std::move(move));
    }
    // What the landings started lands in the next round, behind what could
    // not land yet.
    auto joined = std::exchange(_moves, {});
    for (auto& move : joined) left.push_back(std::move(move));
    pending = std::move(left);
    // The moved-from entries still count in joined, so this asks whether any move joined in this
    // round.
    if (!landed && joined.empty()) break;
  }
  // What still runs stays listed, in front of anything joined since.
  auto later = std::exchange(_moves, std::move(pending));
  for (auto& move : later) _moves.push_back(std::move(move));
  Prune();
}

bool RunningMoves::RoutineMove::Step() {
  // The destructor lowers the flag even when the step throws, so the move is not left looking
  // busy.
  struct Stepping {
    bool& flag;
    explicit Stepping(bool& f) : flag(f) { flag = true; }
    ~Stepping() { flag = false; }
  } stepping{this->stepping};
  ++steps;
  return routine.Step();
}

Eng::Routine RunningMoves::Drive(std::shared_ptr<RoutineMove> move) {
  bool more = move->Step();
  move->started = true;
  while (more) {
    // If this is 3 and a landing makes it 4, the routine has moved on to another wait; stepping it
    // when the old wait ends would cut the new one short.
    const std::uint64_t steps = move->steps;
    co_await Eng::Wait(move->routine.Current());
    if (move->routine.IsFinished()) co_return;
    // A landing stepped it meanwhile: its new wait is awaited.
    if (move->steps != steps) continue;
    more = move->Step();
  }
}

}  // namespace Halcyra::App::Classroom::Level::View
