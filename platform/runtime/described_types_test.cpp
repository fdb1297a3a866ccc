// Classes that describe themselves in their own body: identity, private
// members, the registration order of ModuleBuilder::Types, and other member
// visitors reading the same list.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/runtime/disposable.h"
#include "platform/runtime/type_registry.h"

namespace Zoo {

// Inheritance is virtual here and in Animal, so an object holds a single IDisposable however many
// interfaces lead to it.
class IAnimal : public virtual System::IDisposable {
  SYSTEM_INTERFACE(IAnimal, "Zoo.IAnimal", System::IDisposable)

 public:
  virtual std::string Sound() const = 0;
};

struct Spot {
  SYSTEM_STRUCT(Spot, "Zoo.Spot")

 public:
  static void Describe(auto& t) { t.Field("X", &Spot::X).Field("Y", &Spot::Y); }
  int X = 0;
  int Y = 0;
};

class Animal : public virtual IAnimal {
  SYSTEM_CLASS(Animal, "Zoo.Animal", System::Object, IAnimal)

 public:
  void Dispose() override {}
  std::string Sound() const override { return "..."; }
  int Legs() const { return _legs; }
  static void Describe(auto& t) {
    // Rows are recorded in the order of these calls, which the tests below compare exactly. Legs
    // is a property read through its getter, so visitors that collect only fields do not see it.
    t.Field("_name", &Animal::_name, {.access = System::MemberAccess::Private})
        .Field("_legs", &Animal::_legs)
        .Property("Legs", &Animal::Legs);
  }

 private:
  std::string _name = "animal";
  int _legs = 4;
};

// No members of its own: the base's Describe must not be taken for its own.
class Cat : public Animal {
  // The macro declares a Describe(NoMembers) in this class. That name hides Animal's Describe, so
  // a visitor offered to Cat finds no list there instead of reading Animal's rows a second time.
  SYSTEM_CLASS(Cat, "Zoo.Cat", Animal)

 public:
  std::string Sound() const override { return "meow"; }
};

// Describe and both fields are private; the friend declaration inside the macro is what lets
// System::Described reach them.
class Bird final : public Cat {
  SYSTEM_CLASS(Bird, "Zoo.Bird", Cat)
  static void Describe(auto& t) { t.Field("_wings", &Bird::_wings).Field("_home", &Bird::_home); }

  int _wings = 2;
  Spot _home;

 public:
  int Wings() const { return _wings; }
};

// The full name is that of the open definition. The argument list completes it for each closed
// type, as in "Zoo.Cage`1[System.String]".
template <class T>
class Cage : public Animal {
  SYSTEM_GENERIC_CLASS(Cage, "Zoo.Cage`1", Animal)
  SYSTEM_TYPE_ARGUMENTS(T)

 public:
  static void Describe(auto& t) { t.Field("Inside", &Cage::Inside); }
  T Inside{};
};

// A value-struct template: its closed types are value types.
template <class T>
struct Crate {
  SYSTEM_GENERIC_STRUCT(Crate, "Zoo.Crate`1")
  SYSTEM_TYPE_ARGUMENTS(T)

