/*
 * Describes the numeric types to the module builder it is given, tying each C++ type to its
 * "Quarn." name. Enums also list a text name for each value, while structs, the interface and the
 * classes pass only their type name. For the modifier types these strings match the ones in their
 * SYSTEM_INTERFACE and SYSTEM_CLASS declarations, so a rename has to change both places.
 */
#include "core/core_types.h"
#include "core/numeric/integer2.h"
#include "core/numeric/modifiable_property_single.h"
#include "core/numeric/scalar2.h"
#include "core/numeric/side.h"

namespace Quarn {

void RegisterNumericTypes(System::ModuleBuilder& module) {
  module.Enum<Side>("Quarn.Side", {{"None", Side::None},
                                   {"Top", Side::Top},
                                   {"Right", Side::Right},
                                   {"Bottom", Side::Bottom},
                                   {"Left", Side::Left}});
  // The two flag enums pass a final true, which the plain enums leave out. Combined values such as
  // TopLeft and All are listed by name beside the single sides.
  module.Enum<SideFlags>("Quarn.SideFlags",
                         {{"None", SideFlags::None},
                          {"Top", SideFlags::Top},
                          {"Right", SideFlags::Right},
                          {"Bottom", SideFlags::Bottom},
                          {"Left", SideFlags::Left},
                          {"TopLeft", SideFlags::TopLeft},
                          {"BottomLeft", SideFlags::BottomLeft},
                          {"TopRight", SideFlags::TopRight},
                          {"BottomRight", SideFlags::BottomRight},
                          {"All", SideFlags::All}},
                         true);
  // Unlike SideFlags, this list has no None entry.
  module.Enum<SideFlags8>("Quarn.SideFlags8",
                          {{"Top", SideFlags8::Top},
                           {"TopRight", SideFlags8::TopRight},
                           {"Right", SideFlags8::Right},
                           {"BottomRight", SideFlags8::BottomRight},
                           {"Bottom", SideFlags8::Bottom},
                           {"BottomLeft", SideFlags8::BottomLeft},
                           {"Left", SideFlags8::Left},
                           {"TopLeft", SideFlags8::TopLeft},
                           {"Diagonal", SideFlags8::Diagonal},
                           {"Orthogonal", SideFlags8::Orthogonal},
                           {"Auto", SideFlags8::Auto}},
                          true);
  module.Struct<Integer2>("Quarn.Integer2");
  module.Struct<Scalar2>("Quarn.Scalar2");
  module.Struct<Scalar3>("Quarn.Scalar3");
  // Values are taken from the enumerators, so renumbering needs no change here, but a new
  // enumerator needs its own entry.
  module.Enum<ModifyMode>("Quarn.ModifyMode", {{"OneBasedCoef", ModifyMode::OneBasedCoef},
                                               {"ZeroBasedCoef", ModifyMode::ZeroBasedCoef},
                                               {"Value", ModifyMode::Value}});
  module.Enum<ReplaceMode>("Quarn.ReplaceMode", {{"Auto", ReplaceMode::Auto},
                                                 {"Higher", ReplaceMode::Higher},
                                                 {"Lower", ReplaceMode::Lower},
                                                 {"HigherAndLower", ReplaceMode::HigherAndLower}});
  module.Interface<IModifier>("Quarn.IModifier");
  module.Class<ModifiablePropertySingle>("Quarn.ModifiablePropertySingle");
  // The plus sign joins a nested class to its outer class; the registration test expects this
  // exact spelling.
  module.Class<ModifiablePropertySingle::ModifierInfo>("Quarn.ModifiablePropertySingle+ModifierInfo");
}

}  // namespace Quarn
