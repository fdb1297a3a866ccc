/*
 * Keeps one address text per device and reads parameters along two separate paths. A lookup by
 * name parses the stored text anew on every call, takes its query, decodes HTML character
 * references over the whole query, splits it into fields and only then decodes the escapes of each
 * name and value. The simple decoders work on what the caller passes, not on the stored address,
 * and share one splitting helper that decodes nothing. The stored text is reached through the
 * current device, so the same call can answer differently under another device scope.
 */
#include "core/uri_helper.h"

#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/string_util.h"
#include "platform/runtime/utf16.h"

namespace Quarn::Uri {

namespace {

// A new device starts with an empty string, not with nullopt. The parsing readers treat the two
// alike, but DummyUrlString and GetURLFromPage let the caller see the difference.
struct UriState {
  std::optional<std::string> dummyUrlString = std::string();
};

UriState& State() { return Eng::Device::Current().Slot<UriState>(); }

// Gives -1 for anything but a hex digit, so callers test the sign before shifting. HtmlDecode also
// uses it for decimal digits and compares the result with its base.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The current address parsed, or none (with a warning when it is malformed).
std::optional<System::Uri> CurrentAddress() {
  const auto& url = State().dummyUrlString;
  // Absent and empty return before parsing, so only a non-empty text that fails to parse is
  // logged.
  if (!url || url->empty()) return std::nullopt;
  auto parsed = System::Uri::TryCreate(*url);
  if (!parsed)
    Eng::Debug::LogWarning("[UriHelper] The current address is not a well-formed absolute "
                              "address; it has no parameters: " + *url);
  return parsed;
}

// With "&;" as splitters, "a=1&b=2;a=3" gives a as "1,3" and b as "2". Every leading "?" is
// dropped here, while ParseQueryString drops two at most.
QueryParameters DecodePieces(std::string_view text, std::string_view splitters) {
  while (!text.empty() && text.front() == '?') text.remove_prefix(1);
  QueryParameters out;
  for (auto& piece : System::SplitAny(text, splitters, System::SplitOptions::RemoveEmptyEntries)) {
    // Empty parts vanish, so "d==e" reads as d with "e", and "=x" makes x the key. Further parts
    // are joined again: "a=b=c" gives a the value "b=c", and a bare "k" gets an empty value.
    auto parts = System::Split(piece, '=', System::SplitOptions::RemoveEmptyEntries);
    if (parts.empty()) continue;  // only "=" characters: no key
    std::string key = parts.front();
    parts.erase(parts.begin());
    std::string value = System::Join("=", parts);
    bool merged = false;
    for (auto& [k, v] : out) {
      // Keys compare exactly, so "a" and "A" stay separate entries, unlike in
      // TryGetUrlQueryParameter.
      if (k == key) {
        v += "," + value;
        merged = true;
        break;
      }
    }
    if (!merged) out.emplace_back(std::move(key), std::move(value));
  }
  return out;
}

}  // namespace

// The reference points into the device's slot, so a later SetDummyUrlString changes what it shows;
// GetURLFromPage hands out a copy.
const std::optional<std::string>& UriHelper::DummyUrlString() { return State().dummyUrlString; }

void UriHelper::SetDummyUrlString(std::optional<std::string> url) {
  State().dummyUrlString = std::move(url);
}

std::optional<std::string> UriHelper::GetURLFromPage() { return State().dummyUrlString; }

std::optional<std::string> UriHelper::GetURLWithoutParameters() {
  const auto& url = State().dummyUrlString;
  if (!url || url->empty()) return std::nullopt;
  auto parsed = CurrentAddress();
  // A malformed address keeps what stands before its query or fragment.
  if (!parsed) return url->substr(0, url->find_first_of("?#"));
  return parsed->GetLeftPartPath();
}

std::optional<std::string> UriHelper::TryGetUrlQueryParameter(std::string_view name,
                                                              std::string_view /*splitters*/) {
  auto address = CurrentAddress();
  if (!address) return std::nullopt;
  std::optional<std::string> value;
  for (auto& field : ParseQueryString(address->Query())) {
    // Fields without "=" have no name and are skipped before the name is read, so "?flag" does not
    // answer to "flag".
    if (!field.name || !System::EqualsIgnoreCase(*field.name, name)) continue;
    // Tests presence, not emptiness, so an empty first value still counts: "region=&region=us"
    // gives ",us".
    if (value) {
      *value += "," + field.value;
    } else {
      value = field.value;
    }
  }
  return value;
}

std::vector<UriHelper::QueryField> UriHelper::ParseQueryString(std::string_view query) {
  std::vector<QueryField> fields;
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  if (query.empty()) return fields;
  // Decoding comes before splitting, so "&amp;" separates fields as "&" does. Percent escapes wait
  // until after the split, which keeps a "%26" or "%3D" inside its value.
  std::string text = HtmlDecode(query);
  std::size_t length = text.size();
  std::size_t i = 0;
  while (i < length) {
    std::size_t start = i;
    std::size_t equals = std::string::npos;
    for (; i < length; ++i) {
      if (text[i] == '=') {
        // Only the first "=" divides name from value: "a=x=y" gives a the value "x=y".
        if (equals == std::string::npos) equals = i;
      } else if (text[i] == '&') {
        break;
      }
    }
    QueryField field;
    if (equals != std::string::npos) {
      field.name = UrlDecode(std::string_view(text).substr(start, equals - start));
      field.value = UrlDecode(std::string_view(text).substr(equals + 1, i - equals - 1));
    } else {
      field.value = UrlDecode(std::string_view(text).substr(start, i - start));
    }
    fields.push_back(std::move(field));
    // A closing "&" also opens one last empty field, which the loop would end without adding. When
    // the field ran to the end of the text, i equals length and text[i] is not read.
    if (i == length - 1 && text[i] == '&') fields.push_back({std::nullopt, std::string()});
    ++i;
  }
  return fields;
}

std::string UriHelper::UrlDecode(std::string_view text) {
  std::u16string out;
  // Escaped bytes are gathered here because one UTF-8 character may span several escapes, as in
  // "%D0%9F". They must be flushed before anything goes straight into out, or the order of the
  // text changes.
  std::string bytes;
  auto flush = [&] {
    if (bytes.empty()) return;
    out += System::ToUtf16(bytes);
    bytes.clear();
  };
  std::size_t count = text.size();
  std::size_t pos = 0;
  while (pos < count) {
    char c = text[pos];
    if (c == '+') {
      bytes.push_back(' ');
      ++pos;
      continue;
    }
    // Two characters must follow the "%". Whatever fails the checks below falls through and keeps
    // the "%" as text, and reading goes on with the next character.
    if (c == '%' && pos + 2 < count) {
      if (text[pos + 1] == 'u' && pos + 5 < count) {
        int h1 = HexValue(text[pos + 2]), h2 = HexValue(text[pos + 3]);
        int h3 = HexValue(text[pos + 4]), h4 = HexValue(text[pos + 5]);
        if (h1 >= 0 && h2 >= 0 && h3 >= 0 && h4 >= 0) {
          flush();
          out.push_back(static_cast<char16_t>((h1 << 12) | (h2 << 8) | (h3 << 4) | h4));
          pos += 6;
          continue;
        }
      } else {
        int h1 = HexValue(text[pos + 1]), h2 = HexValue(text[pos + 2]);
        if (h1 >= 0 && h2 >= 0) {
          bytes.push_back(static_cast<char>((h1 << 4) | h2));
          pos += 3;
          continue;
        }
      }
    }
    if (static_cast<unsigned char>(c) < 0x80) {
      bytes.push_back(c);
      ++pos;
    } else {
      // A character written as itself (not escaped) counts as a character.
      flush();
      std::size_t next = pos;
      char32_t cp = System::DecodeUtf8(text, next);
      std::string one;
      System::AppendUtf8(one, cp);
      out += System::ToUtf16(one);
      pos = next;
    }
  }
  flush();
  // Converting back only at the end lets two "%uXXXX" units, such as D83D and DE00, join into one
  // character.
  return System::FromUtf16(out);
}

std::string UriHelper::HtmlDecode(std::string_view text) {
  if (text.find('&') == std::string_view::npos) return std::string(text);
  struct Named {
    std::string_view name;
    char32_t value;
  };
  static constexpr Named kNamed[] = {{"amp", U'&'},  {"lt", U'<'},     {"gt", U'>'},
                                     {"quot", U'"'}, {"apos", U'\''}, {"nbsp", U'\u00A0'}};
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c != '&') {
      out.push_back(c);
      ++i;
      continue;
    }
    // Stopping at the next "&" too keeps an unfinished reference as text without losing the one
    // after it: "&amp&amp;" becomes "&amp&".
    auto end = text.find_first_of(";&", i + 1);
    if (end == std::string_view::npos || text[end] != ';' || end == i + 1) {
      out.push_back(c);
      ++i;
      continue;
    }
    std::string_view entity = text.substr(i + 1, end - i - 1);
    std::optional<char32_t> decoded;
    if (entity.front() == '#') {
      std::string_view digits = entity.substr(1);
      int base = 10;
      if (!digits.empty() && (digits.front() == 'x' || digits.front() == 'X')) {
        base = 16;
        digits.remove_prefix(1);
      }
      std::uint32_t value = 0;
      // Eight digits at most keep the value within 32 bits, even in hex.
      bool ok = !digits.empty() && digits.size() <= 8;
      for (char d : digits) {
        int v = HexValue(d);
        if (v < 0 || v >= base) {
          ok = false;
          break;
        }
        value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(v);
      }
      if (ok && value >= 1 && value <= 0x10FFFF) decoded = static_cast<char32_t>(value);
    } else {
      for (auto& n : kNamed)
        if (n.name == entity) decoded = n.value;
    }
    if (!decoded) {
      out.push_back(c);
      ++i;
      continue;
    }
    System::AppendUtf8(out, *decoded);
    // Decoded output is not scanned again, so "&amp;lt;" ends as "&lt;".
    i = end + 1;
  }
  return out;
}

QueryParameters UriHelper::DecodeQueryParameters(const System::Uri* uri,
                                                 std::optional<std::string_view> splitters) {
  if (!uri) throw System::ArgumentNullException("uri");
  if (uri->Query().empty()) return {};
  return DecodePieces(uri->Query(), splitters.value_or(ParameterSplitters));
}

QueryParameters UriHelper::DecodeQueryParameters(std::string_view url,
                                                 std::optional<std::string_view> splitters) {
  auto marker = url.find("://");
  if (marker == std::string_view::npos) return {};
  return DecodePieces(url.substr(marker + 3), splitters.value_or(ParameterSplitters));
}

}  // namespace Quarn::Uri
