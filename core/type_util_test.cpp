/*
 * Tests the type queries and the enum helpers against a small family of types registered in a
 * module of its own, "Tests.Reflected". The first half declares those types, with attributes,
 * access levels and constructors chosen so that each query has something to find and something to
 * reject. The fixture registers them before each test, and the Names and Ours helpers turn results
 * into strings that can be compared with literal lists. Since those lists are ordered, the order
 * of registration is part of what the tests check.
 */
#include "core/type_util.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unordered_set>

#include "core/enum_util.h"

namespace Reflected {

// The value tells which attribute a query found: 1 sits on the type A, 10 on a1, 30 and 31 on b1,
// 50 on Title and 60 on Click.
struct Marker : System::Attribute {
  explicit Marker(int v) : value(v) {}
  int value;
};
// Carried by C alone, so a query for it must not return the other types.
struct Other : System::Attribute {};

class IWidget {
  SYSTEM_INTERFACE(IWidget, "Reflected.IWidget")

 public:
  virtual ~IWidget() = default;
  virtual int Id() const = 0;
};
// IWidget is a virtual base because C reaches it twice, through A and through IClickable. With a
// single shared IWidget, B's Id() serves both paths; with two, the one under IClickable would stay
// pure and C could not be created.
class IClickable : public virtual IWidget {
  SYSTEM_INTERFACE(IClickable, "Reflected.IClickable", IWidget)
};

// Backs the static property Counter, whose getter and setter lambdas name it, so it has to be
// declared before the class.
int g_counter = 0;

// A (abstract) <- B <- C, C implements IClickable.
class A : public virtual IWidget {
  // A does not override Id(), so it is abstract: scans for concrete types must skip it and New
  // must give null for it.
  SYSTEM_CLASS(A, "Reflected.A", System::Object, IWidget)

 public:
  static void Describe(auto& t) {
    using System::MakeAttribute;
    // Put on the base class only; B, C, D and E are expected to show it through inheritance.
    t.AddAttribute(MakeAttribute<Marker>(1));
    // The fields are registered in the order in which the tests expect them listed. a2 has no
    // attribute, so it must be missing from attribute queries, and Counter is static to exercise
    // FlattenHierarchy.
    t.Field("a1", &A::a1, {.attributes = {MakeAttribute<Marker>(10)}})
        .Field("a2", &A::a2)
        .Field("aProtected", &A::aProtected, {.access = System::MemberAccess::Protected})
        .template StaticProperty<int>("Counter", [] { return g_counter; },
                                      [](int v) { g_counter = v; });
  }
  int a1 = 1;
  int a2 = 2;
  int aProtected = 0;  // registered as protected
};
class B : public A {
  SYSTEM_CLASS(B, "Reflected.B", A)

 public:
  static void Describe(auto& t) {
    using System::MakeAttribute;
    // Two attributes of one type on b1 provoke the ambiguity exception. bPrivate is visible in
    // queries on B but not in those on C.
    t.Field("b1", &B::b1, {.attributes = {MakeAttribute<Marker>(30), MakeAttribute<Marker>(31)}})
        .Field("bPrivate", &B::bPrivate, {.access = System::MemberAccess::Private});
  }
  // This override makes B and its subclasses concrete. The value 2 lets a test see that a created
  // object really answers through IWidget.
  int Id() const override { return 2; }
  int b1 = 3;
  int bPrivate = 4;  // registered as private
};
// The only class here that implements IClickable, and the deepest one, with the chain C, B, A
// above the root.
class C : public B, public virtual IClickable {
  SYSTEM_CLASS(C, "Reflected.C", B, IClickable)

 public:
  static void Describe(auto& t) {
    using System::MakeAttribute;
    t.AddAttribute(MakeAttribute<Other>());
    // One member of each kind, so that the field, property and method getters can be told apart.
    // c1 goes without an attribute to test a member that exists but has nothing to return.
    t.Field("c1", &C::c1)
        .Property("Title", &C::Title, {.attributes = {MakeAttribute<Marker>(50)}})
        .Method("Click", &C::Click, {.attributes = {MakeAttribute<Marker>(60)}});
  }
  int c1 = 5;
  std::string Title() const { return "c"; }
  void Click() {}
};
// Has a parameterless constructor that throws, which checks that New turns an exception into null.
class D : public B {
  SYSTEM_CLASS(D, "Reflected.D", B)

