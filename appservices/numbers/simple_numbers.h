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

namespace Halcyra::Gamelib::Numbers {

// A value shown as one sprite of a table: entry 0 pictures 1, entry k
// pictures k + 1. A value beyond the table is an IndexOutOfRangeException
// raised before anything is stored.
class Number : public NumberBase {
 public:
  Eng::Handle<Eng::SpriteRenderer> SpriteRenderer() const { return _sprite; }

  std::vector<std::string> _numbers;
  Eng::Handle<Eng::SpriteRenderer> _sprite;

 protected:
  void SetNumber(int value) override;
};

// A value shown as the decimal text of a scene label; every int is accepted.
class TextNumber : public NumberBase {
 public:
  Eng::Handle<Eng::SceneRichTextLabel> _text;

 protected:
  int _minValue() const override { return std::numeric_limits<int>::min(); }
  void SetNumber(int value) override;
};

class TextNumberWithOutline : public TextNumber {
 public:
  Eng::Handle<Eng::SpriteRenderer> Outline() const { return _outline; }

  Eng::Handle<Eng::SpriteRenderer> _outline;
};

// A label that the child selects: selecting shows `_selected` and tints the
// label with the selected colour.
class SelectableTextNumber : public TextNumber {
 public:
  System::Event<SelectableTextNumber*> OnButtonClick;

  Eng::Handle<Eng::SpriteRenderer> Outline() const { return _outline; }
  // Nothing happens when the state is already `select`.
  void Select(bool select);
  // Wired to the number's click control in its template.
  void ButtonClickHandler() { OnButtonClick.Raise(this); }

  Eng::Color _normalColor = Eng::Color::White();
  Eng::Color _selectedColor = Eng::Color::White();
  Eng::Handle<Eng::SceneObject> _selected;
  Eng::Handle<Eng::SpriteRenderer> _outline;

 private:
  bool _isSelected = false;
};

// A label that lights up by swapping its renderer's shared material.
class LightableTextNumber : public TextNumber, public virtual INumberWithPosition {
 public:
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

  Eng::Handle<Eng::Material> _textDefaultMaterial;
  Eng::Handle<Eng::Material> _textHighlightedMaterial;
};

// An outlined label the child drags; the activity keeps its place on it.
class DraggableTextNumberWithOutline : public TextNumberWithOutline {
 public:
  Eng::Handle<Halcyra::Lib::Util::BaseDraggableObject> DraggableObject() const { return _draggableObject; }
  // True while the collider is off (the number ignores pointer hits),
  // whoever switched it.
  bool Blocked() const { return !_collider->Enabled(); }
  void SetBlocked(bool blocked) { _collider->SetEnabled(!blocked); }
  void BringToDragLayer() { _draggableObject->BringToDragLayer(); }
  void RestoreLayers();

  int Index = 0;
  int LastPointIndex = 0;

  Eng::Handle<Halcyra::Lib::Util::BaseDraggableObject> _draggableObject;
  Eng::Handle<Eng::Collider2D> _collider;
};

// The number of a drop target: stored only, every int accepted.
class DropPointNumber : public NumberBase {
 protected:
  int _minValue() const override { return std::numeric_limits<int>::min(); }
};

}  // namespace Halcyra::Gamelib::Numbers
