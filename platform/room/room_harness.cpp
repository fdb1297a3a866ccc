/*
 * Runs a set of devices against one in-process hub, a global frame at a time. AddDevice builds a
 * device and ties its room client to a new hub transport; StepFrame runs the device frames between
 * the hub's BeginFrame and EndFrame, and StepFrames and RunUntil repeat it. Devices and transports
 * are added in pairs, so one index finds both.
 */
#include "platform/room/room_harness.h"

#include "platform/engine/assets/content_pack.h"

namespace Net {

RoomHarness::RoomHarness(Options options)
    : _options(options),
      _contentPack(options.contentPack ? options.contentPack
                                       : std::make_shared<const Eng::ContentPack>(
                                             options.contentPath.empty() ? Eng::Device::DefaultContentPath()
                                                                         : options.contentPath)),
      _hub(InProcessHub::Options{options.frameDelta, options.latencyFrames}) {}

RoomHarness::~RoomHarness() {
  // Clients go before the hub their transports point at.
  while (!_devices.empty()) _devices.pop_back();
}

Eng::Device& RoomHarness::AddDevice(const std::string& name) {
  Eng::DeviceOptions options;
  options.name = name;
  options.frameDelta = _options.frameDelta;
  // Read before the push below, so each device gets its own seed: 1 for the first, 2 for the
  // second.
  options.idSeed = _devices.size() + 1;
  options.contentPath = _options.contentPath;
  options.contentPack = _contentPack;
  _devices.push_back(std::make_unique<Eng::Device>(options));
  auto transport = _hub.CreateTransport(name);
  _transports.push_back(transport);
  auto& device = *_devices.back();
  auto& client = RoomClient::Of(device);
  client.SetTransport(transport);
  client.Settings().AppId = _options.appId;
  client.SetGameVersion(_options.gameVersion);
  return device;
}

void RoomHarness::StepFrame() { StepFrame(nullptr); }

void RoomHarness::StepFrame(const std::function<bool(std::size_t)>& steps) {
  _hub.BeginFrame();
  // An empty function, which the nullptr from the plain overload becomes, makes every device due.
  const auto due = [&](std::size_t i) { return !steps || steps(i); };
  if (_parallel && _devices.size() > 1) {
    std::vector<std::thread> threads;
    threads.reserve(_devices.size());
    for (std::size_t i = 0; i < _devices.size(); ++i)
      if (due(i)) threads.emplace_back([d = _devices[i].get()] { d->StepFrame(); });
    for (auto& t : threads) t.join();
  } else {
    for (std::size_t i = 0; i < _devices.size(); ++i)
      if (due(i)) _devices[i]->StepFrame();
  }
  _hub.EndFrame();
}

void RoomHarness::StepFrames(int count) {
  for (int i = 0; i < count; ++i) StepFrame();
}

bool RoomHarness::RunUntil(const std::function<bool()>& predicate, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (predicate()) return true;
    StepFrame();
  }
  // The last step may have made the predicate true, so it is checked once more: maxFrames of 10
  // allows 10 steps and 11 checks.
  return predicate();
}

}  // namespace Net
