/*
 * Checks stack order, growth, refused returns and callbacks of the pools by comparing ids,
 * counters and a text trace with expected values. The fixture's constructor callback numbers the
 * items it makes, so an id tells when an item was made, and the trace tells in which order the
 * callbacks ran. Emptying the trace between steps limits a comparison to the calls made since.
 * Tests that read the error log or use the per-type pools first make a device current, because
 * both are reached through the current device.
 */
#include "core/pooling/pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/core_types.h"
#include "core/pooling/pooled.h"
#include "core/pooling/resource_pool.h"
#include "core/pooling/typed_pool_container.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/engine/device/device.h"

namespace Quarn::Pooling {
namespace {

// A poolable item that records its callbacks in a shared trace.
struct Item : IPoolable {
  Item(int id, std::vector<std::string>* trace) : id(id), trace(trace) {}
  void OnTaken() override { trace->push_back("taken " + std::to_string(id)); }
  void Destroy() override { trace->push_back("destroy " + std::to_string(id)); }
  void OnCreated(IPool& pool) override {
    // Keeps the bare address, without ownership, so that a test can compare it with the pool it
    // expects.
    createdBy = &pool;
    trace->push_back("created " + std::to_string(id));
  }
  void Dispose() override { trace->push_back("dispose " + std::to_string(id)); }
  int id;
  std::vector<std::string>* trace;
  IPool* createdBy = nullptr;
};
using ItemPtr = std::shared_ptr<Item>;

// The callbacks capture this, and items point at trace, so pools and items must not be used after
// the fixture is gone.
struct PoolFixture : ::testing::Test {
  std::vector<std::string> trace;
  int made = 0;
  Pool<Item>::Constructor Maker() {
    return [this](Pool<Item>&) {
      // Counted before the item is built, so ids start at 1 and made equals the id of the newest
      // item.
      ++made;
      trace.push_back("new " + std::to_string(made));
      return std::make_shared<Item>(made, &trace);
    };
  }
  Pool<Item>::OnTakenCallback Taker() {
    return [this](Pool<Item>&, const ItemPtr& item) {
      trace.push_back("on-taken " + std::to_string(item->id));
    };
  }
  // Hands out the trace so far and leaves it empty for the next step.
  std::vector<std::string> Take() { return std::exchange(trace, {}); }
};

using PoolTest = PoolFixture;

TEST_F(PoolTest, CapacityAndPreCreatedItems) {
  struct Case {
    // Capacity is max(1, poolSize) and Count is min(capacity, initial): {-3, 5} gives 1 cell and 1
    // item, {4, 9} gives 4 and 4.
    int poolSize, initial, capacity, count;
  } cases[] = {{0, 0, 1, 0}, {-3, 5, 1, 1}, {4, 2, 4, 2}, {4, 9, 4, 4}, {8, 0, 8, 0}};
  for (auto c : cases) {
    // Restarts the numbering, so that made can be compared with the count of this case alone.
    made = 0;
    Pool<Item> pool(Maker(), c.poolSize, c.initial, Taker());
    EXPECT_EQ(pool.Capacity(), c.capacity) << c.poolSize << "," << c.initial;
    EXPECT_EQ(pool.Count(), c.count);
    EXPECT_EQ(pool.HasFree(), c.count > 0);
    EXPECT_EQ(made, c.count);
    for (int i = 0; i < pool.Count(); ++i) EXPECT_EQ(pool[i]->createdBy, &pool);
  }
  // Pre-created items get the constructor and OnCreated, never an on-taken call.
  Take();
  Pool<Item> pool(Maker(), 2, 2, Taker());
  EXPECT_EQ(Take(), (std::vector<std::string>{"new 1", "created 1", "new 2", "created 2"}));
  // A negative initial count throws, whereas a negative pool size is raised to 1, as the second
  // case above shows.
  EXPECT_THROW(Pool<Item>(Maker(), 2, -1), System::ArgumentOutOfRangeException);
}

TEST_F(PoolTest, GetTakesTheTopThenCreates) {
  Pool<Item> pool(Maker(), 4, 2, Taker());
  Take();
  // Items 1 and 2 were pushed in that order, so 2 is on top and comes out first.
  EXPECT_EQ(pool.Get()->id, 2);
  EXPECT_EQ(pool.Get()->id, 1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"on-taken 2", "taken 2", "on-taken 1", "taken 1"}));
  auto fresh = pool.Get();
  EXPECT_EQ(fresh->id, 3);
  // A new item: OnCreated, then the on-taken callback, and no OnTaken.
  EXPECT_EQ(Take(), (std::vector<std::string>{"new 3", "created 3", "on-taken 3"}));
  // A newly made item goes straight to the caller and is never counted as free.
  EXPECT_EQ(pool.Count(), 0);
}

