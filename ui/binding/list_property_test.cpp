/*
 * Checks a list property through the exact text and order of the events it raises. The fixture
 * subscribes one recorder to each event it follows; a test fills the list, performs an operation,
 * then takes the trace and compares it, so an extra, missing or reordered event fails it as surely
 * as wrong content. Whole-sequence assignment, single-element edits, bulk removal, walks and the
 * untyped interface are covered in turn. A separate test without the fixture covers plain
 * integers, and the last one covers the registered type names.
 */
#include "ui/binding/list_property.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ui/binding/binding_test_support.h"

namespace UIBinding {
namespace {

using Testing::Named;
using Testing::NamedPtr;
using Testing::NameOf;
using Lines = std::vector<std::string>;
using Items = std::vector<NamedPtr>;

// A list of named objects whose every notification is written down, with
// the list's count at the moment of the notification.
class ListPropertyTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of this suite. A closed property type is named after its
  // argument, which must be registered for that.
  static void SetUpTestSuite() { Testing::RegisterBindingTestTypes(); }

  void SetUp() override {
    for (const char* n : {"a", "b", "c", "d", "e", "x", "y"})
      named[n] = std::make_shared<Named>(n);
    // Reads the count when the event fires, not when the trace is compared. The suffix therefore
    // shows whether an element was still in the list while its removal was reported.
    auto count = [this] { return " #" + std::to_string(list.Count()); };
    list.OnElementAdded.Subscribe(
        [this, count](const std::any& e) { trace.push_back("added " + NameOf(e) + count()); });
    list.OnElementRemoved.Subscribe([this, count](int i, const std::any& e) {
      trace.push_back("removed " + std::to_string(i) + " " + NameOf(e) + count());
    });
    list.OnElementChanged.Subscribe([this, count](int i, const std::any& e) {
      trace.push_back("changed " + std::to_string(i) + " " + NameOf(e) + count());
    });
    list.OnElementMoved.Subscribe([this](int from, int to) {
      trace.push_back("moved " + std::to_string(from) + " " + std::to_string(to));
    });
    list.OnFullReorder.Subscribe([this] { trace.push_back("reorder"); });
    list.OnFullReset.Subscribe([this] { trace.push_back("reset"); });
    list.OnValueChanged.Subscribe(
        [this, count](Base::Property&) { trace.push_back("value changed" + count()); });
  }

  Items Of(std::initializer_list<const char*> names) {
    Items out;
    for (auto* n : names) out.push_back(named.at(n));
    return out;
  }
  // Appends to whatever the list already holds, and drops the trace so that the setup's own
  // additions never show up in an expectation. An unknown name throws from at() instead of adding
  // a null element.
  void Fill(std::initializer_list<const char*> names) {
    for (auto* n : names) list.Add(named.at(n));
    trace.clear();
  }
  std::string Content() const {
    std::string out;
    for (auto& item : list) out += item ? item->name : "-";
    return out;
  }
  // Hands over the trace and leaves it empty, so each expectation sees only the events since the
  // previous call.
  Lines Take() { return std::exchange(trace, {}); }

