/*
 * Registers a small family of shape types with the runtime type registry and checks what the
 * registry reports about them. The registration block near the top maps C++ types, members and
 * attributes to dotted names, and the fixture runs it before each test. The tests then go from a
 * C++ type or a name to its TypeInfo, and from there to bases, interfaces, members, factories and
 * attributes. Objects are mostly reached through untyped addresses, std::any values or interface
 * pointers, so pointer adjustment matters throughout. Registered types stay in one shared
 * registry, so names used by one test remain visible to later ones.
 */
#include "platform/runtime/type_registry.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/runtime/disposable.h"

namespace Shapes {

// Interfaces are inherited virtually so that a class reaching one by several paths holds a single
// subobject. The price is that C++ allows no static_cast from such a base down to the class.
class IShape : public virtual System::IDisposable {
 public:
  SYSTEM_TYPE_ROOT()
  virtual double Area() const = 0;
};
// Polymorphic through its virtual destructor but without SYSTEM_TYPE_ROOT, so an object seen as
// INamed has no GetType() and its dynamic type must come from typeid.
class INamed {
 public:
  virtual ~INamed() = default;
  virtual std::string Label() const = 0;
};
class ILabelledShape : public virtual IShape, public virtual INamed {};
// Not a virtual base, unlike the other interfaces, so Square gets it as an ordinary second base,
// which gives the upcast test another kind of pointer adjustment.
class IColoured {
 public:
  virtual ~IColoured() = default;
};

// The gap in the values keeps position and value apart: Hatched is the third entry, index 2, but
// has value 4. A lookup that mixed up the two would fail.
enum class Fill : std::int32_t { None = 0, Solid = 1, Hatched = 4 };

struct Point {
  int X = 0;
  int Y = 0;
};

// The text says where an attribute was attached: "base" and "polygon" sit on types, "field" on the
// area member.
struct Tag : System::Attribute {
  explicit Tag(std::string t) : text(std::move(t)) {}
  std::string text;
};

// A base with a pure virtual member (abstract), a public field, a private
// field and a read-only property.
class ShapeBase : public virtual IShape {
 public:
  void Dispose() override { disposed = true; }
  std::string Name = "shape";
  // Public to C++ so that the registration below can take its member pointer. It is private only
  // in the registry's view, through the access option given there.
  int secret = 7;
  bool disposed = false;
  int Sides() const { return _sides; }

 protected:
  int _sides = 0;
};

// Reaches IShape both through ShapeBase and through ILabelledShape. Virtual inheritance merges the
// two, so ShapeBase's Dispose() also serves the ILabelledShape side; with separate copies that
// side would stay abstract.
class Polygon : public ShapeBase, public virtual ILabelledShape {
 public:
  double Area() const override { return area; }
  std::string Label() const override { return "polygon " + Name; }
  // Several tests rely on this default: a fresh Square reports an area of 2.5, and Scale(4) gives
  // 10.
  double area = 2.5;
  Fill fill = Fill::Solid;
  std::optional<std::string> note;
  std::vector<int> corners;
  std::vector<Point> points;
  Point centre;
  std::shared_ptr<IShape> inner;
  // The cast drops the fraction: with area 2.5, Scale(3) computes 7.5 and returns 7.
  int Scale(int by) { return static_cast<int>(area * by); }
  void Reset() { area = 0; }
  const std::string& Title() const { return _title; }
  void SetTitle(std::string t) { _title = std::move(t); }

