#pragma once
// The application's current address (the launch address, then each deep link
// received) and the readers of address query parameters. The address is
// outside input: one that is not a well-formed absolute address reads as
// having no parameters, with a warning in the log, and never throws.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/uri.h"

namespace Quarn::Uri {

// Key-value pairs in order of first appearance, keys unique.
using QueryParameters = std::vector<std::pair<std::string, std::string>>;

class UriHelper {
 public:
  // The current address of the current device (absent until start-up stores
  // the launch address; a deep link replaces it).
  static const std::optional<std::string>& DummyUrlString();
  static void SetDummyUrlString(std::optional<std::string> url);

  // Default splitters of DecodeQueryParameters ("&" and ";"), and the ones the
  // start-up code hands to TryGetUrlQueryParameter ("&"), which ignores them.
  static constexpr std::string_view ParameterSplitters = "&;";
  static constexpr std::string_view ParameterSplitters2 = "&";

  // The value of a query parameter of the current address: names compare
  // ignoring case, values are web-query decoded, a name given several times
  // gives its values joined with ",". Absent when the address is absent,
  // empty or malformed, or has no such name; an empty value is present.
  static std::optional<std::string> TryGetUrlQueryParameter(
      std::string_view name, std::string_view splitters = ParameterSplitters2);

  static std::optional<std::string> GetURLFromPage();
  // Scheme, authority and path of the current address; absent when it is
  // absent or empty. A malformed address is returned without its query and
  // fragment (the text before the first "?" or "#").
  static std::optional<std::string> GetURLWithoutParameters();

  // The simple decoders: split at any splitter, then at "=", no escapes
  // decoded, repeated keys joined with ",". An absent address object is an
  // ArgumentNullException ("uri").
  static QueryParameters DecodeQueryParameters(
      const System::Uri* uri, std::optional<std::string_view> splitters = std::nullopt);
  // Everything after the first "://" of the text (empty without one).
  static QueryParameters DecodeQueryParameters(
      std::string_view url, std::optional<std::string_view> splitters = std::nullopt);

  // The web-query reading of a query component ("?a=1&b=2"): names with
  // their values in order, fields without "=" under no name.
  struct QueryField {
    std::optional<std::string> name;
    std::string value;
  };
  static std::vector<QueryField> ParseQueryString(std::string_view query);
  // Web-query decoding of one name or value: "+" is a blank, "%XX" a byte,
  // "%uXXXX" a UTF-16 unit, bytes read as UTF-8; a lone "%" stays.
  static std::string UrlDecode(std::string_view text);
  // Decodes HTML character references (named and numeric).
  static std::string HtmlDecode(std::string_view text);
};

}  // namespace Quarn::Uri
