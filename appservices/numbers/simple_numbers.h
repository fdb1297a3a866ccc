#pragma once
// The simple number forms: a digit sprite (Number), scene labels
// (TextNumber and its selectable, lightable, outlined and draggable kinds)
// and the bare value of a drop target (DropPointNumber).
#include <limits>
#include <string>
#include <vector>

#include "appservices/numbers/number_base.h"
#include "engine/behaviours/draggable_object.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/material.h"
#include "platform/engine/math/color.h"
#include "platform/engine/scene/object.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/render/scene_rich_text.h"
#include "platform/runtime/type_registry.h"
#include "platform/engine/scene/engine_value_kinds.h"

namespace Halcyra::Gamelib::Numbers {

// A value shown as one sprite of a table: entry 0 pictures 1, entry k
// pictures k + 1. A value beyond the table is an IndexOutOfRangeException
// raised before anything is stored.
class Number : public NumberBase {
  SYSTEM_CLASS(Number, "Halcyra.Gamelib.Numbers.Number", NumberBase)

 public:
  static void Describe(auto& t) { t.Field("_numbers", &Number::_numbers).Field("_sprite", &Number::_sprite); }

  Eng::Handle<Eng::SpriteRenderer> SpriteRenderer() const { return _sprite; }


 protected:
  void SetNumber(int value) override;

  std::vector<std::string> _numbers;
  Eng::Handle<Eng::SpriteRenderer> _sprite;
};

// A value shown as the decimal text of a scene label; every int is accepted.
class TextNumber : public NumberBase {
  SYSTEM_CLASS(TextNumber, "Halcyra.Gamelib.Numbers.TextNumber", NumberBase)

 public:
  static void Describe(auto& t) { t.Field("_text", &TextNumber::_text); }


 protected:
  int _minValue() const override { return std::numeric_limits<int>::min(); }
  void SetNumber(int value) override;

  Eng::Handle<Eng::SceneRichTextLabel> _text;
};

class TextNumberWithOutline : public TextNumber {
  SYSTEM_CLASS(TextNumberWithOutline, "Halcyra.Gamelib.Numbers.TextNumberWithOutline", TextNumber)

 public:
  static void Describe(auto& t) { t.Field("_outline", &TextNumberWithOutline::_outline); }

  Eng::Handle<Eng::SpriteRenderer> Outline() const { return _outline; }

 protected:
  Eng::Handle<Eng::SpriteRenderer> _outline;
};

// A label that the child selects: selecting shows `_selected` and tints the
// label with the selected colour.
class SelectableTextNumber : public TextNumber {
  SYSTEM_CLASS(SelectableTextNumber, "Halcyra.Gamelib.Numbers.SelectableTextNumber", TextNumber)

 public:
  static void Describe(auto& t) {
    t.Field("_normalColor", &SelectableTextNumber::_normalColor)
        .Field("_selectedColor", &SelectableTextNumber::_selectedColor)
        .Field("_selected", &SelectableTextNumber::_selected)
        .Field("_outline", &SelectableTextNumber::_outline)
        .Method("ButtonClickHandler", &SelectableTextNumber::ButtonClickHandler);
  }

  System::Event<SelectableTextNumber*> OnButtonClick;

  Eng::Handle<Eng::SpriteRenderer> Outline() const { return _outline; }
  // Nothing happens when the state is already `select`.
  void Select(bool select);
  // Wired to the number's click control in its template.
  void ButtonClickHandler() { OnButtonClick.Raise(this); }

 protected:
  Eng::Color _normalColor = Eng::Color::White();
  Eng::Color _selectedColor = Eng::Color::White();
  Eng::Handle<Eng::SceneObject> _selected;
  Eng::Handle<Eng::SpriteRenderer> _outline;

 private:
  bool _isSelected = false;
};

// A label that lights up by swapping its renderer's shared material.
class LightableTextNumber : public TextNumber, public virtual INumberWithPosition {
  SYSTEM_CLASS(LightableTextNumber, "Halcyra.Gamelib.Numbers.LightableTextNumber", TextNumber,
               INumberWithPosition)

 public:
  static void Describe(auto& t) {
    t.Field("_textDefaultMaterial", &LightableTextNumber::_textDefaultMaterial)
        .Field("_textHighlightedMaterial", &LightableTextNumber::_textHighlightedMaterial)
        .Method("ButtonClickHandler", &LightableTextNumber::ButtonClickHandler);
  }

  System::Event<LightableTextNumber*> OnNumberClick;

  int CurrentNumber() const override { return TextNumber::CurrentNumber(); }
  void SetCurrentNumber(int value) override { TextNumber::SetCurrentNumber(value); }
  // The component's world position.
  Eng::Vector3 Position() const override;
  virtual void SetPosition(Eng::Vector3 position);

  void Highlight();
  void Unhighlight();
  // Wired to the number's click control in its template.
  void ButtonClickHandler() { OnNumberClick.Raise(this); }

 protected:
  Eng::Handle<Eng::Material> _textDefaultMaterial;
  Eng::Handle<Eng::Material> _textHighlightedMaterial;
};

// An outlined label the child drags; the activity keeps its place on it.
class DraggableTextNumberWithOutline : public TextNumberWithOutline {
  SYSTEM_CLASS(DraggableTextNumberWithOutline, "Halcyra.Gamelib.Numbers.DraggableTextNumberWithOutline",
               TextNumberWithOutline)

 public:
  static void Describe(auto& t) {
    t.Field("_draggableObject", &DraggableTextNumberWithOutline::_draggableObject)
        .Field("_collider", &DraggableTextNumberWithOutline::_collider);
  }

  Eng::Handle<Halcyra::Lib::Util::BaseDraggableObject> DraggableObject() const { return _draggableObject; }
  // True while the collider is off (the number ignores pointer hits),
  // whoever switched it.
  bool Blocked() const { return !_collider->Enabled(); }
  void SetBlocked(bool blocked) { _collider->SetEnabled(!blocked); }
  void BringToDragLayer() { _draggableObject->BringToDragLayer(); }
  void RestoreLayers();

  int Index = 0;
  int LastPointIndex = 0;

 protected:
  Eng::Handle<Halcyra::Lib::Util::BaseDraggableObject> _draggableObject;
  Eng::Handle<Eng::Collider2D> _collider;
};

// The number of a drop target: stored only, every int accepted.
class DropPointNumber : public NumberBase {
  SYSTEM_CLASS(DropPointNumber, "Halcyra.Gamelib.Numbers.DropPointNumber", NumberBase)

 protected:
  int _minValue() const override { return std::numeric_limits<int>::min(); }
};

}  // namespace Halcyra::Gamelib::Numbers
