/*
 * Exercises the EngineUtil helpers on small scene trees: cloning, destroying, walking, searching,
 * component look-ups, bounds and angle maths, range logging, routines and particle systems. The
 * tests share a fixture that opens a fixed-step device, so time moves only when a test steps it.
 * Probe writes its hooks to the current trace, and tests drain that trace to see which hooks ran
 * and in what order. Destruction, re-enabling and routine waits finish only as frames are stepped,
 * so the place of a StepFrame call is part of what is being checked.
 */
#include "engine/engine_util.h"

#include <gtest/gtest.h>

#include "engine/engine_integration_types.h"
#include "platform/engine/assets/content.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/engine_types.h"

namespace Quarn::Engine {
namespace {

using Eng::Device;
using Eng::Handle;
using Eng::SceneObject;
using Eng::Testing::CurrentTrace;
using Eng::Transform;
using Eng::Vector3;
using Lines = std::vector<std::string>;

// A registered behaviour that records its hooks ("<object>.<hook>").
class Probe : public Eng::Behaviour {
 public:
  // The template text sets this to 5, so a clone that reads 5 has carried over its field values
  // and not just its component types.
  int _value = 0;

 protected:
  // The object's name goes into the line, so traces compare against texts such as "Box.Awake".
  // Renaming the template's object changes every expected trace that mentions it.
  void Awake() override { CurrentTrace().Add(Name() + ".Awake"); }
  void OnEnable() override { CurrentTrace().Add(Name() + ".OnEnable"); }
};

// Records nothing, unlike Probe, so it can be added to objects without putting lines in the trace.
class Marker : public Eng::Behaviour {
 public:
  // Tells instances apart when a look-up could return one of several markers.
  int _id = 0;
};

// The names given here are what template text uses to refer to a type, so "Tests.EngineUtil.Probe"
// must match the string inside Template() exactly. The field name "_value" is bound in the same
// way.
SYSTEM_TYPE_REGISTRATION(RegisterUtilTestTypes, "Tests.EngineUtil", module,
                         RegisterEngineIntegrationTypes) {
  module.Class<Probe, Eng::Behaviour>("Tests.EngineUtil.Probe",
                                           [](auto& t) { t.Field("_value", &Probe::_value); });
  module.Class<Marker, Eng::Behaviour>("Tests.EngineUtil.Marker",
                                            [](auto& t) { t.Field("_id", &Marker::_id); });
}

// Compares each axis within 1e-5, because values that have passed through a rotation or a scale
// pick up rounding and would fail an exact comparison.
void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// Members are built in declaration order and destroyed in reverse, so the device exists before its
// scope opens and outlives it. Swapping the two would hand the scope a device that is not yet
// constructed.
class EngineUtilTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterUtilTestTypes(); }
  Device device{Eng::Testing::FixedStepOptions()};
  Device::Scope scope{device};
  // Returns the recorded lines and leaves the trace empty, so each call reports only what happened
  // since the one before.
  Lines Take() { return CurrentTrace().Take(); }

  // A template: "Box" at (1, 2, 3), rotated 30 degrees about z, scale 2,
  // with a Probe.
  Handle<SceneObject> Template(bool active = true) {
    // The active flag is spliced into the text as a bare JSON literal, which lets one template
    // serve both the active and the inactive cases.
    auto t = Eng::Content::ParseTemplate(
        std::string(R"({"template": {"name": "Box", "active": )") + (active ? "true" : "false") +
            R"(, "transform": {"position": [1, 2, 3], "rotation": [0, 0, 30], "scale": [2, 2, 2]},
               "components": [{"type": "Tests.EngineUtil.Probe", "fields": {"_value": 5}}]}})",
        "content/Box.json");
    // Drops anything recorded while the template was parsed, so a test's first Take() shows only
    // what its own clones did.
    Take();
    return t;
  }
  // Passing false to SetParent keeps the local values instead of the world ones. A null parent
  // leaves the object at the root of the scene.
  Handle<SceneObject> Tree(const std::string& name, SceneObject* parent = nullptr) {
    auto o = SceneObject::Create(name);
    if (parent) o->GetTransform()->SetParent(parent->TransformPtr(), false);
    return o;
  }
};

