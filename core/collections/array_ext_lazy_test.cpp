/*
 * Exercises the lazy sequence operations, mostly by building a sequence, confirming that nothing
 * has run yet, then stepping it by hand or draining it through Walk. Callback counters show when
 * and how often user code runs, and string logs written by Tracked show when a source walker is
 * opened and released. Sources passed as named variables are referenced, so they are declared
 * before the sequences that read them and must outlive them. The last test applies the same
 * laziness to coroutine routines, which are stepped instead of walked.
 */
#include "core/collections/array_ext_lazy.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Quarn::Collections {
namespace {

namespace X = ArrayExt;
using Ints = std::vector<int>;

// A source whose walkers report their steps and disposals.
struct Tracked {
  Ints items;
  // Not owned. Being a pointer, it lets walkers append through a const Tracked, and the vector
  // must outlive every walker.
  std::vector<std::string>* log;
  class Enumerator {
   public:
    Enumerator(const Tracked& source) : _source(&source) { _source->log->push_back("open"); }
    bool MoveNext() {
      // Tests before advancing, so the index stays on the last element at the end and Current
      // remains readable. With no items, -1 + 1 >= 0 ends the walk at once.
      if (_index + 1 >= static_cast<int>(_source->items.size())) return false;
      ++_index;
      return true;
    }
    const int& Current() const { return _source->items[static_cast<std::size_t>(_index)]; }
    // Has no guard against repeated calls, so a double release by the code under test would appear
    // as a second "dispose" entry.
    void Dispose() { _source->log->push_back("dispose"); }

   private:
    const Tracked* _source;
    int _index = -1;
  };
  Enumerator GetEnumerator() const { return Enumerator(*this); }
};

template <class Seq>
auto Walk(const Seq& sequence) {
  // The element type is stripped of const and reference because Current may return a const
  // reference, which a vector cannot store.
  std::vector<std::remove_cvref_t<decltype(*sequence.begin())>> out;
  for (const auto& v : sequence) out.push_back(v);
  return out;
}

TEST(LazyTest, NothingRunsBeforeTheFirstStep) {
  const Ints* none = nullptr;
  int calls = 0;
  auto selected = X::Select(none, [&](int v) { return ++calls + v; });
  auto filtered = X::Where(std::shared_ptr<Ints>(), [&](int) { return ++calls > 0; });
  auto many = X::SelectMany(none, [&](int) { return Ints{++calls}; });
  // An empty std::function counts as a null callback. Building the sequence accepts it, and the
  // failure comes when the walk starts.
  std::function<int(int)> noCallback;
  Ints three{1, 2, 3};
  auto nullCallback = X::Select(three, noCallback);
  EXPECT_EQ(calls, 0);

  auto e = selected.GetEnumerator();
  EXPECT_EQ(e.Current(), 0);  // default before the first step
  EXPECT_THROW(e.MoveNext(), System::NullReferenceException);
  EXPECT_FALSE(e.MoveNext());  // finished after the failure
  EXPECT_THROW(Walk(filtered), System::NullReferenceException);
  EXPECT_THROW(Walk(many), System::NullReferenceException);
  EXPECT_THROW(Walk(nullCallback), System::NullReferenceException);
  // Still zero: a missing source is detected before its callback is ever called.
  EXPECT_EQ(calls, 0);
  // A null callback over an empty source is never needed.
  EXPECT_TRUE(Walk(X::Select(Ints{}, noCallback)).empty());
}

TEST(LazyTest, EachWalkIsIndependentAndRunsTheCallbacksAgain) {
  Ints source{1, 2, 3, 4};
  int calls = 0;
  auto even = X::Where(source, [&](int v) {
    ++calls;
    return v % 2 == 0;
  });
  EXPECT_EQ(Walk(even), (Ints{2, 4}));
  // One call per element tested, not per element kept: four calls for two results. The second walk
  // adds four more because no results are cached.
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(Walk(even), (Ints{2, 4}));
  EXPECT_EQ(calls, 8);
  // An lvalue source is referenced: later changes are seen.
  source.push_back(6);
  EXPECT_EQ(Walk(even), (Ints{2, 4, 6}));
  // Two walkers side by side.
  auto a = even.GetEnumerator();
  // a takes two steps and lands on 4 while b takes one and lands on 2, so a position kept in the
  // shared sequence would break one of them.
  auto b = even.GetEnumerator();
  ASSERT_TRUE(a.MoveNext());
  ASSERT_TRUE(a.MoveNext());
  ASSERT_TRUE(b.MoveNext());
  EXPECT_EQ(a.Current(), 4);
  EXPECT_EQ(b.Current(), 2);
  EXPECT_THROW(a.Reset(), System::NotSupportedException);
}

TEST(LazyTest, SelectFormsAndComposition) {
  auto doubled = X::Select(Ints{1, 2, 3}, [](int v) { return v * 2; });
  EXPECT_EQ(Walk(doubled), (Ints{2, 4, 6}));
  // The 10 is handed to the callback as its second argument, giving 1 + 10 = "11" without a
  // capture.
  auto shifted = X::Select(Ints{1, 2}, 10, [](int v, int c) { return std::to_string(v + c); });
  EXPECT_EQ(Walk(shifted), (std::vector<std::string>{"11", "12"}));
  // The inner Select is a temporary that is gone after this statement, so Where must hold it by
  // value for the later walks. The squares are 1, 4, 9, 16, and 9 and 16 pass.
  auto composed = X::Where(X::Select(Ints{1, 2, 3, 4}, [](int v) { return v * v; }),
                           [](int v) { return v > 4; });
  EXPECT_EQ(Walk(composed), (Ints{9, 16}));
  EXPECT_EQ(X::FirstOrDefault(composed), 9);
  // The consumers of the eager operations walk lazy sequences too; ToArray
  // walks twice, so a projection runs twice per element.
  int calls = 0;
  auto counted = X::Select(Ints{1, 2, 3}, [&](int v) {
    ++calls;
    return v;
  });
  EXPECT_EQ(X::ToArray(counted), (Ints{1, 2, 3}));
  EXPECT_EQ(calls, 6);
  EXPECT_EQ(X::ToList(counted), (Ints{1, 2, 3}));
  // ToList walks once, adding three calls to the six made by ToArray.
  EXPECT_EQ(calls, 9);
}

TEST(LazyTest, EndingAWalkReleasesTheSourceWalker) {
  std::vector<std::string> log;
  Tracked source{{1, 2, 3}, &log};
  auto seq = X::Select(source, [](int v) { return v; });
  // Leaving the loop early calls no Dispose here, so the release has to come from the destruction
  // of the loop's iterator.
  for (int v : seq) {
    if (v == 2) break;
  }
  EXPECT_EQ(log, (std::vector<std::string>{"open", "dispose"}));
  log.clear();

  {
    auto unstarted = seq.GetEnumerator();
    unstarted.Dispose();
  }
  EXPECT_TRUE(log.empty());  // never opened, nothing to release

  auto e = seq.GetEnumerator();
  while (e.MoveNext()) {
  }
  EXPECT_EQ(e.Current(), 3);  // the last element after the end
  // Reaching the end has already released the source, so this call must add nothing to the log.
  e.Dispose();
  EXPECT_EQ(log, (std::vector<std::string>{"open", "dispose"}));  // once, at the end
  log.clear();

  auto stopped = seq.GetEnumerator();
  ASSERT_TRUE(stopped.MoveNext());
  stopped.Dispose();
  EXPECT_FALSE(stopped.MoveNext());
  // Disposing ends the walk but keeps the last element readable.
  EXPECT_EQ(stopped.Current(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"open", "dispose"}));
}

