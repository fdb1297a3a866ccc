#pragma once
// Input and two-way binding components: like the value bindings they push
// the bound value into a control or transform (OnUpdateValue, while the
// mode has FromSource), and they also write the control's or transform's
// state back into the property when the user operates the control (toggle,
// slider, input fields) or the engine moves the transform or the pointer
// hovers it. Each guards against the echo of its own write: a value it
// writes does not come back through OnUpdateValue while it writes. The
// guards are set only for one operation.
//
// A write-back without a bound property writes and raises nothing.
#include <string>

#include "platform/engine/device/engine_event.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/engine/ui/ui_input_field.h"
#include "platform/engine/ui/ui_slider.h"
#include "platform/engine/ui/ui_toggle.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "ui/binding/binding_base.h"

namespace UIBinding::Components {

// The toggle (fetched on awake) is on when the value is true; a toggle
// change writes the new state, then raises m_onToggleChanged with it.
class ToggleBinding : public Base::BindingBaseOf<bool> {
  SYSTEM_CLASS(ToggleBinding, "UIBinding.Components.ToggleBinding", Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("m_toogle", &ToggleBinding::m_toogle)
        .Method("ToggleValueChanged", &ToggleBinding::ToggleValueChanged);
  }

  Eng::EngineEvent<bool>& OnToggleChanged() { return m_onToggleChanged; }
  void ToggleValueChanged(bool isOn);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnUpdateValue() override;

 private:
  Eng::Handle<Eng::Toggle> m_toogle;
  Eng::EngineEvent<bool> m_onToggleChanged;
  System::SubscriptionPtr _listening;
};

// One of several toggles choosing one int (like radio buttons): the toggle
// (fetched on awake) is on exactly when the value equals _value; switching
// it on writes _value, then raises m_onToggleChanged(true); switching it off
// writes nothing. It listens from its first enable for its whole life.
class ToggleIntBinding : public Base::BindingBaseOf<int> {
  SYSTEM_CLASS(ToggleIntBinding, "UIBinding.Components.ToggleIntBinding", Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("_value", &ToggleIntBinding::_value)
        .Field("_toogle", &ToggleIntBinding::_toogle)
        .Method("ToggleValueChanged", &ToggleIntBinding::ToggleValueChanged);
  }

  Eng::EngineEvent<bool>& OnToggleChanged() { return m_onToggleChanged; }
  void ToggleValueChanged(bool isOn);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void OnUpdateValue() override;

 private:
  int _value = 0;
  Eng::Handle<Eng::Toggle> _toogle;
  Eng::EngineEvent<bool> m_onToggleChanged;
  System::SubscriptionPtr _listening;
};

// The slider (fetched on awake) shows the value unless the slider itself is
// writing; a slider change writes the value (with `sliding` set), then
// raises m_onSliderChanged with it.
class SliderBinding : public Base::BindingBaseOf<float> {
  SYSTEM_CLASS(SliderBinding, "UIBinding.Components.SliderBinding", Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("m_slider", &SliderBinding::m_slider)
        .Method("SliderValueChanged", &SliderBinding::SliderValueChanged);
  }

  Eng::EngineEvent<float>& OnSliderChanged() { return m_onSliderChanged; }
  void SliderValueChanged(float value);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnUpdateValue() override;

 private:
  Eng::Handle<Eng::Slider> m_slider;
  bool sliding = false;
  Eng::EngineEvent<float> m_onSliderChanged;
  System::SubscriptionPtr _listening;
};

// Shows any property's text (m_format with ValueToString() as argument 0)
// in its plain label, or, without one, in its plain input field; a typed
// change of that field writes a text property (other kinds are not
// written).
class TextBinding : public Base::BindingBase {
  SYSTEM_CLASS(TextBinding, "UIBinding.Components.TextBinding", Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("m_text", &TextBinding::m_text)
        .Field("m_inputField", &TextBinding::m_inputField)
        .Field("m_format", &TextBinding::m_format)
        .Method("InputFieldValueChanged", &TextBinding::InputFieldValueChanged);
  }

  void InputFieldValueChanged(std::string text);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnUpdateValue() override;

