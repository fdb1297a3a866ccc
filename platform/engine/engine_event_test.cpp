/*
 * Checks the order in which an EngineEvent calls its listeners and what RemoveAllListeners leaves
 * behind. A small behaviour, registered under a type name so that its methods can be found by
 * string, writes each call to a shared trace. The test compares that trace with the expected lines
 * and relies on Take to empty it between the two invocations.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine_event.h"
#include "platform/engine/engine_test_support.h"
#include "platform/engine/engine_types.h"
#include "platform/engine/world.h"
#include "platform/runtime/type_registry.h"

namespace EngineEventTests {

class Bell : public Engine::Behaviour {
 public:
  void Ring() { Engine::Testing::CurrentTrace().Add(Name() + ".Ring"); }
  void RingTimes(int times) {
    Engine::Testing::CurrentTrace().Add(Name() + ".Ring x" + std::to_string(times));
  }
};

SYSTEM_TYPE_REGISTRATION(RegisterBellTypes, "EngineEventTests", module, Engine::RegisterEngineTypes) {
  module.Class<Bell, Engine::Behaviour>("EngineEventTests.Bell", [](auto& t) {
    t.Method("Ring", &Bell::Ring).Method("RingTimes", &Bell::RingTimes);
  });
}

}  // namespace EngineEventTests

namespace Engine {
namespace {

using Lines = std::vector<std::string>;

TEST(EngineEventTest, ConfiguredListenersRunFirstThenRunTimeOnesAndRemoveAllKeepsConfigured) {
  EngineEventTests::RegisterBellTypes();
  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};
  auto bell = SceneObject::Create("Bell")->AddComponent<EngineEventTests::Bell>();
  EngineEvent<int> event;
  // Added first but expected last, because the configured listeners run before it.
  event.AddListener([](int n) { Testing::CurrentTrace().Add("code " + std::to_string(n)); });
  event.AddConfiguredListener(Handle<Object>(bell.Get()), "RingTimes");
  // A stored argument replaces the invoked one: Invoke(2) gives "x2" for the listener above and
  // "x7" for this one.
  event.AddConfiguredListener(Handle<Object>(bell.Get()), "RingTimes", std::any(7));
  event.AddConfiguredListener(Handle<Object>(bell.Get()), "Ring");
  // An unknown method ends up in the error log, and the listener after it still runs.
  event.AddConfiguredListener(Handle<Object>(bell.Get()), "Missing");
  event.Invoke(2);
  EXPECT_EQ(Testing::CurrentTrace().Take(),
            (Lines{"Bell.Ring x2", "Bell.Ring x7", "Bell.Ring", "code 2"}));
  EXPECT_EQ(device.Log().Messages(LogType::Error).back(),
            "Event listener: EngineEventTests.Bell has no method 'Missing'.");

  // Drops the lambda only; the four configured listeners stay, as the count at the end shows.
  event.RemoveAllListeners();
  Object::Destroy(bell->Owner());
  device.StepFrame();
  event.Invoke(3);  // the configured target is gone: skipped
  EXPECT_TRUE(Testing::CurrentTrace().Take().empty());
  EXPECT_EQ(event.GetPersistentEventCount(), 4);
}

}  // namespace
}  // namespace Engine