 public:
  D() { throw System::InvalidOperationException("no"); }
};
// Declaring a constructor with a parameter suppresses the default one, so creation without
// arguments cannot work.
class E : public B {
  SYSTEM_CLASS(E, "Reflected.E", B)

 public:
  explicit E(int) {}
};
// Does not implement IWidget and is not on C's base chain, so it serves as the type that queries
// must not find.
class Unrelated {
  SYSTEM_CLASS(Unrelated, "Reflected.Unrelated", System::Object)

 public:
  static void Describe(auto& t) { t.Field("x", &Unrelated::x); }
  int x = 0;
};
template <class T>
class G {
  SYSTEM_GENERIC_CLASS(G, "Reflected.G`1", System::Object)
  SYSTEM_TYPE_ARGUMENTS(T)
};
template <class T>
class H {
  SYSTEM_GENERIC_CLASS(H, "Reflected.H`1", System::Object)
  SYSTEM_TYPE_ARGUMENTS(T)
};
// Two type arguments are needed to show the comma in a readable name; G and H cover nesting.
template <class T, class U>
struct Map {
  SYSTEM_GENERIC_CLASS(Map, "Reflected.Map`2", System::Object)
  SYSTEM_TYPE_ARGUMENTS(T, U)
};

// Distinct bits, so combinations can be checked by number: Red with Blue is 1 | 4 = 5. The value 3
// has no name of its own and serves as an undeclared one.
enum class Flags : std::int32_t { None = 0, Red = 1, Green = 2, Blue = 4 };
// The negative value shows whether cycling compares values as signed or unsigned.
enum class Signed : std::int32_t { Low = -1, Zero = 0, High = 7 };

void RegisterReflectedTypes();
SYSTEM_TYPE_REGISTRATION(RegisterReflectedTypes, "Tests.Reflected", module) {
  // This order decides the expected scan results, such as B, C, D, E for IWidget. Moving a type
  // here means changing those lists.
  module.Types<IWidget, IClickable, A, B, C, D, E, Unrelated>();
  // The open generics are registered by name with their arity mark; the tests find them again by
  // that name.
  module.GenericDefinition("Reflected.G`1");
  module.GenericDefinition("Reflected.H`1");
  module.GenericDefinition("Reflected.Map`2");
  module.Enum<Flags>("Reflected.Flags",
                     {{"None", Flags::None}, {"Red", Flags::Red}, {"Green", Flags::Green},
                      {"Blue", Flags::Blue}},
                     true);
  module.Enum<Signed>("Reflected.Signed",
                      {{"Low", Signed::Low}, {"Zero", Signed::Zero}, {"High", Signed::High}});
}

}  // namespace Reflected

