/*
 * Exercises the ArrayExt helpers on plain vectors, the growable Array, null pointers, empty
 * optionals and untyped sequences, and pins what they return, change or refuse. Tests call the
 * helpers through the alias X on small literal data and, where it matters whether a helper writes
 * in place or builds a new array, look at the source again afterwards. Many lookups answer a
 * missing source or element with the type's default value, while bad ranges in the modifying
 * helpers raise System exceptions. Tests share no mutable state, but inside a test later
 * expectations often build on earlier changes, so statement order matters there.
 */
#include "core/collections/array_ext.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Quarn::Collections {
namespace {

namespace X = ArrayExt;
using Ints = std::vector<int>;
using Strings = std::vector<std::string>;

// The virtual destructor makes the type polymorphic, which a dynamic downcast from Shape to Star
// requires. The tests that ask for Star out of a Shape sequence rely on that.
struct Shape {
  virtual ~Shape() = default;
  explicit Shape(int id = 0) : id(id) {}
  int id;
};
// Adds no state of its own: it inherits the id constructor, so a Star differs from a Shape by its
// runtime type alone.
struct Star : Shape {
  using Shape::Shape;
};

TEST(ArrayExtTest, AccessorsToleratingAbsentAndShortSources) {
  const Ints* none = nullptr;
  std::optional<Ints> absent;
  std::shared_ptr<Ints> nullShared;
  Ints empty;
  Ints three{10, 20, 30};
  // A null pointer, an empty optional and an empty vector give the same 0, so a caller cannot tell
  // a missing element from a stored 0.
  EXPECT_EQ(X::FirstOrDefault(none), 0);
  EXPECT_EQ(X::FirstOrDefault(absent), 0);
  EXPECT_EQ(X::FirstOrDefault(empty), 0);
  EXPECT_EQ(X::FirstOrDefault(three), 10);
  EXPECT_EQ(X::FirstOrDefault(nullShared, [](int v) { return v > 0; }), 0);
  EXPECT_EQ(X::FirstOrDefault(three, [](int v) { return v > 10; }), 20);
  // In the context form the extra argument is handed to the predicate as its second parameter, so
  // the lambda needs no capture. Here c is 25, and 30 is the first value above it.
  EXPECT_EQ(X::FirstOrDefault(three, 25, [](int v, int c) { return v > c; }), 30);
  EXPECT_EQ(X::FirstOrDefault(none, 25, [](int v, int c) { return v > c; }), 0);
  EXPECT_EQ(X::Last(none), 0);
  EXPECT_EQ(X::Last(empty), 0);
  EXPECT_EQ(X::Last(three), 30);
  EXPECT_EQ(X::Last(three, 0), 30);
  // The second argument counts back from the end: 0 is the last element and 2 of three elements is
  // index 3 - 1 - 2 = 0, which holds 10. Counting back 3 would fall before the start and gives the
  // default, as does a negative distance.
  EXPECT_EQ(X::Last(three, 2), 10);
  EXPECT_EQ(X::Last(three, 3), 0);
  EXPECT_EQ(X::Last(three, -1), 0);
  EXPECT_EQ(X::LastOrDefault(empty), 0);
  EXPECT_EQ(X::LastOrDefault(three, [](int v) { return v < 30; }), 20);
  // The last index is the size minus one, so an empty source yields -1, a value IsInRange rejects.
  EXPECT_EQ(X::LastIndex(empty), -1);
  EXPECT_EQ(X::LastIndex(three), 2);
  EXPECT_TRUE(X::IsInRange(three, 2));
  EXPECT_FALSE(X::IsInRange(three, 3));
  EXPECT_FALSE(X::IsInRange(three, -1));

  // The two columns separate clamping from defaulting. GetSafe pulls an index to the nearest end,
  // so 7 reads slot 2 (30) and -5 reads slot 0 (10), while GetSafeOrDefault answers 0 for both.
  // Inside the range, as with 1, they agree.
  struct Case {
    int index, safe, safeOrDefault;
  } cases[] = {{7, 30, 0}, {-5, 10, 0}, {-1, 10, 0}, {1, 20, 20}, {2, 30, 30}, {3, 30, 0}};
  for (auto c : cases) {
    EXPECT_EQ(X::GetSafe(three, c.index), c.safe) << c.index;
    EXPECT_EQ(X::GetSafeOrDefault(three, c.index), c.safeOrDefault) << c.index;
  }
  EXPECT_EQ(X::GetSafe(none, 1), 0);
  // Clamping needs at least one element to land on; without one the result is the default value.
  EXPECT_EQ(X::GetSafe(empty, 1), 0);
  Array<int> grow(4);
  grow.AddRange(three);
  EXPECT_EQ(X::GetSafeOrDefault(grow, 3), 0);  // a spare slot is outside Count
  EXPECT_EQ(X::GetSafeOrDefault(grow, 2), 30);

  EXPECT_EQ(X::GetIndexOrDefault(three, 1), 20);
  EXPECT_EQ(X::GetIndexOrDefault(three, 3), 0);
  EXPECT_EQ(X::GetIndexOrDefault(none, 0), 0);
  // A negative index is refused here, although an index past the end gives the default.
  // GetSafeOrDefault differs in that it also returns the default for -1.
  EXPECT_THROW(X::GetIndexOrDefault(three, -1), System::ArgumentOutOfRangeException);
}

TEST(ArrayExtTest, FirstOrDefaultOfAnUntypedSequenceLooksAtTheFirstElementOnly) {
  std::vector<std::any> untyped{std::string("a"), 5};
  // The requested type is tested against element 0, a string, so the 5 behind it is not found and
  // the int default comes back.
  EXPECT_EQ(X::FirstOrDefault<int>(untyped), 0);
  EXPECT_EQ(X::FirstOrDefault<std::string>(untyped), "a");
  EXPECT_EQ(X::FirstOrDefault<int>(std::vector<std::any>{}), 0);
  Array<int> grown(2);
  grown.Add(8);
  EXPECT_EQ(X::FirstOrDefault<int>(grown.Untyped()), 8);
  // The array has two slots but one item. The text is "8" and not "8,0" because the untyped view
  // stops at Count.
  EXPECT_EQ(X::ToLogString(grown.Untyped(), ","), "8");

  auto star = std::make_shared<Star>(2);
  std::vector<std::shared_ptr<Shape>> shapes{std::make_shared<Shape>(1), star};
  // The Star sits in second place behind a plain Shape, so the result is null. Putting the same
  // Star first, as below, returns that very object.
  EXPECT_EQ(X::FirstOrDefault<std::shared_ptr<Star>>(shapes), nullptr);
  std::vector<std::shared_ptr<Shape>> starFirst{star, std::make_shared<Shape>(1)};
  EXPECT_EQ(X::FirstOrDefault<std::shared_ptr<Star>>(starFirst), star);
}

TEST(ArrayExtTest, LoopingAndRanges) {
  Ints a{1, 2, 3};
  // The index wraps by the length: 4 modulo 3 is 1, which holds 2.
  EXPECT_EQ(X::GetLooping(a, 4), 2);
  int last = 2;
  // The index is passed by reference and advanced before the read. From 2 it wraps to 0 and reads
  // 1, and the next call moves it to 1 and reads 2, so the caller must keep the variable between
  // calls.
  EXPECT_EQ(X::GetNextLooping(a, last), 1);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(X::GetNextLooping(a, last), 2);
  EXPECT_EQ(last, 1);
  // An empty array has nothing to wrap onto, and a negative index is not wrapped to the end; both
  // raise the range error.
  EXPECT_THROW(X::GetLooping(Ints{}, 0), System::IndexOutOfRangeException);
  EXPECT_THROW(X::GetLooping(a, -1), System::IndexOutOfRangeException);

  EXPECT_EQ(X::GetRange(a, 1, 2), (Ints{2, 3}));
  EXPECT_EQ(X::GetRange(a, 3, 0), Ints{});
  EXPECT_THROW(X::GetRange(a, 2, 2), System::IndexOutOfRangeException);
}

TEST(ArrayExtTest, NextFollowsTheFirstEqualElementAndWrapsToTheFirst) {
  Strings abc{"a", "b", "c"};
  struct Case {
    Strings source;
    std::string current, expected;
  } cases[] = {{abc, "a", "b"}, {abc, "b", "c"}, {abc, "c", "a"}, {abc, "x", "a"},
               {{"a", "b", "a"}, "a", "b"}};
  // An absent "x" gives the first element, the same answer as wrapping from the last one. With
  // "a", "b", "a" the first match decides: the result is "b", whereas matching the final "a" would
  // have wrapped to "a".
  for (auto& c : cases) EXPECT_EQ(X::Next(c.source, c.current), c.expected) << c.current;

  // EXPECT_THROW checks the exception type alone, so the try block is needed to read the message
  // too. FAIL ends the test if the call returns normally.
  try {
    X::Next(Strings{}, std::string("a"));
    FAIL();
  } catch (const System::ArgumentException& e) {
    EXPECT_EQ(e.Message(), "collection");
  }
  try {
    const Strings* none = nullptr;
    X::Next(none, std::string("a"));
    FAIL();
  } catch (const System::ArgumentException& e) {
    EXPECT_EQ(e.Message(), "collection");
  }
  auto s1 = std::make_shared<Shape>(1);
  std::vector<std::shared_ptr<Shape>> shapes{s1};
  try {
    // The collection has one element, so the message "current" shows that the null current element
    // was refused and not the collection.
    X::Next(shapes, std::shared_ptr<Shape>());
    FAIL();
  } catch (const System::ArgumentException& e) {
    EXPECT_EQ(e.Message(), "current");
  }
}

TEST(ArrayExtTest, QueuesAndListDictionaries) {
  std::queue<int> q;
  q.push(4);
  EXPECT_EQ(X::TryDequeue(q), 4);
  // The one-argument form returns the default for an empty queue, which looks the same as a queued
  // 0. The form with an out argument reports the difference through its bool.
  EXPECT_EQ(X::TryDequeue(q), 0);
  int result = 9;
  EXPECT_FALSE(X::TryDequeue(q, result));
  // The failed call overwrites the earlier 9, so the out argument does not keep its old value.
  EXPECT_EQ(result, 0);
  q.push(5);
  EXPECT_TRUE(X::TryDequeue(q, result));
  EXPECT_EQ(result, 5);

  std::map<std::string, Ints> lists;
  // GetList creates the missing entry and returns a reference into the map. The pushes therefore
  // reach the stored list, and the second call finds the list made by the first.
  X::GetList(lists, "a").push_back(1);
  X::GetList(lists, "a").push_back(2);
  EXPECT_EQ(lists["a"], (Ints{1, 2}));
  std::map<int, std::shared_ptr<Ints>> shared;
  auto& made = X::GetList(shared, 3);
  // For a map of pointers the new entry is a real object instead of a null pointer, and asking
  // again yields the same one.
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made, X::GetList(shared, 3));
}

