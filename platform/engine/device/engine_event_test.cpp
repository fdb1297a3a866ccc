/*
 * Fires an event that has both configured and run-time listeners and reads the order of calls back
 * from a shared trace. The listeners' target is a registered component, since configured listeners
 * find their methods by name.
 */
#include <gtest/gtest.h>

#include "platform/engine/device/engine_event.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/type_registry.h"

namespace EngineEventTests {

class Bell : public Eng::Behaviour {
  SYSTEM_CLASS(Bell, "EngineEventTests.Bell", Eng::Behaviour)
  static void Describe(auto& t) {
    // These names are what a configured listener looks up; a method left out here cannot be called
    // by an event.
    t.Method("Ring", &Bell::Ring).Method("RingTimes", &Bell::RingTimes);
  }

 public:
  void Ring() { Eng::Testing::CurrentTrace().Add(Name() + ".Ring"); }
  void RingTimes(int times) {
    Eng::Testing::CurrentTrace().Add(Name() + ".Ring x" + std::to_string(times));
  }
};

SYSTEM_TYPE_REGISTRATION(RegisterBellTypes, "EngineEventTests", module, Eng::RegisterEngineTypes) {
  module.Types<Bell>();
}

}  // namespace EngineEventTests

namespace Eng {
namespace {

using Lines = std::vector<std::string>;

TEST(EngineEventTest, ConfiguredListenersRunFirstThenRunTimeOnesAndRemoveAllKeepsConfigured) {
  EngineEventTests::RegisterBellTypes();
  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};
  auto bell = SceneObject::Create("Bell")->AddComponent<EngineEventTests::Bell>();
  EngineEvent<int> event;
  // Added before the configured listeners, yet expected last in the trace.
  event.AddListener([](int n) { Testing::CurrentTrace().Add("code " + std::to_string(n)); });
  event.AddConfiguredListener(Handle<Object>(bell.Get()), "RingTimes");
  // The fixed 7 replaces the event's own 2 for this listener only.
  event.AddConfiguredListener(Handle<Object>(bell.Get()), "RingTimes", std::any(7));
  event.AddConfiguredListener(Handle<Object>(bell.Get()), "Ring");
  // An unknown name logs an error and does not stop the run-time listener after it.
  event.AddConfiguredListener(Handle<Object>(bell.Get()), "Missing");
  event.Invoke(2);
  EXPECT_EQ(Testing::CurrentTrace().Take(),
            (Lines{"Bell.Ring x2", "Bell.Ring x7", "Bell.Ring", "code 2"}));
  EXPECT_EQ(device.Log().Messages(LogType::Error).back(),
            "Event listener: EngineEventTests.Bell has no method 'Missing'.");

  event.RemoveAllListeners();
  Object::Destroy(bell->Owner());
  // The frame step carries out the destruction, after which the handle yields null.
  device.StepFrame();
  event.Invoke(3);  // the configured target is gone: skipped
  EXPECT_TRUE(Testing::CurrentTrace().Take().empty());
  // Neither RemoveAllListeners nor the loss of the target takes configured listeners off the list.
  EXPECT_EQ(event.GetPersistentEventCount(), 4);
}

}  // namespace
}  // namespace Eng