 private:
  std::string _title = "untitled";
};

// A class whose nearest registered base carries the interfaces.
class Square final : public Polygon, public IColoured {
 public:
  double side = 1;
};

class NoDefault : public ShapeBase {
 public:
  // Declaring this constructor suppresses the implicit default one. The class is therefore
  // concrete yet cannot be built without arguments, which separates "abstract" from "has no
  // factory" in the tests.
  explicit NoDefault(int) {}
  double Area() const override { return 0; }
};

template <class T>
class Box : public ShapeBase {
 public:
  SYSTEM_TYPE_OVERRIDE()
  double Area() const override { return 1; }
  T value{};
};

// Has to stay in the namespace of Box: an unqualified call with a TypeTag<Box<T>> finds it by
// argument-dependent lookup, because the namespace of a template argument is searched too.
template <class T>
System::TypeDescription DescribeType(System::TypeTag<Box<T>>) {
  // The name must match the one given to GenericDefinition below, since the closed type is
  // expected to lead back to that definition. The arguments extend it: Box<std::int32_t> becomes
  // "Shapes.Box`1[System.Int32]".
  return System::DescribeGenericClass<Box<T>, ShapeBase>(
      "Shapes.Box`1", System::TypeArgs<T>(),
      [](System::TypeBuilder<Box<T>>& t) { t.Field("value", &Box<T>::value); });
}

// Two parameters and no registered base of its own, so it covers argument lists with a comma and,
// when nested, names inside names.
template <class A, class B>
struct Pair {
  A first{};
  B second{};
};
template <class A, class B>
System::TypeDescription DescribeType(System::TypeTag<Pair<A, B>>) {
  return System::DescribeGenericClass<Pair<A, B>, System::Object>("Shapes.Pair`2",
                                                                  System::TypeArgs<A, B>());
}

void RegisterShapeTypes();

// Order matters here. Bases are listed before the types that name them, the module's type list is
// expected to begin with IShape and INamed, and members appear in the order they are added.
SYSTEM_TYPE_REGISTRATION(RegisterShapeTypes, "Tests.Shapes", module) {
  module.Interface<IShape, System::IDisposable>("Shapes.IShape");
  module.Interface<INamed>("Shapes.INamed");
  // Only direct interfaces are named. System.IDisposable is left to be found through IShape.
  module.Interface<ILabelledShape, IShape, INamed>("Shapes.ILabelledShape");
  module.Interface<IColoured>("Shapes.IColoured");
  // The entries keep this order in EnumValues(), and the trailing true is what makes IsFlagsEnum()
  // hold.
  module.Enum<Fill>("Shapes.Fill",
                    {{"None", Fill::None}, {"Solid", Fill::Solid}, {"Hatched", Fill::Hatched}},
                    true);
  module.Struct<Point>("Shapes.Point", [](System::TypeBuilder<Point>& t) {
    t.Field("X", &Point::X).Field("Y", &Point::Y);
  });
  module.Class<ShapeBase, System::Object, IShape>("Shapes.ShapeBase", [](auto& t) {
    t.AddAttribute(System::MakeAttribute<Tag>("base"));
    // The disposed flag is not registered, so the table for ShapeBase has exactly three rows:
    // Name, secret and Sides. Sides is given a getter alone, which makes it read-only.
    t.Field("Name", &ShapeBase::Name)
        .Field("secret", &ShapeBase::secret, {.access = System::MemberAccess::Private})
        .Property("Sides", &ShapeBase::Sides);
  });
  module.Class<Polygon, ShapeBase, ILabelledShape>("Shapes.Polygon", [](auto& t) {
    t.AddAttribute(System::MakeAttribute<Tag>("polygon"));
    // This attribute belongs to the member and not to the type, so it does not show up among the
    // Tag attributes of Polygon. The fields that follow each bring a different value kind.
    t.Field("area", &Polygon::area, {.attributes = {System::MakeAttribute<Tag>("field")}})
        .Field("fill", &Polygon::fill)
        .Field("note", &Polygon::note)
        .Field("corners", &Polygon::corners)
        .Field("points", &Polygon::points)
        .Field("centre", &Polygon::centre)
        .Field("inner", &Polygon::inner)
        .Property("Title", &Polygon::Title, &Polygon::SetTitle)
        .Method("Scale", &Polygon::Scale)
        .Method("Reset", &Polygon::Reset);
  });
  module.Class<Square, Polygon, IColoured>("Shapes.Square",
                                           [](auto& t) { t.Field("side", &Square::side); });
  module.Class<NoDefault, ShapeBase>("Shapes.NoDefault");
  // Only the open definitions belong to the module. Closed types such as Box<std::int32_t> come
  // into being when first asked for and report no module.
  module.GenericDefinition("Shapes.Box`1");
  module.GenericDefinition("Shapes.Pair`2");
}

}  // namespace Shapes

