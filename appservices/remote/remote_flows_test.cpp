// The account server's command flows against a local HTTP server that
// plays the server's side with recorded answers: guest sign-up, token
// refresh, e-mail sign-in with its code, the user record, and what each
// failure answer leaves behind. Requests are asserted as the server read
// them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appservices/remote/remote_test_support.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/device/system_info.h"
#include "platform/runtime/date_time.h"

namespace Halcyra::Gamelib::RemoteServices {
namespace {

using namespace Testing;
using Commands::GuestSignUpRemoteCommandV3;
using Commands::RemoteCommandUserLogin;
using Commands::RemoteCommandUtils;

// Each test builds a RemoteDevice, puts the server's answers, stored tokens and settings in place,
// and only then calls Start, because the service may begin work of its own as soon as frames run.
// Pump steps the device until a condition holds; the assertions then compare three views of the
// same exchange: what the server received, what auth, user and service now hold, and what was
// logged. A device without tokens signs up as a guest first, so tests that want their own command
// sent at once call GiveTokens. Bodies go through BodyOf where only the JSON value matters and are
// compared as raw text where the layout matters too.
Json BodyOf(const ReceivedRequest& request) { return Json::parse(request.body); }

// No command is created here: Start on a device with no stored tokens is enough to make the
// service send the sign-up itself.
TEST(RemoteFlows, GuestSignUpStoresTheTokensAndTheServerClock) {
  RemoteDevice d;
  d.server.Serve("POST", "/auth/v3/guestSignUp",
                 Json200(TokensBody("1"), {{"Date", "Tue, 03 Mar 2026 10:15:30 GMT"}}));
  d.Start();
  ASSERT_TRUE(d.Pump([&] { return d.auth->AccessTokens() != nullptr; }));

  // The list is copied once and its size asserted before the first element is used, so a missing
  // request stops the test instead of reading past the end.
  const auto requests = d.server.Received();
  ASSERT_EQ(requests.size(), 1u);
  const auto& r = requests[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/auth/v3/guestSignUp");  // the base address's "/api/" is replaced
  EXPECT_EQ(r.Header("Content-Type"), "application/json");
  EXPECT_EQ(r.Header("Accept"), "application/json");
  EXPECT_EQ(r.Header("User-Agent"), "HalcyraLessons/1.0 (Android)");
  // There are no tokens yet at sign-up, so neither token header may be present, not even with an
  // empty value.
  EXPECT_FALSE(r.Header("x-jwt-token"));
  EXPECT_FALSE(r.Header("x-mirovast-access-token"));
  const std::string installId = d.auth->InstallId();
  // Raw text, not BodyOf: this pins the two-space indentation and shows that the install id is the
  // only field.
  EXPECT_EQ(r.body, "{\n  \"install_id\": \"" + installId + "\"\n}");

  EXPECT_EQ(d.auth->RefreshToken(), "refresh-1");
  EXPECT_EQ(d.auth->AccessTokens()->AccessToken, "access-1");
  EXPECT_EQ(d.auth->AccessTokens()->IdToken, "id-1");
  EXPECT_EQ(d.auth->AccessTokens()->ExpiresInSec, 3600);
  // The same instant as the Date header served above. From 1 January to 3 March is 31 + 28 + 2 =
  // 61 days, and 10:15:30 is about 0.43 of a day, which gives the 61.43 expected below.
  const System::DateTime serverTime(2026, 3, 3, 10, 15, 30, 0, System::DateTimeKind::Utc);
  // Compared to the tick, with no frame stepped since Pump returned.
  EXPECT_EQ(d.service->UtcServerTime().Ticks(), serverTime.Ticks());
  // The device clock starts on 2026-01-01: the server is about 61 days ahead.
  EXPECT_NEAR(d.service->DeltaTime().TotalDays(), 61.43, 0.01);
  EXPECT_EQ(d.service->LastCommandErrorResult(), nullptr);

  const auto lines = d.account.Messages(Eng::LogType::Log);
  const std::string address = d.server.Url("/auth/v3/guestSignUp");
  // Each line is looked up separately, so neither the order nor additional log lines matter.
  // Secret values appear as ***, while the lifetime of 3600 is left readable.
  for (const std::string& expected : std::vector<std::string>{
           "[Remote] GuestSignUpRemoteCommandV3 RequestData: {\n  \"install_id\": \"***\"\n}",
        "[Remote] GuestSignUpRemoteCommandV3 Starting downloading to " + address,
        std::string("[RemoteService] GuestSignUpRemoteCommandV3 Started"),
        std::string("[Remote] GuestSignUpRemoteCommandV3 Tokens received: refresh_token=*** access_token=*** "
                    "id_token=*** expires_in=3600"),
        std::string("[Remote] GuestSignUpRemoteCommandV3 complete with status Done")})
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
  EXPECT_TRUE(d.LogsHoldNone({"refresh-1", "access-1", "id-1", installId}));
}

// A stored refresh token makes the service try a refresh before a guest sign-up. The 401 must
// clear that token, otherwise the next round would send the same expired one again.
TEST(RemoteFlows, ARefreshAnswered401ClearsTheTokenAndSignsUpAsAGuestTenSecondsLater) {
  RemoteDevice d;
  // Reserved characters in the token must not change the query.
  d.auth->SetRefreshToken("r+t&x=1 /");
  d.server.Serve("GET", "/auth/v3/refreshTokens", Status(401, "Unauthorized", R"({"message":"expired"})"));
  d.server.Serve("POST", "/auth/v3/guestSignUp", Json200(TokensBody("2")));
  d.Start();
  // Both conditions are needed. The count reaches 1 when the server has read the request, which is
  // before the device has handled the answer; the cleared token marks the handling.
  ASSERT_TRUE(d.Pump([&] { return d.server.ReceivedCount() == 1 && !d.auth->RefreshToken(); }));
  const float failedAt = Eng::Time::UnscaledTime();
  ASSERT_TRUE(d.Pump([&] { return d.server.ReceivedCount() == 2; }));
  // failedAt is read after Pump returns and may lie slightly later than the start of the pause, so
  // the bound is 9.9 and not 10.
  EXPECT_GE(Eng::Time::UnscaledTime() - failedAt, 9.9f);
  // A second request at the server does not mean that its answer has arrived, so the tokens are
  // waited for separately.
  ASSERT_TRUE(d.Pump([&] { return d.auth->AccessTokens() != nullptr; }));

  const auto requests = d.server.Received();
  ASSERT_EQ(requests.size(), 2u);  // a 401 is not retried
  EXPECT_EQ(requests[0].method, "GET");
  // Character by character: + becomes %2B, & becomes %26, = becomes %3D, the space %20 and / %2F.
  // A bare & would end the token at "r+t" and begin a second parameter named x.
  EXPECT_EQ(requests[0].target, "/auth/v3/refreshTokens?refresh_token=r%2Bt%26x%3D1%20%2F");
  EXPECT_EQ(requests[0].body, "");
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(requests[1].target, "/auth/v3/guestSignUp");
  EXPECT_EQ(d.auth->RefreshToken(), "refresh-2");

  const auto errors = d.account.Messages(Eng::LogType::Error);
  ASSERT_FALSE(errors.empty());
  // rfind with start position 0 is a prefix test: it yields 0 only if the line begins with the
  // text. What follows "Message: " is left open.
  EXPECT_EQ(errors[0].rfind("[Remote] RefreshTokenRemoteCommand " + d.server.Url("/auth/v3/refreshTokens") +
                                "?refresh_token=*** finished with error 401-Unauthorized Message: ",
                            0),
            0u)
      << errors[0];
  // Both the plain and the encoded start of the token are searched for, since the address with its
  // query is part of the error line.
  EXPECT_TRUE(d.LogsHoldNone({"r+t", "r%2Bt", "refresh-2", "access-2"}));
}

// The whole account path, beginning without tokens: the sign-in has to wait for the guest sign-up,
// the code then swaps the guest tokens for the account's, and the logout clears them.
TEST(RemoteFlows, EmailSignInThenTheCodeSignsTheAccountIn) {
  RemoteDevice d;
  d.server.Serve("POST", "/auth/v3/guestSignUp", Json200(TokensBody("1")));
  d.server.Serve("POST", "/auth/v3/email_sign_in",
                 Json200(R"({"email_challenge_session":"sess-1","user_name":"user-1"})"));
  d.server.Serve("POST", "/auth/v3/answer_email_challenge",
                 Json200(R"({"refresh_token":"refresh-2","access_token":"access-2","id_token":"id-2",)"
                         R"("expires_in":60,"email":"kid@example.com"})"));
  std::vector<Text> emails;
  // Every notification is collected, so the comparison further down also fails if the address is
  // announced twice.
  d.auth->AccountEmailChanged.Subscribe([&](const Text& email) { emails.push_back(email); });
  d.Start();

  // An optional tells a callback that has not run from one that ran with an empty error text,
  // which is how success is reported.
  std::optional<std::pair<std::string, int>> signIn;
  d.front->StartSignIn("kid@example.com", [&](const std::string& error, int code) { signIn.emplace(error, code); });
  ASSERT_TRUE(d.Pump([&] { return signIn.has_value(); }));
  EXPECT_EQ(*signIn, std::make_pair(std::string(), 200));
  auto sent = d.ReceivedOn("/auth/v3/email_sign_in");
  ASSERT_EQ(sent.size(), 1u);
  // access-1 comes from the guest sign-up answer, so its presence proves that the sign-in was held
  // until those tokens had been stored.
  EXPECT_EQ(sent[0].Header("x-mirovast-access-token"), "access-1");
  EXPECT_EQ(sent[0].Header("x-mirovast-id-token"), "id-1");
  EXPECT_FALSE(sent[0].Header("x-jwt-token"));
  EXPECT_EQ(BodyOf(sent[0]), Json::parse(R"({"email":"kid@example.com"})"));
  // The session has to be kept between the two steps: SendAnswer is given only the code, and the
  // session and user name in its request come from here.
  ASSERT_TRUE(d.auth->EmailChallengeSession().Value());
  EXPECT_EQ(d.auth->EmailChallengeSession().Value()->EmailChallengeSession, "sess-1");
  EXPECT_EQ(d.auth->EmailChallengeSession().Value()->UserName, "user-1");
  EXPECT_TRUE(d.auth->EmailChallengedThisSession());
  // Asking for the code is not a login yet; only the accepted answer turns this true.
  EXPECT_FALSE(d.auth->LoggedIn());

  std::optional<std::string> answered;
  d.front->SendAnswer("1234", [&](const std::string& error) { answered = error; });
  ASSERT_TRUE(d.Pump([&] { return answered.has_value(); }));
  EXPECT_EQ(*answered, "");
  sent = d.ReceivedOn("/auth/v3/answer_email_challenge");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(BodyOf(sent[0]),
            Json::parse(R"({"email_challenge_session":"sess-1","user_name":"user-1","answer":"1234"})"));
  EXPECT_EQ(d.auth->AccountEmail(), "kid@example.com");
  EXPECT_EQ(emails, std::vector<Text>{std::string("kid@example.com")});
  EXPECT_TRUE(d.auth->LoggedIn());
  EXPECT_EQ(d.auth->RefreshToken(), "refresh-2");
  // The guest's access-1 has been replaced, so later commands act for the account.
  EXPECT_EQ(d.auth->AccessTokens()->AccessToken, "access-2");

  EXPECT_TRUE(d.LogsHoldNone({"kid@example.com", "sess-1", "1234", "access-1", "access-2", "refresh-2"}));

  // The checks follow without a frame in between, so they see what Logout itself clears, before
  // the service has a turn to fetch new guest tokens.
  d.front->Logout();
  EXPECT_FALSE(d.auth->LoggedIn());
  EXPECT_EQ(d.auth->RefreshToken(), std::nullopt);
  EXPECT_EQ(d.auth->AccessTokens(), nullptr);
  EXPECT_EQ(d.auth->EmailChallengeSession().Value(), nullptr);
}

// Each failure answer to a sign-in ends in the Part's result and leaves the
// stored account as it was.
TEST(RemoteFlows, FailureAnswersEndInTheirResultAndLeaveTheAccountAsItWas) {
  // One row of the table: what the server answers, and what the caller, the command and the server
  // must each have seen at the end.
  struct Case {
    const char* name;
    // Given in this order, the last one repeating: a single 500 in the list serves all three
    // tries.
    std::vector<ServedAnswer> answers;
    // Counts every sign-in request, the first try included, so 3 means two retries.
    std::size_t requests;
    CommandStatus status;
    // The HTTP status, or 0 when no complete answer arrived. A 200 that cannot be parsed keeps its
    // 200 and differs only in the command's status.
    int code;
    // The server's message if it sent one, UnknownError if it did not, and empty on success.
    std::string error;
    // Zero leaves the service's own time-out in place.
    double timeout = 0;
  };
  ServedAnswer dropped;
  dropped.dropBeforeAnswer = true;
  ServedAnswer cut = Json200(R"({"email_challenge_session":"new-sess","user_name":"new-user"})");
  // The connection ends inside the body, so the 200 already announced must not count: the row
  // expects code 0 and retries, as if nothing had come.
  cut.closeAfter = 10;
  ServedAnswer slow = Json200(R"({"email_challenge_session":"new-sess","user_name":"new-user"})");
  // Five times the 0.3 s time-out of its row, so each of the three tries runs out before the
  // answer.
  slow.delayMs = 1500;
  // The rows draw the line for retries: 5xx answers, lost connections and time-outs are tried
  // three times, while a 400 or an unreadable 200 ends after one request because asking again
  // would not change it.
  const std::vector<Case> cases{
      {"500 with a message, three times", {Status(500, "Internal Server Error", R"({"message":"boom"})")}, 3,
       CommandStatus::Error, 500, "boom"},
      {"503 without a body, three times", {Status(503, "Service Unavailable")}, 3, CommandStatus::Error, 503,
       "UnknownError"},
      {"400 ends at once", {Status(400, "Bad Request", R"({"message":"x"})")}, 1, CommandStatus::Error, 400, "x"},
      {"500 then success", {Status(500, "Internal Server Error"), Json200(R"({"email_challenge_session":"new-sess","user_name":"new-user"})")},
       2, CommandStatus::Done, 200, ""},
      {"malformed JSON", {Json200("{\"email_challenge_session\": ")}, 1, CommandStatus::ParsingError, 200,
       "UnknownError"},
      {"a record of the wrong kind", {Json200(R"({"email_challenge_session":17})")}, 1, CommandStatus::ParsingError,
       200, "UnknownError"},
      {"connection dropped before the answer", {dropped}, 3, CommandStatus::Error, 0, "UnknownError"},
      {"connection dropped in the body", {cut}, 3, CommandStatus::Error, 0, "UnknownError"},
      {"answers slower than the time-out", {slow}, 3, CommandStatus::Error, 0, "UnknownError", 0.3},
  };
  // A new device and server for each row, so that request counts, logs and the last error cannot
  // carry over from the row before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteDevice d;
    d.GiveTokens("1");
    // Known old values, so that a failure that clears or overwrites the stored session shows up
    // below.
    d.auth->SetEmailChallengeSessionData("old-sess", "old-user");
    d.server.Script("POST", "/auth/v3/email_sign_in", c.answers);
    if (c.timeout > 0) d.service->SetRequestTimeout(c.timeout);
    d.Start();
    int calls = 0;
    std::string error;
    // No row expects -1, so a code that was never delivered cannot pass for the 0 of a lost
    // connection.
    int code = -1;
    auto command = d.front->StartSignIn("kid@example.com", [&](const std::string& e, int k) {
      ++calls;
      error = e;
      code = k;
    });
    ASSERT_TRUE(d.Pump([&] { return calls > 0; }, 20));
    d.Device().StepFrames(400);  // nothing more comes
    // Retries stay hidden from the caller: three failed tries still end in one callback.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(command->Status(), c.status);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(d.ReceivedOn("/auth/v3/email_sign_in").size(), c.requests);
    const auto& stored = d.auth->EmailChallengeSession().Value();
    ASSERT_TRUE(stored);
    if (c.status == CommandStatus::Done) {
      EXPECT_EQ(stored->EmailChallengeSession, "new-sess");
      EXPECT_EQ(d.service->LastCommandErrorResult(), nullptr);
    } else {
      // Both fields are checked, since a partly read answer must not replace one of them and leave
      // the other.
      EXPECT_EQ(stored->EmailChallengeSession, "old-sess");
      EXPECT_EQ(stored->UserName, "old-user");
      ASSERT_TRUE(d.service->LastCommandErrorResult());
      EXPECT_EQ(d.service->LastCommandErrorResult()->ErrorCode, c.code);
      // Only a missing answer counts as a network error: true for code 0, false for a 503, and
      // false for a 200 that failed to parse.
      EXPECT_EQ(d.service->LastCommandErrorResult()->IsNetworkError, c.code == 0);
      EXPECT_EQ(d.service->LastCommandErrorResult()->InternalErrorMessage,
                "EmailSignInRemoteCommandV3:" + std::to_string(c.code));
    }
    // The tokens are the same: no failure here is a 401.
    ASSERT_TRUE(d.auth->AccessTokens());
    EXPECT_EQ(d.auth->AccessTokens()->AccessToken, "access-1");
    // No sign-up was sent, so the tokens were kept and not dropped and fetched anew.
    EXPECT_TRUE(d.ReceivedOn("/auth/v3/guestSignUp").empty());
    EXPECT_TRUE(d.LogsHoldNone({"kid@example.com", "access-1", "old-sess", "new-sess"}));
  }
}

// The command is sent with the old tokens, loses them to the 401, waits while a guest sign-up
// brings new ones, and is sent again without the caller noticing.
TEST(RemoteFlows, AFirst401SuspendsTheCommandUntilNewTokensCome) {
  for (bool twice : {false, true}) {
    SCOPED_TRACE(twice ? "401 twice" : "401 once");
    RemoteDevice d;
    d.GiveTokens("old");
    // The script grows with the case: 401 then 200 makes two sign-in requests, 401, 401 then 200
    // makes three.
    std::vector<ServedAnswer> answers{Status(401, "Unauthorized", R"({"message":"expired"})")};
    if (twice) answers.push_back(Status(401, "Unauthorized", R"({"message":"again"})"));
    answers.push_back(Json200(R"({"email_challenge_session":"sess-1","user_name":"user-1"})"));
    d.server.Script("POST", "/auth/v3/email_sign_in", answers);
    d.server.Serve("POST", "/auth/v3/guestSignUp", Json200(TokensBody("new")));
    d.Start();
    std::optional<std::string> error;
    d.front->StartSignIn("kid@example.com", [&](const std::string& e, int) { error = e; });
    ASSERT_TRUE(d.Pump([&] { return error.has_value(); }, 20));
    EXPECT_EQ(*error, "");
    const auto signIns = d.ReceivedOn("/auth/v3/email_sign_in");
    ASSERT_EQ(signIns.size(), twice ? 3u : 2u);
    EXPECT_EQ(signIns[0].Header("x-mirovast-access-token"), "access-old");
    // The headers must be built anew for every send; a resend of the first request as it was would
    // still carry access-old.
    for (std::size_t i = 1; i < signIns.size(); ++i) EXPECT_EQ(signIns[i].Header("x-mirovast-access-token"), "access-new");
    // Only the first 401 drops the tokens; the second is an error answer
    // that is retried.
    EXPECT_EQ(d.ReceivedOn("/auth/v3/guestSignUp").size(), 1u);
    const auto lines = d.account.Messages(Eng::LogType::Log);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[RemoteService] EmailSignInRemoteCommandV3 Suspended"),
              lines.end());
    const auto warnings = d.account.Messages(Eng::LogType::Warning);
    // The 401 that suspends the command is silent. Only the second, handled as an error, leaves a
    // warning, recognisable by its own message "again".
    if (twice)
      EXPECT_EQ(warnings, std::vector<std::string>{"Remote EmailSignInRemoteCommandV3 Error message received [401] again"});
    else
      EXPECT_TRUE(warnings.empty());
  }
}

// The tokens vanish while the command waits for its retry. It passed the token check on its first
// start, so the restart has to check again.
TEST(RemoteFlows, ACommandRestartedAfterItsTokensWentIsSuspendedNotSentWithout) {
  RemoteDevice d;
  d.GiveTokens("1");
  d.server.Script("POST", "/auth/v3/email_sign_in",
                  {Status(503, "Service Unavailable"),
                   Json200(R"({"email_challenge_session":"sess-1","user_name":"user-1"})")});
  ServedAnswer slowSignUp = Json200(TokensBody("2"));
  slowSignUp.delayMs = 1500;  // longer than the 5 s (device time) retry pause takes here
  d.server.Serve("POST", "/auth/v3/guestSignUp", slowSignUp);
  d.Start();
  std::optional<std::string> error;
  d.front->StartSignIn("kid@example.com", [&](const std::string& e, int) { error = e; });
  // Waits for the 503 to be handled: only now is the command in neither the queue nor in flight,
  // which is the state this test needs.
  ASSERT_TRUE(d.Pump([&] { return d.service->DelayedCommands().size() == 1; }));
  d.auth->SetAccessTokens(nullptr);  // another command's 401 dropped them
  ASSERT_TRUE(d.Pump([&] { return error.has_value(); }, 20));
  EXPECT_EQ(*error, "");
  const auto signIns = d.ReceivedOn("/auth/v3/email_sign_in");
  // Exactly two: the 503 and the success. A restart without tokens would show here as an
  // additional request, or below as a missing header.
  ASSERT_EQ(signIns.size(), 2u);
  EXPECT_EQ(signIns[0].Header("x-mirovast-access-token"), "access-1");
  EXPECT_EQ(signIns[1].Header("x-mirovast-access-token"), "access-2");
  EXPECT_EQ(signIns[1].Header("x-mirovast-id-token"), "id-2");
  const auto lines = d.account.Messages(Eng::LogType::Log);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[RemoteService] EmailSignInRemoteCommandV3 Suspended"),
            lines.end());
}

