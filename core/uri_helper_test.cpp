/*
 * Checks the address readers against tables of addresses and expected answers. Each test runs on a
 * device of its own, stores an address with SetDummyUrlString, reads it back through the helper
 * and, where logging matters, looks at the warnings that device collected. The decoders that take
 * their text as an argument are tested directly, without a stored address.
 */
#include "core/uri_helper.h"

#include <gtest/gtest.h>

#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Uri {
namespace {

// The device stands before the scope because members are built in order and destroyed in reverse:
// the scope needs a live device both when it opens and when it closes.
class UriHelperTest : public ::testing::Test {
 protected:
  std::vector<std::string> Warnings() { return device.Log().Messages(Eng::LogType::Warning); }
  Eng::Device device;
  Eng::Device::Scope scope{device};
};

TEST_F(UriHelperTest, QueryParametersOfTheCurrentAddress) {
  // A nullopt value means that no field has that name, while "" means the name is there with
  // nothing after its "=".
  struct Case {
    const char* address;
    const char* name;
    std::optional<std::string> value;
  };
  // Some rows need tracing. In "u=%zz%4" the first "%" has no hex digits after it and the second
  // has too few characters left, so both stay. In "a=1&lang;=x" the reference is unknown, so its
  // "&" remains, splits the query and leaves "lang;" as a name.
  const Case cases[] = {
      {"app://open?lessonId=abc&playerType=pupil", "lessonId", "abc"},
      {"app://open?lessonId=abc&playerType=pupil", "LESSONID", "abc"},
      {"app://open?lessonId=abc&playerType=pupil", "playerType", "pupil"},
      {"app://open?lessonId=abc&playerType=pupil", "region", std::nullopt},
      {"app://open?region=eu&region=us", "region", "eu,us"},
      {"app://open?Region=eu&region=&REGION=us", "region", "eu,,us"},
      {"app://open?debugPanel=", "debugPanel", ""},
      {"app://open?name=a+b%20c%2Bd", "name", "a b c+d"},
      {"app://open?flag", "flag", std::nullopt},
      {"app://open?a=1&amp;b=2", "b", "2"},
      {"app://open?a=1&#38;b=2", "b", std::nullopt},          // "#" starts the fragment
      {"app://open?a=x=y", "a", "x=y"},
      {"app://open?%61=1", "a", "1"},                       // names are decoded too
      {"app://open?t=%D0%9F%D1%80%D0%B8", "t", "При"},       // UTF-8 bytes
      {"app://open?t=%u041f%u0440", "t", "Пр"},              // UTF-16 units
      {"app://open?t=%uD83D%uDE00", "t", "\U0001F600"},      // a pair of units
      {"app://open?t=100%&u=%zz%4", "t", "100%"},            // lone "%" stays
      {"app://open?t=100%&u=%zz%4", "u", "%zz%4"},
      {"app://open?t=%FF", "t", "\uFFFD"},                   // not UTF-8
      {"app://open?t=caf\xC3\xA9", "t", "café"},
      {"app://open??x=1", "x", "1"},                         // second "?" dropped
      {"app://open?x=1#x=2", "x", "1"},                      // fragment is not query
      {"app://open?&lessonId=abc&", "lessonId", "abc"},
      {"app://open", "lessonId", std::nullopt},
      {"app://open?", "lessonId", std::nullopt},
      {"https://host:8080/p?lessonId=7", "lessonId", "7"},
      {"app://open?a=1&lang;=x", "lang;", "x"},               // unknown entity kept
  };
  for (auto& c : cases) {
    UriHelper::SetDummyUrlString(std::string(c.address));
    EXPECT_EQ(UriHelper::TryGetUrlQueryParameter(c.name), c.value) << c.address << " " << c.name;
  }
  // Holds for the whole table: a missing parameter in a well-formed address is no reason for a
  // warning.
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(UriHelperTest, CharacterReferencesAreDecodedBeforeSplitting) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Decimal 1055 is hex 41F, the letter "П". In the row of rejects, 0 lies below the accepted
  // range, "ZZ" is not hex, "&#;" has no digits and "&;" has no name, so all four stay as written.
  const Case cases[] = {
      {"a=1&amp;b=2", "a=1&b=2"},   {"a&#38;b&#x26;c&#X26;d", "a&b&c&d"},
      {"&lt;&gt;&quot;&apos;", "<>\"'"}, {"&#1055;&#x1F600;", "П\U0001F600"},
      {"&lang=en", "&lang=en"},     {"&unknown;", "&unknown;"},
      {"&#0;&#xZZ;&#;&;", "&#0;&#xZZ;&#;&;"}, {"&amp&amp;", "&amp&"},
  };
  for (auto& c : cases) EXPECT_EQ(UriHelper::HtmlDecode(c.text), c.expected) << c.text;

  auto fields = UriHelper::ParseQueryString("?x=1&#38;y=2&flag&");
  // The four fields are x, y, the nameless "flag" and the empty one opened by the closing "&".
  // ASSERT stops the test here on a wrong count, before the indexing below could run past the end.
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[1].name, "y");
  EXPECT_EQ(fields[2].name, std::nullopt);
  EXPECT_EQ(fields[2].value, "flag");
  EXPECT_EQ(fields[3].name, std::nullopt);
}