namespace System {
namespace {

using namespace Shapes;

class TypeRegistryTest : public ::testing::Test {
 protected:
  // Runs before every test, so repeated calls must leave the existing registrations alone;
  // registering the same types again would throw.
  void SetUp() override { RegisterShapeTypes(); }
};

// Keeps the order of the input, so that comparing the result checks sequence as well as content.
std::vector<std::string> Names(std::span<const TypeInfo* const> types) {
  std::vector<std::string> out;
  for (auto* t : types) out.push_back(t->FullName());
  return out;
}

TEST_F(TypeRegistryTest, RuntimeTypesArePresentFromTheStart) {
  auto& registry = TypeRegistry::Instance();
  EXPECT_EQ(TypeOf<std::int32_t>().FullName(), "System.Int32");
  EXPECT_EQ(TypeOf<std::int32_t>().Name(), "Int32");
  EXPECT_EQ(TypeOf<std::int32_t>().Namespace(), "System");
  EXPECT_TRUE(TypeOf<std::int32_t>().IsValueType());
  // The base chain runs from Int32 to the value type, then to the object type, which ends it with
  // null.
  EXPECT_EQ(TypeOf<std::int32_t>().BaseType(), &registry.ValueTypeType());
  EXPECT_EQ(registry.ValueTypeType().BaseType(), &registry.ObjectType());
  EXPECT_EQ(registry.ObjectType().BaseType(), nullptr);
  EXPECT_EQ(TypeOf<std::string>().FullName(), "System.String");
  EXPECT_EQ(TypeOf<float>().FullName(), "System.Single");
  EXPECT_TRUE(TypeOf<IDisposable>().IsInterface());
  EXPECT_EQ(registry.Modules().front()->FullName(), "System");
}

TEST_F(TypeRegistryTest, NamesBasesAndFlags) {
  auto& polygon = TypeOf<Polygon>();
  EXPECT_EQ(polygon.Name(), "Polygon");
  EXPECT_EQ(polygon.FullName(), "Shapes.Polygon");
  EXPECT_EQ(polygon.Namespace(), "Shapes");
  EXPECT_EQ(polygon.Module()->FullName(), "Tests.Shapes");
  EXPECT_EQ(polygon.BaseType(), &TypeOf<ShapeBase>());
  EXPECT_EQ(TypeOf<ShapeBase>().BaseType(), &TypeRegistry::Instance().ObjectType());
  EXPECT_TRUE(TypeOf<ShapeBase>().IsAbstract());
  EXPECT_FALSE(TypeOf<ShapeBase>().HasFactory());
  EXPECT_FALSE(polygon.IsAbstract());
  EXPECT_TRUE(polygon.HasFactory());
  EXPECT_TRUE(polygon.IsClass());
  EXPECT_FALSE(TypeOf<NoDefault>().IsAbstract());
  EXPECT_FALSE(TypeOf<NoDefault>().HasFactory());
  EXPECT_TRUE(TypeOf<IShape>().IsAbstract());
  // An interface has no base type, not even the object type, although the object type is still
  // assignable from it.
  EXPECT_EQ(TypeOf<IShape>().BaseType(), nullptr);
}

TEST_F(TypeRegistryTest, InterfacesAreTransitiveBaseFirstEachOnce) {
  EXPECT_EQ(Names(TypeOf<ILabelledShape>().Interfaces()),
            (std::vector<std::string>{"Shapes.IShape", "System.IDisposable", "Shapes.INamed"}));
  EXPECT_EQ(Names(TypeOf<Polygon>().DeclaredInterfaces()),
            (std::vector<std::string>{"Shapes.ILabelledShape"}));
  // The base's interfaces come first: ShapeBase gives IShape and IDisposable. The declared
  // ILabelledShape follows, then its own interfaces, where IShape is skipped as already present
  // and INamed is added.
  EXPECT_EQ(Names(TypeOf<Polygon>().Interfaces()),
            (std::vector<std::string>{"Shapes.IShape", "System.IDisposable",
                                      "Shapes.ILabelledShape", "Shapes.INamed"}));
  EXPECT_EQ(Names(TypeOf<Square>().Interfaces()),
            (std::vector<std::string>{"Shapes.IShape", "System.IDisposable",
                                      "Shapes.ILabelledShape", "Shapes.INamed",
                                      "Shapes.IColoured"}));
}

TEST_F(TypeRegistryTest, AssignabilityWalksBasesAndInterfaces) {
  struct Case {
    const TypeInfo& target;
    const TypeInfo& source;
    bool expected;
  };
  auto& object = TypeRegistry::Instance().ObjectType();
  // Each row reads target, source, expected: the second one asks whether a ShapeBase variable may
  // hold a Square.
  const Case cases[] = {
      {TypeOf<Polygon>(), TypeOf<Polygon>(), true},
      {TypeOf<ShapeBase>(), TypeOf<Square>(), true},
      {TypeOf<Square>(), TypeOf<Polygon>(), false},
      {TypeOf<INamed>(), TypeOf<Square>(), true},
      {TypeOf<IDisposable>(), TypeOf<Polygon>(), true},
      {TypeOf<IColoured>(), TypeOf<Polygon>(), false},
      {TypeOf<INamed>(), TypeOf<ILabelledShape>(), true},
      {object, TypeOf<INamed>(), true},
      {object, TypeOf<std::int32_t>(), true},
      {TypeOf<Polygon>(), object, false},
  };
  for (auto& c : cases)
    EXPECT_EQ(c.target.IsAssignableFrom(c.source), c.expected)
        << c.target.FullName() << " <- " << c.source.FullName();
  EXPECT_TRUE(TypeOf<Square>().IsSubclassOf(TypeOf<ShapeBase>()));
  // Being a subclass is strict, whereas IsAssignableFrom accepts the type itself.
  EXPECT_FALSE(TypeOf<Square>().IsSubclassOf(TypeOf<Square>()));
}

TEST_F(TypeRegistryTest, DynamicTypeThroughAnInterfacePointer) {
  std::shared_ptr<IShape> shape = std::make_shared<Square>();
  EXPECT_EQ(&shape->GetType(), &TypeOf<Square>());
  EXPECT_EQ(&GetTypeOf(*shape), &TypeOf<Square>());
  EXPECT_TRUE(IsInstanceOf(*shape, TypeOf<Polygon>()));
  EXPECT_TRUE(IsInstanceOf(*shape, TypeOf<IColoured>()));
  EXPECT_FALSE(IsInstanceOf(*shape, TypeOf<NoDefault>()));
  // IShape and INamed are unrelated to each other, so this is a cross-cast that succeeds only
  // because the object behind the reference is a Square.
  const INamed& named = dynamic_cast<const INamed&>(*shape);
  EXPECT_EQ(&GetTypeOf(named), &TypeOf<Square>());  // no GetType on INamed: typeid
}

TEST_F(TypeRegistryTest, FactoriesAndUpcastsAdjustPointers) {
  auto shape = CreateInstanceAs<IShape>(TypeOf<Square>());
  ASSERT_NE(shape, nullptr);
  EXPECT_DOUBLE_EQ(shape->Area(), 2.5);
  auto named = CreateInstanceAs<INamed>(TypeOf<Square>());
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->Label(), "polygon shape");
  // Two different failures: a type that can be built but lacks the requested interface yields
  // null, while a type without a factory throws.
  EXPECT_EQ(CreateInstanceAs<IColoured>(TypeOf<Polygon>()), nullptr);
  EXPECT_THROW(TypeOf<NoDefault>().CreateInstance(), InvalidOperationException);