// Commands waiting for tokens would wait forever if the sign-up ended in failure, so its final
// error empties the queue and tells each caller.
TEST(RemoteFlows, AFailedGuestSignUpCancelsEveryQueuedCommand) {
  RemoteDevice d;
  d.server.Serve("POST", "/auth/v3/guestSignUp", Status(500, "Internal Server Error"));
  d.Start();
  std::vector<std::pair<std::string, int>> results;
  std::vector<RemoteCommandPtr> commands;
  // With no tokens stored, all three sign-ins queue up behind the same sign-up.
  for (int i = 0; i < 3; ++i)
    commands.push_back(d.front->StartSignIn("kid@example.com", [&](const std::string& e, int code) {
      results.emplace_back(e, code);
    }));
  ASSERT_TRUE(d.Pump([&] { return results.size() == 3; }, 20));
  for (const auto& command : commands) EXPECT_EQ(command->Status(), CommandStatus::Canceled);
  // A cancelled command reports no error text.
  EXPECT_EQ(results, (std::vector<std::pair<std::string, int>>(3, {"", 0})));
  // These are the three tries of one sign-up, not one sign-up for each waiting command.
  EXPECT_EQ(d.ReceivedOn("/auth/v3/guestSignUp").size(), 3u);
  EXPECT_TRUE(d.ReceivedOn("/auth/v3/email_sign_in").empty());
  ASSERT_TRUE(d.service->LastCommandErrorResult());
  // The last error comes from a cancelled sign-in, not from the sign-up that caused it: the
  // cancellations are recorded after it. In place of a code the text ends in Canceled.
  EXPECT_EQ(d.service->LastCommandErrorResult()->InternalErrorMessage, "EmailSignInRemoteCommandV3:Canceled");
  EXPECT_TRUE(d.service->LastCommandErrorResult()->IsNetworkError);
  EXPECT_EQ(d.account.Messages(Eng::LogType::Warning),
            std::vector<std::string>{"RemoteService GuestSignUpRemoteCommandV3 Completed with error "
                                     "GuestSignUpRemoteCommandV3:500 clean up commands queue"});
  EXPECT_TRUE(d.service->QueuedCommands().empty());
}

