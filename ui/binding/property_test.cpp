/*
 * Exercises typed properties and the ids that bindings match them by. A typed set compares first
 * and stays silent when the value is equal, while an untyped set takes a std::any, checks its type
 * and then notifies even for an equal value. The tests subscribe to OnValueChanged and compare
 * counts or an ordered trace with what each set should raise. They also pin down nested sets made
 * from inside a subscriber, subscribers that throw, the text forms and the registered type names.
 * The binding test types must be registered before the first test runs.
 */
#include "ui/binding/property.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ui/binding/binding_test_support.h"
#include "ui/ui_types.h"

namespace UIBinding {
namespace {

using Base::PropertyID;
using Lines = std::vector<std::string>;
using Text = std::optional<std::string>;

class PropertyTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite, so the registered type and enumeration names
  // that later tests read are in place.
  static void SetUpTestSuite() { Testing::RegisterBindingTestTypes(); }
};

// Counts the notifications of a property.
template <class P>
int& CountRaises(P& property) {
  // The subscriber's lambda shares ownership of the counter, so the returned reference is good
  // only while the property keeps that subscription. Use it no longer than the property itself.
  auto counter = std::make_shared<int>(0);
  property.OnValueChanged.Subscribe([counter](Base::Property&) { ++*counter; });
  return *counter;
}

// One row of a comparison table. Only the typed count is stored, because the untyped set is
// expected to raise exactly once whatever the values are.
template <class T>
struct SetCase {
  T start;
  T next;
  int typedRaises;  // a typed set of `next` over `start`
};

// Each case builds two fresh properties from the same start value, so the typed and the untyped
// counts cannot mix and neither set sees the result of the other.
template <class T>
void CheckTypedAndUntypedSets(const std::vector<SetCase<T>>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Property<T> typed(cases[i].start);
    int& typedCount = CountRaises(typed);
    typed.SetValue(cases[i].next);
    EXPECT_EQ(typedCount, cases[i].typedRaises) << "typed case " << i;

    Property<T> untyped(cases[i].start);
    int& untypedCount = CountRaises(untyped);
    untyped.SetObjectValue(std::any(cases[i].next));
    EXPECT_EQ(untypedCount, 1) << "the untyped set always notifies, case " << i;
  }
}

// The float rows fix the meaning of equal: NaN equals NaN, and 0.0f equals -0.0f, so neither
// raises. There is no tolerance, since 1.0f and 1.0000001f are neighbouring floats and still count
// as a change. Without the NaN rule, setting NaN over NaN would notify every time, because the
// plain == operator never finds NaN equal to itself.
TEST_F(PropertyTest, AnEqualTypedValueNotifiesNobodyWhileTheUntypedSetAlwaysNotifies) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  CheckTypedAndUntypedSets<int>({{3, 3, 0}, {3, 4, 1}});
  CheckTypedAndUntypedSets<bool>({{true, true, 0}, {true, false, 1}});
  CheckTypedAndUntypedSets<float>({{1.5f, 1.5f, 0}, {nan, nan, 0}, {0.0f, -0.0f, 0},
                                   {1.0f, 1.0000001f, 1}, {nan, 0.0f, 1}});
  // Colours and vectors compare component by component with the same exactness: a step from 0.3f
  // to 0.3000001f in one channel is a change, and a NaN component equals another NaN.
  CheckTypedAndUntypedSets<Eng::Color>(
      {{{0.3f, 1, 1, 1}, {0.3f, 1, 1, 1}, 0}, {{0.3f, 1, 1, 1}, {0.3000001f, 1, 1, 1}, 1}});
  CheckTypedAndUntypedSets<Eng::Vector2>({{{1, 2}, {1, 2}, 0}, {{nan, 2}, {nan, 2}, 0},
                                               {{1, 2}, {1, 2.0000002f}, 1}});
  CheckTypedAndUntypedSets<Eng::Vector3>({{{1, 2, 3}, {1, 2, 3}, 0}, {{1, 2, 3}, {1, 2, 4}, 1}});
}

// No text and an empty text are different values, so going from std::nullopt to an empty string
// raises once, while none over none raises nothing.
TEST_F(PropertyTest, TextIsAReferenceThatMayBeNoneAndComparesByItsCharacters) {
  struct Case {
    Text start;
    Text next;
    int raises;
  };
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, 0},
      {std::nullopt, std::string(), 1},
      {std::string("abc"), std::string("abc"), 0},
      {std::string("abc"), std::nullopt, 1},
      {std::string("abc"), std::string("abd"), 1},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Property<Text> property(cases[i].start);
    int& count = CountRaises(property);
    property.SetValue(cases[i].next);
    EXPECT_EQ(count, cases[i].raises) << "case " << i;
    EXPECT_EQ(property.Value(), cases[i].next);
  }
}