  Square square;
  // A void* carries no type, so the address passed in must be that of the Square itself. The
  // result has to equal what static_cast gives, since a base subobject may lie at another address.
  void* asBase = TypeOf<Square>().Upcast(&square, TypeOf<IColoured>());
  EXPECT_EQ(asBase, static_cast<IColoured*>(&square));
  EXPECT_EQ(TypeOf<Square>().Upcast(&square, TypeOf<INamed>()), static_cast<INamed*>(&square));
  EXPECT_EQ(TypeOf<Square>().Upcast(&square, TypeOf<NoDefault>()), nullptr);
}

TEST_F(TypeRegistryTest, ObjectPtrKeepsTheMostDerivedType) {
  std::shared_ptr<IShape> shape = std::make_shared<Square>();
  auto ref = ObjectPtr::From(shape);
  // The recorded type is that of the object, not the IShape of the pointer it was made from. As()
  // can therefore reach INamed, and gives null for an unrelated class.
  EXPECT_EQ(ref.type, &TypeOf<Square>());
  EXPECT_EQ(ref.As<INamed>().get(), dynamic_cast<INamed*>(shape.get()));
  EXPECT_EQ(ref.As<NoDefault>(), nullptr);
  EXPECT_FALSE(ObjectPtr::From(std::shared_ptr<IShape>()));
}

TEST_F(TypeRegistryTest, MemberTableListsOwnMembersThenInheritedOnes) {
  std::vector<std::string> names;
  for (auto* m : TypeOf<Square>().Members()) names.push_back(m->Name());
  // Square, then Polygon, then ShapeBase without its private field.
  EXPECT_EQ(names, (std::vector<std::string>{"side", "area", "fill", "note", "corners", "points",
                                             "centre", "inner", "Title", "Scale", "Reset", "Name",
                                             "Sides"}));
  EXPECT_EQ(TypeOf<ShapeBase>().Members().size(), 3u);  // its own private field stays listed
  // The second argument turns on matching without regard to case; without it, "AREA" finds
  // nothing. The row found through Square still names Polygon as its declaring type.
  auto* area = TypeOf<Square>().FindMember("AREA", true);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(&area->DeclaringType(), &TypeOf<Polygon>());
  EXPECT_EQ(TypeOf<Square>().FindMember("AREA"), nullptr);
  EXPECT_EQ(area->GetAttribute<Tag>()->text, "field");
}

TEST_F(TypeRegistryTest, MemberValueKinds) {
  // A null type is expected for lists, which describe their contents through ElementKind() and
  // ElementType() instead. For note, the kind carries the nullability while the type stays the
  // plain string.
  struct Case {
    const char* name;
    ValueKind kind;
    const TypeInfo* type;
  };
  const Case cases[] = {
      {"area", ValueKind::Double, &TypeOf<double>()},
      {"fill", ValueKind::Enum, &TypeOf<Fill>()},
      {"note", ValueKind::NullableString, &TypeOf<std::string>()},
      {"corners", ValueKind::List, nullptr},
      {"points", ValueKind::List, nullptr},
      {"centre", ValueKind::Record, &TypeOf<Point>()},
      {"inner", ValueKind::Object, &TypeOf<IShape>()},
      {"Title", ValueKind::String, &TypeOf<std::string>()},
      {"Name", ValueKind::String, &TypeOf<std::string>()},
      {"Sides", ValueKind::Int32, &TypeOf<std::int32_t>()},
  };
  for (auto& c : cases) {
    auto* m = TypeOf<Square>().FindMember(c.name);
    ASSERT_NE(m, nullptr) << c.name;
    EXPECT_EQ(m->Kind(), c.kind) << c.name << " " << ValueKindName(m->Kind());
    EXPECT_EQ(m->Type(), c.type) << c.name;
  }
  EXPECT_EQ(TypeOf<Square>().FindMember("corners")->ElementKind(), ValueKind::Int32);
  EXPECT_EQ(TypeOf<Square>().FindMember("points")->ElementKind(), ValueKind::Record);
  EXPECT_EQ(TypeOf<Square>().FindMember("points")->ElementType(), &TypeOf<Point>());
}

TEST_F(TypeRegistryTest, AccessorsReadAndWriteThroughInheritedRows) {
  Square square;
  const auto& type = TypeOf<Square>();
  // The address is that of the Square on which the member was looked up, even though Name is
  // declared two levels up in ShapeBase.
  type.FindMember("Name")->SetValue(&square, std::any(std::string("sq")));
  EXPECT_EQ(square.Name, "sq");
  EXPECT_EQ(std::any_cast<std::string>(type.FindMember("Name")->GetValue(&square)), "sq");
  // Enum values travel as std::int64_t in both directions, so 4 is stored as Fill::Hatched and
  // read back as 4.
  type.FindMember("fill")->SetValue(&square, std::any(std::int64_t{4}));
  EXPECT_EQ(square.fill, Fill::Hatched);
  EXPECT_EQ(std::any_cast<std::int64_t>(type.FindMember("fill")->GetValue(&square)), 4);
  type.FindMember("Title")->SetValue(&square, std::any(std::string("T")));
  EXPECT_EQ(square.Title(), "T");
  // An empty std::any stands for null and clears the optional.
  type.FindMember("note")->SetValue(&square, std::any());
  EXPECT_EQ(square.note, std::nullopt);

  auto inner = std::make_shared<Polygon>();
  type.FindMember("inner")->SetValue(&square, std::any(ObjectPtr::From(inner)));
  EXPECT_EQ(square.inner.get(), static_cast<IShape*>(inner.get()));
  // The field is declared as a pointer to IShape, yet reading it gives the type of the object
  // stored there, Polygon.
  auto read = std::any_cast<ObjectPtr>(type.FindMember("inner")->GetValue(&square));
  EXPECT_EQ(read.type, &TypeOf<Polygon>());

  auto* sides = type.FindMember("Sides");
  EXPECT_FALSE(sides->CanWrite());
  EXPECT_THROW(sides->SetValue(&square, std::any(3)), NotSupportedException);
  // No numeric conversion takes place: an int is refused for a double field. Likewise an object is
  // refused when its type does not implement the field's interface, as with Point below.
  EXPECT_THROW(type.FindMember("area")->SetValue(&square, std::any(1)), InvalidCastException);
  EXPECT_THROW(type.FindMember("inner")->SetValue(&square, std::any(ObjectPtr::From(
                                                                std::make_shared<Point>()))),
               InvalidCastException);
}

TEST_F(TypeRegistryTest, ListAndRecordValuesAreReachableWithoutTheirCppTypes) {
  Polygon polygon;
  polygon.points = {{1, 2}, {3, 4}};
  auto* points = TypeOf<Polygon>().FindMember("points");
  std::any list = points->GetValue(&polygon);
  ASSERT_EQ(points->ListCount(list), 2u);
  EXPECT_EQ(points->ListCount(points->ListNew()), 0u);
  std::any second = points->ListGet(list, 1);
  const TypeInfo& pointType = *points->ElementType();
  // Points at the value held inside the std::any, so the write to X below changes second itself.
  // It starts as {3, 4} and is appended as {9, 4}.
  void* raw = pointType.AnyAddress(second);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(std::any_cast<int>(pointType.FindMember("Y")->GetValue(raw)), 4);
  pointType.FindMember("X")->SetValue(raw, std::any(9));
  points->ListAppend(list, second);
  // Stores the changed list in the polygon, which now has three points, the last with X equal to
  // 9.
  points->SetValue(&polygon, list);
  ASSERT_EQ(polygon.points.size(), 3u);
  EXPECT_EQ(polygon.points[2].X, 9);
  EXPECT_THROW(points->ListGet(list, 5), ArgumentOutOfRangeException);
}

TEST_F(TypeRegistryTest, MethodsAreInvokedWithTheirArgumentForms) {
  Square square;
  auto* scale = TypeOf<Square>().FindMember("Scale");
  ASSERT_TRUE(scale->IsMethod());
  EXPECT_EQ(scale->ParameterCount(), 1);
  EXPECT_EQ(scale->ParameterKind(0), ValueKind::Int32);
  EXPECT_EQ(scale->ParameterType(0), &TypeOf<int>());
  // Asking for a parameter past the end gives None and does not throw.
  EXPECT_EQ(scale->ParameterKind(1), ValueKind::None);
  std::any args[] = {std::any(4)};
  EXPECT_EQ(std::any_cast<int>(scale->Invoke(&square, args)), 10);
  // A wrong number of arguments throws. A method returning void, like Reset below, gives an empty
  // std::any.
  EXPECT_THROW(scale->Invoke(&square, {}), ArgumentException);
  EXPECT_FALSE(TypeOf<Square>().FindMember("Reset")->Invoke(&square, {}).has_value());
  EXPECT_EQ(square.area, 0);
}

TEST_F(TypeRegistryTest, AttributesOfTypesAreInheritedNearestFirst) {
  // Square has no Tag of its own, so the nearest one comes from Polygon. Passing false limits the
  // search to Square and finds none.
  EXPECT_EQ(TypeOf<Square>().GetAttribute<Tag>()->text, "polygon");
  EXPECT_EQ(TypeOf<Square>().GetAttribute<Tag>(false), nullptr);
  auto all = TypeOf<Square>().GetAttributes<Tag>();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1]->text, "base");
}