TEST_F(EngineUtilTest, CloneUnderAParentWithTheCopyFlagTakesTheTemplatesLocalValues) {
  auto templ = Template();
  auto parent = Tree("Parent");
  // The parent's scale tells the two parenting rules apart. Keeping local values leaves the
  // clone's scale at 2; keeping the world scale of 2 under a parent of 3 would give 2/3.
  parent->GetTransform()->SetLocalScale({3, 3, 3});
  auto clone = EngineUtil::Clone(*templ, parent.Get(), true);
  EXPECT_TRUE(clone->ActiveInHierarchy());
  EXPECT_EQ(clone->GetTransform()->Parent(), parent->GetTransform());
  ExpectNear(clone->GetTransform()->LocalPosition(), {1, 2, 3});
  ExpectNear(clone->GetTransform()->LocalEulerAngles(), {0, 0, 30});
  ExpectNear(clone->GetTransform()->LocalScale(), {2, 2, 2});
  EXPECT_EQ(clone->GetComponent<Probe>()->_value, 5);
  EXPECT_EQ(Take(), (Lines{"Box.Awake", "Box.OnEnable"}));
}

TEST_F(EngineUtilTest, ClonePositionRulesForObjectsAndComponents) {
  auto templ = Template();
  auto probe = templ->GetComponent<Probe>();
  auto parent = Tree("Parent");
  Transform* p = parent->TransformPtr();
  // The offset is added to the template's own position: (1, 2, 3) + (1, 1, 1) = (2, 3, 4). With
  // false, as in the next check, the argument replaces that position.
  ExpectNear(EngineUtil::Clone(*templ, p, Vector3(1, 1, 1))->GetTransform()->LocalPosition(),
             {2, 3, 4});  // additive by default
  ExpectNear(EngineUtil::Clone(*templ, p, Vector3(1, 1, 1), false)->GetTransform()->LocalPosition(),
             {1, 1, 1});
  ExpectNear(EngineUtil::Clone(*probe, parent.Get(), Vector3(1, 1, 1))->GetTransform()->LocalPosition(),
             {1, 1, 1});  // the component form defaults to not additive
  // Additive again, now through the component form: (1, 2, 3) + (0, 0, 5) = (1, 2, 8).
  auto shifted = EngineUtil::Clone(*probe, p, Vector3(0, 0, 5), true);
  ExpectNear(shifted->GetTransform()->LocalPosition(), {1, 2, 8});
  auto exact = EngineUtil::Clone(*probe, p, Vector3(0, 0, 5), false);
  ExpectNear(exact->GetTransform()->LocalPosition(), {0, 0, 5});
  ExpectNear(exact->GetTransform()->LocalScale(), {2, 2, 2});
  EXPECT_EQ(exact->_value, 5);
  EXPECT_EQ(exact->Owner()->GetTransform()->Parent(), parent->GetTransform());

  // Position, rotation and scale are all reset, so nothing of the template's (1, 2, 3), 30 degrees
  // and scale 2 remains.
  auto unit = EngineUtil::CloneWithUnitTransform(*probe, p);
  ExpectNear(unit->GetTransform()->LocalPosition(), {0, 0, 0});
  ExpectNear(unit->GetTransform()->LocalScale(), {1, 1, 1});
  ExpectNear(unit->GetTransform()->LocalEulerAngles(), {0, 0, 0});
  EXPECT_EQ(EngineUtil::CloneAndGetComponent<Probe>(*templ)->_value, 5);
  // The template has no Marker, and the result is an empty handle, not an exception.
  EXPECT_FALSE(EngineUtil::CloneAndGetComponent<Marker>(*templ));
}

TEST_F(EngineUtilTest, CloneAsNotActiveRunsNoAwakeAndRestoresTheTemplate) {
  auto templ = Template(true);
  auto clone = EngineUtil::CloneAsNotActive(*templ);
  EXPECT_FALSE(clone->ActiveSelf());
  EXPECT_TRUE(templ->ActiveSelf()) << "the template is active again";
  EXPECT_TRUE(Take().empty()) << "no creation handler ran";
  // Awake was put off, not skipped: the first activation runs it, followed by OnEnable.
  clone->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"Box.Awake", "Box.OnEnable"}));

  auto inactive = Template(false);
  auto second = EngineUtil::CloneAsNotActive(*inactive, Vector3(7, 0, 0), Eng::Quaternion::Identity());
  EXPECT_FALSE(second->ActiveSelf());
  EXPECT_FALSE(inactive->ActiveSelf()) << "an inactive template is left as it was";
  ExpectNear(second->GetTransform()->Position(), {7, 0, 0});

  auto parent = Tree("Parent");
  // The true flag keeps the template's local position under the new parent, as it does for Clone.
  auto third = EngineUtil::CloneAsNotActive(*templ->GetComponent<Probe>(), parent->TransformPtr(), true);
  EXPECT_FALSE(third->Owner()->ActiveSelf());
  ExpectNear(third->GetTransform()->LocalPosition(), {1, 2, 3});
  EXPECT_TRUE(Take().empty());
}

