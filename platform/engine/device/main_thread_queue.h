#pragma once
// The device's main-thread queue: work that other threads (the web client's
// worker, socket readers) hand to the device runs on the device's own thread,
// in the Dispatch phase of the next frame, before the room messages, in the
// order it was posted, with the device current. A throwing action is logged
// as an exception entry and the others run.
//
// Workers keep the shared pointer and may post from any thread; once the
// device is gone, posts are dropped.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Eng {

class Device;

class MainThreadQueue {
 public:
  // The device's queue, made on first use (call it on the device's thread).
  static std::shared_ptr<MainThreadQueue> Of(Device& device);
  static std::shared_ptr<MainThreadQueue> Current();

  // Thread-safe.
  void Post(std::function<void()> action);
  std::size_t PendingCount() const;
  // Runs the actions posted before the call, in post order (the Dispatch
  // phase does this; tests may too). Actions posted meanwhile wait.
  void RunPending();
  // Drops what is queued and every later post.
  void Close();

 private:
  mutable std::mutex _mutex;
  std::vector<std::function<void()>> _actions;
  bool _closed = false;
};

}  // namespace Eng
