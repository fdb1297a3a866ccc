// Properties and list properties of engine handles and of interface
// references: none in the untyped get and set and in the text forms, and a
// destroyed engine object reading as none.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/render/texture.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/interface_ref.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/ui_graphics.h"
#include "ui/binding/binding_test_support.h"
#include "ui/binding/list_property.h"
#include "ui/binding/property.h"

namespace UIBinding {
namespace {

using Eng::Handle;
using SourceRef = Eng::InterfaceRef<Base::IBindingSource>;

// Every test runs inside an engine device, because sprites, images and components are engine
// objects. Registration happens once for the suite, while the device is new for each test.
class ReferencePropertiesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Testing::RegisterBindingTestTypes(); }
  template <class P>
  static int& Raises(P& property) {
    // The subscriber keeps the counter alive, so the reference must not be used after the property
    // is gone.
    auto counter = std::make_shared<int>(0);
    property.OnValueChanged.Subscribe([counter](Base::Property&) { ++*counter; });
    return *counter;
  }

  // Must stay declared before the scope, which is built from it. Members are destroyed in reverse
  // order, so the scope ends while the device still exists.
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
};

// The raise count runs through the whole test: 1 for the first sprite, 2 for the none handle, 3
// for the sprite again, 4 for the empty any and 5 for the last sprite. Inserting a set in the
// middle shifts all later expectations.
TEST_F(ReferencePropertiesTest, AnEngineHandleIsNoneUntypedAndInItsTexts) {
  Property<Handle<Eng::Sprite>> property;
  int& raises = Raises(property);
  EXPECT_FALSE(property.ObjectValue().has_value()) << "none is an empty object";
  EXPECT_FALSE(property.ValueToString().has_value());
  EXPECT_EQ(property.ValueToString("[{0}]"), "[]");

  auto texture = Eng::Texture2D::Create(4, 4, "Sheet");
  auto sprite = Eng::Sprite::Create(texture, Eng::Rect(0, 0, 4, 4), Eng::Vector2(0.5f, 0.5f));
  sprite->SetName("Star");
  property.SetValue(sprite);
  EXPECT_EQ(raises, 1);
  const std::any object = property.ObjectValue();
  // The untyped form is a handle of the base type Eng::Object, whatever the property's own type
  // is. std::any_cast needs the exact type, so a cast to a sprite handle would throw.
  ASSERT_EQ(object.type(), typeid(Handle<Eng::Object>));
  EXPECT_EQ(std::any_cast<Handle<Eng::Object>>(object).Get(), sprite.Get());
  // The object's own text (the engine's objects give their type's name).
  EXPECT_EQ(property.ValueToString(), std::optional<std::string>("Engine.Sprite"));

  // The untyped set takes none (empty, or a none handle) and other objects
  // only when they are sprites.
  property.SetObjectValue(std::any(Handle<Eng::Object>()));
  EXPECT_FALSE(property.Value());
  EXPECT_EQ(raises, 2);
  property.SetObjectValue(std::any(Handle<Eng::Object>(sprite)));
  EXPECT_EQ(property.Value(), sprite);
  // A texture is also an Eng::Object, so only the check of the actual object can refuse it.
  EXPECT_THROW(property.SetObjectValue(std::any(Handle<Eng::Object>(texture))), System::InvalidCastException);
  EXPECT_EQ(property.Value(), sprite) << "a refused set changes nothing";
  property.SetObjectValue(std::any());
  EXPECT_FALSE(property.Value());
  EXPECT_EQ(raises, 4);

  // None to none raises nothing; a destroyed object reads as none.
  property.SetValue(nullptr);
  // The property was already none after the empty any, so the count stays at 4.
  EXPECT_EQ(raises, 4);
  property.SetValue(sprite);
  Eng::Object::DestroyImmediate(sprite.Get());
  EXPECT_FALSE(property.ObjectValue().has_value());
  EXPECT_FALSE(property.ValueToString().has_value());
  // The property still holds the handle of the destroyed sprite, yet that compares equal to null,
  // so clearing it is not a change and the count stays at the 5 reached by the set before the
  // destruction.
  property.SetValue(nullptr);
  EXPECT_EQ(raises, 5) << "a swept handle counts as none";
}

