/*
 * Keeps a number inside a range and mirrors it onto the anchors of two rects. Direct sets, range
 * changes and pointer drags go through Set, which clamps, stores, redraws and then notifies.
 * Drawing reads the stored value back as a fraction of the range; dragging runs the same mapping
 * the other way, from a screen point to a fraction to a value.
 */
#include "platform/engine/ui/ui_slider.h"

#include <cmath>

#include "platform/engine/math/engine_math.h"
#include "platform/engine/scene/scene_object.h"

namespace Eng {

float Slider::Value() const { return _wholeNumbers ? std::round(_value) : _value; }

float Slider::NormalizedValue() const {
  if (_minValue == _maxValue) return 0.0f;
  return EngineMath::InverseLerp(_minValue, _maxValue, Value());
}

void Slider::SetNormalizedValue(float value) {
  SetValue(EngineMath::Lerp(_minValue, _maxValue, value));
}

void Slider::SetMinValue(float value) {
  if (_minValue == value) return;
  _minValue = value;
  // Clamps the old value to the new range, which may change it and notify. The redraw below is
  // still needed, because a value that stays put sits at a new fraction: with 0.5 in [0, 1], a
  // minimum of 0.2 keeps 0.5 but moves it to 0.375.
  Set(_value, true);
  UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
  if (_maxValue == value) return;
  _maxValue = value;
  Set(_value, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
  if (_wholeNumbers == value) return;
  _wholeNumbers = value;
  Set(_value, true);
  UpdateVisuals();
}

void Slider::SetDirection(Slider::Direction value) {
  _direction = value;
  UpdateVisuals();
}

void Slider::SetFillRect(Handle<RectTransform> rect) {
  _fillRect = std::move(rect);
  UpdateVisuals();
}

void Slider::SetHandleRect(Handle<RectTransform> rect) {
  _handleRect = std::move(rect);
  UpdateVisuals();
}

float Slider::ClampValue(float input) const {
  float value = input < _minValue ? _minValue : (input > _maxValue ? _maxValue : input);
  if (_wholeNumbers) value = std::round(value);
  return value;
}

void Slider::Set(float input, bool sendCallback) {
  const float value = ClampValue(input);
  if (_value == value) return;
  _value = value;
  UpdateVisuals();
  // Raised last, so a listener sees the new value already stored and drawn.
  if (sendCallback) _onValueChanged.Invoke(value);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Set returns early when the value is already in range, so the redraw after it covers that case.
  Set(_value, false);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const float fraction = NormalizedValue();
  const int axis = Axis();
  const float shown = Reversed() ? 1.0f - fraction : fraction;
  if (RectTransform* fill = _fillRect.Get()) {
    Vector2 min(0, 0), max(1, 1);
    // At fraction 0.25 the fill spans 0 to 0.25 of its parent along the axis, or 0.75 to 1 when
    // reversed.
    if (Reversed()) {
      (axis == 0 ? min.x : min.y) = 1.0f - fraction;
    } else {
      (axis == 0 ? max.x : max.y) = fraction;
    }
    fill->SetAnchorMin(min);
    fill->SetAnchorMax(max);
  }
  if (RectTransform* handle = _handleRect.Get()) {
    // Both anchors meet at the shown fraction along the axis and span the parent across it.
    Vector2 min(0, 0), max(1, 1);
    (axis == 0 ? min.x : min.y) = shown;
    (axis == 0 ? max.x : max.y) = shown;
    handle->SetAnchorMin(min);
    handle->SetAnchorMax(max);
  }
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
  const Transform* clickRect = nullptr;
  if (_handleRect && _handleRect->ParentPtr())
    clickRect = _handleRect->ParentPtr();
  else if (_fillRect && _fillRect->ParentPtr())
    clickRect = _fillRect->ParentPtr();
  else if (Owner())
    clickRect = Owner()->TransformPtr();
  auto* rect = dynamic_cast<const RectTransform*>(clickRect);
  if (!rect) return;
  const Eng::Rect bounds = rect->Rect();
  const float size = Axis() == 0 ? bounds.Width() : bounds.Height();
  if (size <= 0.0f) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, eventData.Position(),
                                                                eventData.PressEventCamera(), local))
    return;
  // Measured from the rect's low edge: with X at -50 and a width of 200, local x 0 gives 50, so
  // 0.25, or 0.75 when reversed.
  const float along = Axis() == 0 ? local.x - bounds.X() : local.y - bounds.Y();
  float fraction = along / size;
  fraction = fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction);
  SetNormalizedValue(Reversed() ? 1.0f - fraction : fraction);
}

void Slider::OnPointerDown(const PointerEventDataPtr& eventData) {
  Selectable::OnPointerDown(eventData);
  if (!eventData || eventData->Button() != InputButton::Left || !IsInteractable()) return;
  UpdateDrag(*eventData);
}

void Slider::OnDrag(const PointerEventDataPtr& eventData) {
  if (!eventData || eventData->Button() != InputButton::Left || !IsInteractable()) return;
  UpdateDrag(*eventData);
}

void Slider::OnInitializePotentialDrag(const PointerEventDataPtr& eventData) {
  if (eventData) eventData->SetUseDragThreshold(false);
}

}  // namespace Eng
