/*
 * Runs routines that pause at waits and are resumed by frame passes. Start runs a routine up to
 * its first unsatisfied wait; after that RunRoutinesPhase or RunEndOfFrame resumes it when that
 * wait is over. Finish marks a record as ended and destroys its frame, and Compact drops ended
 * records once no pass is under way. Stepping a routine or destroying its frame can call back into
 * the scheduler, so the loops walk copies and the flags are set before foreign code runs.
 */
#include "platform/engine/routine_scheduler.h"

#include <algorithm>

#include "platform/engine/component.h"
#include "platform/engine/device.h"
#include "platform/engine/engine_log.h"

namespace Engine {

// Has no record behind it, so Stop finds nothing to lock and returns.
RoutineHandle RoutineScheduler::FinishedHandle() {
  RoutineHandle handle;
  handle._assigned = true;
  return handle;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  auto record = std::make_shared<Record>();
  record->owner = owner;
  record->routine = std::move(routine);
  RoutineHandle handle;
  handle._record = record;
  handle._assigned = true;
  if (!record->routine.IsValid()) {
    record->finished = true;
    return handle;
  }
  // Counted and listed before the first step, because that step may finish the routine or call
  // StopAll, and both need the count and the record.
  ++owner->_routineCount;
  _records.push_back(record);
  Resume(record);
  return handle;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  auto base = handle._record.lock();
  if (!base || base->finished) return;
  auto* record = static_cast<Record*>(base.get());
  // The routine is inside Step further up the stack, so its frame can't be destroyed yet; Resume
  // finishes it once Step returns.
  if (record->running) {
    record->stopRequested = true;  // ends at its next wait
    return;
  }
  Finish(*record);
}

void RoutineScheduler::StopAll(Component* owner) {
  if (!owner || owner->_routineCount == 0) return;
  // Finishing may run destructors that start or stop routines: walk a copy.
  auto records = _records;
  for (auto& record : records) {
    if (record->finished || record->owner != owner) continue;
    if (record->running) {
      record->stopRequested = true;
      continue;
    }
    Finish(*record);
  }
}

void RoutineScheduler::Finish(Record& record) {
  if (record.finished) return;
  // Set before the frame is destroyed, so a destructor that stops this same routine returns early
  // and the owner's count drops once.
  record.finished = true;
  if (record.owner) --record.owner->_routineCount;
  // Destroying the frame runs the destructors of its locals.
  auto routine = std::move(record.routine);
  routine.Reset();
}

// Loops instead of waiting for a pass while conditions already hold. NextFrame, timed and
// end-of-frame waits return here even when their time is 0.
void RoutineScheduler::Resume(const std::shared_ptr<Record>& record) {
  for (;;) {
    if (record->finished) return;
    record->running = true;
    bool more = false;
    try {
      more = record->routine.Step();
    } catch (...) {
      // An exception leaves more at false, so the routine is finished below.
      Debug::LogException(std::current_exception(), record->owner);
    }
    record->running = false;
    if (!more || record->stopRequested) {
      Finish(*record);
      return;
    }
    BeginWait(*record);
    switch (record->kind) {
      case Wait::Kind::Until:
      case Wait::Kind::While:
      case Wait::Kind::Done:
      case Wait::Kind::Routine: {
        bool satisfied = false;
        try {
          satisfied = record->routine.Current().IsSatisfied();
        } catch (...) {
          Debug::LogException(std::current_exception(), record->owner);
          Finish(*record);
          return;
        }
        if (satisfied) continue;  // no wait needed: go on at once
        return;
      }
      default:
        return;
    }
  }
}

void RoutineScheduler::BeginWait(Record& record) {
  const Wait& wait = record.routine.Current();
  auto& clock = _device->Clock();
  record.kind = wait.GetKind();
  // Ready wants a later frame than this one: a wait begun in frame 7 is looked at in frame 8 at
  // the earliest.
  record.waitFrame = clock.FrameCount();
  switch (record.kind) {
    case Wait::Kind::Seconds:
      // The target is fixed when the wait begins: 0.5 seconds begun at 2 s of scaled time ends at
      // 2.5 s.
      record.target = clock.ScaledNanos() + DeviceClock::ToNanos(wait.SecondsToWait());
      break;
    case Wait::Kind::SecondsRealtime:
      record.target = clock.UnscaledNanos() + DeviceClock::ToNanos(wait.SecondsToWait());
      break;
    case Wait::Kind::EndOfFrame: {
      // In frame 7 before its EndOfFrame phase the target is 7; in that phase or between frames it
      // is 8, so a routine waiting in a loop runs once a frame.
      bool beforeThisEnd = _device->InFrame() && _device->CurrentPhase() < FramePhase::EndOfFrame;
      record.target = beforeThisEnd ? clock.FrameCount() : clock.FrameCount() + 1;
      break;
    }
    default:
      record.target = 0;
  }
}

bool RoutineScheduler::Ready(Record& record) {
  auto& clock = _device->Clock();
  const auto frame = clock.FrameCount();
  if (record.kind == Wait::Kind::EndOfFrame) return false;
  if (frame <= record.waitFrame) return false;
  switch (record.kind) {
    case Wait::Kind::NextFrame:
      return true;
    case Wait::Kind::Seconds:
      return clock.ScaledNanos() >= record.target;
    case Wait::Kind::SecondsRealtime:
      return clock.UnscaledNanos() >= record.target;
    default:
      // Runs the wait's own condition, which may throw; RunRoutinesPhase catches that and ends
      // just this routine.
      return record.routine.Current().IsSatisfied();
  }
}

void RoutineScheduler::RunRoutinesPhase() {
  // Passes can nest, and the depth keeps an inner one from compacting the list before the outer
  // one is done.
  ++_passDepth;
  auto records = _records;  // routines started during the pass wait for the next
  for (auto& record : records) {
    if (record->finished || record->running) continue;
    bool ready = false;
    try {
      ready = Ready(*record);
    } catch (...) {
      Debug::LogException(std::current_exception(), record->owner);
      Finish(*record);
      continue;
    }
    if (ready) Resume(record);
  }
  --_passDepth;
  Compact();
}

void RoutineScheduler::RunEndOfFrame() {
  ++_passDepth;
  const auto frame = _device->Clock().FrameCount();
  auto records = _records;
  for (auto& record : records) {
    if (record->finished || record->running) continue;
    if (record->kind == Wait::Kind::EndOfFrame && frame >= record->target) Resume(record);
  }
  --_passDepth;
  Compact();
}

void RoutineScheduler::Compact() {
  if (_passDepth > 0) return;
  std::erase_if(_records, [](const std::shared_ptr<Record>& r) { return r->finished; });
}

void RoutineScheduler::Clear() {
  auto records = std::move(_records);
  _records.clear();
  for (auto& record : records) {
    // Without an owner Finish leaves the component's count alone, so the component need not exist
    // any more.
    record->owner = nullptr;
    Finish(*record);
  }
}

// Ended records stay listed until the next Compact, so the size of the list would be too high.
std::size_t RoutineScheduler::RunningCount() const {
  return static_cast<std::size_t>(std::count_if(
      _records.begin(), _records.end(), [](const auto& r) { return !r->finished; }));
}

}  // namespace Engine
