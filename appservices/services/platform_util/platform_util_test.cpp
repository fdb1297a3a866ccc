/*
 * Exercises scheduled actions, action links, play time, launching other apps, the choice of store
 * and the small platform facades. Every test runs on a ServicesDevice, whose captured log lines
 * are often the only visible result. Play time is measured by advancing that device and switching
 * its focus, so the expected seconds are exact. App launching goes through a fake package manager
 * that can be told to fail at either of its two steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "appservices/services/platform_util/actions_service.h"
#include "appservices/services/platform_util/platform_utilities.h"
#include "appservices/services/platform_util/playtime_tracker.h"
#include "appservices/services/platform_util/scheduled_actions_service.h"
#include "appservices/services/services_test_support.h"
#include "platform/engine/device/android_bridge.h"
#include "platform/engine/device/application_state.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/assets/text_asset.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::AppServices {
namespace {

using Halcyra::Gamelib::ScheduledActions::ScheduledActionsService;
using Testing::ServicesDevice;
using Action = ScheduledActionsService::NotificationAction;

// --- scheduled actions -------------------------------------------------------------------

TEST(ScheduledActionsServiceTest, AnActionIsTakenOncePerPlaceAndAlwaysWithoutOne) {
  ServicesDevice d;
  ScheduledActionsService service;
  EXPECT_FALSE(service.HasActions());
  service.ScheduleAction("open_lesson", "7");
  // The same name may be scheduled twice. Both records are kept, but lookups return the first.
  service.ScheduleAction("open_lesson", "8");
  EXPECT_TRUE(service.HasActions());

  struct Case {
    std::optional<std::string> place;
    bool taken;
  };
  // A named place gets the action once. A missing or empty place is not remembered, so the action
  // is handed out on every such call.
  const std::vector<Case> cases = {
      {"menu", true},        {"menu", false}, {"map", true}, {"map", false},
      {std::nullopt, true},  {std::nullopt, true},           {"", true}, {"", true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Filled beforehand to show that a refused call empties the result instead of leaving the old
    // value.
    std::optional<Action> result = Action{"stale", "x"};
    EXPECT_EQ(service.GetActionAndProcess("open_lesson", cases[i].place, result), cases[i].taken)
        << "call " << i;
    if (cases[i].taken)
      EXPECT_EQ(result, (Action{"open_lesson", "7"})) << "the first record, never removed";
    else
      EXPECT_EQ(result, std::nullopt) << "call " << i;
  }
  // Processed marks belong to a pair of action and place: "menu" was served above, "shop" never
  // asked.
  EXPECT_TRUE(service.ActionWasProcessed("open_lesson", "menu"));
  EXPECT_FALSE(service.ActionWasProcessed("open_lesson", "shop"));
  std::optional<Action> none;
  EXPECT_FALSE(service.GetActionAndProcess("other", "menu", none));
  EXPECT_FALSE(service.ActionWasProcessed("other", "menu")) << "nothing found, nothing marked";
  // Taking an action only marks it, so both records are still there after all the calls.
  EXPECT_EQ(service.GetActions().size(), 2u);
}

TEST(ScheduledActionsServiceTest, ParseActionsSplitsPiecesAndSkipsPiecesWithoutEquals) {
  ServicesDevice d;
  ScheduledActionsService service;
  service.ScheduleAction("old", "1");
  // Parsing replaces the earlier list, so "old" is gone. "b=2=3" keeps "2" and drops what follows
  // the second equals sign, "junk" is skipped, "=lone" has an empty name and "c=" an empty value.
  service.ParseActions("a=1&b=2=3&junk&=lone&c=");
  EXPECT_EQ(service.GetActions(),
            (std::vector<Action>{{"a", "1"}, {"b", "2"}, {"", "lone"}, {"c", ""}}));
  // An empty text still replaces the list, which leaves no actions.
  service.ParseActions("");
  EXPECT_FALSE(service.HasActions());
}

// --- action links ------------------------------------------------------------------------

TEST(ActionsServiceTest, TheFirstMatchingPrefixTakesTheAddressAndUnknownOnesAreLogged) {
  ServicesDevice d;
  Halcyra::Gamelib::Core::News::ActionsService service;
  service.Initialize();
  std::vector<std::string> calls;
  service.RegisterAction("app://", [&](const std::string& url, const std::optional<std::string>& ref) {
    calls.push_back(url + "|" + ref.value_or("<none>"));
  });
  service.RegisterAction("app://lesson", [&](const std::string&, const std::optional<std::string>&) {
    calls.push_back("never: the shorter prefix came first");
  });
  EXPECT_THROW(service.RegisterAction("https://", nullptr), System::DuplicateKeyException);

  service.InvokeAction("https://example.org/news", "banner");
  service.InvokeAction("app://lesson/3", std::nullopt);
  // No scheme fits: the call returns normally and leaves only the error line checked below.
  service.InvokeAction("mailto:someone", "x");
  EXPECT_EQ(Eng::ApplicationState::OpenedUrls(),
            (std::vector<std::string>{"https://example.org/news"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"app://lesson/3|<none>"}));
  EXPECT_EQ(d.Errors(), (std::vector<std::string>{"Action handler for 'mailto:someone' not defined"}));
}

// --- play time ---------------------------------------------------------------------------

class PlaytimeTrackerTest : public ::testing::Test {
 protected:
  // The proxy carries the focus changes to the trackers, so it is set up before a test creates
  // one. The log is cleared afterwards so that tests can compare it whole.
  PlaytimeTrackerTest() {
    proxy = d.AddProxy();
    Service::ServiceContainer::InitializeLayer(Service::ServiceContainer::PermanentLayerId);
    d.device.Log().Clear();
  }
  void Wait(double seconds) { d.device.Advance(seconds); }
  ServicesDevice d;
  std::shared_ptr<Halcyra::Gamelib::Core::EngineEventProxy> proxy;
};

TEST_F(PlaytimeTrackerTest, TimeWithoutFocusIsLeftOut) {
  Mirovast::Analytics::PlaytimeTracker tracker;
  tracker.StartTrackTime("lesson");
  Wait(20);
  Eng::ApplicationState::SetFocus(false);
  Wait(20);
  Eng::ApplicationState::SetFocus(true);
  Wait(20);
  const System::TimeSpan played = tracker.EndTrackTime("lesson");
  // 60 s passed in full and 20 s of them without focus, which leaves 40 s.
  EXPECT_EQ(played.Ticks, 40 * System::TimeSpan::TicksPerSecond);
  EXPECT_EQ(d.Logs(), (std::vector<std::string>{"PlaytimeTracker: Pause", "PlaytimeTracker: Play",
                                                "PlaytimeTracker: Full - 60 Pause - 20 Fixed - 40 "}));
  // Ending a key removes it, so a second end gives zero, just as for a key that was never started.
  EXPECT_EQ(tracker.EndTrackTime("lesson").Ticks, 0) << "the key was forgotten";
  EXPECT_EQ(tracker.EndTrackTime("never").Ticks, 0);
}

// Counting from the first start, "a" restarts at 10 s, "b" starts at 14 s, focus returns at 20 s
// and both end at 25 s. The second pause lasts from 10 s to 20 s.
TEST_F(PlaytimeTrackerTest, RestartingForgetsPausesAndAKeyStartedWithoutFocusIsChargedTheWholePause) {
  Mirovast::Analytics::PlaytimeTracker tracker;
  tracker.StartTrackTime("a");
  Eng::ApplicationState::SetFocus(false);
  Wait(10);
  Eng::ApplicationState::SetFocus(true);
  tracker.StartTrackTime("a");  // the earlier pause is forgotten
  Eng::ApplicationState::SetFocus(false);
  Wait(4);
  tracker.StartTrackTime("b");  // while without focus
  Wait(6);
  Eng::ApplicationState::SetFocus(true);
  Wait(5);
  // 15 s since the restart less the 10 s pause gives 5 s. The first pause would have taken off 10
  // s more.
  EXPECT_EQ(tracker.EndTrackTime("a").Ticks, 5 * System::TimeSpan::TicksPerSecond);
  // 11 s since its start less the whole 10 s pause gives 1 s, although only 6 s of that pause fell
  // after "b" started.
  EXPECT_EQ(tracker.EndTrackTime("b").Ticks, 1 * System::TimeSpan::TicksPerSecond);
}

TEST_F(PlaytimeTrackerTest, ATrackerThatWentHearsNothingMore) {
  { Mirovast::Analytics::PlaytimeTracker tracker; }
  // The tracker's destructor must take its handler off the proxy, which outlives it; a handler
  // left behind would be called on a destroyed object.
  EXPECT_EQ(proxy->ApplicationFocused.Count(), 0u);
}

// --- platform facades ------------------------------------------------------------------------

using namespace Halcyra::Lib::ExternalAppOperations;

// The two failure switches are separate because a failing query and a failing start give different
// results. Launched names are recorded so a test can tell a probe from a launch.
class FakePackageManager : public Eng::Android::IPackageManager {
 public:
  std::set<std::string> installed;
  std::vector<std::string> started;
  bool queryFails = false;
  bool startFails = false;
  bool HasLaunchIntent(const std::string& name) override {
    if (queryFails) throw System::InvalidOperationException("query failed");
    return installed.count(name) > 0;
  }
  void StartLaunchIntent(const std::string& name) override {
    if (startFails) throw System::InvalidOperationException("no activity");
    started.push_back(name);
  }
};

TEST(ExternalAppsOperationsTest, ProbesAndLaunchesThroughTheBridge) {
  ServicesDevice d;
  const ExternalAppConfig reading{"org.example.reading", ""};
  // No package manager is set yet, so both calls end as NotSupported.
  EXPECT_EQ(ExternalAppsOperations::IsExternalAppInstalled(reading),
            ExternalAppOperationResult::NotSupported)
      << "no Android activity on a headless device";
  EXPECT_EQ(ExternalAppsOperations::RunExternalApp(reading), ExternalAppOperationResult::NotSupported);
  EXPECT_TRUE(ExternalAppsOperations::IsPushNotificationsEnabled());

  auto manager = std::make_shared<FakePackageManager>();
  Eng::Android::Bridge::SetPackageManager(manager);
  // With a manager present but the app not installed, the answer changes from NotSupported to
  // Error and nothing is launched.
  EXPECT_EQ(ExternalAppsOperations::RunExternalApp(reading), ExternalAppOperationResult::Error);
  EXPECT_TRUE(manager->started.empty());

  manager->installed.insert(reading.BundleId);
  EXPECT_EQ(ExternalAppsOperations::IsExternalAppInstalled(reading), ExternalAppOperationResult::Ok);
  EXPECT_TRUE(manager->started.empty());
  EXPECT_EQ(ExternalAppsOperations::RunExternalApp(reading), ExternalAppOperationResult::Ok);
  EXPECT_EQ(manager->started, (std::vector<std::string>{"org.example.reading"}));

  // The app is still installed, so the probe passes and only the start throws, which is reported
  // as NotSupported.
  manager->startFails = true;
  EXPECT_EQ(ExternalAppsOperations::RunExternalApp(reading), ExternalAppOperationResult::NotSupported);
  // A query that throws gives Error, the same answer as for an app that is not installed.
  manager->queryFails = true;
  EXPECT_EQ(ExternalAppsOperations::IsExternalAppInstalled(reading), ExternalAppOperationResult::Error);
}

TEST(ShopUtilTest, TheStoreComesFromTheBillingModeResource) {
  using Halcyra::Gamelib::Util::ShopUtil;
  ServicesDevice d;
  // Without the BillingMode resource the answer is false and the store falls back to GooglePlay.
  // Nothing is logged, since only a loaded text is written out.
  EXPECT_FALSE(ShopUtil::IsAmazon());
  EXPECT_EQ(ShopUtil::Store(), ShopUtil::Stores::GooglePlay);
  EXPECT_EQ(ShopUtil::StoreName(), "GooglePlay");
  EXPECT_TRUE(d.Logs().empty());

  auto billing = std::make_shared<Eng::TextAsset>(R"({"androidStore":"AmazonAppStore"})");
  Eng::Resources::Register("BillingMode",
                                Eng::Handle<Eng::Object>(Eng::World::Current().AdoptAsset(billing)));
  EXPECT_TRUE(ShopUtil::IsAmazon());
  // The resource says "AmazonAppStore", while the store's own name is "AmazonApps"; the two
  // spellings are not interchangeable.
  EXPECT_EQ(ShopUtil::StoreName(), "AmazonApps");
  EXPECT_EQ(d.Logs().front(), R"({"androidStore":"AmazonAppStore"})");
}

TEST(PlatformFacadesTest, DesktopAnswersAndLogLines) {
  ServicesDevice d;
  EXPECT_EQ(MirovastIOSPlugin::GetAppleAdAttributions(), std::nullopt);
  EXPECT_EQ(MirovastIOSPlugin::InvokeUpdateConversionValue(3),
            MirovastIOSPlugin::InvokeUpdateConversionValueResult::NotSupported);
  EXPECT_EQ(MirovastIOSPlugin::GetAppleAttributionToken(), "Error:NotSupported");

  Halcyra::Gamelib::Social::SocialNetworkServices social;
  social.Initialize();
  auto object = Eng::SceneObject::Create("Attribution");
  auto listener = object->AddComponent<Mirovast::Analytics::AttributionEventsListener>();
  // Adding the component runs its Awake at once, which moves the object to the scene that survives
  // scene loads.
  EXPECT_EQ(object->GetScene().Name(), "DontDestroyOnLoad");
  // This call and the next leave no trace in either log; only the failed app-open attribution
  // below writes an error.
  listener->OnConversionDataReceived("{}");
  listener->OnConversionDataFailed("x");
  listener->OnAppOpenAttributionFailed("timeout");
  EXPECT_EQ(d.Logs(), (std::vector<std::string>{"[SocialNetworkServices] FACEBOOK not defined"}));
  EXPECT_EQ(d.Errors(), (std::vector<std::string>{
                            "AttributionEventsListener reading deeplink attributions error: timeout"}));
}

// Overrides nothing, so the name and colour checked below come from the base class.
class SampleGameService : public Halcyra::Gamelib::GameServiceBase {};

TEST(GameServiceBaseTest, LogsUnderItsTypeNameInBlue) {
  ServicesDevice d;
  SampleGameService service;
  EXPECT_EQ(service.LogName(), "SampleGameService");
  EXPECT_EQ(service.LogColor(), Eng::Color::Blue());
  service.SetLayer("Permanent");
  EXPECT_EQ(service.Layer(), "Permanent");
  LogUtil::Log(&service, "ready");
  EXPECT_EQ(d.Logs(), (std::vector<std::string>{"[SampleGameService] ready"}));
}

}  // namespace
}  // namespace Quarn::AppServices