TEST_F(PoolTest, ReturnPushesAndDoublesTheStorage) {
  Pool<Item> pool(Maker(), 4, 4);
  std::vector<ItemPtr> taken;
  // Takes ids 4, 3, 2, 1 from the top and leaves the pool empty, so the next Get has to make id 5.
  for (int i = 0; i < 4; ++i) taken.push_back(pool.Get());
  auto fifth = pool.Get();
  Take();
  for (auto& item : taken) pool.Return(item);
  EXPECT_EQ(pool.Capacity(), 4);
  // The four cells are full again, so this fifth push doubles them from 4 to 8.
  pool.Return(fifth);
  EXPECT_EQ(pool.Capacity(), 8);
  EXPECT_EQ(pool.Count(), 5);
  EXPECT_TRUE(Take().empty());  // a return calls nothing on the item
  std::vector<int> ids;
  pool.ForEach([&](const ItemPtr& item) { ids.push_back(item->id); });
  EXPECT_EQ(ids, (std::vector<int>{4, 3, 2, 1, 5}));  // bottom first
  EXPECT_EQ(pool.Get(), fifth);
}

TEST_F(PoolTest, ClearForgetsWithoutCallsAndNextGetCreates) {
  Pool<Item> pool(Maker(), 4, 3);
  Take();
  pool.Clear();
  EXPECT_EQ(pool.Count(), 0);
  EXPECT_EQ(pool.Capacity(), 4);
  // Indexing is bounded by Capacity, not Count: cells 0 to 3 can be read and are null after Clear,
  // while index 4 throws.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pool[i], nullptr);
  EXPECT_TRUE(Take().empty());
  // Ids 1 to 3 were forgotten, so the constructor runs a fourth time.
  EXPECT_EQ(pool.Get()->id, 4);
  EXPECT_THROW(pool[4], System::IndexOutOfRangeException);
}

TEST_F(PoolTest, ForEachVisitsOnlyFreeItems) {
  Pool<Item> pool(Maker(), 4, 3);
  // Item 3 leaves the stack here, so both visits below see just 1 and 2.
  auto top = pool.Get();
  std::vector<int> ids;
  pool.ForEach([&](const ItemPtr& item) { ids.push_back(item->id); });
  EXPECT_EQ(ids, (std::vector<int>{1, 2}));
  std::vector<int> untyped;
  pool.ForEachUntyped([&](const std::any& o) { untyped.push_back(std::any_cast<ItemPtr>(o)->id); });
  EXPECT_EQ(untyped, ids);
}

TEST_F(PoolTest, ReturningAFreeItemOrNoneIsRefusedWithAnError) {
  Eng::Device device;
  // A refused return is logged only while a device is current, so the scope must be open before
  // the pool is used.
  Eng::Device::Scope scope(device);
  Pool<Item> pool(Maker(), 4, 0);
  auto item = pool.Get();
  pool.Return(item);
  // The item is still free from the line above, so this return and the null one leave Count at 1
  // and add one error each.
  pool.Return(item);
  pool.Return(nullptr);
  EXPECT_EQ(pool.Count(), 1);
  EXPECT_EQ(device.Log().Messages(Eng::LogType::Error),
            (std::vector<std::string>{
                "[Error] Pool: returning an item that is already free ignored",
                "[Error] Pool: returning none ignored"}));
  // Taken again, it may be returned again; a cleared item too.
  EXPECT_EQ(pool.Get(), item);
  // Both returns are accepted: Get and Clear each end the item's free state. The error count
  // staying at 2 proves it.
  pool.Return(item);
  pool.Clear();
  pool.Return(item);
  EXPECT_EQ(pool.Count(), 1);
  EXPECT_EQ(device.Log().Messages(Eng::LogType::Error).size(), 2u);
}

TEST_F(PoolTest, UntypedProtocol) {
  Pool<Item> pool(Maker(), 2, 1);
  IPool& untyped = pool;
  // The std::any holds exactly an ItemPtr, as any_cast needs the very type that was stored.
  auto item = std::any_cast<ItemPtr>(untyped.GetUntyped());
  EXPECT_EQ(item->id, 1);
  untyped.ReturnUntyped(std::any(item));
  EXPECT_EQ(pool.Count(), 1);
  // A wrong type throws before the stack changes, which the unchanged Count below confirms. A
  // shared_ptr to another type is refused like a plain string.
  EXPECT_THROW(untyped.ReturnUntyped(std::any(std::string("x"))), System::InvalidCastException);
  EXPECT_THROW(untyped.ReturnUntyped(std::any(std::make_shared<int>(1))),
               System::InvalidCastException);
  EXPECT_EQ(pool.Count(), 1);
  untyped.Clear();
  EXPECT_EQ(pool.Count(), 0);
}