// While the answer is pending there are still no tokens, which is the very condition that starts a
// sign-up. The service must see that one is already running.
TEST(RemoteFlows, OneSlowSignUpIsTheOnlyOneInFlight) {
  RemoteDevice d;
  ServedAnswer slow = Json200(TokensBody("1"));
  slow.delayMs = 800;
  d.server.Serve("POST", "/auth/v3/guestSignUp", slow);
  d.Start();
  ASSERT_TRUE(d.Pump([&] { return d.auth->AccessTokens() != nullptr; }));
  // Further frames after the tokens arrived, so that a second sign-up started by mistake would
  // have time to reach the server.
  d.Device().StepFrames(100);
  EXPECT_EQ(d.server.ReceivedCount(), 1u);
  EXPECT_FALSE(d.service->LastCommandErrorResult());
}

TEST(RemoteFlows, EachFailureOnTheDefaultAddressMovesToTheNextEndPoint) {
  RemoteDevice d;
  TestHttpServer second;
  // Replaces the default list before Start. Both servers run on this machine, so plain http is
  // accepted for them.
  d.release->RemoteServiceEndPoints = {d.server.Url("/api/"), second.Url("/api/")};
  d.server.Serve("POST", "/auth/v3/guestSignUp", Status(500, "Internal Server Error"));
  second.Serve("POST", "/auth/v3/guestSignUp", Json200(TokensBody("2")));
  d.Start();
  ASSERT_TRUE(d.Pump([&] { return d.auth->AccessTokens() != nullptr; }, 20));
  EXPECT_EQ(d.server.ReceivedCount(), 3u);  // the three tries of one command
  EXPECT_EQ(second.ReceivedCount(), 1u);
  // The index counts from zero, so 1 is the second address.
  EXPECT_EQ(d.service->SelectedEndPointIndex(), 1);
  const auto lines = d.account.Messages(Eng::LogType::Log);
  // The counter rises once for the failed command, not once per try: three 500 answers make it 1.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[RemoteService] Increase connection error 1"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[RemoteService] Switch to " + second.Url("/api/")), lines.end());
}

