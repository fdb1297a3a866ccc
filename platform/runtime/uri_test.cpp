/*
 * Checks that Uri::EscapeDataString keeps unreserved characters and percent-encodes the rest,
 * including slashes, a bare percent sign and both bytes of a two-byte character.
 */
#include "platform/runtime/uri.h"

#include <gtest/gtest.h>

namespace System {
namespace {

TEST(UriTest, EscapeDataStringKeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(Uri::EscapeDataString("aZ09-._~"), "aZ09-._~");
  EXPECT_EQ(Uri::EscapeDataString("a+b/c=d&e f?g#h%"), "a%2Bb%2Fc%3Dd%26e%20f%3Fg%23h%25");
  EXPECT_EQ(Uri::EscapeDataString("../x"), "..%2Fx");
  EXPECT_EQ(Uri::EscapeDataString("\xC3\xA9"), "%C3%A9");
  EXPECT_EQ(Uri::EscapeDataString(""), "");
}

}  // namespace
}  // namespace System
