/*
 * Checks the extension operations by running them against a simulated engine device: each test
 * builds a small scene or collection, calls an operation and reads back the resulting state,
 * recorded history or exception. The fixture gives every test its own device, made current by a
 * scope object, so scene objects do not carry over by way of a shared device. Time passes only
 * when a test steps frames, and the timing tests depend on a step of 0.02 s and on the first step
 * merely starting a state, tween or delayed call. Enum parsing also needs the test enum to be
 * registered, which the fixture does before the first test.
 */
#include "engine/util/extensions.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/engine_integration_types.h"
#include "engine/util/engine_extensions.h"
#include "engine/util/general_extensions.h"
#include "platform/engine/assets/content.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/particle_system.h"

namespace Halcyra::Lib::Extensions {
namespace {

namespace X = Extensions;
using Eng::Animator;
using Eng::Handle;
using Eng::RectTransform;
using Eng::SceneObject;
using Eng::SpriteRenderer;
using Eng::Vector2;
using Eng::Vector3;
using Lines = std::vector<std::string>;

// The values are chosen for the parsing test: "2" is the number behind Second, and "Second, Third"
// would combine to 6, which no enumerator has. Both texts must still be refused, since only an
// exact name counts.
enum class Shade { First = 1, Second = 2, Third = 4 };

// Declared ahead because the registration macro is given this name and the fixture calls it before
// its first test.
void RegisterExtensionTestTypes();
SYSTEM_TYPE_REGISTRATION(RegisterExtensionTestTypes, "ExtensionTests", module,
                         Quarn::Engine::RegisterEngineIntegrationTypes) {
  module.Enum<Shade>("ExtensionTests.Shade",
                     {{"First", Shade::First}, {"Second", Shade::Second}, {"Third", Shade::Third}});
}

class ExtensionsTest : public ::testing::Test {
 protected:
  // Runs once for the suite, so the enum names are known before any test parses them.
  static void SetUpTestSuite() { RegisterExtensionTestTypes(); }
  Eng::Device device{Eng::Testing::FixedStepOptions("extensions")};
  // Built from the device, so it must stay declared after it: members are constructed in this
  // order and destroyed in reverse, which ends the scope while the device still exists.
  Eng::Device::Scope scope{device};

  // Returns the new object's handle, so calls can be nested to build a chain, as in
  // Child(Child(root, "Child"), "Leaf").
  static Handle<SceneObject> Child(const Handle<SceneObject>& parent, const std::string& name) {
    auto child = SceneObject::Create(name);
    child->TransformPtr()->SetParent(parent->TransformPtr(), false);
    return child;
  }
};

// --- animator parameters -------------------------------------------------------

// A controller with a bool "Flag", a float "Level", a trigger "Go" and one
// non-looping 1 s state "Idle".
Handle<Animator> Rig(const std::string& name) {
  // The state length of 1 s makes normalized time equal to the seconds spent in the state, which
  // the state limit test relies on. Changing the length or the parameter names breaks the expected
  // values and history lines below.
  auto controller = Eng::Content::ParseDataAsset(
                        R"({"dataAsset": {"type": "Engine.AnimatorController", "fields": {
        "_parameters": [{"name": "Flag", "type": "Bool"}, {"name": "Level", "type": "Float"},
                        {"name": "Go", "type": "Trigger"}],
        "_layers": [{"name": "Base Layer", "states": [{"name": "Idle", "length": 1}]}]}}})",
                        "content/Tests/Rig.json")
                        .As<Eng::AnimatorController>();
  auto animator = SceneObject::Create(name)->AddComponent<Animator>();
  animator->SetRuntimeAnimatorController(controller);
  return animator;
}

TEST_F(ExtensionsTest, ParameterGuardsSetOnlyPresentParametersOfActiveEnabledAnimators) {
  auto animator = Rig("Rig");
  EXPECT_TRUE(X::ContainsParam(*animator, "Flag"));
  // Names are compared by exact characters, so a difference in case alone means the parameter is
  // not present.
  EXPECT_FALSE(X::ContainsParam(*animator, "flag"));
  EXPECT_TRUE(X::ContainsParam(*animator, Animator::StringToHash("Level")));
  EXPECT_FALSE(X::ContainsParam(*animator, Animator::StringToHash("Missing")));

  EXPECT_TRUE(X::TrySetFloat(*animator, "Level", 2.5f));
  EXPECT_EQ(animator->GetFloat("Level"), 2.5f);
  EXPECT_FALSE(X::TrySetFloat(*animator, "Missing", 1.0f));
  EXPECT_TRUE(X::TrySetBool(*animator, Animator::StringToHash("Flag"), true));
  EXPECT_TRUE(X::TrySetTrigger(*animator, Animator::StringToHash("Go")));
  // The refused "Missing" call must leave no line, so the history holds exactly the three accepted
  // sets, in call order.
  EXPECT_EQ(animator->History(), (Lines{"SetFloat Level 2.5", "SetBool Flag True", "SetTrigger Go"}));

  // Emptied here so that the last check of this test covers only the refused calls that follow.
  animator->ClearHistory();
  animator->Owner()->SetActive(false);
  EXPECT_FALSE(X::TrySetBool(*animator, Animator::StringToHash("Flag"), false));
  // Made active again before the component is disabled, so each of the two conditions is the sole
  // cause of its own refusals.
  animator->Owner()->SetActive(true);
  animator->SetEnabled(false);
  EXPECT_FALSE(X::TrySetTrigger(*animator, Animator::StringToHash("Go")));
  EXPECT_FALSE(X::TrySetFloat(*animator, Animator::StringToHash("Level"), 1.0f));
  EXPECT_TRUE(animator->History().empty());
}

