// Commands that need access tokens, driven at random through everything
// that moves them between the service's lists: tokens that go and come
// back (a 401, a sign-up that fails or succeeds), answers that fail and are
// retried, and stops at any moment (queued, suspended, in flight, waiting
// for a retry). Whatever the order, a command completes exactly once; a
// stopped one completes at its stop, leaves every list and is never sent
// again.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "appservices/remote/remote_test_support.h"

namespace Halcyra::Gamelib::RemoteServices {
namespace {

using namespace Testing;
using Commands::EmailSignInRemoteCommandV3;
using Held = HeldTransport::Held;

struct Tracked {
  RemoteCommandPtr command;
  int completions = 0;
  bool stopped = false;
  std::size_t sentAtStop = 0;  // its requests when it was stopped
};

class QueueRun {
 public:
  explicit QueueRun(unsigned seed) : random(seed) {
    transport = std::make_shared<HeldTransport>(d.Device());
    Web::WebTransport::Set(transport);
    d.Start();
  }

  void Create() {
    const int n = static_cast<int>(tracked.size());
    tracked.push_back({});
    tracked.back().command = d.service->CreateAndStartRemoteCommand<EmailSignInRemoteCommandV3>(
        {{EmailSignInRemoteCommandV3::EmailParameter, Email(n)}},
        [this, n](const RemoteCommandPtr&) { ++tracked[static_cast<std::size_t>(n)].completions; });
  }

  void Stop(std::size_t i) {
    auto& t = tracked[i];
    const int before = t.completions;
    t.command->Stop();
    if (!t.stopped && before == 0) {
      t.stopped = true;
      t.sentAtStop = SentFor(i);
      EXPECT_EQ(t.completions, 1) << "a stopped command completes at its stop";
      EXPECT_EQ(t.command->Status(), CommandStatus::Canceled);
    }
    EXPECT_EQ(t.completions, std::max(before, 1)) << "a command completes once, however often stopped";
    EXPECT_FALSE(InAnyList(t.command));
  }

  // One waiting request, answered as the draw says.
  void AnswerOne() {
    auto waiting = transport->Waiting();
    if (waiting.empty()) return;
    auto& held = *waiting[Draw(waiting.size())];
    const bool signIn = held.request.url.find("email_sign_in") != std::string::npos;
    switch (Draw(4)) {
      case 0:
        HeldTransport::Answer(held, 200,
                              signIn ? R"({"email_challenge_session":"s","user_name":"u"})" : TokensBody("t"));
        break;
      case 1: HeldTransport::Answer(held, 401, R"({"message":"expired"})"); break;
      case 2: HeldTransport::Answer(held, 500, "<html>busy</html>", "text/html"); break;
      default: HeldTransport::Fail(held); break;
    }
  }

  // Every waiting request answered well, the time of any retry let pass,
  // until every command has completed.
  bool Settle() {
    for (int round = 0; round < 40; ++round) {
      if (AllCompleted()) return true;
      for (auto& held : transport->Waiting()) {
        const bool signIn = held->request.url.find("email_sign_in") != std::string::npos;
        HeldTransport::Answer(*held, 200,
                              signIn ? R"({"email_challenge_session":"s","user_name":"u"})" : TokensBody("ok"));
      }
      d.Device().StepFrames(700);  // past a retry's 5 s and a sign-up's 10 s pause
      Check();
    }
    return AllCompleted();
  }

  // What holds after every step.
  void Check() {
    for (std::size_t i = 0; i < tracked.size(); ++i) {
      const auto& t = tracked[i];
      EXPECT_LE(t.completions, 1) << "command " << i;
      if (t.stopped) {
        EXPECT_EQ(SentFor(i), t.sentAtStop) << "command " << i << " was sent after its stop";
        EXPECT_FALSE(InAnyList(t.command)) << "command " << i;
      }
      if (t.completions > 0) {
        EXPECT_FALSE(InAnyList(t.command)) << "command " << i;
      }
    }
  }

  bool AllCompleted() const {
    for (const auto& t : tracked)
      if (t.completions != 1) return false;
    return true;
  }

  std::size_t Draw(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }

  RemoteDevice d;
  std::shared_ptr<HeldTransport> transport;
  std::vector<Tracked> tracked;
  std::mt19937 random;