TEST(ArrayExtTest, Searches) {
  Ints a{4, 7, 4, 9};
  EXPECT_TRUE(X::Contains(a, 7));
  EXPECT_FALSE(X::Contains(a, 8));
  EXPECT_EQ(X::IndexOf(a, 4), 0);
  EXPECT_EQ(X::IndexOf(a, 8), -1);
  EXPECT_EQ(X::IndexOf(a, [](int v) { return v > 5; }), 1);
  // The comparison is strict, so the 7 at index 1 does not exceed the context 7 and the search
  // goes on to the 9 at index 3.
  EXPECT_EQ(X::IndexOf(a, 7, [](int v, int c) { return v > c; }), 3);
  EXPECT_EQ(X::LastIndexOf(a, [](int v) { return v == 4; }), 2);
  EXPECT_EQ(X::LastIndexOf(a, [](int v) { return v == 5; }), -1);
  // Starting from 7 makes it visible that a failed search writes -1 into the out argument.
  int index = 7;
  EXPECT_FALSE(X::TryIndexOf(a, [](int v) { return v > 9; }, index));
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(X::TryIndexOf(a, 8, [](int v, int c) { return v > c; }, index));
  EXPECT_EQ(index, 3);
  EXPECT_TRUE(X::TryGetIndex(a, [](int v) { return v == 9; }, index));
  EXPECT_EQ(index, 3);
  int found = 1;
  // On failure the out element is reset from 1 to the default 0.
  EXPECT_FALSE(X::TryGetFirst(a, [](int v) { return v > 9; }, found));
  EXPECT_EQ(found, 0);
  EXPECT_TRUE(X::TryGetFirst(a, 5, [](int v, int c) { return v > c; }, found));
  EXPECT_EQ(found, 7);

  // With no elements, Any is false and All is true. The predicates would answer the opposite, so
  // the results cannot have come from them.
  EXPECT_FALSE(X::Any(Ints{}, [](int) { return true; }));
  EXPECT_TRUE(X::All(Ints{}, [](int) { return false; }));
  EXPECT_TRUE(X::Any(a, [](int v) { return v == 9; }));
  EXPECT_TRUE(X::Any(a, 8, [](int v, int c) { return v > c; }));
  EXPECT_FALSE(X::All(a, [](int v) { return v < 9; }));
  Array<int> grown(8);
  grown.AddRange(a);
  EXPECT_TRUE(X::Any(grown, [](int v) { return v == 9; }));
  EXPECT_FALSE(X::Any(grown, [](int v) { return v == 0; }));  // spare slots are not items
  EXPECT_EQ(X::Count(a), 4);
  EXPECT_EQ(X::Count(grown), 4);
  EXPECT_EQ(X::Count(a, [](int v) { return v == 4; }), 2);
  // Counting also works on a lazy projection, which holds no array of its own.
  EXPECT_EQ(X::Count(grown.Select([](int v) { return v; })), 4);

  Strings ab{"a", "b"};
  // The result has one entry per searched value in the order asked, with -1 keeping the place of
  // an absent one: "b" is at 1 and "z" is missing.
  EXPECT_EQ(X::IndexesOf(ab, Strings{"b", "z"}), (std::vector<int>{1, -1}));
}