TEST_F(TypeRegistryTest, EnumValuesInDeclarationOrder) {
  auto& fill = TypeOf<Fill>();
  EXPECT_TRUE(fill.IsEnum());
  EXPECT_TRUE(fill.IsFlagsEnum());
  EXPECT_EQ(fill.BaseType(), &TypeRegistry::Instance().EnumType());
  ASSERT_EQ(fill.EnumValues().size(), 3u);
  EXPECT_EQ(fill.EnumValues()[2].name, "Hatched");
  EXPECT_EQ(fill.FindEnumName("solid", true)->value, 1);
  EXPECT_EQ(fill.FindEnumName("solid"), nullptr);
  EXPECT_EQ(fill.FindEnumValue(4)->name, "Hatched");
}

TEST_F(TypeRegistryTest, ClosedGenericTypesAreMadeOnFirstUse) {
  auto& box = TypeOf<Box<std::int32_t>>();
  EXPECT_EQ(box.Name(), "Box`1");
  EXPECT_EQ(box.FullName(), "Shapes.Box`1[System.Int32]");
  EXPECT_TRUE(box.IsGenericType());
  EXPECT_FALSE(box.IsGenericTypeDefinition());
  EXPECT_EQ(box.GenericTypeDefinition(), TypeRegistry::Instance().FindByFullName("Shapes.Box`1"));
  ASSERT_EQ(box.GenericArguments().size(), 1u);
  EXPECT_EQ(box.GenericArguments()[0], &TypeOf<std::int32_t>());
  // A closed type belongs to no module; the loop at the end of this test checks the same from the
  // module's side.
  EXPECT_EQ(box.Module(), nullptr);
  EXPECT_EQ(box.BaseType(), &TypeOf<ShapeBase>());
  EXPECT_EQ(box.Members().front()->Name(), "value");

  std::shared_ptr<IShape> shape = std::make_shared<Box<std::string>>();
  EXPECT_EQ(shape->GetType().FullName(), "Shapes.Box`1[System.String]");

  // Arguments appear by full registered name, recursively, so float shows as System.Single. The
  // short name leaves them out.
  auto& nested = TypeOf<Pair<Box<std::int32_t>, Pair<float, Fill>>>();
  EXPECT_EQ(nested.FullName(),
            "Shapes.Pair`2[Shapes.Box`1[System.Int32],Shapes.Pair`2[System.Single,Shapes.Fill]]");
  EXPECT_EQ(nested.Name(), "Pair`2");
  auto* definition = TypeRegistry::Instance().FindByFullName("Shapes.Pair`2");
  EXPECT_TRUE(definition->IsGenericTypeDefinition());
  EXPECT_EQ(definition->GenericArity(), 2);
  for (auto* t : TypeRegistry::Instance().FindModule("Tests.Shapes")->Types())
    EXPECT_FALSE(t->IsGenericType() && !t->IsGenericTypeDefinition()) << t->FullName();
}

