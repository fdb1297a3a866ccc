#pragma once
// The moves an activity has running on its device's own clock: a piece
// gliding onto the place a drop decided, a wagon closing a gap, a number
// badge flipping to its new value, a slider's handle travelling to where
// the finger left it. Each one ends somewhere already decided; only the
// time it takes is the device's own.
//
// A watching device that reads several of the playing device's ticks in one
// frame (it ran behind: a slow tablet, a pause, late packets arriving
// together) replays inputs that were made long after such a move had
// arrived on the playing device, while its own copy of the move has only
// just begun. Landing ends every running move at once, at its end and with
// what follows its arrival, in the order the moves began; so the online
// lesson lands them before a watcher replays the next tick of a burst and,
// on every device, before an accept is judged.
//
// Three kinds join:
//   - a tween (a glide, a flip): landing completes it, callbacks included;
//   - a move with its own landing (what it does to end at once);
//   - a routine started as a move (ClassroomActivityBase::StartMoveRoutine): it
//     is stepped here by hand, and landing steps it on to its end, its
//     waits for time (seconds, the next frame, the end of the frame)
//     counting as over. A routine that waits for a condition no landing
//     makes true stays where it is and goes on by itself (once the wait it
//     was in when the landing came is over). One the activity stops
//     (StopRoutine on the handle StartMoveRoutine gave) is over and never
//     lands.
// In each round of a landing the tweens land first (a routine's time waits
// are there for its tweens), then the other moves; what a landing starts
// lands in the next round.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/scene/component.h"
#include "platform/engine/scene/routine.h"
#include "platform/tween/tween.h"

namespace Halcyra::App::Classroom::Level::View {

class RunningMoves {
 public:
  using Running = std::function<bool()>;
  using Land = std::function<void()>;

  // A routine run as a move: RunningMoves steps it by hand, the driver
  // (a routine on the activity) awaits its waits.
  struct RoutineMove {
    Eng::Routine routine;
    // Steps taken (by the driver or a landing).
    std::uint64_t steps = 0;
    Eng::RoutineHandle driver;
    bool started = false;
    // A step runs now (a landing leaves it alone).
    bool stepping = false;
    // Runs one step; false once the routine has finished.
    bool Step();
  };

  RunningMoves() = default;
  RunningMoves(const RunningMoves&) = delete;
  RunningMoves& operator=(const RunningMoves&) = delete;

  // A move that runs while `running` says so; `land` ends it now (at its
  // end, with what follows its arrival).
  void Join(Running running, Land land);
  // A tween that is a move (nothing for none); the tween comes back, to be
  // kept where the activity keeps it.
  Tweening::TweenPtr Join(Tweening::TweenPtr tween);
  // A routine move (see ClassroomActivityBase::StartMoveRoutine); `stopDriver`
  // stops its driver once a landing has stepped it to its end.
  void Join(std::shared_ptr<RoutineMove> move, std::function<void(const Eng::RoutineHandle&)> stopDriver);

  // The moves of the activity a component belongs to (itself or a parent
  // of its object; inactive ones too), or none outside an activity.
  static RunningMoves* Of(const Eng::Component& component);

  // Every running move lands, in the order they began, until none runs (or
  // none of those left can land).
  void LandAll();
  // Forgets every move without landing it (a reset builds the scene anew;
  // what still runs goes on by itself).
  void Clear() { _moves.clear(); }
  // Whether a move still runs.
  bool AnyRunning() const;

  // The driver of a routine move: steps it and awaits each of its waits; a
  // landing that stepped it meanwhile is taken up where it left it.
  static Eng::Routine Drive(std::shared_ptr<RoutineMove> move);
  // Steps the routine on while its wait is for time or already over; true
  // once it has finished.
  static bool StepToEnd(RoutineMove& move);

  // The most rounds a landing runs (each lands what the one before started).
  static constexpr int kMaxRounds = 32;

 private:
  enum class Kind { Tween, Custom, Routine };
  struct Move {
    Kind kind = Kind::Custom;
    std::weak_ptr<Tweening::Tween> tween;
    Running running;
    Land land;
    std::shared_ptr<RoutineMove> routine;
    std::function<void(const Eng::RoutineHandle&)> stopDriver;
  };
  static bool IsRunning(const Move& move);
  // Lands one move; false when it could not end (a routine waiting for a
  // condition).
  static bool LandOne(Move& move);
  void Prune();
  // Appends a move, once the ones over are gone.
  void Add(Move move);

  std::vector<Move> _moves;
};

}  // namespace Halcyra::App::Classroom::Level::View
