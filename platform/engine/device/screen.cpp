#include "platform/engine/device/screen.h"

#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

namespace {
ScreenState& State() { return Device::Current().Slot<ScreenState>(); }
}  // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }
float Screen::Dpi() { return State().dpi; }

void Screen::SetResolution(int width, int height) {
  if (width <= 0 || height <= 0)
    throw System::ArgumentOutOfRangeException("width", "The screen size must be positive.");
  State().width = width;
  State().height = height;
}

void Screen::SetDpi(float dpi) { State().dpi = dpi; }

}  // namespace Eng
