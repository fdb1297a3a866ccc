#include "core/collections/array_ext_random.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/device/device.h"

namespace Quarn::Collections {
namespace {

namespace X = ArrayExt;
using Ints = std::vector<int>;
using Strings = std::vector<std::string>;

// The device's shared generator answers from a script; every draw is
// recorded as "min,max".
struct RandomFixture : ::testing::Test {
  Eng::Device device;
  Eng::Device::Scope scope{device};
  std::shared_ptr<Eng::ScriptedRandom> script = std::make_shared<Eng::ScriptedRandom>();
  std::shared_ptr<Eng::RecordingRandom> record =
      std::make_shared<Eng::RecordingRandom>(*script);
  RandomFixture() { device.SetRandomSource(record); }

  void Push(std::initializer_list<int> values) {
    for (int v : values) script->PushInt(v);
  }
  std::vector<std::string> Draws() const {
    std::vector<std::string> out;
    for (const auto& c : record->Calls()) {
      out.push_back(c.kind + " " + std::to_string(static_cast<int>(c.a)) + "," +
                    std::to_string(static_cast<int>(c.b)));
    }
    return out;
  }
};

struct Obj {
  explicit Obj(int v = 0) : v(v) {}
  bool Equals(const Obj& o) const { return v == o.v; }
  int v;
};
using ObjPtr = std::shared_ptr<Obj>;

using RandomPickTest = RandomFixture;

TEST_F(RandomPickTest, FormsByDeclaredKindAndTheirDrawCounts) {
  Push({2, 0, 1});
  EXPECT_EQ(X::Random(Ints{10, 20, 30}), 30);
  EXPECT_EQ(X::Random(Ints{7}), 7);  // one draw also for a single element
  EXPECT_EQ(X::Random(Ints{}), 0);   // default, no draw
  EXPECT_EQ(Draws(), (std::vector<std::string>{"int 0,3", "int 0,1"}));

  Array<int> growable(8);
  growable.Add(4);
  growable.Add(5);
  EXPECT_EQ(X::Random(growable), 5);  // the scripted 1
  EXPECT_EQ(Draws().back(), "int 0,2");
  growable.Clear();
  try {
    X::Random(growable);
    FAIL();
  } catch (const System::InvalidOperationException& e) {
    EXPECT_EQ(e.Message(), "Can not get a random element from an empty enumerable!");
  }
  // An array held as an indexed list fails when empty too.
  EXPECT_THROW(X::RandomIndexed(Ints{}), System::InvalidOperationException);
  const Array<int>* noArray = nullptr;
  try {
    X::Random(noArray);
    FAIL();
  } catch (const System::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "list");
  }
  const Ints* noVector = nullptr;
  EXPECT_THROW(X::Random(noVector), System::NullReferenceException);
  std::shared_ptr<std::list<int>> noSequence;
  try {
    X::Random(noSequence);
    FAIL();
  } catch (const System::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "enumerable");
  }
  EXPECT_EQ(record->DrawCount(), 3u);

  // The enumerable form: no draw for zero or one element.
  EXPECT_EQ(X::Random(std::list<int>{}), 0);
  EXPECT_EQ(X::Random(std::list<int>{9}), 9);
  EXPECT_EQ(X::RandomEnumerable(Ints{9}), 9);
  EXPECT_EQ(record->DrawCount(), 3u);
  script->PushInt(1);
  EXPECT_EQ(X::Random(X::Where(Ints{1, 2, 3, 4}, [](int v) { return v > 2; })), 4);
  EXPECT_EQ(Draws().back(), "int 0,2");
}