TEST_F(ExtensionsTest, TheStateLimitIsInclusive) {
  auto animator = Rig("Rig");
  device.StepFrame();  // enters Idle
  device.StepFrames(25);
  // 25 steps of 0.02 s after the entering frame give 0.5 s of a 1 s state. The exact equality
  // matters, because the limits below sit on and right beside this value.
  ASSERT_EQ(animator->GetCurrentAnimatorStateInfo(0).NormalizedTime(), 0.5f);
  EXPECT_TRUE(X::IsPlayingStateLessThan(*animator, "Idle", 0.5f));
  EXPECT_TRUE(X::IsPlayingStateLessThan(*animator, "Idle", 0.75f));
  // This is the closest float below 0.5, so the smallest possible shortfall of the limit already
  // turns the answer to false.
  EXPECT_FALSE(X::IsPlayingStateLessThan(*animator, "Idle", 0.49999997f));
  EXPECT_FALSE(X::IsPlayingStateLessThan(*animator, "Other", 1.0f));
}

TEST_F(ExtensionsTest, ParametersInChildrenReachInactiveAnimatorsThatHaveThem) {
  auto top = Rig("Top");
  auto hidden = Rig("Hidden");
  hidden->Owner()->TransformPtr()->SetParent(top->Owner()->TransformPtr(), false);
  hidden->Owner()->SetActive(false);
  // This animator gets no controller, so it has no parameters. The walk must pass over it without
  // setting anything, just as the "Nothing" trigger below must leave no history on the other two.
  auto bare = Child(top->GetSceneObject(), "Bare")->AddComponent<Animator>();

  X::SetAnimatorParameterInChildren(top->Owner(), "Flag", true);
  X::SetAnimatorTriggerInChildren(top->Owner(), "Go");
  X::SetAnimatorTriggerInChildren(top->Owner(), "Nothing");
  X::SetAnimatorParameterInChildren(nullptr, "Flag", true);
  EXPECT_EQ(top->History(), (Lines{"SetBool Flag True", "SetTrigger Go"}));
  EXPECT_EQ(hidden->History(), (Lines{"SetBool Flag True", "SetTrigger Go"}));
  EXPECT_TRUE(bare->History().empty());
}

// --- collections and text ---------------------------------------------------------

TEST_F(ExtensionsTest, UniqueKeys) {
  // The key is the element itself. Unique counts the elements whose key equals the current one,
  // the element included, so a count of 1 means no duplicate: for {1, 2, 1} the first element
  // already counts 2.
  auto self = [](int v) { return v; };
  EXPECT_FALSE(X::Unique(std::vector<int>{1, 2, 1}, self));
  EXPECT_TRUE(X::Unique(std::vector<int>{}, self));
  EXPECT_TRUE(X::Unique(std::vector<int>{1, 2, 3}, self));
  // The keys are the lengths 1, 2 and 1, so different strings still clash.
  EXPECT_FALSE(X::Unique(std::vector<std::string>{"a", "bb", "c"},
                         [](const std::string& s) { return s.size(); }));

  const std::vector<int>* none = nullptr;
  std::function<int(int)> noGetter;
  try {
    // Both arguments are absent here, so the reported name also proves that the collection is
    // tested before the getter.
    X::Unique(none, noGetter);
    FAIL();
  } catch (const System::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "collection");
  }
  try {
    X::Unique(std::vector<int>{1}, noGetter);
    FAIL();
  } catch (const System::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "getter");
  }
}

