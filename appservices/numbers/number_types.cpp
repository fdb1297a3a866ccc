/*
 * Registers the number visuals and their enums with a module, tying each C++ type to the type
 * system. The enums are given here with their full names and a table of value names, while the
 * classes are passed as plain type lists. Each enum comes before the class it belongs to, and
 * NumberBase heads the first list.
 */
#include "appservices/numbers/number_types.h"

#include "appservices/numbers/composite_numbers.h"
#include "appservices/numbers/dice.h"
#include "appservices/numbers/plate.h"
#include "appservices/numbers/simple_numbers.h"

namespace Halcyra::Gamelib::Numbers::detail {

void RegisterNumberTypes(System::ModuleBuilder& module) {
  module.Types<NumberBase, INumberWithPosition, Number, TextNumber, TextNumberWithOutline,
               SelectableTextNumber, LightableTextNumber, DraggableTextNumberWithOutline, DropPointNumber>();
  // The plus sign in the name marks a nested type, as in .NET type names. The strings are a table
  // kept by hand, so a new enumerator needs its own row.
  module.Enum<Dice::Type>("Halcyra.Gamelib.Numbers.Dice+Type",
                          {{"Horizontal", Dice::Type::Horizontal}, {"Vertical", Dice::Type::Vertical}});
  module.Enum<Dice::Position>("Halcyra.Gamelib.Numbers.Dice+Position",
                              {{"LeftUp", Dice::Position::LeftUp},
                               {"RightUp", Dice::Position::RightUp},
                               {"Center", Dice::Position::Center},
                               {"LeftDown", Dice::Position::LeftDown},
                               {"RightDown", Dice::Position::RightDown}});
  module.Types<Dice, TenFrame, Hands, DoubleNumber, MaskInteractiveDoubleNumber>();
  using MixedType = MixedNumber::Type;
  module.Enum<MixedType>("Halcyra.Gamelib.Numbers.MixedNumber+Type", {{"TenFrame", MixedType::TenFrame},
                                                                      {"Hands", MixedType::Hands},
                                                                      {"Dice", MixedType::Dice},
                                                                      {"Number", MixedType::Number},
                                                                      {"Count", MixedType::Count}});
  module.Types<MixedNumber, MaskInteractiveMixedNumber>();
  // The C++ enum stands at namespace level, but it is registered as nested in PlatePart.
  module.Enum<PlatePartSide>("Halcyra.Gamelib.Numbers.PlatePart+Side",
                             {{"Left", PlatePartSide::Left}, {"Right", PlatePartSide::Right}});
  module.Types<PlatePartInfo, PlatePart, Plate>();
}

}  // namespace Halcyra::Gamelib::Numbers::detail
