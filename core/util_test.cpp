/*
 * Tests the flag, swap and copy-by-name helpers, together with the neighbouring callback,
 * clipboard and GUID text helpers. The copy-by-name test needs types with run-time descriptions,
 * so two small classes are declared and registered here for it. The other tests need no such
 * setup.
 */
#include "core/util.h"

#include <gtest/gtest.h>

#include "core/clipboard.h"
#include "core/extensions.h"
#include "core/guid_encoder.h"
#include "platform/engine/device/device.h"

namespace Quarn {
namespace {

TEST(UtilTest, OneShotAndSwitchFlags) {
  bool flag = true;
  EXPECT_TRUE(Util::Check(flag));
  EXPECT_FALSE(flag);
  EXPECT_FALSE(Util::Check(flag));
  EXPECT_TRUE(Util::CheckFalse(flag));
  EXPECT_TRUE(flag);
  EXPECT_FALSE(Util::CheckFalse(flag));

  // The four rows are every combination of check and stored flag. Only a difference between the
  // two gives On or Off, and the flag then follows check.
  struct Case {
    bool check, flagBefore;
    Util::Switch result;
    bool flagAfter;
  } cases[] = {{true, false, Util::Switch::On, true},
               {true, true, Util::Switch::Pass, true},
               {false, true, Util::Switch::Off, false},
               {false, false, Util::Switch::Pass, false}};
  for (auto c : cases) {
    bool f = c.flagBefore;
    EXPECT_EQ(Util::CheckSwitch(c.check, f), c.result);
    EXPECT_EQ(f, c.flagAfter);
  }
  EXPECT_EQ(static_cast<int>(Util::Switch::Off), 2);
}

TEST(UtilTest, Swaps) {
  std::string a = "a", b = "b";
  Util::Swap(a, b);
  EXPECT_EQ(a + b, "ba");
  std::vector<int> v{1, 2, 3};
  Util::Swap(v, 0, 2);
  EXPECT_EQ(v, (std::vector<int>{3, 2, 1}));
  // Index 3 is one past the last of three elements, the first value the range check must refuse.
  EXPECT_THROW(Util::Swap(v, 0, 3), System::IndexOutOfRangeException);
}

// The virtual destructor makes the class polymorphic, so the helpers can find the whole object
// behind a Pupil reference. Level is reachable only through its accessors, which means a copied
// level has passed through SetLevel.
struct Pupil {
  SYSTEM_CLASS(Pupil, "Quarn.Tests.Pupil", System::Object)
  static void Describe(auto& t) {
    t.Field("Name", &Pupil::Name)
        .Field("Score", &Pupil::Score)
        .Property("Level", &Pupil::Level, &Pupil::SetLevel)
        .Property("ReadOnly", &Pupil::ReadOnly);
  }

  virtual ~Pupil() = default;
  std::string Name;
  int Score = 0;
  int Level() const { return _level; }
  void SetLevel(int level) { _level = level; }
  int ReadOnly() const { return 7; }

