/*
 * Checks array containers that hold shared pointers, plus a debug view over a plain array, through
 * gtest cases that each build their own container. Searches and removals go by pointer identity,
 * so the cases pair objects with equal text to catch a comparison by value. Other cases pin down
 * what stays in slots beyond the count, when a buffer grows and which exception a misuse raises.
 * Steps within a case build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/collections/array_debug_view.h"
#include "core/collections/array_p.h"
#include "core/collections/fixed_array3.h"
#include "core/collections/initializer_array.h"

namespace Quarn::Collections {
namespace {

// Equal by value, so only identity tells two of them apart.
struct Name {
  explicit Name(std::string text = {}) : text(std::move(text)) {}
  bool Equals(const Name& other) const { return text == other.text; }
  bool operator==(const Name& other) const { return text == other.text; }
  std::string text;
};
using NamePtr = std::shared_ptr<Name>;
// A new object per call: two calls with one text give different pointers. Comparing shared_ptr
// values compares addresses, so the EXPECT_EQ checks on them test identity too.
NamePtr N(const std::string& text) { return std::make_shared<Name>(text); }

TEST(ArrayPTest, SearchesCompareByIdentity) {
  auto a = N("x"), b = N("x");
  ArrayP<Name> array(4);
  array.Add(a);
  EXPECT_TRUE(array.Contains(a));
  EXPECT_FALSE(array.Contains(b));
  EXPECT_EQ(array.IndexOf(b), -1);
  EXPECT_FALSE(array.Remove(b));
  // The predicate form can match by text where the pointer form cannot; the n test guards against
  // null slots.
  EXPECT_EQ(array.IndexOf([](const NamePtr& n) { return n && n->text == "x"; }), 0);
  array.Add(nullptr);
  array.Add(b);
  EXPECT_EQ(array.IndexOf(nullptr), 1);
  // Removal closes the gap: a, null, b becomes a, b, which puts b at index 1.
  EXPECT_TRUE(array.Remove(nullptr));
  EXPECT_FALSE(array.Remove(nullptr));
  EXPECT_EQ(array.Count, 2);
  EXPECT_EQ(array.GetItem(1), b);
  EXPECT_EQ(array.Items[2].Item, nullptr);  // the vacated last slot is reset
  // The wrappers' own operations stay available.
  EXPECT_EQ(array[0].Item, a);
  EXPECT_EQ(array.Pop().Item, b);
}

TEST(ArrayPTest, AddRangeInsertAndUnchecked) {
  ArrayP<Name> array(1);
  auto a = N("a"), b = N("b"), c = N("c");
  array.AddRange(std::vector<NamePtr>{a, b, c});
  EXPECT_EQ(array.Capacity(), 4);
  EXPECT_EQ(array.Count, 3);
  // The spare fourth slot takes this item, so the capacity stays at 4 and the next insert meets a
  // full buffer.
  array.Insert(0, c);
  EXPECT_EQ(array.Capacity(), 4);
  array.Insert(1, b);  // a full buffer doubles
  EXPECT_EQ(array.Capacity(), 8);
  std::vector<std::string> texts;
  for (const auto& n : array) texts.push_back(n->text);
  EXPECT_EQ(texts, (std::vector<std::string>{"c", "b", "a", "b", "c"}));
  array.AddUnchecked(a);
  EXPECT_EQ(array.Count, 6);
  // Count now equals the capacity of 8, so the unchecked add has no slot to write and throws
  // instead of growing.
  array.Count = 8;
  EXPECT_THROW(array.AddUnchecked(a), System::IndexOutOfRangeException);
}

TEST(ArrayPTest, SwapRemoveLeavesTheLastSlotAndIgnoresSpareSlots) {
  auto a = N("a"), b = N("b"), c = N("c"), spare = N("spare");
  ArrayP<Name> array(4);
  array.AddRange(std::vector<NamePtr>{a, b, c, spare});
  array.Count = 3;  // spare sits beyond Count
  array.SwapRemove(spare);
  EXPECT_EQ(array.Count, 3);
  // The last counted item moves into the hole: a, b, c becomes c, b with Count 2.
  array.SwapRemove(a);
  EXPECT_EQ(array.Count, 2);
  EXPECT_EQ(array.GetItem(0), c);
  EXPECT_EQ(array.GetItem(2), c);  // the vacated slot keeps its value
}

TEST(ArrayPTest, CopyToWritesUntilTheDestinationEnds) {
  auto a = N("a"), b = N("b"), c = N("c");
  ArrayP<Name> array(4);
  array.AddRange(std::vector<NamePtr>{a, b, c});
  std::vector<NamePtr> dest(4);
  // From index 2 only a and b fit; c would land at index 4. The two items written before the throw
  // stay in dest.
  EXPECT_THROW(array.CopyTo(dest, 2), System::IndexOutOfRangeException);
  EXPECT_EQ(dest[2], a);
  EXPECT_EQ(dest[3], b);
  std::vector<NamePtr> fits(3);
  array.CopyTo(fits, 0);
  EXPECT_EQ(fits, (std::vector<NamePtr>{a, b, c}));
}

TEST(ArrayPTest, EnumeratorIsLiveAndCannotReset) {
  auto a = N("a"), b = N("b");
  ArrayP<Name> array(2);
  array.Add(a);
  auto e = array.GetEnumerator();
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current(), a);
  // Added after the enumerator was made, yet the next MoveNext reaches it.
  array.Add(b);
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current(), b);
  EXPECT_FALSE(e.MoveNext());
  EXPECT_THROW(e.Reset(), System::NotSupportedException);
}

TEST(ArrayPTest, UntypedProtocol) {
  auto a = N("a"), b = N("b");
  ArrayP<Name> array(2);
  auto list = array.Untyped();
  EXPECT_EQ(list.Add(std::any(a)), 0);
  // An empty std::any is stored as a null item and takes index 1.
  EXPECT_EQ(list.Add(std::any()), 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_THROW(list.Add(std::any(std::string("a"))), System::InvalidCastException);
  EXPECT_THROW(list.Set(0, std::any(42)), System::InvalidCastException);
  EXPECT_EQ(array.GetItem(0), a);
  EXPECT_THROW(list.Insert(0, std::any(a)), System::NotImplementedException);
  // Another type counts as none in searches.
  EXPECT_EQ(list.IndexOf(std::any(42)), 1);
  EXPECT_TRUE(list.Contains(std::any(a)));
  EXPECT_FALSE(list.Contains(std::any(b)));
  list.Set(1, std::any(b));
  EXPECT_EQ(std::any_cast<NamePtr>(list.Get(1)), b);
  // Slot 1 now holds b, so no null is left for the mismatched value to match.
  EXPECT_EQ(list.IndexOf(std::any(42)), -1);
  list.Remove(std::any(a));
  EXPECT_EQ(array.Count, 1);
  std::vector<std::any> out(2);
  list.CopyTo(out, 1);
  EXPECT_EQ(std::any_cast<NamePtr>(out[1]), b);
  int walked = 0;
  for (const auto& v : list) walked += std::any_cast<NamePtr>(v) == b;
  EXPECT_EQ(walked, 1);
  EXPECT_EQ(&list.SyncRoot(), &array.SyncRoot());
}

TEST(InitializerArrayTest, ReusesSpareObjectsAfterResetAndMakesNewAfterClear) {
  int made = 0;
  InitializerArray<Name> array([&] { return N(std::to_string(++made)); }, 1);
  std::vector<NamePtr> first;
  for (int i = 0; i < 3; ++i) first.push_back(array.AddInitialize());
  EXPECT_EQ(made, 3);
  EXPECT_EQ(array.Capacity(), 4);
  array.Reset();
  // Reset keeps the objects in their slots, so the same three pointers come back in order and the
  // factory is not called.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(array.AddInitialize(), first[static_cast<std::size_t>(i)]);
  EXPECT_EQ(made, 3);
  array.Clear();
  auto fresh = array.AddInitialize();
  EXPECT_EQ(made, 4);
  // The vector first still owns the old objects, so a new one cannot reuse their address and pass
  // for them.
  EXPECT_NE(fresh, first[0]);
}

TEST(ArrayDebugViewTest, CopiesTheCountItems) {
  Array<int> array(8);
  array.Add(1);
  array.Add(2);
  ArrayDebugView<int> view(&array);
  EXPECT_EQ(view.Items(), (std::vector<int>{1, 2}));
  // The view reads the array at each Items call, so it sees an item added after its construction.
  array.Add(3);
  EXPECT_EQ(view.Items().size(), 3u);
  try {
    ArrayDebugView<int> none(nullptr);
    FAIL();
  } catch (const System::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "collection");
  }
}

TEST(FixedArray3Test, IndexingAndIdentitySearch) {
  auto a = N("a"), b = N("b"), twin = N("b");
  FixedArray3<Name> f{a, b, b};
  EXPECT_EQ(f.IndexOf(b), 1);
  EXPECT_EQ(f.IndexOf(twin), -1);
  EXPECT_FALSE(f.Contains(twin));
  // No slot is null yet; after Clear the same search finds index 0.
  EXPECT_EQ(f.IndexOf(nullptr), -1);
  f[2] = twin;
  EXPECT_EQ(f._2, twin);
  EXPECT_THROW(f[3], System::IndexOutOfRangeException);
  EXPECT_THROW(f[-1], System::IndexOutOfRangeException);
  f.Clear();
  EXPECT_EQ(f.IndexOf(nullptr), 0);
  EXPECT_TRUE(f.Contains(nullptr));
}

}  // namespace
}  // namespace Quarn::Collections
