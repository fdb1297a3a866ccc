#pragma once
// Marks for the authoring tools on classes and fields of data assets and
// components. They are plain data at run time: attach them in a type's
// registration (TypeBuilder::AddAttribute, MemberOptions::attributes) so the
// marked classes and fields carry the same marks as in authoring; nothing in
// the application reads them.
#include <array>
#include <optional>
#include <string>

#include "platform/engine/math/color.h"
#include "platform/engine/scene/property_attribute.h"
#include "platform/runtime/type_info.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine {

// Base of the hints that can be stacked on one field.
class MultiPropertyAttribute : public Eng::PropertyAttribute {
 protected:
  MultiPropertyAttribute() = default;
};

// A display name and an explanatory text (the name when only one is given).
class InfoAttribute : public System::Attribute {
 public:
  explicit InfoAttribute(std::string name) : Name(name), Info(std::move(name)) {}
  InfoAttribute(std::string name, std::string info)
      : Name(std::move(name)), Info(std::move(info)) {}
  std::string Name;
  std::string Info;
};

// A field shown read-only; Callback names a member the tools read.
class ReadOnlyAttribute : public MultiPropertyAttribute {
 public:
  ReadOnlyAttribute() = default;
  explicit ReadOnlyAttribute(std::string callback) : Callback(std::move(callback)) {}
  std::optional<std::string> Callback;
};

// The options of a public field shown read-only in the inspector.
inline System::MemberOptions ReadOnlyMember() {
  return System::MemberOptions{System::MemberAccess::Public,
                               {System::MakeAttribute<ReadOnlyAttribute>()}};
}

// A type selector restricted by the given type.
class TypeSelectorAttribute : public MultiPropertyAttribute {
 public:
  explicit TypeSelectorAttribute(const System::TypeInfo* type) : Type(type) {}
  const System::TypeInfo* Type = nullptr;
};

// A text field chosen among variants (both set as named fields).
class StringVariantsPropertyAttribute : public MultiPropertyAttribute {
 public:
  StringVariantsPropertyAttribute() = default;
  std::optional<std::string> Callback;
  bool NoNull = false;
};

// A field drawn with a colour adornment (alpha 1).
class ColorAdornerAttribute : public MultiPropertyAttribute {
 public:
  ColorAdornerAttribute(float r, float g, float b) : Color(r, g, b, 1.0f) {}
  Eng::Color Color;
};

// A field drawn inside a coloured box; the three-channel form has alpha 1.
class BoxedAdornerAttribute : public MultiPropertyAttribute {
 public:
  BoxedAdornerAttribute(float r, float g, float b) : Color{r, g, b, 1.0f} {}
  BoxedAdornerAttribute(float r, float g, float b, float a) : Color{r, g, b, a} {}
  std::array<float, 4> Color;
};

// A field grouped under a category name.
class CategoryAttribute : public Eng::PropertyAttribute {
 public:
  explicit CategoryAttribute(std::string name) : Name(std::move(name)) {}
  std::string Name;
};

// Field-kind hints without data.
class Integer2Attribute : public Eng::PropertyAttribute {
 public:
  Integer2Attribute() = default;
};
class Scalar2Attribute : public Eng::PropertyAttribute {
 public:
  Scalar2Attribute() = default;
};
class LayerAttribute : public Eng::PropertyAttribute {
 public:
  LayerAttribute() = default;
};
class EnumFlagsAttribute : public Eng::PropertyAttribute {
 public:
  EnumFlagsAttribute() = default;
};
class QuaternionEulerAttribute : public Eng::PropertyAttribute {
 public:
  QuaternionEulerAttribute() = default;
};

// On a singleton data-asset type: the tools create its asset.
class AutoCreateSingletonAssetAttribute final : public System::Attribute {
 public:
  AutoCreateSingletonAssetAttribute() = default;
};

}  // namespace Quarn::Engine
