/*
 * Queues injected pointer and key changes and turns them into the state that is polled on the
 * current device. The SimulatedInput calls append to queues; InputState::Step, hooked into the
 * Input phase, first clears last frame's edges and ended touches, then applies the front of each
 * queue. Input reads the result and lets the first touch stand in for the left mouse button. The
 * state lives in a slot of the device, and its phase hook is installed on first access.
 */
#include "platform/engine/input/input.h"

#include <algorithm>

#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

// --- the state ---------------------------------------------------------------

InputState& InputState::Of(Device& device) {
  auto& state = device.Slot<InputState>();
  // The flag keeps the hook to one per state; a second hook would apply two changes per pointer in
  // a frame.
  if (!state._hooked) {
    state._hooked = true;
    // The lambda keeps a reference to the slot, so the state must stay at its address for as long
    // as the hook can run.
    device.AddPhaseHook(FramePhase::Input, [&state](Device& d) { state.Step(d); },
                        Device::kEngineFirst);
  }
  return state;
}

InputState& InputState::Current() { return Of(Device::Current()); }

void InputState::QueuePointer(int id, PointerOp op) { _pointerQueues[id].push_back(op); }

void InputState::QueueKey(KeyCode key, bool down) { _keyQueues[key].push_back(down); }

std::size_t InputState::Pending() const {
  std::size_t n = 0;
  for (auto& [id, queue] : _pointerQueues) n += queue.size();
  for (auto& [key, queue] : _keyQueues) n += queue.size();
  return n;
}

