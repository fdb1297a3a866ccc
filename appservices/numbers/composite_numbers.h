#pragma once
// Composite number forms: a ten frame of cell sprites, one or two hands of
// fingers, a two-digit number of digit sprites (or a label), the variants
// drawn inside or outside sprite masks, and a mixed number that switches
// between a ten frame, hands, dice and a simple number.
#include <vector>

#include "appservices/numbers/dice.h"
#include "appservices/numbers/simple_numbers.h"
#include "platform/engine/render/material.h"
#include "platform/engine/math/color.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/render/scene_rich_text.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"
#include "platform/engine/scene/engine_value_kinds.h"

namespace Halcyra::Gamelib::Numbers {

// Cells 0 to n - 1 shown; accepts 0 to the number of cells.
class TenFrame : public NumberBase {
  SYSTEM_CLASS(TenFrame, "Halcyra.Gamelib.Numbers.TenFrame", NumberBase)

 public:
  static void Describe(auto& t) { t.Field("_items", &TenFrame::_items); }

  const std::vector<Eng::Handle<Eng::SpriteRenderer>>& Items() const { return _items; }

 protected:
  int _minValue() const override { return 0; }
  bool CheckNumber(int value) override;
  void SetNumber(int value) override;

  std::vector<Eng::Handle<Eng::SpriteRenderer>> _items;
};

// 1 to 5: one hand (`_sprite`); 6 to 10: a full hand (`_left`, its template
// picture) and the picture of n - 5 (`_right`).
class Hands : public Number {
  SYSTEM_CLASS(Hands, "Halcyra.Gamelib.Numbers.Hands", Number)

 public:
  static void Describe(auto& t) { t.Field("_left", &Hands::_left).Field("_right", &Hands::_right); }


 protected:
  bool CheckNumber(int value) override;
  void SetNumber(int value) override;

  Eng::Handle<Eng::SpriteRenderer> _left;
  Eng::Handle<Eng::SpriteRenderer> _right;
};

// 0 to 99 as one digit sprite or two (`_ten` holding `_tenSprite` and
// `_unitSprite`); a label, when present, shows the decimal text instead.
// Here `_numbers` is indexed from 0: entry d is the digit d.
class DoubleNumber : public Number, public virtual INumberWithPosition {
  SYSTEM_CLASS(DoubleNumber, "Halcyra.Gamelib.Numbers.DoubleNumber", Number, INumberWithPosition)

 public:
  static void Describe(auto& t) {
    t.Field("_ten", &DoubleNumber::_ten)
        .Field("_tenSprite", &DoubleNumber::_tenSprite)
        .Field("_unitSprite", &DoubleNumber::_unitSprite)
        .Field("_text", &DoubleNumber::_text)
        .Field("_textDefaultMaterial", &DoubleNumber::_textDefaultMaterial)
        .Field("_textHighlightedMaterial", &DoubleNumber::_textHighlightedMaterial)
        .Method("ButtonClickHandler", &DoubleNumber::ButtonClickHandler);
  }

  System::Event<DoubleNumber*> OnNumberClick;

  int CurrentNumber() const override { return Number::CurrentNumber(); }
  void SetCurrentNumber(int value) override { Number::SetCurrentNumber(value); }
  // The world position of the transform taken on awake.
  Eng::Vector3 Position() const override { return _transform->Position(); }

  // The label's renderer takes its own instance of the highlighted material,
  // whose "_GlowColor" becomes `color`.
  void Highlight(Eng::Color color);
  void Unhighlight();
  // Wired to the number's click control in its template.
  void ButtonClickHandler() { OnNumberClick.Raise(this); }

 protected:
  Eng::Handle<Eng::SceneObject> _ten;
  Eng::Handle<Eng::SpriteRenderer> _tenSprite;
  Eng::Handle<Eng::SpriteRenderer> _unitSprite;
  Eng::Handle<Eng::SceneRichTextLabel> _text;
  Eng::Handle<Eng::Material> _textDefaultMaterial;
  Eng::Handle<Eng::Material> _textHighlightedMaterial;

