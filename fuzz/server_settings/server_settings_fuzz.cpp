// What the settings server and the account server send: the settings
// records read from JSON, the A/B test texts inside them, and the ID token
// the account id is read from.
//
// Properties:
// - a record reads or the read throws nlohmann's JSON errors (a malformed
//   text, a member of the wrong kind), nothing else;
// - a record that read re-encodes canonically: written, read and written
//   again, it gives the same text;
// - the A/B test helpers give their value or throw one of the runtime's
//   exception kinds (System::Exception), as documented; the session-based
//   reader never throws;
// - an ID token's payload decodes or is a FormatException; the account id
//   read from any token is a value or none, never an exception.
//
// One device for the run, set up once as start-up leaves it for the account
// services (the permanent layer with the account and an auth info provider,
// initialised). The readers keep no state between texts but the provider's
// memory of the last token it decoded, so each input reads its token
// through a provider of its own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "appservices/account/account_test_support.h"
#include "appservices/account/auth_info_provider.h"
#include "appservices/services/settings/server_settings.h"
#include "fuzz/fuzz.h"
#include "platform/runtime/exceptions.h"

namespace {

using namespace Halcyra::Gamelib::Account;
using Quarn::AppServices::SettingsJson::FromJson;
using Quarn::AppServices::SettingsJson::ToJson;

template <class R>
void Record(const std::string& text, const char* name) {
  R record;
  try {
    record = FromJson<R>(text);
  } catch (const nlohmann::json::exception&) {
    return;
  }
  const std::string once = ToJson(record);
  std::string twice;
  try {
    twice = ToJson(FromJson<R>(once));
  } catch (const nlohmann::json::exception& e) {
    Fuzz::Fail("a written record reads", std::string(name) + ": " + e.what());
  }
  Fuzz::Require(once == twice, "a record re-encodes canonically", name);
}

void Records(const std::string& text) {
  Record<VersionSettings>(text, "VersionSettings");
  Record<RateUsSettings>(text, "RateUsSettings");
  Record<ABTestSet>(text, "ABTestSet");
  Record<AccountViewSettings>(text, "AccountViewSettings");
  Record<LocalizationUpdateDetails>(text, "LocalizationUpdateDetails");
  Record<CrossPromoBottomBarSettings>(text, "CrossPromoBottomBarSettings");
  Record<SurveySettings>(text, "SurveySettings");
  Record<UpdateDetails>(text, "UpdateDetails");
  Record<Halcyra::App::CrossPromoAppsWindowSettings>(text, "CrossPromoAppsWindowSettings");
}

void AbTests(const std::string& text) {
  try {
    (void)ABTestOptionId::ExtractABTestParameterInt(text, "level", 0);
  } catch (const System::Exception&) {
  }
  try {
    (void)VersionSettings{1, 2, 3}.CompareToVersion(text);
  } catch (const System::Exception&) {
  }
  (void)ABTestOptionId::ExtractShortOptionName(text);
  (void)GameLib::Code::Account::AbTestsHelper::GetAbTestName(text);
  (void)GameLib::Code::Account::AbTestsHelper::GetAbTestPages(text);
  std::optional<GameLib::Code::Account::SessionBasedParameters> parameters;
  (void)GameLib::Code::Account::SessionBasedParameters::TryParse(text, parameters);
}

struct Fixture {
  Testing::AccountDevice device;  // a device as start-up leaves it for the account services
  Fixture() {
    device.Log().SetLimit(256);  // what the readers log stays bounded over the run
    Quarn::Service::ServiceContainer::Add<AccountBase>(Quarn::Service::ServiceContainer::PermanentLayerId,
                                                       std::make_shared<Testing::TestAccount>());
    Quarn::Service::ServiceContainer::Add<AuthInfoProvider>(Quarn::Service::ServiceContainer::PermanentLayerId,
                                                            std::make_shared<AuthInfoProvider>());
    Quarn::Service::ServiceContainer::PermanentServices()->Initialize();
  }
};

void Token(const std::string& text) {
  // Not registered (the layer is closed): nothing remembered from the last
  // input's token.
  auto provider = std::make_shared<AuthInfoProvider>();
  auto tokens = std::make_shared<AccessTokensCollection>();
  tokens->IdToken = text;
  provider->SetAccessTokens(tokens);
  (void)provider->GetAccountId();
  // The same payload in a well-formed token.
  tokens->IdToken = "eyJhbGciOiJSUzI1NiJ9." +
                    System::Convert::ToBase64String(reinterpret_cast<const std::uint8_t*>(text.data()),
                                                    text.size()) +
                    ".c2ln";
  (void)provider->GetAccountId();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Records(text);
  AbTests(text);
  Token(text);
  return 0;
}
