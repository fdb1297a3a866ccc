/*
 * Steps devices frame by frame and checks what hooks on frame phases, clocks, per-device slots,
 * logs and generators show afterwards. Each test builds its own devices, so state is carried only
 * within a test, and the static facades (Time, Random, Debug) act on whichever device is current.
 * Expected times are worked out from the frame delta and the time scale. The fixture at the end
 * changes process-wide state, the working directory and an environment variable, to check the
 * order in which the content folder is chosen.
 */
#include "platform/engine/device/device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/engine/scene/object.h"
#include "platform/runtime/exceptions.h"

namespace Eng {
namespace {

TEST(DeviceTest, NoCurrentDeviceOutsideAScope) {
  EXPECT_EQ(Device::CurrentOrNull(), nullptr);
  // With no scope open, Current throws where CurrentOrNull answers null, so code that may run
  // outside a device has to use the latter.
  EXPECT_THROW(Device::Current(), std::exception);
}

TEST(DeviceTest, PhasesRunInOrderWithTheFrameCount) {
  Device device;
  std::vector<std::string> trace;
  // LateUpdate is hooked before Update on purpose: the trace can only come out right if the phase
  // decides the order, not the registration.
  device.AddPhaseHook(FramePhase::LateUpdate, [&](Device& d) {
    trace.push_back("late " + std::to_string(d.Clock().FrameCount()));
  });
  device.AddPhaseHook(FramePhase::Update, [&](Device& d) {
    trace.push_back("update " + std::to_string(d.Clock().FrameCount()));
  });
  device.AddPhaseHook(FramePhase::Destroy, [&](Device&) { trace.push_back("destroy"); });
  // The count is 0 until a frame starts and goes up before the Update hooks, so the first frame
  // reads 1.
  EXPECT_EQ(device.Clock().FrameCount(), 0);
  device.StepFrames(2);
  EXPECT_EQ(trace, (std::vector<std::string>{"update 1", "late 1", "destroy", "update 2",
                                             "late 2", "destroy"}));
}

TEST(DeviceTest, AFailingHookIsLoggedAndTheFrameGoesOn) {
  Device device;
  int later = 0;
  device.AddPhaseHook(FramePhase::Update, [](Device&) {
    throw System::InvalidOperationException("boom");
  });
  // Added after the throwing hook in the same phase, so it counts only if the failure ends that
  // one hook and not the phase.
  device.AddPhaseHook(FramePhase::Update, [&](Device&) { ++later; });
  device.StepFrame();
  EXPECT_EQ(later, 1);
  auto errors = device.Log().Messages(LogType::Exception);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "System.InvalidOperationException: boom");
}

TEST(DeviceTest, ClocksFollowTheFrameDeltaAndTimeScale) {
  DeviceOptions options;
  options.frameDelta = 0.1;
  Device device(options);
  device.StepFrames(3);
  EXPECT_FLOAT_EQ(device.Clock().UnscaledTime(), 0.3f);
  EXPECT_FLOAT_EQ(device.Clock().Time(), 0.3f);
  // The scale touches scaled time only: three frames give 0.3 s, the fourth adds 0.1 * 0.5 = 0.05
  // s for 0.35 s, while unscaled time reaches 0.4 s.
  device.Clock().SetTimeScale(0.5f);
  device.StepFrame();
  EXPECT_FLOAT_EQ(device.Clock().DeltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(device.Clock().UnscaledDeltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(device.Clock().Time(), 0.35f);
  // Both wall-clock readings ignore the scale: 0.4 s is 400 milliseconds, or 4 000 000 ticks of
  // 100 ns past the start.
  EXPECT_EQ(device.Clock().TickCount(), 400);
  EXPECT_EQ(device.Clock().UtcNowTicks(), DeviceClock::kDefaultStartTicks + 4'000'000);
}

// DeltaTime is kept rather than worked out at each reading: it must follow
// a time scale or fixed delta set in the middle of a frame at once, and read
// the fixed delta inside fixed steps. Values are whole nanoseconds shown as
// float seconds: 1/60 s is 16 666 667 ns; at scale 0.5 that is 8 333 333 ns
// (the half nanosecond dropped).
TEST(DeviceTest, DeltaTimeFollowsTheScaleAndTheFixedDeltaAtOnce) {
  Device device;
  Device::Scope scope(device);
  // The expected floats go through the same whole nanoseconds as the clock, which lets the checks
  // below compare exactly.
  const float frame = static_cast<float>(16'666'667 / 1e9);
  const float half = static_cast<float>(8'333'333 / 1e9);
  const float fixed20 = static_cast<float>(20'000'000 / 1e9);
  const float fixed10 = static_cast<float>(10'000'000 / 1e9);
  std::vector<float> updates, fixedSteps;
  device.AddPhaseHook(FramePhase::Update, [&](Device& d) {
    updates.push_back(Time::DeltaTime());
    d.Clock().SetTimeScale(0.5f);
    updates.push_back(Time::DeltaTime());
    d.Clock().SetTimeScale(0.0f);
    updates.push_back(Time::DeltaTime());
    // Leaves the scale at one half, so the next frame starts from 8 333 333 ns instead of standing
    // still at scale 0.
    d.Clock().SetTimeScale(0.5f);
  });
  device.AddPhaseHook(FramePhase::FixedSteps, [&](Device&) { fixedSteps.push_back(Time::DeltaTime()); });
  EXPECT_EQ(Time::DeltaTime(), 0.0f) << "before the first frame";
  device.StepFrame();  // 16 666 667 ns owed to fixed steps: none yet
  EXPECT_EQ(updates, (std::vector<float>{frame, half, 0.0f}));
  EXPECT_TRUE(fixedSteps.empty());
  EXPECT_EQ(Time::DeltaTime(), half) << "the scale set last stays";
  updates.clear();
  device.StepFrame();  // 8 333 333 ns more: one fixed step of 20 ms
  EXPECT_EQ(updates, (std::vector<float>{half, half, 0.0f}));
  EXPECT_EQ(fixedSteps, (std::vector<float>{fixed20}));
  // The step just run took 20 000 000 of the 25 000 000 ns owed; the remaining 5 000 000 ns carry
  // over and now count towards the shorter step.
  device.Clock().SetFixedDelta(0.01);
  EXPECT_EQ(device.Clock().FixedDeltaTime(), fixed10);
  fixedSteps.clear();
  device.StepFrame();  // 5 000 000 + 8 333 333 ns owed: one step of 10 ms
  EXPECT_EQ(fixedSteps, (std::vector<float>{fixed10}));
}

TEST(DeviceTest, SlotsArePerDeviceAndDestroyedInReverseOrder) {
  // Static because a local class cannot use the automatic variables of the function around it.
  static std::vector<std::string>* order = nullptr;
  struct A {
    int value = 0;
    ~A() { if (order) order->push_back("A"); }
  };
  struct B {
    ~B() { if (order) order->push_back("B"); }
  };
  std::vector<std::string> destroyed;
  order = &destroyed;
  {
    // Two is declared last and so destroyed first, giving the first "A"; one then drops its slots
    // newest first, giving "B", "A".
    Device one, two;
    one.Slot<A>().value = 1;
    one.Slot<B>();
    two.Slot<A>().value = 2;
    EXPECT_EQ(one.Slot<A>().value, 1);
    EXPECT_EQ(two.Slot<A>().value, 2);
    // FindSlot only looks and never makes the slot, unlike Slot, so B stays absent here although
    // one has it.
    EXPECT_EQ(two.FindSlot<B>(), nullptr);
  }
  order = nullptr;
  EXPECT_EQ(destroyed, (std::vector<std::string>{"A", "B", "A"}));
}

TEST(DeviceTest, ASlotMadeWhileAnotherIsMadeGoesBeforeItAndOutlivesIt) {
  // Inner is made by Outer's constructor: it is older, so it goes last, and
  // while Outer goes Inner is still found and Outer no longer is.
  static std::vector<std::string>* order = nullptr;
  static Device* current = nullptr;
  struct Inner {
    int value = 7;
    ~Inner() { order->push_back("Inner"); }
  };
  struct Outer {
    // This initialiser calls Slot again while the Slot call for Outer is still running, so making
    // a slot has to allow re-entry.
    int inner = current->Slot<Inner>().value;
    ~Outer() {
      const Inner* found = current->FindSlot<Inner>();
      // A value of -1 in the trace would mean Inner was already gone when Outer's destructor ran.
      order->push_back("Outer sees Inner " + std::to_string(found ? found->value : -1) + ", itself " +
                       (current->FindSlot<Outer>() ? "yes" : "no"));
    }
  };
  struct Later {};
  std::vector<std::string> destroyed;
  order = &destroyed;
  {
    Device device;
    current = &device;
    EXPECT_EQ(device.Slot<Outer>().inner, 7);
    EXPECT_EQ(device.FindSlot<Later>(), nullptr);
    Device other;
    // A type first asked for on one device is none on another until made there.
    EXPECT_EQ(other.FindSlot<Outer>(), nullptr);
    // Slot makes Later on other alone; the next check shows that device did not gain it.
    EXPECT_NE(&other.Slot<Later>(), nullptr);
    EXPECT_EQ(device.FindSlot<Later>(), nullptr);
  }
  current = nullptr;
  order = nullptr;
  EXPECT_EQ(destroyed, (std::vector<std::string>{"Outer sees Inner 7, itself no", "Inner"}));
}

TEST(DeviceTest, SharedGeneratorMakesOneDrawPerCallAndRepeatsBySeed) {
  XoshiroRandom a(42), b(42);
  std::vector<std::int32_t> first, second;
  for (int i = 0; i < 5; ++i) first.push_back(a.Range(0, 100));
  for (int i = 0; i < 5; ++i) second.push_back(b.Range(0, 100));
  EXPECT_EQ(first, second);
  // An empty or reversed range returns min but still uses up a draw, which is why the count below
  // is 5 + 2 = 7.
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(7, 3), 7);
  EXPECT_EQ(a.DrawCount(), 7u);
  for (int i = 0; i < 1000; ++i) {
    float v = a.Range(-1.0f, 1.0f);
    ASSERT_GE(v, -1.0f);
    ASSERT_LE(v, 1.0f);
  }
}

// Two devices stepping at once on two threads see only their own clocks,
// generators, logs and objects.
TEST(DeviceTest, TwoDevicesRunSideBySideOnTwoThreads) {
  // Each thread writes to its own Result, and the main thread reads them only after both joins.
  struct Result {
    std::vector<std::int32_t> draws;
    float time = 0;
    std::vector<std::string> log;
    int lastId = 0;
  };
  auto run = [](std::int32_t seed, double dt, const std::string& word, Result& out) {
    DeviceOptions options;
    options.name = word;
    options.randomSeed = seed;
    options.frameDelta = dt;
    Device device(options);
    // No scope is opened in this function, so the static calls in the hook work only because
    // StepFrame makes the device current on the stepping thread.
    device.AddPhaseHook(FramePhase::Update, [&](Device&) {
      out.draws.push_back(Random::Range(0, 1000));
      Debug::Log(word + " " + std::to_string(Time::FrameCount()));
      // One object per frame makes the last id 200; ids counted across both devices would run past
      // that.
      Object o;
      out.lastId = o.GetInstanceID();
    });
    for (int i = 0; i < 200; ++i) device.StepFrame();
    out.time = device.Clock().Time();
    out.log = device.Log().Messages();
  };
  Result r1, r2;
  // std::thread copies its arguments, so std::ref is needed for run to fill the caller's Result.
  std::thread t1(run, 1, 0.01, "one", std::ref(r1));
  std::thread t2(run, 2, 0.02, "two", std::ref(r2));
  t1.join();
  t2.join();

  // Fresh generators with the same seeds must replay the same draws, provided Range is called with
  // the same bounds in the same order.
  XoshiroRandom expect1(1), expect2(2);
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(r1.draws[i], expect1.Range(0, 1000));
    ASSERT_EQ(r2.draws[i], expect2.Range(0, 1000));
  }
  EXPECT_FLOAT_EQ(r1.time, 2.0f);
  EXPECT_FLOAT_EQ(r2.time, 4.0f);
  ASSERT_EQ(r1.log.size(), 200u);
  ASSERT_EQ(r2.log.size(), 200u);
  EXPECT_EQ(r1.log.back(), "one 200");
  EXPECT_EQ(r2.log.back(), "two 200");
  EXPECT_EQ(r1.lastId, 200);
  EXPECT_EQ(r2.lastId, 200);
}

}  // namespace
}  // namespace Eng

