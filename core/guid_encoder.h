#pragma once
// The 22-character text of a GUID that lesson rooms and links carry: its 16
// bytes in URL-safe Base64 without the padding.
#include <string>
#include <string_view>

#include "platform/runtime/guid.h"

namespace Quarn::Text::Encoding::GuidEncoder {

std::string Encode(const System::Guid& guid);
// The GUID parsed from any standard text form (FormatException otherwise).
std::string Encode(std::string_view guidText);
// FormatException unless the text is 22 URL-safe Base64 characters.
System::Guid Decode(std::string_view text);

}  // namespace Quarn::Text::Encoding::GuidEncoder
