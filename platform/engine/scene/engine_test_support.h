#pragma once
// Test helpers for the object model: components that record their hooks in
// a per-device trace, so two devices side by side keep separate traces.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/device/device.h"
#include "platform/engine/scene/scene.h"

namespace Eng::Testing {

struct Trace {
  std::vector<std::string> lines;
  void Add(std::string line) { lines.push_back(std::move(line)); }
  std::vector<std::string> Take() {
    auto out = std::move(lines);
    lines.clear();
    return out;
  }
};

inline Trace& CurrentTrace() { return Device::Current().Slot<Trace>(); }

// Records "<object>[#N].<Hook>"; optional actions run inside chosen hooks.
template <int N = 0>
class TracerN : public Behaviour {
 public:
  std::function<void(TracerN&)> onAwake, onStart, onUpdate, onLateUpdate, onDisable, onDestroy;
  std::string Label() const { return Name() + (N ? "#" + std::to_string(N) : std::string()); }

 protected:
  void Awake() override { Hook("Awake", onAwake); }
  void OnEnable() override { Hook("OnEnable", nullptr); }
  void Start() override { Hook("Start", onStart); }
  void FixedUpdate() override { Hook("FixedUpdate", nullptr); }
  void Update() override { Hook("Update", onUpdate); }
  void LateUpdate() override { Hook("LateUpdate", onLateUpdate); }
  void OnDisable() override { Hook("OnDisable", onDisable); }
  void OnDestroy() override { Hook("OnDestroy", onDestroy); }

 private:
  void Hook(const char* name, const std::function<void(TracerN&)>& action) {
    CurrentTrace().Add(Label() + "." + name);
    if (action) action(*this);
  }
};
using Tracer = TracerN<0>;

inline DeviceOptions FixedStepOptions(const std::string& name = "device") {
  DeviceOptions options;
  options.name = name;
  options.frameDelta = 0.02;  // one fixed step per frame
  return options;
}

}  // namespace Eng::Testing