TEST_F(RandomPickTest, RandomExceptForms) {
  // The set difference: distinct, in order of first occurrence.
  EXPECT_EQ(X::RandomExcept(Strings{"a", "a", "b"}, Strings{"b"}), "a");
  EXPECT_EQ(record->DrawCount(), 0u);
  Push({1});
  EXPECT_EQ(X::RandomExcept(Strings{"c", "a", "c", "b", "a"}, std::list<std::string>{"b"}), "a");
  EXPECT_EQ(Draws(), (std::vector<std::string>{"int 0,2"}));
  EXPECT_EQ(X::RandomExcept(Strings{"a"}, Strings{"a"}), "");  // no candidate: default

  // Identity: an equal element that is another object stays a candidate.
  auto item = std::make_shared<Obj>(1), twin = std::make_shared<Obj>(1);
  std::vector<ObjPtr> objects{item, twin, item};
  EXPECT_EQ(X::RandomExcept(objects, item), twin);  // one candidate: no draw
  EXPECT_EQ(record->DrawCount(), 1u);

  // A predicate: duplicates kept; it runs twice per element (count, then copy).
  int asked = 0;
  Push({2});
  EXPECT_EQ(X::RandomExcept(Ints{1, 2, 2, 3}, [&](int v) {
              ++asked;
              return v == 3;
            }),
            2);
  EXPECT_EQ(asked, 8);
  EXPECT_EQ(Draws().back(), "int 0,3");

  const Ints* none = nullptr;
  std::shared_ptr<Strings> noExcept;
  std::shared_ptr<Ints> noNumbers;
  std::function<bool(int)> noPredicate;
  struct Case {
    std::function<void()> call;
    const char* param;
  } cases[] = {
      {[&] { X::RandomExcept(none, Ints{1}); }, "list"},
      {[&] { X::RandomExcept(none, noNumbers); }, "list"},
      {[&] { X::RandomExcept(Strings{"a"}, noExcept); }, "except"},
      {[&] { X::RandomExcept(none, [](int) { return true; }); }, "list"},
      {[&] { X::RandomExcept(Ints{1}, noPredicate); }, "excludePredicate"},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.param;
    } catch (const System::ArgumentNullException& e) {
      EXPECT_EQ(e.ParamName(), c.param);
    }
  }
}

TEST_F(RandomPickTest, RandomRange) {
  EXPECT_EQ(X::RandomRange(Ints{3, 1, 2}, 5), (Ints{3, 1, 2}));
  EXPECT_EQ(record->DrawCount(), 0u);
  // Each pick excludes what is already taken: Draw(4), Draw(3), Draw(2).
  Push({3, 0});
  EXPECT_EQ(X::RandomRange(Ints{5, 6, 7, 8}, 3), (Ints{8, 5, 6}));
  EXPECT_EQ(Draws(), (std::vector<std::string>{"int 0,4", "int 0,3", "int 0,2"}));
  // Fewer distinct values than count: default appended.
  EXPECT_EQ(X::RandomRange(Ints{4, 4, 4}, 3), (Ints{4, 0, 0}));
  EXPECT_EQ(record->DrawCount(), 4u);  // the later picks have no candidate
}

TEST_F(RandomPickTest, RemoveRandomRemovesTheFirstEqualElement) {
  Strings list{"x", "y", "x"};
  Push({2});
  EXPECT_EQ(X::RemoveRandom(list), "x");
  EXPECT_EQ(list, (Strings{"y", "x"}));
  Strings empty;
  EXPECT_EQ(X::RemoveRandom(empty), "");
  EXPECT_EQ(record->DrawCount(), 1u);

  Ints numbers{0, 1, 2};
  EXPECT_EQ(X::RemoveRandomExcept(numbers, Ints{1, 2}), 0);  // one candidate
  EXPECT_EQ(numbers, (Ints{1, 2}));
  // No candidate: default, and the excluded element equal to default stays.
  Ints withZero{0, 1};
  EXPECT_EQ(X::RemoveRandomExcept(withZero, Ints{0, 1}), 0);
  EXPECT_EQ(withZero, (Ints{0, 1}));
  EXPECT_EQ(record->DrawCount(), 1u);
}

