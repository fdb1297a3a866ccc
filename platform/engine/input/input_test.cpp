/*
 * Drives a fixed-step device with injected input and checks what the polled Input calls report
 * after each StepFrame. The fixture makes its device current, so both the injecting and the
 * reading side act on it, and a frame must be stepped before an injected change shows. The cases
 * cover mouse edges, touch phases, keys and the separation of two devices.
 */
#include <gtest/gtest.h>

#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/input/input.h"

namespace Eng {
namespace {

class InputTest : public ::testing::Test {
 protected:
  Device device{Testing::FixedStepOptions()};
  // Declared after the device it refers to, so it is built later and destroyed first.
  Device::Scope scope{device};
};

TEST_F(InputTest, InjectedChangesApplyAtTheNextFrameOneChangePerPointer) {
  SimulatedInput::Tap(10, 20);
  EXPECT_FALSE(Input::GetMouseButton(0)) << "nothing before the next frame";
  // A tap is two changes, the down and the up, and both are still waiting.
  EXPECT_EQ(SimulatedInput::Pending(), 2u);
  device.StepFrame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::MousePosition(), Vector3(10, 20, 0));
  device.StepFrame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  device.StepFrame();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(SimulatedInput::Pending(), 0u);
  EXPECT_TRUE(Input::MousePresent());

  // Right and left buttons are separate pointers: both change in one frame.
  SimulatedInput::PointerDown(1, 1, -2);
  // Pointer -2 is applied before -1 whatever the order of injection, so (2, 2) is the position
  // that remains.
  SimulatedInput::PointerDown(2, 2, -1);
  device.StepFrame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_EQ(Input::MousePosition(), Vector3(2, 2, 0)) << "the buttons share the mouse";
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesAndStandInForTheLeftButton) {
  SimulatedInput::Drag({{0, 0}, {10, 0}}, 2, 0);  // down, two moves, up
  SimulatedInput::PointerDown(50, 50, 1);
  SimulatedInput::PointerUp(1);
  std::vector<std::string> phases;
  auto describe = [] {
    std::string s;
    for (const Touch& t : Input::Touches())
      s += std::to_string(t.fingerId) + ":" + std::to_string(static_cast<int>(t.phase)) + "@" +
           std::to_string(static_cast<int>(t.position.x)) + " ";
    return s;
  };
  // Finger 0 uses four frames (down, x = 5, x = 10, up) and the fifth shows it removed. Finger 1
  // has only two changes, so it is gone from the third frame on.
  for (int i = 0; i < 5; ++i) {
    device.StepFrame();
    phases.push_back(describe());
  }
  // 0 Began, 1 Moved, 2 Stationary, 3 Ended.
  EXPECT_EQ(phases, (std::vector<std::string>{"0:0@0 1:0@50 ", "0:1@5 1:3@50 ", "0:1@10 ",
                                              "0:3@10 ", ""}));
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_EQ(Input::MousePosition(), Vector3(10, 0, 0)) << "the last primary position stays";
  EXPECT_FALSE(Input::MousePresent());

  SimulatedInput::PointerDown(3, 4, 0);
  SimulatedInput::PointerMove(6, 8, 0);
  device.StepFrame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the first touch is the primary pointer";
  device.StepFrame();
  const Touch t = Input::GetTouch(0);
  // The move from (3, 4) to (6, 8) came one frame after the touch began.
  EXPECT_EQ(t.deltaPosition, Vector2(3, 4));
  EXPECT_FLOAT_EQ(t.deltaTime, 0.02f);
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_THROW(Input::GetTouch(1), System::ArgumentOutOfRangeException);
  // Takes effect without a step, because the setting is read at each query; the touch itself is
  // still down.
  Input::SetSimulateMouseWithTouches(false);
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, KeysAreHeldBetweenTheirDownAndUpFrames) {
  SimulatedInput::KeyDown(KeyCode::Return);
  SimulatedInput::KeyUp(KeyCode::Return);
  // A has its own queue, so it goes down in the same frame as Return, whose up has to wait for the
  // next.
  SimulatedInput::KeyDown(KeyCode::A);
  device.StepFrame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
  EXPECT_TRUE(Input::GetKey(KeyCode::Return));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
  EXPECT_TRUE(Input::AnyKeyDown());
  device.StepFrame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Return));
  EXPECT_FALSE(Input::GetKey(KeyCode::Return));
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
  EXPECT_FALSE(Input::AnyKeyDown());
  EXPECT_TRUE(Input::AnyKey());
}

TEST_F(InputTest, TwoDevicesKeepTheirOwnInput) {
  Device other{Testing::FixedStepOptions("other")};
  // Queued on the fixture's device, the current one here; stepping the other device must not pick
  // it up.
  SimulatedInput::PointerDown(1, 1, 0);
  device.StepFrame();
  other.StepFrame();
  EXPECT_EQ(Input::TouchCount(), 1);
  Device::Scope otherScope(other);
  EXPECT_EQ(Input::TouchCount(), 0);
}

}  // namespace
}  // namespace Eng
