/*
 * Pins down the value rules of the small tuple types and the memory rules of Segment. The tuple
 * cases cover equality, hashing, index access and search, with exact hash numbers so that a
 * changed formula fails. The Segment cases run in sequence on one object, so each expectation
 * depends on the array and Start left by the steps before it. Comparing the shared pointers
 * themselves shows whether an array was kept or replaced.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/numeric/fint.h"
#include "core/numeric/pair.h"
#include "core/numeric/segment.h"
#include "platform/runtime/exceptions.h"

namespace Quarn {
namespace {

TEST(Pair, EqualityAndHashAreByPosition) {
  const Pair<int> a(1, 2), b(1, 2), c(2, 1);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a.Equals(b));
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  EXPECT_EQ(a.GetHashCode(), 399);  // 1 * 397 ^ 2
  EXPECT_FALSE(a == c);
  // The order matters because only the first element is multiplied: (2, 1) gives 2 * 397 ^ 1 =
  // 795, against 399 for (1, 2).
  EXPECT_NE(a.GetHashCode(), c.GetHashCode());
  // Wrapping 32-bit arithmetic.
  EXPECT_EQ((Pair<int>(0x7FFFFFFF, 0).GetHashCode()), static_cast<int>(0x7FFFFFFFu * 397u));
  // Elements use their own hash and equality.
  EXPECT_EQ((Pair<FInt, bool>(FInt::FromRaw(5), true).GetHashCode()), (5 * 397) ^ 1);
  EXPECT_EQ((Pair<std::int64_t>(0x100000001LL, 0).GetHashCode()), 0);  // (1 ^ 1) * 397
  const float nan = std::nanf("");
  // The built-in float comparison makes NaN unequal to itself, so this holds only while Pair
  // compares floats by a rule that matches NaN with NaN.
  EXPECT_TRUE((Pair<float>(nan, 0.0f) == Pair<float>(nan, -0.0f)));
  std::unordered_set<Pair<int>> set{a, b, c};
  EXPECT_EQ(set.size(), 2u);
}

TEST(Pair, ReferenceElementsAreNullSafeButHashingANullThrows) {
  using Ref = std::shared_ptr<std::string>;
  const Pair<Ref> empty1(nullptr, nullptr), empty2(nullptr, nullptr);
  EXPECT_TRUE(empty1 == empty2);
  const Ref s = std::make_shared<std::string>("x");
  EXPECT_FALSE((Pair<Ref>(s, nullptr) == empty1));
  EXPECT_TRUE((Pair<Ref>(s, nullptr) == Pair<Ref>(s, nullptr)));
  // Two distinct strings without an Equals of their own compare by identity.
  EXPECT_FALSE((Pair<Ref>(s, nullptr) == Pair<Ref>(std::make_shared<std::string>("x"), nullptr)));
  // Equality accepts null elements but hashing does not, so a pair holding a null first element
  // cannot be a key in a hashed container.
  EXPECT_THROW(empty1.GetHashCode(), System::NullReferenceException);
}

TEST(Tuples, IndexersSelectTheLastFieldForEveryOtherIndex) {
  Pair<int> p(1, 2);
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[1], 2);
  EXPECT_EQ(p[5], 2);
  EXPECT_EQ(p[-1], 2);
  // The indexer returns a reference, so writing through an out-of-range index changes the last
  // field.
  p[9] = 7;
  EXPECT_EQ(p.B, 7);
  Trio<int> t(1, 2, 3);
  EXPECT_EQ(t[1], 2);
  EXPECT_EQ(t[7], 3);
  Quat<int> q(1, 2, 3, 4);
  EXPECT_EQ(q[2], 3);
  EXPECT_EQ(q[-3], 4);
  Penta<int, std::string, float, bool, double> five(1, "b", 3.0f, true, 5.0);
  EXPECT_EQ(std::any_cast<bool>(five.Item(3)), true);
  EXPECT_EQ(std::any_cast<double>(five.Item(4)), 5.0);
  EXPECT_EQ(std::any_cast<double>(five.Item(40)), 5.0);
  five.SetItem(1, std::string("z"));
  EXPECT_EQ(five.B, "z");
  // A value of another type is refused and the field keeps its value.
  EXPECT_THROW(five.SetItem(0, 2.5), System::InvalidCastException);
  EXPECT_EQ(five.A, 1);
  Quat<int, char, int, int> mixed(1, 'c', 3, 4);
  EXPECT_EQ(std::any_cast<char>(mixed.Item(1)), 'c');
  // The language would convert int to char silently; SetItem demands the exact field type instead.
  EXPECT_THROW(mixed.SetItem(1, 5), System::InvalidCastException);
}

TEST(Tuples, TrioSearchAndClear) {
  Trio<int> t(1, 5, 5);
  // With 5 in both B and C, the first match wins.
  EXPECT_EQ(t.IndexOf(5), 1);
  EXPECT_EQ(t.IndexOf(9), -1);
  EXPECT_TRUE(t.Contains(1));
  EXPECT_FALSE(t.Contains(0));
  t.Clear();
  EXPECT_EQ(t.A, 0);
  EXPECT_EQ(t.C, 0);
  Trio<std::shared_ptr<int>> refs(nullptr, std::make_shared<int>(1), nullptr);
  EXPECT_EQ(refs.IndexOf(nullptr), 0);
  auto made = Tuple::New(1, std::string("two"));
  static_assert(std::is_same_v<decltype(made), Pair<int, std::string>>);
  EXPECT_EQ(made.B, "two");
  auto trio = Tuple::New(1, 2.0, 'c');
  EXPECT_EQ(trio.C, 'c');
  auto quat = Tuple::New(1, 2, 3, 4);
  EXPECT_EQ(quat.D, 4);
}

TEST(Segment, MakesRoomWithoutSlack) {
  Segment<int> s(4);
  EXPECT_EQ(s.Start, 0);
  EXPECT_EQ(s.Count, 0);
  for (int i = 0; i < 4; ++i) (*s.Array)[static_cast<std::size_t>(i)] = i + 1;
  s.Start = 2;
  EXPECT_EQ(s.CountFromStart(), 2);
  // Two places remain from Start 2, fewer than the 6 asked for, so the new length is 2 + 6 = 8.
  s.EnsureCapacityFromStart(6);
  ASSERT_EQ(s.Length(), 8);
  EXPECT_EQ(*s.Array, (std::vector<int>{1, 2, 3, 4, 0, 0, 0, 0}));
  auto before = s.Array;
  s.EnsureCapacityFromStart(2);
  EXPECT_EQ(s.Array, before);  // unchanged
  // EnsureCapacity does not copy the old elements.
  s.EnsureCapacity(10);
  EXPECT_EQ(*s.Array, std::vector<int>(10, 0));
  EXPECT_EQ(s.Start, 2);
  // Copies share the array.
  Segment<int> copy = s;
  (*copy.Array)[0] = 42;
  // Sharing lasts only until one copy grows: growth gives that copy a new array and leaves the
  // other on the old one.
  EXPECT_EQ((*s.Array)[0], 42);
}

TEST(Segment, ConversionSharesAndToArrayCopies) {
  auto array = std::make_shared<std::vector<int>>(std::vector<int>{7, 8, 9});
  Segment<int> s(array);
  EXPECT_EQ(s.Start, 0);
  EXPECT_EQ(s.Count, 3);
  EXPECT_EQ(s.Array, array);
  std::vector<int> out = s.ToArray();
  EXPECT_EQ(out, *array);
  out[0] = 0;
  EXPECT_EQ((*array)[0], 7);
  s.Start = 1;
  s.Count = 1;
  EXPECT_EQ(s.ToArray(), std::vector<int>{8});
  s.Count = 3;
  // The window would end at 1 + 3 = 4, past the array's 3 elements.
  EXPECT_THROW(s.ToArray(), System::ArgumentException);
  Segment<int> none;
  EXPECT_THROW(none.CountFromStart(), System::NullReferenceException);
  EXPECT_THROW(none.ToArray(), System::NullReferenceException);
}

}  // namespace
}  // namespace Quarn