 private:
  static std::string Email(int n) { return "kid-" + std::to_string(n) + "@example.com"; }
  std::size_t SentFor(std::size_t i) const {
    std::size_t n = 0;
    const std::string body = "\"" + Email(static_cast<int>(i)) + "\"";
    for (const auto& held : transport->All())
      if (held->request.body.find(body) != std::string::npos) ++n;
    return n;
  }
  bool InAnyList(const RemoteCommandPtr& command) const {
    for (const auto* list : {&d.service->StartedCommands(), &d.service->DelayedCommands()})
      for (const auto& c : *list)
        if (c == command) return true;
    for (const auto& c : d.service->QueuedCommands())
      if (c == command) return true;
    return false;
  }
};

TEST(RemoteQueue, AStoppedCommandLeavesEveryListAndEachCommandCompletesOnce) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    QueueRun run(seed);
    for (int step = 0; step < 120; ++step) {
      switch (run.Draw(7)) {
        case 0: run.Create(); break;
        case 1:
          if (!run.tracked.empty()) run.Stop(run.Draw(run.tracked.size()));
          break;
        case 2: run.d.auth->SetAccessTokens(nullptr); break;  // another command's 401
        case 3: run.d.GiveTokens(std::to_string(step)); break;
        case 4:
        case 5: run.AnswerOne(); break;
        default: run.d.Device().StepFrames(1 + static_cast<int>(run.Draw(400))); break;
      }
      run.Check();
      if (::testing::Test::HasFailure()) return;
    }
    ASSERT_TRUE(run.Settle()) << "every command completes once the server answers";
    for (const auto& t : run.tracked) {
      if (t.stopped) {
        EXPECT_EQ(t.command->Status(), CommandStatus::Canceled);
      }
    }
    // What is left is the service's own token work, if anything.
    for (const auto* list : {&run.d.service->StartedCommands(), &run.d.service->DelayedCommands()})
      for (const auto& c : *list)
        EXPECT_TRUE(c->Name() == "GuestSignUpRemoteCommandV3" || c->Name() == "RefreshTokenRemoteCommand")
            << c->Name();
    EXPECT_TRUE(run.d.service->QueuedCommands().empty());
    if (::testing::Test::HasFailure()) return;
  }
}

// The case the property was written for, on its own: stopped while it waits
// in the queue for tokens, a command is not sent when they come.
TEST(RemoteQueue, ACommandStoppedWhileQueuedIsNotSentWhenTokensCome) {
  QueueRun run(0);
  run.Create();
  run.d.Device().StepFrames(3);
  ASSERT_EQ(run.d.service->QueuedCommands().size(), 1u);
  run.Stop(0);
  EXPECT_TRUE(run.d.service->QueuedCommands().empty());
  run.d.GiveTokens("1");
  run.d.Device().StepFrames(10);
  run.Check();
  for (const auto& held : run.transport->All()) {
    EXPECT_EQ(held->request.url.find("email_sign_in"), std::string::npos) << held->request.url;
  }
  EXPECT_EQ(run.tracked[0].completions, 1);
}

// An error answer that is no JSON (an error page may quote the request,
// tokens and all) is logged by its size and content type only.
TEST(RemoteQueue, AnErrorBodyThatIsNotJsonIsLoggedByItsSizeAndTypeOnly) {
  QueueRun run(0);
  run.d.GiveTokens("secret-1");
  run.Create();
  const std::string page = "<html>bad request for token access-secret-1</html>";  // 50 bytes
  for (int attempt = 0; attempt < 3; ++attempt) {
    ASSERT_TRUE(run.d.Pump([&] { return !run.transport->Waiting().empty(); }, 30)) << attempt;
    HeldTransport::Answer(*run.transport->Waiting()[0], 502, page, "text/html; charset=utf-8");
    run.d.Device().StepFrames(320);
  }
  ASSERT_EQ(run.tracked[0].completions, 1);
  const auto errors = run.d.account.Messages(Eng::LogType::Error);
  ASSERT_EQ(errors.size(), 1u);
  const std::string head = "[Remote] EmailSignInRemoteCommandV3 " + run.d.server.Url("/auth/v3/email_sign_in") +
                           " finished with error 502-Error Message: (50 bytes of text/html, not JSON)\r\n";
  EXPECT_EQ(errors[0].substr(0, head.size()), head);
  EXPECT_TRUE(run.d.LogsHoldNone({"secret-1", "<html>"}));
}

}  // namespace
}  // namespace Halcyra::Gamelib::RemoteServices
