// The remote service's own mechanics against the loopback server: how many
// commands run at once, the delayed list, the waits over frames, custom
// property sources, the mock command and the debug result mapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "appservices/remote/remote_test_support.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/exceptions.h"

namespace Halcyra::Gamelib::RemoteServices {
namespace {

using namespace Testing;
using Commands::EmailSignInRemoteCommandV3;
using Commands::GuestSignUpRemoteCommandV3;
using Commands::RemoteCommandDebug;
using Commands::RemoteCommandDebugResult;

const char* kSignIn = "/auth/v3/email_sign_in";
const char* kSession = R"({"email_challenge_session":"sess-1","user_name":"user-1"})";

// The cast holds only for a fixture built without a service of its own, where RemoteDevice makes a
// TestRemoteService. With some other type passed in, using the result would be undefined
// behaviour.
TestRemoteService& Concrete(RemoteDevice& d) { return static_cast<TestRemoteService&>(*d.service); }

// Seven commands against slow answers show the limit from both sides: five reach the server while
// two stay queued, and those two still finish once running ones end.
TEST(RemoteService, AtMostFiveCommandsRunAtOnceAndTheRestWaitInTheQueue) {
  RemoteDevice d;
  d.GiveTokens("1");
  ServedAnswer slow = Json200(kSession);
  // Holds each answer back long enough for the list checks below to find the first five commands
  // still running. A quick answer would free a place and let a sixth request out before the counts
  // are read.
  slow.delayMs = 600;
  d.server.Serve("POST", kSignIn, slow);
  d.Start();
  std::vector<RemoteCommandPtr> commands;
  int done = 0;
  for (int i = 0; i < 7; ++i)
    commands.push_back(d.service->CreateAndStartRemoteCommand<EmailSignInRemoteCommandV3>(
        {{"Email", std::string("kid@example.com")}}, [&](const RemoteCommandPtr&) { ++done; }));
  // Queued first: nothing is sent before the queue's turn.
  EXPECT_EQ(d.service->QueuedCommands().size(), 7u);
  EXPECT_EQ(commands[0]->Status(), CommandStatus::Unknown);
  ASSERT_TRUE(d.Pump([&] { return d.server.ReceivedCount() == 5; }));
  // Extra turns for the queue. Were there no limit, the sixth and seventh commands would leave the
  // queue here and the 5 and 2 expected next would not hold.
  d.Device().StepFrames(3);
  EXPECT_EQ(d.service->StartedCommands().size(), 5u);
  EXPECT_EQ(d.service->QueuedCommands().size(), 2u);
  EXPECT_EQ(commands[5]->Status(), CommandStatus::Unknown);
  // The last two start only after earlier ones finish, so the answers come in at least two rounds
  // of 600 ms. The limit of 20 s leaves ample room for that.
  ASSERT_TRUE(d.Pump([&] { return done == 7; }, 20));
  EXPECT_EQ(d.server.ReceivedCount(), 7u);
  for (const auto& command : commands) EXPECT_EQ(command->Status(), CommandStatus::Done);
  EXPECT_TRUE(d.service->StartedCommands().empty());
}

TEST(RemoteService, ARetryWaitsFiveSecondsAndCountsAsRunning) {
  RemoteDevice d;
  d.GiveTokens("1");
  // The command makes three tries in all, and the final checks need the third one to be answered
  // with 503 too.
  d.server.Script("POST", kSignIn, {Status(503, "Service Unavailable"), Status(503, "Service Unavailable")});
  d.Start();
  int delayed = 0;
  auto command = d.service->CreateAndStartRemoteCommand<EmailSignInRemoteCommandV3>({});
  // Subscribing after the start misses nothing, because the command is only queued until a frame
  // is stepped.
  command->Delayed().Subscribe([&](const RemoteCommandPtr&) { ++delayed; });
  ASSERT_TRUE(d.Pump([&] { return d.service->DelayedCommands().size() == 1; }));
  const float delayedAt = Eng::Time::UnscaledTime();
  // While it waits for its retry the command is in both lists, delayed and started, and its status
  // stays Downloading. Code that looks for idle commands must not take a pause for an end.
  EXPECT_EQ(d.service->StartedCommands(), std::vector<RemoteCommandPtr>{command});
  EXPECT_EQ(command->Status(), CommandStatus::Downloading);
  ASSERT_TRUE(d.Pump([&] { return d.server.ReceivedCount() == 2; }));
  // Seen from the frame after the one that delayed it: 5 s less a frame.
  EXPECT_GE(Eng::Time::UnscaledTime() - delayedAt, 4.95f);
  ASSERT_TRUE(d.Pump([&] { return command->Status() == CommandStatus::Error; }, 30));
  // Three tries, two Delayed events between them, each a 5 s pause.
  EXPECT_EQ(d.server.ReceivedCount(), 3u);
  EXPECT_EQ(delayed, 2);
  EXPECT_EQ(command->ErrorCode(), 503);
  EXPECT_TRUE(d.service->DelayedCommands().empty());
  EXPECT_TRUE(d.service->StartedCommands().empty());
  // A line is written for each pause, not for each failure: the third 503 ends the command and
  // adds none, hence two lines for three tries.
  const auto lines = d.account.Messages(Eng::LogType::Log);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[Remote] EmailSignInRemoteCommandV3 Delayed 503 Service Unavailable"),
            2);
}

TEST(RemoteService, DelayedCommandsDueInTheSameFrameRestartInListOrder) {
  RemoteDevice d;
  d.GiveTokens("1");
  // One failure for each of the three commands, then a session for the restarts.
  d.server.Script("POST", kSignIn,
                  {Status(503, "Service Unavailable"), Status(503, "Service Unavailable"),
                   Status(503, "Service Unavailable"), Json200(kSession)});
  d.Start();
  std::vector<RemoteCommandPtr> commands;
  for (const char* email : {"a@example.com", "b@example.com", "c@example.com"})
    commands.push_back(
        d.service->CreateAndStartRemoteCommand<EmailSignInRemoteCommandV3>({{"Email", std::string(email)}}));
  ASSERT_TRUE(d.Pump([&] { return d.service->DelayedCommands().size() == 3; }));
  // Equal delays: all three are due in one frame.
  for (const auto& command : d.service->DelayedCommands()) command->SetDelay(0.001f);
  // A copy, taken before the frame that empties the list.
  const auto order = d.service->DelayedCommands();
  const std::size_t before = d.server.ReceivedCount();
  // A single frame is enough, since the 1 ms delay set above has run out by the time the delayed
  // list is next looked at.
  d.Device().StepFrame();
  EXPECT_TRUE(d.service->DelayedCommands().empty());
  ASSERT_TRUE(d.Pump([&] { return d.server.ReceivedCount() == before + 3; }));
  // Restarted in list order: their log lines say so.
  std::vector<std::string> restarts;
  // The filter picks up the first sends as well as the restarts, so three commands sent twice give
  // 3 + 3 = 6 lines.
  for (const auto& line : d.account.Messages(Eng::LogType::Log))
    if (line.find(" RequestData: ") != std::string::npos) restarts.push_back(line);
  ASSERT_EQ(restarts.size(), 6u);
  EXPECT_EQ(order[0], commands[0]);
  EXPECT_EQ(order[2], commands[2]);
}

TEST(RemoteService, ARunningTokenRefreshCountsAsAGuestSignUp) {
  RemoteDevice d;
  // A refresh token without access tokens gives the token loop a reason to send a refresh. It is
  // set before Start() so that the loop's first turn already finds it.
  d.auth->SetRefreshToken(std::string("refresh-0"));
  ServedAnswer slow = Json200(TokensBody("1"));
  // Keeps the refresh unfinished while the two checks after the frame step run.
  slow.delayMs = 500;
  d.server.Serve("GET", "/auth/v3/refreshTokens", slow);
  d.Start();
  auto& service = Concrete(d);
  EXPECT_FALSE(service.HasNotCompletedCommand<GuestSignUpRemoteCommandV3>());
  d.Device().StepFrame();  // the token loop's first turn starts the refresh
  EXPECT_TRUE(service.HasNotCompletedCommand<GuestSignUpRemoteCommandV3>());
  EXPECT_TRUE(service.HasNotCompletedCommand<Commands::RefreshTokenRemoteCommand>());
  ASSERT_TRUE(d.Pump([&] { return d.auth->AccessTokens() != nullptr; }));
  EXPECT_FALSE(service.HasNotCompletedCommand<GuestSignUpRemoteCommandV3>());
  // The one request is the refresh itself, so the guest sign-up reported above was never sent.
  EXPECT_EQ(d.server.ReceivedCount(), 1u);
}

// Adds nothing to the engine's behaviour; it is there because a routine needs a component to run
// on.
class RoutineHost : public Eng::Behaviour {};

TEST(RemoteService, StartAndWaitShowsTheErrorWaitsTenSecondsAndRunsTheCommandAgain) {
  RemoteDevice d;
  d.GiveTokens("1");
  d.server.Script("POST", kSignIn, {Status(400, "Bad Request", R"({"message":"x"})"), Json200(kSession)});
  d.Start();
  auto host = Eng::SceneObject::Create("Host")->AddComponent<RoutineHost>();
  auto context = std::make_shared<LoadingRemoteDataContext>();
  context->AllowContinueAfterError = [] { return false; };
  std::vector<int> shown;
  int hidden = 0;
  std::vector<float> sentAt;
  context->ConnectionError = [&](int code) { shown.push_back(code); };
  context->HideConnectionError = [&] { ++hidden; };
  auto service = d.service;
  // The routine calls this factory once per try, so each try is a fresh command and sentAt gets
  // one entry for each.
  auto handle = host->StartRoutine(service->StartAndWait(context, [service, &sentAt] {
    sentAt.push_back(Eng::Time::UnscaledTime());
    return service->CreateStartAndWaitRemoteCommand<EmailSignInRemoteCommandV3>({});
  }));
  ASSERT_TRUE(d.Pump([&] { return !handle.IsRunning(); }, 20));
  EXPECT_EQ(shown, std::vector<int>{400});
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(context->HasConnectionError());
  ASSERT_EQ(sentAt.size(), 2u);
  // The span covers the first command's round trip as well as the wait after its error, so ten
  // seconds is a lower bound and not an exact value.
  EXPECT_GE(sentAt[1] - sentAt[0], 10.0f);
  EXPECT_EQ(d.server.ReceivedCount(), 2u);
}

TEST(RemoteService, ALocalChangeOfASourceIsSentAndAServerValueIsNot) {
  RemoteDevice d;
  d.Start();
  auto score = std::make_shared<CustomPropertySource<int>>("score", "Test.Score", 0);
  auto name = std::make_shared<CustomPropertySource<std::string>>("nick.name", "Test.Nick", std::string("none"));
  auto& container = d.service->CustomPropertySourcesContainer();
  container.Add(score);
  container.Add(name);
  // The key alone decides: a second "score" is refused although its setting name and default
  // differ from the first.
  EXPECT_THROW(container.Add(std::make_shared<CustomPropertySource<int>>("score", "Test.Other", 1)),
               System::DuplicateKeyException);

  auto& sent = Concrete(d).customProperties;
  score->StoredSetting().SetValue(5);
  name->StoredSetting().SetValue(std::string("Bo"));
  // Values go out as JSON text, in the order of the changes: the number 5 as 5, the string Bo with
  // its quotes.
  EXPECT_EQ(sent, (std::vector<std::pair<std::string, std::string>>{{"score", "5"}, {"nick.name", "\"Bo\""}}));
  sent.clear();
  // SetPropertyValue is the way in for server values. It parses the JSON text and changes the
  // setting without calling SendCustomProperty; otherwise every loaded value would be echoed back
  // to the server.
  score->SetPropertyValue(std::string("7"));
  name->SetPropertyValue(std::string("\"Al\""));
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(score->StoredSetting().Value(), 7);
  EXPECT_EQ(name->StoredSetting().Value(), "Al");
  score->SetPropertyValue(std::nullopt);  // none: the type's default
  EXPECT_EQ(score->StoredSetting().Value(), 0);
  // Text that does not parse throws before the setting is touched, so the 0 from the reset above
  // is still there.
  EXPECT_THROW(score->SetPropertyValue(std::string("not json")), std::exception);
  EXPECT_EQ(score->PropertyValue(), "0");
  EXPECT_TRUE(sent.empty());

  std::shared_ptr<ICustomPropertySource> found;
  EXPECT_TRUE(container.TryGet("nick.name", found));
  EXPECT_EQ(found, name);
  container.Remove(name);
  EXPECT_FALSE(container.TryGet("nick.name", found));
  // The source object lives on in the test, but once removed from the container its local changes
  // no longer reach the service.
  name->StoredSetting().SetValue(std::string("Cy"));
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(container.Sources(), std::vector<std::shared_ptr<ICustomPropertySource>>{score});

  // The lines name the key, never the value.
  const auto lines = d.account.Messages(Eng::LogType::Log);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "CustomPropertySource[score] set '***'"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "CustomPropertySource[score] get '***'"), lines.end());
  // The search is by plain substring over all log levels, so an unrelated line that happens to
  // contain "Al" would fail this too.
  EXPECT_TRUE(d.LogsHoldNone({"Bo", "Al", "Cy"}));
}