TEST_F(PropertyTest, ObjectReferencesCompareByTheirEqualsElseByIdentity) {
  auto a = std::make_shared<Testing::Named>("a");
  auto sameName = std::make_shared<Testing::Named>("a");
  Property<std::shared_ptr<Testing::Named>> property;
  int& count = CountRaises(property);
  // The property starts with no object, so setting null is none over none and stays silent.
  property.SetValue(nullptr);
  EXPECT_EQ(count, 0);
  property.SetValue(a);
  // The same pointer again is equal by identity, which keeps the count at 1 after two sets.
  property.SetValue(a);
  EXPECT_EQ(count, 1);
  property.SetValue(sameName);
  EXPECT_EQ(count, 2) << "no Equals of its own: another object is a change";

  auto one = std::make_shared<Testing::Valued>(1);
  Property<std::shared_ptr<Testing::Valued>> valued(one);
  int& valuedCount = CountRaises(valued);
  valued.SetValue(std::make_shared<Testing::Valued>(1));
  EXPECT_EQ(valuedCount, 0) << "the value's own Equals says they are equal";
  // An equal value is not stored either: the property still holds the first object, not the equal
  // one passed to SetValue. Code that needs the new instance cannot rely on a typed set here.
  EXPECT_EQ(valued.Value(), one);
}

// A typed set is ignored while the same property is still notifying. The 99 written by the first
// subscriber is therefore never stored, and the second subscriber sees the 2 that started the
// notification. Without this guard, two subscribers correcting each other's value could recurse
// without end.
TEST_F(PropertyTest, ASetFromInsideASubscriberOfTheSamePropertyIsDropped) {
  Property<int> property(1);
  Lines trace;
  property.OnValueChanged.Subscribe([&](Base::Property& p) {
    auto& typed = static_cast<Property<int>&>(p);
    trace.push_back("first sees " + std::to_string(typed.Value()));
    typed.SetValue(99);
    trace.push_back("first after set " + std::to_string(typed.Value()));
  });
  property.OnValueChanged.Subscribe([&](Base::Property& p) {
    trace.push_back("second sees " + std::to_string(static_cast<Property<int>&>(p).Value()));
  });
  property.SetValue(2);
  EXPECT_EQ(trace, (Lines{"first sees 2", "first after set 2", "second sees 2"}));
  EXPECT_EQ(property.Value(), 2);
  trace.clear();
  // A second set from outside gives three trace lines again, which shows that the guard was
  // released when the first notification finished.
  property.SetValue(3);
  EXPECT_EQ(trace.size(), 3u) << "the guard ends with the notification";
  EXPECT_EQ(property.Value(), 3);
}

TEST_F(PropertyTest, TheUntypedSetInsideASubscriberIsNotGuarded) {
  Property<int> property(1);
  Lines trace;
  property.OnValueChanged.Subscribe([&](Base::Property& p) {
    auto& typed = static_cast<Property<int>&>(p);
    trace.push_back("sees " + std::to_string(typed.Value()));
    // The condition ends the recursion. The nested untyped set stores 5 and notifies at once,
    // inside the notification for 2; the inner call sees 5 and sets nothing more. Without the
    // check the subscriber would call itself forever, as an untyped set notifies even for an equal
    // value.
    if (typed.Value() == 2) p.SetObjectValue(std::any(5));
  });
  property.SetValue(2);
  EXPECT_EQ(trace, (Lines{"sees 2", "sees 5"}));
  EXPECT_EQ(property.Value(), 5);
}

// The value is stored before the subscribers run, so an exception from one of them leaves the new
// value in place. It passes out through SetValue and skips the later subscribers.
TEST_F(PropertyTest, AFailingSubscriberStopsTheLaterOnesKeepsTheValueAndClearsTheGuard) {
  Property<int> property(1);
  Lines trace;
  bool fail = true;
  property.OnValueChanged.Subscribe([&](Base::Property&) {
    trace.push_back("first");
    if (fail) throw std::runtime_error("subscriber failed");
  });
  property.OnValueChanged.Subscribe([&](Base::Property&) { trace.push_back("second"); });
  EXPECT_THROW(property.SetValue(2), std::runtime_error);
  EXPECT_EQ(trace, (Lines{"first"}));
  EXPECT_EQ(property.Value(), 2);
  fail = false;
  trace.clear();
  // If the failure had left the guard set, this typed set would be dropped and the trace would
  // stay empty.
  property.SetValue(3);
  EXPECT_EQ(trace, (Lines{"first", "second"})) << "the guard was cleared by the failure";
}