namespace Quarn {
namespace {

using namespace Reflected;
using System::TypeOf;

std::vector<std::string> Names(const std::vector<TypeUtil::Type>& types) {
  std::vector<std::string> out;
  for (auto* t : types) out.push_back(t->FullName());
  return out;
}
// Prefixes the declaring type, not the queried one, so an inherited field reads "A.a1" even when
// it was listed for C.
std::vector<std::string> Names(const std::vector<TypeUtil::Member>& members) {
  std::vector<std::string> out;
  for (auto* m : members) out.push_back(m->DeclaringType().Name() + "." + m->Name());
  return out;
}
// Only the types of this test's module (other test modules may be registered).
std::vector<std::string> Ours(const std::vector<TypeUtil::Type>& types) {
  // Keeps the order of the input. The null test on Module() comes first because the name is read
  // through that pointer.
  std::vector<std::string> out;
  for (auto* t : types)
    if (t->Module() && t->Module()->FullName() == "Tests.Reflected") out.push_back(t->FullName());
  return out;
}

class TypeUtilTest : public ::testing::Test {
 protected:
  // Runs before each test, so registration is requested many times in one process, yet the
  // expected lists hold each type once.
  void SetUp() override { RegisterReflectedTypes(); }
};

TEST_F(TypeUtilTest, ScansSkipThePlatformModulesAndAbstractOrOpenTypes) {
  for (auto* module : TypeUtil::ListAssemblies()) {
    EXPECT_NE(module->FullName(), "System");
  }
  // The two interfaces and the abstract A can be assigned to IWidget too, but are dropped for not
  // being concrete.
  EXPECT_EQ(Ours(TypeUtil::GetAllRealTypes<IWidget>()),
            (std::vector<std::string>{"Reflected.B", "Reflected.C", "Reflected.D", "Reflected.E"}));
  EXPECT_EQ(Ours(TypeUtil::GetAllRealTypes<IClickable>()),
            (std::vector<std::string>{"Reflected.C"}));
  // A generic definition can be found here because FindType does not filter for concrete types.
  EXPECT_EQ(TypeUtil::FindType([](const System::TypeInfo& t) { return t.Name() == "G`1"; }),
            System::TypeRegistry::Instance().FindByFullName("Reflected.G`1"));
  EXPECT_EQ(TypeUtil::FindType([](const System::TypeInfo& t) { return t.Name() == "Int32"; }),
            nullptr);  // a platform type
  EXPECT_THROW(TypeUtil::GetAllRealTypes(TypeUtil::TypePredicate()), System::ArgumentNullException);

  // Without arguments: every type of the scanned modules, abstract ones and
  // generic definitions included, in registration order; no platform type.
  std::vector<std::string> registered;
  // The expected list is read from the registry, so it stays right when types are added to the
  // module.
  for (auto* t : System::TypeRegistry::Instance().FindModule("Tests.Reflected")->Types())
    registered.push_back(t->FullName());
  EXPECT_EQ(Ours(TypeUtil::GetAllRealTypes()), registered);
  // Makes sure that the comparison above really covered a generic definition.
  EXPECT_NE(std::find(registered.begin(), registered.end(), "Reflected.G`1"), registered.end());
  for (auto* t : TypeUtil::GetAllRealTypes()) EXPECT_NE(t->Module()->FullName(), "System");
}

TEST_F(TypeUtilTest, BaseChains) {
  EXPECT_EQ(Names(TypeUtil::GetAllBaseTypes(&TypeOf<C>(), true)),
            (std::vector<std::string>{"Reflected.C", "Reflected.B", "Reflected.A"}));
  // Without the current type the walk starts at B. The root object type is absent from both lists,
  // unlike in the next check.
  EXPECT_EQ(Names(TypeUtil::GetAllBaseTypes(&TypeOf<C>(), false)),
            (std::vector<std::string>{"Reflected.B", "Reflected.A"}));
  EXPECT_EQ(Names(TypeUtil::GetBaseTypesAndInterfaces(&TypeOf<C>())),
            (std::vector<std::string>{"Reflected.IWidget", "Reflected.IClickable", "Reflected.B",
                                      "Reflected.A", "System.Object"}));
  EXPECT_TRUE(TypeUtil::GetBaseTypesAndInterfaces(nullptr).empty());
  auto isB = [](const System::TypeInfo& t) { return &t == &TypeOf<B>(); };
  auto isUnrelated = [](const System::TypeInfo& t) { return &t == &TypeOf<Unrelated>(); };
  EXPECT_EQ(TypeUtil::FindBaseType(&TypeOf<C>(), isB, false), &TypeOf<B>());
  // The search starts above B, so only A is tried before the root ends it.
  EXPECT_EQ(TypeUtil::FindBaseType(&TypeOf<B>(), isB, false), nullptr);
  EXPECT_EQ(TypeUtil::FindBaseType(&TypeOf<B>(), isB, true), &TypeOf<B>());
  EXPECT_EQ(TypeUtil::FindBaseType(&TypeOf<C>(), isUnrelated, true), nullptr);
}

TEST_F(TypeUtilTest, MemberSelectionFollowsTheFlags) {
  using F = BindingFlags;
  const auto instance = F::Instance | F::Public | F::NonPublic;
  struct Case {
    const System::TypeInfo& type;
    BindingFlags flags;
    std::vector<std::string> fields;
  };
  // The private field shows up for B but not for C, while the protected one is inherited and needs
  // NonPublic. The last row asks for neither Instance nor Static and so gets nothing, although A
  // has public fields.
  const Case cases[] = {
      {TypeOf<C>(), F::Instance | F::Public, {"C.c1", "B.b1", "A.a1", "A.a2"}},
      {TypeOf<C>(), instance | F::DeclaredOnly, {"C.c1"}},
      {TypeOf<B>(), instance | F::DeclaredOnly, {"B.b1", "B.bPrivate"}},
      {TypeOf<C>(), instance, {"C.c1", "B.b1", "A.a1", "A.a2", "A.aProtected"}},
      {TypeOf<A>(), F::Instance | F::NonPublic, {"A.aProtected"}},
      {TypeOf<A>(), F::Public, {}},
  };
  for (auto& c : cases) EXPECT_EQ(Names(TypeUtil::GetFields(&c.type, c.flags)), c.fields);

  // Counter is declared by A, so from C it is an inherited static: hidden here, found with
  // FlattenHierarchy below, and found without that flag when A itself is queried.
  EXPECT_EQ(Names(TypeUtil::GetProperties(&TypeOf<C>(), F::Static | F::Public)),
            (std::vector<std::string>{}));
  EXPECT_EQ(Names(TypeUtil::GetProperties(&TypeOf<C>(), F::Static | F::Public | F::FlattenHierarchy)),
            (std::vector<std::string>{"A.Counter"}));
  EXPECT_EQ(Names(TypeUtil::GetProperties(&TypeOf<A>(), F::Static | F::Public)),
            (std::vector<std::string>{"A.Counter"}));
  EXPECT_EQ(Names(TypeUtil::GetMethods(&TypeOf<C>(), F::Instance | F::Public)),
            (std::vector<std::string>{"C.Click"}));
}

TEST_F(TypeUtilTest, FieldsIncludingBaseClassesStopAtTheAncestor) {
  using F = BindingFlags;
  // With DeclaredOnly each level gives just its own fields, so nothing is repeated. It also
  // reaches bPrivate, which a single query on C does not list.
  const auto declared = F::Instance | F::Public | F::NonPublic | F::DeclaredOnly;
  // A is the stop type and its fields are left out; the null stop below lets the walk include
  // them.
  EXPECT_EQ(Names(TypeUtil::GetFieldsIncludingBaseClasses(&TypeOf<C>(), &TypeOf<A>(), declared)),
            (std::vector<std::string>{"C.c1", "B.b1", "B.bPrivate"}));
  EXPECT_EQ(Names(TypeUtil::GetFieldsIncludingBaseClasses(&TypeOf<C>(), nullptr, declared)),
            (std::vector<std::string>{"C.c1", "B.b1", "B.bPrivate", "A.a1", "A.a2",
                                      "A.aProtected"}));
  // Without DeclaredOnly the inherited fields are listed again at each level.
  EXPECT_EQ(TypeUtil::GetFieldsIncludingBaseClasses(&TypeOf<B>(), nullptr,
                                                    F::Instance | F::Public)
                .size(),
            3u + 2u);
  // Counter is missing because these flags do not include Static.
  EXPECT_EQ(Names(TypeUtil::GetPropertiesIncludingBaseClasses(&TypeOf<C>(), nullptr, declared)),
            (std::vector<std::string>{"C.Title"}));
}

TEST_F(TypeUtilTest, FieldComparerMatchesDeclaringTypeAndName) {
  auto* inherited = TypeOf<C>().FindMember("a1");
  auto* declared = TypeOf<A>().FindMember("a1");
  // The two pointers must differ, or the comparer would return true from its pointer shortcut and
  // the name comparison would go untested.
  ASSERT_NE(inherited, declared);
  TypeUtil::FieldInfoComparer comparer;
  EXPECT_TRUE(comparer(inherited, declared));
  EXPECT_EQ(comparer(inherited), comparer(declared));
  EXPECT_FALSE(comparer(declared, TypeOf<A>().FindMember("a2")));
  // The comparer is passed twice, as hash and as equality, using its one-argument and two-argument
  // overloads. The second pointer counts as a duplicate, so one element remains.
  std::unordered_set<TypeUtil::Member, TypeUtil::FieldInfoComparer, TypeUtil::FieldInfoComparer>
      set{inherited, declared};
  EXPECT_EQ(set.size(), 1u);
}

TEST_F(TypeUtilTest, AttributeQueries) {
  auto marked = TypeUtil::GetTypesWithAttribute<Marker>();
  EXPECT_EQ(Ours(marked), (std::vector<std::string>{"Reflected.A", "Reflected.B", "Reflected.C",
                                                    "Reflected.D", "Reflected.E"}));
  // The value 1 on each type shows that the inherited attribute is the one placed on A.
  auto store = TypeUtil::GetTypesWithAttributeStore<Marker>();
  for (auto& [type, attribute] : store) EXPECT_EQ(attribute->value, 1) << type->FullName();
  auto* module = System::TypeRegistry::Instance().FindModule("Tests.Reflected");
  EXPECT_EQ(Names(TypeUtil::GetTypesWithAttribute<Other>(module)),
            (std::vector<std::string>{"Reflected.C"}));
  // The types do carry a Marker, but its value is 1, so here it is the predicate that empties the
  // list.
  EXPECT_TRUE(TypeUtil::GetTypesWithAttribute<Marker>(
                  module, [](const Marker& m) { return m.value == 2; })
                  .empty());

  // Of A's fields, a2 has no attribute and aProtected is not public, which leaves a1.
  auto fields = TypeUtil::GetFieldsWithAttribute<Marker>(&TypeOf<A>());
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0].second->value, 10);
  EXPECT_EQ(TypeUtil::GetPropertiesWithAttribute<Marker>(&TypeOf<C>())[0].second->value, 50);
  EXPECT_EQ(TypeUtil::GetMethodsWithAttribute<Marker>(&TypeOf<C>())[0].second->value, 60);
  EXPECT_THROW(TypeUtil::GetFieldsWithAttribute<Marker>(&TypeOf<B>()),
               System::InvalidOperationException);  // b1 carries two
  // The name is matched without regard to case. The next two checks give the same null for
  // different reasons: a member without the attribute, and no such member.
  EXPECT_EQ(TypeUtil::MemberAttribute<Marker>(&TypeOf<C>(), "TITLE")->value, 50);
  EXPECT_EQ(TypeUtil::MemberAttribute<Marker>(&TypeOf<C>(), "c1"), nullptr);
  EXPECT_EQ(TypeUtil::MemberAttribute<Marker>(&TypeOf<C>(), "missing"), nullptr);
}

