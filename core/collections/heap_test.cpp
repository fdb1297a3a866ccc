/*
 * Checks the heap's array layout, pop order, buffer growth and reordering through one-letter
 * entries. Helpers turn the array or the popped items into a string, so a whole order is compared
 * at once. Ties are pinned exactly, so changing how equal items sift breaks these tests.
 */
#include "core/collections/heap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Quarn::Collections {
namespace {

struct Entry {
  int key = 0;
  char name = 0;
};

// Identity goes by name and order by key, so UpdateItem finds an entry whatever key the probe
// carries.
Heap<Entry> ByKey() {
  return Heap<Entry>([](const Entry& e, const Entry& item) { return e.name == item.name; },
                     [](const Entry& a, const Entry& b) { return a.key - b.key; });
}

std::string Names(const Array<Entry>& array) {
  std::string s;
  for (std::int32_t i = 0; i < array.Count; ++i) s += array[i].name;
  return s;
}
std::string PopAll(Heap<Entry>& heap) {
  std::string s;
  while (heap.Count() > 0) s += heap.Pop().name;
  return s;
}

TEST(HeapTest, LevelOrderAndPopOrderWithTies) {
  auto heap = ByKey();
  for (auto e : {Entry{5, 'a'}, Entry{1, 'b'}, Entry{3, 'c'}, Entry{1, 'd'}, Entry{2, 'e'},
                 Entry{1, 'f'}}) {
    heap.Push(e);
  }
  EXPECT_EQ(Names(heap._array), "bdfaec");
  // After b, the tied children d and f meet and the right one, f, moves up, so f leaves before d.
  EXPECT_EQ(PopAll(heap), "bfdeca");
}

TEST(HeapTest, EqualOrderIsNotPushOrder) {
  struct Case {
    int n;
    std::string popped;
  } cases[] = {{5, "02413"}, {2, "01"}, {1, "0"}};
  for (const auto& c : cases) {
    auto heap = ByKey();
    for (int i = 0; i < c.n; ++i) heap.Push(Entry{7, static_cast<char>('0' + i)});
    EXPECT_EQ(PopAll(heap), c.popped) << c.n;
  }
}

TEST(HeapTest, GrowthPopOfOneAndEmptyAndClear) {
  auto heap = ByKey();
  EXPECT_EQ(heap._array.Capacity(), 16);
  // Popping an empty heap returns a default Entry and leaves Count at 0.
  Entry none = heap.Pop();
  EXPECT_EQ(none.name, 0);
  EXPECT_EQ(heap.Count(), 0);
  for (int i = 0; i < 16; ++i) heap.Push(Entry{i, 'x'});
  EXPECT_EQ(heap._array.Capacity(), 16);
  heap.Push(Entry{16, 'y'});
  EXPECT_EQ(heap._array.Capacity(), 32);

  const auto* buffer = heap._array.Items.data();
  heap.Clear();
  EXPECT_EQ(heap.Count(), 0);
  heap.Push(Entry{4, 'z'});
  EXPECT_EQ(heap._array.Items.data(), buffer);  // reused, not reallocated
  EXPECT_EQ(heap.Pop().name, 'z');
  EXPECT_EQ(heap.Count(), 0);
}

TEST(HeapTest, UpdateItemMovesBothWays) {
  auto heap = ByKey();
  for (auto e : {Entry{1, 'a'}, Entry{2, 'b'}, Entry{3, 'c'}, Entry{4, 'd'}, Entry{5, 'e'}}) {
    heap.Push(e);
  }
  // e's order decreases: toward the top.
  for (std::int32_t i = 0; i < heap.Count(); ++i) {
    // Editing a key in place breaks the heap order until UpdateItem runs.
    if (heap._array[i].name == 'e') heap._array[i].key = 0;
  }
  heap.UpdateItem(Entry{0, 'e'});
  EXPECT_EQ(heap._array[0].name, 'e');
  // a's order increases: toward the leaves.
  for (std::int32_t i = 0; i < heap.Count(); ++i) {
    if (heap._array[i].name == 'a') heap._array[i].key = 9;
  }
  heap.UpdateItem(Entry{0, 'a'});
  // With keys e 0, b 2, c 3, d 4 and a 9, a comes out last.
  EXPECT_EQ(PopAll(heap), "ebcda");
  heap.UpdateItem(Entry{0, 'q'});  // no such element: nothing
}

}  // namespace
}  // namespace Quarn::Collections
