/*
 * Checks the life of per-device singletons: creation on first use, adoption of a placed copy,
 * removal of a second copy, cloning from a template, and separate instances per device. A small
 * registered component records its wake-ups in a counter and a trace, which shows whether a call
 * created something or returned early. The later tests drive the wait timer, itself reached as a
 * singleton, by stepping frames with a fixed delta, and end with a component that raises its event
 * at the end of a frame.
 */
#include "engine/component_singleton.h"

#include <gtest/gtest.h>

#include "engine/engine_integration_types.h"
#include "engine/engine_time_helper.h"
#include "platform/engine/assets/content.h"
#include "platform/engine/scene/engine_test_support.h"

namespace Quarn {
namespace {

using Eng::Device;
using Eng::Handle;
using Eng::SceneManager;
using Eng::SceneObject;
using Eng::Testing::CurrentTrace;
using Halcyra::Lib::Util::EndOfFrameWait;
using Halcyra::Lib::Util::EngineTimeHelper;
using Lines = std::vector<std::string>;

// OnAwake runs after registration as the instance, so a rejected second copy leaves neither a
// count nor a trace line.
class Jukebox : public ComponentSingleton<Jukebox> {
 public:
  // Registered as a field, so a template can set it; a value other than 0 shows that an instance
  // was cloned and not made bare.
  int _volume = 0;
  int awakened = 0;

 protected:
  void OnAwake() override {
    ++awakened;
    CurrentTrace().Add(Name() + " OnAwake");
  }
};

SYSTEM_TYPE_REGISTRATION(RegisterSingletonTestTypes, "Tests.Singletons", module,
                         Engine::RegisterEngineIntegrationTypes) {
  // The name must match the "type" text in the templates below. The base is given as
  // Eng::Behaviour, skipping the generic singleton base.
  module.Class<Jukebox, Eng::Behaviour>("Tests.Singletons.Jukebox",
                                             [](auto& t) { t.Field("_volume", &Jukebox::_volume); });
}

class SingletonTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterSingletonTestTypes(); }
  Device device{Eng::Testing::FixedStepOptions()};
  Device::Scope scope{device};
  Lines Take() { return CurrentTrace().Take(); }
  // An empty scene to load, used to show that an instance outlives the scene it was made in.
  void SetUp() override { SceneManager::RegisterScene("Next", [](Eng::Scene) {}); }
};

// The first Instance() finds no Jukebox and makes one; the second returns early because the slot
// holds a live instance, so the wake count stays at 1.
TEST_F(SingletonTest, InstanceMakesASurvivingObjectOnFirstUse) {
  EXPECT_FALSE(Jukebox::IsInstantiated());
  auto jukebox = Jukebox::Instance();
  ASSERT_TRUE(jukebox);
  EXPECT_EQ(jukebox->Name(), "[Singleton] Jukebox");
  EXPECT_EQ(jukebox->awakened, 1);
  EXPECT_EQ(Jukebox::Instance(), jukebox);
  EXPECT_EQ(jukebox->awakened, 1);
  SceneManager::LoadScene("Next");
  device.StepFrame();
  EXPECT_TRUE(jukebox) << "it survives scene loads";
  EXPECT_EQ(jukebox->Owner()->GetScene().Name(), "DontDestroyOnLoad");
}

// The placed component registers itself in Awake, during AddComponent. Instance() then returns
// early and does not reach the step that renames a created object.
TEST_F(SingletonTest, AnInstanceAlreadyInTheSceneIsUsedAndKeepsItsName) {
  auto placed = SceneObject::Create("Placed")->AddComponent<Jukebox>();
  EXPECT_EQ(Jukebox::Instance(), placed);
  EXPECT_EQ(placed->Name(), "Placed");
  EXPECT_EQ(placed->Owner()->GetScene().Name(), "DontDestroyOnLoad");
}

// Awake of the second copy finds another live instance, requests destruction of its own object and
// returns before OnAwake.
TEST_F(SingletonTest, TheCopyThatWakesSecondDestroysItsOwnObject) {
  auto first = SceneObject::Create("First")->AddComponent<Jukebox>();
  auto secondObject = SceneObject::Create("Second");
  auto second = secondObject->AddComponent<Jukebox>();
  EXPECT_EQ(Take(), (Lines{"First OnAwake"}));
  EXPECT_TRUE(second) << "destroyed at the end of the frame";
  device.StepFrame();
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(Jukebox::Instance(), first);
}