TEST_F(TypeUtilTest, FieldOrPropertyType) {
  EXPECT_EQ(TypeUtil::GetFieldOrPropertyType(&TypeOf<C>(), "a2"), &TypeOf<std::int32_t>());
  // No field is called Title, so the answer comes from the second search, through the properties.
  EXPECT_EQ(TypeUtil::GetFieldOrPropertyType(&TypeOf<C>(), "Title"), &TypeOf<std::string>());
  // A private field of a base class is not found from the derived type; asking B itself, as below,
  // finds it.
  EXPECT_EQ(TypeUtil::GetFieldOrPropertyType(&TypeOf<C>(), "bPrivate"), nullptr);
  EXPECT_EQ(TypeUtil::GetFieldOrPropertyType(&TypeOf<B>(), "bPrivate"), &TypeOf<std::int32_t>());
  EXPECT_EQ(TypeUtil::GetFieldOrPropertyType(&TypeOf<C>(), "none"), nullptr);
}

TEST_F(TypeUtilTest, NewGivesNothingOnAnyFailure) {
  auto made = TypeUtil::New<IWidget>(&TypeOf<C>());
  ASSERT_NE(made, nullptr);
  // C does not define Id(), so 2 comes from B's override, called through the interface pointer.
  EXPECT_EQ(made->Id(), 2);
  EXPECT_NE(TypeUtil::New<B>(&TypeOf<C>()), nullptr);
  EXPECT_EQ(TypeUtil::New<IWidget>(&TypeOf<E>()), nullptr);        // no parameterless constructor
  EXPECT_EQ(TypeUtil::New<IWidget>(&TypeOf<D>()), nullptr);        // constructor fails
  EXPECT_EQ(TypeUtil::New<IClickable>(&TypeOf<B>()), nullptr);     // not an IClickable
  EXPECT_EQ(TypeUtil::New<IWidget>(&TypeOf<A>()), nullptr);        // abstract
  EXPECT_EQ(TypeUtil::New<IWidget>(nullptr), nullptr);
}

