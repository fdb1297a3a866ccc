#pragma once
// The on-screen keyboard. A headless device is a desktop without one:
// IsSupported is false, the keyboard is never visible and its area is
// empty. Tests that play a phone switch support on and set the visibility
// and the area (screen pixels, y measured from the top).
#include "platform/engine/math/rect.h"

namespace Eng {

struct TouchScreenKeyboard {
  static bool IsSupported();
  static void SetSupported(bool supported);
  static bool Visible();
  static void SetVisible(bool visible);
  static Rect Area();
  static void SetArea(Rect area);
};

}  // namespace Eng
