// User properties: the record's operations, the load and upload commands
// against the loopback server, the custom property sources they feed, and
// the concrete service that logs the user in and keeps the properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appservices/remote/remote_test_support.h"
#include "appservices/remote/user_remote_service.h"

namespace Halcyra::Gamelib::RemoteServices {
namespace {

using namespace Testing;
using Account::UserProperties;
using Mirovast::Core::RemoteServices::Commands::RemoteCommandUserPropertiesLoad;
using Mirovast::Core::RemoteServices::Commands::RemoteCommandUserPropertiesUpdate;

// Loading and uploading share this path and differ only in the method, so each Script or Serve
// call names GET or POST, while ReceivedOn(kProperties) returns both kinds together.
const char* kProperties = "/kids.app/userservice/v3/user/properties";

TEST(UserProperties, NamesWithDotsAndValueTexts) {
  UserProperties p;
  Text value;
  // Only TryGetUserProperty reports that a property is absent. GetString turns the same miss into
  // an empty string.
  EXPECT_FALSE(p.TryGetUserProperty("a.b", value));
  EXPECT_EQ(value, std::nullopt);
  EXPECT_EQ(p.GetString("a.b"), "");
  // SetString returns whether the stored text changed. UserRemoteService::SendUserProperty saves
  // the record only on true, so a wrong true would cost a needless save and a wrong false would
  // lose one.
  EXPECT_TRUE(p.SetString("a.b", "1"));
  EXPECT_FALSE(p.SetString("a_b", "1"));  // the same property, the same text
  EXPECT_TRUE(p.SetString("a_b", "2"));
  EXPECT_EQ(p.GetString("a.b"), "2");
  // Both spellings share one entry, kept under the underscore form. That form is also the key an
  // upload sends.
  EXPECT_EQ(p.Data->size(), 1u);
  EXPECT_EQ(p.Data->begin()->first, "a_b");
  EXPECT_EQ(UserProperties::RemoveDots("x.y.z"), "x_y_z");

  struct Case {
    std::string text;
    int asInt;
    bool asBool;
  };
  // The number must fit an int and fill the whole text: 2147483648 is one above the largest 32-bit
  // int and gives 0 instead of wrapping, and "4x" gives 0 instead of 4. A bool is true only for
  // the word "true" in either casing shown; "yes" and "42" are false.
  for (const Case& c : std::vector<Case>{{"42", 42, false},
                                         {"-7", -7, false},
                                         {"2147483648", 0, false},
                                         {"4x", 0, false},
                                         {"True", 0, true},
                                         {"TRUE", 0, true},
                                         {"false", 0, false},
                                         {"yes", 0, false},
                                         {"", 0, false}}) {
    p.SetString("v", c.text);
    EXPECT_EQ(p.GetInt("v"), c.asInt) << c.text;
    EXPECT_EQ(p.GetBool("v"), c.asBool) << c.text;
  }
  EXPECT_EQ(p.GetInt("missing"), 0);
  EXPECT_FALSE(p.GetBool("missing"));
  p.SetBool("flag", true);
  EXPECT_EQ(p.GetString("flag"), "True");
  p.SetBool("flag", false);
  EXPECT_EQ(p.GetString("flag"), "False");
  p.SetInt("n", -3);
  EXPECT_EQ(p.GetString("n"), "-3");
  // This is 2^53 + 1, which a double cannot hold. A conversion through double would end in 992, so
  // the exact text shows that the value stays an integer throughout.
  p.SetLong("big", 9007199254740993LL);
  EXPECT_EQ(p.GetString("big"), "9007199254740993");
}

// A device that already holds tokens and a jwt when Start is called, so its tests script only the
// properties path. It adds one int source, "score", with default 0, and counts the loaded events.
struct PropertiesDevice : RemoteDevice {
  PropertiesDevice() {
    GiveTokens("1");
    auth->SetJwtAccessToken(std::string("jwt-1"));
    score = std::make_shared<CustomPropertySource<int>>("score", "Test.Score", 0);
    service->CustomPropertySourcesContainer().Add(score);
    // The member has no initializer, so it is zeroed before the subscription that increments it
    // exists.
    loaded = 0;
    user->UserPropertiesLoaded().Subscribe([this] { ++loaded; });
  }
  // Reads the text in storage, not the record in memory, so a test can tell a value that is merely
  // held from one that was saved.
  std::string Stored() { return account.storage->Get("Account.UserProperties"); }
  template <class T>
  std::shared_ptr<T> Run() {
    auto command = service->template CreateAndStartRemoteCommand<T>({});
    // Every status but Unknown and Downloading ends the wait, a failure included, so a test that
    // needs success checks IsDone() itself. If pumping gives up, the test is marked failed but the
    // command is still returned.
    if (!Pump([&] { return command->Status() != CommandStatus::Unknown && command->Status() != CommandStatus::Downloading; }))
      ADD_FAILURE() << "the command did not end";
    return command;
  }
  std::shared_ptr<CustomPropertySource<int>> score;
  int loaded;
};

TEST(UserProperties, ALoadWithANewStampReplacesTheCopyAndFeedsTheSources) {
  PropertiesDevice d;
  // The answers are used in order, one for each load: a first stamp, the same stamp with another
  // score, then a new stamp with a score that is no number.
  d.server.Script("GET", kProperties,
                  {Json200(R"({"userLongId":4711,"lastModifiedDate":"d1","data":{"score":"5","other":"x"}})"),
                   Json200(R"({"userLongId":4711,"lastModifiedDate":"d1","data":{"score":"9"}})"),
                   Json200(R"({"userLongId":4711,"lastModifiedDate":"d2","data":{"score":"oops"}})")});
  d.Start();
  auto load = d.Run<RemoteCommandUserPropertiesLoad>();
  EXPECT_TRUE(load->IsDone());
  const auto sent = d.ReceivedOn(kProperties);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "GET");
  EXPECT_EQ(sent[0].body, "");
  EXPECT_EQ(sent[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(sent[0].Header("x-jwt-token"), "jwt-1");
  EXPECT_EQ(sent[0].Header("x-mirovast-access-token"), "access-1");
  EXPECT_EQ(sent[0].Header("x-mirovast-id-token"), "id-1");

  const auto& held = d.user->UserPropertiesSetting().Value();
  ASSERT_TRUE(held);
  EXPECT_EQ(held->userLongId, 4711);
  EXPECT_EQ(held->GetString("other"), "x");  // no source: stored, nowhere else
  // The text "5" has been parsed into the source's int setting, replacing its default of 0.
  EXPECT_EQ(d.score->StoredSetting().Value(), 5);
  EXPECT_EQ(d.loaded, 1);
  EXPECT_NE(d.Stored().find("\"other\""), std::string::npos);
  // A value from the server does not go back to it.
  EXPECT_TRUE(static_cast<TestRemoteService&>(*d.service).customProperties.empty());
  auto lines = d.account.Messages(Eng::LogType::Log);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[Remote] User properties loaded d1"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[Account] UserPropertiesLoaded!"), lines.end());