TEST(RemoteFlows, TheLiveConfigRefusesPlainHttpOutsideThisMachine) {
  RemoteDevice d;
  d.release->RemoteServiceEndPoints = {"http://account.example.com/api/"};
  d.Start();
  // A fixed number of frames, as there is no request or token to wait for.
  d.Device().StepFrames(30);
  EXPECT_EQ(d.server.ReceivedCount(), 0u);
  // The whole list is compared, so the refusal must be logged once, followed by its consequence,
  // and not again on each of the 30 frames.
  EXPECT_EQ(d.account.Messages(Eng::LogType::Error),
            (std::vector<std::string>{"[Remote] GuestSignUpRemoteCommandV3 The end point "
                                      "http://account.example.com/api/ is refused: https is required.",
                                      "[Remote] GuestSignUpRemoteCommandV3 Request not created!"}));
  ASSERT_TRUE(d.service->LastCommandErrorResult());
  // A request that could not be created ends as Canceled, with no status code in the text.
  EXPECT_EQ(d.service->LastCommandErrorResult()->InternalErrorMessage, "GuestSignUpRemoteCommandV3:Canceled");
}

TEST(RemoteFlows, InOfflineModeNoLoopRuns) {
  RemoteDevice d;
  d.release->OfflineMode = true;
  d.server.Serve("POST", "/auth/v3/guestSignUp", Json200(TokensBody("1")));
  d.Start();
  auto queued = d.front->StartSignIn("kid@example.com", nullptr);
  // Long enough to pass the 10 s pause before a sign-up, so a loop that was merely waiting would
  // have acted by now.
  d.Device().StepFrames(700);
  EXPECT_EQ(queued->Status(), CommandStatus::Unknown);
  EXPECT_EQ(d.server.ReceivedCount(), 0u);  // no guest sign-up by itself
  // A command that needs no tokens still starts at once.
  auto direct = d.service->CreateAndStartRemoteCommand<GuestSignUpRemoteCommandV3>({});
  ASSERT_TRUE(d.Pump([&] { return direct->IsDone(); }));
  d.Device().StepFrames(100);
  // Tokens have arrived through the direct command, yet the queued one stays unstarted: nothing
  // runs to take it from the queue.
  EXPECT_EQ(queued->Status(), CommandStatus::Unknown);
  EXPECT_EQ(d.service->QueuedCommands().size(), 1u);
}

