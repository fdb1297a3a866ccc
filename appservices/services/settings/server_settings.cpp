/*
 * Interprets server-side settings that arrive as text: it compares versions, checks whom an A/B
 * test suits, and takes names, pages, integers and session rules out of option strings.
 * CompareToVersion and ExtractABTestParameterInt let exceptions for bad input reach the caller,
 * while TryParse turns them into false. For session rules, TryParse fills two sets through
 * SessionBasedSet::Create, and Check later picks one of them by its isNewUser argument. Check also
 * remembers in its object that it has logged a bad interval.
 */
#include "appservices/services/settings/server_settings.h"

#include <algorithm>

#include "appservices/services/platform_util/platform_utilities.h"
#include "appservices/services/settings/settings_json.h"
#include "core/log_util.h"
#include "core/time_util.h"
#include "platform/engine/device/engine_log.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/number_parse.h"
#include "platform/runtime/string_util.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::Account {

namespace {
int Sign(int a, int b) { return a == b ? 0 : (a > b ? 1 : -1); }

// A version component: an int32 (the runtime's integer style) of at least 0.
int VersionComponent(const std::string& text) {
  const int value = System::ParseInt32(text);
  if (value < 0) throw System::ArgumentOutOfRangeException("version", "Version's parameters must be greater than or equal to zero.");
  return value;
}

// Matching is exact, including case. "Default" anywhere in the list admits every value, even
// beside named entries.
bool Holds(const TextArray& list, const std::string& value) {
  if (!list || list->empty()) return true;
  const auto& items = *list;
  if (std::find(items.begin(), items.end(), "Default") != items.end()) return true;
  return std::find(items.begin(), items.end(), value) != items.end();
}
}  // namespace

int VersionSettings::CompareToVersion(const std::string& versionString) const {
  const auto parts = System::Split(versionString, '.');
  if (parts.size() < 2 || parts.size() > 4)
    throw System::ArgumentException("Version string portion was too short or too long.", "input");
  // Components a text lacks are -1, so they rank below any present one.
  int other[4] = {-1, -1, -1, -1};
  for (std::size_t i = 0; i < parts.size(); ++i) other[i] = VersionComponent(parts[i]);
  const int own[4] = {Major, Minor, Patch, -1};
  for (int i = 0; i < 4; ++i)
    if (int s = Sign(own[i], other[i])) return s;
  return 0;
}

Text CrossPromoApp::GetUrl() const {
  return Halcyra::Gamelib::Util::ShopUtil::IsAmazon() ? AppURLInAmazonStore : AppURLInPlayMarket;
}

System::DateTime LocalizationUpdateDetails::Date() const {
  return Quarn::TimeUtil::DateTimeFromUnixTimeStampMillis(DateLong);
}

bool ABTest::IsSuitableForLanguage(const std::string& language) const {
  return Holds(Languages, language);
}
bool ABTest::IsSuitableForCountry(const std::string& countryCode) const {
  return Holds(CountryCodes, countryCode);
}

Text ABTestOptionId::ExtractShortOptionName(const Text& fullName) {
  if (!fullName) return std::nullopt;
  // Without a "#", find gives npos and substr then returns the whole text.
  return fullName->substr(0, fullName->find('#'));
}

int ABTestOptionId::ExtractABTestParameterInt(const std::string& test, const std::string& paramName,
                                              int defaultValue) {
  const std::size_t hash = test.find('#');
  // A text without "#" is taken as parameters from start to end.
  std::string parameters = hash == std::string::npos ? test : test.substr(hash + 1);
  Eng::Debug::Log(Quarn::LogUtil::ColoredRed(parameters));
  std::string unescaped;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    // Only a backslash directly before a quote is dropped, so {\"n\":\"5\"} becomes {"n":"5"}.
    // Other backslashes are left for the JSON parser.
    if (parameters[i] == '\\' && i + 1 < parameters.size() && parameters[i + 1] == '"') {
      unescaped += '"';
      ++i;
    } else {
      unescaped += parameters[i];
    }
  }
  // The last argument turns off the parser's own exceptions. Bad JSON comes back as a discarded
  // value and is reported below as the runtime's FormatException.
  const auto json = nlohmann::json::parse(unescaped, nullptr, false);
  if (json.is_discarded() || !json.is_object())
    throw System::FormatException("The test's parameters are not a JSON object: " + unescaped);
  auto it = json.find(paramName);
  if (it == json.end()) return defaultValue;
  // Text and plain JSON values end in the same integer parse, so "5" and 5 both give 5, while 1.5
  // or true is rejected there.
  std::string value;
  if (it->is_string())
    value = it->get<std::string>();
  else if (it->is_number() || it->is_boolean())
    value = it->dump();  // read as their text, as a text map does
  else
    throw System::FormatException("The parameter '" + paramName + "' is not a text");
  return System::ParseInt32(value);
}

}  // namespace Halcyra::Gamelib::Account