TEST(ArrayExtTest, SumWrapsInThirtyTwoBitsAndAddsFloatsInOrder) {
  Ints big{INT_MAX, 1};
  // INT_MAX + 1 must wrap to INT_MIN. Plain signed addition would be undefined behaviour in C++
  // here, so the sum has to be formed in a way that defines the wrap.
  EXPECT_EQ(X::Sum(big, [](int v) { return v; }), INT_MIN);
  std::vector<float> f{1e8f, 1.0f, -1e8f};
  EXPECT_EQ(X::Sum(f, [](float v) { return v; }), 0.0f);  // 1e8f + 1 rounds back to 1e8f
  // The selector's return type decides the precision of the sum. A double holds 100000001 exactly,
  // so the 1 survives the subtraction that loses it in float.
  EXPECT_EQ(X::Sum(f, [](float v) { return static_cast<double>(v); }), 1.0);
}

TEST(ArrayExtTest, FindBestWithSelectorAndComparator) {
  struct Item {
    int value;
    char tag;
  };
  std::vector<Item> items{{3, 'a'}, {5, 'b'}, {5, 'c'}, {1, 'd'}};
  int calls = 0;
  auto value = [&calls](const Item& i) {
    ++calls;
    return i.value;
  };
  // The strict comparison does not replace the best on a tie, so the first of the two fives wins.
  // With >= below, the later one takes over.
  EXPECT_EQ(X::FindBest(items, value, [](int best, int v) { return v > best; }).tag, 'b');
  // Four items cost four selector calls, so the best value is remembered and not selected again
  // for each comparison. The check must come before the next FindBest, which raises the same
  // counter.
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(X::FindBest(items, value, [](int best, int v) { return v >= best; }).tag, 'c');
  // The context 4 goes to the selector, which turns the values 3, 5, 5 and 1 into distances 1, 1,
  // 1 and 3. The strict < keeps the first of the three ties.
  EXPECT_EQ(X::FindBest(items, 4, [](const Item& i, int c) { return std::abs(i.value - c); },
                        [](int best, int v) { return v < best; })
                .tag,
            'a');
  // An empty source returns a value-initialised Item, whose tag is 0, without needing an answer
  // from the comparator. A null source is an error instead, as checked next.
  EXPECT_EQ(X::FindBest(std::vector<Item>{}, value, [](int, int) { return true; }).tag, 0);
  const std::vector<Item>* none = nullptr;
  try {
    X::FindBest(none, value, [](int, int) { return true; });
    FAIL();
  } catch (const System::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "source");
  }
}

