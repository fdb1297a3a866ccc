#pragma once
// Internal: a per-device list of playing components of one kind (particle
// systems, legacy animations) stepped once per frame in the Update phase at
// a fixed order key, in creation order, with the frame's scaled and
// unscaled deltas. Components join in Awake; swept ones drop out.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <vector>

#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"

namespace Eng::detail {

template <class T, int Order>
struct PlaybackRegistry {
  std::vector<Handle<T>> items;
  bool hooked = false;
  std::int64_t lastScaledNs = 0;
  std::int64_t lastUnscaledNs = 0;

  static PlaybackRegistry& Of(Device& device) {
    auto& registry = device.Slot<PlaybackRegistry>();
    if (!registry.hooked) {
      registry.hooked = true;
      registry.lastScaledNs = device.Clock().ScaledNanos();
      registry.lastUnscaledNs = device.Clock().UnscaledNanos();
      device.AddPhaseHook(FramePhase::Update, [&registry](Device& d) { registry.Step(d); }, Order);
    }
    return registry;
  }

  void Step(Device& device) {
    const std::int64_t scaled = device.Clock().ScaledNanos() - lastScaledNs;
    const std::int64_t unscaled = device.Clock().UnscaledNanos() - lastUnscaledNs;
    lastScaledNs = device.Clock().ScaledNanos();
    lastUnscaledNs = device.Clock().UnscaledNanos();
    std::erase_if(items, [](const Handle<T>& h) { return !h; });
    const auto snapshot = items;
    for (const auto& handle : snapshot) {
      T* item = handle.Get();
      if (!item || !item->IsActiveAndEnabled()) continue;
      Guard(device.Log(), [&] { item->EngineStep(scaled, unscaled); }, item);
    }
  }
};

}  // namespace Eng::detail