TEST_F(ExtensionsTest, NonUniqueGroupsAreReportedOnceInOrderOfFirstAppearance) {
  Lines seen;
  auto note = [&seen](const std::string& key) { seen.push_back(key); };
  auto self = [](const std::string& s) { return s; };
  // The groups come out as a: 3, b: 2 and c: 1. The action runs once for each group above 1,
  // whatever its size, and c is left out.
  X::ForEachNonUnique(std::vector<std::string>{"a", "b", "a", "a", "b", "c"}, self, note);
  EXPECT_EQ(seen, (Lines{"a", "b"}));

  struct Case {
    bool collection, getter, action;
    const char* param;
  };
  // Each case supplies the arguments before the one it names and leaves out that one and those
  // after it, so the order of the argument tests is checked too.
  for (const Case& c : {Case{false, false, false, "collection"}, Case{true, false, false, "getter"},
                        Case{true, true, false, "action"}}) {
    std::vector<std::string> items{"a"};
    const std::vector<std::string>* source = c.collection ? &items : nullptr;
    std::function<std::string(const std::string&)> getter;
    if (c.getter) getter = self;
    std::function<void(const std::string&)> action;
    if (c.action) action = note;
    try {
      X::ForEachNonUnique(source, getter, action);
      // Records the failure without leaving the test, so the remaining cases still run; FAIL would
      // return at once.
      ADD_FAILURE() << c.param;
    } catch (const System::ArgumentNullException& e) {
      EXPECT_EQ(e.ParamName(), c.param);
    }
  }
}

TEST_F(ExtensionsTest, AddIfNotNullTestsTheReferenceOnly) {
  std::vector<std::shared_ptr<int>> numbers;
  X::AddIfNotNull(&numbers, std::shared_ptr<int>());
  X::AddIfNotNull(&numbers, std::make_shared<int>(3));
  ASSERT_EQ(numbers.size(), 1u);
  EXPECT_EQ(*numbers[0], 3);

  // A destroyed engine object is still a reference (as a generic null test
  // sees it); an unset handle is not.
  std::vector<Handle<SceneObject>> objects;
  auto gone = SceneObject::Create("Gone");
  Eng::Object::Destroy(gone.Get());
  // The frame lets the destruction take effect. The handle then tests false yet still counts as
  // assigned, and AddIfNotNull asks only whether it is assigned.
  device.StepFrame();
  ASSERT_FALSE(gone);
  X::AddIfNotNull(&objects, gone);
  X::AddIfNotNull(&objects, Handle<SceneObject>());
  // The one entry is the destroyed object's handle; the handle that was never set was skipped.
  EXPECT_EQ(objects.size(), 1u);

  std::vector<int>* none = nullptr;
  EXPECT_THROW(X::AddIfNotNull(none, 1), System::ArgumentNullException);
}

TEST_F(ExtensionsTest, MinByAndMaxByKeepTheEarliestOfEqualKeys) {
  using Item = std::pair<int, const char*>;
  // The smallest and the largest key each occur twice, so ties are exercised in both directions. A
  // later element replaces the best one only when it compares strictly better, which keeps "b"
  // over "c" and "a" over "d".
  const std::vector<Item> items{{3, "a"}, {1, "b"}, {1, "c"}, {3, "d"}};
  auto key = [](const Item& i) { return i.first; };
  EXPECT_STREQ(X::MinBy(items, key).second, "b");
  EXPECT_STREQ(X::MaxBy(items, key).second, "a");
  // Reversing the comparer swaps the two results. For MinBy the best starts as key 3, and key 1
  // gives 3 - 1 = 2, which is not below 0, so "a" stays; MaxBy flips the sign to -2 and moves on
  // to "b".
  auto reversed = [](int a, int b) { return b - a; };
  EXPECT_STREQ(X::MinBy(items, key, reversed).second, "a");
  EXPECT_STREQ(X::MaxBy(items, key, reversed).second, "b");
  // An empty std::function counts as no comparer, so the keys' own ordering applies instead of an
  // empty function being called.
  std::function<int(int, int)> noComparer;
  EXPECT_STREQ(X::MinBy(items, key, noComparer).second, "b");

  try {
    X::MinBy(std::vector<Item>{}, key);
    FAIL();
  } catch (const System::InvalidOperationException& e) {
    EXPECT_EQ(e.Message(), "Sequence contains no elements");
  }
  const std::vector<Item>* none = nullptr;
  std::function<int(const Item&)> noSelector;
  try {
    // Source and selector are both absent, and the source must be the one reported.
    X::MaxBy(none, noSelector);
    FAIL();
  } catch (const System::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "source");
  }
  try {
    X::MaxBy(items, noSelector);
    FAIL();
  } catch (const System::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "selector");
  }
}

