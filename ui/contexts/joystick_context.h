#pragma once
// On-screen joysticks: pointer drags become a two-axis input (each axis in
// -1..1) and a handle offset from the joystick's centre.
//
// Geometry is in the canvas scaler's reference units: the pointer position
// is multiplied by `scale` (and written back into the event data). The
// limits (`width`, `maxMagnitude`) come from the size properties, which size
// bindings fill; they are read at the end of the frame after every enable,
// and are zero before that. With `maxMagnitude` zero or negative (sizes not
// written yet) the input is zero and the handle stays centred.
//
// FixedJoystickContext keeps its centre at its own position;
// DynamicJoystickContext moves its centre to where the pointer goes down and
// back to where it was at initialisation when the pointer goes up.
#include "platform/engine/device/engine_event.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/routine.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"
#include "ui/binding/binding_source.h"
#include "ui/binding/property.h"

namespace UIBinding {

class JoystickContext : public Base::BindingSourceBehaviour,
                        public Eng::IDragHandler,
                        public Eng::IPointerDownHandler,
                        public Eng::IPointerUpHandler {
  SYSTEM_CLASS(JoystickContext, "UIBinding.JoystickContext", Base::BindingSourceBehaviour)

 public:
  static void Describe(auto& t) {
    Base::PropertyField(t, "handlePosition", &JoystickContext::handlePosition);
    Base::PropertyField(t, "joystickSize", &JoystickContext::joystickSize);
    Base::PropertyField(t, "handleSize", &JoystickContext::handleSize);
    t.Field("joystickTransform", &JoystickContext::joystickTransform)
        .Field("center", &JoystickContext::center)
        .Field("scale", &JoystickContext::scale)
        .Field("width", &JoystickContext::width)
        .Field("maxMagnitude", &JoystickContext::maxMagnitude)
        .Field("maxSqrMagnitude", &JoystickContext::maxSqrMagnitude);
  }

  // An event wired in templates, with the input.
  class JoystickEvent : public Eng::EngineEvent<Eng::Vector2> {};

  PropertyPtr<Eng::Vector2> handlePosition = std::make_shared<Property<Eng::Vector2>>();
  PropertyPtr<Eng::Vector2> joystickSize = std::make_shared<Property<Eng::Vector2>>();
  PropertyPtr<Eng::Vector2> handleSize = std::make_shared<Property<Eng::Vector2>>();
  JoystickEvent OnHandleDrag;
  JoystickEvent OnJoystickUp;
  JoystickEvent OnJoystickDown;

  Eng::Handle<Eng::Transform> joystickTransform;
  Eng::Vector2 center;
  float scale = 0;
  float width = 0;
  float maxMagnitude = 0;
  float maxSqrMagnitude = 0;

  Eng::Vector2 Input() const { return _input; }
  // Each axis of Input squared, its sign kept.
  Eng::Vector2 SmoothInput() const;

  void OnDrag(const Eng::PointerEventDataPtr& eventData) override;
  void OnPointerDown(const Eng::PointerEventDataPtr& eventData) override;
  void OnPointerUp(const Eng::PointerEventDataPtr& eventData) override;

 protected:
  // Stops this component's routines and starts the initialisation, which
  // runs at the end of the current frame.
  void OnEnable() override;
  // Own transform, canvas scale, limits. Throws NullReferenceException
  // without a canvas scaler at or below the hierarchy's root.
  virtual void Initialization();

 private:
  static Eng::Routine InitializeAtEndOfFrame(Eng::Handle<JoystickContext> self);
  void CalculateInput(Eng::PointerEventData& eventData);

  Eng::Vector2 _input;
};

class FixedJoystickContext : public JoystickContext {
  SYSTEM_CLASS(FixedJoystickContext, "UIBinding.FixedJoystickContext", JoystickContext)

 protected:
  // Then the centre is the joystick's position (x, y) times the scale.
  void Initialization() override;
};

class DynamicJoystickContext : public JoystickContext {
  SYSTEM_CLASS(DynamicJoystickContext, "UIBinding.DynamicJoystickContext", JoystickContext)

 public:
  static void Describe(auto& t) {
    Base::PropertyField(t, "isActive", &DynamicJoystickContext::isActive);
    Base::PropertyField(t, "centerPosition", &DynamicJoystickContext::centerPosition);
    t.Field("defaultPosition", &DynamicJoystickContext::defaultPosition);
  }

  PropertyPtr<bool> isActive = std::make_shared<Property<bool>>();
  PropertyPtr<Eng::Vector2> centerPosition = std::make_shared<Property<Eng::Vector2>>();
  Eng::Vector3 defaultPosition;

  // The centre moves to the press (scaled; `centerPosition` unscaled), the
  // joystick becomes active, then the base's handling (zero input).
  void OnPointerDown(const Eng::PointerEventDataPtr& eventData) override;
  // `centerPosition` back to `defaultPosition`, inactive, then the base's.
  void OnPointerUp(const Eng::PointerEventDataPtr& eventData) override;

 protected:
  // Then `defaultPosition` = (centerPosition.x, centerPosition.y, 0).
  void Initialization() override;
};

namespace detail {
void RegisterContextTypes(System::ModuleBuilder& module);
}

}  // namespace UIBinding
