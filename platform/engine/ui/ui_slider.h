#pragma once
// The slider of the UI layer: a value between a minimum and a maximum
// (whole numbers only when asked), shown by a fill rect and a handle rect
// placed at the value's fraction along the slider's direction.
//
// Setting the value clamps it to [min, max] (and rounds it for whole
// numbers); an unchanged value does nothing, a changed one is stored, shown
// and raised through OnValueChanged (SetValueWithoutNotify raises nothing).
// A primary press and every drag of an interactable slider set the value
// from the pointer: its place along the click rect (the handle's parent,
// else the fill's parent, else the slider's own rect), as a fraction from
// the direction's start. A press starts a drag at once (no threshold).
#include "platform/engine/device/engine_event.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/ui/selectable.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  SYSTEM_CLASS(Slider, "Engine.UI.Slider", Selectable)

 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
  class SliderEvent : public EngineEvent<float> {};

  static void Describe(auto& t) {
    t.Field("_fillRect", &Slider::_fillRect)
        .Field("_handleRect", &Slider::_handleRect)
        .Field("_direction", &Slider::_direction)
        .Field("_minValue", &Slider::_minValue)
        .Field("_maxValue", &Slider::_maxValue)
        .Field("_wholeNumbers", &Slider::_wholeNumbers)
        .Field("_value", &Slider::_value);
  }

  Slider() = default;

  float Value() const;
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  // The value's fraction of [min, max] (0 when they are equal).
  float NormalizedValue() const;
  void SetNormalizedValue(float value);
  float MinValue() const { return _minValue; }
  void SetMinValue(float value);
  float MaxValue() const { return _maxValue; }
  void SetMaxValue(float value);
  bool WholeNumbers() const { return _wholeNumbers; }
  void SetWholeNumbers(bool value);
  Slider::Direction GetDirection() const { return _direction; }
  void SetDirection(Slider::Direction value);
  Handle<RectTransform> FillRect() const { return _fillRect; }
  void SetFillRect(Handle<RectTransform> rect);
  Handle<RectTransform> HandleRect() const { return _handleRect; }
  void SetHandleRect(Handle<RectTransform> rect);
  SliderEvent& OnValueChanged() { return _onValueChanged; }

  void OnPointerDown(const PointerEventDataPtr& eventData) override;
  void OnDrag(const PointerEventDataPtr& eventData) override;
  void OnInitializePotentialDrag(const PointerEventDataPtr& eventData) override;

 protected:
  void OnEnable() override;
  void OnAfterDeserialize() override { _value = ClampValue(_value); }

 private:
  float ClampValue(float input) const;
  void Set(float input, bool sendCallback);
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& eventData);
  bool Reversed() const {
    return _direction == Direction::RightToLeft || _direction == Direction::TopToBottom;
  }
  int Axis() const {
    return _direction == Direction::LeftToRight || _direction == Direction::RightToLeft ? 0 : 1;
  }

  Handle<RectTransform> _fillRect;
  Handle<RectTransform> _handleRect;
  Slider::Direction _direction = Slider::Direction::LeftToRight;
  float _minValue = 0.0f;
  float _maxValue = 1.0f;
  bool _wholeNumbers = false;
  float _value = 0.0f;
  SliderEvent _onValueChanged;
};

}  // namespace Eng