TEST_F(ExtensionsTest, AllIndexesOfFindsOverlappingMatchesInUtf16Units) {
  using System::StringComparison;
  using Indexes = std::vector<std::int32_t>;
  struct Case {
    const char* source;
    const char* value;
    StringComparison comparison;
    Indexes expected;
  };
  // Indexes count UTF-16 units, not UTF-8 bytes. The four-byte character is a surrogate pair, so
  // "ab" after it starts at 2 rather than 4, and the Cyrillic letters take two bytes but one unit
  // each, giving 0 and 1. The search moves on by one unit after a match, so "aa" is found twice in
  // "aaa".
  const Case cases[] = {
      {"abab", "ab", StringComparison::Ordinal, {0, 2}},
      {"aaa", "aa", StringComparison::Ordinal, {0, 1}},
      {"ABab", "ab", StringComparison::Ordinal, {2}},
      {"ABab", "ab", StringComparison::OrdinalIgnoreCase, {0, 2}},
      {"ABab", "ab", StringComparison::InvariantCultureIgnoreCase, {0, 2}},
      {"ABab", "ab", StringComparison::CurrentCulture, {2}},
      {"\xF0\x9F\x98\x80" "ab", "ab", StringComparison::Ordinal, {2}},  // after a surrogate pair
      {"ЖжЖ", "жж", StringComparison::OrdinalIgnoreCase, {0, 1}},
      {"abc", "x", StringComparison::Ordinal, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(X::AllIndexesOf(c.source, c.value, c.comparison), c.expected) << c.source << " / " << c.value;

  try {
    X::AllIndexesOf("abab", "", StringComparison::Ordinal);
    FAIL();
  } catch (const System::ArgumentException& e) {
    EXPECT_EQ(e.Message(), "The string to find should not be empty.");
    EXPECT_EQ(e.ParamName(), "value");
  }
}

// --- colours -----------------------------------------------------------------------

TEST_F(ExtensionsTest, HexTextsOfColours) {
  EXPECT_EQ(X::Hex(Eng::Color32(255, 128, 0, 10)), "FF8000");
  // 1 must be written as "01": every channel keeps two digits, otherwise the later pairs would
  // shift.
  EXPECT_EQ(X::Hex(Eng::Color32(1, 171, 239, 255)), "01ABEF");

  struct Case {
    const char* text;
    Eng::Color expected;
  };
  // The markers are removed wherever they stand before the digits are counted, so "#0x00ff00#" is
  // left with six and "#FF800080" with eight. Only exactly eight digits supply an alpha; otherwise
  // it is 255, which becomes 1.0.
  const Case cases[] = {
      {"#FF800080", {1.0f, 128 / 255.0f, 0.0f, 128 / 255.0f}},
      {"0xFF8000", {1.0f, 128 / 255.0f, 0.0f, 1.0f}},
      {"ff8000", {1.0f, 128 / 255.0f, 0.0f, 1.0f}},
      {"#0x00ff00#", {0.0f, 1.0f, 0.0f, 1.0f}},
      {"FF80001", {1.0f, 128 / 255.0f, 0.0f, 1.0f}},  // seven digits: no alpha
  };
  for (const Case& c : cases) {
    const Eng::Color color = X::ToColor32(c.text);
    EXPECT_TRUE(color.Equals(c.expected)) << c.text;
  }
  EXPECT_THROW(X::ToColor32("#FF80"), System::ArgumentOutOfRangeException);
  // Five digits fill the red and green pairs but leave a single one for blue, which is too short.
  // In the eight-character text below, the colour pairs are valid and the failure comes from the
  // alpha pair.
  EXPECT_THROW(X::ToColor32("FF800"), System::ArgumentOutOfRangeException);
  EXPECT_THROW(X::ToColor32("GG8000"), System::FormatException);
  EXPECT_THROW(X::ToColor32("FF8000Z0"), System::FormatException);
  EXPECT_TRUE(X::ToVector3(1.5f).Equals(Vector3(1.5f, 1.5f, 1.5f)));
}

// --- event triggers ----------------------------------------------------------------

class OtherEventData : public Eng::BaseEventData {};

TEST_F(ExtensionsTest, EventTriggerEntriesCastTheirEventData) {
  using Eng::EventTriggerType;
  using Eng::PointerEventData;
  EXPECT_EQ(X::AssignEventHandler<PointerEventData>(nullptr, EventTriggerType::PointerClick, nullptr), nullptr);
  X::JoinEventHandler<PointerEventData>(nullptr, EventTriggerType::PointerClick, nullptr);

  auto trigger = SceneObject::Create("Button")->AddComponent<Eng::EventTrigger>();
  Lines calls;
  // Builds a labelled handler that records the pointer id, or "none" when the event data is
  // absent, so the call list shows who ran, in which order and with what.
  auto note = [&calls](const char* label) {
    return [&calls, label](std::shared_ptr<PointerEventData> e) {
      calls.push_back(std::string(label) + (e ? ":" + std::to_string(e->PointerId()) : ":none"));
    };
  };
  auto first = X::AssignEventHandler<PointerEventData>(trigger.Get(), EventTriggerType::PointerClick, note("A"));
  auto second = X::AssignEventHandler<PointerEventData>(trigger.Get(), EventTriggerType::PointerClick, note("B"));
  // Two click entries exist by now; the handler joins the first of them, so no entry is added. The
  // next call finds no PointerDown entry and has to append one.
  X::JoinEventHandler<PointerEventData>(trigger.Get(), EventTriggerType::PointerClick, note("C"));
  X::JoinEventHandler<PointerEventData>(trigger.Get(), EventTriggerType::PointerDown, note("D"));
  // An absent handler still yields an entry. Its callback casts the data and then calls nothing,
  // so executing it below adds no line.
  X::AssignEventHandler<PointerEventData>(trigger.Get(), EventTriggerType::PointerUp, nullptr);
  ASSERT_EQ(trigger->Triggers().size(), 4u);
  EXPECT_EQ(trigger->Triggers()[0], first);
  EXPECT_EQ(trigger->Triggers()[1], second);
  EXPECT_EQ(trigger->Triggers()[2]->eventID, EventTriggerType::PointerDown);
  EXPECT_EQ(trigger->Triggers()[3]->eventID, EventTriggerType::PointerUp);

  trigger->Execute(EventTriggerType::PointerClick, std::make_shared<PointerEventData>(0));
  trigger->Execute(EventTriggerType::PointerDown, nullptr);
  trigger->Execute(EventTriggerType::PointerUp, std::make_shared<PointerEventData>(0));  // no handler
  // C runs before B because it shares A's entry, and entries run in list order.
  EXPECT_EQ(calls, (Lines{"A:0", "C:0", "B:0", "D:none"}));
  // The data derives from the base event type but not from PointerEventData, so the cast fails and
  // the exception is thrown before the handler is reached.
  EXPECT_THROW(trigger->Execute(EventTriggerType::PointerDown, std::make_shared<OtherEventData>()),
               System::InvalidCastException);
}

// --- hierarchy, layers and rendering ----------------------------------------------------

TEST_F(ExtensionsTest, LayersAndSortingReachInactiveDescendants) {
  // The sorting layer ids used below are positions in this list: 1 is "Back" and 2 is "Front".
  Eng::SortingLayer::SetLayers({"Default", "Back", "Front"});
  auto root = SceneObject::Create("Root");
  auto a = root->AddComponent<SpriteRenderer>();
  auto hiddenObject = Child(root, "Hidden");
  // Deep hangs under this inactive object, so it is reached only if the walk goes on below
  // inactive objects.
  hiddenObject->SetActive(false);
  auto b = hiddenObject->AddComponent<SpriteRenderer>();
  auto c = Child(hiddenObject, "Deep")->AddComponent<SpriteRenderer>();

  X::SetLayerRecursively(root.Get(), 5);
  EXPECT_EQ(root->Layer(), 5);
  EXPECT_EQ(c->Owner()->Layer(), 5);

  X::SetSortingLayerRecursively(root.Get(), 2);
  EXPECT_EQ(b->SortingLayerName(), "Front");
  X::SetSortingOrderRecursively(root.Get(), 1, 7);
  for (const auto& r : {a, b, c}) {
    EXPECT_EQ(r->SortingLayerName(), "Back");
    EXPECT_EQ(r->SortingLayerID(), 1);
    EXPECT_EQ(r->SortingOrder(), 7);
  }

  a->SetSortingOrder(7);
  b->SetSortingOrder(5);
  c->SetSortingOrder(9);
  // The lowest order is 5, so every order shifts by 100 - 5 = 95: 7 becomes 102, 5 becomes 100 and
  // 9 becomes 104. The returned map keeps the orders from before the shift.
  auto old = X::SetSortingOrderRecursivelyWithOffset(root.Get(), "Front", 100);
  ASSERT_TRUE(old);
  EXPECT_EQ(a->SortingOrder(), 102);
  EXPECT_EQ(b->SortingOrder(), 100);
  EXPECT_EQ(c->SortingOrder(), 104);
  EXPECT_EQ(c->SortingLayerName(), "Front");
  ASSERT_EQ(old->Count(), 3);
  EXPECT_EQ(old->Get(a), 7);
  EXPECT_EQ(old->Get(b), 5);
  EXPECT_EQ(old->Get(c), 9);

  // An absent object gives no map at all, whereas an object without renderers gives a map that is
  // present but empty; callers can tell the two apart.
  EXPECT_FALSE(X::SetSortingOrderRecursivelyWithOffset(nullptr, "Front", 0));
  auto empty = X::SetSortingOrderRecursivelyWithOffset(SceneObject::Create("Bare").Get(), "Front", 0);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  X::SetLayerRecursively(nullptr, 1);
}

TEST_F(ExtensionsTest, BoundsOfTheRenderersThatAreLeft) {
  auto root = SceneObject::Create("Root");
  root->AddComponent<SpriteRenderer>();  // 1 x 1 at the origin
  auto right = Child(root, "Right");
  right->TransformPtr()->SetLocalPosition({3, 0, 0});
  right->AddComponent<SpriteRenderer>();
  right->SetTag("Skip");
  auto hidden = Child(root, "Hidden");
  hidden->TransformPtr()->SetLocalPosition({0, -4, 0});
  hidden->AddComponent<SpriteRenderer>();
  hidden->SetActive(false);

  // Writes the x and y extents as fixed six-decimal text, so one string comparison covers all four
  // edges and a mismatch is easy to read.
  auto box = [](const Eng::Bounds& b) {
    return "min " + std::to_string(b.Min().x) + "," + std::to_string(b.Min().y) + " max " +
           std::to_string(b.Max().x) + "," + std::to_string(b.Max().y);
  };
  // The root spans -0.5 to 0.5 and Right spans 2.5 to 3.5 in x, so the union ends at 3.5. Counting
  // the hidden sprite at y = -4 lowers the minimum to -4.5 in the next check.
  EXPECT_EQ(box(X::GetBounds(root.Get(), false)), "min -0.500000,-0.500000 max 3.500000,0.500000");
  EXPECT_EQ(box(X::GetBounds(root.Get(), true)), "min -0.500000,-4.500000 max 3.500000,0.500000");
  EXPECT_EQ(box(X::GetBounds(root.Get(), false, true, std::string("Skip"))),
            "min -0.500000,-0.500000 max 0.500000,0.500000");

  auto sparks = SceneObject::Create("Sparks");
  sparks->AddComponent<Eng::ParticleSystemRenderer>();
  // Particle renderers count by default, so this object has bounds. Excluding them below leaves no
  // renderer, which is an error rather than an empty box.
  EXPECT_NO_THROW(X::GetBounds(sparks.Get(), false));
  try {
    X::GetBounds(sparks.Get(), false, false);
    FAIL();
  } catch (const System::NotSupportedException& e) {
    EXPECT_EQ(e.Message(), "Невозможно определить размеры, т.к. нет ни одного Render'а");
  }
  try {
    X::GetBounds(nullptr, true);
    FAIL();
  } catch (const System::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "go");
  }
}

TEST_F(ExtensionsTest, NamesAndPathsFromTheRoot) {
  auto root = SceneObject::Create("Root");
  auto leaf = Child(Child(root, "Child"), "Leaf");
  EXPECT_EQ(X::GetFullName(*leaf), "/Root/Child/Leaf");
  EXPECT_EQ(X::GetFullName(*root), "/Root");
  // The two path operations differ in the leading slash: GetFullName writes one, GetFullPath does
  // not.
  EXPECT_EQ(EngineExtensions::GetFullPath(*leaf), "Root/Child/Leaf");
  EXPECT_EQ(EngineExtensions::GetFullPath(*leaf->TransformPtr()), "Root/Child/Leaf");
  EXPECT_EQ(EngineExtensions::GetFullPath(*root), "Root");
}

TEST_F(ExtensionsTest, AFadeGreysTheOwnMaterialsOfActiveRenderersTogether) {
  auto root = SceneObject::Create("Root");
  // All three renderers share this one material, so a fade that wrote to the shared material would
  // show up in its tint and in the inactive renderer.
  auto shared = Eng::Material::Create("Shared");
  const Eng::Color tint(0.2f, 0.4f, 0.6f, 1.0f);
  shared->SetColor("_Color", tint);
  auto a = root->AddComponent<SpriteRenderer>();
  a->SetSharedMaterial(shared);
  auto b = Child(root, "B")->AddComponent<SpriteRenderer>();
  b->SetSharedMaterial(shared);
  auto hidden = Child(root, "Hidden");
  hidden->SetActive(false);
  auto c = hidden->AddComponent<SpriteRenderer>();
  c->SetSharedMaterial(shared);

  EXPECT_EQ(X::DoFadeRenderer(SceneObject::Create("Bare").Get(), 0, 1, 1), nullptr);
  EXPECT_EQ(X::DoFadeRenderer(nullptr, 0, 1, 1), nullptr);
  auto fade = X::DoFadeRenderer(root.Get(), 0.0f, 1.0f, 0.2f);
  ASSERT_NE(fade, nullptr);
  device.StepFrames(6);  // started, then 0.1 s: out-quad at one half is 0.75
  EXPECT_TRUE(a->GetMaterial()->GetColor("_Color").Equals(Eng::Color(0.75f, 0.75f, 0.75f, 1.0f)));
  EXPECT_TRUE(b->GetMaterial()->GetColor("_Color").Equals(Eng::Color(0.75f, 0.75f, 0.75f, 1.0f)));
  // Destroyed halfway through the fade: the tween for this renderer must stop touching it while
  // the sequence carries on for the other one.
  Eng::Object::Destroy(b->Owner());
  // Five more steps complete the 0.2 s, so the remaining renderer reaches 1 and the sequence is no
  // longer active.
  device.StepFrames(5);
  EXPECT_TRUE(a->GetMaterial()->GetColor("_Color").Equals(Eng::Color(1, 1, 1, 1)));
  EXPECT_FALSE(fade->IsActive());
  EXPECT_TRUE(shared->GetColor("_Color").Equals(tint));  // own copies only
  EXPECT_TRUE(c->GetMaterial()->GetColor("_Color").Equals(tint));  // the inactive renderer was left alone
}

// --- rect transforms ---------------------------------------------------------------------

Handle<RectTransform> Element(Vector2 pivot, Vector2 size) {
  auto parent = SceneObject::Create("Canvas");
  auto object = SceneObject::Create("Element");
  auto rect = object->AddComponent<RectTransform>();
  object->TransformPtr()->SetParent(parent->TransformPtr(), false);
  rect->SetPivot(pivot);
  rect->SetSizeDelta(size);
  // None of the coordinates is zero, so a lost or reset position shows, and z = 3 is what the
  // corner placements must preserve.
  rect->SetLocalPosition({10, 20, 3});
  return rect;
}

TEST_F(ExtensionsTest, SizingKeepsThePivotInPlace) {
  auto rect = Element({0.5f, 0.5f}, {100, 50});
  EXPECT_TRUE(X::GetSize(*rect).Equals(Vector2(100, 50)));
  const Vector2 min = rect->OffsetMin();
  const Vector2 max = rect->OffsetMax();
  // The width grows by 100 around a pivot of 0.5, so each side moves out by 50; the height does
  // not change, so the vertical offsets stay.
  X::SetSize(*rect, {200, 50});
  EXPECT_EQ(rect->OffsetMin().x, min.x - 50);
  EXPECT_EQ(rect->OffsetMax().x, max.x + 50);
  EXPECT_EQ(rect->OffsetMin().y, min.y);
  EXPECT_TRUE(rect->LocalPosition().Equals(Vector3(10, 20, 3)));

  auto corner = Element({0, 1}, {100, 50});
  // With pivot (0, 1) the added width of 60 goes entirely to the right and the added height of 30
  // entirely downwards.
  X::SetWidth(*corner, 160);
  X::SetHeight(*corner, 80);
  EXPECT_EQ(X::GetWidth(*corner), 160);
  EXPECT_EQ(X::GetHeight(*corner), 80);
  EXPECT_TRUE(corner->LocalPosition().Equals(Vector3(10, 20, 3)));  // the top-left corner is the pivot

  X::SetPivotAndAnchors(*corner, {1, 0});
  EXPECT_TRUE(corner->Pivot().Equals(Vector2(1, 0)));
  EXPECT_TRUE(corner->AnchorMin().Equals(Vector2(1, 0)));
  EXPECT_TRUE(corner->AnchorMax().Equals(Vector2(1, 0)));
}

TEST_F(ExtensionsTest, CornerPlacement) {
  struct Case {
    const char* name;
    void (*place)(RectTransform&, Vector2);
    Vector3 expected;
  };
  // Pivot (0.25, 0.75), size 100 x 40, the corner at (0, 0).
  const Case cases[] = {
      {"pivot", X::SetPositionOfPivot, {0, 0, 3}},
      {"left bottom", X::SetLeftBottomPosition, {25, 30, 3}},
      {"left top", X::SetLeftTopPosition, {25, -10, 3}},
      {"right bottom", X::SetRightBottomPosition, {-75, 30, 3}},
      {"right top", X::SetRightTopPosition, {-75, -10, 3}},
  };
  // With the left bottom corner at 0 the pivot lies at 100 * 0.25 = 25 and 40 * 0.75 = 30.
  // Measured from the right edge x is -100 * 0.75 = -75, and from the top y is -40 * 0.25 = -10.
  // Each case gets a fresh element, so no placement builds on the one before.
  for (const Case& c : cases) {
    auto rect = Element({0.25f, 0.75f}, {100, 40});
    c.place(*rect, {0, 0});
    EXPECT_TRUE(rect->LocalPosition().Equals(c.expected)) << c.name;
  }
}

TEST_F(ExtensionsTest, RectBoundsFromTheWorldCorners) {
  auto rect = Element({0, 0}, {4, 2});
  // Detached from its parent, so the position set next is the world position of the pivot.
  rect->Owner()->TransformPtr()->SetParent(nullptr, true);
  rect->SetPosition({1, 1, 5});
  const Eng::Bounds bounds = X::GetBounds(*rect);
  // The corners are (1, 1) and (5, 3), so the centre is (3, 2) and the size 4 by 2; the depth of 5
  // is dropped.
  EXPECT_TRUE(bounds.Center().Equals(Vector3(3, 2, 0)));
  EXPECT_TRUE(bounds.Size().Equals(Vector3(4, 2, 0)));
}

// --- scenes and events -------------------------------------------------------------------

TEST_F(ExtensionsTest, SceneSearchesWalkRootsInOrderWithInactiveObjects) {
  // The roots are arranged so that the search must pass one without a camera, then prefer the
  // inactive camera under Holder to the active one on a later root.
  Eng::SceneManager::RegisterScene("Field", [](Eng::Scene) {
    SceneObject::Create("Empty");
    auto holder = SceneObject::Create("Holder");
    auto camera = SceneObject::Create("Inner Camera");
    camera->TransformPtr()->SetParent(holder->TransformPtr(), false);
    camera->AddComponent<Eng::Camera>();
    camera->SetActive(false);
    SceneObject::Create("Outer Camera")->AddComponent<Eng::Camera>();
  });
  Eng::SceneManager::LoadScene("Field", Eng::LoadSceneMode::Additive);
  device.StepFrame();
  const auto field = Eng::SceneManager::GetSceneByName("Field");
  auto found = X::TryFindInScene<Eng::Camera>(field);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Name(), "Inner Camera");
  EXPECT_FALSE(X::TryFindInScene<Eng::Animator>(field));

  std::vector<std::string> names;
  for (const auto& scene : X::GetLoadedScnes()) names.push_back(scene.Name());
  EXPECT_EQ(names.back(), "Field");
  EXPECT_EQ(static_cast<int>(names.size()), Eng::SceneManager::SceneCount());
}

