#pragma once
#include <string>

namespace Quarn::Clipboard {

// Puts the text on the current device's clipboard.
void SetText(const std::string& text);

}  // namespace Quarn::Clipboard