TEST_F(UriHelperTest, NoAddressMeansNoParameters) {
  // The first half runs on the empty string a new device holds, the second on an address set to
  // nullopt. Only GetURLFromPage and DummyUrlString would tell them apart.
  EXPECT_EQ(UriHelper::DummyUrlString(), std::string());
  EXPECT_EQ(UriHelper::TryGetUrlQueryParameter("lessonId"), std::nullopt);
  EXPECT_EQ(UriHelper::GetURLWithoutParameters(), std::nullopt);
  UriHelper::SetDummyUrlString(std::nullopt);
  EXPECT_EQ(UriHelper::GetURLFromPage(), std::nullopt);
  EXPECT_EQ(UriHelper::TryGetUrlQueryParameter("lessonId"), std::nullopt);
  EXPECT_EQ(UriHelper::GetURLWithoutParameters(), std::nullopt);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(UriHelperTest, MalformedAddressesHaveNoParametersAndAreLogged) {
  const char* addresses[] = {
      "no-scheme-here?lessonId=1", "?lessonId=1",           "1app://x?lessonId=1",
      "app://ho st/?lessonId=1",   "app://host:99999/?lessonId=1",
      "app://host:12a/?lessonId=1", "app://[::1/?lessonId=1", "app://host/\x01?lessonId=1",
      "://open?lessonId=1",        "app://ho%zzst/?lessonId=1",
  };
  for (const char* address : addresses) {
    // The log is emptied for each address so that the count below belongs to that address alone.
    device.Log().Clear();
    UriHelper::SetDummyUrlString(std::string(address));
    EXPECT_EQ(UriHelper::TryGetUrlQueryParameter("lessonId"), std::nullopt) << address;
    const std::string text(address);
    // No address in this table has a "#", so cutting at the first "?" is enough to build the
    // expected text.
    EXPECT_EQ(UriHelper::GetURLWithoutParameters(), text.substr(0, text.find('?'))) << address;
    // Two warnings, because the lookup and GetURLWithoutParameters each parse the address and each
    // log the failure.
    ASSERT_EQ(Warnings().size(), 2u) << address;
    EXPECT_EQ(Warnings()[0],
              "[UriHelper] The current address is not a well-formed absolute address; it has no "
              "parameters: " + std::string(address));
  }
}

// A malformed address loses its query and fragment too: everything from the
// first "?" or "#" on; one without either comes back unchanged.
TEST_F(UriHelperTest, AMalformedAddressWithoutParametersHasNoQueryOrFragment) {
  struct Case {
    const char* address;
    const char* expected;
  };
  // The cut falls at whichever mark comes first: in the second row the "#" stands before the "?".
  // The last row starts with "?", which gives a present but empty string, not nullopt.
  const Case cases[] = {
      {"app://ho st/lesson?lessonId=1#top", "app://ho st/lesson"},
      {"app://ho st/lesson#top?lessonId=1", "app://ho st/lesson"},
      {"no-scheme-here", "no-scheme-here"},
      {"?lessonId=1", ""},
  };
  for (const auto& c : cases) {
    UriHelper::SetDummyUrlString(std::string(c.address));
    EXPECT_EQ(UriHelper::GetURLWithoutParameters(), std::string(c.expected)) << c.address;
  }
}

TEST_F(UriHelperTest, AddressWithoutParameters) {
  struct Case {
    const char* address;
    const char* expected;
  };
  // The expected texts are in parsed form: scheme and host in lower case with the case of the path
  // kept, port 443 dropped for https but 8443 kept, "/" added to an https address without a path,
  // and outer blanks removed.
  const Case cases[] = {
      {"app://lesson/start/index?x=1#top", "app://lesson/start/index"},
      {"APP://Lesson/Start?x=1", "app://lesson/Start"},
      {"https://user@host:443/a?b", "https://user@host/a"},
      {"https://host:8443", "https://host:8443/"},
      {"app://open?lessonId=1", "app://open"},
      {"mailto:someone@example.org?subject=x", "mailto:someone@example.org"},
      {"  app://open/x  ", "app://open/x"},
  };
  for (auto& c : cases) {
    UriHelper::SetDummyUrlString(std::string(c.address));
    EXPECT_EQ(UriHelper::GetURLWithoutParameters(), std::string(c.expected)) << c.address;
    // Reading leaves the stored text as it was set, blanks and capitals included.
    EXPECT_EQ(UriHelper::GetURLFromPage(), std::string(c.address));
  }
}

TEST_F(UriHelperTest, SimpleDecoders) {
  using P = QueryParameters;
  EXPECT_EQ(UriHelper::DecodeQueryParameters("app://a=1&b=2;a=3"), (P{{"a", "1,3"}, {"b", "2"}}));
  EXPECT_EQ(UriHelper::DecodeQueryParameters("app://host/path?x=1&y=2"),
            (P{{"host/path?x", "1"}, {"y", "2"}}));
  EXPECT_EQ(UriHelper::DecodeQueryParameters("no-scheme-here"), P{});
  // "d==e" loses its empty middle part, "k" has no value, the empty piece and "==" give no entry,
  // and "A" does not merge with "a".
  EXPECT_EQ(UriHelper::DecodeQueryParameters("app://a=b=c&d==e&k&&==&A=1"),
            (P{{"a", "b=c"}, {"d", "e"}, {"k", ""}, {"A", "1"}}));
  // With "&" as the only splitter, the ";" stays inside the value.
  EXPECT_EQ(UriHelper::DecodeQueryParameters("app://a=1;b=2", "&"), (P{{"a", "1;b=2"}}));
  EXPECT_EQ(UriHelper::DecodeQueryParameters("app://a=x%20y+z"), (P{{"a", "x%20y+z"}}));

  // Both "?" go and the fragment is no part of the query, which leaves "a=1;b=2&a=3" to split.
  auto uri = System::Uri::TryCreate("app://open??a=1;b=2&a=3#f");
  ASSERT_TRUE(uri);
  EXPECT_EQ(UriHelper::DecodeQueryParameters(&*uri), (P{{"a", "1,3"}, {"b", "2"}}));
  auto bare = System::Uri::TryCreate("app://open");
  EXPECT_EQ(UriHelper::DecodeQueryParameters(&*bare), P{});
  // A try block is used so that ParamName can be read from the exception; FAIL covers a call that
  // throws nothing.
  try {
    UriHelper::DecodeQueryParameters(static_cast<const System::Uri*>(nullptr));
    FAIL();
  } catch (const System::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "uri");
  }
}

TEST_F(UriHelperTest, EachDeviceHasItsOwnAddress) {
  UriHelper::SetDummyUrlString(std::string("app://open?lessonId=teacher"));
  // Declared outside the inner block so that it outlives the scope that makes it current. Once
  // that scope ends, the fixture's device is current again and still has its own address.
  Eng::Device other;
  {
    Eng::Device::Scope otherScope(other);
    EXPECT_EQ(UriHelper::TryGetUrlQueryParameter("lessonId"), std::nullopt);
    UriHelper::SetDummyUrlString(std::string("app://open?lessonId=pupil"));
  }
  EXPECT_EQ(UriHelper::TryGetUrlQueryParameter("lessonId"), "teacher");
}

}  // namespace
}  // namespace Quarn::Uri
