#pragma once
// Input of a device: the polled state (mouse buttons, touches, keys) and the
// injection API through which tests and scripted players act.
//
// Nothing reads real hardware. Injected changes are queued per pointer (and
// per key) and applied in the Input phase of the next frame, one change per
// pointer per frame, so a press, each move and the release of one pointer
// land in consecutive frames. The event system then raises pointer events
// from the new state in the same phase.
//
// Pointer ids: the mouse buttons are -1 (left), -2 (right), -3 (middle) and
// share one mouse position; touches are 0, 1, 2, ... by finger. Every id is
// delivered; filtering ("only ids below 1") is the business of the
// components that want it.
//
// The primary pointer (GetMouseButton(0), MousePosition) is mouse button 0,
// or else the first touch (touches stand in for the left button while it is
// not in use).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"

namespace Eng {

class Device;

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  // since the touch's previous frame
  float deltaTime = 0.0f; // seconds since the touch last changed
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  KeypadEnter = 271,
  UpArrow = 273, DownArrow, RightArrow, LeftArrow,
  F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  RightShift = 303, LeftShift, RightControl, LeftControl, RightAlt, LeftAlt,
};

// The polled state of the current device.
struct Input {
  // 0 left, 1 right, 2 middle; button 0 includes the first touch.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // The primary pointer's screen position (z = 0).
  static Vector3 MousePosition();
  // True once a mouse event was injected on this device.
  static bool MousePresent();
  static int TouchCount();
  // Touches in the order their fingers came down; throws out of range.
  static Touch GetTouch(int index);
  static std::vector<Touch> Touches();
  static bool TouchSupported() { return true; }
  static bool SimulateMouseWithTouches();
  static void SetSimulateMouseWithTouches(bool value);

  static bool AnyKey();
  static bool AnyKeyDown();
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
};

// Scripted input for the current device. Positions are screen pixels.
struct SimulatedInput {
  static void PointerDown(float x, float y, int id = -1);
  static void PointerMove(float x, float y, int id = -1);
  static void PointerUp(int id = -1);
  // A touch that the system cancels (phase Canceled; ends like a release).
  static void PointerCancel(int id);
  // Down in one frame, up in the next.
  static void Tap(float x, float y, int id = -1);
  // Down at the first point, then `framesPerSegment` moves along each
  // segment (the last one on its end point), then up.
  static void Drag(const std::vector<Vector2>& path, int framesPerSegment, int id = -1);
  static void KeyDown(KeyCode key);
  static void KeyUp(KeyCode key);
  // Changes still queued (pointer and key).
  static std::size_t Pending();
};

// The engine room behind Input and SimulatedInput (one per device).
class InputState {
 public:
  static InputState& Of(Device& device);
  static InputState& Current();

  struct PointerOp {
    enum class Kind { Down, Move, Up, Cancel } kind;
    Vector2 position;
  };

  void QueuePointer(int id, PointerOp op);
  void QueueKey(KeyCode key, bool down);
  std::size_t Pending() const;

  // Applies one queued change per pointer and key (the Input phase).
  void Step(Device& device);

  // --- readings ---
  const std::vector<Touch>& Touches() const { return _touches; }
  const Touch* FindTouch(int fingerId) const;
  bool MousePresent() const { return _mousePresent; }
  Vector2 MouseScreenPosition() const { return _mousePosition; }
  Vector2 MouseDelta() const { return _mouseDelta; }
  bool MouseHeld(int button) const { return Valid(button) && _mouseHeld[button]; }
  bool MouseDown(int button) const { return Valid(button) && _mouseDown[button]; }
  bool MouseUp(int button) const { return Valid(button) && _mouseUp[button]; }
  Vector2 PrimaryPosition() const { return _primaryPosition; }
  bool KeyHeld(KeyCode key) const { return _keysHeld.count(key) != 0; }
  bool KeyDown(KeyCode key) const { return _keysDown.count(key) != 0; }
  bool KeyUp(KeyCode key) const { return _keysUp.count(key) != 0; }
  bool AnyKey() const { return !_keysHeld.empty(); }
  bool AnyKeyDown() const { return !_keysDown.empty(); }
  bool simulateMouseWithTouches = true;

 private:
  static bool Valid(int button) { return button >= 0 && button < 3; }
  void ApplyPointer(int id, const PointerOp& op, std::int64_t nowNs);

  struct TouchRecord {
    std::int64_t lastChangeNs = 0;
  };
  bool _hooked = false;
  std::map<int, std::deque<PointerOp>> _pointerQueues;
  std::map<KeyCode, std::deque<bool>> _keyQueues;
  std::vector<Touch> _touches;
  std::map<int, TouchRecord> _touchRecords;
  bool _mousePresent = false;
  Vector2 _mousePosition;
  Vector2 _mouseDelta;
  bool _mouseHeld[3] = {false, false, false};
  bool _mouseDown[3] = {false, false, false};
  bool _mouseUp[3] = {false, false, false};
  Vector2 _primaryPosition;
  std::set<KeyCode> _keysHeld, _keysDown, _keysUp;
};

}  // namespace Eng
