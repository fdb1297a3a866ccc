/*
 * Reads and replaces the current device's clipboard text through the reference that Clipboard()
 * returns.
 */
#include "platform/engine/device/gui_utility.h"

#include "platform/engine/device/device.h"

namespace Eng {

std::string GUIUtility::SystemCopyBuffer() { return Device::Current().Clipboard(); }

void GUIUtility::SetSystemCopyBuffer(const std::string& text) { Device::Current().Clipboard() = text; }

}  // namespace Eng