  static void Describe(auto& t) { t.Field("Item", &Crate::Item); }
  // The braces value-initialize the item, so a new Crate of an integer holds 0.
  T Item{};
};

// A visitor of another kind: collects the names of the Field rows.
struct FieldNames : System::MemberVisitor<FieldNames> {
  // Only Field is replaced. The Property call in Animal's list resolves to the MemberVisitor base
  // and adds no name.
  template <class C, class V>
  FieldNames& Field(std::string name, V C::*, System::MemberOptions = {}) {
    names.push_back(std::move(name));
    // Returning this visitor keeps a chained Field call on it, so the next row is collected too.
    return *this;
  }
  std::vector<std::string> names;
};

void RegisterZooTypes();
SYSTEM_TYPE_REGISTRATION(RegisterZooTypes, "Tests.Zoo", module) {
  // Interfaces and bases come before the types that use them, and the module keeps this order.
  module.Types<IAnimal, Spot, Animal, Cat, Bird>();
  // Only the open definition is entered here; closed types such as Cage<std::string> are asked for
  // through TypeOf.
  module.GenericDefinition("Zoo.Cage`1");
}

// Gathers the rows a type lists itself, in list order, leaving out those of its bases.
std::vector<std::string> OwnMemberNames(const System::TypeInfo& type) {
  std::vector<std::string> names;
  for (const auto* member : type.DeclaredMembers()) names.push_back(member->Name());
  return names;
}

TEST(DescribedTypesTest, IdentityBasesAndInterfacesComeFromTheClassBody) {
  RegisterZooTypes();
  const auto& bird = System::TypeOf<Bird>();
  EXPECT_EQ(bird.FullName(), "Zoo.Bird");
  ASSERT_NE(bird.BaseType(), nullptr);
  EXPECT_EQ(bird.BaseType(), &System::TypeOf<Cat>());
  EXPECT_EQ(System::TypeOf<Cat>().BaseType(), &System::TypeOf<Animal>());
  EXPECT_TRUE(System::TypeOf<IAnimal>().IsAssignableFrom(bird));
  EXPECT_TRUE(System::TypeOf<IAnimal>().IsInterface());
  EXPECT_TRUE(System::TypeOf<Spot>().IsValueType());
  // Creates the Cat from its type description and returns it as the interface, so the virtual call
  // must reach Cat's own Sound.
  auto cat = System::CreateInstanceAs<IAnimal>(System::TypeOf<Cat>());
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(cat->Sound(), "meow");
}

TEST(DescribedTypesTest, ModuleListsTheTypesInTheGivenOrder) {
  RegisterZooTypes();
  const auto* module = System::TypeRegistry::Instance().FindModule("Tests.Zoo");
  ASSERT_NE(module, nullptr);
  std::vector<std::string> names;
  for (const auto* type : module->Types()) names.push_back(type->FullName());
  // The generic definition comes last because it is added after the Types call.
  EXPECT_EQ(names, (std::vector<std::string>{"Zoo.IAnimal", "Zoo.Spot", "Zoo.Animal", "Zoo.Cat",
                                             "Zoo.Bird", "Zoo.Cage`1"}));
}

TEST(DescribedTypesTest, PrivateMembersAreListedAndABaseListIsNeverInherited) {
  RegisterZooTypes();
  EXPECT_EQ(OwnMemberNames(System::TypeOf<Animal>()),
            (std::vector<std::string>{"_name", "_legs", "Legs"}));
  EXPECT_TRUE(OwnMemberNames(System::TypeOf<Cat>()).empty());
  EXPECT_EQ(OwnMemberNames(System::TypeOf<Bird>()), (std::vector<std::string>{"_wings", "_home"}));

  // The private field is reachable through its row.
  Bird bird;
  const auto* wings = System::TypeOf<Bird>().FindMember("_wings");
  ASSERT_NE(wings, nullptr);
  // The any holds an std::int32_t to match the int field. The write goes through the row, and
  // Wings() then confirms that the private member itself changed.
  wings->SetValue(&bird, std::any(std::int32_t{6}));
  EXPECT_EQ(bird.Wings(), 6);
  const auto* home = System::TypeOf<Bird>().FindMember("_home");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->Type(), &System::TypeOf<Spot>());
}

TEST(DescribedTypesTest, AClosedGenericTypeIsDescribedInItsTemplate) {
  RegisterZooTypes();
  const auto& cage = System::TypeOf<Cage<std::string>>();
  EXPECT_EQ(cage.FullName(), "Zoo.Cage`1[System.String]");
  EXPECT_EQ(cage.BaseType(), &System::TypeOf<Animal>());
  EXPECT_EQ(OwnMemberNames(cage), (std::vector<std::string>{"Inside"}));
}

void RegisterZooValueTypes();
SYSTEM_TYPE_REGISTRATION(RegisterZooValueTypes, "Tests.ZooValues", module) {
  module.GenericDefinition("Zoo.Crate`1");
}

TEST(DescribedTypesTest, AClosedValueStructIsDescribedInItsTemplate) {
  RegisterZooValueTypes();
  const auto& crate = System::TypeOf<Crate<std::int32_t>>();
  EXPECT_EQ(crate.FullName(), "Zoo.Crate`1[System.Int32]");
  EXPECT_TRUE(crate.IsValueType());
  EXPECT_TRUE(crate.IsGenericType());
  // Compared by address: the closed type must point to the very definition object that the
  // registry returns by name.
  EXPECT_EQ(crate.GenericTypeDefinition(), System::TypeRegistry::Instance().FindByFullName("Zoo.Crate`1"));
  EXPECT_EQ(OwnMemberNames(crate), (std::vector<std::string>{"Item"}));
  // The value struct is created inside an any. The any_cast below would throw if it held another
  // type, so it checks the stored type as well as the zero.
  std::any value = crate.NewValue();
  ASSERT_NE(crate.AnyAddress(value), nullptr);
  EXPECT_EQ(std::any_cast<Crate<std::int32_t>>(value).Item, 0);
}

