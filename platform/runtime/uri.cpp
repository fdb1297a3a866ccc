/*
 * Splits an absolute address into its parts without throwing, and puts some of them back together.
 * TryCreate cuts off the scheme, then fragment and query, then separates authority from path, and
 * returns nullopt at the first part that breaks a rule, so a caller never gets a half-filled Uri.
 * Authority and GetLeftPartPath rebuild text from the stored parts, while EscapeDataString works
 * on plain text and needs no Uri.
 */
#include "platform/runtime/uri.h"

#include "platform/runtime/string_util.h"

namespace System {

namespace {

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsControl(char c) {
  // The unsigned copy keeps UTF-8 bytes from 0x80 up from turning negative where char is signed
  // and so passing as below 0x20.
  auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}
// Characters of a host name or user information: unreserved, sub-delims,
// and (for user information) ":"; "%" must start an escape.
bool IsNameChar(char c) {
  if (IsAlpha(c) || IsDigit(c)) return true;
  switch (c) {
    case '-': case '.': case '_': case '~':
    case '!': case '$': case '&': case '\'': case '(': case ')':
    case '*': case '+': case ',': case ';': case '=':
      return true;
    default:
      return static_cast<unsigned char>(c) >= 0x80;  // international names
  }
}
bool ValidEscapes(std::string_view text) {
  // A percent sign needs two characters after it: for "%4", i + 2 equals the size, so it fails
  // before a digit is read.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '%' && (i + 2 >= text.size() || !IsHex(text[i + 1]) || !IsHex(text[i + 2])))
      return false;
  return true;
}
std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

// Matches lower case only, which the scheme stored by TryCreate satisfies. GetLeftPartPath also
// relies on -1 to leave an empty path empty.
int Uri::DefaultPort(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return -1;
}

std::optional<Uri> Uri::TryCreate(std::string_view input) {
  std::string trimmed = Trim(input);
  std::string_view text = trimmed;
  for (char c : text)
    if (IsControl(c)) return std::nullopt;

  Uri uri;
  uri._original = std::string(input);
  auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !IsAlpha(text[0])) return std::nullopt;
  for (std::size_t i = 1; i < colon; ++i) {
    char c = text[i];
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  uri._scheme = AsciiLower(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);

  // Fragment, then query, as written.
  auto hash = rest.find('#');
  // The fragment goes first because it may hold a "?": "x:p#a?b" gives the fragment "#a?b" and no
  // query.
  if (hash != std::string_view::npos) {
    uri._fragment = std::string(rest.substr(hash));
    rest = rest.substr(0, hash);
  }
  auto question = rest.find('?');
  if (question != std::string_view::npos) {
    uri._query = std::string(rest.substr(question));
    rest = rest.substr(0, question);
  }

  if (rest.substr(0, 2) == "//") {
    uri._hasAuthority = true;
    rest = rest.substr(2);
    auto slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    uri._path = slash == std::string_view::npos ? "" : std::string(rest.substr(slash));

    auto at = authority.rfind('@');
    // The last "@" ends the user information; an earlier one falls inside user and fails
    // IsNameChar, so "a@b@c" is refused.
    if (at != std::string_view::npos) {
      std::string_view user = authority.substr(0, at);
      for (char c : user)
        if (!IsNameChar(c) && c != ':' && c != '%') return std::nullopt;
      if (!ValidEscapes(user)) return std::nullopt;
      uri._userInfo = std::string(user);
      authority = authority.substr(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
      auto close = authority.find(']');
      if (close == std::string_view::npos) return std::nullopt;
      host = authority.substr(0, close + 1);
      for (char c : host.substr(1, host.size() - 2))
        if (!IsHex(c) && c != ':' && c != '.') return std::nullopt;
      std::string_view after = authority.substr(close + 1);
      if (!after.empty()) {
        if (after.front() != ':') return std::nullopt;
        port = after.substr(1);
        if (port.empty()) return std::nullopt;
      }
    } else {
      // An unbracketed host cannot hold a colon: "a:b:80" splits at the last one, and "a:b" then
      // fails IsNameChar. IPv6 text therefore needs brackets.
      auto portColon = authority.rfind(':');
      if (portColon != std::string_view::npos) {
        host = authority.substr(0, portColon);
        port = authority.substr(portColon + 1);
        if (port.empty()) return std::nullopt;
      }
      for (char c : host)
        if (!IsNameChar(c) && c != '%') return std::nullopt;
      if (!ValidEscapes(host)) return std::nullopt;
    }
    if (!port.empty()) {
      // Five digits keep value at 99999 or less, so it cannot overflow int before the range check.
      if (port.size() > 5) return std::nullopt;
      int value = 0;
      for (char c : port) {
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
      }
      if (value > 65535) return std::nullopt;
      uri._port = value;
    }
    uri._host = AsciiLower(host);
  } else {
    uri._path = std::string(rest);
  }
  return uri;
}

std::string Uri::Authority() const {
  std::string out;
  if (!_userInfo.empty()) out += _userInfo + "@";
  out += _host;
  if (_port >= 0 && _port != DefaultPort(_scheme)) out += ":" + std::to_string(_port);
  return out;
}

std::string Uri::GetLeftPartPath() const {
  if (!_hasAuthority) return _scheme + ":" + _path;
  std::string path = _path;
  if (path.empty() && DefaultPort(_scheme) >= 0) path = "/";
  return _scheme + "://" + Authority() + path;
}

std::string Uri::EscapeDataString(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Unsigned, so the shift gives an index from 0 to 15: 0xC3 splits into 12 and 3, written
    // "%C3".
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

}  // namespace System