// An engine object kept by handle (a pooled data asset).
struct AssetItem : Eng::DataAsset, IPoolable {
  void OnTaken() override { ++taken; }
  void Destroy() override {}
  void OnCreated(IPool&) override { ++created; }
  void Dispose() override {}
  int taken = 0, created = 0;
};

TEST_F(PoolTest, EngineObjectsAreHeldByHandle) {
  Eng::Device device;
  Eng::Device::Scope scope(device);
  // Pins the reference type: for engine objects PoolRef is a Handle, not a std::shared_ptr.
  static_assert(std::is_same_v<Pool<AssetItem>::Ref, Eng::Handle<AssetItem>>);
  Pool<AssetItem> pool([](Pool<AssetItem>&) { return Eng::DataAsset::CreateInstance<AssetItem>(); },
                       2, 1);
  auto item = pool.Get();
  EXPECT_EQ(item->created, 1);
  // The item was pre-created, so this Get took it from the stack and called OnTaken; a newly made
  // one would still show 0.
  EXPECT_EQ(item->taken, 1);
  pool.Return(item);
  pool.Return(item);  // refused: already free
  EXPECT_EQ(pool.Count(), 1);
  // Takes the item and gives it back through the untyped interface, so Count goes from 1 to 0 and
  // back to 1.
  static_cast<IPool&>(pool).ReturnUntyped(std::any(pool.Get()));
  EXPECT_EQ(pool.Count(), 1);
}

TEST(ResourcePoolTest, GetReturnAndBulkReturn) {
  int made = 0;
  auto maker = [&](ResourcePool<std::string>&) {
    return std::make_shared<std::string>("r" + std::to_string(++made));
  };
  ResourcePool<std::string> pool(maker, 0, 3);
  // Size 0 is raised to 1 cell, and the 3 wanted resources are cut to that 1, so "r1" is made up
  // front and "r2" on demand.
  EXPECT_EQ(pool.Capacity(), 1);
  EXPECT_EQ(pool.Count(), 1);
  EXPECT_EQ(*pool.Get(), "r1");
  EXPECT_EQ(*pool.Get(), "r2");
  EXPECT_EQ(made, 2);

  std::vector<std::shared_ptr<std::string>> items;
  for (int i = 0; i < 4; ++i) items.push_back(std::make_shared<std::string>("x" + std::to_string(i)));

  // 2 free resources and 4 cells: a new storage of 8 cells, Count 5.
  ResourcePool<std::string> full(maker, 4, 2);
  // 2 + 3 = 5 is not below 4 cells, and the next power of two is 8. The old resources keep cells 0
  // and 1; the new ones fill 2 to 4.
  full.Return(items, 3);
  EXPECT_EQ(full.Capacity(), 8);
  EXPECT_EQ(full.Count(), 5);
  EXPECT_EQ(full[2], items[0]);
  EXPECT_EQ(full[4], items[2]);

  // 0 free resources and 8 cells: copied into cells 0 to 2.
  ResourcePool<std::string> roomy(maker, 8, 0);
  roomy.Return(items, 3);
  EXPECT_EQ(roomy.Capacity(), 8);
  EXPECT_EQ(roomy.Count(), 3);
  EXPECT_EQ(roomy[0], items[0]);
  // The last element copied is the top of the stack, so it comes out first.
  EXPECT_EQ(roomy.Get(), items[2]);

  // One at a time: the storage doubles when full.
  ResourcePool<std::string> small(maker, 2, 0);
  for (int i = 0; i < 3; ++i) small.Return(items[static_cast<std::size_t>(i)]);
  EXPECT_EQ(small.Capacity(), 4);
  // Asking for 5 of a 4-element vector throws and leaves the 3 free resources as they were.
  EXPECT_THROW(small.Return(items, 5), System::ArgumentException);
  EXPECT_EQ(small.Count(), 3);
}

// A pooled plain object that counts its hooks.
struct Token : Pooled {
  explicit Token(std::string tag) : tag(std::move(tag)) {}
  void OnTaken() override { ++taken; }
  std::string tag;
  int taken = 0;
  int disposed = 0;

 protected:
  void OnDisposed() override { ++disposed; }
};

