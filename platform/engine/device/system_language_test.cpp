/*
 * Checks the language settings' defaults, that they are kept per device, and the names given for
 * language numbers. The first test changes one device inside a scope and then reads a second,
 * untouched one; the second test compares picked entries of the name table.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/device/device.h"
#include "platform/engine/device/system_language.h"

namespace Eng {
namespace {

TEST(SystemLanguageTest, ADeviceSpeaksEnglishInTheInvariantCultureUntilToldOtherwise) {
  Device first;
  Device second;
  {
    Device::Scope scope(first);
    EXPECT_EQ(DeviceLocale::SystemLanguage(), SystemLanguage::English);
    EXPECT_EQ(DeviceLocale::SystemLanguageName(), "English");
    EXPECT_EQ(DeviceLocale::CurrentCultureName(), "");
    DeviceLocale::SetSystemLanguage(SystemLanguage::Arabic);
    DeviceLocale::SetCurrentCultureName("ar-EG");
    EXPECT_EQ(DeviceLocale::SystemLanguageName(), "Arabic");
    EXPECT_EQ(DeviceLocale::CurrentCultureName(), "ar-EG");
  }
  // Opened after the first scope has ended, so these readings come from the second device, which
  // must still hold the defaults.
  Device::Scope scope(second);
  EXPECT_EQ(DeviceLocale::SystemLanguageName(), "English") << "per device";
  EXPECT_EQ(DeviceLocale::CurrentCultureName(), "");
}

TEST(SystemLanguageTest, NamesAreTheEnumerationsOwn) {
  struct Case {
    SystemLanguage language;
    const char* name;
  };
  // The picks include both ends of the table, 0 and 43, and the numbers just outside it, -1 and
  // 44, which must come back as digits.
  const Case cases[] = {
      {SystemLanguage::Afrikaans, "Afrikaans"},   {SystemLanguage::English, "English"},
      {SystemLanguage::Hungarian, "Hungarian"},   {SystemLanguage::Russian, "Russian"},
      {SystemLanguage::SerboCroatian, "SerboCroatian"}, {SystemLanguage::ChineseTraditional, "ChineseTraditional"},
      {SystemLanguage::Unknown, "Unknown"},       {SystemLanguage::Hindi, "Hindi"},
      {static_cast<SystemLanguage>(44), "44"},    {static_cast<SystemLanguage>(-1), "-1"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToString(c.language), c.name);
  // Pins the numbers themselves, which a name comparison alone would not do.
  EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
  EXPECT_EQ(static_cast<int>(SystemLanguage::Russian), 30);
}

}  // namespace
}  // namespace Eng