// Object form of a predicate, for the overloads that take a FuncCallback instead of a lambda.
struct BigEnough final : FuncCallback<int, bool> {
  bool Invoke(int v) override { return v >= 3; }
};

TEST(ArrayExtTest, FindBestWithCallbacksKeepsTheLastTrueAnswer) {
  Array<int> values(8);
  values.AddRange(Ints{5, 1, 3, 0});
  BigEnough bigEnough;
  // The callback says yes to 5, no to 1, yes to 3 and no to 0. The last yes wins, so the result is
  // 3 although 5 is larger.
  EXPECT_EQ(X::FindBest(values, bigEnough), 3);

  Array<std::shared_ptr<Shape>> shapes(8);
  auto s1 = std::make_shared<Star>(1);
  auto s2 = std::make_shared<Star>(4);
  auto s3 = std::make_shared<Star>(2);
  shapes.AddRange(std::vector<std::shared_ptr<Shape>>{s1, std::make_shared<Shape>(9), nullptr,
                                                      s2, s3});
  // The callback keeps its own best in the referenced argument.
  int bestId = -1;
  // The Shape with id 9 and the null entry are not offered, so the lambda can dereference its
  // argument. The ids arrive as 1, 4, 2: the first two raise b from -1 to 1 and then 4, and the 2
  // is refused, leaving s2.
  auto best = X::FindBest<std::shared_ptr<Star>>(
      shapes, bestId, [](const std::shared_ptr<Star>& s, int& b) {
        if (s->id <= b) return false;
        b = s->id;
        return true;
      });
  EXPECT_EQ(best, s2);
  EXPECT_EQ(bestId, 4);

  int seen = 0;
  // With the limit 1, the stars 1, 4 and 2 answer no, yes, yes, so the last one is returned. This
  // callback compares with a fixed limit and not with the best so far.
  auto lastAbove = X::FindBest<std::shared_ptr<Star>>(
      shapes, 1, seen, [](const std::shared_ptr<Star>& s, int limit, int& count) {
        ++count;
        return s->id > limit;
      });
  EXPECT_EQ(lastAbove, s3);
  EXPECT_EQ(seen, 3);  // only the three stars were offered

  int sum = 0;
  // Three context values and one reference pass through to the callback. 1 + 2 + 3 - 2 = 4 matches
  // s2 alone, and the total 1 + 4 + 2 = 7 shows that the walk goes on after the match.
  auto five = X::FindBest<std::shared_ptr<Star>>(
      shapes, 1, 2, 3, sum,
      [](const std::shared_ptr<Star>& s, int a, int b, int c, int& total) {
        total += s->id;
        return s->id == a + b + c - 2;
      });
  EXPECT_EQ(five, s2);
  EXPECT_EQ(sum, 7);
}

