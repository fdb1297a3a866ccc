/*
 * Checks GUID parsing and printing, then Base64 conversion and date-time arithmetic and
 * formatting, mostly with literal inputs and expected results. Tables of refused texts hold one
 * kind of mistake per entry, and the streamed text names the entry that failed.
 */
#include "platform/runtime/guid.h"

#include <gtest/gtest.h>

#include "platform/runtime/base64.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/exceptions.h"

namespace System {
namespace {

TEST(GuidTest, ParsesEveryStandardFormIntoTheBinaryLayout) {
  // The first three groups appear byte-reversed against the text, and the last eight bytes in
  // reading order.
  const std::array<std::uint8_t, 16> expected{0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                              0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
  for (const char* text : {"00112233-4455-6677-8899-aabbccddeeff",
                           "00112233445566778899AABBCCDDEEFF",
                           "{00112233-4455-6677-8899-AABBCCDDEEFF}",
                           "(00112233-4455-6677-8899-aabbccddeeff)",
                           "  00112233-4455-6677-8899-aabbccddeeff\n",
                           "{0x00112233,0x4455,0x6677,{0x88,0x99,0xaa,0xbb,0xcc,0xdd,0xee,0xff}}"}) {
    EXPECT_EQ(Guid::Parse(text).bytes, expected) << text;
  }
  EXPECT_EQ(Guid::Parse("00112233445566778899aabbccddeeff").ToString(),
            "00112233-4455-6677-8899-aabbccddeeff");
  // In order: empty text; the right length of 36 but a hyphen one place early; an underscore as
  // the last separator; brackets that do not match; a non-hex digit among 32 characters.
  for (const char* bad : {"", "0011223-4455-6677-8899-aabbccddeeff0",
                          "00112233-4455-6677-8899_aabbccddeeff", "{00112233-4455-6677-8899-aabbccddeeff)",
                          "g0112233445566778899aabbccddeeff"}) {
    EXPECT_THROW(Guid::Parse(bad), FormatException) << bad;
  }
}

TEST(Base64Test, RoundTripAndRefusals) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    // One and two leftover bytes need two and one padding signs. The bits of fb ff bf split into
    // 62, 63, 62, 63, which covers both non-alphanumeric signs.
    const char* text;
  } cases[] = {{{}, ""}, {{'f'}, "Zg=="}, {{'f', 'o'}, "Zm8="}, {{'f', 'o', 'o'}, "Zm9v"},
               {{0xfb, 0xff, 0xbf}, "+/+/"}};
  for (auto& c : cases) {
    EXPECT_EQ(Convert::ToBase64String(c.bytes), c.text);
    EXPECT_EQ(Convert::FromBase64String(c.text), c.bytes);
  }
  EXPECT_EQ(Convert::FromBase64String(" Zm\n9v "), (std::vector<std::uint8_t>{'f', 'o', 'o'}));
  // In order: an incomplete group of four, data after padding, a lone digit holding only 6 of the
  // 8 bits of a byte, and a character outside the alphabet.
  for (const char* bad : {"Zm9", "Zm=v", "Z===", "Zm9*"}) {
    EXPECT_THROW(Convert::FromBase64String(bad), FormatException) << bad;
  }
}

TEST(DateTimeTest, FieldsTicksAndFormats) {
  DateTime epoch(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
  EXPECT_EQ(epoch.Ticks(), DateTime::UnixEpochTicks);
  DateTime t(2024, 2, 29, 13, 5, 9, 42);
  EXPECT_EQ(t.Year(), 2024);
  EXPECT_EQ(t.Month(), 2);
  EXPECT_EQ(t.Day(), 29);
  EXPECT_EQ(t.Hour(), 13);
  EXPECT_EQ(t.Millisecond(), 42);
  EXPECT_EQ(t.DayOfWeek(), 4);  // a Thursday
  EXPECT_EQ(t.ToString("HH:mm:ss.fff"), "13:05:09.042");
  EXPECT_EQ(t.ToString("dd/MM/yyyy HH:mm"), "29/02/2024 13:05");
  // Single letters print without a leading zero, and hour 13 becomes 1 on the 12-hour clock.
  EXPECT_EQ(t.ToString("h:m tt"), "1:5 PM");
  EXPECT_EQ(t.ToString("'at' HH\\h"), "at 13h");
  EXPECT_EQ(DateTime(2026, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc).ToString("o"),
            "2026-01-01T00:00:00.0000000Z");
  EXPECT_EQ(t.AddDays(1).ToString("yyyy-MM-dd"), "2024-03-01");
  // One millisecond is 10,000 ticks, so 1500 of them make 15,000,000.
  EXPECT_EQ((t.AddMilliseconds(1500) - t).Ticks, 15'000'000);
  EXPECT_THROW(DateTime(2023, 2, 29), ArgumentOutOfRangeException);
  // Tick 0 is the lowest value, so one step back must be refused rather than wrap.
  EXPECT_THROW(DateTime(0).AddTicks(-1), ArgumentOutOfRangeException);
  EXPECT_THROW(t.ToString("Q"), FormatException);
}

}  // namespace
}  // namespace System