TEST(RemoteFlows, TheUserLoginSendsTheDeviceRecordAndKeepsTheUser) {
  RemoteDevice d;
  d.GiveTokens("1");
  d.user->AppsFlyerId().SetValue(std::string("af-1"));
  // The user limited ad tracking: the advertising id goes nowhere.
  d.advertising->info = Eng::Android::AdvertisingIdInfo{"ad-7", true};
  // The JWT comes in a response header, while the user record is the body.
  d.server.Serve("POST", "/kids.app/userservice/v3/user/",
                 Json200(R"({"country":"DE","tags":["classroom_tester"],"userProperties":{"a":"1"}})",
                         {{"x-jwt-token", "jwt-1"}}));
  d.Start();
  auto login = d.service->CreateAndStartRemoteCommand<RemoteCommandUserLogin<UserDataBase>>({});
  ASSERT_TRUE(d.Pump([&] { return login->IsDone(); }));
  // The name carries the number of type parameters and not the type used, so log lines read the
  // same for any user data class.
  EXPECT_EQ(login->Name(), "RemoteCommandUserLogin`1");

  const auto sent = d.ReceivedOn("/kids.app/userservice/v3/user/");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].Header("x-mirovast-access-token"), "access-1");
  EXPECT_FALSE(sent[0].Header("x-jwt-token"));
  const std::string deviceId = d.auth->DeviceId();
  // Encrypting again here must give the text that was sent, so the result has to depend on the id
  // and the key alone.
  const std::string encrypted = RemoteCommandUtils::Encrypt(deviceId, d.keyConfig->KeyText);
  const Json body = BodyOf(sent[0]);
  // deviceProperties is copied from the body itself, so this comparison cannot fail on it; its
  // entries are checked one by one below. Any other added, missing or changed field does fail.
  Json expected = {{"deviceId", encrypted},
                   {"isClientGeneratedId", false},
                   {"appVersion", "0.1"},
                   {"currency", nullptr},
                   {"language", Quarn::Engine::Localization::Localizator::CurrentLanguage()->Name()},
                   {"store", "GooglePlay"},
                   {"actualInternalCampaignId", nullptr},
                   {"deviceProperties", body["deviceProperties"]},
                   {"iadProperties", nullptr},
                   {"analyticProperties", nullptr}};
  EXPECT_EQ(body, expected);
  const Json& properties = body["deviceProperties"];
  EXPECT_EQ(properties["osFamily"], "Android");
  EXPECT_EQ(properties["imei"], "");
  EXPECT_EQ(properties["adid"], "");
  // The empty adid covers one field; this search covers the raw body, in case the advertising id
  // travels under another name.
  EXPECT_EQ(sent[0].body.find("ad-7"), std::string::npos);
  EXPECT_EQ(deviceId, Eng::SystemInfo::DeviceUniqueIdentifier());
  EXPECT_EQ(properties["af_id"], "af-1");
  EXPECT_FALSE(properties.contains("idfa"));
  // The count catches a property added without a check here.
  EXPECT_EQ(properties.size(), 8u);

  EXPECT_EQ(d.auth->JwtAccessToken(), "jwt-1");
  const auto& record = d.user->UserServerData().Value();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Country, "DE");
  Text value;
  EXPECT_TRUE(d.user->TryGetUserProperty("a", value));
  EXPECT_EQ(value, "1");
  // Neither the device id nor its encrypted form nor the key is logged.
  EXPECT_TRUE(d.LogsHoldNone({deviceId, encrypted, d.keyConfig->KeyText, "af-1", "jwt-1", "access-1"}));
}