TEST(DescribedTypesTest, OtherVisitorsReadTheSameListOwnOrWithTheBaseChain) {
  FieldNames own;
  // Members visits one class's own list, while MemberChain also visits the lists of its bases,
  // root first. Cat sits between Animal and Bird but adds nothing to the chain.
  System::Described::Members<Bird>(own);
  EXPECT_EQ(own.names, (std::vector<std::string>{"_wings", "_home"}));

  FieldNames chain;
  System::Described::MemberChain<Bird>(chain);
  EXPECT_EQ(chain.names, (std::vector<std::string>{"_name", "_legs", "_wings", "_home"}));

  FieldNames none;
  System::Described::Members<Cat>(none);
  EXPECT_TRUE(none.names.empty());
}

}  // namespace Zoo

// A class family whose layer records a per-type word at registration: here
// whether the class has its own Feed (worked out from the class, as a layer
// above would work out what its classes override).
namespace Farm {

class Beast {
  SYSTEM_CLASS(Beast, "Farm.Beast", System::Object)

 public:
  virtual ~Beast() = default;
  virtual void Feed() {}
};

// The constraint limits the hook to Beast and classes derived from it; for any other class this
// overload does not take part.
template <class C>
  requires std::is_base_of_v<Beast, C>
constexpr std::uint32_t SystemTypeTraits(System::TypeTag<C>) {
  // A pointer to an inherited member has the type of the class that declares it. For Goat,
  // &C::Feed is still a Beast member, giving 0x100; for Cow it is a Cow member, giving 0x101.
  return 0x100u | (std::is_same_v<decltype(&C::Feed), void (Beast::*)()> ? 0u : 1u);
}

}  // namespace Farm

namespace Barn {  // the hook is found through the base class's namespace

class Cow : public Farm::Beast {
  SYSTEM_CLASS(Cow, "Barn.Cow", Farm::Beast)

 public:
  void Feed() override {}
};

// Has no Feed of its own, yet &Calf::Feed names Cow's member, so its word is 0x101 like Cow's.
class Calf : public Cow {
  SYSTEM_CLASS(Calf, "Barn.Calf", Cow)
};

// Keeps Beast's Feed, the case in which the low bit must stay clear inside the family.
class Goat : public Farm::Beast {
  SYSTEM_CLASS(Goat, "Barn.Goat", Farm::Beast)
};

template <class T>
class Herd : public Farm::Beast {
  SYSTEM_GENERIC_CLASS(Herd, "Barn.Herd`1", Farm::Beast)
  SYSTEM_TYPE_ARGUMENTS(T)

 public:
  void Feed() override {}
};

// Neither derived from Beast nor tied to the Farm namespace, so the hook does not apply and the
// word stays 0.
class Fence {  // outside the family
  SYSTEM_CLASS(Fence, "Barn.Fence", System::Object)
};

void RegisterBarnTypes();
SYSTEM_TYPE_REGISTRATION(RegisterBarnTypes, "Tests.Barn", module) {
  module.Types<Farm::Beast, Cow, Calf, Goat, Fence>();
  module.GenericDefinition("Barn.Herd`1");
}

TEST(DescribedTypesTest, AClassFamilysTraitsHookFillsTheTraitsWordAtRegistration) {
  RegisterBarnTypes();
  // The Zoo types are registered as well because the last check reads the word of Zoo::Cat,
  // another class outside the family.
  Zoo::RegisterZooTypes();
  EXPECT_EQ(System::TypeOf<Farm::Beast>().Traits(), 0x100u);
  EXPECT_EQ(System::TypeOf<Cow>().Traits(), 0x101u);
  EXPECT_EQ(System::TypeOf<Calf>().Traits(), 0x101u) << "inherited override";
  EXPECT_EQ(System::TypeOf<Goat>().Traits(), 0x100u);
  EXPECT_EQ(System::TypeOf<Herd<int>>().Traits(), 0x101u) << "closed generic types too";
  EXPECT_EQ(System::TypeOf<Fence>().Traits(), 0u) << "no hook for the class: no word";
  EXPECT_EQ(System::TypeOf<Zoo::Cat>().Traits(), 0u);
}

}  // namespace Barn