TEST_F(PropertyTest, TheUntypedSetTakesOnlyTheSameTypeAndNoneOnlyForReferences) {
  Property<int> number(4);
  int& numberCount = CountRaises(number);
  // No numeric conversion takes place: a float 4 and a 64-bit 4 are both refused by an int
  // property, although the number would fit. An empty std::any is refused too, since an int cannot
  // be none.
  EXPECT_THROW(number.SetObjectValue(std::any(4.0f)), System::InvalidCastException);
  EXPECT_THROW(number.SetObjectValue(std::any()), System::InvalidCastException);
  EXPECT_THROW(number.SetObjectValue(std::any(std::int64_t{4})), System::InvalidCastException);
  EXPECT_EQ(number.Value(), 4);
  EXPECT_EQ(numberCount, 0);

  Property<Text> text(std::string("x"));
  int& textCount = CountRaises(text);
  EXPECT_THROW(text.SetObjectValue(std::any(7)), System::InvalidCastException);
  // The any holds a plain std::string here, not the optional that the property stores. An empty
  // any stands for no text.
  text.SetObjectValue(std::any(std::string("y")));
  EXPECT_EQ(text.Value(), Text("y"));
  text.SetObjectValue(std::any());
  EXPECT_EQ(text.Value(), std::nullopt);
  // The two accepted sets raise once each; the refused int raises nothing.
  EXPECT_EQ(textCount, 2);

  auto named = std::make_shared<Testing::Named>("n");
  Property<std::shared_ptr<Testing::Named>> object;
  // Objects travel untyped as System::ObjectPtr, so the property has to check the object's real
  // type. A Valued is refused by a property of Named, and the old reference stays.
  object.SetObjectValue(std::any(System::ObjectPtr::From(named)));
  EXPECT_EQ(object.Value(), named);
  EXPECT_THROW(object.SetObjectValue(std::any(System::ObjectPtr::From(
                   std::make_shared<Testing::Valued>(1)))),
               System::InvalidCastException);
  EXPECT_EQ(object.Value(), named);
  auto read = std::any_cast<System::ObjectPtr>(object.ObjectValue());
  EXPECT_EQ(read.As<Testing::Named>(), named);
  object.SetObjectValue(std::any());
  EXPECT_FALSE(object.ObjectValue().has_value()) << "an empty reference reads as no object";
}

// ValueOf accepts a null property pointer and gives the type's default, 0 for int and no text for
// Text, so callers need no null check.
TEST_F(PropertyTest, AMissingPropertyConvertsToTheDefault) {
  PropertyPtr<int> none;
  PropertyPtr<Text> noText;
  EXPECT_EQ(ValueOf(none), 0);
  EXPECT_EQ(ValueOf(noText), std::nullopt);
  EXPECT_EQ(ValueOf(std::make_shared<Property<int>>(7)), 7);
}

TEST_F(PropertyTest, TheStartValueRaisesNothing) {
  Property<int> property(5);
  EXPECT_EQ(property.Value(), 5);
  Property<float> zero;
  EXPECT_EQ(zero.Value(), 0.0f);
}

