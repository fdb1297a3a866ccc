#pragma once
// The engine's system clipboard, as the application reaches it. Each device
// keeps its own clipboard text (in memory; headless devices share no system
// clipboard), so one device's copy never shows on another.
#include <string>

namespace Eng {

struct GUIUtility {
  // The current device's clipboard text ("" until something is copied).
  static std::string SystemCopyBuffer();
  static void SetSystemCopyBuffer(const std::string& text);
};

}  // namespace Eng