  // The same stamp: nothing changes, no event.
  d.Run<RemoteCommandUserPropertiesLoad>();
  // The second answer carried 9 and no "other". Score 5 and the surviving "x" show that an equal
  // stamp makes the load ignore the data entirely, without merging it.
  EXPECT_EQ(d.score->StoredSetting().Value(), 5);
  EXPECT_EQ(d.loaded, 1);
  EXPECT_EQ(d.user->UserPropertiesSetting().Value()->GetString("other"), "x");
  lines = d.account.Messages(Eng::LogType::Log);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[Remote] User properties loaded d1 no update needed"), lines.end());

  // A value that does not fit its setting leaves the setting alone.
  auto third = d.Run<RemoteCommandUserPropertiesLoad>();
  EXPECT_TRUE(third->IsDone());
  // One unusable value does not reject the answer: the record is replaced, its stamp becomes d2
  // and the event is raised, while the score keeps its 5.
  EXPECT_EQ(d.loaded, 2);
  EXPECT_EQ(d.score->StoredSetting().Value(), 5);
  EXPECT_EQ(d.user->UserPropertiesSetting().Value()->LastModifiedDate, "d2");
  // Neither a property value that failed to parse nor a token may reach the log.
  EXPECT_TRUE(d.LogsHoldNone({"oops", "jwt-1", "access-1"}));
}

TEST(UserProperties, AnUploadSendsTheWholeMapAndSavesOnlyWhatChanged) {
  PropertiesDevice d;
  auto record = std::make_shared<UserProperties>();
  record->LastModifiedDate = "d1";
  record->SetString("kept", "k");
  record->SetString("score", "3");
  d.user->UserPropertiesSetting().SetValue(record);
  // The source agrees with the record's "3", so the first upload finds nothing to change and
  // therefore nothing to save.
  d.score->StoredSetting().SetValue(3);
  d.server.Serve("POST", kProperties, Json200(R"({"lastModifiedDate":"d2"})"));
  d.Start();

  // Unchanged sources: nothing saved, the whole map still sent.
  const std::string before = d.Stored();
  auto update = d.Run<RemoteCommandUserPropertiesUpdate>();
  EXPECT_TRUE(update->IsDone());
  auto sent = d.ReceivedOn(kProperties);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].Header("x-jwt-token"), "jwt-1");
  EXPECT_EQ(sent[0].Header("x-mirovast-access-token"), "access-1");
  // The body is the bare map of names and texts, without the stamp that the record also holds.
  EXPECT_EQ(Json::parse(sent[0].body), Json::parse(R"({"kept":"k","score":"3"})"));
  EXPECT_EQ(d.Stored(), before);
  // The answer's stamp is held, and stored with the next save.
  EXPECT_EQ(d.user->UserPropertiesSetting().Value()->LastModifiedDate, "d2");
  const auto lines = d.account.Messages(Eng::LogType::Log);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[Remote] User properties update completedd2"), lines.end());

  // Only the source is changed here, not the record. The upload itself copies 8 into the record,
  // and that difference is what triggers the save.
  d.score->StoredSetting().SetValue(8);
  d.Run<RemoteCommandUserPropertiesUpdate>();
  sent = d.ReceivedOn(kProperties);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(Json::parse(sent[1].body), Json::parse(R"({"kept":"k","score":"8"})"));
  EXPECT_NE(d.Stored(), before);
  EXPECT_NE(d.Stored().find("\"8\""), std::string::npos);
  EXPECT_NE(d.Stored().find("\"d2\""), std::string::npos);
  // The quotes are part of the search, because a bare k or 8 could occur in unrelated log text.
  EXPECT_TRUE(d.LogsHoldNone({"\"k\"", "\"8\""}));
}