TEST_F(EngineUtilTest, DestroyAllChildrenTakesEffectAtTheEndOfTheFrame) {
  auto parent = Tree("P");
  for (const char* n : {"A", "B", "C"}) Tree(n, parent.Get());
  EngineUtil::DestroyAllChildren(parent.Get());
  EXPECT_EQ(parent->TransformPtr()->ChildCount(), 3) << "still enumerable this frame";
  device.StepFrame();
  EXPECT_EQ(parent->TransformPtr()->ChildCount(), 0);

  for (const char* n : {"A", "B", "C"}) Tree(n, parent.Get());
  auto probe = parent->AddComponent<Probe>();
  // The predicate picks the children to destroy, so A and C go and B, for which it returns false,
  // stays.
  EngineUtil::DestroyAllChildren(probe.Get(), [](Transform& t) { return t.Name() != "B"; });
  device.StepFrame();
  ASSERT_EQ(parent->TransformPtr()->ChildCount(), 1);
  EXPECT_EQ(parent->TransformPtr()->GetChild(0)->Name(), "B");

  EngineUtil::DestroyWithSceneObject(probe.Get());
  EXPECT_TRUE(EngineUtil::IsDestroyed(parent.Get())) << "IsDestroyed answers liveness";
  // Until this step the destroy is only queued, so the parent still counts as live and the check
  // above gives true. Once the frame has ended the same call gives false.
  device.StepFrame();
  EXPECT_FALSE(EngineUtil::IsDestroyed(parent.Get()));
  EngineUtil::DestroyWithSceneObject(probe.Get());  // a dead component: nothing
}

TEST_F(EngineUtilTest, DestroyHelpersForListsAndPredicates) {
  std::vector<Handle<SceneObject>> list{Tree("L1"), Tree("L2")};
  // ClearAndDestroy empties the list it is given, so this copy of the handles is needed to check
  // afterwards that the objects died.
  auto keep = list;
  EngineUtil::ClearAndDestroy(list);
  EXPECT_TRUE(list.empty());
  std::vector<Handle<SceneObject>> array{Tree("A1"), Tree("A2")};
  // A span cannot shrink its container, so this form keeps the size at 2 and unassigns each slot
  // in place.
  EngineUtil::ClearAndDestroy(std::span<Handle<SceneObject>>(array));
  EXPECT_EQ(array.size(), 2u);
  EXPECT_FALSE(array[0].IsAssigned());
  auto doomed = Tree("Doomed");
  Tree("Kept");
  EngineUtil::DestroyAllObjects([](SceneObject& o) { return o.Name() == "Doomed"; });
  device.StepFrame();
  EXPECT_FALSE(keep[0]);
  EXPECT_FALSE(doomed);
  EXPECT_TRUE(SceneObject::Find("Kept"));
}

TEST_F(EngineUtilTest, ProcessWithChildrenPrunesOnlyTheAcceptedSubtree) {
  auto root = Tree("Root");
  auto a = Tree("A", root.Get());
  auto b = Tree("B", root.Get());
  Tree("B1", b.Get());
  auto c = Tree("C", root.Get());
  c->SetActive(false);
  Tree("C1", c.Get());
  Lines visited;
  bool result = EngineUtil::ProcessWithChildren(*root, [&](SceneObject& o) {
    visited.push_back(o.Name());
    return o.Name() == "B";
  });
  // The result is the answer for the root, not for the tree: accepting B skips B1 but still gives
  // false. Accepting the root itself gives true.
  EXPECT_FALSE(result);
  EXPECT_EQ(visited, (Lines{"Root", "A", "B", "C", "C1"}));
  EXPECT_TRUE(EngineUtil::ProcessWithChildren(*root, [](SceneObject&) { return true; }));

  Lines all;
  // This walk leaves out the root, and its callback returns nothing, so no subtree can be pruned
  // and B1 is met. Inactive C and its child are met as well.
  EngineUtil::ProcessChildren(*root, [&](SceneObject& o) { all.push_back(o.Name()); });
  EXPECT_EQ(all, (Lines{"A", "B", "B1", "C", "C1"}));
  int count = 0;
  // The caller's value is passed by reference through the walk, so a callback can accumulate
  // without capturing: A, B, B1, C and C1 make 5.
  EngineUtil::ProcessChildren(*root, count, [](SceneObject&, int& n) { ++n; });
  EXPECT_EQ(count, 5);
}

