/*
 * Checks the order, early removal, refusal and failure rules of owners, composites and tokens.
 * Helper owners and plain items write their names into one trace, which the tests compare with an
 * exact expected sequence. The fixture's device supplies the error log and steps the frames that
 * tweens and scene objects need. Where a test clears the trace midway, the later comparison covers
 * only what happened after that point.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_types.h"
#include "core/disposable/disposable_base.h"
#include "core/disposable/disposable_token.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Quarn::Disposable {
namespace {

using Trace = std::vector<std::string>;

// An owner that records its hook and can be an owned item itself.
class Owner : public DisposableBase {
  SYSTEM_CLASS(Owner, "Quarn.Tests.Owner", DisposableBase)

 public:
  Owner(std::string name, Trace& trace) : _name(std::move(name)), _trace(trace) {}
  const std::string& Name() const { return _name; }

 protected:
  void OnDispose() override { _trace.push_back(_name + ".OnDispose"); }

 private:
  std::string _name;
  Trace& _trace;
};

// A plain (not observable) disposable.
class Plain : public System::IDisposable {
 public:
  Plain(std::string name, Trace& trace) : _name(std::move(name)), _trace(trace) {}
  void Dispose() override { _trace.push_back(_name + ".Dispose"); }

 private:
  std::string _name;
  Trace& _trace;
};

// Throws from Dispose to show that one failing item does not stop the release of its neighbours.
class Failing : public System::IDisposable {
 public:
  void Dispose() override { throw System::InvalidOperationException("item failed"); }
};

void RegisterDisposableTestTypes();
SYSTEM_TYPE_REGISTRATION(RegisterDisposableTestTypes, "Tests.Disposable", module,
                         Quarn::RegisterCoreTypes) {
  // The test of a second Dispose expects the full name registered for this type in its error line.
  module.Types<Owner>();
}

class DisposableTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterDisposableTestTypes(); }

  // The returned subscription is dropped and the handler stays in place. Since Dispose calls
  // OnDispose before it raises Disposed, one ended owner leaves two entries in that order, such as
  // "A.OnDispose" and then "A.Disposed".
  std::shared_ptr<Owner> MakeOwner(const std::string& name) {
    auto owner = std::make_shared<Owner>(name, trace);
    owner->Disposed().Subscribe([this, name](IObservableDisposable&) {
      trace.push_back(name + ".Disposed");
    });
    return owner;
  }
  std::shared_ptr<Plain> MakePlain(const std::string& name) {
    return std::make_shared<Plain>(name, trace);
  }
  std::vector<std::string> Errors() { return device.Log().Messages(Eng::LogType::Error); }

  // The scope refers to the device, so the device must be declared first; members are destroyed in
  // reverse order, which ends the scope before the device. Each test gets a new fixture and with
  // it a fresh error log.
  Eng::Device device;
  Eng::Device::Scope scope{device};
  Trace trace;
};

TEST_F(DisposableTest, ItemsAreReleasedLastFirstThenOnDisposeThenDisposed) {
  auto owner = MakeOwner("owner");
  owner->AddDisposable(MakePlain("A"));
  owner->AddDisposable(MakeOwner("B"));
  owner->AddDisposable([this] { trace.push_back("C.callback"); });
  EXPECT_FALSE(owner->IsDisposed());
  owner->Dispose();
  // Added as A, B, C and released as C, B, A. B is an owner itself, so its whole run, hook and
  // event, sits between its neighbours and before the outer owner's hook.
  EXPECT_EQ(trace, (Trace{"C.callback", "B.OnDispose", "B.Disposed", "A.Dispose",
                          "owner.OnDispose", "owner.Disposed"}));
  EXPECT_TRUE(owner->IsDisposed());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(DisposableTest, AnItemDisposedElsewhereLeavesItsOwners) {
  auto first = MakeOwner("first");
  auto second = MakeOwner("second");
  auto shared = MakeOwner("shared");
  first->AddDisposable(shared);
  second->AddDisposable(shared);
  auto early = MakeOwner("early");
  first->AddDisposable(early);
  early->Dispose();  // leaves `first` at once
  trace.clear();
  // While this runs, only the first owner is marked as disposing. The handler that the second
  // owner placed on the shared item therefore still acts and takes the item out of the second
  // composite.
  first->Dispose();  // disposes `shared` once; `second` forgets it
  second->Dispose();
  EXPECT_EQ(trace, (Trace{"shared.OnDispose", "shared.Disposed", "first.OnDispose",
                          "first.Disposed", "second.OnDispose", "second.Disposed"}));
  // A second Dispose of the shared item would have logged an error, so the empty log shows that
  // the second owner no longer held it.
  EXPECT_TRUE(Errors().empty());
}

TEST_F(DisposableTest, ItemsAddedDuringDisposalAreDisposedInTheSameRun) {
  auto owner = MakeOwner("owner");
  // Captures a raw pointer because a shared one, stored inside the owner's own composite, would
  // make the owner hold itself.
  owner->AddDisposable([this, raw = owner.get()] {
    trace.push_back("A.callback");
    raw->AddDisposable([this] { trace.push_back("late.callback"); });
  });
  owner->Dispose();
  // The late callback runs before OnDispose, so the composite takes in and releases new items
  // until it is empty, and only then does the owner go on.
  EXPECT_EQ(trace, (Trace{"A.callback", "late.callback", "owner.OnDispose", "owner.Disposed"}));
}

TEST_F(DisposableTest, RemovedItemsStayAlive) {
  auto owner = MakeOwner("owner");
  auto kept = MakeOwner("kept");
  auto plain = MakePlain("plain");
  owner->AddDisposable(kept);
  owner->AddDisposable(plain);
  owner->RemoveDisposable(kept);
  owner->RemoveDisposable(plain);
  // Removing something that was never owned must pass without effect, and the final check of the
  // error log covers this call too.
  owner->RemoveDisposable(MakePlain("never added"));
  owner->Dispose();
  EXPECT_EQ(trace, (Trace{"owner.OnDispose", "owner.Disposed"}));
  EXPECT_FALSE(kept->IsDisposed());
  kept->Dispose();  // its handler to the owner stays and removes nothing
  EXPECT_TRUE(Errors().empty());
}

TEST_F(DisposableTest, ACallbackWrapperDisposedEarlyRunsOnce) {
  auto owner = MakeOwner("owner");
  auto wrapper = owner->AddDisposable([this] { trace.push_back("callback"); });
  ASSERT_NE(wrapper, nullptr);
  // Runs the callback and announces the wrapper's end, which makes the owner drop it. The owner's
  // Dispose below then finds nothing to run.
  wrapper->Dispose();
  wrapper->Dispose();  // silent
  EXPECT_TRUE(wrapper->IsDisposed());
  owner->Dispose();
  EXPECT_EQ(trace, (Trace{"callback", "owner.OnDispose", "owner.Disposed"}));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(DisposableTest, SecondDisposeLogsTheFullTypeNameAndDoesNothingElse) {
  auto owner = MakeOwner("owner");
  owner->Dispose();
  trace.clear();
  owner->Dispose();
  EXPECT_TRUE(trace.empty());
  // The blank at the end belongs to the message, and the name is that of the derived class, not of
  // DisposableBase.
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Object already disposed Quarn.Tests.Owner "}));
}

// A disposed owner owns nothing: what comes late is refused with the error
// line and disposed at once, so a late tween or scene object cannot live on.
TEST_F(DisposableTest, AddingToADisposedOwnerDisposesTheItemAtOnce) {
  auto owner = MakeOwner("owner");
  owner->Dispose();
  trace.clear();
  EXPECT_EQ(owner->AddDisposable([this] { trace.push_back("late.callback"); }), nullptr);
  EXPECT_EQ(owner->AddDisposable(MakePlain("plain")), nullptr);
  auto observable = MakeOwner("observable");
  // Unlike the plain item above, an observable one comes back to the caller even when refused, so
  // the result alone does not tell whether the owner took it.
  EXPECT_EQ(owner->AddDisposable(observable), observable);  // returned, already disposed
  EXPECT_TRUE(observable->IsDisposed());
  EXPECT_EQ(trace, (Trace{"late.callback", "plain.Dispose", "observable.OnDispose",
                          "observable.Disposed"}));

  auto tween = Tweening::Virtual(0, 1, 1.0f, [](float) {});
  tween->OnComplete([this] { trace.push_back("tween.complete"); });
  EXPECT_EQ(owner->AddDisposable(tween), nullptr);
  EXPECT_FALSE(tween->IsActive());
  auto sceneObject = Eng::SceneObject::Create("late");
  EXPECT_EQ(owner->AddDisposable(sceneObject), nullptr);
  EXPECT_TRUE(sceneObject->IsMarkedForDestroy());
  // Destruction is deferred, so the scene object is only marked until the frame step carries it
  // out.
  device.StepFrame();
  EXPECT_FALSE(sceneObject.IsAlive());
  EXPECT_EQ(trace.back(), "observable.Disposed");  // the tween did not complete
  // One line for each refusal: callback, plain item, observable item, tween and scene object make
  // five. The standalone composite below is used after this comparison.
  EXPECT_EQ(Errors(), (std::vector<std::string>(5, "Try to add to disposed object")));

  CompositeDisposable composite;
  composite.Dispose();
  EXPECT_EQ(composite.Add(MakePlain("composite.plain")), nullptr);
  EXPECT_EQ(trace.back(), "composite.plain.Dispose");
  EXPECT_EQ(composite.Count(), 0u);
}

TEST_F(DisposableTest, CompositeDisposeTwiceLogsOnce) {
  CompositeDisposable composite;
  composite.Add(MakePlain("A"));
  composite.Dispose();
  composite.Dispose();
  EXPECT_EQ(trace, (Trace{"A.Dispose"}));
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Try to dispose disposed composite object"}));
  // Placed after the comparison of the error log, which is meant to hold the line from the second
  // Dispose alone.
  EXPECT_EQ(composite.Add([] {}), nullptr);
}

TEST_F(DisposableTest, AFailingItemDoesNotLeakTheOthers) {
  auto owner = MakeOwner("owner");
  owner->AddDisposable(MakePlain("A"));
  owner->AddDisposable(std::make_shared<Failing>());
  owner->AddDisposable(MakePlain("C"));
  EXPECT_THROW(owner->Dispose(), System::InvalidOperationException);
  // Release goes C, the failing item, A. The exception is thrown between the two plain items, yet
  // A, the hook and the event still follow before it reaches the caller.
  EXPECT_EQ(trace, (Trace{"C.Dispose", "A.Dispose", "owner.OnDispose", "owner.Disposed"}));
  EXPECT_TRUE(owner->IsDisposed());
}

TEST_F(DisposableTest, EventSubscriptionsAreOwned) {
  System::Event<int> changed;
  auto owner = MakeOwner("owner");
  // The subscription is itself the owned item, so disposing the owner unsubscribes the handler: 1
  // is recorded and 2 is not.
  owner->AddDisposable(changed.Subscribe([this](int v) { trace.push_back(std::to_string(v)); }));
  changed.Raise(1);
  owner->Dispose();
  changed.Raise(2);
  EXPECT_EQ(trace, (Trace{"1", "owner.OnDispose", "owner.Disposed"}));
}

TEST_F(DisposableTest, AnItemMayOutliveItsOwner) {
  auto item = MakeOwner("item");
  {
    // Leaving this block destroys the owner without a call to Dispose, so the expected trace has
    // no entries from it.
    auto owner = MakeOwner("owner");
    owner->AddDisposable(item);
  }
  item->Dispose();  // the owner's handler finds the owner gone
  EXPECT_EQ(trace, (Trace{"item.OnDispose", "item.Disposed"}));
}

TEST_F(DisposableTest, OwnedSceneObjectsAreDestroyedAtTheEndOfTheFrame) {
  auto owner = MakeOwner("owner");
  auto kept = Eng::SceneObject::Create("kept");
  auto early = Eng::SceneObject::Create("early");
  owner->AddDisposable(kept);
  auto wrapper = owner->AddDisposable(early);
  // The wrapper lets go of its scene object here, while the object itself lives on until the frame
  // step.
  wrapper->Dispose();  // destroys at once (deferred as every destruction) and leaves the owner
  EXPECT_FALSE(wrapper->InnerObject().IsAssigned());
  owner->Dispose();
  EXPECT_TRUE(kept->IsMarkedForDestroy());
  EXPECT_TRUE(kept.IsAlive());  // still alive until the sweep
  device.StepFrame();
  EXPECT_FALSE(kept.IsAlive());
  EXPECT_FALSE(early.IsAlive());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(DisposableTest, TokenDisposesTheOldValueBeforeStoringTheNew) {
  DisposableToken<Owner> token;
  auto a = MakeOwner("A");
  auto b = MakeOwner("B");
  token.SetValue(a);
  // Disposing A raises its event, whose handler empties the slot; only then is B stored. In the
  // opposite order A's handler would wipe out B.
  token.SetValue(b);
  EXPECT_EQ(trace, (Trace{"A.OnDispose", "A.Disposed"}));
  EXPECT_EQ(token.Value(), b);
  b->Dispose();  // disposing itself clears the slot
  EXPECT_EQ(token.Value(), nullptr);
  trace.clear();

  auto c = MakeOwner("C");
  token.SetValue(c);
  // The first step disposes C and its handler clears the slot, then the same object is stored
  // again. Its end has already been announced, so nothing empties the slot this time.
  token.SetValue(c);  // disposes it, then holds it disposed
  EXPECT_EQ(trace, (Trace{"C.OnDispose", "C.Disposed"}));
  EXPECT_EQ(token.Value(), c);
  EXPECT_TRUE(c->IsDisposed());
}

TEST_F(DisposableTest, TokenHoldingTheOnlyReferenceSurvivesItsValuesEnd) {
  DisposableToken<> token;
  auto owner = MakeOwner("owner");
  token.SetValue(MakeOwner("only"));
  // The value disposes itself through a raw pointer: the slot's reset drops
  // the last reference while the value is still inside Dispose.
  IObservableDisposable* raw = token.Value().get();
  // The handler resets the slot during this call. KeepAlive inside Dispose holds the object until
  // the call returns, after which the raw pointer must not be used.
  raw->Dispose();
  EXPECT_EQ(token.Value(), nullptr);
  EXPECT_EQ(trace, (Trace{"only.OnDispose", "only.Disposed"}));
}

}  // namespace
}  // namespace Quarn::Disposable

namespace Quarn::Disposable {
namespace {

// An owner kills a running tween without completing it, and leaves a tween
// that already finished alone.
TEST_F(DisposableTest, OwnedTweensAreKilledWithoutCompletingOnlyWhileActive) {
  auto owner = MakeOwner("owner");
  float last = -1;
  auto running = Tweening::Virtual(0, 1, 1.0f, [&](float v) { last = v; });
  running->OnComplete([this] { trace.push_back("running.complete"); })
      ->OnKill([this] { trace.push_back("running.kill"); });
  auto done = Tweening::Virtual(0, 1, 0.05f, [](float) {});
  done->OnComplete([this] { trace.push_back("done.complete"); })
      ->OnKill([this] { trace.push_back("done.kill"); });
  owner->AddDisposable(running);
  owner->AddDisposable(done);
  // After 0.1 s the 0.05 s tween is over, while the 1 s tween is still under way.
  device.StepFrames(6);  // 0.1 s: the short tween has finished
  ASSERT_FALSE(done->IsActive());
  ASSERT_TRUE(running->IsActive());
  // Drops what the short tween recorded when it finished, so a later kill of it by the owner would
  // show up in the comparison.
  trace.clear();
  owner->Dispose();
  EXPECT_FALSE(running->IsActive());
  // The value runs from 0 to 1, so staying below 1 shows that the kill did not jump to the end.
  EXPECT_LT(last, 1.0f);
  EXPECT_EQ(trace, (Trace{"running.kill", "owner.OnDispose", "owner.Disposed"}));
}

}  // namespace
}  // namespace Quarn::Disposable
