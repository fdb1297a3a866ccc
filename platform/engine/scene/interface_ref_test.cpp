/*
 * Checks how InterfaceRef follows the lifetime of its target, using one interface implemented by
 * both an engine component and a plain shared object. The component must read as none after the
 * sweep, and the shared object must live exactly as long as a strong reference holds it.
 */
#include "platform/engine/scene/interface_ref.h"

#include <gtest/gtest.h>

#include "platform/engine/scene/engine_test_support.h"

namespace Eng {
namespace {

class IGreeter {
 public:
  virtual ~IGreeter() = default;
  virtual int Greet() const = 0;
};

// Returns 1 where GreeterObject returns 2, so a result shows which kind of target was reached.
class GreeterComponent : public Behaviour, public IGreeter {
 public:
  int Greet() const override { return 1; }
};

class GreeterObject : public IGreeter {
 public:
  int Greet() const override { return 2; }
};

class InterfaceRefTest : public ::testing::Test {
 protected:
  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};
};

TEST_F(InterfaceRefTest, AnEngineObjectIsHeldByHandleAndReadsAsNoneOnceSwept) {
  auto component = SceneObject::Create("Greeter")->AddComponent<GreeterComponent>();
  InterfaceRef<IGreeter> ref(component);
  InterfaceRef<IGreeter> fromPointer = InterfaceRef<IGreeter>::FromPointer(component.Get());
  EXPECT_EQ(ref->Greet(), 1);
  EXPECT_TRUE(ref.IsEngineObject());
  EXPECT_EQ(ref.EngineObject(), component.Get());
  // The constructor and FromPointer must lead to the same identity.
  EXPECT_EQ(ref, fromPointer);
  EXPECT_EQ(ref.As<GreeterComponent>(), component.Get());
  Object::Destroy(component->Owner());
  // Destroy only marks the object; the sweep at the end of this frame makes the reference read as
  // none.
  device.StepFrame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_THROW(ref->Greet(), System::NullReferenceException);
}

TEST_F(InterfaceRefTest, ASharedObjectIsKeptAliveUnlessTheReferenceIsWeak) {
  auto object = std::make_shared<GreeterObject>();
  InterfaceRef<IGreeter> strong(object);
  InterfaceRef<IGreeter> weak = strong.Weak();
  EXPECT_EQ(strong, weak);
  EXPECT_TRUE(weak.Is(object.get()));
  // A weak reference owns nothing, yet LockShared can still reach the object.
  EXPECT_FALSE(weak.Shared());
  EXPECT_EQ(weak.LockShared().get(), object.get());
  std::weak_ptr<GreeterObject> watch = object;
  object.reset();
  EXPECT_FALSE(watch.expired()) << "the strong reference keeps it";
  EXPECT_EQ(weak->Greet(), 2);
  // Dropping the last strong reference frees the object, so the weak one expires with it.
  strong = nullptr;
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(weak);
  EXPECT_FALSE(InterfaceRef<IGreeter>());
}

}  // namespace
}  // namespace Eng