TEST(LazyTest, AFailingCallbackDisposesTheWalkThenPassesOn) {
  std::vector<std::string> log;
  Tracked source{{1, 2, 3}, &log};
  auto seq = X::Where(source, [](int v) {
    if (v == 2) throw System::InvalidOperationException("bad element");
    return true;
  });
  auto e = seq.GetEnumerator();
  ASSERT_TRUE(e.MoveNext());
  // A plain try is used so that the message can be checked too, proving that the callback's own
  // exception arrives unchanged.
  try {
    e.MoveNext();
    FAIL();
  } catch (const System::InvalidOperationException& ex) {
    EXPECT_EQ(ex.Message(), "bad element");
  }
  EXPECT_EQ(log, (std::vector<std::string>{"open", "dispose"}));
  EXPECT_FALSE(e.MoveNext());
  // The failing element 2 never becomes current, so the value from the previous step stays.
  EXPECT_EQ(e.Current(), 1);
}

TEST(LazyTest, CastAndSafeCastOfUntypedSequences) {
  using Any = std::vector<std::any>;
  auto mixed = std::make_shared<Any>(Any{std::string("a"), 1, std::any(), std::string("b")});
  // Both the int and the empty any are skipped, leaving the two strings.
  EXPECT_EQ(Walk(X::SafeCast<std::string>(mixed)), (std::vector<std::string>{"a", "b"}));

  auto cast = X::Cast<std::string>(mixed);
  auto e = cast.GetEnumerator();
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current(), "a");
  // Conversion happens step by step: "a" is delivered first, and the int behind it fails only when
  // reached.
  EXPECT_THROW(e.MoveNext(), System::InvalidCastException);

  // References: none passes Cast as none, SafeCast skips it.
  struct Shape {
    virtual ~Shape() = default;
  };
  struct Star : Shape {};
  auto star = std::make_shared<Star>();
  auto shapes = std::make_shared<std::vector<std::shared_ptr<Shape>>>(
      std::vector<std::shared_ptr<Shape>>{star, nullptr, std::make_shared<Shape>()});
  auto starsOnly = X::Where<std::shared_ptr<Star>>(*shapes);
  EXPECT_EQ(Walk(starsOnly), (std::vector<std::shared_ptr<Star>>{star}));
  int asked = 0;
  auto starsAsked = X::Where<std::shared_ptr<Star>>(*shapes, [&](const std::shared_ptr<Star>&) {
    ++asked;
    return true;
  });
  EXPECT_EQ(Walk(starsAsked).size(), 1u);
  EXPECT_EQ(asked, 1);  // only the elements of the type reach the predicate
  auto firstTwo = std::make_shared<std::vector<std::shared_ptr<Shape>>>(
      std::vector<std::shared_ptr<Shape>>{star, nullptr});
  EXPECT_EQ(Walk(X::Cast<std::shared_ptr<Star>>(firstTwo)),
            (std::vector<std::shared_ptr<Star>>{star, nullptr}));
  // The third element is a plain Shape, not a Star, so the cast fails there. The null before it
  // passes, as firstTwo shows.
  EXPECT_THROW(Walk(X::Cast<std::shared_ptr<Star>>(shapes)), System::InvalidCastException);

  Any textAndNone{std::string("a"), std::any()};
  const Any* pointer = &textAndNone;
  // With an optional target, the empty any converts to nullopt instead of failing.
  auto pair = Walk(X::Cast<std::optional<std::string>>(pointer));
  ASSERT_EQ(pair.size(), 2u);
  EXPECT_EQ(pair[0], std::optional<std::string>("a"));
  EXPECT_EQ(pair[1], std::nullopt);
}