TEST_F(SingletonTest, EnsureInstanceFromATemplateOrAPath) {
  auto templ = Eng::Content::ParseTemplate(
      R"({"template": {"name": "JukeboxTemplate", "components": [{"type": "Tests.Singletons.Jukebox", "fields": {"_volume": 7}}]}})",
      "content/JukeboxTemplate.json");
  Jukebox::EnsureInstance("Tests/Engine/Readme");  // holds no Jukebox: nothing
  Jukebox::EnsureInstance("Tests/Engine/Nothing");
  EXPECT_FALSE(Jukebox::IsInstantiated());
  // The template is cloned and does not become the instance itself: the volume 7 is carried over,
  // while the name is replaced.
  Jukebox::EnsureInstance(templ->GetComponent<Jukebox>());
  auto made = Jukebox::Instance();
  EXPECT_EQ(made->_volume, 7);
  EXPECT_EQ(made->Name(), "[Singleton] Jukebox");
  EXPECT_EQ(made->awakened, 1);
  auto other = Eng::Content::ParseTemplate(
      R"({"template": {"name": "Other", "components": [{"type": "Tests.Singletons.Jukebox", "fields": {"_volume": 9}}]}})",
      "content/Other.json");
  // Empties the trace, so the check below sees only what the next call causes.
  Take();
  // The live instance makes this return early, so the 9 of the second template is not used.
  Jukebox::EnsureInstance(other->GetComponent<Jukebox>());
  EXPECT_EQ(Jukebox::Instance(), made);
  EXPECT_TRUE(Take().empty()) << "the template is not copied";

  // Destruction is deferred and the slot is not cleared, so the instance counts as alive until the
  // step sweeps its object.
  Jukebox::DestoyWithSceneObjectIfExists();
  EXPECT_TRUE(Jukebox::IsInstantiated()) << "until the end of the frame";
  device.StepFrame();
  EXPECT_FALSE(Jukebox::IsInstantiated());
  EXPECT_FALSE(made);
  EXPECT_NE(Jukebox::Instance(), made);
  EXPECT_EQ(Jukebox::Instance()->_volume, 0) << "a bare new one";
}

// The slot belongs to the current device, so entering the second scope makes Instance() start from
// an empty slot while the first instance lives on.
TEST_F(SingletonTest, EachDeviceHasItsOwnInstance) {
  auto here = Jukebox::Instance();
  Device other;
  Device::Scope otherScope(other);
  auto there = Jukebox::Instance();
  EXPECT_NE(here.Get(), there.Get());
  EXPECT_EQ(&there->OwnerDevice(), &other);
}

struct Counter {
  int value = 0;
};
struct LazyCounter : LazyInitializationSingleton<LazyCounter> {
  int value = 0;
};

// The 4 is stored in the first device's slot; under the second scope a new object is made, with
// its value back at 0.
TEST_F(SingletonTest, LazySingletonsAreMadeOncePerDevice) {
  LazyCounter::Instance()->value = 4;
  EXPECT_EQ(LazyCounter::Instance()->value, 4);
  Device other;
  Device::Scope otherScope(other);
  EXPECT_EQ(LazyCounter::Instance()->value, 0);
}

class TimerTest : public SingletonTest {
 protected:
  EngineTimeHelper& Timer() { return *EngineTimeHelper::Instance(); }
};

// Wait does not call the action itself, even for 0 seconds; the next frame does, and the entry is
// then removed.
TEST_F(TimerTest, AZeroWaitFiresInTheNextUpdateAndOnlyOnce) {
  int calls = 0;
  Timer().Wait(0.0f, [&] { ++calls; });
  EXPECT_EQ(Timer().Name(), "[Singleton] EngineTimeHelper");
  EXPECT_EQ(calls, 0);
  device.StepFrame();
  EXPECT_EQ(calls, 1);
  device.StepFrames(3);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Timer().Callbacks().empty());
}

