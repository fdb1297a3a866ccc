/*
 * Checks the event argument types, the pointer wrappers and the callback shapes that take
 * parameters by reference. Small helper types in the anonymous namespace serve as payloads, and
 * each test builds its own objects. The one shared step is the type registration, which the text
 * test runs before it asks for any type name.
 */
#include "core/event_arguments.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "core/callbacks.h"
#include "core/core_types.h"

namespace Quarn {
namespace {

struct Thing {
  int value = 0;
};

TEST(EventArgumentsTest, ChangedArgumentConvertsToItsNewValue) {
  ChangedEventArgument<int> change(3, 5);
  int value = change;
  EXPECT_EQ(value, 5);
  auto made = EventArgumentUtil::NewChange(std::string("a"), std::string("b"));
  EXPECT_EQ(made.OldValue, "a");
  EXPECT_EQ(made.NewValue, "b");
}

enum class Mood { Calm, Cross };
std::string ToString(Mood m) { return m == Mood::Calm ? "Calm" : "Cross"; }

struct Named {
  SYSTEM_CLASS(Named, "Quarn.Tests.Named", System::Object)
  std::string ToString() const { return "named"; }
};

SYSTEM_TYPE_REGISTRATION(RegisterEventTestTypes, "Tests.Events", module, RegisterCoreTypes) {
  module.Enum<Mood>("Quarn.Tests.Mood", {{"Calm", Mood::Calm}, {"Cross", Mood::Cross}});
  module.Types<Named>();
}

TEST(EventArgumentsTest, ChangedArgumentText) {
  // Comes before the first ToString because the expected texts contain full type names, among them
  // Quarn.Tests.Mood, which is given in this registration.
  RegisterEventTestTypes();
  const std::string prefix = "Quarn.ChangedEventArgument`1[";
  EXPECT_EQ(ChangedEventArgument<int>(3, 5).ToString(), prefix + "System.Int32]OldValue:3 NewValue:5");
  EXPECT_EQ(ChangedEventArgument<bool>(false, true).ToString(),
            prefix + "System.Boolean]OldValue:False NewValue:True");
  // 0.1f must print in its short form, not with the digits that appear when it is widened to
  // double, and 1e7f must switch to an exponent of two digits.
  EXPECT_EQ(ChangedEventArgument<float>(0.1f, 1e7f).ToString(),
            prefix + "System.Single]OldValue:0.1 NewValue:1E+07");
  EXPECT_EQ(ChangedEventArgument<Mood>(Mood::Calm, Mood::Cross).ToString(),
            prefix + "Quarn.Tests.Mood]OldValue:Calm NewValue:Cross");
  // From none to an object: nothing between "OldValue:" and " NewValue:".
  ChangedEventArgument<std::shared_ptr<Named>> fromNone(nullptr, std::make_shared<Named>());
  EXPECT_EQ(fromNone.ToString(), prefix + "Quarn.Tests.Named]OldValue: NewValue:named");
}

TEST(EventArgumentsTest, ProcedureArgumentStartAndFinish) {
  auto start = ProcedureEventArgument<int>::NewStart();
  EXPECT_TRUE(start.IsStarted());
  EXPECT_FALSE(start.Isfinished);
  EXPECT_EQ(start.Result, 0);
  auto done = ProcedureEventArgument<int>::NewFinished(42);
  EXPECT_FALSE(done.IsStarted());
  EXPECT_EQ(done.Result, 42);
}

TEST(EventArgumentsTest, HandledArgumentsStartUnhandled) {
  HandledEventArgument<> plain;
  EXPECT_FALSE(plain.IsHandled);
  HandledEventArgument<std::string, int> withSender("button", 7);
  EXPECT_EQ(withSender.Sender(), "button");
  EXPECT_EQ(withSender.Context, 7);
  EXPECT_FALSE(withSender.IsHandled);
}

TEST(EventArgumentsTest, PointersCompareByIdentityAndHashAlike) {
  auto a = std::make_shared<Thing>(Thing{1});
  auto twin = std::make_shared<Thing>(Thing{1});
  // p1 and p2 share one object, while p3 holds a separate object with the same value, so a
  // comparison by content would make all three equal.
  Pointer<Thing> p1{a}, p2{a}, p3{twin}, empty1, empty2;
  EXPECT_EQ(p1, p2);
  EXPECT_EQ(std::hash<Pointer<Thing>>{}(p1), std::hash<Pointer<Thing>>{}(p2));
  EXPECT_NE(p1, p3);  // equal values, distinct objects
  EXPECT_EQ(empty1, empty2);
  // An empty pointer has no item to ask for a hash, so it needs this fixed value.
  EXPECT_EQ(empty1.GetHashCode(), 0u);
  std::unordered_set<Pointer<Thing>> set{p1, p2, p3};
  EXPECT_EQ(set.size(), 2u);
}

struct Hashed {
  // A constant that a hash of the address would hardly give, so a match shows that the item was
  // asked.
  int GetHashCode() const { return 1234; }
};

TEST(EventArgumentsTest, PointerHashIsTheItemsOwnHash) {
  Pointer<Hashed> p{std::make_shared<Hashed>()};
  EXPECT_EQ(p.GetHashCode(), 1234u);
}

TEST(EventArgumentsTest, RefPointerIsOneBoxForAllHolders) {
  auto box = std::make_shared<RefPointer<Thing>>();
  EXPECT_EQ(box->Item, nullptr);
  // Copies the shared_ptr, not the box, so an Item set through holder must show through box.
  auto holder = box;
  holder->Item = std::make_shared<Thing>(Thing{9});
  ASSERT_NE(box->Item, nullptr);
  EXPECT_EQ(box->Item->value, 9);
}

// A visitor that replaces the caller's variable.
struct Doubler final : FuncCallbackRefP1P2P3<int, int, int, bool> {
  bool Invoke(int a, int b, int& result) override {
    result = (a + b) * 2;
    return true;
  }
};

TEST(EventArgumentsTest, ByReferenceParametersReachTheCaller) {
  Doubler d;
  int result = 0;
  EXPECT_TRUE(d.Invoke(1, 2, result));
  EXPECT_EQ(result, 6);

  FuncRefP5<int, int, int, int, int, bool> sum5 = [](int a, int b, int c, int d2, int& out) {
    out = a + b + c + d2;
    return out > 0;
  };
  int out = 0;
  EXPECT_TRUE(sum5(1, 2, 3, 4, out));
  EXPECT_EQ(out, 10);

  ActionRefP2<int, int, int> addTo = [](int a, int& acc, int b) { acc += a * b; };
  // Starting at 1 tells adding from overwriting: 1 + 2 * 3 gives 7, where an overwrite would give
  // 6 and a copied parameter would leave 1.
  int acc = 1;
  addTo(2, acc, 3);
  EXPECT_EQ(acc, 7);
}

}  // namespace
}  // namespace Quarn