namespace Eng {
namespace {

// Restores the working directory and $PROJECT_CONTENT_DIR on leaving.
class ContentLookupTest : public ::testing::Test {
 protected:
  // Copies the variable's value into a string, since the pointer from getenv may not survive a
  // later setenv. The process id in the folder name keeps test processes running at once apart.
  void SetUp() override {
    _cwd = std::filesystem::current_path();
    if (const char* env = std::getenv("PROJECT_CONTENT_DIR")) _env = env;
    _elsewhere = std::filesystem::temp_directory_path() /
                 ("content-lookup-" + std::to_string(::getpid()));
    std::filesystem::create_directories(_elsewhere);
  }
  void TearDown() override {
    // The working directory must be moved back before remove_all, because the test leaves it
    // inside the folder being deleted.
    std::filesystem::current_path(_cwd);
    // An empty optional means the variable was not set at all, so it is unset again rather than
    // set to an empty text.
    if (_env)
      ::setenv("PROJECT_CONTENT_DIR", _env->c_str(), 1);
    else
      ::unsetenv("PROJECT_CONTENT_DIR");
    std::filesystem::remove_all(_elsewhere);
  }
  std::filesystem::path _cwd, _elsewhere;
  std::optional<std::string> _env;
};

TEST_F(ContentLookupTest, ContentIsFoundFromAnyFolderWithoutTheVariable) {
  ::unsetenv("PROJECT_CONTENT_DIR");
  std::filesystem::current_path(_elsewhere);
  {
    Device device;
    EXPECT_EQ(Device::DefaultContentPath(), device.ContentPath());
    // Looks for a known subfolder, since a path alone would not prove that the real content was
    // found.
    EXPECT_TRUE(std::filesystem::exists(device.ContentPath() / "Tests" / "Engine"))
        << device.ContentPath();
  }
  // A content folder under the working directory comes first ...
  std::filesystem::create_directories(_elsewhere / "content");
  EXPECT_EQ(Device().ContentPath(), _elsewhere / "content");
  // ... the variable before it, and a given folder before everything.
  ::setenv("PROJECT_CONTENT_DIR", "/from/variable", 1);
  // This folder need not exist: the variable is taken as it is, even though the content folder
  // made above is still there.
  EXPECT_EQ(Device().ContentPath(), "/from/variable");
  DeviceOptions options;
  options.contentPath = "/given";
  // The variable is still set at this point, so the result shows that the option wins over it.
  EXPECT_EQ(Device(options).ContentPath(), "/given");
}

}  // namespace
}  // namespace Eng
