/*
 * Checks both parsers through accepted texts with their exact tick counts and through refused
 * texts. Round-trip cases compare against ticks computed from a DateTime built from separate
 * fields, so an error in offset or fraction handling shows as a wrong number. Refused texts sit in
 * lists whose entries each reach a particular check, and the failing text is printed with the
 * assertion.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/runtime/date_time.h"
#include "platform/runtime/date_time_parse.h"

namespace System {
namespace {

TEST(DateTimeParseTest, RoundTripTextsReadAsUniversalTime) {
  struct Case {
    const char* text;
    std::int64_t ticks;
  };
  // The added ticks are the fraction ".1234567" that the rows below share. A "+02:00" row must
  // come out two hours earlier than this, a "-05:30" row five and a half hours later.
  const std::int64_t base = DateTime(2024, 3, 5, 10, 20, 30).Ticks() + 1234567;
  const Case cases[] = {
      {"0001-01-01T00:00:00.0000000", 0},
      {"2024-03-05T10:20:30.1234567", base},
      {"2024-03-05T10:20:30.1234567Z", base},
      {"2024-03-05T10:20:30.1234567+02:00", base - 2 * TimeSpan::TicksPerHour},
      {"2024-03-05T10:20:30.1234567-05:30", base + 5 * TimeSpan::TicksPerHour + 30 * TimeSpan::TicksPerMinute},
      {"2024-02-29T23:59:59.9999999", DateTime(2024, 3, 1).Ticks() - 1},
      {"9999-12-31T23:59:59.9999999", DateTime::MaxTicks},
  };
  for (const auto& c : cases) {
    const auto parsed = TryParseRoundTripUniversal(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(parsed->Ticks(), c.ticks) << c.text;
    EXPECT_EQ(parsed->Kind(), DateTimeKind::Utc) << c.text;
  }
}

TEST(DateTimeParseTest, AnythingButTheExactPatternIsRefused) {
  // Some entries fail by shape and others by value. ".123Z" makes only 24 characters, while in
  // ".12345678" the extra 8 is taken for a zone. The year 1 and year 9999 entries with offsets
  // have valid fields but leave the tick range after the offset is applied.
  for (const char* text : {"", "2024-03-05", "2024-03-05T10:20:30", "2024-03-05T10:20:30.123Z",
                           "2024-03-05T10:20:30.12345678", "2024-03-05 10:20:30.1234567",
                           " 2024-03-05T10:20:30.1234567", "2024-03-05T10:20:30.1234567 ",
                           "2024-03-05T10:20:30.1234567z", "2024-03-05T10:20:30.1234567+0200",
                           "2024-03-05T10:20:30.1234567+15:00", "24-03-05T10:20:30.1234567",
                           "2023-02-29T00:00:00.0000000", "2024-13-01T00:00:00.0000000",
                           "2024-04-31T00:00:00.0000000", "2024-03-05T24:00:00.0000000",
                           "2024-03-05T10:60:00.0000000", "0000-01-01T00:00:00.0000000",
                           "0001-01-01T00:00:00.0000000+01:00", "9999-12-31T23:59:59.9999999-01:00",
                           "2024-03-05T1a:20:30.1234567", "01/01/0001 00:00:00"}) {
    EXPECT_FALSE(TryParseRoundTripUniversal(text).has_value()) << text;
  }
}

TEST(DateTimeParseTest, ReadsBackWhatTheRoundTripFormatWrites) {
  // The second date has 789 ms plus 4321 ticks, a fraction of .7894321, so all seven digits must
  // survive the trip.
  for (const DateTime& date : {DateTime(), DateTime(2031, 7, 9, 4, 5, 6, 789, DateTimeKind::Utc).AddTicks(4321),
                               DateTime(1999, 12, 31, 23, 59, 59)}) {
    const auto parsed = TryParseRoundTripUniversal(date.ToString("o"));
    ASSERT_TRUE(parsed.has_value()) << date.ToString("o");
    // Only ticks are compared, because the parser gives kind Utc whatever kind the source had.
    EXPECT_EQ(parsed->Ticks(), date.Ticks());
  }
}

TEST(DateTimeParseTest, HttpDatesReadAsUniversalTime) {
  auto date = TryParseHttpDateUniversal("Tue, 03 Mar 2026 10:15:30 GMT");
  ASSERT_TRUE(date);
  EXPECT_EQ(date->Ticks(), DateTime(2026, 3, 3, 10, 15, 30).Ticks());
  EXPECT_EQ(date->Kind(), DateTimeKind::Utc);
  // 2024 is a leap year, so day 29 passes; the same day in 2026 is refused below.
  EXPECT_TRUE(TryParseHttpDateUniversal("Thu, 29 Feb 2024 23:59:59 UTC"));
  // Without a zone the text is 25 characters, under the minimum. A one-digit day shifts the later
  // separators, so index 7 holds "M" instead of a space.
  for (const char* bad : {"", "Tue, 03 Mar 2026 10:15:30", "Tue, 3 Mar 2026 10:15:30 GMT",
                          "Tue, 03 Mrz 2026 10:15:30 GMT", "Tue, 29 Feb 2026 10:15:30 GMT",
                          "Tue, 03 Mar 2026 24:00:00 GMT", "Xyz, 03 Mar 2026 10:15:30 GMT",
                          "Tue, 03 Mar 2026 10:15:30 +0100", "2026-03-03T10:15:30Z"})
    EXPECT_FALSE(TryParseHttpDateUniversal(bad)) << bad;
}

}  // namespace
}  // namespace System
