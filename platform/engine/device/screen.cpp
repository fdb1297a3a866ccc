/*
 * Reads and writes the screen settings kept in a slot of the current device, so a change on one
 * device does not show on another. SetResolution checks its input; the other setters store what
 * they are given.
 */
#include "platform/engine/device/screen.h"

#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

namespace {
// Looked up at each call and not cached, because the current device can change between calls.
ScreenState& State() { return Device::Current().Slot<ScreenState>(); }
}  // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }
float Screen::Dpi() { return State().dpi; }

void Screen::SetResolution(int width, int height) {
  // Both sizes are checked before either is stored, so a rejected 0 x 600 leaves 1920 x 1080
  // whole.
  if (width <= 0 || height <= 0)
    throw System::ArgumentOutOfRangeException("width", "The screen size must be positive.");
  State().width = width;
  State().height = height;
}

void Screen::SetDpi(float dpi) { State().dpi = dpi; }

}  // namespace Eng

namespace Eng {

ScreenOrientation Screen::Orientation() { return State().orientation; }
// Independent of the four flags: setting AutoRotation neither reads nor changes them.
void Screen::SetOrientation(ScreenOrientation orientation) { State().orientation = orientation; }
bool Screen::AutorotateToPortrait() { return State().autorotateToPortrait; }
void Screen::SetAutorotateToPortrait(bool value) { State().autorotateToPortrait = value; }
bool Screen::AutorotateToPortraitUpsideDown() { return State().autorotateToPortraitUpsideDown; }
void Screen::SetAutorotateToPortraitUpsideDown(bool value) {
  State().autorotateToPortraitUpsideDown = value;
}
bool Screen::AutorotateToLandscapeLeft() { return State().autorotateToLandscapeLeft; }
void Screen::SetAutorotateToLandscapeLeft(bool value) { State().autorotateToLandscapeLeft = value; }
bool Screen::AutorotateToLandscapeRight() { return State().autorotateToLandscapeRight; }
void Screen::SetAutorotateToLandscapeRight(bool value) { State().autorotateToLandscapeRight = value; }

}  // namespace Eng
