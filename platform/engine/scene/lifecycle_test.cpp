/*
 * Pins down when the engine calls a behaviour's hooks: activation, start, the per-frame passes,
 * disabling and destruction. Tracer components write each hook call as a line into the current
 * trace, the tests step a device frame by frame, and Take returns the lines and empties the trace
 * so that the next check starts afresh. The expected lists are exact, so they fix the order
 * between objects as well as the calls themselves. Further tests cover the per-class hook masks,
 * changes made in the middle of a pass, and several devices with worlds of their own.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/assets/content.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/engine_test_types.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/exceptions.h"

namespace Eng {
namespace {

using Testing::CurrentTrace;
using Testing::Tracer;
using Testing::TracerN;
using Lines = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
 protected:
  // The device is declared before its scope, so the scope ends first when the fixture is torn
  // down.
  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};
  Lines Take() { return CurrentTrace().Take(); }
};

// Awake and OnEnable come out before any frame is stepped, while Start waits for the next one. The
// second frame shows that Start does not repeat.
TEST_F(LifecycleTest, AddOnAnActiveObjectAwakesAndEnablesInsideTheCallAndStartsNextFrame) {
  auto a = SceneObject::Create("A");
  a->AddComponent<Tracer>();
  EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable"}));
  device.StepFrame();
  EXPECT_EQ(Take(), (Lines{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
  device.StepFrame();
  EXPECT_EQ(Take(), (Lines{"A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, AwakeSeesTheWholeSubtreeActiveAndAHookMayDeactivateALaterChild) {
  auto a = SceneObject::Create("A");
  a->SetActive(false);
  auto b = SceneObject::Create("B");
  auto c = SceneObject::Create("C");
  b->GetTransform()->SetParent(a->GetTransform());
  c->GetTransform()->SetParent(a->GetTransform());
  auto tracer = a->AddComponent<Tracer>();
  b->AddComponent<Tracer>();
  c->AddComponent<Tracer>();
  bool childActive = false;
  std::size_t found = 0;
  // The hook runs in the middle of activation. It records what the parent can see and then
  // switches off C, whose turn has not yet come.
  tracer->onAwake = [&](Tracer& self) {
    childActive = b->ActiveInHierarchy();
    found = self.GetComponentsInChildren<Tracer>().size();
    c->SetActive(false);
  };
  a->SetActive(true);
  EXPECT_TRUE(childActive);
  EXPECT_EQ(found, 3u) << "active-only look-ups in Awake find the children";
  EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}))
      << "a child deactivated by an earlier hook gets no hooks";
  EXPECT_FALSE(c->ActiveInHierarchy());
}

// Time left over from one frame carries into the next. After 0.05 s two steps of 0.02 s fit, after
// 0.10 s five, after 0.15 s seven and after 0.20 s ten, which gives 2, 3, 2 and 3 steps per frame.
TEST_F(LifecycleTest, FixedUpdatesFollowTheFixedStepsOfEachFrame) {
  device.Clock().SetFrameDelta(0.05);  // 0.05 s frames, 0.02 s fixed steps
  auto a = SceneObject::Create("A");
  a->AddComponent<Tracer>();
  Take();
  std::vector<int> fixedPerFrame;
  for (int f = 0; f < 4; ++f) {
    device.StepFrame();
    auto lines = Take();
    fixedPerFrame.push_back(
        static_cast<int>(std::count(lines.begin(), lines.end(), std::string("A.FixedUpdate"))));
  }
  EXPECT_EQ(fixedPerFrame, (std::vector<int>{2, 3, 2, 3}));
  // Ten steps of 0.02 s make 0.2 s, so after the fourth frame no time is left over.
  EXPECT_FLOAT_EQ(device.Clock().FixedTime(), 0.2f);
}

// Behaviours that override some of the per-frame hooks (publicly, protected,
// privately, or through their base class).
class LateOnly : public Behaviour {
  // This override is private, since a class defaults to private access; the mask must find it all
  // the same.
  void LateUpdate() override { CurrentTrace().Add(Name() + ".LateUpdate"); }
};
class UpdateOnly : public Behaviour {
 public:
  void Update() override { CurrentTrace().Add(Name() + ".Update"); }
};
// Overrides nothing itself and takes its hooks from Tracer, so it covers overrides inherited from
// a base class.
class FromTracer : public Tracer {};
class NoFrameHooks : public Behaviour {
 protected:
  // Start is not a per-frame hook, so this class has an empty mask and still gets its Start call.
  void Start() override { CurrentTrace().Add(Name() + ".Start"); }
};

// The masks are worked out at compile time from the class alone, so a wrong one stops the build
// before any test runs.
static_assert(Component::FrameHooksOf<LateOnly>() == Component::kLateUpdateHook);
static_assert(Component::FrameHooksOf<UpdateOnly>() == Component::kUpdateHook);
static_assert(Component::FrameHooksOf<FromTracer>() == Component::kAllFrameHooks);
static_assert(Component::FrameHooksOf<NoFrameHooks>() == 0);

TEST_F(LifecycleTest, EachFrameHookRunsOnTheClassesThatOverrideItInCreationOrder) {
  SceneObject::Create("A")->AddComponent<LateOnly>();
  auto b = SceneObject::Create("B");
  auto tracer = b->AddComponent<Tracer>();
  auto c = SceneObject::Create("C")->AddComponent<UpdateOnly>();
  SceneObject::Create("D")->AddComponent<NoFrameHooks>();
  // This gives B two tracing components with D's component created between them. The starts
  // therefore read B, D, B: the order is that of the components, not of the objects.
  b->AddComponent<FromTracer>();  // "B" again, later in creation order
  Take();
  device.StepFrame();
  EXPECT_EQ(Take(), (Lines{"B.Start", "D.Start", "B.Start", "B.FixedUpdate", "B.FixedUpdate",
                           "B.Update", "C.Update", "B.Update", "A.LateUpdate", "B.LateUpdate",
                           "B.LateUpdate"}))
      << "a class that does not override a hook gets no call, the others keep their order";

  // Disabled during the pass: skipped from then on; enabled again: back in
  // its place.
  tracer->onUpdate = [&](Tracer&) { c->SetEnabled(!c->Enabled()); };
  device.StepFrame();
  EXPECT_EQ(Take(), (Lines{"B.FixedUpdate", "B.FixedUpdate", "B.Update", "B.Update",
                           "A.LateUpdate", "B.LateUpdate", "B.LateUpdate"}));
  device.StepFrame();
  EXPECT_EQ(Take(), (Lines{"B.FixedUpdate", "B.FixedUpdate", "B.Update", "C.Update", "B.Update",
                           "A.LateUpdate", "B.LateUpdate", "B.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentsMadeByTypeNameOrClonedGetTheHooksTheirClassOverrides) {
  // Must come before the component is added by its type name, since the name is looked up in the
  // registry.
  EngineTests::RegisterEngineTestTypes();
  constexpr auto stepperHooks = Component::FrameHooksOf<EngineTests::Stepper>();
  static_assert(stepperHooks == (Component::kUpdateHook | Component::kLateUpdateHook));
  auto a = SceneObject::Create("A");
  a->AddComponent<EngineTests::Stepper>();
  auto b = SceneObject::Create("B");
  auto byName = b->AddComponent("EngineTests.Stepper");
  auto c = SceneObject::Create("C");
  auto byType = c->AddComponent(System::TypeOf<EngineTests::Stepper>());
  // Clones are made by the type's factory and not by the templated AddComponent, so this checks
  // that the mask is set on that path as well.
  auto a2 = Instantiate(*a);
  a2->SetName("A2");
  auto b2 = Instantiate(*b);
  b2->SetName("B2");
  EXPECT_EQ(byName->FrameHooks(), stepperHooks);
  EXPECT_EQ(byType->FrameHooks(), stepperHooks);
  EXPECT_EQ(b2->GetComponent<EngineTests::Stepper>()->FrameHooks(), stepperHooks);
  EXPECT_EQ(a2->GetComponent<EngineTests::Stepper>()->FrameHooks(), stepperHooks);
  // Drops the lines written during set-up, so that the trace holds just the stepped frame.
  Take();
  device.StepFrame();
  auto lines = Take();
  // Five steppers exist, A, B, C and the two clones, and each logs one Start first. Skipping five
  // lines leaves the ten of the Update and LateUpdate passes.
  Lines frame(lines.begin() + 5, lines.end());  // after the starts
  // The world keeps a count per hook. Five components override Update and none FixedUpdate, so the
  // fixed list stays empty.
  EXPECT_EQ(World::Current().FrameHookCount(Component::kFixedUpdateHook), 0u);
  EXPECT_EQ(World::Current().FrameHookCount(Component::kUpdateHook), 5u);
  EXPECT_EQ(frame, (Lines{"A.Stepper.Update", "B.Stepper.Update", "C.Stepper.Update",
                          "A2.Stepper.Update", "B2.Stepper.Update", "A.Stepper.LateUpdate",
                          "B.Stepper.LateUpdate", "C.Stepper.LateUpdate", "A2.Stepper.LateUpdate",
                          "B2.Stepper.LateUpdate"}));
}

// Registered classes that override only LateUpdate, and none of the
// per-frame hooks, for components built from content.
class LateStepper : public EngineTests::Traced {
  SYSTEM_CLASS(LateStepper, "EngineTests.FrameHooks.LateStepper", Behaviour)

 protected:
  const char* Label() const override { return "LateStepper"; }
  void LateUpdate() override { Log("LateUpdate"); }
};
class QuietStepper : public EngineTests::Traced {
  SYSTEM_CLASS(QuietStepper, "EngineTests.FrameHooks.QuietStepper", Behaviour)

 protected:
  const char* Label() const override { return "QuietStepper"; }
};

void RegisterFrameHookTestTypes();
// RegisterEngineTypes is named as a dependency, because these types build on the engine's
// Behaviour.
SYSTEM_TYPE_REGISTRATION(RegisterFrameHookTestTypes, "EngineTests.FrameHooks", module,
                         RegisterEngineTypes) {
  module.Types<LateStepper, QuietStepper>();
}

TEST_F(LifecycleTest, ComponentsBuiltFromATemplateGetTheHooksTheirClassOverrides) {
  // The template's text refers to both classes by their registered names, so they have to be
  // registered before it is parsed.
  RegisterFrameHookTestTypes();
  auto templ = Content::ParseTemplate(R"({"template": {"name": "Piece", "components": [
      {"type": "EngineTests.FrameHooks.LateStepper"},
      {"type": "EngineTests.FrameHooks.QuietStepper"}]}})",
                                      "Tests/Piece");
  EXPECT_EQ(templ->GetComponent<LateStepper>()->FrameHooks(), Component::kLateUpdateHook);
  EXPECT_EQ(templ->GetComponent<QuietStepper>()->FrameHooks(), 0);
  auto& world = World::Current();
  // Two clones are made and the template itself stays out of play: its name "Piece" is absent from
  // the trace, and the LateUpdate count below is 2, not 3.
  for (const char* name : {"P", "Q"}) Instantiate(*templ)->SetName(name);
  Take();
  device.StepFrame();
  EXPECT_EQ(Take(), (Lines{"P.LateStepper.Start", "P.QuietStepper.Start", "Q.LateStepper.Start",
                           "Q.QuietStepper.Start", "P.LateStepper.LateUpdate",
                           "Q.LateStepper.LateUpdate"}));
  EXPECT_EQ(world.FrameHookCount(Component::kFixedUpdateHook), 0u);
  EXPECT_EQ(world.FrameHookCount(Component::kUpdateHook), 0u);
  EXPECT_EQ(world.FrameHookCount(Component::kLateUpdateHook), 2u)
      << "the quiet ones are in no list, the late ones in LateUpdate's only";
}

// Components destroyed in the middle of an update pass, a few or most of
// them (the lists are mended one way or the other), deferred or at once.
TEST_F(LifecycleTest, ComponentsDestroyedDuringAPassGetNoFurtherCallsAndTheRestKeepTheirOrder) {
  // One case of the table: how many objects to destroy and whether to do it at once or by the
  // deferred sweep. One out of 40 and 30 out of 40 stand for a few and for most.
  struct Case {
    int destroyed;
    bool immediate;
  };
  for (Case test : {Case{1, false}, Case{1, true}, Case{30, false}, Case{30, true}}) {
    SCOPED_TRACE(std::to_string(test.destroyed) + (test.immediate ? " at once" : " deferred"));
    // A fresh device for each case keeps objects, trace and creation order from leaking into the
    // next one.
    Device local{Testing::FixedStepOptions()};
    Device::Scope localScope{local};
    auto first = SceneObject::Create("first")->AddComponent<Tracer>();
    std::vector<Handle<UpdateOnly>> others;
    for (int i = 0; i < 40; ++i)
      others.push_back(SceneObject::Create("o" + std::to_string(i))->AddComponent<UpdateOnly>());
    // The first frame gets the Start calls out of the way; its lines are then dropped.
    local.StepFrame();
    CurrentTrace().Take();
    // The first one destroys every other one from the back, the latest first.
    first->onUpdate = [&](Tracer&) {
      for (int k = 0; k < test.destroyed; ++k) {
        // The index takes the odd numbers downwards, then the even ones: k = 0 gives 39, k = 1
        // gives 37, k = 19 gives 1, k = 20 gives 38 and k = 29 gives 20. No index repeats, so 30
        // rounds destroy 30 different objects and leave o0, o2 and so on up to o18.
        auto* victim = others[static_cast<std::size_t>(39 - 2 * (k % 20) - k / 20)]->Owner();
        test.immediate ? Object::DestroyImmediate(victim) : Object::Destroy(victim);
      }
    };
    local.StepFrame();
    auto lines = CurrentTrace().Take();
    const auto updates = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.starts_with("o") && l.ends_with(".Update");
    });
    // `first` was created first, so its Update runs ahead of the others. Objects destroyed at once
    // lose their call in this very pass, so 30 of them leave 10 updates; deferred ones still get
    // theirs and all 40 are counted.
    EXPECT_EQ(updates, test.immediate ? 40 - test.destroyed : 40);
    // The hook has to go before the next frame: it would reach through handles that are none by
    // now, and that throws.
    first->onUpdate = nullptr;
    local.StepFrame();
    Lines expected{"first.FixedUpdate", "first.Update"};
    for (int i = 0; i < 40; ++i)
      if (others[static_cast<std::size_t>(i)]) expected.push_back("o" + std::to_string(i) + ".Update");
    expected.push_back("first.LateUpdate");
    // The 3 are the lines of `first`: FixedUpdate, Update and LateUpdate. With 30 destroyed the
    // frame has 13 lines.
    EXPECT_EQ(static_cast<int>(expected.size()), 3 + 40 - test.destroyed);
    EXPECT_EQ(CurrentTrace().Take(), expected);
  }
}

// The tree is A with children B and C, and D below B. The components on C are added before those
// on D, so hierarchy order (A, B, D, C) and creation order (A, B, C, D) differ and the test can
// tell them apart.
TEST_F(LifecycleTest, ActivationRunsAwakeThenEnablePerComponentInHierarchyPreOrder) {
  auto a = SceneObject::Create("A");
  a->SetActive(false);
  auto b = SceneObject::Create("B");
  auto c = SceneObject::Create("C");
  auto d = SceneObject::Create("D");
  b->GetTransform()->SetParent(a->GetTransform());
  d->GetTransform()->SetParent(b->GetTransform());
  c->GetTransform()->SetParent(a->GetTransform());
  a->AddComponent<Tracer>();
  a->AddComponent<TracerN<2>>();
  b->AddComponent<Tracer>();
  c->AddComponent<Tracer>();
  d->AddComponent<Tracer>();
  EXPECT_TRUE(Take().empty());  // an inactive subtree runs nothing
  // D is switched on itself but lies under an inactive ancestor, so its own flag and its state in
  // the hierarchy differ.
  EXPECT_FALSE(d->ActiveInHierarchy());
  EXPECT_TRUE(d->ActiveSelf());

  a->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable", "A#2.Awake", "A#2.OnEnable", "B.Awake",
                           "B.OnEnable", "D.Awake", "D.OnEnable", "C.Awake", "C.OnEnable"}));
  device.StepFrame();
  auto frame = Take();
  // Five components start in this frame, and their lines come before any per-frame hook.
  Lines starts(frame.begin(), frame.begin() + 5);
  EXPECT_EQ(starts, (Lines{"A.Start", "A#2.Start", "B.Start", "C.Start", "D.Start"}))
      << "start runs in creation order";

  // Disabling goes through the tree in the same pre-order as enabling, not in reverse.
  a->SetActive(false);
  EXPECT_EQ(Take(), (Lines{"A.OnDisable", "A#2.OnDisable", "B.OnDisable", "D.OnDisable",
                           "C.OnDisable"}));
  a->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"A.OnEnable", "A#2.OnEnable", "B.OnEnable", "D.OnEnable",
                           "C.OnEnable"}))
      << "awake once per life";
  device.StepFrame();
  auto again = Take();
  // Switching off and on again must not bring a second Start, just as it brings no second Awake.
  EXPECT_EQ(std::count_if(again.begin(), again.end(),
                          [](const std::string& s) { return s.ends_with(".Start"); }),
            0);
}

// Awake depends on the object being active, while OnEnable and Start also need the component
// enabled. Start then stays pending over any number of frames and comes in the first frame after
// enabling.
TEST_F(LifecycleTest, ADisabledBehaviourAwakesButNeitherEnablesNorStartsUntilEnabled) {
  auto a = SceneObject::Create("A");
  a->SetActive(false);
  auto t = a->AddComponent<Tracer>();
  t->SetEnabled(false);
  a->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"A.Awake"}));
  device.StepFrames(2);
  EXPECT_TRUE(Take().empty());
  t->SetEnabled(true);
  EXPECT_EQ(Take(), (Lines{"A.OnEnable"}));
  device.StepFrame();
  EXPECT_EQ(Take(), (Lines{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
  t->SetEnabled(false);
  EXPECT_EQ(Take(), (Lines{"A.OnDisable"}));
  device.StepFrame();
  EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, AComponentCreatedDuringUpdateStartsAtTheNextFrame) {
  auto a = SceneObject::Create("A");
  auto spawner = a->AddComponent<Tracer>();
  bool spawned = false;
  spawner->onUpdate = [&](Tracer&) {
    // The hook runs in each Update, so without this flag the second frame would create another B
    // and spoil the expected lines.
    if (spawned) return;
    spawned = true;
    SceneObject::Create("B")->AddComponent<Tracer>();
  };
  Take();
  device.StepFrame();
  // B awakes inside A's Update but gets neither Update nor LateUpdate in that frame, because it
  // has not started yet.
  EXPECT_EQ(Take(), (Lines{"A.Start", "A.FixedUpdate", "A.Update", "B.Awake", "B.OnEnable",
                           "A.LateUpdate"}));
  device.StepFrame();
  EXPECT_EQ(Take(), (Lines{"B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update",
                           "A.LateUpdate", "B.LateUpdate"}));
}

// The start phase also takes in components that are added while it runs, so B starts right after A
// and does not wait a frame, unlike one created during Update.
TEST_F(LifecycleTest, AComponentCreatedInStartStartsInTheSameStartPhase) {
  auto a = SceneObject::Create("A");
  auto t = a->AddComponent<Tracer>();
  t->onStart = [](Tracer&) { SceneObject::Create("B")->AddComponent<Tracer>(); };
  Take();
  device.StepFrame();
  auto lines = Take();
  // The first four lines hold the whole start phase; the per-frame hooks that follow are not
  // looked at here.
  Lines head(lines.begin(), lines.begin() + 4);
  EXPECT_EQ(head, (Lines{"A.Start", "B.Awake", "B.OnEnable", "B.Start"}));
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrame) {
  auto a = SceneObject::Create("A");
  auto b = SceneObject::Create("B");
  b->GetTransform()->SetParent(a->GetTransform());
  // N is inactive and lies two levels down. It is swept along with A, but since it never awoke it
  // must leave no OnDisable or OnDestroy line.
  auto never = SceneObject::Create("N");
  never->SetActive(false);
  never->GetTransform()->SetParent(b->GetTransform());
  never->AddComponent<Tracer>();  // never awoke: no destroy hook
  auto ta = a->AddComponent<Tracer>();
  b->AddComponent<Tracer>();
  device.StepFrame();
  Take();

  ta->onUpdate = [&](Tracer&) { Object::Destroy(a.Get()); };
  device.StepFrame();
  // The mark is set during A's Update, yet both objects finish the frame. The sweep then runs
  // OnDisable over the whole subtree before the first OnDestroy, so no object is destroyed while
  // another is still enabled.
  EXPECT_EQ(Take(), (Lines{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update",
                           "A.LateUpdate", "B.LateUpdate", "A.OnDisable", "B.OnDisable",
                           "A.OnDestroy", "B.OnDestroy"}))
      << "a marked object keeps its calls until the sweep";
  EXPECT_FALSE(a);
  EXPECT_TRUE(a == nullptr);
  EXPECT_TRUE(b == nullptr);
  EXPECT_TRUE(never == nullptr);
  EXPECT_TRUE(ta == nullptr);
  EXPECT_TRUE(a == b) << "two dead handles are both none";
  // IsAssigned stays true for a handle whose object is gone; that tells it apart from a handle
  // that was never set, although both compare equal to nullptr.
  EXPECT_TRUE(a.IsAssigned());
  EXPECT_THROW(a->Name(), System::NullReferenceException);
  EXPECT_TRUE(SceneManager::GetActiveScene().GetRootObjects().empty());
}

TEST_F(LifecycleTest, AMarkedObjectIsStillReachableDuringTheFrame) {
  auto parent = SceneObject::Create("P");
  for (const char* name : {"X", "Y", "Z"})
    SceneObject::Create(name)->GetTransform()->SetParent(parent->GetTransform());
  // Destroying while walking the children works because the mark leaves the child list untouched
  // until the sweep.
  for (auto& child : parent->GetTransform()->GetChildren()) Object::Destroy(child->Owner());
  EXPECT_EQ(parent->GetTransform()->ChildCount(), 3);
  EXPECT_TRUE(parent->GetTransform()->GetChild(1)->Owner()->IsMarkedForDestroy());
  EXPECT_TRUE(SceneObject::Find("P/Y"));
  // Marking the same object twice must do no harm: the sweep still removes three children.
  Object::Destroy(parent->GetTransform()->GetChild(0)->Owner());  // again: nothing more
  device.StepFrame();
  EXPECT_EQ(parent->GetTransform()->ChildCount(), 0);
  EXPECT_FALSE(SceneObject::Find("P/Y"));
}

TEST_F(LifecycleTest, RequestsMadeWhileSweepingJoinTheSameSweep) {
  auto a = SceneObject::Create("A");
  auto b = SceneObject::Create("B");
  auto ta = a->AddComponent<Tracer>();
  b->AddComponent<Tracer>();
  // B is requested from within the sweep that is destroying A. It must go in the same frame, with
  // its own OnDisable and OnDestroy after A's.
  ta->onDestroy = [&](Tracer&) { Object::Destroy(b.Get()); };
  Take();
  Object::Destroy(a.Get());
  device.StepFrame();
  auto lines = Take();
  // Frame lines come first, so the last four are those of the sweep.
  Lines tail(lines.end() - 4, lines.end());
  EXPECT_EQ(tail, (Lines{"A.OnDisable", "A.OnDestroy", "B.OnDisable", "B.OnDestroy"}));
  EXPECT_FALSE(b);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
  auto a = SceneObject::Create("A");
  auto first = a->AddComponent<Tracer>();
  auto second = a->AddComponent<TracerN<2>>();
  Take();
  Object::Destroy(first.Get());
  // Three are the transform and the two tracers; the marked one still counts until the sweep takes
  // it.
  EXPECT_EQ(a->ComponentCount(), 3u);
  device.StepFrame();
  auto lines = Take();
  Lines tail(lines.end() - 2, lines.end());
  EXPECT_EQ(tail, (Lines{"A.OnDisable", "A.OnDestroy"}));
  EXPECT_FALSE(first);
  EXPECT_TRUE(a && second);
  EXPECT_EQ(a->ComponentCount(), 2u);
  // The look-up for Tracer finds nothing although a TracerN<2> is still there, so the two do not
  // stand in for each other.
  EXPECT_EQ(a->GetComponent<Tracer>(), nullptr);

  Object::Destroy(a->GetTransform().Get());  // not allowed
  // The request is refused with a logged error and not with an exception, and the object survives
  // the frame.
  device.StepFrame();
  EXPECT_TRUE(a);
  EXPECT_EQ(device.Log().Messages(LogType::Error),
            (Lines{"Cannot destroy the transform of 'A'; destroy the scene object instead."}));
}

TEST_F(LifecycleTest, AThrowingHookIsLoggedAndTheOthersRun) {
  auto a = SceneObject::Create("A");
  auto b = SceneObject::Create("B");
  // The trace still shows "A.Update", since the line is written before the hook is called. A's
  // LateUpdate follows as well, so one failure does not take a component out of the frame.
  a->AddComponent<Tracer>()->onUpdate = [](Tracer&) {
    throw System::InvalidOperationException("update failed");
  };
  b->AddComponent<Tracer>();
  Take();
  device.StepFrame();
  EXPECT_EQ(Take(), (Lines{"A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update",
                           "B.Update", "A.LateUpdate", "B.LateUpdate"}));
  auto entries = device.Log().Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].type, LogType::Exception);
  EXPECT_EQ(entries[0].message, "System.InvalidOperationException: update failed");
  // The log entry points at the component that threw, not at its scene object.
  EXPECT_EQ(entries[0].contextId, a->GetComponent<Tracer>()->GetInstanceID());
}

// Only the parent changes here; the object's own active flag is left alone. The hooks follow the
// state in the hierarchy, and the component was awake already, so no Awake line appears.
TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisablesAndBackEnables) {
  auto off = SceneObject::Create("Off");
  off->SetActive(false);
  auto a = SceneObject::Create("A");
  a->AddComponent<Tracer>();
  Take();
  a->GetTransform()->SetParent(off->GetTransform());
  EXPECT_EQ(Take(), (Lines{"A.OnDisable"}));
  EXPECT_FALSE(a->ActiveInHierarchy());
  a->GetTransform()->SetParent(nullptr);
  EXPECT_EQ(Take(), (Lines{"A.OnEnable"}));
  // Off holds root index 0, so A comes back at index 1.
  EXPECT_EQ(a->GetTransform()->GetSiblingIndex(), 1) << "back as the last root";
}

TEST_F(LifecycleTest, TwoDevicesRunSideBySideWithTheirOwnWorlds) {
  Device pupil(Testing::FixedStepOptions("pupil"));
  auto a = SceneObject::Create("A");
  a->AddComponent<Tracer>();
  Handle<SceneObject> b;
  {
    // Creation goes to the device whose scope is innermost, so B and its trace lines belong to the
    // pupil. When the block ends, the fixture's device is current again.
    Device::Scope pupilScope(pupil);
    b = SceneObject::Create("B");
    b->AddComponent<Tracer>();
    EXPECT_EQ(FindAllSceneObjects().size(), 1u);
  }
  EXPECT_EQ(FindAllSceneObjects().size(), 1u);
  // Both worlds made the same sequence of objects, so equal numbers show that the counters are not
  // shared. An instance id alone therefore does not identify an object across devices.
  EXPECT_EQ(a->GetInstanceID(), b->GetInstanceID()) << "ids are per device";
  for (int f = 0; f < 3; ++f) {
    device.StepFrame();
    pupil.StepFrame();
  }
  // The fixture's device is current here, but Destroy goes by the object's own device. The pupil's
  // next frame sweeps it.
  Object::Destroy(b.Get());  // acts on the pupil's world
  pupil.StepFrame();
  EXPECT_FALSE(b);
  EXPECT_TRUE(a);
  // Taken under the fixture's scope, so it holds A's lines alone; the pupil's trace is read
  // further down under its own scope.
  Lines teacher = Take();
  Lines other;
  {
    Device::Scope pupilScope(pupil);
    other = CurrentTrace().Take();
  }
  // Two lines for Awake and OnEnable, one for Start, and three hooks in each of three frames: 12
  // lines in all.
  EXPECT_EQ(teacher.size(), 2u + 1u + 3u * 3u);
  EXPECT_EQ(other.front(), "B.Awake");
  EXPECT_EQ(other.back(), "B.OnDestroy");
}

TEST_F(LifecycleTest, TwoDevicesStepOnTwoThreads) {
  // Device and scope are locals of the thread function, so each thread has a current device of its
  // own and the two runs share no engine objects.
  auto run = [](const char* name, int& updates) {
    Device d(Testing::FixedStepOptions(name));
    Device::Scope s(d);
    for (int i = 0; i < 50; ++i) SceneObject::Create("O")->AddComponent<Tracer>();
    d.StepFrames(20);
    updates = static_cast<int>(std::count_if(
        CurrentTrace().lines.begin(), CurrentTrace().lines.end(),
        [](const std::string& line) { return line == "O.Update"; }));
  };
  int u1 = 0, u2 = 0;
  // std::thread copies its arguments, so std::ref is needed for the count to reach u1. The
  // counters are read after both joins, when no thread can still be writing.
  std::thread t1(run, "one", std::ref(u1));
  std::thread t2(run, "two", std::ref(u2));
  t1.join();
  t2.join();
  // 50 components updated once in each of 20 frames make 1000 calls.
  EXPECT_EQ(u1, 1000);
  EXPECT_EQ(u2, 1000);
}

TEST_F(LifecycleTest, QuittingTheDeviceDestroysEverythingWithHooks) {
  // Declared outside the block, because the hook writes to it while the device is being torn down
  // and it is read after the device is gone.
  Lines trace;
  {
    Device d(Testing::FixedStepOptions("quit"));
    // Locals end in reverse order, so this scope closes before the device is destroyed. No Destroy
    // is requested and no frame stepped: the hook runs because the device itself ends.
    Device::Scope s(d);
    SceneObject::Create("A")->AddComponent<Tracer>()->onDestroy = [&](Tracer& t) {
      trace.push_back(t.Label() + " destroyed");
    };
  }
  EXPECT_EQ(trace, (Lines{"A destroyed"}));
}

}  // namespace
}  // namespace Eng