 private:
  Eng::Handle<Eng::Text> m_text;
  Eng::Handle<Eng::InputField> m_inputField;
  std::string m_format = "{0}";
  bool change = false;
  System::SubscriptionPtr _listening;
};

// The rich-text input field (fetched on awake) shows the text; unless the
// selected mode is exactly FromSource, every change of the field's text is
// written back. Default mode TwoWay.
class RichTextInputFieldBinding : public Base::BindingBaseOf<std::optional<std::string>> {
  SYSTEM_CLASS(RichTextInputFieldBinding, "UIBinding.Components.RichTextInputFieldBinding",
               Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("_inputField", &RichTextInputFieldBinding::_inputField)
        .Method("InputFieldValueChanged", &RichTextInputFieldBinding::InputFieldValueChanged);
  }

  BindingMode DefaultMode() const override { return BindingMode::TwoWay; }
  void InputFieldValueChanged(std::string text);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnUpdateValue() override;

 private:
  Eng::Handle<Eng::RichTextInputField> _inputField;
  bool _skipUpdatingValue = false;
  System::SubscriptionPtr _listening;
};

// Writes whether the pointer is over its own rect (seen by the camera of the
// active object named _cameraName; without one, in screen space) when that
// changes, each frame: entering writes !_invert, leaving _invert. Default
// mode ToSource.
class HoverBoolBinding : public Base::BindingBaseOf<bool> {
  SYSTEM_CLASS(HoverBoolBinding, "UIBinding.Components.HoverBoolBinding", Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("_invert", &HoverBoolBinding::_invert)
        .Field("_cameraName", &HoverBoolBinding::_cameraName)
        .Field("_rectTransform", &HoverBoolBinding::_rectTransform)
        .Field("_camera", &HoverBoolBinding::_camera);
  }

  BindingMode DefaultMode() const override { return BindingMode::ToSource; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  bool _invert = false;
  std::string _cameraName = "UICamera";
  Eng::Handle<Eng::RectTransform> _rectTransform;
  Eng::Handle<Eng::Camera> _camera;
  bool _isInside = false;
};

// The transform's world position follows the value; on every enable and
// late in each frame where the transform changed, the position is written
// back (the transform wins on enable).
class PositionBinding : public Base::BindingBaseOf<Eng::Vector3> {
  SYSTEM_CLASS(PositionBinding, "UIBinding.Components.PositionBinding", Base::BindingBase)

 public:
  static void Describe(auto& t) { t.Field("m_transform", &PositionBinding::m_transform); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
  void OnUpdateValue() override;

 private:
  Eng::Handle<Eng::Transform> m_transform;
  bool init = false;
};

// The rect's size (each axis when used) follows the value; on enable a
// zero value adopts the rect's size instead; late in each frame where the
// transform changed, the size is written back.
class RectSizeBinding : public Base::BindingBaseOf<Eng::Vector2> {
  SYSTEM_CLASS(RectSizeBinding, "UIBinding.Components.RectSizeBinding", Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("useX", &RectSizeBinding::useX)
        .Field("useY", &RectSizeBinding::useY)
        .Field("m_rectTransform", &RectSizeBinding::m_rectTransform);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
  void OnUpdateValue() override;

 private:
  void Apply(Eng::Vector2 size);
  Eng::Vector2 CurrentSize() const;

  bool useX = true;
  bool useY = true;
  Eng::Handle<Eng::RectTransform> m_rectTransform;
  bool init = false;
};

// The rect's anchored position (or, not anchored, its world x and y) follows
// the value; on enable a zero value adopts the current position instead.
class RectTransformPositionBinding : public Base::BindingBaseOf<Eng::Vector2> {
  SYSTEM_CLASS(RectTransformPositionBinding, "UIBinding.Components.RectTransformPositionBinding",
               Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("anchored", &RectTransformPositionBinding::anchored)
        .Field("m_transform", &RectTransformPositionBinding::m_transform);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnUpdateValue() override;

 private:
  void Apply(Eng::Vector2 position);

  bool anchored = true;
  Eng::Handle<Eng::RectTransform> m_transform;
  bool init = false;
};

// The z rotation in degrees: the value sets the world Euler angles (x, y
// kept); with ToSource the local z angle is written on enable and late in
// each frame where the transform changed (the changed flag is left set).
class RotationZBinding : public Base::BindingBaseOf<float> {
  SYSTEM_CLASS(RotationZBinding, "UIBinding.Components.RotationZBinding", Base::BindingBase)

 protected:
  void OnEnable() override;
  void LateUpdate() override;
  void OnUpdateValue() override;

 private:
  bool init = false;
};

}  // namespace UIBinding::Components