TEST_F(ExtensionsTest, ADelayedInvokeRunsOnUnscaledTimeThenItsCallback) {
  // Scaled time stands still at 0, so the call can fire only if the delay counts unscaled time.
  Eng::Time::SetTimeScale(0.0f);
  Eng::EngineEvent<> event;
  Lines calls;
  auto sub = event.AddListener([&calls] { calls.push_back("event"); });
  X::DelayedInvoke(&event, 0.1f, [&calls] { calls.push_back("callback"); });
  // The first frame starts the call and the other four add 0.08 s, just short of the delay.
  device.StepFrames(5);
  EXPECT_TRUE(calls.empty());
  device.StepFrame();  // the call starts in the first frame, then 0.1 s pass
  EXPECT_EQ(calls, (Lines{"event", "callback"}));
  device.StepFrames(10);
  EXPECT_EQ(calls.size(), 2u);

  // With an owner, the call goes with it.
  auto owner = SceneObject::Create("Owner");
  // The listener is still attached to the event, so the unchanged count below proves that the call
  // was dropped with its owner. The absent callback is allowed.
  X::DelayedInvoke(&event, 0.1f, nullptr, owner.Get());
  Eng::Object::Destroy(owner.Get());
  device.StepFrames(10);
  EXPECT_EQ(calls.size(), 2u);

  try {
    X::DelayedInvoke(nullptr, 1.0f);
    FAIL();
  } catch (const System::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "engineEvent");
  }
}