TEST_F(TypeRegistryTest, LookupByNameAndModuleOrder) {
  auto& registry = TypeRegistry::Instance();
  EXPECT_EQ(registry.FindByFullName("Shapes.Square"), &TypeOf<Square>());
  EXPECT_EQ(registry.FindUniqueByName("Square"), &TypeOf<Square>());
  EXPECT_EQ(registry.FindByFullName("Shapes.Nothing"), nullptr);
  auto types = registry.FindModule("Tests.Shapes")->Types();
  ASSERT_GE(types.size(), 3u);
  EXPECT_EQ(types[0]->FullName(), "Shapes.IShape");
  EXPECT_EQ(types[1]->FullName(), "Shapes.INamed");
  auto modules = registry.Modules();
  EXPECT_EQ(modules.front()->FullName(), "System");
}

TEST_F(TypeRegistryTest, NestedTypeNames) {
  auto module = TypeRegistry::Instance().Module("Tests.Nested");
  struct Inner {};
  // Names come from the given string, not from the C++ nesting. The short name is what follows the
  // plus sign, and the namespace ends at the last dot, leaving out Holder.
  auto& inner = module.Class<Inner>("Outer.Space.Holder+Inner");
  EXPECT_EQ(inner.Name(), "Inner");
  EXPECT_EQ(inner.Namespace(), "Outer.Space");
  EXPECT_EQ(inner.FullName(), "Outer.Space.Holder+Inner");
}

