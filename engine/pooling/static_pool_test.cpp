/*
 * Exercises the pool registry through its users: keyed pools, template copies, coloured materials,
 * pooled components and containers. Each test runs on its own device, so no registered pool
 * carries over from one test to the next. Most checks follow one cycle: take an item, return or
 * dispose it, then compare free counts or object identity to see whether it was reused. Checks on
 * destroyed objects first step the device a frame.
 */
#include "engine/pooling/static_pool.h"

#include <gtest/gtest.h>

#include "engine/engine_integration_types.h"
#include "engine/engine_util.h"
#include "engine/pooling/pooled_component.h"
#include "engine/pooling/scene_object_container.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/exceptions.h"

namespace PoolTests {

// A pooled component that stays pooled (its kind clears DestroyOnReturn).
class Spark : public Quarn::Engine::PooledComponent {
 public:
  // Left at the default of true, Dispose would destroy a Spark even when it has a live pool.
  Spark() { DestroyOnReturn = false; }
};
// One that keeps the default (destroyed on return).
class Flash : public Quarn::Engine::PooledComponent {};

SYSTEM_TYPE_REGISTRATION(RegisterPoolTestTypes, "EngineLayerPoolTests", module,
                         Quarn::Engine::RegisterEngineIntegrationTypes) {
  module.Class<Spark, Quarn::Engine::PooledComponent>("PoolTests.Spark");
  module.Class<Flash, Quarn::Engine::PooledComponent>("PoolTests.Flash");
}

}  // namespace PoolTests