TEST_F(ExtensionsTest, TryInvokeIsFalseForNone) {
  Eng::EngineEvent<> event;
  int calls = 0;
  auto sub = event.AddListener([&calls] { ++calls; });
  EXPECT_FALSE(EngineExtensions::TryInvoke(nullptr));
  EXPECT_TRUE(EngineExtensions::TryInvoke(&event));
  EXPECT_EQ(calls, 1);
}

// --- general extensions ------------------------------------------------------------------

TEST_F(ExtensionsTest, EnumsParseByTheirExactNamesOnly) {
  struct Case {
    const char* text;
    Shade expected;
  };
  // Every text that is not an exact name falls back to First: another case, a number, a list of
  // names and an empty text. First is not among the texts that parse, so a fallback cannot pass
  // for a success.
  for (const Case& c : {Case{"Second", Shade::Second}, Case{"Third", Shade::Third}, Case{"second", Shade::First},
                        Case{"2", Shade::First}, Case{"Second, Third", Shade::First}, Case{"", Shade::First}})
    EXPECT_EQ(GeneralExtensions::TryParseEnum(c.text, Shade::First), c.expected) << c.text;
  // A text that does not match is an ordinary outcome and logs nothing; only a type that is not an
  // enum, as below, logs an error, and it still returns the fallback.
  EXPECT_TRUE(device.Log().Messages().empty());

  EXPECT_EQ(GeneralExtensions::TryParseEnum<int>("Second", 7), 7);
  EXPECT_EQ(device.Log().Messages(Eng::LogType::Error),
            (Lines{"Trying to parse enum to NOT a enum type Int32"}));
}

TEST_F(ExtensionsTest, InitialTypesAreTheProperBaseClassesBelowTheRoot) {
  const auto& sprite = System::TypeOf<SpriteRenderer>();
  // Bases at any distance count, but neither the type itself nor the root System::Object does, and
  // an unrelated class does not either.
  EXPECT_TRUE(GeneralExtensions::HasInitialType<Eng::Renderer>(sprite));
  EXPECT_TRUE(GeneralExtensions::HasInitialType<Eng::Object>(sprite));
  EXPECT_FALSE(GeneralExtensions::HasInitialType<SpriteRenderer>(sprite));
  EXPECT_FALSE(GeneralExtensions::HasInitialType<System::Object>(sprite));
  EXPECT_FALSE(GeneralExtensions::HasInitialType<Eng::Camera>(sprite));
}

}  // namespace
}  // namespace Halcyra::Lib::Extensions