// The last two arguments select scaled time and a repeating wait. A frame of 2.5 holds two periods
// of 1, so it fires twice and carries 0.5 over.
TEST_F(TimerTest, ARepeatingWaitFiresAsOftenAsItsPeriodFitsIntoAFrame) {
  device.Clock().SetFrameDelta(2.5);
  int calls = 0;
  Timer().Wait(1.0f, [&] { ++calls; }, false, false);
  device.StepFrame();
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(Timer().Callbacks().size(), 1u);
  EXPECT_FLOAT_EQ(Timer().Callbacks()[0].TimePassed, 0.5f);
}

// Three frames of 0.1 reach 0.3 and pass 0.25, while two would not. The scaled wait gains nothing
// at time scale 0 and needs three more frames at scale 1.
TEST_F(TimerTest, ScaledAndUnscaledWaits) {
  device.Clock().SetFrameDelta(0.1);
  device.Clock().SetTimeScale(0.0f);
  int scaled = 0, unscaled = 0;
  Timer().Wait(0.25f, [&] { ++scaled; }, false);
  Timer().Wait(0.25f, [&] { ++unscaled; });  // unscaled by default
  device.StepFrames(3);
  EXPECT_EQ(unscaled, 1);
  EXPECT_EQ(scaled, 0) << "scaled time is frozen";
  device.Clock().SetTimeScale(1.0f);
  device.StepFrames(3);
  EXPECT_EQ(scaled, 1);
}

// ADD_FAILURE is reached only when no exception is thrown. The final check shows that a refused
// wait leaves no entry behind.
TEST_F(TimerTest, BadWaitsAreRefused) {
  try {
    Timer().Wait(-0.1f, [] {});
    ADD_FAILURE();
  } catch (const System::ArgumentException& e) {
    EXPECT_EQ(e.Message(), "Time should be greater than 0!");
    EXPECT_EQ(e.ParamName(), "seconds");
  }
  try {
    Timer().Wait(1.0f, nullptr);
    ADD_FAILURE();
  } catch (const System::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "callback");
  }
  EXPECT_THROW(Timer().Wait(0.0f, [] {}, true, false), System::ArgumentException)
      << "a repeating wait of 0 would never end its frame";
  EXPECT_TRUE(Timer().Callbacks().empty());
}

// The second frame matters: a failing wait that stayed in the list would be logged again there.
TEST_F(TimerTest, AFailingActionIsLoggedAndItsOnceWaitStillRemoved) {
  int later = 0;
  Timer().Wait(0.0f, [] { throw System::InvalidOperationException("timer failed"); });
  Timer().Wait(0.0f, [&] { ++later; });
  device.StepFrames(2);
  EXPECT_EQ(later, 1) << "the walk goes on";
  EXPECT_EQ(device.Log().Messages(Eng::LogType::Exception),
            (Lines{"System.InvalidOperationException: timer failed"}))
      << "logged once: the failing wait is gone";
}

// The inner Wait is added while the list is being walked. With a single frame stepped, a walk that
// stopped at the old end would leave the count at 0.
TEST_F(TimerTest, WaitsAddedByAnActionJoinTheList) {
  int second = 0;
  Timer().Wait(0.0f, [&] { Timer().Wait(0.0f, [&] { ++second; }); });
  device.StepFrame();
  EXPECT_EQ(second, 1) << "the new wait is walked in the same pass";
}

// Frame number and phase are stored at the moment of the event, so one comparison checks when it
// is raised and, over three frames, that it is raised once.
TEST_F(SingletonTest, EndOfFrameWaitRaisesOnceAtTheEndOfItsFirstFrame) {
  auto wait = SceneObject::Create("W")->AddComponent<EndOfFrameWait>();
  std::vector<std::string> order;
  wait->_endOfFrameCallback.Subscribe([&] {
    order.push_back("raised at " + std::to_string(Device::Current().Clock().FrameCount()) +
                    " in phase " + std::to_string(static_cast<int>(Device::Current().CurrentPhase())));
  });
  device.StepFrames(3);
  EXPECT_EQ(order, (Lines{"raised at 1 in phase " +
                          std::to_string(static_cast<int>(Eng::FramePhase::EndOfFrame))}));
}

}  // namespace
}  // namespace Quarn
