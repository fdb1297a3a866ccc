#include "core/clipboard.h"

#include "platform/engine/device.h"

namespace Quarn::Clipboard {

void SetText(const std::string& text) { Engine::Device::Current().Clipboard() = text; }

}  // namespace Quarn::Clipboard
