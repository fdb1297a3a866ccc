#include "core/clipboard.h"

#include "platform/engine/gui_utility.h"

namespace Quarn::Clipboard {

void SetText(const std::string& text) { Engine::GUIUtility::SetSystemCopyBuffer(text); }

}  // namespace Quarn::Clipboard
