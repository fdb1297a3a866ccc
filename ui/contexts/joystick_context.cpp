/*
 * Turns pointer positions into a joystick input by scaling them to canvas units and measuring
 * their offset from `center`. Enabling schedules Initialization for the end of the frame; it takes
 * the scale and limits that CalculateInput relies on. The press, drag and release handlers run
 * CalculateInput first, then raise their event with the fresh input. The derived joysticks differ
 * in when they set `center`.
 */
#include "ui/contexts/joystick_context.h"

#include <algorithm>

#include "platform/engine/scene/scene_object.h"
#include "platform/engine/device/screen.h"
#include "platform/engine/ui/ui_canvas_scaler.h"
#include "platform/runtime/exceptions.h"

namespace UIBinding {

using Eng::Vector2;

Vector2 JoystickContext::SmoothInput() const {
  return {_input.x * _input.x * (_input.x < 0 ? -1.0f : 1.0f),
          _input.y * _input.y * (_input.y < 0 ? -1.0f : 1.0f)};
}

void JoystickContext::OnEnable() {
  // Drops an initialisation still waiting from an earlier enable.
  StopAllRoutines();
  StartRoutine(InitializeAtEndOfFrame(Eng::Handle<JoystickContext>(this)));
}

Eng::Routine JoystickContext::InitializeAtEndOfFrame(Eng::Handle<JoystickContext> self) {
  co_await Eng::EndOfFrame{};
  // The component may be destroyed during the wait, which the handle detects.
  if (self) self->Initialization();
}

void JoystickContext::Initialization() {
  joystickTransform = GetTransform();
  auto root = GetTransform()->Root();
  auto scaler = root->Owner()->GetComponentInChildren<Eng::CanvasScaler>();
  if (!scaler) throw System::NullReferenceException();
  Vector2 reference = scaler->ReferenceResolution();
  // The larger ratio wins: reference 1920x1080 on a 960x720 screen gives max(2, 1.5) = 2.
  scale = std::max(reference.x / static_cast<float>(Eng::Screen::Width()),
                   reference.y / static_cast<float>(Eng::Screen::Height()));
  width = joystickSize->Value().x * 0.5f;
  // Keeps the handle's edge inside the joystick: sizes 200 and 80 give 100 - 40 = 60.
  maxMagnitude = width - handleSize->Value().x * 0.5f;
  maxSqrMagnitude = maxMagnitude * maxMagnitude;
}

void JoystickContext::CalculateInput(Eng::PointerEventData& eventData) {
  Vector2 position = eventData.Position() * scale;
  eventData.SetPosition(position);
  Vector2 delta = position - center;
  if (maxMagnitude <= 0) {
    // No travel: the sizes were not written when the limits were taken.
    _input = Vector2::Zero();
    handlePosition->SetValue(Vector2::Zero());
    return;
  }
  // With a limit of 60, an offset of (120, 0) gives input (1, 0) and handle (60, 0), while (30, 0)
  // gives input (0.5, 0).
  if (delta.SqrMagnitude() > maxSqrMagnitude) {
    _input = delta.Normalized();
    handlePosition->SetValue(_input * maxMagnitude);
  } else {
    handlePosition->SetValue(delta);
    _input = delta / maxMagnitude;
  }
}

void JoystickContext::OnDrag(const Eng::PointerEventDataPtr& eventData) {
  CalculateInput(*eventData);
  OnHandleDrag.Invoke(_input);
}

void JoystickContext::OnPointerDown(const Eng::PointerEventDataPtr& eventData) {
  CalculateInput(*eventData);
  OnJoystickDown.Invoke(_input);
}

void JoystickContext::OnPointerUp(const Eng::PointerEventDataPtr& eventData) {
  CalculateInput(*eventData);
  OnJoystickUp.Invoke(_input);
  // Reset only after the event, so listeners receive the input at release.
  _input = Vector2::Zero();
  handlePosition->SetValue(Vector2::Zero());
}

void FixedJoystickContext::Initialization() {
  JoystickContext::Initialization();
  Eng::Vector3 position = joystickTransform->Position();
  center = Vector2{position.x, position.y} * scale;
}

void DynamicJoystickContext::Initialization() {
  JoystickContext::Initialization();
  Vector2 c = centerPosition->Value();
  defaultPosition = {c.x, c.y, 0};
}

void DynamicJoystickContext::OnPointerDown(const Eng::PointerEventDataPtr& eventData) {
  // Must precede the base call, which overwrites the event's position with the scaled one; the
  // centre would otherwise be scaled twice.
  center = eventData->Position() * scale;
  centerPosition->SetValue(eventData->Position());
  isActive->SetValue(true);
  JoystickContext::OnPointerDown(eventData);
}

void DynamicJoystickContext::OnPointerUp(const Eng::PointerEventDataPtr& eventData) {
  centerPosition->SetValue(Vector2{defaultPosition.x, defaultPosition.y});
  isActive->SetValue(false);
  JoystickContext::OnPointerUp(eventData);
}

}  // namespace UIBinding