namespace Quarn::Pooling {
namespace {

using Eng::Handle;
using Eng::SceneObject;
using PoolTests::Flash;
using PoolTests::Spark;

struct Mesh {
  int id = 0;
};

class StaticPoolTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so registration happens with the device and its scope
  // already in place.
  StaticPoolTest() { PoolTests::RegisterPoolTestTypes(); }
  Eng::Device device{Eng::Testing::FixedStepOptions("pool")};
  // Declared after the device, so it is torn down first.
  Eng::Device::Scope scope{device};
  int made = 0;
  ResourcePool<Mesh>::Constructor Maker() {
    // Ids count up from 1, and the captured fixture must outlive any pool that still calls this
    // lambda.
    return [this](ResourcePool<Mesh>&) { return std::make_shared<Mesh>(Mesh{++made}); };
  }
  std::shared_ptr<ResourcePool<Mesh>> NewPool() { return std::make_shared<ResourcePool<Mesh>>(Maker(), 2, 0); }
  // An active template object with a component of type T.
  template <class T>
  Handle<T> Template(const std::string& name) {
    auto object = SceneObject::Create(name);
    // Position and rotation differ from the defaults, so a clone that failed to take them over
    // would show.
    object->GetTransform()->SetLocalPosition({1, 2, 3});
    object->GetTransform()->SetLocalRotation(Eng::Quaternion::Euler(0, 0, 30));
    object->GetTransform()->SetLocalScale({2, 2, 2});
    return object->AddComponent<T>();
  }
};

TEST_F(StaticPoolTest, KeyedResourcePools) {
  auto key = std::make_shared<int>(1);
  EXPECT_EQ(StaticPool::GetResourcePool<Mesh>(key), nullptr);
  std::shared_ptr<ResourcePool<Mesh>> found;
  EXPECT_FALSE(StaticPool::TryGetPool(key, found));
  auto p1 = NewPool(), p2 = NewPool();
  StaticPool::SetPool<Mesh>(key, p1);
  // The key is already taken, so this second call leaves p1 registered.
  StaticPool::SetPool<Mesh>(key, p2);
  EXPECT_EQ(StaticPool::GetResourcePool<Mesh>(key), p1);
  EXPECT_TRUE(StaticPool::TryGetPool(key, found));
  EXPECT_EQ(found, p1);
  // Another plain object, even an equal one, is another key; texts compare
  // by value.
  EXPECT_EQ(StaticPool::GetResourcePool<Mesh>(std::make_shared<int>(1)), nullptr);
  // The key is stored from a literal and looked up from a std::string; both become text keys with
  // equal content.
  StaticPool::SetPool<Mesh>("meshes", p2);
  EXPECT_EQ(StaticPool::GetResourcePool<Mesh>(std::string("meshes")), p2);
  // The key exists but its pool holds Mesh, so the typed cast throws instead of giving null.
  EXPECT_THROW(StaticPool::GetResourcePool<int>(key), System::InvalidCastException);

  // Two of the five places are filled at creation, which brings made from 0 to 2.
  auto created = StaticPool::GetResourcePool<Mesh>(std::string("made"), Maker(), 5, 2);
  EXPECT_EQ(created->Count(), 2);
  EXPECT_EQ(created->Capacity(), 5);
  // An existing pool ignores the new sizes and maker; made staying at 2 confirms that nothing more
  // was built.
  EXPECT_EQ(StaticPool::GetResourcePool<Mesh>(std::string("made"), Maker(), 9, 9), created);
  EXPECT_EQ(made, 2);

  StaticPool::Clear();
  EXPECT_EQ(StaticPool::GetResourcePool<Mesh>(key), nullptr);
}

TEST_F(StaticPoolTest, KeyedItemPoolsAndTemplateResourcePools) {
  struct Item : Pooled {};
  auto pool = StaticPool::GetPool<Item>(std::type_index(typeid(Item)), [](Pool<Item>&) {
    return std::make_shared<Item>();
  });
  EXPECT_EQ(pool->Capacity(), 2);
  // A null maker is fine here, because it is only stored when the key has no pool yet.
  EXPECT_EQ(StaticPool::GetPool<Item>(std::type_index(typeid(Item)), nullptr), pool);
  auto item = pool->Get();
  item->Dispose();
  EXPECT_EQ(pool->Count(), 1);

  auto templ = SceneObject::Create("tile");
  auto byTemplate = StaticPool::GetResourcePool<Mesh>(*templ, Maker());
  EXPECT_EQ(byTemplate->Capacity(), 2);
  EXPECT_EQ(StaticPool::GetResourcePool<Mesh>(*templ, Maker()), byTemplate);
  // The name matches, but the key is the template's identity, so a second "tile" gets a pool of
  // its own.
  EXPECT_NE(StaticPool::GetResourcePool<Mesh>(*SceneObject::Create("tile"), Maker()), byTemplate);
}

TEST_F(StaticPoolTest, TemplateCopiesComeBackFromThePool) {
  auto templ = SceneObject::Create("crate");
  auto loose = SceneObject::Create("loose");
  StaticPool::ReturnPooledTemplateInstance(*templ, loose);  // no pool yet: nothing
  auto first = StaticPool::CloneFromPool(*templ);
  // Had the early return been kept, this first clone would have been loose.
  EXPECT_NE(first.Get(), loose.Get());
  EXPECT_EQ(first->Name(), "crate");
  EXPECT_EQ(StaticPool::GetSceneObjectPool(*templ)->Capacity(), 32);
  // The pool now exists and takes loose, although it never made that object.
  StaticPool::ReturnPooledTemplateInstance(*templ, loose);
  EXPECT_EQ(StaticPool::CloneFromPool(*templ).Get(), loose.Get());
  // Loose is out again and first was never returned, so the free list is empty and a new copy is
  // made.
  EXPECT_NE(StaticPool::CloneFromPool(*templ).Get(), first.Get());

  auto pool = StaticPool::GetSceneObjectPool(*templ);
  pool->Return(first);
  StaticPool::ClearAndDestroy(*pool);
  EXPECT_EQ(pool->Count(), 0);
  // The frame step lets the requested destroy take effect before the handle is checked.
  device.StepFrame();
  EXPECT_FALSE(first);
}

TEST_F(StaticPoolTest, ColouredMaterialsAreCachedPerTemplateAndColours) {
  auto templ = Eng::Material::Create("Glow");
  Engine::EngineUtil::MaterialCache cache;
  const Eng::Color red(1, 0, 0, 1), white(1, 1, 1, 1), blue(0, 0, 1, 1);
  auto a = Engine::EngineUtil::GetFromPool(cache, *templ, "_Color", red, "_GlowColor", white);
  // Same template and colours, so the same key: this is a hit and returns the material made for a.
  auto b = Engine::EngineUtil::GetFromPool(cache, *templ, "_Color", red, "_GlowColor", white);
  auto c = Engine::EngineUtil::GetFromPool(cache, *templ, "_Color", blue, "_GlowColor", white);
  EXPECT_EQ(a.Get(), b.Get());
  EXPECT_NE(a.Get(), c.Get());
  EXPECT_NE(a.Get(), templ.Get());
  EXPECT_TRUE(a->GetColor("_Color").Equals(red));
  EXPECT_TRUE(a->GetColor("_GlowColor").Equals(white));
  EXPECT_TRUE(c->MainColor().Equals(blue));
  // The colours were set on the copies, so the template never gained the property.
  EXPECT_FALSE(templ->HasProperty("_Color"));
  // Three requests leave two entries, one for red with white and one for blue with white.
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(Engine::EngineUtil::MaterialHash(*templ, red, white),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(templ->GetInstanceID()) ^
                                      (static_cast<std::uint32_t>(red.GetHashCode()) +
                                       static_cast<std::uint32_t>(white.GetHashCode()))));
}

