/*
 * Runs started routines across frames. Start steps a routine at once, and Resume carries it on
 * until it meets a wait that has to last; BeginWait records that wait as a kind and a target,
 * which the routines phase and the end-of-frame pass later test against the clock. Finishing only
 * marks a record and destroys its coroutine frame. Marked records leave the list in Compact, when
 * no pass is walking it, so walks by index stay valid while routines start and stop others.
 */
#include "platform/engine/scene/routine_scheduler.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>

#include "platform/engine/scene/component.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/object_pool.h"

namespace Eng {

// Reads the decimal digits into an integer mantissa and a power of ten, then scales to nanoseconds
// without floating point: 0.5f gives mantissa 5 and exponent -1 + 9 = 8, so 500 000 000. Zero,
// negative and NaN waits give 0.
std::int64_t RoutineScheduler::WaitNanos(float seconds) {
  // The shortest decimal that reads back as this float, converted exactly:
  // a wait of 0.1f lasts 100 000 000 ns, not the float's 100 000 001.49.
  if (!(seconds > 0)) return 0;
  char text[64];
  auto result = std::to_chars(text, text + sizeof(text), seconds);
  std::string_view digits(text, static_cast<std::size_t>(result.ptr - text));
  std::int64_t mantissa = 0;
  int exponent = 0;
  bool afterPoint = false;
  std::size_t i = 0;
  for (; i < digits.size(); ++i) {
    char c = digits[i];
    if (c == '.') {
      afterPoint = true;
    } else if (c >= '0' && c <= '9') {
      mantissa = mantissa * 10 + (c - '0');
      if (afterPoint) --exponent;
    } else {
      break;  // 'e'
    }
  }
  // Adds the exponent of scientific notation: "1e-05" gives 1 and -5, which ends as 10 000 ns. The
  // copy gives atoi the terminator that the view lacks.
  if (i < digits.size()) exponent += std::atoi(std::string(digits.substr(i + 1)).c_str());
  exponent += 9;  // to nanoseconds
  // Capping at a quarter of the range leaves room to add the clock's time to the result.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() / 4;
  for (; exponent > 0; --exponent) {
    if (mantissa > kMax / 10) return kMax;
    mantissa *= 10;
  }
  for (; exponent < 0; ++exponent) {
    std::int64_t rest = mantissa % 10;
    // Only the last digit dropped decides the rounding: 1.5e-9 seconds is 15 with exponent -1,
    // which becomes 2 ns.
    mantissa = mantissa / 10 + (rest >= 5 && exponent == -1 ? 1 : 0);
  }
  return mantissa;
}

RoutineHandle RoutineScheduler::FinishedHandle() {
  RoutineHandle handle;
  // With no record the handle reads as finished, yet it still tests true like one from a real
  // start.
  handle._assigned = true;
  return handle;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  auto record = MakePooled<Record>();
  record->owner = owner;
  record->routine = std::move(routine);
  RoutineHandle handle;
  handle._record = record;
  handle._assigned = true;
  // An empty routine never enters the list and leaves the owner's count alone.
  if (!record->routine.IsValid()) {
    record->finished = true;
    return handle;
  }
  // Counted and listed before the first step, because that step may already end the routine and
  // Finish lowers the count again.
  ++owner->_routineCount;
  _records.push_back(record);
  Resume(record);
  return handle;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  auto base = handle._record.lock();
  if (!base || base->finished) return;
  auto* record = static_cast<Record*>(base.get());
  // A running coroutine must not have its frame destroyed, as happens when a routine stops itself,
  // so the stop is left for Resume to carry out.
  if (record->running) {
    record->stopRequested = true;  // ends at its next wait
    return;
  }
  Finish(*record);
}

void RoutineScheduler::StopAll(Component* owner) {
  if (!owner || owner->_routineCount == 0) return;
  // Finishing may run destructors that start or stop routines: routines
  // started meanwhile (at the end of the list) are not walked, and nothing
  // is removed from the list until the walk is over.
  ++_passDepth;
  const std::size_t count = _records.size();
  for (std::size_t i = 0; i < count && i < _records.size() && owner->_routineCount > 0; ++i) {
    Record* record = _records[i].get();
    if (record->finished || record->owner != owner) continue;
    if (record->running) {
      record->stopRequested = true;
      continue;
    }
    // Keeps the record alive while its locals' destructors run, since these may append to the list
    // and move its entries.
    const auto keep = _records[i];
    Finish(*record);
  }
  --_passDepth;
}

void RoutineScheduler::Finish(Record& record) {
  if (record.finished) return;
  // Marked before the frame is destroyed, so a destructor that stops this same routine finds it
  // finished and returns.
  record.finished = true;
  _finishedAny = true;
  if (record.owner) --record.owner->_routineCount;
  // Destroying the frame runs the destructors of its locals.
  auto routine = std::move(record.routine);
  routine.Reset();
}

void RoutineScheduler::Resume(const std::shared_ptr<Record>& record) {
  // Loops for as long as the routine's waits are already satisfied, so such waits cost no frame.
  for (;;) {
    if (record->finished) return;
    record->running = true;
    bool more = false;
    Debug::Guard([&] { more = record->routine.Step(); }, record->owner);
    record->running = false;
    // The flag is set only when Step returns, so a routine whose step threw under the guard is
    // finished here too.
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
        if (!Debug::Guard([&] { satisfied = record->routine.Current().IsSatisfied(); },
                          record->owner)) {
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
  // Remembered so that Ready holds every wait it resumes until a later frame: a wait of 0 seconds
  // has its target at once but still goes on in the next frame at the earliest.
  record.waitFrame = clock.FrameCount();
  switch (record.kind) {
    case Wait::Kind::Seconds:
      record.target = clock.ScaledNanos() + WaitNanos(wait.SecondsToWait());
      break;
    case Wait::Kind::SecondsRealtime:
      record.target = clock.UnscaledNanos() + WaitNanos(wait.SecondsToWait());
      break;
    case Wait::Kind::EndOfFrame: {
      _endOfFrameWaits = true;
      // A wait begun in frame 7 before its end-of-frame phase is due in frame 7. One begun during
      // that phase, or outside a frame, is due at the end of the next, so a routine looping on
      // this wait runs once per frame.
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
  // These waits are resumed by RunEndOfFrame alone.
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
      return record.routine.Current().IsSatisfied();
  }
}

void RoutineScheduler::RunRoutinesPhase() {
  ++_passDepth;
  // Routines started during the pass (appended) wait for the next; nothing
  // leaves the list while a pass walks it.
  const std::size_t count = _records.size();
  for (std::size_t i = 0; i < count && i < _records.size(); ++i) {
    Record* record = _records[i].get();
    if (record->finished || record->running) continue;
    bool ready = false;
    // A predicate that throws ends its routine instead of being tried again each frame.
    if (!Debug::Guard([&] { ready = Ready(*record); }, record->owner)) {
      Finish(*record);
      continue;
    }
    if (ready) {
      const auto keep = _records[i];  // the list may grow while it runs
      Resume(keep);
    }
  }
  --_passDepth;
  Compact();
}

void RoutineScheduler::RunEndOfFrame() {
  // Only a frame with end-of-frame waits walks the records; the walk finds
  // out whether any are left (a resumed one that waits again says so).
  if (!_endOfFrameWaits) {
    Compact();
    return;
  }
  // Lowered before the walk, so that BeginWait can raise it again for routines that wait anew
  // while being resumed.
  _endOfFrameWaits = false;
  ++_passDepth;
  const auto frame = _device->Clock().FrameCount();
  const std::size_t count = _records.size();
  for (std::size_t i = 0; i < count && i < _records.size(); ++i) {
    Record* record = _records[i].get();
    if (record->finished || record->kind != Wait::Kind::EndOfFrame) continue;
    if (record->running || frame < record->target) {
      // Keeps the flag up for a record passed over now, or the next frame's end would skip the
      // walk and leave it waiting.
      _endOfFrameWaits = true;
      continue;
    }
    const auto keep = _records[i];
    Resume(keep);
  }
  --_passDepth;
  Compact();
}

void RoutineScheduler::Compact() {
  // A pass can be entered from within another, so removal waits until the outermost one has ended.
  if (_passDepth > 0 || !_finishedAny) return;
  _finishedAny = false;
  std::erase_if(_records, [](const std::shared_ptr<Record>& r) { return r->finished; });
}

void RoutineScheduler::Clear() {
  // The list is moved out first, so a destructor that starts a routine appends to the member and
  // not to the list being walked.
  auto records = std::move(_records);
  _records.clear();
  for (auto& record : records) {
    // Without an owner, Finish leaves the component's count untouched.
    record->owner = nullptr;
    Finish(*record);
  }
}

std::size_t RoutineScheduler::RunningCount() const {
  // Finished records can stay listed until the next Compact, so the list's size would count too
  // many.
  return static_cast<std::size_t>(std::count_if(
      _records.begin(), _records.end(), [](const auto& r) { return !r->finished; }));
}

}  // namespace Eng
