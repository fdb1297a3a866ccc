/*
 * Runs the connection checker, its service and the reachability service on a simulated device with
 * a scripted web transport, so that minutes of waiting pass in stepped frames. A frame lasts 20 ms
 * and an answer arrives one frame after its request, which gives the exact times in the
 * expectations. The fixture collects requests and events as text with the time in milliseconds,
 * and each test compares whole lists, so an extra probe or event fails it as surely as a lost one.
 */
#include "appservices/services/connection/connection_checking.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appservices/services/services_test_support.h"
#include "platform/tween/tweens.h"
#include "platform/web/fake_transport.h"

namespace Halcyra::Gamelib::RemoteServices {
namespace {

using Quarn::AppServices::Testing::ServicesDevice;
using Quarn::Service::ServiceContainer;
using Web::FakeAnswer;
using Web::TransferEnd;

const std::string A = "https://a.example/ping";
const std::string B = "https://b.example/ping";

FakeAnswer Status(int code, std::string message) { return FakeAnswer::Text("", code, std::move(message)); }
FakeAnswer Ok() { return Status(200, "OK"); }
FakeAnswer Refused() { return FakeAnswer::Failure(TransferEnd::ConnectionError, "Connection refused"); }

class ConnectionCheckerTest : public ::testing::Test {
 protected:
  // Probe sends through the global transport, so the fake has to be installed before a checker's
  // Init.
  ConnectionCheckerTest() : web(std::make_shared<Web::FakeTransport>(d.device)) {
    Web::WebTransport::Set(web);
  }

  void Watch(ConnectionChecker& checker) {
    // The subscriptions are kept in the fixture so that they last as long as the test, even when
    // the checker goes earlier.
    subscriptions.push_back(checker.AvailableChanged.Subscribe([this](bool available) {
      events.push_back(std::string(available ? "true" : "false") + "@" + std::to_string(NowMs()));
    }));
  }
  std::int64_t NowMs() { return d.device.Clock().UnscaledNanos() / 1'000'000; }
  // Steps for `seconds`, noting the time (ms) at which each request went out.
  void Run(double seconds) {
    // Time moves in whole frames, so a run can end up to a frame past the requested length.
    const auto until = d.device.Clock().UnscaledNanos() + static_cast<std::int64_t>(seconds * 1e9);
    while (d.device.Clock().UnscaledNanos() < until) {
      d.device.StepFrame();
      Note();
    }
  }
  // Stamps requests not yet noted with the present time. Call it right after Init: the first probe
  // goes out there at 0 ms and would otherwise be noted as sent at 20.
  void Note() {
    while (sent.size() < web->Requests().size())
      sent.push_back(web->Requests()[sent.size()].url + "@" + std::to_string(NowMs()));
  }