  std::map<std::string, NamedPtr> named;
  ListProperty<NamedPtr> list;
  Lines trace;
};

TEST_F(ListPropertyTest, AShorterSequenceUpdatesInPlace) {
  Fill({"a", "b", "c", "d", "e"});
  list.SetValue(Of({"a", "x", "c"}));
  // Position 1 gets another object, while a and c stay and are silent. The surplus then goes from
  // the front: once d has left index 3, e has moved into it, so index 3 is reported twice. Each
  // count is taken after its removal.
  EXPECT_EQ(Take(), (Lines{"changed 1 x #5", "removed 3 d #4", "removed 3 e #3"}));
  EXPECT_EQ(Content(), "axc");
}

TEST_F(ListPropertyTest, ALongerSequenceReplacesThenAppends) {
  Fill({"a", "b"});
  list.SetValue(Of({"a", "x", "y"}));
  EXPECT_EQ(Take(), (Lines{"changed 1 x #2", "added y #3"}));
  EXPECT_EQ(Content(), "axy");
}

TEST_F(ListPropertyTest, TheSameObjectsInTheSameOrderRaiseNothing) {
  Fill({"a", "b", "c"});
  list.SetValue(Of({"a", "b", "c"}));
  EXPECT_EQ(Take(), Lines{});
  list.SetAt(1, named["b"]);
  EXPECT_EQ(Take(), Lines{}) << "the indexer replaces only another object";
}

TEST_F(ListPropertyTest, AnySequenceIntoAnEmptyListIsAFullReplacement) {
  list.SetValue(Of({"a", "b"}));
  // One event for the whole sequence, with no "added" lines. Assigning an empty sequence to an
  // empty list still raises it, unlike Clear on an empty list.
  EXPECT_EQ(Take(), (Lines{"value changed #2"}));
  list.Clear();
  Take();
  list.SetValue(Items{});
  EXPECT_EQ(Take(), (Lines{"value changed #0"}));
}

TEST_F(ListPropertyTest, AnEmptySequenceReportsEveryRemovalHighestFirstThenTheChange) {
  Fill({"a", "b", "c"});
  list.SetValue(Items{});
  // The count stays at 3 through all the removals, so a subscriber still finds every element in
  // the list; only the final change sees it empty. Shortening to a non-empty sequence counts down
  // instead.
  EXPECT_EQ(Take(), (Lines{"removed 2 c #3", "removed 1 b #3", "removed 0 a #3",
                           "value changed #0"}));
}

TEST_F(ListPropertyTest, NoSequenceAtAllIsAnArgumentErrorAndChangesNothing) {
  Fill({"a"});
  EXPECT_THROW(list.SetValue(std::nullopt), System::ArgumentNullException);
  EXPECT_EQ(Content(), "a");
  EXPECT_EQ(Take(), Lines{});
  // The elements are not kept in the value inherited from the typed property, so Value() has no
  // sequence even while the list holds a.
  EXPECT_FALSE(list.Value().has_value()) << "the inherited value holds no sequence";
}

TEST_F(ListPropertyTest, ElementOperationsAndTheirEvents) {
  Fill({"a", "b", "c"});
  list.Insert(1, named["x"]);
  EXPECT_EQ(Take(), (Lines{"reset"})) << "an insertion makes bound views rebuild";
  EXPECT_EQ(Content(), "axbc");
  EXPECT_THROW(list.Insert(5, named["y"]), System::ArgumentOutOfRangeException);
  EXPECT_EQ(Take(), Lines{}) << "a refused insertion raises nothing";
  // An index equal to the count is accepted and appends; the refused 5 was one past the count of
  // 4.
  list.Insert(4, named["y"]);
  EXPECT_EQ(Content(), "axbcy");
  Take();

  list.Remove(named["x"]);
  list.RemoveAt(3);
  EXPECT_EQ(Take(), (Lines{"removed 1 x #4", "removed 3 y #3"}));
  // The target is the index after the move: abc becomes bca, then c goes from 1 to 0 and gives
  // cba.
  list.Move(0, 2);
  list.MoveItem(named["c"], 0);
  EXPECT_EQ(Take(), (Lines{"moved 0 2", "moved 1 0"}));
  EXPECT_EQ(Content(), "cba");
  list.SetAt(0, named["d"]);
  EXPECT_EQ(Take(), (Lines{"changed 0 d #3"}));
  list.Add(nullptr);
  EXPECT_EQ(Take(), (Lines{"added - #4"}));
}

TEST_F(ListPropertyTest, OutOfRangeMovesRemovalsAndReplacementsDoNothing) {
  Fill({"a", "b"});
  // A target equal to the count is refused here, although Insert accepts one.
  list.Move(0, 2);
  list.Move(-1, 0);
  list.RemoveAt(2);
  list.RemoveAt(-1);
  list.SetAt(2, named["x"]);
  list.MoveItem(named["x"], 0);
  list.Remove(named["x"]);
  EXPECT_EQ(Take(), Lines{});
  EXPECT_EQ(list.At(2), nullptr);
  EXPECT_EQ(list.At(-1), nullptr);
  EXPECT_EQ(Content(), "ab");
}

TEST_F(ListPropertyTest, RemoveAllGoesFromTheLastMatchToTheFirst) {
  Fill({"a", "b", "c"});
  list.RemoveAll([](const NamedPtr& n) { return n->name != "c"; });
  // Elements leave one at a time, each reported after it is gone. Going backwards keeps the
  // indices of the remaining matches valid.
  EXPECT_EQ(Take(), (Lines{"removed 1 b #2", "removed 0 a #1"}));
  EXPECT_EQ(Content(), "c");
  // The list still holds c, so this a lands at index 1.
  Fill({"a"});
  list.RemoveAllObjects([](const std::any& e) { return NameOf(e) == "a"; });
  EXPECT_EQ(Take(), (Lines{"removed 1 a #1"}));
}

TEST_F(ListPropertyTest, ClearReportsRemovalsWhileEverythingIsStillInTheList) {
  list.Clear();
  EXPECT_EQ(Take(), Lines{}) << "an empty list raises nothing, not even the change";
  Fill({"a", "b"});
  list.Clear();
  EXPECT_EQ(Take(), (Lines{"removed 1 b #2", "removed 0 a #2", "value changed #0"}));
}

TEST_F(ListPropertyTest, SetRaisesOnlyTheFullReset) {
  Fill({"a", "b"});
  list.Set(Of({"c"}));
  EXPECT_EQ(Take(), (Lines{"reset"}));
  EXPECT_EQ(Content(), "c");
  list.Set(Items{});
  EXPECT_EQ(Take(), (Lines{"reset"}));
}

TEST_F(ListPropertyTest, SortingRaisesTheFullReorder) {
  Fill({"c", "a", "b"});
  // The comparison returns a negative, zero or positive number, not a less-than flag.
  list.Sort([](const NamedPtr& l, const NamedPtr& r) { return l->name.compare(r->name); });
  EXPECT_EQ(Take(), (Lines{"reorder"}));
  EXPECT_EQ(Content(), "abc");
}

TEST_F(ListPropertyTest, QueriesAndWalks) {
  Fill({"a", "b", "c"});
  EXPECT_EQ(list.Count(), 3);
  EXPECT_TRUE(list.Contains(named["b"]));
  EXPECT_EQ(list.IndexOf(named["c"]), 2);
  EXPECT_EQ(list.IndexOf(named["x"]), -1);
  EXPECT_EQ(list.IndexOf([](const NamedPtr& n) { return n->name == "b"; }), 1);
  EXPECT_EQ(list.Find([](const NamedPtr& n) { return n->name == "z"; }), nullptr);
  EXPECT_EQ(list.FindAll([](const NamedPtr& n) { return n->name != "b"; }).size(), 2u);
  EXPECT_TRUE(list.Exists([](const NamedPtr& n) { return n->name == "a"; }));
  EXPECT_FALSE(list.Exists([](const NamedPtr& n) { return n->name == "z"; }));

  std::string walked;
  list.ForEachIndexed([&](const NamedPtr& n, int i) {
    walked += n->name + std::to_string(i);
    if (i == 0) list.Add(named["x"]);  // re-read count: the new element is walked too
  });
  EXPECT_EQ(walked, "a0b1c2x3");
  // Unlike the indexed walk, this one refuses a list that changes under it.
  EXPECT_THROW(list.ForEach([&](const NamedPtr&) { list.Add(named["y"]); }),
               System::InvalidOperationException);
  EXPECT_THROW(
      {
        for (auto& item : list)
          if (item->name == "a") list.RemoveAt(0);
      },
      System::InvalidOperationException);
}

TEST_F(ListPropertyTest, TheUntypedSide) {
  Fill({"a", "b"});
  IListProperty& untyped = list;
  EXPECT_EQ(untyped.Count(), 2);
  EXPECT_EQ(NameOf(untyped.ObjectAt(1)), "b");
  EXPECT_FALSE(untyped.ObjectAt(2).has_value());
  // Returns the new element's index, or -1 when the object is refused: none, a number, or an
  // object of another class. Refusals raise nothing.
  EXPECT_EQ(untyped.AddObject(System::ObjectPtr::From(named["x"])), 2);
  EXPECT_EQ(untyped.AddObject(std::any()), -1);
  EXPECT_EQ(untyped.AddObject(std::any(5)), -1);
  EXPECT_EQ(untyped.AddObject(System::ObjectPtr::From(std::make_shared<Testing::Valued>(1))), -1);
  EXPECT_EQ(Take(), (Lines{"added x #3"}));
  EXPECT_EQ(untyped.IndexOfObject(System::ObjectPtr::From(named["b"])), 1);
  EXPECT_EQ(untyped.IndexOfObject(std::any(3)), -1);

  EXPECT_THROW(untyped.SetObjectAt(0, std::any(3)), System::InvalidCastException);
  EXPECT_EQ(Take(), Lines{});
  // None is stored as a null element here, though AddObject refuses it.
  untyped.SetObjectAt(0, std::any());
  EXPECT_EQ(Take(), (Lines{"changed 0 - #3"}));
  EXPECT_THROW(untyped.ContainsObject(std::any()), System::NotImplementedException);
  EXPECT_THROW(untyped.InsertObject(0, std::any()), System::NotImplementedException);
  EXPECT_THROW(untyped.RemoveObject(std::any()), System::NotImplementedException);
  EXPECT_FALSE(untyped.IsReadOnly());
  EXPECT_FALSE(untyped.IsFixedSize());
  EXPECT_FALSE(untyped.IsSynchronized());
  EXPECT_EQ(untyped.SyncRoot(), nullptr);
}

TEST(ListPropertyValues, PlainValuesAreANewElementEveryTime) {
  ListProperty<int> numbers;
  Lines trace;
  numbers.OnElementChanged.Subscribe([&](int i, const std::any& e) {
    trace.push_back(std::to_string(i) + "=" + std::to_string(std::any_cast<int>(e)));
  });
  numbers.AddRange(std::vector<int>{1, 2});
  numbers.SetValue(std::vector<int>{1, 3});
  // Index 0 is reported although 1 replaces an equal 1; objects that stay in place are silent.
  EXPECT_EQ(trace, (Lines{"0=1", "1=3"}));
  numbers.Sort();
  // Out of range gives the element type's default, which for integers looks the same as a stored
  // 0.
  EXPECT_EQ(numbers.At(5), 0);
  EXPECT_TRUE(numbers.Exists([](int v) { return v == 1; }));
  EXPECT_FALSE(numbers.Exists([](int v) { return v == 9; }));
}

TEST_F(ListPropertyTest, TheRegistryNamesTheListType) {
  // The lookup goes through a base reference yet finds the list's own type. The argument is named
  // after the held class, not the shared pointer.
  EXPECT_EQ(System::GetTypeOf(static_cast<const Base::Property&>(list)).FullName(),
            "UIBinding.ListProperty`1[Tests.Binding.Named]");
  EXPECT_EQ(System::TypeOf<ListProperty<NamedPtr>>().BaseType()->FullName(),
            "UIBinding.Property`1[System.Collections.Generic.IEnumerable`1[Tests.Binding.Named]]");
}

}  // namespace
}  // namespace UIBinding