 private:
  int _level = 0;
};
// Describes only its own field; Name is still found on a Monitor through its base, as the test
// below shows.
struct Monitor final : Pupil {
  SYSTEM_CLASS(Monitor, "Quarn.Tests.Monitor", Pupil)
  static void Describe(auto& t) { t.Field("OnDuty", &Monitor::OnDuty); }
  bool OnDuty = false;
};

SYSTEM_TYPE_REGISTRATION(RegisterUtilTestTypes, "Tests.Util", module) {
  module.Types<Pupil, Monitor>();
}

TEST(UtilTest, FieldsAndPropertiesByName) {
  RegisterUtilTestTypes();
  Monitor source;
  source.Name = "Ada";
  source.Score = 5;
  source.SetLevel(3);
  source.OnDuty = true;
  const Pupil& asPupil = source;
  EXPECT_EQ(std::any_cast<std::string>(Util::GetField(asPupil, "Name")), "Ada");
  EXPECT_EQ(std::any_cast<bool>(Util::GetField(asPupil, "OnDuty")), true);  // dynamic type
  // GetField looks among fields alone, so a property counts as missing.
  EXPECT_THROW(Util::GetField(source, "Level"), System::NullReferenceException);  // a property
  EXPECT_THROW(Util::GetField(source, "Missing"), System::NullReferenceException);

  // The source may be of a derived type: the member is looked up in the target's type and the
  // source is converted up to it.
  Pupil target;
  Util::CopyFieldOrProperty(target, source, "Score");
  Util::CopyFieldOrProperty(target, source, "Level");
  Util::CopyFieldOrProperty(target, source, "Missing");  // nothing
  EXPECT_EQ(target.Score, 5);
  EXPECT_EQ(target.Level(), 3);
  EXPECT_EQ(target.Name, "");
  // The property is found and read; it is the write that fails, as it was described without a
  // setter.
  EXPECT_THROW(Util::CopyFieldOrProperty(target, source, "ReadOnly"), System::NotSupportedException);
  Monitor other;
  // The other way round, a plain Pupil cannot be converted to Monitor. The exception comes before
  // any write, so OnDuty keeps its value.
  EXPECT_THROW(Util::CopyFieldOrProperty(other, target, "OnDuty"), System::ArgumentException);
  EXPECT_FALSE(other.OnDuty);
}

TEST(UtilTest, SafeInvokeSkipsAnAbsentCallback) {
  int calls = 0;
  std::function<void()> none;
  Extensions::SafeInvoke(none);
  std::function<void(int, int, int)> three = [&](int x, int y, int z) { calls += x + y + z; };
  Extensions::SafeInvoke(three, 1, 2, 3);
  Extensions::SafeInvoke([&](int x) { calls += x; }, 10);
  void (*nullFn)(int) = nullptr;
  Extensions::SafeInvoke(nullFn, 5);
  // 1 + 2 + 3 from the first callback and 10 from the lambda; the empty function and the null
  // pointer add nothing.
  EXPECT_EQ(calls, 16);
}

TEST(UtilTest, ClipboardIsTheDevices) {
  Eng::Device device;
  Eng::Device::Scope scope(device);
  Clipboard::SetText("https://lesson.example/?lessonId=x");
  EXPECT_EQ(device.Clipboard(), "https://lesson.example/?lessonId=x");
}

// Sixteen bytes are 128 bits, and 22 characters of 6 bits hold 132, so the last character carries
// just two of them. For a final byte of 0xfb these are 11, padded to 110000, or 48, which is "w".
TEST(GuidEncoderTest, TwentyTwoUrlSafeCharacters) {
  struct Case {
    std::array<std::uint8_t, 16> bytes;
    const char* text;
  } cases[] = {{{}, "AAAAAAAAAAAAAAAAAAAAAA"},
               {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, "AAECAwQFBgcICQoLDA0ODw"},
               {{0xfb, 0xfb, 0xfb, 0xfb, 0xfb, 0xfb, 0xfb, 0xfb, 0xfb, 0xfb, 0xfb, 0xfb, 0xfb,
                 0xfb, 0xfb, 0xfb},
                "-_v7-_v7-_v7-_v7-_v7-w"}};
  for (auto& c : cases) {
    auto guid = System::Guid::FromBytes(c.bytes);
    EXPECT_EQ(Text::Encoding::GuidEncoder::Encode(guid), c.text);
    EXPECT_EQ(Text::Encoding::GuidEncoder::Decode(c.text), guid);
  }
  // From text: the first three fields are little-endian in the bytes.
  EXPECT_EQ(Text::Encoding::GuidEncoder::Encode("03020100-0504-0706-0809-0a0b0c0d0e0f"),
            "AAECAwQFBgcICQoLDA0ODw");
  EXPECT_THROW(Text::Encoding::GuidEncoder::Encode("not a guid"), System::FormatException);
  // In turn: too short, too long, a character outside the alphabet, a padding sign, and a blank
  // inside a text of the right length.
  for (const char* bad : {"AAAAAAAAAAAAAAAAAAAAA", "AAAAAAAAAAAAAAAAAAAAAAA", "AAAAAAAAAAAAAAAAAAAA*A",
                          "AAAAAAAAAAAAAAAAAAAAA=", "AAAAAAAAAA AAAAAAAAAAA"}) {
    EXPECT_THROW(Text::Encoding::GuidEncoder::Decode(bad), System::FormatException) << bad;
  }
}

}  // namespace
}  // namespace Quarn