TEST_F(TypeUtilTest, ReadableNames) {
  // Nested three deep: the outer name loses its mark, then Map contributes two arguments, the
  // second of which is generic again.
  auto& nested = TypeOf<G<Map<std::int32_t, H<std::string>>>>();
  EXPECT_EQ(TypeUtil::ReadableName(nested), "G<Map<Int32,H<String>>>");
  EXPECT_EQ(TypeUtil::ReadableMainName(&nested), "G");
  EXPECT_EQ(TypeUtil::ReadableName(TypeOf<C>()), "C");
  EXPECT_EQ(TypeUtil::ReadableMainName(&TypeOf<C>()), "C");
  // An open definition loses its arity mark just as a closed type does.
  auto* definition = System::TypeRegistry::Instance().FindByFullName("Reflected.Map`2");
  EXPECT_EQ(TypeUtil::ReadableMainName(definition), "Map");
}

TEST_F(TypeUtilTest, EnumCycling) {
  // Moves to the next declared value, 2 to 4 here. The last value wraps round to the first, and an
  // undeclared one also lands on the first.
  EXPECT_EQ(EnumUtil::AddWithCycling(Flags::Green), Flags::Blue);
  EXPECT_EQ(EnumUtil::AddWithCycling(Flags::Blue, 5), Flags::None);  // the step takes no part
  EXPECT_EQ(EnumUtil::AddWithCycling(static_cast<Flags>(3)), Flags::None);  // undeclared
  // Compared as unsigned: -1 is the largest and comes last.
  EXPECT_EQ(EnumUtil::AddWithCycling(Signed::High), Signed::Low);
  // In unsigned order the values run 0, 7, 4294967295, so Low is last and wraps to Zero.
  EXPECT_EQ(EnumUtil::AddWithCycling(Signed::Low), Signed::Zero);
}