// The missing header is logged as an error but does not fail the command: the old token stays and
// the user record is still taken over.
TEST(RemoteFlows, AnAnswerWithoutTheJwtHeaderKeepsTheOldOne) {
  RemoteDevice d;
  d.GiveTokens("1");
  d.auth->SetJwtAccessToken(std::string("jwt-old"));
  d.server.Serve("POST", "/kids.app/userservice/v3/user/", Json200(R"({"country":"FR"})"));
  d.Start();
  auto update = d.service->CreateAndStartRemoteCommand<Commands::RemoteCommandUserUpdate<UserDataBase>>({});
  ASSERT_TRUE(d.Pump([&] { return update->IsDone(); }));
  EXPECT_EQ(d.auth->JwtAccessToken(), "jwt-old");
  EXPECT_EQ(d.account.Messages(Eng::LogType::Error),
            std::vector<std::string>{"[Remote] " + d.server.Url("/kids.app/userservice/v3/user/") +
                                     ": x-jwt-token - not found"});
  EXPECT_EQ(d.user->UserServerData().Value()->Country, "FR");
}

TEST(RemoteFlows, WithoutTheDeploymentKeyNoLoginIsSent) {
  RemoteDevice d;
  d.GiveTokens("1");
  d.keyConfig->KeyText = "";
  d.Start();
  auto login = d.service->CreateAndStartRemoteCommand<RemoteCommandUserLogin<UserDataBase>>({});
  // Fixed frames in place of Pump, since the point is that nothing reaches the server.
  d.Device().StepFrames(5);
  EXPECT_EQ(login->Status(), CommandStatus::Canceled);
  EXPECT_EQ(d.server.ReceivedCount(), 0u);
  EXPECT_EQ(d.account.Messages(Eng::LogType::Error),
            std::vector<std::string>{"[Remote] RemoteCommandUserLogin`1 Request not created!"});
}