TEST(PooledTest, DisposeReturnsToThePoolThenCallsOnDisposed) {
  Eng::Device device;
  Eng::Device::Scope scope(device);
  // Held by pointer so that the test can destroy the pool while the token lives on.
  auto pool = std::make_shared<Pool<Token>>(
      [](Pool<Token>&) { return std::make_shared<Token>("a"); }, 4, 0);
  auto token = pool->Get();
  EXPECT_EQ(token->OwningPool(), pool.get());
  token->Dispose();
  EXPECT_EQ(pool->Count(), 1);
  EXPECT_EQ(token->disposed, 1);
  EXPECT_EQ(pool->Get(), token);
  // The first Get made the token without OnTaken; just the second, from the stack, counted.
  EXPECT_EQ(token->taken, 1);

  // The pool gone: disposing only runs OnDisposed.
  pool.reset();
  // The token's link follows the pool's lifetime and gives null once the pool is destroyed, rather
  // than a dangling address.
  EXPECT_EQ(token->OwningPool(), nullptr);
  token->Dispose();
  EXPECT_EQ(token->disposed, 2);

  // Made by no pool: the runtime's null-reference error.
  auto stray = std::make_shared<Token>("b");
  EXPECT_THROW(stray->Dispose(), System::NullReferenceException);
}

TEST(PooledTest, NewUsesTheFirstConstructorUntilFlushedPerDevice) {
  Eng::Device device;
  Eng::Device::Scope scope(device);
  auto first = Pooled::New<Token>([](Pool<Token>&) { return std::make_shared<Token>("first"); });
  // This constructor is ignored: the pool made by the line before exists already, is empty, and so
  // calls its own.
  auto second = Pooled::New<Token>([](Pool<Token>&) { return std::make_shared<Token>("second"); });
  EXPECT_EQ(first->tag, "first");
  EXPECT_EQ(second->tag, "first");
  // This shared pointer keeps the pool alive past the flush, so its Count can still be read
  // afterwards.
  auto pool = TypedPoolContainer<Token, Token>::Pool();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->Capacity(), 8);
  first->Dispose();
  EXPECT_EQ(pool->Count(), 1);
  EXPECT_EQ(Pooled::New<Token>([](Pool<Token>&) { return std::make_shared<Token>("x"); }), first);

  Pooled::FlushPooled<Token>();
  EXPECT_EQ(pool->Count(), 0);
  EXPECT_EQ((TypedPoolContainer<Token, Token>::Pool()), nullptr);
  Pooled::FlushPooled<Token>();  // nothing to flush
  auto third = Pooled::New<Token>([](Pool<Token>&) { return std::make_shared<Token>("third"); });
  EXPECT_EQ(third->tag, "third");

  // Another device has its own per-type pool.
  Eng::Device other;
  Eng::Device::Scope otherScope(other);
  EXPECT_EQ((TypedPoolContainer<Token, Token>::Pool()), nullptr);
  auto fourth = Pooled::New<Token>([](Pool<Token>&) { return std::make_shared<Token>("fourth"); });
  EXPECT_EQ(fourth->tag, "fourth");
}

TEST(PooledTest, TypedPoolContainerKeepsTheFirstSizes) {
  Eng::Device device;
  Eng::Device::Scope scope(device);
  // A local type serves as a key that no other test can share.
  struct Key {};
  int made = 0;
  auto maker = [&](Pool<Token>&) {
    ++made;
    return std::make_shared<Token>("k");
  };
  auto a = TypedPoolContainer<Key, Token>::Get(maker, 2, 2);
  EXPECT_EQ(made, 2);  // two pre-created, the top one taken
  EXPECT_EQ(a->taken, 1);
  // Takes the second pre-created token, so made stays at 2, and the sizes of 16 are ignored.
  TypedPoolContainer<Key, Token>::Get(maker, 16, 16);
  EXPECT_EQ(made, 2);
  EXPECT_EQ((TypedPoolContainer<Key, Token>::Pool()->Capacity()), 2);
  EXPECT_EQ((TypedPoolContainer<Token, Token>::Pool()), nullptr);  // another pair of types
}

TEST(PooledTest, RegisteredTypes) {
  RegisterCoreTypes();
  const auto& pooled = System::TypeOf<Pooled>();
  EXPECT_EQ(pooled.FullName(), "Quarn.Pooling.Pooled");
  // The flag comes from Pooled::Describe, which marks the type abstract at registration.
  EXPECT_TRUE(pooled.IsAbstract());
  EXPECT_TRUE(System::TypeOf<IPoolable>().IsAssignableFrom(pooled));
  EXPECT_TRUE(System::TypeOf<System::IDisposable>().IsAssignableFrom(pooled));
  EXPECT_TRUE(System::TypeOf<IPool>().IsInterface());
}

}  // namespace
}  // namespace Quarn::Pooling