TEST(UserProperties, AnUploadWithoutACopyStartsOneAndALongBodyIsLoggedCut) {
  PropertiesDevice d;
  // At 35000 characters the key alone exceeds the 30000 that are logged, so the log line has to be
  // cut while the request must still carry the key in full.
  const std::string longKey(35000, 'k');
  auto longSource = std::make_shared<CustomPropertySource<int>>(longKey, "Test.Long", 1);
  d.service->CustomPropertySourcesContainer().Add(longSource);
  d.server.Serve("POST", kProperties, Json200(R"({"lastModifiedDate":"d1"})"));
  d.Start();
  // With no record held, the upload creates one and fills it from the current values of the
  // sources: 0 for the score and 1 for the long key.
  EXPECT_EQ(d.user->UserPropertiesSetting().Value(), nullptr);
  d.Run<RemoteCommandUserPropertiesUpdate>();
  const auto sent = d.ReceivedOn(kProperties);
  ASSERT_EQ(sent.size(), 1u);
  const Json body = Json::parse(sent[0].body);  // sent whole
  EXPECT_EQ(body["score"], "0");
  EXPECT_EQ(body[longKey], "1");
  ASSERT_TRUE(d.user->UserPropertiesSetting().Value());
  EXPECT_EQ(d.user->UserPropertiesSetting().Value()->GetString(longKey), "1");
  std::string logged;
  for (const auto& line : d.account.Messages(Eng::LogType::Log))
    if (line.rfind("[Remote] RemoteCommandUserPropertiesUpdate RequestData: ", 0) == 0) logged = line;
  const std::string prefix = "[Remote] RemoteCommandUserPropertiesUpdate RequestData: ";
  // The expected length is the prefix, 30000 characters of the body and the four dots that mark
  // the cut.
  ASSERT_EQ(logged.size(), prefix.size() + 30000 + 4);
  EXPECT_EQ(logged.substr(logged.size() - 4), "....");
}

TEST(UserProperties, TheUserServiceLogsInLoadsAndUploadsAskedChanges) {
  using Service = UserRemoteService<Account::UserDataBase>;
  // No tokens are given here, so the service has to sign up as a guest first. The user answer then
  // brings the jwt in its header.
  RemoteDevice d(std::make_shared<Service>());
  d.server.Serve("POST", "/auth/v3/guestSignUp", Json200(TokensBody("1")));
  d.server.Serve("POST", "/kids.app/userservice/v3/user/", Json200(R"({"country":"DE"})", {{"x-jwt-token", "jwt-1"}}));
  d.server.Serve("GET", kProperties, Json200(R"({"lastModifiedDate":"d1","data":{"lang":"en"}})"));
  d.server.Serve("POST", kProperties, Json200(R"({"lastModifiedDate":"d2"})"));
  d.Start();
  // The server data and the properties come from answers of their own; on
  // a loaded machine either may be taken first.
  ASSERT_TRUE(d.Pump([&] {
    const auto& held = d.user->UserPropertiesSetting().Value();
    return held && held->LastModifiedDate == "d1" && d.user->UserServerData().Value();
  }));
  EXPECT_EQ(d.user->UserServerData().Value()->Country, "DE");
  auto targets = d.server.Received();
  // Sign-up, user login and properties load make three requests. Only the place of the sign-up is
  // checked, since the other two need its tokens.
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_EQ(targets[0].target, "/auth/v3/guestSignUp");

  // The key is stored as ui_sound beside the loaded "lang", and the upload sends both because it
  // always carries the whole map.
  d.service->SendUserProperty("ui.sound", "False");
  // The server counts a request before the client has handled the answer, so a second wait is
  // needed until the stamp d2 is held.
  ASSERT_TRUE(d.Pump([&] { return d.server.ReceivedCount() == 4; }));
  ASSERT_TRUE(d.Pump([&] { return d.user->UserPropertiesSetting().Value()->LastModifiedDate == "d2"; }));
  const auto upload = d.server.Received()[3];
  EXPECT_EQ(upload.method, "POST");
  EXPECT_EQ(upload.path, kProperties);
  EXPECT_EQ(Json::parse(upload.body), Json::parse(R"({"lang":"en","ui_sound":"False"})"));
  // A repeated upload would need some frames to go out, so the count is checked again only after
  // twenty more.
  d.Device().StepFrames(20);
  EXPECT_EQ(d.server.ReceivedCount(), 4u);  // asked once, sent once
}

}  // namespace
}  // namespace Halcyra::Gamelib::RemoteServices
