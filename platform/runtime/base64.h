#pragma once
// Base64 with the standard alphabet and '=' padding, as the runtime's
// converter writes and reads it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace System::Convert {

std::string ToBase64String(const std::uint8_t* bytes, std::size_t length);
std::string ToBase64String(const std::vector<std::uint8_t>& bytes);
// Blanks, tabs and line breaks are ignored; anything else outside the
// alphabet, a length that is not a multiple of four, or misplaced padding
// throws FormatException.
std::vector<std::uint8_t> FromBase64String(std::string_view text);

}  // namespace System::Convert