TEST(ArrayExtTest, BuildingNewArrays) {
  Ints a{1, 2, 3};
  const Ints* none = nullptr;
  EXPECT_EQ(X::Add(a, 4), (Ints{1, 2, 3, 4}));
  // A null source counts as empty, so adding to it gives a one-element array.
  EXPECT_EQ(X::Add(none, 4), (Ints{4}));
  EXPECT_EQ(X::InsertFirst(a, 0), (Ints{0, 1, 2, 3}));
  EXPECT_EQ(X::InsertFirst(none, 0), (Ints{0}));
  EXPECT_EQ(X::AddRange(a, Ints{4, 5}), (Ints{1, 2, 3, 4, 5}));
  EXPECT_EQ(X::RemoveAt(a, 1), (Ints{1, 3}));
  EXPECT_THROW(X::RemoveAt(a, 3), System::IndexOutOfRangeException);
  // The arguments are start 3 and count 2, so the values 3 and 4 go and the tail from 5 closes the
  // gap.
  EXPECT_EQ(X::RemoveRange(Ints{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, 2),
            (Ints{0, 1, 2, 5, 6, 7, 8, 9}));
  EXPECT_THROW(X::RemoveRange(a, 2, 2), System::IndexOutOfRangeException);
  EXPECT_EQ(a, (Ints{1, 2, 3}));  // sources are not changed

  // The results are built from the same unchanged a. Clone and Resize cut or pad to the exact
  // length, while Reserve and EnsureSize leave an array alone that is already long enough.
  struct Case {
    const char* name;
    Ints result;
  } cases[] = {
      {"Clone 2", X::Clone(a, 2)},
      {"Clone 5", X::Clone(a, 5)},
      {"Resize 2", X::Resize(a, 2)},
      {"Resize 4", X::Resize(a, 4)},
      {"Resize 3", X::Resize(a, 3)},
      {"Reserve 5", X::Reserve(a, 5)},
      {"Reserve 2", X::Reserve(a, 2)},
      {"ReservePowerOfTwo 5", X::ReservePowerOfTwo(a, 5)},
      {"EnsureCapacity 5", X::EnsureCapacity(a, 5)},
      {"EnsureCapacity 3", X::EnsureCapacity(a, 3)},
      {"EnsureSize 5", X::EnsureSize(a, 5)},
      {"EnsureSize 2", X::EnsureSize(a, 2)},
      {"EnsureSize none 2", X::EnsureSize(none, 2)},
  };
  // Entries match cases by position. EnsureCapacity 5 yields eight zeros because it rounds up to a
  // power of two without carrying the items over, whereas ReservePowerOfTwo 5 has the same length
  // and keeps them. The parentheses in Ints(8, 0) matter: braces would make the two elements 8 and
  // 0.
  Ints expected[] = {{1, 2},       {1, 2, 3, 0, 0}, {1, 2},          {1, 2, 3, 0},
                     {1, 2, 3},    {1, 2, 3, 0, 0}, {1, 2, 3},       {1, 2, 3, 0, 0, 0, 0, 0},
                     Ints(8, 0),   {1, 2, 3},       {1, 2, 3, 0, 0}, {1, 2, 3},
                     {0, 0}};
  // The bound comes from cases while expected is read with the same index, so a new case needs its
  // expected row at the same position.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].result, expected[i]) << cases[i].name;
  }
}