TEST_F(EngineUtilTest, WalksWithAndWithoutInactiveObjects) {
  auto root = Tree("Root");
  auto a = Tree("A", root.Get());
  auto hidden = Tree("Hidden", root.Get());
  Tree("Deep", hidden.Get());
  hidden->SetActive(false);
  auto probe = root->AddComponent<Probe>();

  Lines active, every, children;
  // Without the last argument an inactive object is skipped together with everything beneath it,
  // so Deep is missed although only Hidden was switched off.
  EngineUtil::ForAllObjects(*root, [&](SceneObject& o) { active.push_back(o.Name()); });
  EngineUtil::ForAllObjects(*root, [&](SceneObject& o) { every.push_back(o.Name()); }, true);
  EngineUtil::ForAllChildTransforms(*probe, [&](Transform& t) { children.push_back(t.Name()); }, true);
  EXPECT_EQ(active, (Lines{"Root", "A"}));
  EXPECT_EQ(every, (Lines{"Root", "A", "Hidden", "Deep"}));
  EXPECT_EQ(children, (Lines{"A", "Hidden", "Deep"})) << "the component's own transform is skipped";

  // Finds use the shared list; walks nested inside take a fresh one.
  Lines nested;
  auto found = EngineUtil::FindChildInChildren(*root, [&](SceneObject& o) {
    EngineUtil::ForAllObjects(o, [&](SceneObject& inner) { nested.push_back(inner.Name()); }, true);
    return o.Name() == "Deep";
  });
  EXPECT_EQ(found->Name(), "Deep");
  // The find tests Root, A, Hidden and Deep, and the walks begun from them meet 4, 1, 2 and 1
  // objects. A nested walk that reused the find's own list would upset both this total and the
  // search. The total also shows that the find meets inactive objects.
  EXPECT_EQ(nested.size(), 4u + 1u + 2u + 1u);
  auto t = EngineUtil::FindChildTransform(*root, [](Transform& x) { return x.Name() == "A"; });
  EXPECT_EQ(t, a->GetTransform());
  EXPECT_FALSE(EngineUtil::FindChildTransform(*root, [](Transform&) { return false; }));
}

TEST_F(EngineUtilTest, ParentsRootsAndFindChildren) {
  auto root = Tree("Root");
  root->AddComponent<Marker>()->_id = 1;
  auto mid = Tree("Mid", root.Get());
  auto leaf = Tree("Leaf", mid.Get());
  auto leafMarker = leaf->AddComponent<Marker>();
  EXPECT_EQ(EngineUtil::Parent(*leafMarker), mid);
  EXPECT_FALSE(EngineUtil::Parent(*root->GetTransform()));
  EXPECT_EQ(EngineUtil::GetRoot(*leaf), root);
  // The predicate form begins with the object itself, so Leaf can be its own answer. The typed
  // form further down begins one level up.
  EXPECT_EQ(EngineUtil::FindParent(*leaf, [](SceneObject& o) { return o.Name() == "Leaf"; }), leaf);
  EXPECT_EQ(EngineUtil::FindParent(*leafMarker, [](SceneObject& o) { return o.Name() == "Root"; }), root);
  EXPECT_FALSE(EngineUtil::FindParent(*leaf, [](SceneObject&) { return false; }));
  EXPECT_EQ(EngineUtil::FindParent<Marker>(*leaf)->_id, 1) << "the object itself is not tested";
  EXPECT_FALSE(EngineUtil::FindParent<Probe>(*leaf));
  // Only the direct parent is looked at: Mid has no Marker, and the search does not go on to Root,
  // which has one. Asked from Mid, the direct parent is Root and the marker is found.
  EXPECT_FALSE(EngineUtil::GetParentComponent<Marker>(*leafMarker));
  EXPECT_TRUE(EngineUtil::GetParentComponent<Marker>(*mid->GetTransform()));

  for (const char* n : {"x1", "y", "x2"}) Tree(n, root.Get());
  int tests = 0;
  // The sequence runs this predicate during each enumeration, so the captured counter must outlive
  // the sequence.
  auto sequence = EngineUtil::FindChildren(*root, [&](SceneObject& o) {
    ++tests;
    return o.Name().starts_with("x");
  });
  EXPECT_EQ(tests, 0) << "lazy";
  Lines names;
  for (auto child : sequence) names.push_back(child->Name());
  EXPECT_EQ(names, (Lines{"x1", "x2"}));
  Tree("x3", root.Get());
  names.clear();
  for (auto child : sequence) names.push_back(child->Name());
  EXPECT_EQ(names, (Lines{"x1", "x2", "x3"})) << "each enumeration starts again";
}