TEST_F(TypeRegistryTest, MisuseIsReportedClearly) {
  struct Unregistered {};
  // Caught by hand because the message is checked as well as the exception type.
  try {
    TypeOf<Unregistered>();
    FAIL();
  } catch (const InvalidOperationException& e) {
    EXPECT_NE(e.Message().find("is not registered"), std::string::npos) << e.Message();
  }
  auto module = TypeRegistry::Instance().Module("Tests.Misuse");
  // One C++ type cannot take a second name, and below, one name cannot take a second type. The
  // inner parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_THROW((module.Class<Polygon, ShapeBase>("Shapes.PolygonAgain")),
               InvalidOperationException);
  struct Other {};
  EXPECT_THROW(module.Class<Other>("Shapes.Polygon"), InvalidOperationException);
  // The refused registration must leave nothing behind under the new name.
  EXPECT_EQ(TypeRegistry::Instance().FindByFullName("Shapes.PolygonAgain"), nullptr);
  EXPECT_EQ(FullTypeNameOf(typeid(Polygon)), "Shapes.Polygon");
  // rfind with position 0 is a prefix test. An unregistered type falls back to a name built from
  // its C++ one, which starts with this namespace.
  EXPECT_EQ(FullTypeNameOf(typeid(Unregistered)).rfind("System.", 0), 0u);
  EXPECT_EQ(TypeNameOf(typeid(Unregistered)), "Unregistered");
}

