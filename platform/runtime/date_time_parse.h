#pragma once
// Reading date-time texts back: the round-trip pattern ("o"), exactly as the
// runtime's exact parse with the invariant culture reads it, and the HTTP
// date of response headers.
#include <optional>
#include <string_view>

#include "platform/runtime/date_time.h"

namespace System {

// The "o" form read exactly: "yyyy-MM-ddTHH:mm:ss.fffffff" (four-digit year,
// two-digit fields, seven fraction digits) followed by nothing, "Z", or an
// offset "+hh:mm" / "-hh:mm". A text without a zone is universal time (the
// runtime's AssumeUniversal); an offset is taken off. The result is in
// universal time (kind Utc). None for any other text, a field out of its
// range, or a date outside the representable range once the offset is
// applied.
std::optional<DateTime> TryParseRoundTripUniversal(std::string_view text);

// An HTTP date in its RFC 1123 form, "ddd, dd MMM yyyy HH:mm:ss GMT" (the
// "r" pattern; "UTC" and "Z" are read as GMT too; day names are not
// checked against the date), in universal time. None for anything else.
std::optional<DateTime> TryParseHttpDateUniversal(std::string_view text);

}  // namespace System