TEST_F(EngineUtilTest, ComponentLookUps) {
  auto root = Tree("Root");
  auto left = Tree("Left", root.Get());
  auto leftDeep = Tree("LeftDeep", left.Get());
  auto right = Tree("Right", root.Get());
  right->SetActive(false);
  left->AddComponent<Marker>()->_id = 1;
  leftDeep->AddComponent<Marker>()->_id = 2;
  right->AddComponent<Marker>()->_id = 3;
  auto accept = [](Marker&) { return true; };
  // Root has no marker of its own. Left's 1 is accepted first, LeftDeep's 2 is passed over, and
  // Right's 3 then replaces the 1. Right being inactive does not exclude it.
  EXPECT_EQ(EngineUtil::GetComponentInChildren<Marker>(*root, accept)->_id, 3)
      << "the later accepted one in pre-order; nothing beneath an accepted one";
  EXPECT_EQ(EngineUtil::GetComponentInChildren<Marker>(*left, accept)->_id, 1) << "its own wins";
  EXPECT_EQ(EngineUtil::FindChildComponent<Marker>(*root, [](Marker& m) { return m._id == 3; })->_id, 3);
  // The list holds markers in pre-order, 1, 2, 3, with the inactive Right included and LeftDeep
  // not hidden by Left.
  auto list = EngineUtil::GetListOfComponentsInChildren<Marker>(*root);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1]->_id, 2);

  auto probe = EngineUtil::GetOrAddComponent<Probe>(*root);
  EXPECT_EQ(EngineUtil::GetOrAddComponent<Probe>(*root), probe);
  Handle<Probe> result;
  // The component type is taken from the handle passed in, which receives the result.
  EngineUtil::GetOrAddComponent(*left->GetTransform(), result);
  EXPECT_TRUE(result);
  // The run-time type decides what is looked up and the template argument only what is returned.
  // Asking for a Marker as a Probe therefore fails the cast below.
  EXPECT_EQ(EngineUtil::GetOrAddComponent<Eng::Behaviour>(*right, System::TypeOf<Marker>())->Name(),
            "Right");
  EXPECT_THROW(EngineUtil::GetOrAddComponent<Probe>(*right, System::TypeOf<Marker>()),
               System::InvalidCastException);
  // A list of components switches their owning objects, not the components' own enabled flags.
  EngineUtil::SetActive(std::vector<Handle<Marker>>{right->GetComponent<Marker>()}, true);
  EXPECT_TRUE(right->ActiveSelf());
  auto made = EngineUtil::CreateSceneObjectWithComponent<Marker>();
  EXPECT_EQ(made->Name(), "Object");
}

