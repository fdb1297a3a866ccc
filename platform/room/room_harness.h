#pragma once
// Many devices and one in-process relay on a fixed global frame, for tests,
// benchmarks and the demo's devices in one process. One global frame: the
// relay's timers, then every device's frame in the order the devices were
// added, then the relay takes what each device flushed, in that same order.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/device/device.h"
#include "platform/room/in_process_hub.h"
#include "platform/room/room_client.h"

namespace Net {

class RoomHarness {
 public:
  struct Options {
    double frameDelta = 1.0 / 60.0;
    int latencyFrames = 1;
    std::string appId = "app";
    std::string gameVersion = "1";
    // Every device's content folder (empty: the device's default).
    std::filesystem::path contentPath;
    // Its index, when the caller shares one beyond this harness (none: the
    // harness makes one that its devices share).
    std::shared_ptr<const Eng::ContentPack> contentPack;
  };

  explicit RoomHarness(Options options);
  RoomHarness() : RoomHarness(Options{}) {}
  ~RoomHarness();

  // A new device whose room client reaches the relay through this harness.
  Eng::Device& AddDevice(const std::string& name);
  std::size_t Count() const { return _devices.size(); }
  Eng::Device& Device(std::size_t index) { return *_devices.at(index); }
  RoomClient& Client(std::size_t index) { return RoomClient::Of(Device(index)); }
  InProcessTransport& Transport(std::size_t index) { return *_transports.at(index); }
  InProcessHub& Hub() { return _hub; }
  Relay& GetRelay() { return _hub.GetRelay(); }

  // Steps the devices of one global frame on a thread each (joined before the
  // relay takes their messages); the outcome is the same as stepping in order.
  void SetParallel(bool parallel) { _parallel = parallel; }
  void StepFrame();
  // One global frame in which only the devices for which steps(index) holds
  // run their frame; the others are paused (the relay runs and keeps their
  // deliveries, which they take at their next frame).
  void StepFrame(const std::function<bool(std::size_t)>& steps);
  void StepFrames(int count);
  // Steps until the predicate holds; false when maxFrames pass first.
  bool RunUntil(const std::function<bool()>& predicate, int maxFrames);
  std::int64_t Frame() const { return _hub.Frame(); }

 private:
  Options _options;
  std::shared_ptr<const Eng::ContentPack> _contentPack;
  bool _parallel = false;
  InProcessHub _hub;
  std::vector<std::unique_ptr<Eng::Device>> _devices;
  std::vector<std::shared_ptr<InProcessTransport>> _transports;
};

}  // namespace Net