TEST(ArrayExtTest, SetRanges) {
  Ints a{1, 2, 3, 4};
  // Start 1 plus two elements ends at 3, inside the four slots, so the write happens in place.
  EXPECT_EQ(X::SetRange(a, Ints{8, 9}, 1), (Ints{1, 8, 9, 4}));
  EXPECT_EQ(a, (Ints{1, 8, 9, 4}));  // written into the array itself
  Ints b{1, 2, 3, 4};
  // Start 3 plus two elements needs five slots, so a new array is returned and b stays as it was.
  // Callers have to use the returned array, since the argument may not hold the result.
  EXPECT_EQ(X::SetRange(b, Ints{8, 9}, 3), (Ints{0, 0, 0, 8, 9}));  // old elements not kept
  EXPECT_EQ(b, (Ints{1, 2, 3, 4}));

  Ints c{1, 2, 3, 4};
  Ints longer{5, 6, 7, 8, 9, 10};
  // The longer source is handed back and c is not written. A shorter source, as below, overwrites
  // the front of c and leaves its tail.
  EXPECT_EQ(X::SetRangeOrReturnIfBigger(c, longer), longer);
  EXPECT_EQ(c, (Ints{1, 2, 3, 4}));
  EXPECT_EQ(X::SetRangeOrReturnIfBigger(c, Ints{7, 7}), (Ints{7, 7, 3, 4}));
  EXPECT_EQ(c, (Ints{7, 7, 3, 4}));
}

TEST(ArrayExtTest, ConversionsToArraysListsAndDictionaries) {
  Ints a{1, 2, 3};
  // Comparing addresses proves that no copy is made, so a change made later to a also shows
  // through the result.
  EXPECT_EQ(&X::ToArray(a), &a);  // an array is its own array
  EXPECT_EQ(X::ConvertAll(a, [](int v) { return std::to_string(v); }), (Strings{"1", "2", "3"}));

  Array<int> grown(8);
  grown.AddRange(a);
  int calls = 0;
  auto projected = grown.Select([&calls](int v) {
    ++calls;
    return v * 10;
  });
  EXPECT_EQ(X::ToArray(projected), (Ints{10, 20, 30}));
  EXPECT_EQ(calls, 6);  // counted in one walk, copied in a second
  // Three of the eight slots hold items, and the spare ones are not exported.
  EXPECT_EQ(X::ToArray(grown), a);

  EXPECT_EQ(X::ToList(a), a);
  const Ints* none = nullptr;
  // A null source gives nullopt and not an empty list, so absence stays distinguishable after the
  // conversion.
  EXPECT_EQ(X::ToList(none), std::nullopt);

  auto byText = X::ToDictionary(Strings{"a", "bb"}, [](const std::string& s) { return s.size(); });
  EXPECT_EQ(byText.at(2), "bb");
  // The explicit map type fixes key and value types; the first selector makes the key and the
  // second the stored value.
  auto lengths = X::ToDictionary<std::map<std::string, std::size_t>>(
      Strings{"a", "bb"}, [](const std::string& s) { return s; },
      [](const std::string& s) { return s.size(); });
  EXPECT_EQ(lengths.at("bb"), 2u);
  // The selector gives the key 1 for each string, so the second element already collides and
  // raises the error instead of overwriting the first.
  EXPECT_THROW(X::ToDictionary(Strings{"a", "b", "c"}, [](const std::string&) { return 1; }),
               System::DuplicateKeyException);

  auto star = std::make_shared<Star>(1);
  std::vector<std::shared_ptr<Shape>> stars{star, nullptr};
  // A null entry passes the cast as null. A non-null entry of the wrong runtime type throws
  // instead of turning into null, as the mixed list shows.
  auto cast = X::Cast<std::shared_ptr<Star>>(stars);
  EXPECT_EQ(cast, (std::vector<std::shared_ptr<Star>>{star, nullptr}));
  std::vector<std::shared_ptr<Shape>> mixed{star, std::make_shared<Shape>(2)};
  EXPECT_THROW(X::Cast<std::shared_ptr<Star>>(mixed), System::InvalidCastException);

  // Binding by reference is essential here: with plain auto the two variables would be copies with
  // different addresses.
  const auto& e1 = X::Empty<int>();
  const auto& e2 = X::Empty<int>();
  EXPECT_EQ(&e1, &e2);
  EXPECT_TRUE(e1.empty());
}

TEST(ArrayExtTest, ReorderMovesOneElement) {
  struct Case {
    int from, to;
    Strings expected;
  } cases[] = {{0, 2, {"a", "c", "b", "d"}},  // placeholder, replaced below
               {3, 1, {"a", "d", "b", "c"}},
               {1, 2, {"a", "c", "b", "d"}},
               {2, 2, {"a", "b", "c", "d"}},
               {3, 0, {"d", "a", "b", "c"}}};
  cases[0].expected = {"b", "c", "a", "d"};
  for (auto& c : cases) {
    Strings s{"a", "b", "c", "d"};
    // The target index counts after the move. Going from 3 to 1 puts "d" at index 1 and shifts "b"
    // and "c" right; going from 0 to 2 shifts "b" and "c" left. The array is rebuilt per case
    // because the move happens in place.
    X::Reorder(s, c.from, c.to);
    EXPECT_EQ(s, c.expected) << c.from << "->" << c.to;
  }
  Strings s{"a"};
  EXPECT_THROW(X::Reorder(s, 0, 1), System::IndexOutOfRangeException);
}

