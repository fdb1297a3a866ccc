/*
 * Drives the proxy through a simulated device and compares what its handlers saw with the expected
 * order. The tests cover the frame and focus events, handlers that leave during a raise, disposal,
 * separate layers and the repeating timers. A frame here lasts 0.02 s, which the expected timer
 * counts rely on.
 */
#include "appservices/services/proxy/engine_event_proxy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "appservices/services/services_test_support.h"
#include "platform/engine/device/application_state.h"
#include "platform/engine/scene/scene.h"

namespace Halcyra::Gamelib::Core {
namespace {

using Quarn::AppServices::Testing::ServicesDevice;
using Quarn::Service::ServiceContainer;

class EngineEventProxyTest : public ::testing::Test {
 protected:
  ServicesDevice d;
  std::vector<std::string> trace;

  // Writes each event of the proxy into the one shared trace, so a test can compare the order
  // across different events. The tag tells several proxies apart, and a focus entry carries its
  // flag.
  void Watch(EngineEventProxy& proxy, const std::string& tag = "") {
    owned.push_back(proxy.Updated.Subscribe([this, tag] { trace.push_back(tag + "Updated"); }));
    owned.push_back(
        proxy.FixedUpdated.Subscribe([this, tag] { trace.push_back(tag + "FixedUpdated"); }));
    owned.push_back(
        proxy.LateUpdated.Subscribe([this, tag] { trace.push_back(tag + "LateUpdated"); }));
    owned.push_back(proxy.ApplicationFocused.Subscribe(
        [this, tag](bool f) { trace.push_back(tag + (f ? "Focused(true)" : "Focused(false)")); }));
    owned.push_back(proxy.Disposing.Subscribe([this, tag] { trace.push_back(tag + "Disposing"); }));
  }
  std::vector<System::SubscriptionPtr> owned;
};

TEST_F(EngineEventProxyTest, InitializeNamesTheObjectByLayerAndRaisesEachFrameInPhaseOrder) {
  auto proxy = d.AddProxy();
  Watch(*proxy);  // before Initialize: heard once the object exists
  d.device.StepFrame();
  // The proxy's own events take subscribers at once, but no component exists yet to raise them.
  EXPECT_TRUE(trace.empty());

  ServiceContainer::InitializeLayer(ServiceContainer::PermanentLayerId);
  ASSERT_TRUE(proxy->ProxySceneObject());
  EXPECT_EQ(proxy->ProxySceneObject()->Name(), "EngineEventProxy_Permanent");
  // The component's OnEnable has marked the object to survive scene loads, which shows as this
  // scene name.
  EXPECT_EQ(proxy->ProxySceneObject()->GetScene().Name(), "DontDestroyOnLoad");

  d.device.StepFrames(2);
  EXPECT_EQ(trace, (std::vector<std::string>{"FixedUpdated", "Updated", "LateUpdated",
                                             "FixedUpdated", "Updated", "LateUpdated"}));
  trace.clear();
  Eng::ApplicationState::SetFocus(false);
  Eng::ApplicationState::SetFocus(false);  // unchanged: nothing
  Eng::ApplicationState::SetFocus(true);
  // Focus changes arrive at once, without a frame step, and only when the value differs from the
  // last one.
  EXPECT_EQ(trace, (std::vector<std::string>{"Focused(false)", "Focused(true)"}));
}

TEST_F(EngineEventProxyTest, AHandlerLeavingDuringUpdatedLetsTheLaterOnesRunThatFrame) {
  auto proxy = d.AddProxy();
  ServiceContainer::InitializeLayer(ServiceContainer::PermanentLayerId);
  // Declared ahead of the subscription because the handler captures it by reference and uses it
  // only once a frame runs, when it has been assigned.
  System::SubscriptionPtr first;
  first = proxy->Updated.Subscribe([&] {
    trace.push_back("first");
    first->Dispose();
  });
  owned.push_back(proxy->Updated.Subscribe([&] { trace.push_back("second"); }));
  owned.push_back(proxy->Updated.Subscribe([&] { trace.push_back("third"); }));
  d.device.StepFrames(2);
  // The first frame still reaches all three, since the raise walks the list as it stood when it
  // began. The second frame finds only two handlers.
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "second", "third", "second", "third"}));
}

TEST_F(EngineEventProxyTest, DisposingRaisesDisposingBeforeTheObjectGoesAndStopsTheEvents) {
  auto proxy = d.AddProxy();
  ServiceContainer::InitializeLayer(ServiceContainer::PermanentLayerId);
  Watch(*proxy);
  auto object = proxy->ProxySceneObject();
  bool aliveWhenDisposing = false;
  owned.push_back(proxy->Disposing.Subscribe([&] {
    // A destroyed object lingers until the next sweep, so a valid handle alone would not prove
    // that Disposing came first; the destroy mark must be unset too.
    aliveWhenDisposing = object && !object->IsMarkedForDestroy();
  }));
  proxy->Dispose();
  EXPECT_TRUE(aliveWhenDisposing);
  EXPECT_EQ(trace, (std::vector<std::string>{"Disposing"}));
  // These frames run the sweep that empties the handle. The trace must not grow, since a disposed
  // proxy no longer passes on the component's events.
  d.device.StepFrames(2);
  EXPECT_FALSE(object);
  EXPECT_EQ(trace, (std::vector<std::string>{"Disposing"}));
}

