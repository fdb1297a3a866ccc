#pragma once
// An absolute address (scheme ":" ["//" authority] path ["?" query]
// ["#" fragment]), parsed strictly and without throwing: outside input that
// is not a well-formed absolute address gives no Uri. Scheme and host are
// kept in lower case, as the runtime's address class shows them; the path,
// query and fragment keep their escapes as written.
#include <optional>
#include <string>
#include <string_view>

namespace System {

class Uri {
 public:
  static std::optional<Uri> TryCreate(std::string_view text);

  const std::string& OriginalString() const { return _original; }
  const std::string& Scheme() const { return _scheme; }
  bool HasAuthority() const { return _hasAuthority; }
  const std::string& UserInfo() const { return _userInfo; }
  const std::string& Host() const { return _host; }
  // The port as written; -1 when none was written.
  int Port() const { return _port; }
  // The scheme's well-known port (http 80, https 443, ...), -1 when none.
  static int DefaultPort(std::string_view scheme);
  const std::string& AbsolutePath() const { return _path; }
  // "?" and the query, or empty when the address has no "?".
  const std::string& Query() const { return _query; }
  // "#" and the fragment, or empty.
  const std::string& Fragment() const { return _fragment; }

  // User information, host, and the port unless it is the scheme's default.
  std::string Authority() const;
  // Scheme, "://", authority and path (no query, no fragment); "scheme:path"
  // for an address without authority.
  std::string GetLeftPartPath() const;

  // The text with every byte but the unreserved characters (letters,
  // digits, "-", ".", "_", "~") written as "%XX" (upper-case hex): safe as
  // one path segment or one query value.
  static std::string EscapeDataString(std::string_view text);

 private:
  Uri() = default;
  std::string _original;
  std::string _scheme;
  bool _hasAuthority = false;
  std::string _userInfo;
  std::string _host;
  int _port = -1;
  std::string _path;
  std::string _query;
  std::string _fragment;
};

}  // namespace System