  void Awake() override;
  int _minValue() const override { return 0; }
  void SetNumber(int value) override;

  Eng::Handle<Eng::Transform> _transform;
};

class MaskInteractiveDoubleNumber : public DoubleNumber {
  SYSTEM_CLASS(MaskInteractiveDoubleNumber, "Halcyra.Gamelib.Numbers.MaskInteractiveDoubleNumber", DoubleNumber)

 public:
  static void Describe(auto& t) {
    t.Field("_maskInteractiveSprites", &MaskInteractiveDoubleNumber::_maskInteractiveSprites);
  }

  // The mode of `_sprite`, `_tenSprite`, `_unitSprite` and every extra
  // sprite of the template.
  void SetMaskInteraction(Eng::SpriteMaskInteraction mode);

 protected:
  std::vector<Eng::Handle<Eng::SpriteRenderer>> _maskInteractiveSprites;
};

// Shows its value through one of four child numbers picked by CurrentType;
// the child's own rules decide whether it redraws. The same value is
// accepted again (the form is applied anew and Changed raised again), and
// the minimum is the active child's.
class MixedNumber : public NumberBase {
  SYSTEM_CLASS(MixedNumber, "Halcyra.Gamelib.Numbers.MixedNumber", NumberBase)

 public:
  static void Describe(auto& t) {
    t.Field("_tenFrame", &MixedNumber::_tenFrame)
        .Field("_hands", &MixedNumber::_hands)
        .Field("_dice", &MixedNumber::_dice)
        .Field("_simpleNumber", &MixedNumber::_simpleNumber)
        .Field("_number", &MixedNumber::_number)
        .Field("_type", &MixedNumber::_type);
  }

  enum class Type { TenFrame = 0, Hands = 1, Dice = 2, Number = 3, Count = 4 };

  Eng::Handle<NumberBase> TenFrame() const { return _tenFrame; }
  Eng::Handle<NumberBase> Hands() const { return _hands; }
  Eng::Handle<NumberBase> Dice() const { return _dice; }
  Eng::Handle<NumberBase> SimpleNumber() const { return _simpleNumber; }
  Type CurrentType() const { return _currentType; }

  // Sets the form, then the number through CurrentNumber.
  void SetInfo(Type type, int number);

 protected:
  Eng::Handle<NumberBase> _tenFrame;
  Eng::Handle<NumberBase> _hands;
  Eng::Handle<NumberBase> _dice;
  Eng::Handle<NumberBase> _simpleNumber;
  int _number = -1;          // applied on awake together with `_type`
  Type _type = Type::Count;  // Count: nothing is applied on awake

  // Applies the template's form and number unless the form is Count.
  void Awake() override;
  int _minValue() const override;
  bool CheckNumber(int value) override;
  void SetNumber(int value) override;

  Eng::Handle<NumberBase> _current;

 private:
  Type _currentType = Type::TenFrame;  // zero until a form is set
};

class MaskInteractiveMixedNumber : public MixedNumber {
  SYSTEM_CLASS(MaskInteractiveMixedNumber, "Halcyra.Gamelib.Numbers.MaskInteractiveMixedNumber", MixedNumber)

 public:
  static void Describe(auto& t) {
    t.Method("ButtonClickHandler", &MaskInteractiveMixedNumber::ButtonClickHandler);
  }

  System::Event<MaskInteractiveMixedNumber*> OnNumberClick;

  // The mode of every sprite collected on awake, and while the form is Dice
  // of every sprite below the number now (pips made later included).
  void SetMaskInteraction(Eng::SpriteMaskInteraction mode);
  // Wired to the number's click control in its template.
  void ButtonClickHandler() { OnNumberClick.Raise(this); }

 protected:
  // The mixed number's awake step, then every sprite renderer below the
  // number (inactive ones included) is collected.
  void Awake() override;
  // The mixed number's drawing; in the Dice form every sprite below then
  // takes the mode of the first collected sprite, so new pips match.
  void SetNumber(int value) override;

 private:
  std::vector<Eng::Handle<Eng::SpriteRenderer>> _maskInteractiveSprites;
};

}  // namespace Halcyra::Gamelib::Numbers