// Registration runs once even when two devices start on two threads.
std::atomic<int> g_bodyRuns{0};
void RegisterRaceTypes();
struct RaceA {};
SYSTEM_TYPE_REGISTRATION(RegisterRaceTypes, "Tests.Race", module, Shapes::RegisterShapeTypes) {
  ++g_bodyRuns;
  // Holds the body open long enough for the other threads to arrive while it runs. Without a guard
  // they would run it again or go on before RaceA exists.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  module.Class<RaceA>("Tests.RaceA");
}

TEST_F(TypeRegistryTest, ConcurrentStartUpRegistersOnce) {
  std::vector<std::thread> threads;
  std::atomic<int> seen{0};
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&] {
      // Must not return before the body has finished, even on a thread that did not run it, or the
      // lookup on the next line could miss the type.
      RegisterRaceTypes();
      if (TypeRegistry::Instance().FindByFullName("Tests.RaceA")) ++seen;
      // Nothing else here asks for Box<double>, so the threads may compete to create it. Each
      // thread adds one for this check and one for the lookup above: 4 threads times 2 makes 8.
      if (&TypeOf<Box<double>>() == &TypeOf<Box<double>>()) ++seen;
    });
  // Joining comes before the counters are read, and before seen, which the threads hold by
  // reference, goes out of scope.
  for (auto& t : threads) t.join();
  EXPECT_EQ(g_bodyRuns.load(), 1);
  EXPECT_EQ(seen.load(), 8);
}

}  // namespace
}  // namespace System
