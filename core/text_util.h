#pragma once
// Text clean-up shared by the whole application.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Quarn::TextUtil {

// Removes every tag: the shortest run from a "<" to the next ">" within one
// line.
std::string StripHTML(std::string_view text);
// Every line break becomes "\r\n" ("\r\n", "\n\r" and a lone "\r" first
// become "\n").
std::string NormalizeLineEndings(std::string_view text);
// A readable size: "0 B", "1023 B", "1 KB", "1.5 KB", "-2 KB", "1 MB" ...
std::string FormatBytes(std::int64_t byteCount);
// True when the whole text is one mail address (local part, at sign,
// domain); false for an empty text, a display-name form or anything the
// address parser refuses. Never throws.
bool IsValidEmail(std::string_view text);
bool IsValidEmail(const std::optional<std::string>& text);
// "hello_world-fooBar" -> "helloWorldFooBar"; absent for an absent text.
std::optional<std::string> ToCamelCase(const std::optional<std::string>& text,
                                       bool firstLetterUpperCase);

}  // namespace Quarn::TextUtil
