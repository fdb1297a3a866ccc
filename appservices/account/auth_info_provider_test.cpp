/*
 * Exercises the provider on a simulated device whose storage, configuration, log and data folder
 * come from AccountDevice, with fakes behind the Android bridge for the package manager and the
 * advertising id. The fixture puts an account and a provider in the permanent layer and
 * initializes them, so account->Reset() reaches the provider. A second AuthInfoProvider built in a
 * test plays the next run over the same stores; it is not initialized and therefore does not
 * follow resets. Many checks compare complete lists of log messages, so the log is cleared just
 * before the step under test and one extra line fails it.
 */
#include "appservices/account/auth_info_provider.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "appservices/account/account_test_support.h"
#include "appservices/account/device_id_helper.h"
#include "platform/engine/assets/atomic_file.h"
#include "engine/util/device_util.h"
#include "platform/engine/device/android_bridge.h"
#include "platform/engine/device/gui_utility.h"
#include "platform/engine/assets/player_prefs.h"
#include "platform/engine/device/system_info.h"
#include "platform/runtime/base64.h"

namespace Halcyra::Gamelib::Account {
namespace {

using Testing::AccountDevice;
using Testing::TestAccount;

// Installed packages by name, each with a data folder under a test folder;
// any other name is "not installed".
class FakePackageManager : public Eng::Android::IPackageManager {
 public:
  bool HasLaunchIntent(const std::string&) override { return false; }
  void StartLaunchIntent(const std::string&) override {}
  std::string GetApplicationDataDir(const std::string& packageName, int flags) override {
    // Recorded before anything can throw, so a test can check the flags of a failed lookup too.
    lastFlags = flags;
    // A set failure wins over the installed packages, so it also hits a name that is present.
    if (failure) throw std::runtime_error(*failure);
    auto it = installed.find(packageName);
    // Both failures are plain runtime_errors, so the message alone lets the caller tell a missing
    // package, which is passed over quietly, from a real failure, which is logged.
    if (it == installed.end())
      throw std::runtime_error("android.content.pm.PackageManager$NameNotFoundException: " + packageName);
    return it->second;
  }
  std::map<std::string, std::string> installed;
  std::optional<std::string> failure;
  int lastFlags = 0;
};

// Plays the possible answers of the advertising service: an exception when fail is set, no info
// object when id is empty, otherwise the id with its tracking limit. fail is looked at first, so
// it holds whatever id contains.
class FakeAdvertisingId : public Eng::Android::IAdvertisingIdClient {
 public:
  std::optional<Eng::Android::AdvertisingIdInfo> GetAdvertisingIdInfo() override {
    if (fail) throw std::runtime_error("Play services are missing");
    if (!id) return std::nullopt;
    return Eng::Android::AdvertisingIdInfo{*id, limitAdTracking};
  }
  std::optional<std::string> id;
  bool limitAdTracking = false;
  bool fail = false;
};

// Turns standard base64 into the URL form that JSON Web Tokens use, without padding. The 14 bytes
// of {"alg":"none"} encode to 20 characters with one '=' at the end, so 19 remain.
std::string Base64Url(const std::string& text) {
  std::string out = System::Convert::ToBase64String(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  while (!out.empty() && out.back() == '=') out.pop_back();
  // Swaps the two characters that differ between the alphabets: '+' becomes '-' and '/' becomes
  // '_'.
  for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
  return out;
}
// Builds a three-part token around the payload. The last part is the same constant for every
// payload, so it signs nothing, which is enough for a reader that checks no signature. Equal
// payloads give equal tokens.
std::string Token(const std::string& payload) {
  return Base64Url(R"({"alg":"RS256","typ":"JWT"})") + "." + Base64Url(payload) + ".c2lnbmF0dXJl";
}

// Builds the provider as a running application has it. The order matters: the account has to be in
// the permanent layer before Initialize, because the provider looks it up there and fails without
// it.
struct AuthFixture : ::testing::Test {
  AuthFixture() {
    account = std::make_shared<TestAccount>();
    Quarn::Service::ServiceContainer::Add<AccountBase>(Quarn::Service::ServiceContainer::PermanentLayerId, account);
    provider = std::make_shared<AuthInfoProvider>();
    Quarn::Service::ServiceContainer::Add<AuthInfoProvider>(Quarn::Service::ServiceContainer::PermanentLayerId,
                                                            provider);
    Quarn::Service::ServiceContainer::PermanentServices()->Initialize();
  }
  // The messages of every log type in one list, for tests that must also notice a line of a type
  // they did not expect.
  std::vector<std::string> AllLines() {
    std::vector<std::string> out;
    for (const auto& entry : d.Log().Entries()) out.push_back(entry.message);
    return out;
  }
  // Saves first, so the text read back from disk includes values that were still only in memory.
  std::string PreferencesFile() {
    Eng::PlayerPrefs::Save();
    std::ifstream in(d.localization.device.PersistentDataPath() / Eng::PlayerPrefs::kFileName);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Declared first, so it is built before the provider, whose constructor needs the storage
  // service and the configuration, and destroyed after it.
  AccountDevice d;
  std::shared_ptr<TestAccount> account;
  std::shared_ptr<AuthInfoProvider> provider;
};

TEST_F(AuthFixture, AnEmptyStoredDeviceIdIsReplacedOnRead) {
  const std::string unique = Eng::SystemInfo::DeviceUniqueIdentifier();
  for (const char* stored : {"\"\"", "\"00000000-0000-0000-0000-000000000000\"", "null"}) {
    d.storage->Set("Account.DeviceId", stored);
    // Starts at 1 so that the 0 expected below can only come from a write during the read of the
    // id.
    Eng::PlayerPrefs::SetInt("Account.IsClientGeneratedId", 1);
    // Each round reads through a provider of its own, so nothing that an earlier one has read can
    // hide the value just stored.
    AuthInfoProvider fresh;
    d.Log().Clear();
    EXPECT_EQ(fresh.DeviceId(), unique) << stored;  // headless: no advertising id
    EXPECT_EQ(Eng::PlayerPrefs::GetInt("Account.IsClientGeneratedId", -1), 0);
    EXPECT_FALSE(DeviceIdHelper::IsClientGeneratedId());
    // Settings are stored as JSON, hence the quotes around the id.
    EXPECT_EQ(d.storage->Get("Account.DeviceId"), "\"" + unique + "\"");
    EXPECT_EQ(d.Messages(Eng::LogType::Error),
              std::vector<std::string>{"Error AdvId System.NotSupportedException: No Android activity on this device"});
  }
  // A real id stays.
  d.storage->Set("Account.DeviceId", "\"kept-id\"");
  AuthInfoProvider fresh;
  EXPECT_EQ(fresh.DeviceId(), "kept-id");
}

TEST_F(AuthFixture, TheAdvertisingIdBecomesTheDeviceId) {
  // The test keeps its own pointer to the client and changes the answers after handing it to the
  // bridge.
  auto client = std::make_shared<FakeAdvertisingId>();
  Eng::Android::Bridge::SetAdvertisingIdClient(client);
  client->id = "ad-42";
  EXPECT_EQ(DeviceIdHelper::GetOrGenerateUniqueDeviceId(), "ad-42");
  // No Android id: the install id is the advertising id too.
  EXPECT_EQ(AuthInfoProvider::GenerateInstallId(), "ad-42");
  // The user limited ad tracking: the advertising id is used nowhere.
  client->limitAdTracking = true;
  EXPECT_EQ(DeviceIdHelper::GetOrGenerateUniqueDeviceId(), Eng::SystemInfo::DeviceUniqueIdentifier());
  EXPECT_EQ(Quarn::Engine::DeviceUtil::GetAdid(), "");
  EXPECT_EQ(AuthInfoProvider::GenerateInstallId(), Eng::SystemInfo::DeviceUniqueIdentifier());
  client->limitAdTracking = false;
  client->id.reset();  // no info object: the device's own identifier, quietly
  EXPECT_EQ(DeviceIdHelper::GetOrGenerateUniqueDeviceId(), Eng::SystemInfo::DeviceUniqueIdentifier());
  // The log has not been cleared since set-up, so this covers the usable, the limited and the
  // absent id together. Only the client that throws, next, may log an error.
  EXPECT_TRUE(d.Messages(Eng::LogType::Error).empty());
  client->fail = true;
  EXPECT_EQ(DeviceIdHelper::GetOrGenerateUniqueDeviceId(), Eng::SystemInfo::DeviceUniqueIdentifier());
  // A plain C++ exception is reported under the name System.Exception.
  EXPECT_EQ(d.Messages(Eng::LogType::Error),
            std::vector<std::string>{"Error AdvId System.Exception: Play services are missing"});
}

TEST_F(AuthFixture, TheInstallIdIsStoredOnlyByTheReset) {
  const std::string first = provider->InstallId();
  EXPECT_EQ(first, Eng::SystemInfo::DeviceUniqueIdentifier());  // no Android id, no advertising id
  EXPECT_EQ(provider->InstallId(), first);
  // Two reads have happened by now, and neither wrote the generated id to storage.
  EXPECT_FALSE(d.storage->Exists("kids.app_install_token"));

  // Set before the subscription, so the list below holds only what the reset raises.
  provider->SetAccountEmail("parent@example.com");
  std::vector<Text> emails;
  auto subscription = provider->AccountEmailChanged.Subscribe([&](const Text& email) { emails.push_back(email); });
  account->Reset();
  EXPECT_EQ(emails, std::vector<Text>{std::nullopt});
  EXPECT_EQ(d.storage->Get("kids.app_install_token"), "\"" + first + "\"");
  // The reset generates a new id, but from the same device identifiers, so the value comes out
  // unchanged.
  EXPECT_EQ(provider->InstallId(), first);

  account->Reset();  // no e-mail stored: no change event
  EXPECT_EQ(emails.size(), 1u);
}

TEST_F(AuthFixture, ResetClearsTheAuthenticationDataButNotTheDeviceId) {
  // This first read generates and stores the id that must still be there after both the logout and
  // the reset.
  const std::string deviceId = provider->DeviceId();
  provider->SetJwtAccessToken("jwt");
  provider->SetRefreshToken("refresh");
  provider->SetAccessTokens(std::make_shared<AccessTokensCollection>());
  provider->SetAccountEmail("parent@example.com");
  // Moves the clock off zero. A request time of 0 means no challenge, so a session stored at time
  // 0 would count as none.
  d.localization.device.StepFrames(3);
  provider->SetEmailChallengeSessionData("session", "Pat");
  provider->LastEmailChallengeSessionEmail().SetValue("parent@example.com");
  EXPECT_TRUE(provider->EmailChallengedThisSession());
  EXPECT_TRUE(provider->LoggedIn());

  // Logout keeps the header token and the install id.
  provider->ResetAccountAuthInfo();
  EXPECT_EQ(provider->JwtAccessToken(), "jwt");
  EXPECT_EQ(provider->RefreshToken(), std::nullopt);
  EXPECT_EQ(provider->AccessTokens(), nullptr);
  EXPECT_FALSE(provider->LoggedIn());
  EXPECT_EQ(provider->EmailChallengeSession().Value(), nullptr);
  EXPECT_EQ(provider->LastEmailChallengeSessionEmail().Value(), std::nullopt);
  EXPECT_FALSE(provider->EmailChallengedThisSession());
  EXPECT_FALSE(d.storage->Exists("kids.app_install_token"));

  // Set again because the logout above has already cleared it; otherwise the checks after the
  // reset would pass without the reset doing anything.
  provider->SetRefreshToken("refresh");
  account->Reset();
  EXPECT_EQ(provider->JwtAccessToken(), std::nullopt);
  EXPECT_EQ(provider->RefreshToken(), std::nullopt);
  // Looks into the store itself: clearing the token has to remove the key, not just make the
  // setting read as none.
  EXPECT_FALSE(provider->SecureStorage()->Exists("Account.RefreshToken"));
  EXPECT_EQ(provider->DeviceId(), deviceId);
  EXPECT_TRUE(d.storage->Exists("kids.app_install_token"));
}

// Five calls, three events. The first call sets none over none and the third repeats the address,
// so both stay silent; the change to "" and the change back to none each count.
TEST_F(AuthFixture, SettingTheCurrentEmailRaisesNothing) {
  std::vector<Text> emails;
  auto subscription = provider->AccountEmailChanged.Subscribe([&](const Text& email) { emails.push_back(email); });
  provider->SetAccountEmail(std::nullopt);
  provider->SetAccountEmail("a@example.com");
  provider->SetAccountEmail("a@example.com");
  provider->SetAccountEmail("");  // none and "" differ
  provider->SetAccountEmail(std::nullopt);
  EXPECT_EQ(emails, (std::vector<Text>{"a@example.com", "", std::nullopt}));
  EXPECT_EQ(d.storage->Exists("Account.Email"), false);
}

TEST_F(AuthFixture, TheChallengeSessionIsStoredAsJsonWithItsTime) {
  // Time has to pass before the session is stored, or the request time could not be above zero.
  d.localization.device.StepFrames(2);
  provider->SetEmailChallengeSessionData("s-1", "Pat");
  EXPECT_GT(provider->LastEmailChallengeRequestTime(), 0.0f);
  EXPECT_EQ(provider->SecureStorage()->Get("Account.LastCodeRequestEmail"),
            R"({"EmailChallengeSession":"s-1","UserName":"Pat"})");
  // This provider makes its own secure storage object, so the session it returns must come from
  // what the first one wrote.
  AuthInfoProvider again;
  ASSERT_NE(again.EmailChallengeSession().Value(), nullptr);
  EXPECT_EQ(again.EmailChallengeSession().Value()->UserName, "Pat");
  EXPECT_FALSE(again.EmailChallengedThisSession());  // the time lives for the run only
}

TEST_F(AuthFixture, SecretsLeaveTheGeneralPreferences) {
  // An older build left both in the clear.
  d.storage->Set("Account.RefreshToken", "\"old-refresh-secret\"");
  d.storage->Set("Account.LastCodeRequestEmail", R"({"EmailChallengeSession":"old-session","UserName":"Pat"})");
  // Puts both secrets into the preferences file on disk; without this, finding them absent from
  // that file later would prove little.
  d.storage->Save();
  AuthInfoProvider again;
  // The first read is what moves the value, so both settings are read before the general storage
  // is checked.
  EXPECT_EQ(again.RefreshToken(), "old-refresh-secret");
  ASSERT_NE(again.EmailChallengeSession().Value(), nullptr);
  EXPECT_EQ(again.EmailChallengeSession().Value()->EmailChallengeSession, "old-session");
  EXPECT_FALSE(d.storage->Exists("Account.RefreshToken"));
  EXPECT_FALSE(d.storage->Exists("Account.LastCodeRequestEmail"));

  again.SetRefreshToken("new-refresh-secret");
  const std::string preferences = PreferencesFile();
  // The old and the new token both contain this text, so one search rules out the moved value and
  // the freshly written one.
  EXPECT_EQ(preferences.find("refresh-secret"), std::string::npos);
  EXPECT_EQ(preferences.find("old-session"), std::string::npos);

  const auto file = again.SecureStorage()->FilePath();
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask keeps only the permission bits: 0600 lets the owner read and write, and nobody else.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // A new provider (the next run) reads the secret store.
  AuthInfoProvider next;
  EXPECT_EQ(next.RefreshToken(), "new-refresh-secret");
  // The log was not cleared during this test, so the moving, the writing and the reading back are
  // all covered.
  for (const auto& line : AllLines()) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST_F(AuthFixture, TheSecureStoreKeepsItsOwnValueOverAClearCopy) {
  // The secure value is written first and the clear copy afterwards, so the clear one is newer and
  // must still lose. The read then deletes it.
  provider->SetRefreshToken("kept-secret");
  d.storage->Set("Account.RefreshToken", "\"stale-secret\"");
  AuthInfoProvider next;
  EXPECT_EQ(next.RefreshToken(), "kept-secret");
  EXPECT_FALSE(d.storage->Exists("Account.RefreshToken"));
}

TEST_F(AuthFixture, AnUnreadableSecureStoreStartsEmptyWithoutQuotingIt) {
  provider->SetRefreshToken("r");
  {
    // Replaces the stored file with broken JSON whose unquoted word would show up in the log if
    // the error quoted the contents.
    std::ofstream out(provider->SecureStorage()->FilePath(), std::ios::trunc);
    out << "{\"Account.RefreshToken\": secret-garbage";
  }
  d.Log().Clear();
  // No setting has been read when the log is checked, so the constructor alone reads the file and
  // reports it.
  AuthInfoProvider next;
  EXPECT_EQ(d.Messages(Eng::LogType::Error),
            std::vector<std::string>{"[SecureStorage] The file 'secure_settings.json' does not read; it starts empty."});
  EXPECT_EQ(next.RefreshToken(), std::nullopt);
}

TEST_F(AuthFixture, TheAccountIdComesFromTheIdTokenPayload) {
  EXPECT_EQ(provider->GetAccountId(), std::nullopt);  // no tokens
  auto tokens = std::make_shared<AccessTokensCollection>();
  // The provider shares this object, so each IdToken assigned below takes effect without another
  // SetAccessTokens.
  provider->SetAccessTokens(tokens);
  EXPECT_EQ(provider->GetAccountId(), std::nullopt);  // no ID token
  tokens->IdToken = Token(R"({"AccountId":"acc-7","sub":"x"})");
  EXPECT_EQ(provider->GetAccountId(), "acc-7");
  // The same token again: this answer comes from the remembered pair, without decoding.
  EXPECT_EQ(provider->GetAccountId(), "acc-7");
  // A different token misses the cache. The number is returned as its JSON text.
  tokens->IdToken = Token(R"({"AccountId":12345})");
  EXPECT_EQ(provider->GetAccountId(), "12345");
  tokens->IdToken = Token(R"({"other":1})");
  EXPECT_EQ(provider->GetAccountId(), std::nullopt);
  // No signature is checked: an unsigned token and an expired one decode.
  tokens->IdToken = Base64Url(R"({"alg":"none"})") + "." + Base64Url(R"({"AccountId":"acc-8"})") + ".";
  EXPECT_EQ(provider->GetAccountId(), "acc-8");
  // The claim exp counts seconds since the start of 1970, so 1 is long past.
  tokens->IdToken = Token(R"({"AccountId":"acc-9","exp":1})");
  EXPECT_EQ(provider->GetAccountId(), "acc-9");
  // A failed decode would write an info line, so the missing AccountId above was an ordinary none
  // and not an error.
  EXPECT_TRUE(d.Messages(Eng::LogType::Log).empty());
}

TEST_F(AuthFixture, AnIdTokenThatDoesNotDecodeGivesNoneAndLogsNoToken) {
  auto tokens = std::make_shared<AccessTokensCollection>();
  provider->SetAccessTokens(tokens);
  tokens->IdToken = Token(R"({"AccountId":"acc-1"})");
  // Fills the cache, so the bad tokens below meet a remembered account id that must not be
  // returned for them.
  ASSERT_EQ(provider->GetAccountId(), "acc-1");
  struct Case {
    std::string token;
    std::string kind;
  };
  const std::string head = Base64Url(R"({"alg":"RS256","typ":"JWT"})");
  // The cases are a single part, four parts, a payload with characters outside the base64url
  // alphabet, a payload that is not JSON, and a replaced header before a good payload. The last
  // one decodes, but its AccountId is an array, which GetAccountId refuses by its own type check.
  const std::vector<Case> cases{
      {"only-one-part", "System.FormatException"},
      {"a.b.c.d", "System.FormatException"},
      {head + ".%%%secret%%%.c2ln", "System.FormatException"},
      {head + "." + Base64Url("{secret-not-json") + ".c2ln", "System.FormatException"},
      {"aGVhZA." + Base64Url(R"({"AccountId":"secret"})") + ".c2ln", "System.FormatException"},
      {head + "." + Base64Url(R"({"AccountId":["secret"]})") + ".c2ln", "System.FormatException"},
  };
  for (const auto& c : cases) {
    d.Log().Clear();
    tokens->IdToken = c.token;
    EXPECT_EQ(provider->GetAccountId(), std::nullopt) << c.token;
    const auto lines = d.Messages(Eng::LogType::Log);
    // An assertion that stops the test, because the next check reads the first line. With the
    // exact comparison there, it shows that neither the token nor any part of it was logged.
    ASSERT_EQ(lines.size(), 1u) << c.token;
    EXPECT_EQ(lines[0], "[AuthInfoProvider] The ID token does not decode: " + c.kind);
  }
  // The cache was left as it was.
  tokens->IdToken = Token(R"({"AccountId":"acc-1"})");
  // The payload is the same as at the start, so the token built from it equals the remembered one.
  EXPECT_EQ(provider->GetAccountId(), "acc-1");
}

TEST_F(AuthFixture, AMissingSiblingPackageReadsEmptyAndWritesQuietly) {
  // No package is entered here, so the fake answers every name as not installed.
  auto manager = std::make_shared<FakePackageManager>();
  Eng::Android::Bridge::SetPackageManager(manager);
  EXPECT_EQ(DeviceIdHelper::GetIdfvFromKeyChain(), "");
  EXPECT_EQ(manager->lastFlags, 128);
  d.Log().Clear();
  DeviceIdHelper::ResetIdfvInKeyChain();
  // The reset attempts a write and logs just that line; a package that is not there adds no error.
  EXPECT_EQ(AllLines(), std::vector<std::string>{"SetSharedString idfv_value"});
  EXPECT_EQ(AndroidSharedDataAccessor::GetSharedFilePath("com.mirovast.idfv_value", "shared"), std::nullopt);
  EXPECT_FALSE(AndroidSharedDataAccessor::SetSharedString("com.mirovast.idfv_value", "v"));
}

TEST_F(AuthFixture, TheSharedStoreIsOneFilePerKey) {
  auto manager = std::make_shared<FakePackageManager>();
  Eng::Android::Bridge::SetPackageManager(manager);
  // Only the path is made here. The folders do not exist until the first write creates them, as
  // the check for the file below shows.
  const auto dataDir = d.localization.device.PersistentDataPath() / "sibling";
  manager->installed["com.mirovast.idfv_value"] = dataDir.string();
  EXPECT_EQ(AndroidSharedDataAccessor::GetSharedFilePath("com.mirovast.idfv_value", "shared"),
            (dataDir / "files" / "shared").string());
  EXPECT_EQ(DeviceIdHelper::GetIdfv(), "");  // none yet: the device's own (empty) is written
  EXPECT_TRUE(std::filesystem::exists(dataDir / "files" / "shared"));
  DeviceIdHelper::SetIdfvInKeyChain("vendor-1");
  std::ifstream in(dataDir / "files" / "shared", std::ios::binary);
  // The file holds the bare value, with no JSON quotes and no line end.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "vendor-1");
  d.Log().Clear();
  EXPECT_EQ(DeviceIdHelper::GetIdfv(), "vendor-1");
  // With a value present GetIdfv only reads; a write would have added a SetSharedString line.
  EXPECT_EQ(AllLines(), std::vector<std::string>{"GetSharedString idfv_value"});
  DeviceIdHelper::ResetIdfvInKeyChain();
  EXPECT_EQ(DeviceIdHelper::GetIdfvFromKeyChain(), "");
}

TEST_F(AuthFixture, AWriteToTheSharedStoreThatDiesKeepsTheOldValue) {
  auto manager = std::make_shared<FakePackageManager>();
  Eng::Android::Bridge::SetPackageManager(manager);
  const auto dataDir = d.localization.device.PersistentDataPath() / "sibling";
  manager->installed["com.mirovast.idfv_value"] = dataDir.string();
  const auto file = dataDir / "files" / "shared";
  ASSERT_TRUE(AndroidSharedDataAccessor::SetSharedString("com.mirovast.idfv_value", "vendor-1"));
  // Killed after one byte: the reader still sees the whole old value, not
  // "v" or an empty file.
  Eng::AtomicWriteFaults::InterruptNextWriteAfter(1);
  d.Log().Clear();
  EXPECT_FALSE(AndroidSharedDataAccessor::SetSharedString("com.mirovast.idfv_value", "vendor-2"));
  EXPECT_EQ(d.Messages(Eng::LogType::Error).size(), 1u);
  // The failed write must leave the earlier file whole, since the reader belongs to another
  // package and could look at any moment.
  EXPECT_EQ(DeviceIdHelper::GetIdfvFromKeyChain(), "vendor-1");
  // A link planted beside it is never followed.
  const auto outside = d.localization.device.PersistentDataPath() / "outside";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // link is made.
  std::ofstream(outside) << "not yours";
  // The link sits at the name of the file plus ".tmp" and points outside the folder; a write that
  // opened that name and followed it would overwrite the outside file.
  std::filesystem::create_symlink(outside, file.string() + ".tmp");
  ASSERT_TRUE(AndroidSharedDataAccessor::SetSharedString("com.mirovast.idfv_value", "vendor-3"));
  EXPECT_EQ(DeviceIdHelper::GetIdfvFromKeyChain(), "vendor-3");
  std::ifstream in(outside, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not yours");
  // Neither the interrupted write nor the completed one may leave a temporary file behind.
  EXPECT_TRUE(Eng::AtomicWriteLeftovers(file.string()).empty());
}

// Another package's file is outside input: a link in its place is not
// followed, and a file far bigger than the one value it holds is not read.
// Neither case logs what the file holds.
TEST_F(AuthFixture, ASiblingsFileThatIsALinkOrTooBigReadsEmpty) {
  auto manager = std::make_shared<FakePackageManager>();
  Eng::Android::Bridge::SetPackageManager(manager);
  const auto dataDir = d.localization.device.PersistentDataPath() / "sibling";
  manager->installed["com.mirovast.idfv_value"] = dataDir.string();
  const auto file = dataDir / "files" / "shared";
  // This test writes the file itself and not through the accessor, so it has to make the folder
  // first.
  std::filesystem::create_directories(file.parent_path());
  const auto outside = d.localization.device.PersistentDataPath() / "outside";
  std::ofstream(outside) << "vendor-elsewhere";
  std::filesystem::create_symlink(outside, file);
  d.Log().Clear();
  EXPECT_EQ(DeviceIdHelper::GetIdfvFromKeyChain(), "");
  EXPECT_EQ(d.Messages(Eng::LogType::Warning),
            std::vector<std::string>{
                "GetSharedString com.mirovast.idfv_value: the file is a symbolic link; it is not read."});

  // Removes the link and not its target. Left in place, the next stream would write through it
  // into the outside file.
  std::filesystem::remove(file);
  std::ofstream(file, std::ios::binary) << std::string(AndroidSharedDataAccessor::kMaxSharedValueBytes, 'v');
  // Written as a number and not through the constant, so a change of the limit fails here.
  EXPECT_EQ(DeviceIdHelper::GetIdfvFromKeyChain(), std::string(4096, 'v')) << "the bound itself still reads";
  // One byte over the limit. Opening the stream empties the file first, so it holds exactly 4097
  // bytes and not the earlier ones as well.
  std::ofstream(file, std::ios::binary) << std::string(4097, 'w');
  d.Log().Clear();
  EXPECT_EQ(DeviceIdHelper::GetIdfvFromKeyChain(), "");
  EXPECT_EQ(d.Messages(Eng::LogType::Error),
            std::vector<std::string>{
                "GetSharedString com.mirovast.idfv_value failed: the file is larger than 4096 bytes"});
}

TEST_F(AuthFixture, PlatformFailuresAreLoggedAndNeverThrown) {
  // Headless: no activity.
  EXPECT_EQ(KeyChain::GetSharedString("idfv_value"), "");
  EXPECT_EQ(d.Messages(Eng::LogType::Error),
            std::vector<std::string>{"GetSharedFilePath com.mirovast.idfv_value failed: "
                                     "System.NotSupportedException: No Android activity on this device"});
  auto manager = std::make_shared<FakePackageManager>();
  Eng::Android::Bridge::SetPackageManager(manager);
  manager->failure = "SecurityException: denied";
  d.Log().Clear();
  // The path is looked up before anything is written, so the error names GetSharedFilePath
  // although a write was asked for.
  EXPECT_FALSE(AndroidSharedDataAccessor::SetSharedString("com.mirovast.idfv_value", "v"));
  EXPECT_EQ(d.Messages(Eng::LogType::Error),
            std::vector<std::string>{
                "GetSharedFilePath com.mirovast.idfv_value failed: System.Exception: SecurityException: denied"});
  // A data folder that cannot be made.
  manager->failure.reset();
  const auto blocker = d.localization.device.PersistentDataPath() / "blocker";
  std::ofstream(blocker) << "a file, not a folder";
  // The data folder is really a regular file, so the folder "files" cannot be made under it. This
  // time the path resolves and the write itself fails.
  manager->installed["com.mirovast.idfv_value"] = blocker.string();
  d.Log().Clear();
  EXPECT_FALSE(AndroidSharedDataAccessor::SetSharedString("com.mirovast.idfv_value", "v"));
  ASSERT_EQ(d.Messages(Eng::LogType::Error).size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the system's own error text open.
  EXPECT_EQ(d.Messages(Eng::LogType::Error)[0].rfind("SetSharedString com.mirovast.idfv_value failed: ", 0), 0u);
}

TEST_F(AuthFixture, TheClipboardTakesTheText) {
  Mirovast::Clipboard::SetText("lesson://42");
  EXPECT_EQ(Eng::GUIUtility::SystemCopyBuffer(), "lesson://42");
  Mirovast::Clipboard::SetTextByClick("debug text");
  // The second text replaces the first in the same system buffer.
  EXPECT_EQ(Eng::GUIUtility::SystemCopyBuffer(), "debug text");
}

// Uses a bare device and not the fixture, because the fixture registers a configuration asset and
// this test needs it absent.
TEST(AuthInfoProviderSetUp, NeedsTheConfigurationAndTheAccount) {
  Eng::Device device;
  Eng::Device::Scope scope(device);
  Quarn::AppServices::RegisterAppServicesTypes();
  EXPECT_THROW(AuthInfoProvider(), System::NullReferenceException);  // no "Configs/Config"
}

TEST_F(AuthFixture, InitializeNeedsAnAccount) {
  // Built while the permanent layer is still filled, since the constructor takes the storage
  // service from there; only Initialize is meant to fail.
  AuthInfoProvider lonely;
  // The account lives in the permanent layer; without one the lookup fails.
  Quarn::Service::ServiceContainer::PermanentServices()->Dispose();
  EXPECT_THROW(lonely.Initialize(), System::KeyNotFoundException);
}

}  // namespace
}  // namespace Halcyra::Gamelib::Account