TEST(ArrayExtTest, InPlaceOperations) {
  Ints list{1, 2};
  // This raises the size, not just the reserved storage: the new elements are zeros and belong to
  // the list. A smaller request does not shrink it.
  X::EnsureListCapacity(list, 4);
  EXPECT_EQ(list, (Ints{1, 2, 0, 0}));
  X::EnsureListCapacity(list, 1);
  EXPECT_EQ(list.size(), 4u);

  Ints unique{1, 2};
  EXPECT_FALSE(X::AddUnique(unique, 2));
  EXPECT_TRUE(X::AddUnique(unique, 3));
  EXPECT_EQ(unique, (Ints{1, 2, 3}));
  Array<int> grown(2);
  EXPECT_TRUE(X::AddUnique(grown, 5));
  EXPECT_FALSE(X::AddUnique(grown, 5));

  Ints f(3, 1);
  X::Fill(f, 7);
  EXPECT_EQ(f, (Ints{7, 7, 7}));
  Array<int> partly(4);
  partly.AddRange(Ints{1, 2});
  X::Fill(partly, 9);
  // Items is compared instead of ToArray so that the two spare slots are seen to stay 0: Fill
  // stops at Count.
  EXPECT_EQ(partly.Items, (Ints{9, 9, 0, 0}));

  Ints sw{1, 2, 3};
  X::Swap(sw, 0, 2);
  EXPECT_EQ(sw, (Ints{3, 2, 1}));
  EXPECT_THROW(X::Swap(sw, 0, 3), System::IndexOutOfRangeException);

  Ints visited;
  Ints growing{1, 2};
  // The push may reallocate the vector in the middle of the walk. The lambda takes v by value, and
  // the walk has to go by index, because iterators would become invalid.
  X::ForEach(growing, [&](int v) {
    visited.push_back(v);
    if (v == 1) growing.push_back(3);  // Count is read again before each step
  });
  EXPECT_EQ(visited, (Ints{1, 2, 3}));

  Ints rf{1, 2, 3, 2};
  // One match goes and the later 2 stays, with the order of the rest kept.
  EXPECT_TRUE(X::RemoveFirst(rf, [](int v) { return v == 2; }));
  EXPECT_EQ(rf, (Ints{1, 3, 2}));
  EXPECT_FALSE(X::RemoveFirst(rf, [](int v) { return v == 9; }));
  Array<int> arf(4);
  arf.AddRange(Ints{1, 2, 3});
  EXPECT_TRUE(X::RemoveFirst(arf, 1, [](int v, int c) { return v > c; }));
  EXPECT_EQ(arf.ToArray(), (Ints{1, 3}));

  Ints rl{1, 2};
  EXPECT_EQ(X::RemoveLast(rl), 2);
  EXPECT_EQ(X::RemoveLast(rl), 1);
  // Removing from an empty list returns the default instead of raising an error.
  EXPECT_EQ(X::RemoveLast(rl), 0);

  Ints sr{1, 2, 3, 4};
  // For a list of ints the argument is an index: the last element, 4, moves into slot 0. Removal
  // by value has its own name, SwapRemoveItem, because an int value could not be told from an
  // index.
  X::SwapRemove(sr, 0);
  EXPECT_EQ(sr, (Ints{4, 2, 3}));
  X::SwapRemoveItem(sr, 2);
  EXPECT_EQ(sr, (Ints{4, 3}));
  X::SwapRemoveItem(sr, 9);
  EXPECT_EQ(sr, (Ints{4, 3}));
  Strings ss{"a", "b", "c"};
  // A string cannot be mistaken for an index, so SwapRemove accepts the value itself here.
  X::SwapRemove(ss, std::string("a"));
  EXPECT_EQ(ss, (Strings{"c", "b"}));

  Array<int> source(8);
  source.AddRange(Ints{1, 2, 3});
  auto doubled = X::Clone(source, [](int v) { return v * 2; });
  // The mapped clone keeps the capacity of the source and not just its three items.
  EXPECT_EQ(doubled.Capacity(), 8);
  EXPECT_EQ(doubled.ToArray(), (Ints{2, 4, 6}));
  auto firstTwo = X::Clone(source, 2, [](int v) { return -v; });
  EXPECT_EQ(firstTwo.ToArray(), (Ints{-1, -2}));
  // Four is within the eight slots but above the three items, and the limit is the item count.
  EXPECT_THROW(X::Clone(source, 4, [](int v) { return v; }), System::ArgumentOutOfRangeException);
}