  // Declared before the transport, which is built from its device and must find it constructed.
  ServicesDevice d;
  std::shared_ptr<Web::FakeTransport> web;
  std::vector<std::string> events, sent;
  std::vector<System::SubscriptionPtr> subscriptions;
};

// One scripted refusal serves all four probes here, so the last answer in a script repeats.
TEST_F(ConnectionCheckerTest, ASingleFailingAddressReportsOnceAndRetriesEveryTenSeconds) {
  web->Script("HEAD", A, {Refused()});
  ConnectionChecker checker;
  Watch(checker);
  checker.Init({A});
  Note();
  EXPECT_EQ(d.Logs(), (std::vector<std::string>{
                          "[" + std::to_string(::syscall(SYS_gettid)) + "] Internet checker. Init"}));
  const auto& request = web->Requests().at(0);
  EXPECT_EQ(request.method, "HEAD");
  EXPECT_EQ(request.timeoutSeconds, 10.0);
  EXPECT_TRUE(request.headers.empty()) << "no credentials";

  Run(0.02);
  EXPECT_TRUE(checker.HasInternet());
  // Goes from 20 to 10040 ms: the second probe leaves at 10020 and fails at 10040. The next run of
  // the same length ends at 20060, just as the third failure arrives.
  Run(10.02);
  EXPECT_TRUE(checker.HasInternet()) << "two failures";
  Run(10.02);
  EXPECT_FALSE(checker.HasInternet()) << "the third failure";
  Run(15);
  // Each pass: the answer comes a frame after the probe, then 10 s of wait.
  EXPECT_EQ(sent, (std::vector<std::string>{A + "@0", A + "@10020", A + "@20040", A + "@30060"}));
  // Four probes and three or more failures, yet one event, since only the step from 0 to 1 failure
  // raises it.
  EXPECT_EQ(events, (std::vector<std::string>{"false@20"}));
  EXPECT_EQ(d.Logs().at(1), "CheckConnection. Finished " + A + " with error Connection refused");
}

TEST_F(ConnectionCheckerTest, AFailingFirstAndAWorkingSecondAddressReportBothEveryThirtySeconds) {
  web->Script("HEAD", A, {Status(503, "Service Unavailable")});
  web->Script("HEAD", B, {Ok()});
  ConnectionChecker checker;
  Watch(checker);
  checker.Init({A, B});
  Note();
  Run(31);
  // B goes out in the frame in which A's failure arrives, with no wait between addresses. Its
  // success at 40 ms starts the 30 s wait, so A is next probed at 30040.
  EXPECT_EQ(sent, (std::vector<std::string>{A + "@0", B + "@20", A + "@30040", B + "@30060"}));
  // A fails in every pass with the counter at 0, so each pass raises false and, a frame later,
  // true. The counter never exceeds 1, which keeps HasInternet true.
  EXPECT_EQ(events, (std::vector<std::string>{"false@20", "true@40", "false@30060", "true@30080"}));
  EXPECT_TRUE(checker.HasInternet());
  const auto logs = d.Logs();
  EXPECT_EQ(logs.at(1), "CheckConnection. Finished " + A +
                            " with error The remote server returned an error: (503) Service Unavailable.");
  EXPECT_EQ(logs.at(2), "CheckConnection. Finished " + B + " with result OK");
}

TEST_F(ConnectionCheckerTest, TheFirstSuccessAfterErrorsReportsOnceAndPassesGoBackToThirtySeconds) {
  web->Script("HEAD", A,
              {FakeAnswer::Failure(TransferEnd::ConnectionTimedOut, "Connection timed out after 10000 ms"),
               Status(204, "No Content"), Ok()});
  ConnectionChecker checker;
  Watch(checker);
  checker.Init({A});
  Note();
  Run(81);
  // The time-out and the 204 are both failures, so the first two waits are 10 s. The 200 arrives
  // at 20060 and the waits become 30 s: 20060 + 30000 = 50060, then 50080 + 30000 = 80080.
  EXPECT_EQ(sent, (std::vector<std::string>{A + "@0", A + "@10020", A + "@20040", A + "@50060",
                                            A + "@80080"}));
  EXPECT_EQ(events, (std::vector<std::string>{"false@20", "true@20060"}));
  const auto logs = d.Logs();
  EXPECT_EQ(logs.at(1), "CheckConnection. Finished " + A + " with error The operation has timed out.");
  EXPECT_EQ(logs.at(2), "CheckConnection. Finished " + A + " with result NoContent")
      << "a 204 is an answer, yet not a success";
  EXPECT_EQ(logs.at(3), "CheckConnection. Finished " + A + " with result OK");
}

TEST_F(ConnectionCheckerTest, AnEmptyListProbesNothingAndKeepsItsThirtySecondPasses) {
  ConnectionChecker checker;
  Watch(checker);
  checker.Init({});
  Run(100);
  EXPECT_TRUE(web->Requests().empty());
  EXPECT_TRUE(events.empty());
  // Exactly one pending call after several passes shows that waits follow one another and do not
  // pile up.
  EXPECT_EQ(Tweening::TotalActiveTweens(), 1) << "the wait before the next pass";
  EXPECT_TRUE(checker.HasInternet());
}

TEST_F(ConnectionCheckerTest, DisposeLetsTheCurrentPassAndWaitFinishThenStops) {
  web->Script("HEAD", A, {Refused()});
  ConnectionChecker checker;
  Watch(checker);
  checker.Init({A});
  // The probe is already out at this point, so its failure is still raised at 20 ms. The wait
  // after it ends in a pass that sees the stop flag and schedules nothing.
  checker.Dispose();
  Note();
  Run(60);
  EXPECT_EQ(sent, (std::vector<std::string>{A + "@0"}));
  EXPECT_EQ(events, (std::vector<std::string>{"false@20"}));
  EXPECT_EQ(Tweening::TotalActiveTweens(), 0);
}

TEST_F(ConnectionCheckerTest, ACheckerThatWentRaisesNothingFromItsLastPass) {
  web->Script("HEAD", A, {Refused()});
  {
    ConnectionChecker checker;
    Watch(checker);
    checker.Init({A});
  }
  // Long enough for the answer and the 10 s wait after it, so a loop that went on would show a
  // second request.
  Run(30);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(web->Requests().size(), 1u);
}

TEST_F(ConnectionCheckerTest, TheServiceFollowsItsCheckerAndStopsItWhenDisposed) {
  web->Script("HEAD", A, {Refused(), Refused(), Ok()});
  auto service = std::make_shared<ConnectionCheckService>(std::vector<std::string>{A});
  ServiceContainer::Add<ConnectionCheckService>(ServiceContainer::PermanentLayerId, service);
  std::vector<std::string> seen;
  auto s = service->AvailableChanged.Subscribe([&](bool available) {
    // The prefix depends on IsAvailable at the time of the event: "stored" when true, "old" when
    // false. "old false" and "stored true" therefore both mean that the flag already matched the
    // event.
    seen.push_back(std::string(service->IsAvailable() ? "stored " : "old ") +
                   (available ? "true" : "false"));
  });
  EXPECT_FALSE(service->IsAvailable());
  ServiceContainer::InitializeLayer(ServiceContainer::PermanentLayerId);
  // Initialize takes the checker's optimistic answer before any probe has finished; the first
  // failure a frame later turns it false.
  EXPECT_TRUE(service->IsAvailable());
  Run(0.02);
  EXPECT_FALSE(service->IsAvailable());
  // Ends at 20060 ms, when the third scripted answer, the success, arrives.
  Run(20.04);
  EXPECT_TRUE(service->IsAvailable());
  EXPECT_EQ(seen, (std::vector<std::string>{"old false", "stored true"}));
  // Disposed during the 30 s wait that would have led to a fourth probe at 50060; the following 60
  // s run passes that moment.
  ServiceContainer::Dispose(ServiceContainer::PermanentLayerId);
  Run(60);
  EXPECT_EQ(web->Requests().size(), 3u) << "the wait after the last pass ends the loop";
}

TEST(InternetReachabilityCheckerServiceTest, EachChangeIsLoggedAndRaisedOnce) {
  ServicesDevice d;
  d.AddProxy();
  auto service = std::make_shared<InternetReachabilityCheckerService>();
  ServiceContainer::Add<InternetReachabilityCheckerService>(ServiceContainer::PermanentLayerId, service);
  ServiceContainer::InitializeLayer(ServiceContainer::PermanentLayerId);
  // Drops what start-up logged, so the comparison below sees only the change messages.
  d.device.Log().Clear();
  std::vector<Eng::NetworkReachability> raised;
  auto s = service->InternetReachabilityChanged.Subscribe(
      [&](Eng::NetworkReachability value) { raised.push_back(value); });

  // Frames without a change must raise nothing. The three frames after the first change likewise
  // check that it is reported once and not on every frame.
  d.device.StepFrames(2);
  Eng::ApplicationState::SetInternetReachability(Eng::NetworkReachability::NotReachable);
  d.device.StepFrames(3);
  Eng::ApplicationState::SetInternetReachability(
      Eng::NetworkReachability::ReachableViaCarrierDataNetwork);
  d.device.StepFrame();
  EXPECT_EQ(raised, (std::vector<Eng::NetworkReachability>{
                        Eng::NetworkReachability::NotReachable,
                        Eng::NetworkReachability::ReachableViaCarrierDataNetwork}));
  EXPECT_EQ(d.Logs(), (std::vector<std::string>{
                          "Internet reachability changed ReachableViaLocalAreaNetwork->NotReachable",
                          "Internet reachability changed NotReachable->ReachableViaCarrierDataNetwork"}));

  ServiceContainer::Dispose(ServiceContainer::PermanentLayerId);
  EXPECT_EQ(service->IsDisposed(), true);
}

}  // namespace
}  // namespace Halcyra::Gamelib::RemoteServices
