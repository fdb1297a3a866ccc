/*
 * Exercises the event type through subscribing, raising and removing, then checks the accessors of
 * the exception classes. Handlers append to a local trace or bump a counter, so the comparison
 * afterwards shows which ones ran and in what order. Some handlers capture by reference a
 * subscription that is assigned only after the lambda is built; that works because the reference
 * is first read during a raise.
 */
#include "platform/runtime/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/exceptions.h"

namespace System {
namespace {

TEST(EventTest, HandlersRunInSubscriptionOrder) {
  Event<int> e;
  std::vector<std::string> trace;
  e += [&](int v) { trace.push_back("a" + std::to_string(v)); };
  e += [&](int v) { trace.push_back("b" + std::to_string(v)); };
  e.Raise(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"a1", "b1"}));
}

TEST(EventTest, RaiseUsesTheListAsItStoodWhenItBegan) {
  Event<> e;
  std::vector<std::string> trace;
  SubscriptionPtr second;
  e.Subscribe([&] {
    trace.push_back("first");
    second->Dispose();                                // removed: still runs now
    e.Subscribe([&] { trace.push_back("added"); });  // runs from the next raise
  });
  second = e.Subscribe([&] { trace.push_back("second"); });
  e.Raise();
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "second"}));
  trace.clear();
  // The first handler runs again: disposing second again changes nothing, and the further handler
  // it subscribes has to wait, so "added" appears once.
  e.Raise();
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "added"}));
}

TEST(EventTest, SelfRemovalDuringRaiseIsSafe) {
  Event<> e;
  int calls = 0;
  SubscriptionPtr self;
  self = e.Subscribe([&] {
    ++calls;
    self->Dispose();
  });
  e.Raise();
  e.Raise();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(e.Empty());
}

TEST(EventTest, RemoveByKeyTakesTheLastMatchingHandler) {
  Event<> e;
  std::vector<int> trace;
  int owner = 0;
  // Two handlers share this key, so each removal has to pick one: first the handler pushing 3,
  // then the one pushing 1, then none is left.
  HandlerKey key{&owner, 1};
  e.Subscribe([&] { trace.push_back(1); }, key);
  e.Subscribe([&] { trace.push_back(2); });
  e.Subscribe([&] { trace.push_back(3); }, key);
  EXPECT_TRUE(e -= key);
  e.Raise();
  EXPECT_EQ(trace, (std::vector<int>{1, 2}));
  EXPECT_TRUE(e.Remove(key));
  EXPECT_FALSE(e.Remove(key));
}

TEST(EventTest, AThrowingHandlerStopsLaterHandlers) {
  Event<> e;
  int later = 0;
  e += [] { throw InvalidOperationException("stop"); };
  e += [&] { ++later; };
  // The exception leaves Raise() itself, so the second handler is not reached.
  EXPECT_THROW(e.Raise(), InvalidOperationException);
  EXPECT_EQ(later, 0);
}

TEST(EventTest, AssignReplacesAndRaiseOnceForgets) {
  Event<> e;
  std::vector<int> trace;
  e += [&] { trace.push_back(1); };
  e.Assign([&] { trace.push_back(2); });
  // Handler 1 went with Assign(); this call runs 2 and empties the list, so the Raise() below adds
  // nothing.
  e.RaiseOnce();
  e.Raise();
  EXPECT_EQ(trace, (std::vector<int>{2}));
}

TEST(EventTest, SubscriptionOutlivingItsEventIsHarmless) {
  SubscriptionPtr sub;
  {
    Event<> e;
    sub = e.Subscribe([] {});
    EXPECT_TRUE(sub->IsActive());
  }
  EXPECT_FALSE(sub->IsActive());
  sub->Dispose();
}

TEST(ExceptionTest, KindsCarryMessageParameterAndTypeName) {
  try {
    // The single argument is the parameter name, not the message.
    throw ArgumentNullException("list");
  } catch (const ArgumentException& e) {
    EXPECT_EQ(e.ParamName(), "list");
    EXPECT_EQ(e.Message(), "Value cannot be null.");
    EXPECT_STREQ(e.TypeName(), "System.ArgumentNullException");
  }
  InvalidOperationException op("Sequence contains no elements");
  EXPECT_EQ(ExceptionTypeName(op), "System.InvalidOperationException");
  EXPECT_STREQ(op.what(), "Sequence contains no elements");
  EXPECT_STREQ(OverflowException().TypeName(), "System.OverflowException");
}

}  // namespace
}  // namespace System