namespace GameLib::Code::Account {

std::optional<std::string> AbTestsHelper::GetAbTestName(const std::optional<std::string>& abTest) {
  if (!abTest || abTest->empty()) return std::nullopt;
  return abTest->substr(0, abTest->find('_'));
}

std::optional<std::vector<std::string>> AbTestsHelper::GetAbTestPages(
    const std::optional<std::string>& abTest) {
  if (!abTest || abTest->empty()) return std::nullopt;
  const std::size_t underscore = abTest->find('_');
  if (underscore == std::string::npos) return std::nullopt;
  // Splitting starts after the first underscore, so later ones stay inside the pages:
  // "test_{a_1;b}" gives "a_1" and "b".
  std::string rest;
  for (char c : abTest->substr(underscore + 1))
    if (c != '{' && c != '}') rest += c;
  return System::Split(rest, ';');
}

SessionBasedSet SessionBasedSet::Create(const std::string& numbers, const std::string& session) {
  // The numbers keep the order of the text and are not sorted. Check relies on them ascending.
  SessionBasedSet set;
  for (const auto& piece : System::Split(numbers, ','))
    set.SessionNumbers.push_back(System::ParseInt32(piece));
  set.SessionInterval = System::ParseInt32(session);
  return set;
}

bool SessionBasedParameters::TryParse(const std::optional<std::string>& abTestString,
                                      std::optional<SessionBasedParameters>& result) {
  result.reset();
  if (!abTestString || abTestString->empty()) return false;
  // Splitting at either brace puts the content of the first pair at index 1: "test_{1,3;5}" gives
  // "test_", "1,3;5" and an empty piece.
  const auto braces = System::SplitAny(*abTestString, "{}");
  if (braces.size() < 2) return false;  // no braces
  const auto pieces = System::Split(braces[1], ';');
  if (pieces.size() != 2 && pieces.size() != 4) {
    Eng::Debug::LogError("Invalid format " + *abTestString);
    return false;
  }
  try {
    // Filled in a local first, so a number that fails to parse halfway leaves the caller's result
    // empty.
    SessionBasedParameters parameters;
    parameters.NewUserSet = SessionBasedSet::Create(pieces[0], pieces[1]);
    parameters.OldUserSet =
        pieces.size() == 4 ? SessionBasedSet::Create(pieces[2], pieces[3]) : parameters.NewUserSet;
    result = std::move(parameters);
    return true;
  } catch (const System::Exception&) {
    return false;
  }
}

bool SessionBasedParameters::Check(int session, bool isNewUser) const {
  const SessionBasedSet& set = isNewUser ? NewUserSet : OldUserSet;
  int last = 1;
  if (!set.SessionNumbers.empty()) {
    for (int number : set.SessionNumbers) {
      if (number == session) return true;
      // As the numbers ascend, no later one can match. With 3 and 7 listed, session 5 ends here
      // with false, whatever the interval.
      if (number > session) return false;
    }
    last = set.SessionNumbers.back();
  }
  // This also keeps a zero interval away from the remainder below. The flag is mutable because
  // Check is const, and it limits the error to one line per object.
  if (set.SessionInterval <= 0) {
    if (!_reportedInterval) {
      _reportedInterval = true;
      Eng::Debug::LogError("Session interval must be above 0: " +
                                std::to_string(set.SessionInterval));
    }
    return false;
  }
  // In 64 bits: the difference of two int32 values may not fit in one.
  const std::int64_t after = static_cast<std::int64_t>(session) - last;
  // With 3 and 7 listed and an interval of 5, session 12 is due (5 % 5 = 0) and 13 is not (6 % 5 =
  // 1). With no numbers listed, sessions 1, 6 and 11 are due.
  return after % set.SessionInterval == 0;
}

}  // namespace GameLib::Code::Account

namespace Quarn::AppServices::detail {

// The asset class is the only type registered here; the plain settings records are not.
void RegisterServerSettingsTypes(System::ModuleBuilder& module) {
  module.Types<Halcyra::Gamelib::Account::ApplicationConfig>();
}

}  // namespace Quarn::AppServices::detail