TEST_F(EngineUtilTest, BoundsLayersAndAngles) {
  auto box = Tree("Box");
  box->GetTransform()->SetLocalPosition({1, 0, 0});
  box->GetTransform()->SetLocalEulerAngles({0, 0, 90});
  box->GetTransform()->SetLocalScale({2, 2, 2});
  // The second argument is the full size, so the local extents are (1, 2, 3). Scaling by 2 gives
  // centre (2, 0, 0) and extents (2, 4, 6). The quarter turn about z moves the centre to (0, 2, 0)
  // and swaps the x and y extents, and the position then adds (1, 0, 0).
  Eng::Bounds local(Vector3(1, 0, 0), Vector3(2, 4, 6));
  auto world = EngineUtil::TransformBounds(*box->GetTransform(), local);
  ExpectNear(world.Center(), {1, 2, 0});
  ExpectNear(world.Extents(), {4, 2, 6});

  struct LayerCase {
    int mask, layer;
  };
  // The highest set bit wins: 6 has bits 1 and 2 set and gives 2, and -1 has all bits set and
  // gives 31. An empty mask also gives 31, so a caller cannot tell it from a mask holding only
  // layer 31.
  for (auto c : {LayerCase{1, 0}, LayerCase{256, 8}, LayerCase{0, 31}, LayerCase{-1, 31},
                 LayerCase{static_cast<int>(0x80000000u), 31}, LayerCase{6, 2}})
    EXPECT_EQ(EngineUtil::ToLayer(c.mask), c.layer) << c.mask;

  const float pi = EngineUtil::kPi;
  // Going from 0 to 270 degrees is shorter backwards, hence -90; swapping the arguments flips the
  // sign. RadNormalize brings a single angle into the same half-turn either side of zero.
  EXPECT_NEAR(EngineUtil::DeltaAngle(0, 3 * pi / 2), -pi / 2, 1e-5f);
  EXPECT_NEAR(EngineUtil::DeltaAngle(3 * pi / 2, 0), pi / 2, 1e-5f);
  EXPECT_NEAR(EngineUtil::RadNormalize(3 * pi / 2), -pi / 2, 1e-5f);
  EXPECT_NEAR(EngineUtil::RadNormalize(-3 * pi / 2), pi / 2, 1e-5f);
  EXPECT_NEAR(EngineUtil::RadNormalize(0.5f), 0.5f, 1e-7f);

  float velocity = 0;
  // The target is a quarter turn away going backwards, so both the new angle and the velocity,
  // written back through the reference, must be negative. Damping towards the raw 3 * pi / 2 would
  // make them positive.
  float next = EngineUtil::SmoothDampAngle(0.0f, 3 * pi / 2, velocity, 0.5f, 1000.0f, 0.1f);
  EXPECT_LT(next, 0.0f) << "the short way round";
  EXPECT_LT(velocity, 0.0f);
}

TEST_F(EngineUtilTest, CheckRangeLogsTheExactTexts) {
  EngineUtil::CheckRange(5, 1, 3, "count");
  EngineUtil::CheckRange(2, 1, 3, "fine");
  // This form takes just the two bounds and complains when the minimum exceeds the maximum.
  EngineUtil::CheckRange(3, 1, "bad bounds");
  EngineUtil::CheckRange(0.5f, 0.25f, 0.75f, "fine");
  EngineUtil::CheckRange(1.5f, 0.25f, 0.75f, "ratio");
  // Values in range log nothing, so five calls leave three lines. The texts are compared character
  // for character, including the missing space in "5is".
  EXPECT_EQ(device.Log().Messages(Eng::LogType::Error),
            (Lines{"5is out of range (1 - 3) - count", "Error in min:3max:1 - bad bounds",
                   "1.5is out of range (0.25 - 0.75) - ratio"}));
  EXPECT_EQ(EngineUtil::PlatformName(), "Android");
}

// A stand-in for the UI event system.
class FakeEventSystem : public Eng::Behaviour {};

TEST_F(EngineUtilTest, TurnOffGameInputForOneFrame) {
  auto system = Tree("EventSystem")->AddComponent<FakeEventSystem>();
  device.StepFrame();
  EngineUtil::TurnOffGameInputForOneFrame<FakeEventSystem>();
  EngineUtil::TurnOffGameInputForOneFrame<FakeEventSystem>();
  EXPECT_FALSE(system->Enabled());
  // The routine that switches the system back on runs on the system itself, so it has to keep
  // running while its behaviour is disabled.
  EXPECT_EQ(system->RunningRoutineCount(), 1) << "a second call while off does nothing";
  device.StepFrame();
  EXPECT_TRUE(system->Enabled()) << "enabled again in the next frame's routines";
  EXPECT_EQ(system->RunningRoutineCount(), 0);
  Eng::Object::Destroy(system->Owner());
  device.StepFrame();
  EngineUtil::TurnOffGameInputForOneFrame<FakeEventSystem>();  // none: nothing
}

