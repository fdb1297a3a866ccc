// The e-mail account front against the loopback server: the sign-up
// request, the error texts its callers get, and a wrong code's answer that
// renews the challenge session.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appservices/remote/remote_test_support.h"

namespace Halcyra::Gamelib::RemoteServices {
namespace {

using namespace Testing;

const char* kSignUp = "/auth/v3/existing_user_email_sign_up";

TEST(AccountV3, SignUpSendsTheEmailWithTheTokensAndStoresTheSession) {
  RemoteDevice d;
  d.GiveTokens("1");
  // No "date" header: the server clock is the device's.
  d.server.Serve("POST", kSignUp, Json200(R"({"email_challenge_session":"sess-9","user_name":"user-9"})"));
  d.Start();
  std::optional<std::pair<std::string, int>> result;
  d.front->StartSignUp("new@example.com", [&](const std::string& e, int code) { result.emplace(e, code); });
  ASSERT_TRUE(d.Pump([&] { return result.has_value(); }));
  // The code is the HTTP status of the held answer, so a success reports 200 with an empty text.
  EXPECT_EQ(*result, std::make_pair(std::string(), 200));
  const auto sent = d.ReceivedOn(kSignUp);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].target, kSignUp);
  // The exact text, two-space indent included, since the command writes its body with dump(2).
  EXPECT_EQ(sent[0].body, "{\n  \"email\": \"new@example.com\"\n}");
  EXPECT_EQ(sent[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(sent[0].Header("x-mirovast-access-token"), "access-1");
  EXPECT_EQ(sent[0].Header("x-mirovast-id-token"), "id-1");
  EXPECT_EQ(d.auth->EmailChallengeSession().Value()->EmailChallengeSession, "sess-9");
  EXPECT_NEAR(d.service->DeltaTime().TotalSeconds(), 0.0, 1.0);
  EXPECT_TRUE(d.LogsHoldNone({"new@example.com", "sess-9", "access-1"}));
}

// What the callers of sign-up hear for each ending.
TEST(AccountV3, SignUpErrorTextsAndCodes) {
  struct Case {
    const char* name;
    std::optional<ServedAnswer> answer;  // none: the command is stopped
    std::string error;
    int code;
  };
  ServedAnswer dropped;
  dropped.dropBeforeAnswer = true;
  // A 400 with a body ends at the first answer; the bare 400, the 405, the 500 and the dropped
  // connection are each tried three times before the completion. The dropped case has code 0
  // because no response is held.
  const std::vector<Case> cases{
      {"a 400 with an empty message", Status(400, "Bad Request", R"({"message":""})"), "UnknownError", 400},
      {"a 400 without a body", Status(400, "Bad Request"), "UnknownError", 400},
      {"a 405 with a message, three times", Status(405, "Method Not Allowed", R"({"message":"nope"})"), "nope", 405},
      {"an error body that does not read", Status(500, "Internal Server Error", "<html>oops</html>"),
       "UnknownError", 500},
      {"no answer at all", dropped, "UnknownError", 0},
      {"cancelled", std::nullopt, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteDevice d;
    d.GiveTokens("1");
    // Served in the cancelled case alone; the two-second delay leaves the command still under way
    // when Stop is called.
    ServedAnswer slow = Json200("{}");
    slow.delayMs = 2000;
    d.server.Serve("POST", kSignUp, c.answer ? *c.answer : slow);
    d.Start();
    std::vector<std::pair<std::string, int>> results;
    auto command =
        d.front->StartSignUp("new@example.com", [&](const std::string& e, int code) { results.emplace_back(e, code); });
    if (!c.answer) {
      // Stopping waits until the server has the request, so that a running download is cancelled
      // and not one still to be sent.
      ASSERT_TRUE(d.Pump([&] { return d.server.ReceivedCount() == 1; }));
      command->Stop();
    }
    ASSERT_TRUE(d.Pump([&] { return !results.empty(); }, 20));
    // The extra frames give a second completion the chance to show up; the comparison below would
    // then find two results instead of one.
    d.Device().StepFrames(50);
    EXPECT_EQ(results, (std::vector<std::pair<std::string, int>>{{c.error, c.code}}));
    // None of these endings reaches ProcessCommand, so no challenge session is stored.
    EXPECT_EQ(d.auth->EmailChallengeSession().Value(), nullptr);
    EXPECT_TRUE(d.LogsHoldNone({"new@example.com"}));
  }
  // A completion nobody listens to is fine.
  RemoteDevice d;
  d.GiveTokens("1");
  d.server.Serve("POST", kSignUp, Status(400, "Bad Request"));
  d.Start();
  auto command = d.front->StartSignUp("new@example.com", nullptr);
  // The command is watched through its own status here, as there is no callback to signal the end.
  ASSERT_TRUE(d.Pump([&] { return command->IsError(); }));
}

TEST(AccountV3, AWrongCodeRenewsTheChallengeSessionAndReportsTheMessage) {
  RemoteDevice d;
  d.GiveTokens("1");
  // The old session must be in place before the answer is sent, so that its replacement by sess-2
  // can be seen.
  d.auth->SetEmailChallengeSessionData("sess-1", "user-1");
  d.server.Serve("POST", "/auth/v3/answer_email_challenge",
                 Status(400, "Bad Request",
                        R"({"message":"WrongCode","email_challenge_session":"sess-2","user_name":"user-1"})"));
  d.Start();
  std::optional<std::string> error;
  d.front->SendAnswer("0000", [&](const std::string& e) { error = e; });
  ASSERT_TRUE(d.Pump([&] { return error.has_value(); }));
  EXPECT_EQ(*error, "WrongCode");
  EXPECT_EQ(d.ReceivedOn("/auth/v3/answer_email_challenge").size(), 1u);  // no retry
  EXPECT_EQ(d.auth->EmailChallengeSession().Value()->EmailChallengeSession, "sess-2");
  EXPECT_FALSE(d.auth->LoggedIn());
  // This 400 leaves the tokens alone; it is a 401 that clears the access tokens.
  EXPECT_EQ(d.auth->AccessTokens()->AccessToken, "access-1");
  const auto lines = d.account.Messages(Eng::LogType::Log);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "[Remote] AnswerEmailChallengeRemoteCommandV3 Email challenge session updated"),
            lines.end());
  // Exactly one warning: the command logs the message itself and goes straight to EndWithError,
  // past the base class that would log it again.
  EXPECT_EQ(d.account.Messages(Eng::LogType::Warning),
            std::vector<std::string>{"Remote AnswerEmailChallengeRemoteCommandV3 Error message received [400] WrongCode"});
  EXPECT_TRUE(d.LogsHoldNone({"sess-1", "sess-2", "0000"}));

  // Without a stored session the answer carries nulls.
  d.auth->EmailChallengeSession().SetValue(nullptr);
  // The body {} is not empty, so this 400 also ends at the first answer; it has no message, hence
  // UnknownError.
  d.server.Serve("POST", "/auth/v3/answer_email_challenge", Status(400, "Bad Request", "{}"));
  error.reset();
  d.front->SendAnswer("1111", [&](const std::string& e) { error = e; });
  ASSERT_TRUE(d.Pump([&] { return error.has_value(); }));
  EXPECT_EQ(*error, "UnknownError");
  const auto sent = d.ReceivedOn("/auth/v3/answer_email_challenge");
  // One request from each half of the test; a retry in either would raise the count.
  ASSERT_EQ(sent.size(), 2u);
  // Comparing parsed JSON leaves member order and spacing out of the check.
  EXPECT_EQ(Json::parse(sent[1].body), Json::parse(R"({"email_challenge_session":null,"user_name":null,"answer":"1111"})"));
}

}  // namespace
}  // namespace Halcyra::Gamelib::RemoteServices
