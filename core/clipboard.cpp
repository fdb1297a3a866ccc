/*
 * Hands the text unchanged to the engine's system copy buffer.
 */
#include "core/clipboard.h"

#include "platform/engine/device/gui_utility.h"

namespace Quarn::Clipboard {

void SetText(const std::string& text) { Eng::GUIUtility::SetSystemCopyBuffer(text); }

}  // namespace Quarn::Clipboard