TEST_F(ReferencePropertiesTest, AnInterfaceReferenceIsNoneUntypedAndInItsTexts) {
  Property<SourceRef> property;
  int& raises = Raises(property);
  EXPECT_FALSE(property.ObjectValue().has_value());
  EXPECT_FALSE(property.ValueToString().has_value());
  EXPECT_EQ(property.ValueToString("<{0}>"), "<>");

  auto model = std::make_shared<Testing::CounterViewModel>(2);
  property.SetValue(SourceRef(model));
  EXPECT_EQ(raises, 1);
  // This is a second reference built from the same model. It compares by the object behind it, so
  // nothing is raised.
  property.SetValue(SourceRef(model));
  EXPECT_EQ(raises, 1) << "the same object";
  ASSERT_TRUE(property.ObjectValue().has_value());
  EXPECT_TRUE(property.ValueToString().has_value());

  // A component behind the interface: held by handle, none once destroyed.
  auto object = Eng::SceneObject::Create("Screen");
  auto screen = object->AddComponent<Testing::ScreenContext>();
  property.SetObjectValue(std::any(SourceRef(screen.Get())));
  EXPECT_EQ(raises, 2);
  // The expected pointer is cast to the interface first, so that both sides are compared as the
  // same interface type.
  EXPECT_EQ(property.Value().Get(), static_cast<Base::IBindingSource*>(screen.Get()));
  property.SetObjectValue(std::any());
  EXPECT_FALSE(property.Value());
  // A value that is not a reference at all is refused with an exception instead of being taken as
  // none.
  EXPECT_THROW(property.SetObjectValue(std::any(42)), System::InvalidCastException);
  property.SetValue(SourceRef(screen.Get()));
  // Destroying the scene object takes its component along, and the property then reads as none
  // without being set.
  Eng::Object::DestroyImmediate(object.Get());
  EXPECT_FALSE(property.ObjectValue().has_value());
  EXPECT_FALSE(property.ValueToString().has_value());
}

// None is treated differently by adding and by replacing: AddObject refuses it with -1 and leaves
// the count alone, while SetObjectAt may put none into an existing slot.
TEST_F(ReferencePropertiesTest, ListsOfHandlesAndReferencesTreatNoneAsNoElement) {
  ListProperty<Handle<Eng::Image>> images;
  std::vector<std::string> events;
  (void)images.OnElementChanged.Subscribe([&](int index, const std::any& element) {
    // Only replacements reach this trace. The AddRange below leaves no line, as the two events
    // expected later show.
    events.push_back(std::to_string(index) + (element.has_value() ? " image" : " none"));
  });
  auto a = Eng::SceneObject::Create("A")->AddComponent<Eng::Image>();
  auto b = Eng::SceneObject::Create("B")->AddComponent<Eng::Image>();
  images.AddRange({a, b});
  EXPECT_EQ(images.AddObject(std::any()), -1) << "none is no element";
  EXPECT_EQ(images.AddObject(std::any(Handle<Eng::Object>())), -1);
  EXPECT_EQ(images.Count(), 2);
  EXPECT_EQ(images.IndexOfObject(std::any(Handle<Eng::Object>(b))), 1);
  EXPECT_EQ(std::any_cast<Handle<Eng::Object>>(images.ObjectAt(0)).Get(), a.Get());
  // An index past the end reads as none instead of throwing; the list has two elements here.
  EXPECT_FALSE(images.ObjectAt(5).has_value());
  images.SetObjectAt(1, std::any());
  images.SetObjectAt(1, std::any());  // the same none: no change
  // Slot 0 now holds b and slot 1 is none, which is why destroying b's owner below must empty slot
  // 0.
  images.SetObjectAt(0, std::any(Handle<Eng::Object>(b)));
  EXPECT_EQ(events, (std::vector<std::string>{"1 none", "0 image"}));
  EXPECT_THROW(images.SetObjectAt(0, std::any(std::string("x"))), System::InvalidCastException);
  Eng::Object::DestroyImmediate(b->Owner());
  EXPECT_FALSE(images.ObjectAt(0).has_value()) << "a destroyed element reads as none";

  ListProperty<SourceRef> sources;
  auto model = std::make_shared<Testing::CounterViewModel>();
  EXPECT_EQ(sources.AddObject(std::any()), -1);
  EXPECT_EQ(sources.AddObject(std::any(SourceRef(model))), 0);
  EXPECT_EQ(sources.IndexOfObject(std::any(SourceRef(model))), 0);
  // Searching for none gives -1, the same answer as for an element that is not in the list.
  EXPECT_EQ(sources.IndexOfObject(std::any()), -1);
  // The slot stays but its reference is now none, and both the typed and the untyped read must
  // show that.
  sources.SetObjectAt(0, std::any());
  EXPECT_FALSE(sources.At(0));
  EXPECT_FALSE(sources.ObjectAt(0).has_value());
}

}  // namespace
}  // namespace UIBinding
