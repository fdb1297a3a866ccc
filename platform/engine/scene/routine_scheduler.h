#pragma once
// The device's routine scheduler: it steps the routines started on
// components, in the order they were started, when their waits are over.
//
// Timing (frame phases of Eng::Device):
//   next frame            Routines phase of the next frame;
//   seconds d             Routines phase of the first later frame whose
//                         scaled (or unscaled) time >= time at the wait + d,
//                         in the clock's nanoseconds, d being the shortest
//                         decimal form of the float (0.1f is 0.1 s exactly);
//   end of frame          EndOfFrame phase of this frame when waited on
//                         before it, else of the next frame;
//   until/while, done,    tested at the wait (going on at once when no wait
//   routine handle        is needed), then in the Routines phase of each
//                         later frame;
//   nested routine        driven inside the routine's own step.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/scene/routine.h"

namespace Eng {

class Component;
class Device;

class RoutineScheduler {
 public:
  void Init(Device& device) { _device = &device; }

  // Runs the first step inside the call.
  RoutineHandle Start(Component* owner, Routine routine);
  // A handle that reads as finished.
  static RoutineHandle FinishedHandle();
  void Stop(const RoutineHandle& handle);
  void StopAll(Component* owner);
  void RunRoutinesPhase();
  void RunEndOfFrame();
  // Destroys every routine frame (device teardown).
  void Clear();
  std::size_t RunningCount() const;
  // A float wait in nanoseconds (0 for none or negative).
  static std::int64_t WaitNanos(float seconds);

 private:
  struct Record : detail::RoutineRecordBase {
    Component* owner = nullptr;
    Routine routine;
    Wait::Kind kind = Wait::Kind::NextFrame;
    std::int64_t waitFrame = 0;
    std::int64_t target = 0;  // seconds: the clock's nanoseconds; end of frame: the frame
    bool running = false;
    bool stopRequested = false;
  };
  void Resume(const std::shared_ptr<Record>& record);
  void BeginWait(Record& record);
  bool Ready(Record& record);
  void Finish(Record& record);
  void Compact();

  Device* _device = nullptr;
  // Start order. The records themselves come from the device's pool, in
  // start order too, so the passes walk memory that lies together.
  std::vector<std::shared_ptr<Record>> _records;
  int _passDepth = 0;
  bool _finishedAny = false;      // some record is finished and not yet compacted away
  bool _endOfFrameWaits = false;  // some record may wait for the end of a frame
};

}  // namespace Eng