// The name is taken by value because the coroutine outlives the call that made it; a reference
// could dangle after the first wait. The body does not start until the routine is stepped, which
// the stopped case below relies on.
Eng::Routine TwoSteps(std::string name) {
  CurrentTrace().Add(name + " 1");
  co_await Eng::NextFrame{};
  CurrentTrace().Add(name + " 2");
  co_await Eng::NextFrame{};
  CurrentTrace().Add(name + " end");
}

TEST_F(EngineUtilTest, InvokeInParallelStepsEveryRoutineInEveryPass) {
  auto host = Tree("Host")->AddComponent<Probe>();
  Take();
  int completed = 0;
  {
    auto empty = EngineUtil::InvokeInParallel({}, [&] { ++completed; });
    EXPECT_FALSE(empty.Step()) << "completes at the first step, nothing yielded";
    EXPECT_EQ(completed, 1);
  }
  std::vector<Eng::Routine> pair;
  pair.push_back(TwoSteps("a"));
  pair.push_back(TwoSteps("b"));
  // StartRoutine takes the first step at once, so "a 1" is in the trace before a frame is stepped.
  host->StartRoutine(EngineUtil::InvokeInParallel(std::move(pair), [&] {
    ++completed;
    CurrentTrace().Add("complete");
  }));
  EXPECT_EQ(Take(), (Lines{"a 1"})) << "the first routine's wait is yielded before the second steps";
  // Each wait is yielded on its own, so a pass over two waiting routines spreads across frames.
  // Eight frames are more than the four waits need.
  device.StepFrames(8);
  EXPECT_EQ(Take(), (Lines{"b 1", "a 2", "b 2", "a end", "b end", "complete"}));
  EXPECT_EQ(completed, 2);

  std::vector<Eng::Routine> stopped;
  stopped.push_back(TwoSteps("never"));
  // The last callback is asked before anything is stepped. When it returns true the routine ends
  // without starting its children and without calling the completion callback, so the count stays
  // at 2.
  auto routine = EngineUtil::InvokeInParallel(std::move(stopped), [&] { ++completed; }, [] { return true; });
  EXPECT_FALSE(routine.Step());
  EXPECT_EQ(completed, 2);
  EXPECT_TRUE(Take().empty());
}

TEST_F(EngineUtilTest, ParticleSystemGroupsSwitchEmissionAndEmitWhatTheyHave) {
  auto make = [&](const std::string& name) {
    auto system = Tree(name)->AddComponent<Eng::ParticleSystem>();
    system->SetRateOverTime(4);
    return system;
  };
  std::vector<Handle<Eng::ParticleSystem>> systems = {make("A"), make("B")};
  device.StepFrames(13);  // 0.26 s at 4 per second: one particle each
  ASSERT_EQ(systems[0]->ParticleCount(), 1);

  // With no count given, each system emits as many particles as it currently holds, so 1 becomes
  // 2.
  EngineUtil::CallEmit(systems);
  EXPECT_EQ(systems[0]->EmitLog().back().count, 1);
  EXPECT_EQ(systems[1]->ParticleCount(), 2);

  // A destroyed system is skipped by the switch; clearing comes first.
  Eng::Object::Destroy(systems[1]->Owner());
  // The step lets the destroy take effect. It brings the time to 0.28 s, short of the 0.5 s at
  // which the rate would add another particle, so A still has 2.
  device.StepFrames(1);
  EngineUtil::SetEmitForParticleSystems(systems, false);
  EXPECT_FALSE(systems[0]->EmissionEnabled());
  EXPECT_EQ(systems[0]->ParticleCount(), 2);
  // The last argument also clears live particles. Switching emission alone, as above, leaves them
  // in place.
  EngineUtil::SetEmitForParticleSystems(systems, true, true);
  EXPECT_TRUE(systems[0]->EmissionEnabled());
  EXPECT_EQ(systems[0]->ParticleCount(), 0);

  // An explicit count replaces the doubling rule, so a system that was just cleared still gets 3.
  EngineUtil::CallEmit({systems[0]}, 3);
  EXPECT_EQ(systems[0]->ParticleCount(), 3);
  EngineUtil::ClearParticleSystems(systems);  // the destroyed one is skipped
  EXPECT_EQ(systems[0]->ParticleCount(), 0);
  systems[0]->Stop();
  ASSERT_FALSE(systems[0]->IsPlaying());
  EngineUtil::CallPlayForParticleSystems({systems[0]});
  EXPECT_TRUE(systems[0]->IsPlaying());
}

}  // namespace
}  // namespace Quarn::Engine