TEST(LazyTest, SelectManyWalksEachInnerSequence) {
  // Parentheses build n copies of n, so 2 gives {2, 2} and 0 gives an empty inner sequence that is
  // stepped over.
  auto many = X::SelectMany(Ints{0, 2, 0, 3}, [](int n) { return Ints(static_cast<std::size_t>(n), n); });
  EXPECT_EQ(Walk(many), (Ints{2, 2, 3, 3, 3}));
  auto nullInner = X::SelectMany(Ints{1, 2}, [](int n) {
    return n == 2 ? std::shared_ptr<Ints>() : std::make_shared<Ints>(Ints{n});
  });
  auto e = nullInner.GetEnumerator();
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current(), 1);
  EXPECT_THROW(e.MoveNext(), System::NullReferenceException);

  // Disposing inside an inner sequence: the inner walker, then the outer one.
  std::vector<std::string> log;
  Tracked outer{{1, 2}, &log};
  std::vector<std::string> innerLog;
  Tracked inner{{7, 8}, &innerLog};
  // The explicit reference return type stops the lambda from returning a copy of inner.
  auto nested = X::SelectMany(outer, [&](int) -> const Tracked& {
    log.push_back("inner");
    return inner;
  });
  auto walk = nested.GetEnumerator();
  ASSERT_TRUE(walk.MoveNext());
  EXPECT_EQ(walk.Current(), 7);
  // Drops the "open" entry so that the next check sees only what Dispose causes.
  innerLog.clear();
  walk.Dispose();
  EXPECT_EQ(innerLog, (std::vector<std::string>{"dispose"}));
  EXPECT_EQ(log, (std::vector<std::string>{"open", "inner", "dispose"}));
}

// Taken by value so that the coroutine frame owns the list: the body runs after the caller's
// temporary is gone, and a reference would dangle.
Eng::Routine Waits(std::vector<float> seconds) {
  for (float s : seconds) co_yield Eng::Seconds(s);
}

TEST(LazyTest, ChainRunsTheRoutinesOneAfterTheOther) {
  std::vector<int> made;
  auto chain = X::Chain(std::vector<int>{1, 0, 2, 3}, [&](int i) -> Eng::Routine {
    made.push_back(i);
    if (i == 0) return Eng::Routine();  // none: skipped
    if (i == 3) return Waits({});          // yields nothing
    return Waits({i * 1.0f, i * 10.0f});
  });
  EXPECT_TRUE(made.empty());  // nothing before the first step
  std::vector<float> waits;
  while (chain.Step()) waits.push_back(chain.Current().SecondsToWait());
  // 1 yields 1 and 10, then 2 yields 2 and 20. The absent routine for 0 and the empty one for 3
  // add no step.
  EXPECT_EQ(waits, (std::vector<float>{1, 10, 2, 20}));
  // The callback still ran for 0 and 3, in source order.
  EXPECT_EQ(made, (std::vector<int>{1, 0, 2, 3}));
}

}  // namespace
}  // namespace Quarn::Collections