TEST_F(PropertyTest, PropertyIdCustomIdsNamesAndMatching) {
  PropertyID id(std::string("Score"));
  // Negative ids are clamped to -1 and stored plus one, so -5 is stored as 0, meaning none. Id 0
  // is a real id and is stored as 1.
  id.SetCustomID(-5);
  EXPECT_EQ(id.CustomID(), -1);
  EXPECT_FALSE(id.IsByIndex());
  EXPECT_EQ(id.StoredCustomID(), 0u);
  id.SetCustomID(0);
  EXPECT_EQ(id.CustomID(), 0);
  EXPECT_TRUE(id.IsByIndex());
  EXPECT_EQ(id.StoredCustomID(), 1u);

  EXPECT_FALSE(PropertyID(std::string()).IsValid());
  EXPECT_FALSE(PropertyID().IsValid());
  // A custom id alone makes an id valid, even 0 with an empty name.
  EXPECT_TRUE(PropertyID(std::string(), 0).IsValid());
  EXPECT_TRUE(PropertyID(std::string("a")).IsValid());

  EXPECT_EQ(PropertyID(std::string("Score")).ToString(), "Score ");
  // There are two spaces because the name is followed by one and the custom id text begins with
  // another.
  EXPECT_EQ(PropertyID(std::string("Score"), 3).ToString(), "Score  customId:3");
  EXPECT_EQ(PropertyID().ToString(), " ");

  struct Case {
    PropertyID request;
    PropertyID candidate;
    bool matches;
  };
  // Equal custom ids match whatever the names are (a/2 and b/2). Different ids fall back to the
  // names, so a/2 still matches a/3 but not b/3. A request without a custom id looks at names
  // only, an absent name differs from an empty one, and case matters.
  const std::vector<Case> cases = {
      {PropertyID(std::string("a"), 2), PropertyID(std::string("b"), 2), true},
      {PropertyID(std::string("a"), 2), PropertyID(std::string("a"), 3), true},
      {PropertyID(std::string("a"), 2), PropertyID(std::string("b"), 3), false},
      {PropertyID(std::string("a")), PropertyID(std::string("b"), 0), false},
      {PropertyID(std::string("a")), PropertyID(std::string("a"), 7), true},
      {PropertyID(), PropertyID(), true},
      {PropertyID(), PropertyID(std::string()), false},
      {PropertyID(std::string("A")), PropertyID(std::string("a")), false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(cases[i].request.CheckForBinding(cases[i].candidate), cases[i].matches) << i;
}

TEST_F(PropertyTest, ValueTextsAndFormats) {
  EXPECT_EQ(Property<bool>(true).ValueToString(), Text("True"));
  EXPECT_EQ(Property<bool>(false).ValueToString(), Text("False"));
  EXPECT_EQ(Property<int>(42).ValueToString(), Text("42"));
  EXPECT_EQ(Property<float>(2.5f).ValueToString(), Text("2.5"));
  // Without a format the result is optional, so none stays distinct from an empty text. With a
  // format the result is a plain string, and none fills its placeholder with nothing.
  EXPECT_EQ(Property<Text>().ValueToString(), std::nullopt) << "no text, not an empty one";
  EXPECT_EQ(Property<Text>(std::string()).ValueToString(), Text(""));
  EXPECT_EQ(Property<std::shared_ptr<Testing::Named>>().ValueToString(), std::nullopt);
  EXPECT_EQ(Property<std::shared_ptr<Testing::Named>>(std::make_shared<Testing::Named>("n"))
                .ValueToString(),
            Text("Named n"));

  Property<float> pi(3.14159f);
  EXPECT_EQ(pi.ValueToString("F2"), "F2") << "a bare specifier has no placeholder";
  EXPECT_EQ(pi.ValueToString("{0:F2}"), "3.14");
  EXPECT_EQ(pi.ValueToString("pi is {0:F1}!"), "pi is 3.1!");
  EXPECT_EQ(Property<int>(7).ValueToString("{0:D3}"), "007");
  EXPECT_EQ(Property<Text>().ValueToString("[{0}]"), "[]");
  // The 4 in the placeholder is a minimum width, padded on the left: two characters get two
  // spaces.
  EXPECT_EQ(Property<Text>(std::string("ab")).ValueToString("[{0,4}]"), "[  ab]");
}

TEST_F(PropertyTest, EnumerationsReadAsTheirRegisteredNames) {
  Property<BindingMode> mode(BindingMode::TwoWay);
  EXPECT_EQ(mode.ValueToString(), Text("TwoWay"));
  EXPECT_EQ(mode.ValueToString("<{0}>"), "<TwoWay>");
  // 12 has no declared name and is not split into flags, so its text is the number.
  mode.SetValue(static_cast<BindingMode>(12));
  EXPECT_EQ(mode.ValueToString(), Text("12")) << "an undeclared value reads as its number";
}

TEST_F(PropertyTest, LogNameIsTheIdAndTheColourIsFixed) {
  Property<int> property;
  property.SetName(std::string("Count"));
  EXPECT_EQ(property.LogName(), "Count ");
  property.SetCustomID(4);
  EXPECT_EQ(property.LogName(), "Count  customId:4");
  auto colour = property.LogColor();
  ASSERT_TRUE(colour);
  EXPECT_TRUE(colour->Equals(Eng::Color(0.3f, 1.0f, 1.0f, 1.0f)));
  EXPECT_FALSE(property.Owner()) << "made outside a holder";
}

TEST_F(PropertyTest, TheRegistryNamesTheClosedTypes) {
  EXPECT_EQ(System::TypeOf<Property<int>>().FullName(), "UIBinding.Property`1[System.Int32]");
  EXPECT_EQ(System::TypeOf<Property<Text>>().FullName(), "UIBinding.Property`1[System.String]");
  Property<float> property;
  const Base::Property& base = property;
  // The lookup through a base reference finds the type of the actual object, not that of the
  // reference.
  EXPECT_EQ(&System::GetTypeOf(base), &System::TypeOf<Property<float>>());
  EXPECT_TRUE(System::TypeOf<Base::Property>().IsAssignableFrom(System::TypeOf<Property<float>>()));
}

}  // namespace
}  // namespace UIBinding