TEST_F(EngineEventProxyTest, TwoLayersHaveTwoObjectsAndRaiseSeparately) {
  auto permanent = d.AddProxy();
  auto velmora = d.AddProxy("VelmoraLayer");
  ServiceContainer::InitializeLayer(ServiceContainer::PermanentLayerId);
  ServiceContainer::InitializeLayer("VelmoraLayer");
  EXPECT_EQ(permanent->ProxySceneObject()->Name(), "EngineEventProxy_Permanent");
  EXPECT_EQ(velmora->ProxySceneObject()->Name(), "EngineEventProxy_VelmoraLayer");
  owned.push_back(permanent->Updated.Subscribe([&] { trace.push_back("P"); }));
  owned.push_back(velmora->Updated.Subscribe([&] { trace.push_back("V"); }));
  d.device.StepFrame();
  ServiceContainer::Dispose("VelmoraLayer");
  d.device.StepFrame();
  // Frame one reaches both layers. Disposing one layer silences its proxy alone, so frame two adds
  // just "P".
  EXPECT_EQ(trace, (std::vector<std::string>{"P", "V", "P"}));
}

// Callback times in whole milliseconds of unscaled time.
std::int64_t NowMs(ServicesDevice& d) { return d.device.Clock().UnscaledNanos() / 1'000'000; }

TEST_F(EngineEventProxyTest, AnUpdaterRunsEveryPeriodOfUnscaledTimeEvenAtTimeScaleZero) {
  auto proxy = d.AddProxy();  // never initialised: updaters work all the same
  d.device.StepFrames(5);  // unscaled time 0.1 s
  d.device.Clock().SetTimeScale(0.0f);
  std::vector<std::int64_t> calls;
  auto updater = proxy->CreatePeriodicalUpdater(1.0f, [&] { calls.push_back(NowMs(d)); });
  // The timer starts at its first tween step, in the next frame (0.12 s).
  d.device.Advance(3.5);
  // With the first tween step at 0.12 s, calls fall at 1.12, 2.12 and 3.12 s. The advance ends at
  // 3.6 s, before a fourth at 4.12 s. A time scale of zero changes nothing because the tween runs
  // on unscaled time.
  EXPECT_EQ(calls, (std::vector<std::int64_t>{1120, 2120, 3120}));
  updater->Dispose();
  d.device.Advance(2.0);
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(EngineEventProxyTest, DisposingTheProxyStopsEveryLiveUpdaterOnce) {
  auto proxy = d.AddProxy();
  ServiceContainer::InitializeLayer(ServiceContainer::PermanentLayerId);
  int a = 0, b = 0;
  auto first = proxy->CreatePeriodicalUpdater(0.5f, [&] { ++a; });
  auto second = proxy->CreatePeriodicalUpdater(0.5f, [&] { ++b; });
  d.device.Advance(1.1);
  // The timers start at 0.02 s, so calls come at 0.52 s and 1.02 s; the third would be due at 1.52
  // s, after this advance ends.
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);

  first->Dispose();
  // The disposed flag and the cleared subscription make a second call do nothing.
  first->Dispose();  // harmless
  EXPECT_TRUE(first->Disposed());
  EXPECT_EQ(proxy->Disposing.Count(), 1u);  // only the second updater's handler is left

  ServiceContainer::Dispose(ServiceContainer::PermanentLayerId);
  // The second updater was never disposed by hand: its handler on the proxy's Disposing stopped it
  // and released the timer.
  EXPECT_TRUE(second->Disposed());
  EXPECT_EQ(second->Timer(), nullptr);
  second->Dispose();  // nothing more
  d.device.Advance(2.0);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
}

TEST_F(EngineEventProxyTest, ADroppedUpdaterHandleKeepsRunningUntilTheProxyGoes) {
  auto proxy = d.AddProxy();
  int calls = 0;
  proxy->CreatePeriodicalUpdater(0.5f, [&] { ++calls; });
  d.device.Advance(1.1);
  EXPECT_EQ(calls, 2);
  // This one handler holds the only lasting reference to the updater, which is why the timer
  // survives the discarded handle.
  EXPECT_EQ(proxy->Disposing.Count(), 1u);
  // The proxy was never initialised, so it is OnDispose that raises Disposing and stops the timer.
  proxy->Dispose();
  d.device.Advance(2.0);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace Halcyra::Gamelib::Core