const Touch* InputState::FindTouch(int fingerId) const {
  for (const Touch& t : _touches)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

void InputState::Step(Device& device) {
  const std::int64_t now = device.Clock().UnscaledNanos();
  // What last frame's changes leave behind.
  _touches.erase(std::remove_if(_touches.begin(), _touches.end(),
                                [this](const Touch& t) {
                                  // An ended or cancelled touch stays readable for the frame of
                                  // its release and leaves here, at the start of the next step,
                                  // along with its time record.
                                  const bool gone =
                                      t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  if (gone) _touchRecords.erase(t.fingerId);
                                  return gone;
                                }),
                 _touches.end());
  for (Touch& t : _touches) {
    // The default for a finger with no change this frame; ApplyPointer overwrites it when one is
    // queued.
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vector2();
  }
  // Down and up are edges that last one frame, so they are reset here, while _mouseHeld carries
  // over.
  for (int b = 0; b < 3; ++b) _mouseDown[b] = _mouseUp[b] = false;
  _mouseDelta = Vector2();
  _keysDown.clear();
  _keysUp.clear();

  // One change per pointer, mouse buttons first (-3, -2, -1), then fingers.
  for (auto it = _pointerQueues.begin(); it != _pointerQueues.end();) {
    auto& queue = it->second;
    if (!queue.empty()) {
      PointerOp op = queue.front();
      queue.pop_front();
      // The map runs in ascending id order, so when right and left are both pressed in one frame,
      // the left button's position is applied later and is the one that stays.
      ApplyPointer(it->first, op, now);
    }
    // erase returns the next iterator, so an emptied queue can be dropped during the walk.
    it = queue.empty() ? _pointerQueues.erase(it) : std::next(it);
  }
  for (auto it = _keyQueues.begin(); it != _keyQueues.end();) {
    auto& queue = it->second;
    if (!queue.empty()) {
      const bool down = queue.front();
      queue.pop_front();
      // A change that repeats the current state sets no edge but still uses up its frame: a second
      // down on a held key is popped and nothing else happens.
      if (down && !_keysHeld.count(it->first)) {
        _keysHeld.insert(it->first);
        _keysDown.insert(it->first);
      } else if (!down && _keysHeld.count(it->first)) {
        _keysHeld.erase(it->first);
        _keysUp.insert(it->first);
      }
    }
    it = queue.empty() ? _keyQueues.erase(it) : std::next(it);
  }
  // The earliest touch drives the primary position unless the left button is held or was released
  // this frame. Once no touches are left, the last position is kept.
  if (!_touches.empty() && !(_mousePresent && (_mouseHeld[0] || _mouseUp[0])))
    _primaryPosition = _touches.front().position;
}

void InputState::ApplyPointer(int id, const PointerOp& op, std::int64_t nowNs) {
  using Kind = PointerOp::Kind;
  if (id < 0) {
    // Maps ids to button indexes: -1 gives 0, -2 gives 1 and -3 gives 2, while -4 gives 3, which
    // Valid rejects.
    const int button = -id - 1;
    if (!Valid(button)) {
      Debug::LogWarning("Simulated input: pointer id " + std::to_string(id) +
                        " is not a mouse button; ignored.");
      return;
    }
    _mousePresent = true;
    // Up and Cancel are queued with a default position, so they must not touch the coordinates, or
    // a release would make the pointer jump.
    if (op.kind == Kind::Down || op.kind == Kind::Move) {
      _mouseDelta = op.position - _mousePosition;
      _mousePosition = op.position;
      _primaryPosition = op.position;
    }
    if (op.kind == Kind::Down && !_mouseHeld[button]) {
      _mouseHeld[button] = true;
      _mouseDown[button] = true;
    } else if ((op.kind == Kind::Up || op.kind == Kind::Cancel) && _mouseHeld[button]) {
      _mouseHeld[button] = false;
      _mouseUp[button] = true;
    }
    return;
  }
  Touch* touch = nullptr;
  for (Touch& t : _touches)
    if (t.fingerId == id) touch = &t;
  auto& record = _touchRecords[id];
  switch (op.kind) {
    case Kind::Down:
      if (touch) {  // already down: a move
        // The delta needs the old position, so it is taken before the overwrite.
        touch->deltaPosition = op.position - touch->position;
        touch->position = op.position;
        touch->phase = TouchPhase::Moved;
      } else {
        Touch t;
        t.fingerId = id;
        t.position = op.position;
        t.phase = TouchPhase::Began;
        // Appending keeps the fingers in order of arrival, which Primary and _primaryPosition rely
        // on when they take the front. The local pointer stays null, so a new touch keeps its
        // deltaTime of 0.
        _touches.push_back(t);
      }
      break;
    case Kind::Move:
      if (!touch) return;
      touch->deltaPosition = op.position - touch->position;
      touch->position = op.position;
      touch->phase = touch->deltaPosition == Vector2() ? TouchPhase::Stationary : TouchPhase::Moved;
      break;
    case Kind::Up:
    case Kind::Cancel:
      if (!touch) return;
      touch->phase = op.kind == Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
      break;
  }
  // Time since this finger's previous applied change: a move applied one 0.02 s frame after the
  // down gives 0.02.
  if (touch) touch->deltaTime = DeviceClock::ToSeconds(nowNs - record.lastChangeNs);
  record.lastChangeNs = nowNs;
}

// --- the facades -------------------------------------------------------------

namespace {
InputState& State() { return InputState::Current(); }

// Returns the touch that acts as the left button, or null when the simulation is off, no touch
// exists, or the real button is held or changed this frame. The pointer goes into the state's
// vector, so don't keep it across a step.
const Touch* Primary(const InputState& s) {
  if (!s.simulateMouseWithTouches || s.Touches().empty()) return nullptr;
  if (s.MouseHeld(0) || s.MouseUp(0) || s.MouseDown(0)) return nullptr;
  return &s.Touches().front();
}
}  // namespace

bool Input::GetMouseButton(int button) {
  auto& s = State();
  if (s.MouseHeld(button)) return true;
  if (button != 0) return false;
  const Touch* t = Primary(s);
  // A released touch is still listed for one frame, so its phase has to be checked or the button
  // would read as held too long.
  return t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
}

bool Input::GetMouseButtonDown(int button) {
  auto& s = State();
  if (s.MouseDown(button)) return true;
  if (button != 0) return false;
  const Touch* t = Primary(s);
  return t && t->phase == TouchPhase::Began;
}

bool Input::GetMouseButtonUp(int button) {
  auto& s = State();
  if (s.MouseUp(button)) return true;
  if (button != 0) return false;
  const Touch* t = Primary(s);
  return t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
}

Vector3 Input::MousePosition() {
  const Vector2 p = State().PrimaryPosition();
  return {p.x, p.y, 0.0f};
}

bool Input::MousePresent() { return State().MousePresent(); }
int Input::TouchCount() { return static_cast<int>(State().Touches().size()); }

Touch Input::GetTouch(int index) {
  const auto& touches = State().Touches();
  // Tested while the index is still signed; after the cast below, a negative one would be a huge
  // position.
  if (index < 0 || index >= static_cast<int>(touches.size()))
    throw System::ArgumentOutOfRangeException("index", "Index out of bounds.");
  return touches[static_cast<std::size_t>(index)];
}

std::vector<Touch> Input::Touches() { return State().Touches(); }
bool Input::SimulateMouseWithTouches() { return State().simulateMouseWithTouches; }
void Input::SetSimulateMouseWithTouches(bool value) { State().simulateMouseWithTouches = value; }
bool Input::AnyKey() { return State().AnyKey(); }
bool Input::AnyKeyDown() { return State().AnyKeyDown(); }
bool Input::GetKey(KeyCode key) { return State().KeyHeld(key); }
bool Input::GetKeyDown(KeyCode key) { return State().KeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return State().KeyUp(key); }

void SimulatedInput::PointerDown(float x, float y, int id) {
  State().QueuePointer(id, {InputState::PointerOp::Kind::Down, {x, y}});
}
void SimulatedInput::PointerMove(float x, float y, int id) {
  State().QueuePointer(id, {InputState::PointerOp::Kind::Move, {x, y}});
}
void SimulatedInput::PointerUp(int id) {
  State().QueuePointer(id, {InputState::PointerOp::Kind::Up, {}});
}
void SimulatedInput::PointerCancel(int id) {
  State().QueuePointer(id, {InputState::PointerOp::Kind::Cancel, {}});
}
void SimulatedInput::Tap(float x, float y, int id) {
  PointerDown(x, y, id);
  PointerUp(id);
}

void SimulatedInput::Drag(const std::vector<Vector2>& path, int framesPerSegment, int id) {
  if (path.empty()) return;
  // With a count below 1 the inner loop would queue no moves at all.
  if (framesPerSegment < 1) framesPerSegment = 1;
  PointerDown(path.front().x, path.front().y, id);
  for (std::size_t i = 1; i < path.size(); ++i) {
    for (int k = 1; k <= framesPerSegment; ++k) {
      // From (0, 0) to (10, 0) with 2 frames, k = 1 gives x = 5 and k = 2 takes the end point
      // itself, so rounding can't miss it. With the down and the up, that drag takes four frames.
      const Vector2 p = k == framesPerSegment
                            ? path[i]
                            : Vector2::LerpUnclamped(path[i - 1], path[i],
                                                     static_cast<float>(k) / framesPerSegment);
      PointerMove(p.x, p.y, id);
    }
  }
  PointerUp(id);
}

void SimulatedInput::KeyDown(KeyCode key) { State().QueueKey(key, true); }
void SimulatedInput::KeyUp(KeyCode key) { State().QueueKey(key, false); }
std::size_t SimulatedInput::Pending() { return State().Pending(); }

}  // namespace Eng