TEST_F(RandomPickTest, ShuffleFromTheEnd) {
  Strings abc{"a", "b", "c"};
  Push({0, 0});
  X::Shuffle(abc);
  EXPECT_EQ(abc, (Strings{"b", "c", "a"}));
  EXPECT_EQ(Draws(), (std::vector<std::string>{"int 0,3", "int 0,2"}));

  Strings one{"a"}, none;
  X::Shuffle(one);
  X::Shuffle(none);
  EXPECT_EQ(record->DrawCount(), 2u);

  // Array<T>: its Count items only.
  Array<int> array(8);
  for (int v : {1, 2, 3, 4}) array.Add(v);
  Push({1, 1, 1});
  X::Shuffle(array);
  EXPECT_EQ(array.ToArray(), (Ints{1, 3, 4, 2}));
  EXPECT_EQ(record->DrawCount(), 5u);
  EXPECT_EQ(Draws().back(), "int 0,2");
}

TEST_F(RandomPickTest, OrderByRandomKeyDrawsOneKeyPerElementThenSortsStably) {
  for (float k : {0.5f, 0.25f, 0.5f, 0.0f}) script->PushFloat(k);
  EXPECT_EQ(X::OrderByRandomKey(Strings{"a", "b", "c", "d"}), (Strings{"d", "b", "a", "c"}));
  EXPECT_EQ(Draws(), (std::vector<std::string>{"value 0,1", "value 0,1", "value 0,1",
                                               "value 0,1"}));
  Push({7, 3});
  auto byInt = X::OrderByRandomKey(Ints{1, 2}, [] { return Eng::Random::Range(0, 2147483647); });
  EXPECT_EQ(byInt, (Ints{2, 1}));
}

TEST(QuicksortTest, LiteralPartitionAndRanges) {
  auto ascending = [](int a, int b) { return a - b; };
  Ints empty;
  X::Quicksort(empty, ascending);
  Ints single{4};
  X::Quicksort(single, ascending);
  EXPECT_EQ(single, (Ints{4}));
  Array<int> growableEmpty(4);
  X::Quicksort(growableEmpty, ascending);

  // The comparer gets the element first and the pivot (the middle) second.
  std::vector<std::pair<int, int>> calls;
  Ints three{3, 1, 2};
  X::Quicksort(three, [&](int a, int b) {
    calls.emplace_back(a, b);
    return a - b;
  });
  EXPECT_EQ(three, (Ints{1, 2, 3}));
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0], std::make_pair(3, 1));  // pivot 1, index 1
  EXPECT_EQ(calls[1], std::make_pair(2, 1));

  Ints partial{9, 8, 5, 3, 4, 1, 0};
  X::Quicksort(partial, 2, 4, ascending);
  EXPECT_EQ(partial, (Ints{9, 8, 3, 4, 5, 1, 0}));

  Array<int> growable(8);
  for (int v : {5, 2, 8, 1}) growable.Add(v);
  growable.Items[4] = -1;  // beyond Count: untouched
  X::Quicksort(growable, ascending);
  EXPECT_EQ(growable.ToArray(), (Ints{1, 2, 5, 8}));
  EXPECT_EQ(growable.Items[4], -1);

  // Not stable: the Part's exchange order decides among equal keys.
  std::vector<std::pair<int, char>> keyed{{1, 'a'}, {0, 'b'}, {1, 'c'}, {0, 'd'}, {1, 'e'}};
  X::Quicksort(keyed, [](const auto& a, const auto& b) { return a.first - b.first; });
  std::string order;
  for (const auto& [k, c] : keyed) order += c;
  EXPECT_EQ(order, "dbeac");

  Ints large;
  for (int i = 0; i < 200; ++i) large.push_back((i * 37) % 101);
  X::Quicksort(large, ascending);
  EXPECT_TRUE(std::is_sorted(large.begin(), large.end()));

  // A failing comparer stops the sort and passes the error on.
  Ints failing{3, 2, 1};
  EXPECT_THROW(X::Quicksort(failing, [](int, int) -> int { throw System::InvalidOperationException(); }),
               System::InvalidOperationException);
}

}  // namespace
}  // namespace Quarn::Collections