TEST_F(StaticPoolTest, PooledComponentsWaitInactiveUnderTheHolder) {
  // Has to come before the holder is read, which is empty until then.
  StaticPool::Initialize();
  auto holder = StaticPool::PoolObjectTransform();
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->Name(), "[Static Pool]");
  EXPECT_EQ(holder->GetSceneObject()->GetScene().Name(), "DontDestroyOnLoad");

  auto templ = Template<Spark>("spark");
  auto parent = SceneObject::Create("parent");
  // Keeping world values alone would put the copy at local (-9, 2, 3) under this parent, so the
  // (1, 2, 3) expected below proves that the template's local position is applied afterwards.
  parent->GetTransform()->SetPosition({10, 0, 0});
  auto copy = StaticPool::ClonePooled(*templ, parent->TransformPtr());
  EXPECT_NE(copy.Get(), templ.Get());
  EXPECT_EQ(copy->GetTransform()->ParentPtr(), parent->TransformPtr());
  EXPECT_TRUE(copy->GetTransform()->LocalPosition().Equals({1, 2, 3}));
  EXPECT_TRUE(copy->GetTransform()->LocalRotation() == Eng::Quaternion::Euler(0, 0, 30));
  // Compares the transform cached in Awake with the live one.
  EXPECT_TRUE(copy->Transform() == copy->GetTransform().Get());

  copy->Dispose();
  EXPECT_FALSE(copy->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(copy->GetTransform()->ParentPtr(), holder.Get());
  auto again = StaticPool::ClonePooled(*templ);
  // The disposed copy was the only free item, so taking again must yield it, reactivated by
  // OnTaken.
  EXPECT_EQ(again.Get(), copy.Get());
  EXPECT_TRUE(again->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(StaticPool::GetComponentPool(*templ)->Capacity(), 32);
}

TEST_F(StaticPoolTest, DisposingDestroysWithoutAPoolOrWithDestroyOnReturn) {
  auto templ = Template<Flash>("flash");
  auto copy = StaticPool::ClonePooled(*templ);
  // Shows that a pool is linked, so the destruction below is due to DestroyOnReturn alone.
  ASSERT_NE(copy->OwningPool(), nullptr);
  copy->Dispose();
  EXPECT_EQ(StaticPool::GetComponentPool(*templ)->Count(), 0);
  device.StepFrame();
  EXPECT_FALSE(copy);

  // Added directly, this Spark never received OnCreated and has no pool link, so it is destroyed
  // although its DestroyOnReturn is false.
  auto loose = SceneObject::Create("loose")->AddComponent<Spark>();
  loose->Dispose();  // no pool: destroyed
  device.StepFrame();
  EXPECT_FALSE(loose);
}

TEST_F(StaticPoolTest, ClearingComponentPoolsLeavesCopiesInUse) {
  auto one = Template<Spark>("one");
  auto two = Template<Spark>("two");
  auto idle = StaticPool::ClonePooled(*one);
  // Taken while idle is still out, so it is a second copy of the same template.
  auto used = StaticPool::ClonePooled(*one);
  auto idleTwo = StaticPool::ClonePooled(*two);
  idle->Dispose();
  idleTwo->Dispose();
  int asked = 0;
  StaticPool::ClearComponentPool<Spark>([&](Spark&) {
    ++asked;
    return true;
  });
  // The predicate is asked once for each template, not for each of the three copies.
  EXPECT_EQ(asked, 2);
  device.StepFrame();
  EXPECT_FALSE(idle);
  EXPECT_FALSE(idleTwo);
  // An assertion that stops the test, since used is dereferenced below.
  ASSERT_TRUE(used);
  auto pool = StaticPool::GetComponentPool(*one);
  EXPECT_EQ(pool->Count(), 0);
  // Clearing emptied the pool but kept it registered, so a copy that was in use can still come
  // back.
  used->Dispose();
  EXPECT_EQ(pool->Count(), 1);

  // The context form picks templates by the predicate.
  auto again = StaticPool::ClonePooled(*two);
  again->Dispose();
  std::string wanted = "two";
  StaticPool::ClearComponentPool<Spark, std::string>(
      [](Spark& t, const std::string& name) { return t.Name() == name; }, wanted);
  // The predicate rejects template "one", so its returned copy stays free.
  EXPECT_EQ(pool->Count(), 1);
  EXPECT_EQ(StaticPool::GetComponentPool(*two)->Count(), 0);
}

TEST_F(StaticPoolTest, SceneObjectContainersDeactivateTheirObjectOnDispose) {
  struct Holder : Engine::ComponentContainer<Spark> {};
  auto holderPool = std::make_shared<Pool<Holder>>([](Pool<Holder>&) { return std::make_shared<Holder>(); }, 2, 0);
  auto holder = holderPool->Get();
  auto object = SceneObject::Create("held");
  holder->SetSceneObject(object);
  holder->Component = object->AddComponent<Spark>();
  EXPECT_TRUE(holder->Transform == object->GetTransform());
  // A second reference, so holder stays usable after the field is cleared.
  std::shared_ptr<Holder> field = holder;
  StaticPool::ReturnFieldToPool(field);
  EXPECT_EQ(field, nullptr);
  EXPECT_EQ(holderPool->Count(), 1);
  EXPECT_FALSE(object->ActiveSelf());
  // Disposal only deactivated the object; the container still holds it and can destroy it.
  holder->Destroy();
  device.StepFrame();
  EXPECT_FALSE(object);
}

}  // namespace
}  // namespace Quarn::Pooling
