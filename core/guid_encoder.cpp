#include "core/guid_encoder.h"

#include <algorithm>

#include "platform/runtime/base64.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Text::Encoding::GuidEncoder {

std::string Encode(const System::Guid& guid) {
  std::string text = System::Convert::ToBase64String(guid.bytes.data(), guid.bytes.size());
  std::replace(text.begin(), text.end(), '/', '_');
  std::replace(text.begin(), text.end(), '+', '-');
  return text.substr(0, 22);
}

std::string Encode(std::string_view guidText) { return Encode(System::Guid::Parse(guidText)); }

System::Guid Decode(std::string_view text) {
  std::string base64(text);
  std::replace(base64.begin(), base64.end(), '_', '/');
  std::replace(base64.begin(), base64.end(), '-', '+');
  base64 += "==";
  // The decoder itself refuses a wrong length or a foreign character; a text
  // that decodes to other than 16 bytes (or carries blanks it skipped) is no
  // GUID either.
  auto bytes = System::Convert::FromBase64String(base64);
  if (bytes.size() != 16 || text.size() != 22) {
    throw System::FormatException(
        "The input is not a valid Base-64 string as it contains a non-base 64 character, more "
        "than two padding characters, or an illegal character among the padding characters.");
  }
  System::Guid guid;
  std::copy(bytes.begin(), bytes.end(), guid.bytes.begin());
  return guid;
}

}  // namespace Quarn::Text::Encoding::GuidEncoder
