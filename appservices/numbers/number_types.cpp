#include "appservices/numbers/number_types.h"

#include "appservices/numbers/composite_numbers.h"
#include "appservices/numbers/dice.h"
#include "appservices/numbers/plate.h"
#include "appservices/numbers/simple_numbers.h"

namespace Halcyra::Gamelib::Numbers::detail {

void RegisterNumberTypes(System::ModuleBuilder& module) {
  module.Class<NumberBase, Eng::Behaviour>("Halcyra.Gamelib.Numbers.NumberBase",
                                                [](auto& t) { t.Abstract(); });
  module.Interface<INumberWithPosition>("Halcyra.Gamelib.Numbers.INumberWithPosition");

  module.Class<Number, NumberBase>("Halcyra.Gamelib.Numbers.Number", [](auto& t) {
    t.Field("_numbers", &Number::_numbers).Field("_sprite", &Number::_sprite);
  });
  module.Class<TextNumber, NumberBase>("Halcyra.Gamelib.Numbers.TextNumber",
                                       [](auto& t) { t.Field("_text", &TextNumber::_text); });
  module.Class<TextNumberWithOutline, TextNumber>(
      "Halcyra.Gamelib.Numbers.TextNumberWithOutline",
      [](auto& t) { t.Field("_outline", &TextNumberWithOutline::_outline); });
  module.Class<SelectableTextNumber, TextNumber>("Halcyra.Gamelib.Numbers.SelectableTextNumber", [](auto& t) {
    t.Field("_normalColor", &SelectableTextNumber::_normalColor)
        .Field("_selectedColor", &SelectableTextNumber::_selectedColor)
        .Field("_selected", &SelectableTextNumber::_selected)
        .Field("_outline", &SelectableTextNumber::_outline)
        .Method("ButtonClickHandler", &SelectableTextNumber::ButtonClickHandler);
  });
  module.Class<LightableTextNumber, TextNumber, INumberWithPosition>(
      "Halcyra.Gamelib.Numbers.LightableTextNumber", [](auto& t) {
        t.Field("_textDefaultMaterial", &LightableTextNumber::_textDefaultMaterial)
            .Field("_textHighlightedMaterial", &LightableTextNumber::_textHighlightedMaterial)
            .Method("ButtonClickHandler", &LightableTextNumber::ButtonClickHandler);
      });
  module.Class<DraggableTextNumberWithOutline, TextNumberWithOutline>(
      "Halcyra.Gamelib.Numbers.DraggableTextNumberWithOutline", [](auto& t) {
        t.Field("_draggableObject", &DraggableTextNumberWithOutline::_draggableObject)
            .Field("_collider", &DraggableTextNumberWithOutline::_collider);
      });
  module.Class<DropPointNumber, NumberBase>("Halcyra.Gamelib.Numbers.DropPointNumber");

  module.Enum<Dice::Type>("Halcyra.Gamelib.Numbers.Dice+Type",
                          {{"Horizontal", Dice::Type::Horizontal}, {"Vertical", Dice::Type::Vertical}});
  module.Enum<Dice::Position>("Halcyra.Gamelib.Numbers.Dice+Position",
                              {{"LeftUp", Dice::Position::LeftUp},
                               {"RightUp", Dice::Position::RightUp},
                               {"Center", Dice::Position::Center},
                               {"LeftDown", Dice::Position::LeftDown},
                               {"RightDown", Dice::Position::RightDown}});
  module.Class<Dice, NumberBase>("Halcyra.Gamelib.Numbers.Dice", [](auto& t) {
    t.Field("_sizeX", &Dice::_sizeX)
        .Field("_sizeY", &Dice::_sizeY)
        .Field("_spacing", &Dice::_spacing)
        .Field("_type", &Dice::_type)
        .Field("_prefab", &Dice::_prefab)
        .Field("_items", &Dice::_items);
  });
  module.Class<TenFrame, NumberBase>("Halcyra.Gamelib.Numbers.TenFrame",
                                     [](auto& t) { t.Field("_items", &TenFrame::_items); });
  module.Class<Hands, Number>("Halcyra.Gamelib.Numbers.Hands", [](auto& t) {
    t.Field("_left", &Hands::_left).Field("_right", &Hands::_right);
  });
  module.Class<DoubleNumber, Number, INumberWithPosition>("Halcyra.Gamelib.Numbers.DoubleNumber", [](auto& t) {
    t.Field("_ten", &DoubleNumber::_ten)
        .Field("_tenSprite", &DoubleNumber::_tenSprite)
        .Field("_unitSprite", &DoubleNumber::_unitSprite)
        .Field("_text", &DoubleNumber::_text)
        .Field("_textDefaultMaterial", &DoubleNumber::_textDefaultMaterial)
        .Field("_textHighlightedMaterial", &DoubleNumber::_textHighlightedMaterial)
        .Method("ButtonClickHandler", &DoubleNumber::ButtonClickHandler);
  });
  module.Class<MaskInteractiveDoubleNumber, DoubleNumber>(
      "Halcyra.Gamelib.Numbers.MaskInteractiveDoubleNumber",
      [](auto& t) { t.Field("_maskInteractiveSprites", &MaskInteractiveDoubleNumber::_maskInteractiveSprites); });
  using MixedType = MixedNumber::Type;
  module.Enum<MixedType>("Halcyra.Gamelib.Numbers.MixedNumber+Type", {{"TenFrame", MixedType::TenFrame},
                                                                      {"Hands", MixedType::Hands},
                                                                      {"Dice", MixedType::Dice},
                                                                      {"Number", MixedType::Number},
                                                                      {"Count", MixedType::Count}});
  module.Class<MixedNumber, NumberBase>("Halcyra.Gamelib.Numbers.MixedNumber", [](auto& t) {
    t.Field("_tenFrame", &MixedNumber::_tenFrame)
        .Field("_hands", &MixedNumber::_hands)
        .Field("_dice", &MixedNumber::_dice)
        .Field("_simpleNumber", &MixedNumber::_simpleNumber)
        .Field("_number", &MixedNumber::_number)
        .Field("_type", &MixedNumber::_type);
  });
  module.Class<MaskInteractiveMixedNumber, MixedNumber>(
      "Halcyra.Gamelib.Numbers.MaskInteractiveMixedNumber",
      [](auto& t) { t.Method("ButtonClickHandler", &MaskInteractiveMixedNumber::ButtonClickHandler); });

  module.Enum<PlatePartSide>("Halcyra.Gamelib.Numbers.PlatePart+Side",
                             {{"Left", PlatePartSide::Left}, {"Right", PlatePartSide::Right}});
  module.Class<PlatePartInfo>("Halcyra.Gamelib.Numbers.PlatePart+Info", [](auto& t) {
    t.Field("Side", &PlatePartInfo::Side).Field("Number", &PlatePartInfo::Number);
  });
  module.Class<PlatePart, MaskInteractiveDoubleNumber>("Halcyra.Gamelib.Numbers.PlatePart", [](auto& t) {
    t.Field("_platePart", &PlatePart::_platePart)
        .Field("_sprites", &PlatePart::_sprites)
        .Field("_part", &PlatePart::_part)
        .Field("_root", &PlatePart::_root)
        .Field("_defaultInfo", &PlatePart::_defaultInfo)
        .Field("_collider", &PlatePart::_collider);
  });
  module.Class<Plate, Eng::Behaviour>("Halcyra.Gamelib.Numbers.Plate", [](auto& t) {
    t.Field("_plate", &Plate::_plate)
        .Field("_left", &Plate::_left)
        .Field("_right", &Plate::_right)
        .Field("_plus", &Plate::_plus);
  });
}

}  // namespace Halcyra::Gamelib::Numbers::detail
