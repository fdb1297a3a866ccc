/*
 * Keeps one queue per device in a device slot and hooks it into the Dispatch phase on first use.
 * Post and RunPending share a mutex-guarded list, and the slot's destructor closes the queue for
 * workers still holding the pointer.
 */
#include "platform/engine/device/main_thread_queue.h"

#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

namespace {
struct QueueSlot {
  std::shared_ptr<MainThreadQueue> queue;
  ~QueueSlot() {
    if (queue) queue->Close();
  }
};
}  // namespace

std::shared_ptr<MainThreadQueue> MainThreadQueue::Of(Device& device) {
  auto& slot = device.Slot<QueueSlot>();
  if (!slot.queue) {
    slot.queue = std::make_shared<MainThreadQueue>();
    // The hook holds a weak pointer, so it neither keeps the queue alive nor runs anything once it
    // is gone.
    std::weak_ptr<MainThreadQueue> weak = slot.queue;
    device.AddPhaseHook(
        FramePhase::Dispatch,
        [weak](Device&) {
          if (auto queue = weak.lock()) queue->RunPending();
        },
        Device::kEngineFirst);
  }
  return slot.queue;
}

std::shared_ptr<MainThreadQueue> MainThreadQueue::Current() { return Of(Device::Current()); }

void MainThreadQueue::Post(std::function<void()> action) {
  if (!action) return;
  std::lock_guard lock(_mutex);
  if (_closed) return;
  _actions.push_back(std::move(action));
}

std::size_t MainThreadQueue::PendingCount() const {
  std::lock_guard lock(_mutex);
  return _actions.size();
}

void MainThreadQueue::RunPending() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(_mutex);
    // Swapping under the lock and running outside it lets an action call Post without deadlock;
    // that post waits for the next run.
    batch.swap(_actions);
  }
  Device* device = Device::CurrentOrNull();
  for (auto& action : batch) {
    if (device) {
      Guard(device->Log(), action);
    } else {
      try {
        action();
      } catch (...) {  // no device to log to
      }
    }
  }
}

void MainThreadQueue::Close() {
  std::lock_guard lock(_mutex);
  _closed = true;
  _actions.clear();
}

}  // namespace Eng