TEST_F(TypeUtilTest, EnumParsing) {
  struct Case {
    const char* text;
    std::optional<Flags> tryParse;
  };
  // TryParse takes exact names joined by bare commas. A space, different letter case, a number, an
  // empty text or an empty part each give no value at all, not a partial one.
  const Case cases[] = {
      {"Red", Flags::Red},
      {"Red,Blue", static_cast<Flags>(5)},
      {"Red, Blue", std::nullopt},
      {"red", std::nullopt},
      {"1", std::nullopt},
      {"", std::nullopt},
      {"Red,,Blue", std::nullopt},
  };
  for (auto& c : cases) EXPECT_EQ(EnumUtil::TryParse<Flags>(c.text), c.tryParse) << c.text;

  // ReadEnumFlagged is more lenient: parts are separated by a bar, case and surrounding spaces are
  // ignored, and numbers are accepted. " Green | 4 " gives 2 | 4 = 6, and 8 passes although no
  // name has it.
  EXPECT_EQ(EnumUtil::ReadEnumFlagged<Flags>("red|BLUE"), static_cast<Flags>(5));
  EXPECT_EQ(EnumUtil::ReadEnumFlagged<Flags>(" Green | 4 "), static_cast<Flags>(6));
  EXPECT_EQ(EnumUtil::ReadEnumFlagged<Flags>("8"), static_cast<Flags>(8));
  // Written as try and catch because the message is checked too: it must name the part that
  // failed, not the whole text. FAIL() reports the case where nothing is thrown.
  try {
    EnumUtil::ReadEnumFlagged<Flags>("Red|Pink");
    FAIL();
  } catch (const System::ArgumentException& e) {
    EXPECT_EQ(e.Message(), "Requested value 'Pink' was not found.");
  }
  EXPECT_THROW(EnumUtil::ReadEnumFlagged<Flags>(""), System::ArgumentException);
}

}  // namespace
}  // namespace Quarn
