// The device-id encryption against vectors computed apart from this code
// with the openssl command line (content/Tests/Remote/DeviceIdEncryption.json,
// which holds the test key and how the vectors were made).
#include <gtest/gtest.h>

#include <string>

#include "appservices/remote/remote_test_support.h"
#include "platform/runtime/exceptions.h"

namespace Halcyra::Gamelib::RemoteServices {
namespace {

using namespace Testing;
using Commands::RemoteCommandUtils;

TEST(DeviceIdEncryption, MatchesTheOpenSslVectorsByteForByte) {
  RemoteDevice d;
  const std::string key = d.testVectors["keyText"].get<std::string>();
  ASSERT_EQ(key.size(), 16u);
  ASSERT_GE(d.testVectors["cases"].size(), 5u);
  for (const auto& c : d.testVectors["cases"]) {
    const std::string plain = c["plain"].get<std::string>();
    const std::string expected = c["cipherBase64"].get<std::string>();
    SCOPED_TRACE(plain);
    // The configured key (the deployment setting) and the key given.
    EXPECT_EQ(RemoteCommandUtils::Encrypt(plain), expected);
    EXPECT_EQ(RemoteCommandUtils::Encrypt(plain, key), expected);
    EXPECT_EQ(RemoteCommandUtils::Encrypt(plain), RemoteCommandUtils::Encrypt(plain));  // fixed key and vector
    // Characters outside ASCII are sent as "?", one per character.
    if (c.contains("openSslPlain")) {
      EXPECT_EQ(RemoteCommandUtils::Encrypt(c["openSslPlain"].get<std::string>(), key), expected);
    }
  }
  EXPECT_NE(RemoteCommandUtils::Encrypt("a", key), RemoteCommandUtils::Encrypt("a", "TestKey-NotReal2"));
  EXPECT_TRUE(d.LogsHoldNone({key}));
}

TEST(DeviceIdEncryption, WithoutAKeyOfSixteenAsciiCharactersNothingIsEncrypted) {
  RemoteDevice d;
  for (const std::string& bad : {std::string(), std::string("short"), std::string("seventeen-chars!!"),
                                std::string("Ünïcode-key-1234")}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(RemoteCommandUtils::Encrypt("id", bad), System::ArgumentException);
    d.keyConfig->KeyText = bad;
    EXPECT_THROW(RemoteCommandUtils::Encrypt("id"), System::InvalidOperationException);
  }
}

}  // namespace
}  // namespace Halcyra::Gamelib::RemoteServices