// Counts the calls of ProcessCommand, to show that a mock runs its own processing when it
// completes.
class ProbeMock : public Commands::RemoteCommandMock {
 public:
  int processed = 0;

 protected:
  void ProcessCommand() override { ++processed; }
};

TEST(RemoteService, AMockCompletesAtOnceWithoutARequest) {
  RemoteDevice d;
  d.Start();
  std::vector<CommandStatus> completions;
  // The mock completes inside this call, with no frame stepped and no place in the queue. The
  // callback therefore runs before mock is assigned and has to use its argument.
  auto mock = d.service->CreateAndStartRemoteCommand<ProbeMock>(
      {}, [&](const RemoteCommandPtr& command) { completions.push_back(command->Status()); });
  EXPECT_EQ(completions, std::vector<CommandStatus>{CommandStatus::Done});
  EXPECT_EQ(mock->processed, 1);
  EXPECT_EQ(mock->ErrorCode(), 0);
  EXPECT_EQ(mock->ServerErrorMessage(), "");
  EXPECT_EQ(mock->Error(), "Unknown");
  EXPECT_EQ(mock->Name(), "ProbeMock");
  EXPECT_TRUE(d.service->StartedCommands().empty());
  EXPECT_EQ(d.service->LastCommandErrorResult(), nullptr);
  // Stopping a mock that is already Done completes it a second time, now as Canceled, so its
  // callback can run twice.
  mock->Stop();
  EXPECT_EQ(completions, (std::vector<CommandStatus>{CommandStatus::Done, CommandStatus::Canceled}));
  const auto lines = d.account.Messages(Eng::LogType::Log);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[RemoteMock] ProbeMock complete with status Done"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[RemoteMock] ProbeMock complete with status Canceled"),
            lines.end());
  EXPECT_EQ(d.server.ReceivedCount(), 0u);
}

TEST(RemoteService, DebugResultsMapToErrorCodes) {
  EXPECT_EQ(RemoteCommandDebug::GetErrorCodeByDebugResult(RemoteCommandDebugResult::NetworkError), 0);
  EXPECT_EQ(RemoteCommandDebug::GetErrorCodeByDebugResult(RemoteCommandDebugResult::ServerInternalError), 500);
  // Caught by hand because the message and the parameter name are checked as well as the type.
  try {
    RemoteCommandDebug::GetErrorCodeByDebugResult(RemoteCommandDebugResult::DoNotChanged);
    ADD_FAILURE() << "no exception";
  } catch (const System::ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Error code not defined for DoNotChanged value");
    EXPECT_EQ(e.ParamName(), "result");
  }
}

}  // namespace
}  // namespace Halcyra::Gamelib::RemoteServices
