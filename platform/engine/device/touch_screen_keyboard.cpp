/*
 * Keeps the keyboard's support, visibility and area per device, and hides the last two while
 * support is off.
 */
#include "platform/engine/device/touch_screen_keyboard.h"

#include "platform/engine/device/device.h"

namespace Eng {

namespace {
struct KeyboardState {
  bool supported = false;
  bool visible = false;
  Rect area;
};
KeyboardState& State() { return Device::Current().Slot<KeyboardState>(); }
}  // namespace

bool TouchScreenKeyboard::IsSupported() { return State().supported; }
void TouchScreenKeyboard::SetSupported(bool supported) { State().supported = supported; }
// The stored flag survives while unsupported: SetVisible(true) reads back false until
// SetSupported(true), then true.
bool TouchScreenKeyboard::Visible() { return State().supported && State().visible; }
void TouchScreenKeyboard::SetVisible(bool visible) { State().visible = visible; }
// Masked the same way, giving a default Rect without support.
Rect TouchScreenKeyboard::Area() { return State().supported ? State().area : Rect(); }
void TouchScreenKeyboard::SetArea(Rect area) { State().area = area; }

}  // namespace Eng