// An element that stores its own slot number, which the tracking helpers read and write through
// the IArrayElement interface.
struct Slotted final : IArrayElement {
  explicit Slotted(std::string n) : name(std::move(n)) {}
  std::int32_t ArrayIndex() const override { return index; }
  void SetArrayIndex(std::int32_t value) override { index = value; }
  std::string name;
  // Differs from slot 0, so an element that no list has numbered can be told apart.
  std::int32_t index = -1;
};
using SlotPtr = std::shared_ptr<Slotted>;

// Prints names in slot order beside their stored indexes, so one string comparison catches both a
// wrong order and a stale index.
std::string Layout(const Array<SlotPtr>& list) {
  std::string out;
  for (const auto& e : list) out += e->name + std::to_string(e->index) + " ";
  return out;
}

TEST(ArrayExtTest, ElementTrackingKeepsEachIndexEqualToItsSlot) {
  Array<SlotPtr> list(4);
  auto a = std::make_shared<Slotted>("a");
  auto b = std::make_shared<Slotted>("b");
  auto c = std::make_shared<Slotted>("c");
  auto d = std::make_shared<Slotted>("d");
  // The braces copy the shared pointers, but the copies refer to the same objects, so the indexes
  // written here are visible through a, b, c and d.
  for (auto& e : {a, b, c, d}) X::AddElement(list, e);
  EXPECT_EQ(Layout(list), "a0 b1 c2 d3 ");
  // This removal keeps the order, so c and d move down one slot and must be renumbered from 2 and
  // 3 to 1 and 2.
  X::RemoveElement(list, b);
  EXPECT_EQ(Layout(list), "a0 c1 d2 ");
  X::SwapElement(list, a, d);
  EXPECT_EQ(Layout(list), "d0 c1 a2 ");
  // The last element, a, moves from slot 2 into slot 0 and its stored index has to follow.
  X::SwapRemoveElement(list, d);
  EXPECT_EQ(Layout(list), "a0 c1 ");
  EXPECT_EQ(d->index, 0);  // the removed element keeps its index
  X::SwapRemoveElement(list, c);  // the last element: the list just shrinks
  EXPECT_EQ(Layout(list), "a0 ");
  EXPECT_EQ(c->index, 1);

  std::vector<SlotPtr> plain;
  // An element has room for one index, so it can describe its place in one list at a time. a is
  // still in the first list, and the two indexes agree here because it takes slot 0 in both.
  X::AddElement(plain, a);
  X::AddElement(plain, b);
  EXPECT_EQ(b->index, 1);
  // b moves from slot 1 into the freed slot 0, and its index is updated for a plain vector just as
  // for an Array.
  X::SwapRemoveElement(plain, a);
  EXPECT_EQ(plain, (std::vector<SlotPtr>{b}));
  EXPECT_EQ(b->index, 0);
}

TEST(ArrayExtTest, LogTexts) {
  const Ints* none = nullptr;
  EXPECT_EQ(X::ToLogStringWithComma(none), "");
  EXPECT_EQ(X::ToLogStringWithComma(Ints{}), "");
  EXPECT_EQ(X::ToLogStringWithComma(Ints{1, 2, 3}), "1, 2, 3");
  std::vector<std::any> untyped{1, std::any(), 3};
  // An empty entry contributes no text but keeps its separators, so positions can still be counted
  // in the output. The null reference below behaves the same way and leaves a trailing slash.
  EXPECT_EQ(X::ToLogString(untyped, "|"), "1||3");
  std::vector<std::shared_ptr<std::string>> refs{std::make_shared<std::string>("x"), nullptr};
  EXPECT_EQ(X::ToLogString(refs, "/"), "x/");
  std::vector<float> floats{0.5f, 1e-5f};
  EXPECT_EQ(X::ToLogString(floats, nullptr, ";"), "0.5;1E-05");
  std::function<std::string(const float&)> noCallback;
  // An empty std::function is treated like no callback; calling it would throw
  // std::bad_function_call.
  EXPECT_EQ(X::ToLogString(floats, noCallback, ";"), "0.5;1E-05");
  // The callback's result goes through the same float formatting: 0.5 doubled prints as "1" and
  // 1e-5 doubled as "2E-05".
  EXPECT_EQ(X::ToLogString(floats, [](float v) { return v * 2; }, ";"), "1;2E-05");
  EXPECT_EQ(X::ToLogString(none, nullptr, ";"), "");
  EXPECT_EQ(X::ToLogStringWithComma(Ints{1, 2}, [](int v) { return "#" + std::to_string(v); },
                                    " "),
            "#1 #2");
  EXPECT_EQ(X::ToLogStringWithComma(none, [](int v) { return v; }, " "), "");
  EXPECT_EQ(X::ToLogStringWithSeparator(Strings{"a", "b"}, "+"), "a+b");
  EXPECT_EQ(X::ToLogStringWithSeparator(none, "+"), "");
}

}  // namespace
}  // namespace Quarn::Collections
