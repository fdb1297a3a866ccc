/*
 * Checks that marks attached while a type is registered can be read back by mark type, and that
 * mark constructors fill their fields. A small data asset is registered with marks on the class
 * and on two fields; the first test reads them through the type registry, while the second mostly
 * builds marks directly. Each test calls the registration function before its first type lookup,
 * so neither relies on the other having run.
 */
#include "engine/util/inspector_attributes.h"

#include <gtest/gtest.h>

#include "platform/engine/scene/data_asset.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/runtime/type_registry.h"

namespace InspectorTests {

class Descriptor : public Eng::DataAsset {
 public:
  int _level = 0;
  std::string _path;
};

SYSTEM_TYPE_REGISTRATION(RegisterInspectorTestTypes, "InspectorTests", module,
                         Eng::RegisterEngineTypes) {
  using namespace Quarn::Engine;
  module.Class<Descriptor, Eng::DataAsset>("InspectorTests.Descriptor", [](auto& t) {
    t.AddAttribute(System::MakeAttribute<InfoAttribute>("Level"))
        .AddAttribute(System::MakeAttribute<AutoCreateSingletonAssetAttribute>())
        .Field("_level", &Descriptor::_level,
               {.attributes = {System::MakeAttribute<CategoryAttribute>("Numbers"),
                               System::MakeAttribute<ColorAdornerAttribute>(1.0f, 0.5f, 0.0f),
                               System::MakeAttribute<BoxedAdornerAttribute>(0.1f, 0.2f, 0.3f)}})
        .Field("_path", &Descriptor::_path,
               {.attributes = {System::MakeAttribute<ReadOnlyAttribute>(),
                               System::MakeAttribute<InfoAttribute>("Path", "Where it is stored")}});
  });
}

}  // namespace InspectorTests

namespace Quarn::Engine {
namespace {

TEST(InspectorAttributes, MarksAreCarriedByTypesAndFields) {
  InspectorTests::RegisterInspectorTestTypes();
  const auto& type = System::TypeOf<InspectorTests::Descriptor>();
  const auto* info = type.GetAttribute<InfoAttribute>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Name, "Level");
  EXPECT_EQ(info->Info, "Level");  // one text: the name serves as the info
  EXPECT_NE(type.GetAttribute<AutoCreateSingletonAssetAttribute>(), nullptr);

  const System::MemberInfo* level = nullptr;
  const System::MemberInfo* path = nullptr;
  // Fields are matched by name, so the order in which the registry lists them does not matter. A
  // field that is not listed leaves its pointer null.
  for (const auto* m : type.DeclaredMembers()) {
    if (m->Name() == "_level") level = m;
    if (m->Name() == "_path") path = m;
  }
  // These must be fatal checks, because the lines below dereference both pointers.
  ASSERT_NE(level, nullptr);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(level->GetAttribute<CategoryAttribute>()->Name, "Numbers");
  // Registration passed only three channels, so the expected alpha of 1 comes from the
  // constructor.
  EXPECT_TRUE(level->GetAttribute<ColorAdornerAttribute>()->Color.Equals(Eng::Color(1, 0.5f, 0, 1)));
  // Stackable hints share their base; the boxed form fills alpha with 1.
  EXPECT_NE(level->GetAttribute<MultiPropertyAttribute>(), nullptr);
  // Exact float comparison works because the same literals are stored unchanged. The expected
  // array needs its outer parentheses: without them the preprocessor would split the macro
  // arguments at the commas inside the braces.
  EXPECT_EQ(level->GetAttribute<BoxedAdornerAttribute>()->Color,
            (std::array<float, 4>{0.1f, 0.2f, 0.3f, 1.0f}));
  EXPECT_FALSE(path->GetAttribute<ReadOnlyAttribute>()->Callback.has_value());
  EXPECT_EQ(path->GetAttribute<InfoAttribute>()->Info, "Where it is stored");
  // Only _path was given this mark, so a hit here would mean that marks leak between fields.
  EXPECT_EQ(level->GetAttribute<ReadOnlyAttribute>(), nullptr);
}

TEST(InspectorAttributes, ConstructorsSetTheirFields) {
  InspectorTests::RegisterInspectorTestTypes();
  EXPECT_EQ(*ReadOnlyAttribute("IsLocked").Callback, "IsLocked");
  StringVariantsPropertyAttribute variants;
  EXPECT_FALSE(variants.Callback.has_value());
  EXPECT_FALSE(variants.NoNull);
  // An alpha other than 1 tells the four-channel constructor apart from the three-channel one.
  EXPECT_EQ(BoxedAdornerAttribute(1, 2, 3, 0.5f).Color, (std::array<float, 4>{1, 2, 3, 0.5f}));
  const auto& assetType = System::TypeOf<Eng::DataAsset>();
  // The mark keeps the pointer it was given, so addresses are compared.
  EXPECT_EQ(TypeSelectorAttribute(&assetType).Type, &assetType);
}

}  // namespace
}  // namespace Quarn::Engine
