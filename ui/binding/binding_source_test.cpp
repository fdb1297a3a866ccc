/*
 * Checks how binding sources list and find their properties, how contexts report a change of
 * source, and how the binding attributes filter targets and property types. The fixture registers
 * the test types once for the suite and gives each test a fresh device to hold its scene objects.
 * Most tests create a view model or component from the support header, compare the names of its
 * listed properties through NamesOf, then look up single ones through Named and compare pointers,
 * so that a copy would not pass for the property itself.
 */
#include "ui/binding/binding_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/render/texture.h"
#include "ui/binding/binding_test_support.h"

namespace UIBinding {
namespace {

using Base::BindingSource;
using Base::BindingSourceRef;
using Base::PropertyID;
using Base::PropertyPtr;
using Testing::Text;
using Lines = std::vector<std::string>;

// Leaves the custom id at its default; tests that need one build the PropertyID with a second
// argument.
PropertyID Named(const char* name) { return PropertyID(std::string(name)); }

// Keeps order and duplicates, so a comparison with the result checks both. Entries are
// dereferenced unchecked, so the list must hold no null.
Lines NamesOf(const std::vector<PropertyPtr>& properties) {
  Lines out;
  for (auto& p : properties) out.push_back(p->Name().value_or("<none>"));
  return out;
}

class BindingSourceTest : public ::testing::Test {
 protected:
  // Runs once before the first test, because sources find their fields and members by the names
  // given in the registered types' Describe functions.
  static void SetUpTestSuite() { Testing::RegisterBindingTestTypes(); }
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  // Declared after the device because members are built in this order and destroyed in reverse, so
  // the scope ends while its device still exists.
  Eng::Device::Scope scope{device};
};

TEST_F(BindingSourceTest, UnnamedPropertiesTakeTheirFieldNamesInDeclarationOrder) {
  auto vm = std::make_shared<Testing::PlainViewModel>();
  auto properties = vm->GetProperties();
  // Describe lists four fields: Name, IsSelected, Missing and plainNumber. Missing holds a null
  // pointer and plainNumber is a bare int, which leaves two. Neither property was given a name
  // when it was made, so the names seen here come from Describe.
  EXPECT_EQ(NamesOf(properties), (Lines{"Name", "IsSelected"}))
      << "the empty property field and the plain field are skipped";
  for (auto& p : properties) {
    EXPECT_TRUE(p->Owner().Is(vm)) << *p->Name();
    EXPECT_EQ(p->Owner().As<Testing::PlainViewModel>(), vm.get());
  }
  EXPECT_EQ(vm->GetProperty(Named("IsSelected")), vm->IsSelected);
  // The vector still shares ownership of the properties, so they outlive the view model and can be
  // asked for their owner.
  vm.reset();
  EXPECT_FALSE(properties[0]->Owner()) << "the owner is watched, not kept alive";
}

TEST_F(BindingSourceTest, ACreatorsNameIsKeptAndADerivedPropertyHidesTheBaseOne) {
  auto vm = std::make_shared<Testing::DerivedViewModel>();
  // The initializer of Title names its property "Name", so two entries carry that name. The
  // derived class's field is listed ahead of the base's, and the lookup below returns that one.
  EXPECT_EQ(NamesOf(vm->GetProperties()), (Lines{"Name", "Name", "IsSelected"}));
  EXPECT_EQ(vm->GetProperty(Named("Name")), vm->Title);
  EXPECT_EQ(vm->GetProperty(Named("Title")), nullptr) << "named by its creator, not its field";
}

TEST_F(BindingSourceTest, ACustomIdThatMatchesNothingFallsBackToTheName) {
  auto vm = std::make_shared<Testing::PlainViewModel>();
  // With id 4 on IsSelected, the lookups below go three ways: 9 matches no id, so the name "Name"
  // decides; 4 matches although "Other" names nothing; 5 and "Other" both miss, which gives null.
  vm->IsSelected->SetCustomID(4);
  EXPECT_EQ(vm->GetProperty(PropertyID(std::string("Name"), 9)), vm->Name);
  EXPECT_EQ(vm->GetProperty(PropertyID(std::string("Other"), 4)), vm->IsSelected);
  EXPECT_EQ(vm->GetProperty(PropertyID(std::string("Other"), 5)), nullptr);
  // The static form applies the lookup to a list that has already been collected.
  EXPECT_EQ(BindingSource::FindProperty(vm->GetProperties(), Named("Name")), vm->Name);
}

TEST_F(BindingSourceTest, APlainPublicMemberIsWrappedFreshOnEveryLookup) {
  auto vm = std::make_shared<Testing::PlainViewModel>();
  // Score is a member function registered through Property, not a property field. The lookup wraps
  // its current result, 12, in a new Property<int>; the cast is needed because GetProperty returns
  // the untyped base.
  auto first = std::dynamic_pointer_cast<Property<int>>(vm->GetProperty(Named("Score")));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Value(), 12);
  EXPECT_EQ(first->Name(), Text("Score"));
  vm->score = 13;
  EXPECT_EQ(first->Value(), 12) << "it does not follow the member";
  // The first wrapper is still held here, so the two pointers can differ only because a second
  // object was made, not because of reused memory.
  auto second = vm->GetProperty(Named("Score"));
  EXPECT_NE(second, first);
  EXPECT_EQ(NamesOf(vm->GetProperties()), (Lines{"Name", "IsSelected"})) << "never collected";
  EXPECT_EQ(vm->GetProperty(Named("Tags")), nullptr) << "a list member is no simple type";
  EXPECT_EQ(vm->GetProperty(Named("plainNumber")), nullptr) << "fields are not wrapped";
  EXPECT_EQ(vm->GetProperty(Named("")), nullptr);
}

TEST_F(BindingSourceTest, PropertiesForTypes) {
  struct Case {
    const System::TypeInfo* type;
    const char* expected;  // full type name of the made property, or null
  };
  // Five types get a property. double is not supported, and a null type gives null instead of an
  // exception.
  const std::vector<Case> cases = {
      {&System::TypeOf<std::int32_t>(), "UIBinding.Property`1[System.Int32]"},
      {&System::TypeOf<std::string>(), "UIBinding.Property`1[System.String]"},
      {&System::TypeOf<float>(), "UIBinding.Property`1[System.Single]"},
      {&System::TypeOf<bool>(), "UIBinding.Property`1[System.Boolean]"},
      {&System::TypeOf<Eng::Sprite>(), "UIBinding.Property`1[Engine.Sprite]"},
      {&System::TypeOf<double>(), nullptr},
      {nullptr, nullptr},
  };
  for (auto& c : cases) {
    auto made = BindingSource::CreatePropertyForSimplePropertyType(c.type, "p");
    if (!c.expected) {
      EXPECT_EQ(made, nullptr);
      continue;
    }
    ASSERT_TRUE(made) << c.expected;
    EXPECT_EQ(System::GetTypeOf(*made).FullName(), c.expected);
    EXPECT_EQ(made->Name(), Text("p"));
  }
  // This factory takes the type of the property itself, not of its value, so Named, which is no
  // property type, makes it throw.
  auto made = BindingSource::CreatePropertyForBindingPropertyType(
      System::TypeOf<ListProperty<Testing::NamedPtr>>(), "items");
  EXPECT_TRUE(std::dynamic_pointer_cast<ListProperty<Testing::NamedPtr>>(made));
  EXPECT_EQ(made->Name(), Text("items"));
  EXPECT_THROW(BindingSource::CreatePropertyForBindingPropertyType(
                   System::TypeOf<Testing::Named>(), "x"),
               System::InvalidCastException);

  // Works from the type, so the names are the field names: Title appears under its own name and
  // Missing is included, though it would be null in an instance. The flag adds the plain member
  // Score at the end, giving 5 entries against 4 without it. Tags stays out because a list is no
  // simple type.
  auto mock = BindingSource::CreateMockMemberProperties(
      System::TypeOf<Testing::DerivedViewModel>(), true);
  EXPECT_EQ(NamesOf(mock), (Lines{"Title", "Name", "IsSelected", "Missing", "Score"}));
  EXPECT_EQ(mock.size(),
            BindingSource::CreateMockMemberProperties(
                System::TypeOf<Testing::DerivedViewModel>(), false).size() + 1);
}

TEST_F(BindingSourceTest, AComponentSourceCollectsOnAwakeOrWhenListed) {
  auto object = Eng::SceneObject::Create("Screen");
  // Must come before AddComponent, which would otherwise wake the component and collect its
  // properties. The order of the next checks matters too: GetProperties does the collecting, so
  // the same lookup fails before it and succeeds after it.
  object->SetActive(false);
  auto screen = object->AddComponent<Testing::ScreenContext>();
  EXPECT_EQ(screen->GetProperty(Named("Count")), nullptr) << "not awake yet";
  EXPECT_EQ(NamesOf(screen->GetProperties()), (Lines{"m_visible", "Count"}));
  EXPECT_EQ(screen->GetProperty(Named("Count")), screen->Count);
  EXPECT_TRUE(screen->Count->Owner().Is(screen.Get()));

  // The object is active here, so the component wakes as it is added and the lookup works without
  // a call to GetProperties.
  auto awake = Eng::SceneObject::Create("Awake")->AddComponent<Testing::ScreenContext>();
  EXPECT_EQ(awake->GetProperty(Named("m_visible")), awake->m_visible);
  EXPECT_FALSE(awake->IsSourceSettable());
  EXPECT_TRUE(awake->Source().Is(awake.Get()));
  // Takes a share in the property first, since the component that holds it is destroyed with its
  // object on the next line.
  auto visible = awake->m_visible;
  Eng::Object::DestroyImmediate(awake->Owner());
  EXPECT_FALSE(visible->Owner()) << "a swept holder reads as none";
}

TEST_F(BindingSourceTest, DynamicPropertiesComeFirstInTheListButLastInLookups) {
  auto screen = Eng::SceneObject::Create("Screen")->AddComponent<Testing::DynamicScreen>();
  EXPECT_EQ(NamesOf(screen->GetProperties()), (Lines{"Score", "Count"}));
  auto score = std::dynamic_pointer_cast<Property<int>>(screen->GetProperty(Named("Score")));
  ASSERT_TRUE(score);
  EXPECT_EQ(score, screen->Dynamic()[0]);
  // Two properties now answer to "Score", the member and the dynamic one. From here on the dynamic
  // one is reached through the score pointer, as a lookup by name gives Count.
  screen->Count->SetName(std::string("Score"));
  EXPECT_EQ(screen->GetProperty(Named("Score")), screen->Count) << "the members are asked first";

  auto vm = std::make_shared<Testing::PlainViewModel>();
  screen->SetDynamicSource(vm);
  EXPECT_EQ(score->Value(), 12) << "copied from the member of the same name";
  EXPECT_THROW(screen->SetDynamicSource(nullptr), System::NullReferenceException);
}

TEST_F(BindingSourceTest, SettingTheSourceOfAComponentSourceOnlyRaisesAnEmptyChange) {
  auto screen = Eng::SceneObject::Create("Screen")->AddComponent<Testing::ScreenContext>();
  Lines trace;
  // An entry tells who raised the event and whether the old and new sources were set, so "self -
  // -" is the screen reporting a change with both sides empty.
  screen->SourceChanged().Subscribe([&](Base::IBindingContext& context, const Base::SourceChange& c) {
    trace.push_back(std::string(&context == screen.Get() ? "self" : "other") +
                    (c.OldValue ? " old" : " -") + (c.NewValue ? " new" : " -"));
  });
  auto other = std::make_shared<Testing::PlainViewModel>();
  // The given source is dropped: the event fires once, but the screen remains its own source.
  screen->SetSource(BindingSourceRef(other));
  EXPECT_EQ(trace, (Lines{"self - -"}));
  EXPECT_TRUE(screen->Source().Is(screen.Get()));
}

TEST_F(BindingSourceTest, ADynamicContextRaisesOnEverySetEvenOfTheSameSource) {
  auto context =
      Eng::SceneObject::Create("Row")->AddComponent<Base::DynamicBindingContextBehaviour>();
  EXPECT_TRUE(context->IsSourceSettable());
  EXPECT_FALSE(context->Source());
  auto a = std::make_shared<Testing::PlainViewModel>();
  auto b = std::make_shared<Testing::PlainViewModel>();
  Lines trace;
  // Tests for none first; any source other than a is then reported as b, which is enough for the
  // two used here.
  auto name = [&](const BindingSourceRef& s) {
    return !s ? std::string("-") : s.Is(a.get()) ? std::string("a") : std::string("b");
  };
  context->SourceChanged().Subscribe([&](Base::IBindingContext&, const Base::SourceChange& c) {
    trace.push_back(name(c.OldValue) + ">" + name(c.NewValue));
  });
  // Setting a twice gives "a>a", so handlers cannot take an event as proof that the source
  // differs. Clearing the source raises one as well.
  context->SetSource(BindingSourceRef(a));
  context->SetSource(BindingSourceRef(a));
  context->SetSource(BindingSourceRef(b));
  context->SetSource(nullptr);
  EXPECT_EQ(trace, (Lines{"->a", "a>a", "a>b", "b>-"}));
}

TEST_F(BindingSourceTest, AHandlerServesTheContextObjectsOwnProperties) {
  auto informer = Eng::SceneObject::Create("View")->AddComponent<Testing::InformerContext>();
  // InformerContext is no binding source itself; its Source() makes a handler on first use and
  // returns that. The handler passes on the component's own property objects, whose owner is the
  // component and not the handler.
  auto source = informer->Source();
  ASSERT_TRUE(source);
  EXPECT_EQ(NamesOf(source->GetProperties()), (Lines{"Lives"}));
  EXPECT_EQ(source->GetProperty(Named("Lives")), informer->Lives);
  EXPECT_EQ(source->GetProperty(Named("Score")), nullptr) << "no plain-member fallback";
  EXPECT_TRUE(informer->Lives->Owner().Is(informer.Get()));
}

TEST_F(BindingSourceTest, SourcesInTheirUntypedForm) {
  auto vm = std::make_shared<Testing::PlainViewModel>();
  auto asObject = Base::SourceToObject(BindingSourceRef(vm));
  EXPECT_TRUE(Base::SourceFromObject(asObject).Is(vm.get()));
  // The untyped form also fits a property typed as the concrete view model, which then shares the
  // same object.
  Property<std::shared_ptr<Testing::PlainViewModel>> holder;
  holder.SetObjectValue(asObject);
  EXPECT_EQ(holder.Value(), vm);
  // A value that is no object and an object that is no source both give an empty reference instead
  // of throwing.
  EXPECT_FALSE(Base::SourceFromObject(std::any(3)));
  EXPECT_FALSE(Base::SourceFromObject(System::ObjectPtr::From(std::make_shared<Testing::Named>())));

  auto screen = Eng::SceneObject::Create("Screen")->AddComponent<Testing::ScreenContext>();
  auto screenObject = Base::SourceToObject(BindingSourceRef(screen.Get()));
  EXPECT_TRUE(Base::SourceFromObject(screenObject).Is(screen.Get()));
}

TEST_F(BindingSourceTest, Attributes) {
  auto object = Eng::SceneObject::Create("Target");
  // The target has a Transform but no ScreenContext, so one of the two types yields an entry and
  // the other is passed over.
  AllowedBindingTypeTargetAttribute types(
      {&System::TypeOf<Testing::ScreenContext>(), &System::TypeOf<Eng::Transform>()});
  AllowedBindingTypeTargetAttribute missing({&System::TypeOf<Testing::ScreenContext>()});
  EXPECT_EQ(missing.GetTargets(object.Get()), std::nullopt) << "none, not an empty array";
  auto found = types.GetTargets(object.Get());
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 1u);
  EXPECT_EQ((*found)[0].Get(), object->GetTransform().Get());
  auto alone = AllowedBindingSceneObjectTargetAttribute().GetTargets(object.Get());
  ASSERT_TRUE(alone);
  EXPECT_EQ((*alone)[0].Get(), object.Get());

  Property<int> number;
  ListProperty<int> numbers;
  // Goes by the value type of a single-value property: int passes and float fails. A list of int
  // fails as well and needs the list attribute below, which in turn refuses the single value.
  AllowedBindingPropertyTypesAttribute ints({&System::TypeOf<std::int32_t>()});
  EXPECT_TRUE(ints.IsPropertyValidForBinding(number));
  EXPECT_FALSE(ints.IsPropertyValidForBinding(Property<float>()));
  EXPECT_FALSE(ints.IsPropertyValidForBinding(numbers)) << "a list property is no Property<T> itself";
  EXPECT_TRUE(BindingPropertyListTypeAttribute().IsPropertyValidForBinding(numbers));
  EXPECT_FALSE(BindingPropertyListTypeAttribute().IsPropertyValidForBinding(number));
  EXPECT_TRUE(BindingPropertyTypesAllAttribute().IsPropertyValidForBinding(number));
}

}  // namespace
}  // namespace UIBinding
