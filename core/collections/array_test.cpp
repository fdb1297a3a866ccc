/*
 * Pins the growable Array down to the contents of its buffer. An array has two lengths, the slots
 * in Items and the Count of items in use, and most mistakes in changing it come from confusing the
 * two. Make builds an array with chosen spare room, an operation runs, and then Buffer shows the
 * slots with leftovers while ToArray shows the items. Growth rounds up to a power of two, and the
 * tests separate the operations that carry items into the new buffer from those that drop them.
 * Enumeration, lazy projection and the untyped view are checked against an array that changes
 * underneath them.
 */
#include "core/collections/array.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Quarn::Collections {
namespace {

using Ints = std::vector<int>;

// A capacity of 0 stands for the number of items. The constructor then rounds up to a power of
// two, so three items without a capacity still get four slots.
Array<int> Make(const Ints& items, int capacity = 0) {
  Array<int> a(capacity > 0 ? capacity : static_cast<int>(items.size()));
  a.AddRange(items);
  return a;
}
// Copies the whole buffer, spare slots included, so that values left behind after Count can be
// compared.
Ints Buffer(const Array<int>& a) { return a.Items; }

TEST(NextPowerOfTwoTest, Table) {
  // Powers of two map to themselves and 5 goes up to 8. Negative inputs give 0 except INT_MIN,
  // which stays as it is. Above 2^30 the next power, 2^31, does not fit an int and appears as
  // INT_MIN, which callers have to catch before using it as a size.
  struct Case {
    int v, expected;
  } cases[] = {{INT_MIN, INT_MIN},  {INT_MIN + 1, 0},   {-5, 0}, {-1, 0}, {0, 0},
               {1, 1},              {2, 2},             {3, 4},  {5, 8},  {9, 16},
               {17, 32},            {1000, 1024},       {1073741824, 1073741824},
               {1073741825, INT_MIN}, {INT_MAX, INT_MIN}};
  for (auto c : cases) EXPECT_EQ(MathUtil::NextPowerOfTwo(c.v), c.expected) << c.v;
}

TEST(ArrayTest, ConstructionCapacities) {
  EXPECT_EQ(Array<int>(0).Capacity(), 1);
  EXPECT_EQ(Array<int>(1).Capacity(), 1);
  EXPECT_EQ(Array<int>(5).Capacity(), 8);
  // Zero and negative requests still give one slot, so a newly constructed array has a non-empty
  // buffer.
  EXPECT_EQ(Array<int>(-3).Capacity(), 1);
  Array<int> fromThree(Ints{1, 2, 3});
  EXPECT_EQ(fromThree.Capacity(), 4);
  EXPECT_EQ(fromThree.Count, 3);
  EXPECT_EQ(Buffer(fromThree), (Ints{1, 2, 3, 0}));
  Array<int> fromEmpty(Ints{});
  EXPECT_EQ(fromEmpty.Capacity(), 1);
  EXPECT_EQ(fromEmpty.Count, 0);
}

TEST(ArrayTest, AddDoublesAndKeepsTheItems) {
  Array<int> a(1);
  std::vector<int> capacities;
  for (int i = 1; i <= 5; ++i) {
    a.Add(i);
    capacities.push_back(a.Capacity());
  }
  // Growth happens when an item meets a full buffer: the second, third and fifth Add raise the
  // capacity to 2, 4 and 8, and the fourth still fits.
  EXPECT_EQ(capacities, (Ints{1, 2, 4, 4, 8}));
  EXPECT_EQ(Buffer(a), (Ints{1, 2, 3, 4, 5, 0, 0, 0}));
}

TEST(ArrayTest, AddRangeGrowsToThePowerOfTwoOfTheTotal) {
  auto a = Make({1, 2, 3}, 4);
  // 3 + 6 = 9 items are needed, and rounding that total gives 16 slots.
  a.AddRange(Ints{4, 5, 6, 7, 8, 9});
  EXPECT_EQ(a.Capacity(), 16);
  EXPECT_EQ(a.Count, 9);
  EXPECT_EQ(a.ToArray(), (Ints{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  auto b = Make({10}, 1);
  // With an Array as the source, its nine items are taken and not its sixteen slots.
  b.AddRange(a);
  EXPECT_EQ(b.ToArray(), (Ints{10, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Its own buffer as the source: the buffer as it was before growing.
  auto c = Make({1, 2}, 2);
  c.AddRange(c.Items);
  EXPECT_EQ(c.ToArray(), (Ints{1, 2, 1, 2}));
}

TEST(ArrayTest, Insert) {
  auto a = Make({1, 2, 3}, 4);
  a.Insert(3, 4);  // at Count: appends
  EXPECT_EQ(a.ToArray(), (Ints{1, 2, 3, 4}));
  EXPECT_EQ(a.Capacity(), 4);
  a.Insert(1, 9);  // full buffer: doubles
  EXPECT_EQ(a.Capacity(), 8);
  EXPECT_EQ(Buffer(a), (Ints{1, 9, 2, 3, 4, 0, 0, 0}));
  a.Insert(0, 7);  // room left: shifts in place
  EXPECT_EQ(a.ToArray(), (Ints{7, 1, 9, 2, 3, 4}));
  // Count is 6 by now, so 6 would append and 7 would leave a gap. The refusal comes before any
  // change, as the last line confirms.
  EXPECT_THROW(a.Insert(7, 0), System::ArgumentException);
  EXPECT_THROW(a.Insert(-1, 0), System::ArgumentException);
  EXPECT_EQ(a.ToArray(), (Ints{7, 1, 9, 2, 3, 4}));
}

TEST(ArrayTest, CapacityOperationsThatReplaceTheBuffer) {
  {  // setting the capacity always drops the items but keeps Count
    auto a = Make({1, 2, 3}, 4);
    a.SetCapacity(5);
    EXPECT_EQ(a.Capacity(), 8);
    EXPECT_EQ(a.Count, 3);
    EXPECT_EQ(Buffer(a), Ints(8, 0));
    a.SetCapacity(8);
    EXPECT_EQ(a.Capacity(), 8);
  }
  {  // Resize that fits keeps the items; one that grows leaves defaults
    auto a = Make({1, 2, 3, 4, 5}, 8);
    a.Resize(2);
    EXPECT_EQ(a.Count, 2);
    EXPECT_EQ(a.ToArray(), (Ints{1, 2}));
    auto b = Make({1, 2, 3, 4, 5}, 8);
    // Ten rounds up to 16 slots, and Count becomes 10 although the slots hold zeros. Code that
    // grows this way has to fill the items again; Increase is the operation that keeps them.
    b.Resize(10);
    EXPECT_EQ(b.Capacity(), 16);
    EXPECT_EQ(b.Count, 10);
    EXPECT_EQ(Buffer(b), Ints(16, 0));
  }
  {  // EnsureCapacity within the capacity changes nothing; beyond it drops
    auto a = Make({1, 2, 3}, 4);
    a.EnsureCapacity(4);
    EXPECT_EQ(Buffer(a), (Ints{1, 2, 3, 0}));
    a.EnsureCapacity(5);
    EXPECT_EQ(a.Count, 3);
    EXPECT_EQ(Buffer(a), Ints(8, 0));
  }
  {  // Increase copies exactly the Count items
    auto a = Make({1, 2, 3, 4}, 4);
    // Lowering Count by hand leaves 3 and 4 in the buffer. They must not reach the new one,
    // because copying goes by Count and not by the buffer length.
    a.Count = 2;
    a.Increase(5);
    EXPECT_EQ(Buffer(a), (Ints{1, 2, 0, 0, 0, 0, 0, 0}));
  }
  {  // EnsureCapacityAndClearRest
    auto a = Make({1, 2, 3, 4}, 4);
    a.Count = 2;
    // Three slots fit in the existing four, so the items 1 and 2 stay and the rest from Count on
    // is zeroed. The request for 6 below needs a new buffer, and then the items are gone as well.
    a.EnsureCapacityAndClearRest(3);
    EXPECT_EQ(Buffer(a), (Ints{1, 2, 0, 0}));
    a.EnsureCapacityAndClearRest(6);
    EXPECT_EQ(Buffer(a), Ints(8, 0));
  }
}

TEST(ArrayTest, EnsureSizeAndInitialize) {
  int made = 0;
  // Numbers its results from 100, so the slots show the order of construction and made shows how
  // many calls there were.
  auto constructor = [&made] { return 100 + made++; };
  auto a = Make({1, 2}, 2);
  // Slots 2 to 4 are constructed up to the requested size 5. The rounding to eight slots adds
  // three more that keep the default, and Count stays at 2.
  a.EnsureSizeAndInitialize(5, constructor, false);
  EXPECT_EQ(Buffer(a), (Ints{1, 2, 100, 101, 102, 0, 0, 0}));
  EXPECT_EQ(a.Count, 2);
  a.Items[6] = 9;
  a.EnsureSizeAndInitialize(7, constructor, false);  // fits: nothing
  EXPECT_EQ(made, 3);
  EXPECT_EQ(a.Items[6], 9);
  // Clearing writes default values and does not run the constructor, so made stays at 3.
  a.EnsureSizeAndInitialize(7, constructor, true);  // fits: clears the rest
  EXPECT_EQ(Buffer(a), (Ints{1, 2, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(made, 3);
}

TEST(ArrayTest, OversizedRequestsFailAndKeepTheBuffer) {
  auto a = Make({1, 2, 3}, 4);
  // 2^30 is the largest power of two an int can hold, so one more cannot be rounded up. The
  // failure has to come before the buffer is replaced, which the final two checks confirm.
  EXPECT_THROW(a.SetCapacity((1 << 30) + 1), System::OverflowException);
  EXPECT_THROW(a.EnsureCapacity(INT_MAX), System::OverflowException);
  EXPECT_THROW(a.Increase((1 << 30) + 1), System::OverflowException);
  EXPECT_THROW(a.EnsureSizeAndInitialize(INT_MAX, [] { return 1; }, false),
               System::OverflowException);
  EXPECT_EQ(Buffer(a), (Ints{1, 2, 3, 0}));
  EXPECT_EQ(a.Count, 3);
}

TEST(ArrayTest, AZeroLengthBufferStillGrows) {
  Array<int> a(4);
  // Unlike the constructor, SetCapacity can leave a buffer of length zero. Doubling zero gives
  // zero again, so growth has to handle this case for the following Add to find room.
  a.SetCapacity(0);
  EXPECT_EQ(a.Capacity(), 0);
  a.Add(5);
  EXPECT_EQ(a.ToArray(), (Ints{5}));
  a.SetCapacity(-7);
  // The capacity change keeps Count at 1 from the earlier Add, although the buffer is now empty.
  // It has to be reset by hand, or the array would claim an item it has no slot for.
  a.Count = 0;
  a.Insert(0, 6);
  EXPECT_EQ(a.ToArray(), (Ints{6}));
}

TEST(ArrayTest, ElementAccessChecksTheBufferOnly) {
  auto a = Make({1, 2}, 4);
  EXPECT_EQ(a[3], 0);  // a spare slot is readable
  a[3] = 7;
  EXPECT_EQ(a.Items[3], 7);
  EXPECT_THROW(a[4], System::IndexOutOfRangeException);
  EXPECT_THROW(a[-1], System::IndexOutOfRangeException);
  // Swap is checked against the buffer as well, so it can exchange an item with a spare slot;
  // index 4 is past the four slots and is refused.
  a.Swap(0, 3);
  EXPECT_EQ(Buffer(a), (Ints{7, 2, 0, 1}));
  EXPECT_THROW(a.Swap(0, 4), System::IndexOutOfRangeException);
  // Last goes by Count: it reads slot 1 and not the end of the buffer, where the swapped 1 now
  // lies. With no items there is no last slot, and the call raises an error instead of returning a
  // default.
  EXPECT_EQ(a.Last(), 2);
  Array<int> empty(4);
  EXPECT_THROW(empty.Last(), System::IndexOutOfRangeException);
}

TEST(ArrayTest, PopLeavesThePoppedValueInItsSlot) {
  Array<int> empty(2);
  EXPECT_EQ(empty.Pop(), 0);
  // Popping an empty array returns the default and must leave Count at 0 instead of driving it to
  // -1.
  EXPECT_EQ(empty.Count, 0);
  auto a = Make({4, 5}, 2);
  EXPECT_EQ(a.Pop(), 5);
  EXPECT_EQ(a.Count, 1);
  // Pop lowers Count without clearing, so the 5 remains in the buffer until something overwrites
  // it.
  EXPECT_EQ(a.Items[1], 5);
}

TEST(ArrayTest, RemovalsAndTheSlotsTheyLeave) {
  // The rows start from {1, 2, 3} in four slots and differ in what they leave behind. SwapRemove
  // zeroes the vacated last slot, but SwapRemoveItem leaves the old 3 there. ClearItems zeroes the
  // values and keeps Count, while Reset does the reverse.
  struct Case {
    const char* name;
    // Lambdas without captures convert to a plain function pointer, so the rows can share one
    // type.
    void (*op)(Array<int>&);
    Ints buffer;
    int count;
  } cases[] = {
      {"RemoveAt(0)", [](Array<int>& a) { a.RemoveAt(0); }, {2, 3, 0, 0}, 2},
      {"RemoveAt(2)", [](Array<int>& a) { a.RemoveAt(2); }, {1, 2, 0, 0}, 2},
      {"SwapRemove(0)", [](Array<int>& a) { a.SwapRemove(0); }, {3, 2, 0, 0}, 2},
      {"SwapRemove(2)", [](Array<int>& a) { a.SwapRemove(2); }, {1, 2, 0, 0}, 2},
      {"SwapRemoveItem(1)", [](Array<int>& a) { a.SwapRemoveItem(1); }, {3, 2, 3, 0}, 2},
      {"SwapRemoveItem(absent)", [](Array<int>& a) { a.SwapRemoveItem(9); }, {1, 2, 3, 0}, 3},
      {"Remove(2)", [](Array<int>& a) { EXPECT_TRUE(a.Remove(2)); }, {1, 3, 0, 0}, 2},
      {"Remove(absent)", [](Array<int>& a) { EXPECT_FALSE(a.Remove(9)); }, {1, 2, 3, 0}, 3},
      {"Clear()", [](Array<int>& a) { a.Clear(); }, {0, 0, 0, 0}, 0},
      {"ClearItems()", [](Array<int>& a) { a.ClearItems(); }, {0, 0, 0, 0}, 3},
      {"Reset()", [](Array<int>& a) { a.Reset(); }, {1, 2, 3, 0}, 0},
  };
  for (auto& c : cases) {
    // A fresh array per row keeps one removal from influencing the next.
    auto a = Make({1, 2, 3}, 4);
    c.op(a);
    EXPECT_EQ(Buffer(a), c.buffer) << c.name;
    EXPECT_EQ(a.Count, c.count) << c.name;
    EXPECT_EQ(a.Start, 0) << c.name;
  }
}

TEST(ArrayTest, ClearingTheWholeBufferAndTheSpareSlots) {
  auto a = Make({1, 2, 3}, 4);
  a.Items[3] = 9;
  auto b = Make({1, 2, 3}, 4);
  b.Items[3] = 9;
  // The argument exceeds the four slots, and the call still clears the buffer without raising an
  // error. The 9 planted in the spare slot shows that clearing went beyond the three items.
  a.Clear(7);
  b.ClearAll();
  EXPECT_EQ(Buffer(a), Ints(4, 0));
  EXPECT_EQ(Buffer(b), Ints(4, 0));
  EXPECT_EQ(a.Count, 0);
  auto c = Make({1, 2, 3}, 4);
  c.Items[3] = 9;
  // Works on the other side of Count: the spare 9 goes and the items stay.
  c.ClearUnused();
  EXPECT_EQ(Buffer(c), (Ints{1, 2, 3, 0}));
  EXPECT_EQ(c.Count, 3);
}

TEST(ArrayTest, IndexesOutsideTheItemsNeverTouchMemory) {
  auto a = Make({1, 2, 3}, 4);
  // Slot 3 exists in the buffer and could be read through the indexer, but it holds no item, so
  // removal refuses it.
  EXPECT_THROW(a.RemoveAt(3), System::IndexOutOfRangeException);
  EXPECT_THROW(a.SwapRemove(-1), System::IndexOutOfRangeException);
  Array<int> empty(4);
  EXPECT_THROW(empty.RemoveAt(0), System::IndexOutOfRangeException);
  EXPECT_EQ(Buffer(a), (Ints{1, 2, 3, 0}));
  // A Count a caller set beyond the buffer is refused, not walked.
  a.Count = 9;
  EXPECT_THROW(a.IndexOf(4), System::IndexOutOfRangeException);
  EXPECT_THROW(a.Clear(), System::IndexOutOfRangeException);
  EXPECT_THROW(a.Add(1), System::IndexOutOfRangeException);
  EXPECT_THROW(a.ToArray(), System::IndexOutOfRangeException);
  EXPECT_THROW({ for (int v : a) (void)v; }, System::IndexOutOfRangeException);
}

// Exact Equals, approximate == (as the engine's vectors).
struct Vec {
  float x = 0, y = 0;
  bool Equals(const Vec& o) const { return x == o.x && y == o.y; }
  bool operator==(const Vec& o) const {
    // The squared distance is compared with 1e-10, so points closer than 1e-5 count as equal under
    // this operator.
    return (x - o.x) * (x - o.x) + (y - o.y) * (y - o.y) < 1e-10f;
  }
};

TEST(ArrayTest, SearchesUseTheElementsOwnExactEquality) {
  Array<Vec> a(4);
  a.Add(Vec{1.0f, 2.0f});
  a.Add(Vec{1.0f + 1e-6f, 2.0f});
  // The two stored vectors are about 1e-6 apart, a squared distance near 1e-12, so == would accept
  // the first one and return 0. The answer 1 shows that the exact Equals is used.
  EXPECT_EQ(a.IndexOf(Vec{1.0f + 1e-6f, 2.0f}), 1);
  EXPECT_EQ(a.IndexOf(Vec{1.0f + 2e-6f, 2.0f}), -1);

  struct Node {};
  Array<std::shared_ptr<Node>> refs(4);
  auto n1 = std::make_shared<Node>();
  refs.Add(n1);
  refs.Add(nullptr);
  EXPECT_EQ(refs.IndexOf(nullptr), 1);
  EXPECT_EQ(refs.IndexOf(n1), 0);
  // A new Node has the same content as the stored one but is another object; references match by
  // identity.
  EXPECT_FALSE(refs.Contains(std::make_shared<Node>()));

  Array<float> floats(2);
  floats.Add(std::numeric_limits<float>::quiet_NaN());
  // NaN differs from itself under ==, yet the search finds it, so float elements are not compared
  // with the plain operator.
  EXPECT_EQ(floats.IndexOf(std::numeric_limits<float>::quiet_NaN()), 0);
}

// Object form of a predicate, for the TryIndexOf overload that takes a callback instead of a
// lambda.
struct IsEven final : FuncCallback<int, bool> {
  bool Invoke(int v) override { return v % 2 == 0; }
};

TEST(ArrayTest, SearchesByPredicateAndContext) {
  auto a = Make({1, 3, 4, 6}, 8);
  a.Items[5] = 8;  // spare slots are not searched
  EXPECT_EQ(a.IndexOf([](int v) { return v > 3; }), 2);
  EXPECT_EQ(a.IndexOf([](int v) { return v > 7; }), -1);
  // The 5 is the context handed to the lambda as limit, not a value to find. The first item above
  // it is the 6 at index 3.
  EXPECT_EQ(a.IndexOf(5, [](int v, int limit) { return v > limit; }), 3);
  int index = 99;
  EXPECT_FALSE(a.TryIndexOf([](int v) { return v > 7; }, index));
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(a.TryIndexOf([](int v) { return v == 3; }, index));
  EXPECT_EQ(index, 1);
  IsEven even;
  EXPECT_TRUE(a.TryIndexOf(even, index));
  EXPECT_EQ(index, 2);
  EXPECT_TRUE(a.Contains(6));
  // The 8 lies in slot 5, past the four items, so it is not contained.
  EXPECT_FALSE(a.Contains(8));
}

TEST(ArrayTest, CopyingOut) {
  auto a = Make({1, 2, 3}, 4);
  a.Items[3] = 4;
  EXPECT_EQ(Array<int>(4).ToArray(), Ints{});
  // A length passed explicitly counts buffer slots and not items, so 4 also returns the spare 4.
  // Five is more than the buffer holds and is refused.
  EXPECT_EQ(a.ToArray(4), (Ints{1, 2, 3, 4}));
  EXPECT_EQ(a.ToArray(1), (Ints{1}));
  EXPECT_THROW(a.ToArray(5), System::ArgumentException);

  // CopyTo replaces a too-short destination buffer; the destination's slots
  // from Count on keep what they held.
  auto shortDest = Make({9}, 1);
  a.CopyTo(shortDest);
  EXPECT_EQ(Buffer(shortDest), (Ints{1, 2, 3, 0}));
  EXPECT_EQ(shortDest.Count, 3);
  // Five items in eight slots leave enough room, so the buffer stays. Count drops from 5 to 3 and
  // the two remaining nines become leftovers beyond it.
  auto longDest = Make({9, 9, 9, 9, 9}, 8);
  a.CopyTo(longDest);
  EXPECT_EQ(Buffer(longDest), (Ints{1, 2, 3, 9, 9, 0, 0, 0}));
  EXPECT_EQ(longDest.Count, 3);

  Ints plain(5, -1);
  // Start 2 plus three items fills the five slots exactly. Start 3 would need six, and that is
  // refused before anything is written.
  a.CopyTo(plain, 2);
  EXPECT_EQ(plain, (Ints{-1, -1, 1, 2, 3}));
  EXPECT_THROW(a.CopyTo(plain, 3), System::ArgumentException);
  EXPECT_EQ(plain, (Ints{-1, -1, 1, 2, 3}));

  auto clone = a.Clone();
  EXPECT_EQ(clone.Capacity(), 4);
  // The clone has the same capacity but takes over just the items, so the spare 4 comes out as 0.
  EXPECT_EQ(Buffer(clone), (Ints{1, 2, 3, 0}));
  clone[0] = 8;
  EXPECT_EQ(a[0], 1);
}

TEST(ArrayTest, FlushToMovesTheItemsAndLeavesTheSlots) {
  auto a = Make({1, 2, 3}, 4);
  Array<int> dest(4);
  a.FlushTo(dest);
  EXPECT_EQ(dest.ToArray(), (Ints{1, 2, 3}));
  EXPECT_EQ(a.Count, 0);
  EXPECT_EQ(Buffer(a), (Ints{1, 2, 3, 0}));

  auto b = Make({1, 2, 3}, 4);
  // Two slots cannot take three items. Unlike CopyTo, FlushTo does not enlarge its destination, so
  // the caller must provide room; the failure leaves both arrays as they were.
  Array<int> tooShort(2);
  tooShort.Add(7);
  EXPECT_THROW(b.FlushTo(tooShort), System::ArgumentException);
  EXPECT_EQ(b.Count, 3);
  EXPECT_EQ(tooShort.ToArray(), (Ints{7}));
}

TEST(ArrayTest, Reverse) {
  auto a = Make({1, 2, 3, 4, 5}, 8);
  a.Reverse();
  EXPECT_EQ(a.ToArray(), (Ints{5, 4, 3, 2, 1}));
  // The arguments are start and length: slots 1 to 3 turn from 4, 3, 2 into 2, 3, 4.
  a.Reverse(1, 3);
  EXPECT_EQ(a.ToArray(), (Ints{5, 2, 3, 4, 1}));
  // Slots 4 to 7 hold 1, 0, 0, 0. Reversing them carries the item 1 to slot 7, past Count, and
  // puts a 0 in its place among the items.
  a.Reverse(4, 4);  // spare slots are part of the buffer
  EXPECT_EQ(Buffer(a), (Ints{5, 2, 3, 4, 0, 0, 0, 1}));
  EXPECT_THROW(a.Reverse(5, 4), System::ArgumentException);
  EXPECT_THROW(a.Reverse(-1, 2), System::ArgumentException);
}

TEST(ArrayTest, EnumerationSeesChangesMadeDuringIt) {
  auto a = Make({1, 2, 3}, 4);
  Ints seen;
  for (int v : a) {
    seen.push_back(v);
    if (v == 1) a.Add(10);   // visited
    if (v == 2) a.SetCapacity(8), a.Items[2] = 30, a.Items[3] = 40;  // new buffer read from now on
  }
  // The 10 added to slot 3 is gone by the end: SetCapacity dropped the items but kept Count at 4,
  // and the walk then read 30 and 40 from the replacement buffer.
  EXPECT_EQ(seen, (Ints{1, 2, 30, 40}));

  auto b = Make({1, 2, 3}, 4);
  seen.clear();
  for (int v : b) {
    seen.push_back(v);
    // Count falls to 2 after the first step and to 1 after the second, so the walk ends before it
    // reaches index 2.
    b.RemoveAt(b.Count - 1);  // ends it earlier
  }
  EXPECT_EQ(seen, (Ints{1, 2}));
}

TEST(ArrayTest, EnumeratorStaysEndedAndCannotRestart) {
  auto a = Make({1}, 2);
  auto e = a.GetEnumerator();
  EXPECT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current(), 1);
  EXPECT_FALSE(e.MoveNext());
  a.Add(2);
  // The new item would be next in line, but an enumerator that has reported its end stays ended.
  // Looking at Count alone would make it resume.
  EXPECT_FALSE(e.MoveNext());
  EXPECT_THROW(e.Reset(), System::NotSupportedException);
  e.Dispose();
}

TEST(ArrayTest, SelectIsLazyAndReadsCountOnceAtItsFirstStep) {
  auto a = Make({1, 2, 3}, 4);
  int calls = 0;
  auto doubled = a.Select([&calls](int v) {
    ++calls;
    return std::to_string(v * 2);
  });
  // Building the projection runs no callback; the work starts with the first step.
  EXPECT_EQ(calls, 0);
  a.Add(4);  // before the first step: counted
  std::vector<std::string> out;
  for (const auto& s : doubled) {
    out.push_back(s);
    if (out.size() == 1) a.Add(5), a.Items[1] = 20;  // count fixed, buffer live
  }
  // The item 5 is left out because Count was read as 4 at the first step. The 20 written into slot
  // 1 does show up as "40", even though adding the fifth item moved the items to a larger buffer.
  EXPECT_EQ(out, (std::vector<std::string>{"2", "40", "6", "8"}));
  EXPECT_EQ(calls, 4);
  // A second enumeration is independent.
  auto e = doubled.GetEnumerator();
  int steps = 0;
  while (e.MoveNext()) ++steps;
  // The new walk reads Count again and therefore includes the item added during the first one.
  EXPECT_EQ(steps, 5);
  EXPECT_THROW(e.Reset(), System::NotSupportedException);
}

TEST(ArrayTest, SyncRootIsOneObjectForConcurrentFirstRequests) {
  Array<int> a(1);
  std::mutex* roots[4] = {};
  std::vector<std::thread> threads;
  // Each thread writes to its own element of roots, so the array needs no lock. The captured r
  // refers to that element and not to the loop variable, so it stays valid after the iteration
  // ends.
  for (auto& r : roots) threads.emplace_back([&a, &r] { r = &a.SyncRoot(); });
  // The joins must finish before the pointers are compared, or the reads below would race with the
  // writes.
  for (auto& t : threads) t.join();
  for (auto* r : roots) EXPECT_EQ(r, roots[0]);
  EXPECT_EQ(&a.SyncRoot(), roots[0]);
  EXPECT_FALSE(a.IsSynchronized());
  EXPECT_FALSE(a.IsReadOnly());
  EXPECT_FALSE(a.IsFixedSize());
}

TEST(ArrayTest, UntypedListProtocol) {
  Array<int> a(2);
  // The untyped list is a view of the array: what it adds and removes appears in a.
  auto list = a.Untyped();
  // Add returns the index of the slot it filled, so the first item gives 0 and the second 1.
  EXPECT_EQ(list.Add(std::any(4)), 0);
  EXPECT_EQ(list.Add(std::any(6)), 1);
  EXPECT_EQ(std::any_cast<int>(list.Get(1)), 6);
  EXPECT_THROW(list.Add(std::any(std::string("x"))), System::InvalidCastException);
  EXPECT_THROW(list.Add(std::any()), System::InvalidCastException);  // none is no int
  // A double is refused even though 4.0 has an exact int value, since std::any_cast matches the
  // stored type without converting.
  EXPECT_THROW(list.Set(0, std::any(4.0)), System::InvalidCastException);
  EXPECT_EQ(a.ToArray(), (Ints{4, 6}));
  list.Insert(0, std::any(2));
  EXPECT_EQ(list.IndexOf(std::any(6)), 2);
  EXPECT_EQ(list.IndexOf(std::any(6L)), -1);  // a long is no int
  EXPECT_FALSE(list.Contains(std::any()));
  list.Remove(std::any(4));
  // A value of a foreign type cannot be in the list, so removing it does nothing, whereas adding
  // one raises an error.
  list.Remove(std::any(std::string("no")));
  EXPECT_EQ(a.ToArray(), (Ints{2, 6}));
  std::vector<std::any> out(3);
  list.CopyTo(out, 1);
  EXPECT_FALSE(out[0].has_value());
  EXPECT_EQ(std::any_cast<int>(out[2]), 6);
  // Start 2 plus two items needs four slots and the destination has three.
  EXPECT_THROW(list.CopyTo(out, 2), System::ArgumentException);
  Ints walked;
  for (const std::any& v : list) walked.push_back(std::any_cast<int>(v));
  EXPECT_EQ(walked, (Ints{2, 6}));
  EXPECT_EQ(&list.SyncRoot(), &a.SyncRoot());

  struct Node {};
  Array<std::shared_ptr<Node>> refs(2);
  auto nodes = refs.Untyped();
  nodes.Add(std::any());  // none is a valid reference
  auto n = std::make_shared<Node>();
  nodes.Add(std::any(n));
  // A typed null inside the any matches the slot that was filled from an empty any, so both
  // spellings mean the same null reference.
  EXPECT_EQ(nodes.IndexOf(std::any(nullptr)), 0);
  EXPECT_EQ(nodes.IndexOf(std::any(n)), 1);
  EXPECT_EQ(refs[0], nullptr);
}

TEST(ArrayTest, BoolElements) {
  // std::vector<bool> packs its elements into bits and hands out proxy objects instead of bool
  // references, so indexing, swapping and removal need their own check. The items run from true,
  // false, true to false, true, true after the swap, and removing slot 0 leaves two trues.
  Array<bool> flags(2);
  flags.Add(true);
  flags.Add(false);
  flags.Add(true);
  EXPECT_EQ(flags.IndexOf(false), 1);
  flags.Swap(0, 1);
  EXPECT_FALSE(flags[0]);
  EXPECT_TRUE(flags.Last());
  flags.RemoveAt(0);
  EXPECT_EQ(flags.ToArray(), (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace Quarn::Collections