TEST(RemoteFlows, TheSubscriptionAddressEncodesTheWindowIdAndRefusesAnEmptyOne) {
  RemoteDevice d;
  d.GiveTokens("1");
  d.auth->SetJwtAccessToken(std::string("jwt-1"));
  // The server knows only the encoded path: each / of the window id becomes %2F and ? becomes %3F,
  // while the dots stay. Unencoded, "../" could step out of the window's path and ? would begin a
  // query.
  d.server.Serve("POST", "/kids.app/userservice/api/user/4711/window/win%2F..%2F7%3Fx/mails", Json200("{}"));
  d.Start();
  std::vector<bool> ends;
  d.service->SendSubscribeEmail("kid@example.com", "win/../7?x", [&](bool ok) { ends.push_back(ok); });
  ASSERT_TRUE(d.Pump([&] { return ends.size() == 1; }));
  EXPECT_EQ(ends, std::vector<bool>{true});
  auto sent = d.server.Received();
  ASSERT_EQ(sent.size(), 1u);
  // The body is a bare JSON array holding the address, not an object, and its layout is pinned.
  EXPECT_EQ(sent[0].body, "[\n  \"kid@example.com\"\n]");
  EXPECT_EQ(sent[0].Header("x-jwt-token"), "jwt-1");
  EXPECT_EQ(sent[0].Header("x-mirovast-id-token"), "id-1");

  // A refused call must still report, with false, or its caller would wait for good. The request
  // count stays at 1 from the first call.
  d.service->SendSubscribeEmail("kid@example.com", "", [&](bool ok) { ends.push_back(ok); });
  ASSERT_TRUE(d.Pump([&] { return ends.size() == 2; }));
  EXPECT_EQ(ends, (std::vector<bool>{true, false}));
  EXPECT_EQ(d.server.ReceivedCount(), 1u);
  EXPECT_EQ(d.account.Messages(Eng::LogType::Error),
            std::vector<std::string>{"[Remote] RemoteCommandEmailSharingV4 Request not created!"});
  EXPECT_TRUE(d.LogsHoldNone({"kid@example.com", "jwt-1", "id-1"}));
}

}  // namespace
}  // namespace Halcyra::Gamelib::RemoteServices
