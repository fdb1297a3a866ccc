/*
 * Steps coroutines and manages the memory and lifetime of their frames. A step goes down to the
 * innermost awaited routine first and resumes the outer one only when the inner has ended, so a
 * single call carries the whole chain to its next wait. Each promise owns the handle of the
 * routine it awaits, and that handle must be cleared whenever its frame is destroyed.
 */
#include "platform/engine/scene/routine.h"

#include <new>

#include "platform/engine/scene/object_pool.h"

namespace Eng {

namespace {
// A frame's block starts with the pool it came from (none: the heap); the
// frame follows at the allocator's alignment.
using FramePool = std::shared_ptr<PoolMemory>;
// A multiple of the strictest fundamental alignment, so the frame behind the header stays as
// aligned as the block. A 200-byte frame takes 216 bytes.
constexpr std::size_t kFrameHeader = 16;
static_assert(sizeof(FramePool) <= kFrameHeader && kFrameHeader % alignof(std::max_align_t) == 0);
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  FramePool pool = PoolMemory::Current();
  const std::size_t bytes = size + kFrameHeader;
  void* block = pool ? pool->Allocate(bytes) : ::operator new(bytes);
  ::new (block) FramePool(std::move(pool));
  return static_cast<std::byte*>(block) + kFrameHeader;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  if (!frame) return;
  void* block = static_cast<std::byte*>(frame) - kFrameHeader;
  auto* header = std::launder(static_cast<FramePool*>(block));
  // The header may hold the last reference to the pool. Moving it to a local keeps the pool alive
  // until Free has returned.
  FramePool pool = std::move(*header);
  header->~FramePool();
  if (pool)
    pool->Free(block, size + kFrameHeader);
  else
    ::operator delete(block);
}

Wait::Wait(const RoutineHandle& routine) : _kind(Kind::Routine), _routine(routine._record) {}

bool Wait::IsSatisfied() const {
  switch (_kind) {
    case Kind::Until:
      return !_predicate || _predicate();
    case Kind::While:
      return !_predicate || !_predicate();
    case Kind::Done:
      return !_predicate || _predicate();
    case Kind::Routine: {
      auto record = _routine.lock();
      // An expired record counts as ended; otherwise a routine waiting on it would never go on.
      return !record || record->finished;
    }
    default:
      return false;
  }
}

Routine::promise_type::~promise_type() {
  if (nested) DestroyChain(nested);
}

Routine::WaitAwaiter Routine::promise_type::await_transform(Routine&& routine) {
  if (!routine.IsValid() || routine.IsFinished()) return {this, true};
  if (nested) DestroyChain(nested);
  // Takes ownership from the argument, whose destructor would otherwise destroy the frame before
  // it ran.
  nested = routine.Release();
  return {this, false};
}

void Routine::WaitAwaiter::await_resume() const {
  // Rethrows inside the awaiting routine's body, at its co_await, so that body can catch the
  // failure. The slot is emptied so a later wait does not throw it again.
  if (promise->nestedError) {
    auto error = std::exchange(promise->nestedError, nullptr);
    std::rethrow_exception(error);
  }
}

void Routine::DestroyChain(handle_type handle) noexcept {
  // Innermost frames first, so a routine's locals outlive those it awaits.
  auto& promise = handle.promise();
  if (promise.nested) {
    DestroyChain(promise.nested);
    // Cleared because the promise's destructor would otherwise destroy the same frame a second
    // time.
    promise.nested = {};
  }
  handle.destroy();
}

void Routine::Reset() noexcept {
  if (_handle) DestroyChain(std::exchange(_handle, {}));
}

bool Routine::Step() { return _handle ? StepHandle(_handle) : false; }

bool Routine::StepHandle(handle_type handle) {
  if (handle.done()) return false;
  auto& promise = handle.promise();
  for (;;) {
    if (promise.nested) {
      bool more = false;
      try {
        more = StepHandle(promise.nested);
      } catch (...) {
        promise.nestedError = std::current_exception();
      }
      if (more) return true;
      // Keep the nested routine's last wait as this routine's last one.
      promise.current = promise.nested.promise().current;
      DestroyChain(promise.nested);
      promise.nested = {};
    }
    handle.resume();
    if (handle.done()) {
      // The frame is already done here, so after this one throw later steps just return false.
      if (promise.error) std::rethrow_exception(std::exchange(promise.error, nullptr));
      return false;
    }
    // A newly awaited routine runs its first step at once.
    if (!promise.nested) return true;
  }
}

const Wait& Routine::Current() const {
  static const Wait kNone;  // immutable
  if (!_handle) return kNone;
  auto handle = _handle;
  while (handle.promise().nested) handle = handle.promise().nested;
  return handle.promise().current;
}

}  // namespace Eng
