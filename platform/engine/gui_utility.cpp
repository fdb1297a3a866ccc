/*
 * Forwards clipboard reads and writes to the current device, which holds the text.
 */
#include "platform/engine/gui_utility.h"

#include "platform/engine/device.h"

namespace Engine {

std::string GUIUtility::SystemCopyBuffer() { return Device::Current().Clipboard(); }

void GUIUtility::SetSystemCopyBuffer(const std::string& text) { Device::Current().Clipboard() = text; }

}  // namespace Engine
