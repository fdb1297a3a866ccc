#include "platform/runtime/inline_function.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace System {
namespace {

// A callable of a chosen size that counts how many of it are alive, so a
// lost or doubled destruction shows as a wrong count.
template <std::size_t Bytes>
struct Counted {
  int* alive;
  char pad[Bytes - sizeof(int*)] = {};
  explicit Counted(int* a) : alive(a) { ++*alive; }
  Counted(const Counted& other) : alive(other.alive) { ++*alive; }
  Counted(Counted&& other) noexcept : alive(other.alive) { ++*alive; }
  ~Counted() { --*alive; }
  int operator()(int x) const { return x + static_cast<int>(Bytes); }
};

using Small = Counted<24>;   // kept inline (capacity 32)
using Large = Counted<128>;  // on the heap

static_assert(InlineFunction<int(int)>::StoresInline<Small>());
static_assert(!InlineFunction<int(int)>::StoresInline<Large>());

template <class F>
void ExpectOneLiveCopyThroughMoves() {
  int alive = 0;
  {
    InlineFunction<int(int)> a = F(&alive);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(a(1), 1 + static_cast<int>(sizeof(F)));
    InlineFunction<int(int)> b = std::move(a);
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(b(2), 2 + static_cast<int>(sizeof(F)));
    InlineFunction<int(int)> c = F(&alive);
    EXPECT_EQ(alive, 2);
    c = std::move(b);  // c's own callable goes, b's moves in
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(c(3), 3 + static_cast<int>(sizeof(F)));
    c = nullptr;
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(c);
    c = F(&alive);
  }
  EXPECT_EQ(alive, 0);
}

TEST(InlineFunctionTest, InlineAndHeapCallablesLiveOnceThroughMovesAndResets) {
  ExpectOneLiveCopyThroughMoves<Small>();
  ExpectOneLiveCopyThroughMoves<Large>();
}

TEST(InlineFunctionTest, EmptyOnesThrowAsStdFunctionDoes) {
  InlineFunction<void()> none;
  EXPECT_THROW(none(), std::bad_function_call);
  // An empty std::function and a null function pointer stay empty.
  InlineFunction<void()> fromEmpty = std::function<void()>();
  EXPECT_FALSE(fromEmpty);
  EXPECT_THROW(fromEmpty(), std::bad_function_call);
  void (*null)() = nullptr;
  InlineFunction<void()> fromNull = null;
  EXPECT_FALSE(fromNull);
  InlineFunction<void()> fromNullptr = nullptr;
  EXPECT_FALSE(fromNullptr);
}

TEST(InlineFunctionTest, TakesWhatStdFunctionTakes) {
  // A std::function with its own target, a result that converts, a
  // function pointer, a stateful lambda called through a const holder, and
  // a move-only capture.
  InlineFunction<std::string(int)> wrapped = std::function<std::string(int)>(
      [](int n) { return std::string(static_cast<std::size_t>(n), 'x'); });
  EXPECT_EQ(wrapped(3), "xxx");
  InlineFunction<double()> widened = [] { return 2.5f; };
  EXPECT_EQ(widened(), 2.5);
  int (*twice)(int) = [](int n) { return 2 * n; };
  InlineFunction<long(int)> pointer = twice;
  EXPECT_EQ(pointer(21), 42);
  const InlineFunction<int()> counter = [n = 0]() mutable { return ++n; };
  EXPECT_EQ(counter(), 1);
  EXPECT_EQ(counter(), 2);
  auto owned = std::make_unique<int>(7);
  InlineFunction<int()> moveOnly = [p = std::move(owned)] { return *p; };
  EXPECT_EQ(moveOnly(), 7);
  // Arguments pass by reference where the signature says so.
  int target = 0;
  InlineFunction<void(int&)> set = [](int& v) { v = 5; };
  set(target);
  EXPECT_EQ(target, 5);
}

TEST(InlineFunctionTest, CallablesThatMayThrowWhenMovedGoToTheHeap) {
  struct ThrowingMove {
    ThrowingMove() = default;
    ThrowingMove(const ThrowingMove&) = default;
    ThrowingMove(ThrowingMove&&) noexcept(false) {}
    int operator()() const { return 1; }
  };
  static_assert(!InlineFunction<int()>::StoresInline<ThrowingMove>());
  InlineFunction<int()> f = ThrowingMove();
  InlineFunction<int()> g = std::move(f);
  EXPECT_EQ(g(), 1);
}

}  // namespace
}  // namespace System
