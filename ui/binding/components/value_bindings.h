#pragma once
// Value binding components: each shows one bound property in one engine
// component of its own scene object (the object's active state, a graphic's
// enabled state or colour, a label's text or font style, an image's sprite
// or fill, a rect transform's anchors or position, an animator parameter, an
// editor-wired event, ...). They only push values: the binding cycle calls
// OnUpdateValue after binding and after every change while the selected
// mode has FromSource, and OnUpdateValue sets the target again every time,
// changed or not. A missing target makes it do nothing.
//
// Targets named "fetched on awake" are taken from the component's own
// scene object when it wakes; the other reference fields are set in the
// template. A field named _invert / m_invert inverts a boolean outcome
// (outcome = value xor flag).
//
// The integer-condition family (VisibilityIntBinding,
// GraphicVisibilityIntBinding, FontStyleIntBinding, ColorIntBinding) parses
// its comparison numbers from m_value once, on awake:
//   Equal     the trimmed text split at commas; each piece that reads as an
//             int (blanks around allowed) is kept, the others skipped;
//   InRange   the same split; with two pieces or more, the first two (each
//             kept when it reads);
//   Greater, Less, NotEqual   the whole text as one int, when it reads;
// and is true for the value v when: Equal: v is one of them; Greater v > a;
// Less v < a; InRange a <= v <= b; NotEqual v != a (a and b the first two
// numbers; missing numbers make the condition false).
#include "core/logger_switch.h"

#include <string>
#include <vector>

#include "platform/engine/animation/animator.h"
#include "platform/engine/device/engine_event.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/physics/box_collider.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/selectable.h"
#include "platform/engine/ui/ui_aspect_ratio_fitter.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/engine/ui/ui_input_field.h"
#include "platform/engine/ui/ui_rich_text.h"
#include "platform/runtime/type_registry.h"
#include "ui/binding/binding_base.h"
#include "ui/localization/localized_text.h"

namespace UIBinding::Components {

namespace detail {
// The comparison numbers of a check type (see the header comment); the
// check type as its number (Equal 0, Greater 1, Less 2, InRange 3,
// NotEqual 4).
std::vector<int> ParseCheckValues(int checkType, const std::string& text);
bool CheckCondition(int checkType, const std::vector<int>& values, int value);
}  // namespace detail

// --- the integer-condition family ------------------------------------------

// Shows its own scene object when the condition xor _invert holds; stays
// attached while the object is inactive, so it can switch it back on.
class VisibilityIntBinding : public Base::BindingBaseOf<int> {
  SYSTEM_CLASS(VisibilityIntBinding, "UIBinding.Components.VisibilityIntBinding",
               Base::BindingBase)

 public:
  enum class CheckType { Equal = 0, Greater = 1, Less = 2, InRange = 3, NotEqual = 4 };

  static void Describe(auto& t) {
    t.Field("_checkType", &VisibilityIntBinding::_checkType)
        .Field("m_value", &VisibilityIntBinding::m_value)
        .Field("_invert", &VisibilityIntBinding::_invert)
        .Field("m_values", &VisibilityIntBinding::m_values);
  }

  BindingMode DefaultMode() const override { return BindingMode::FromSource; }
  BindingMode AvailableMods() const override;
  bool AttachedWhenDisabled() const override { return true; }
  const std::vector<int>& Values() const { return m_values; }

 protected:
  void Awake() override;
  void OnUpdateValue() override;

 private:
  CheckType _checkType = CheckType::Equal;
  std::string m_value = "0";
  bool _invert = false;
  std::vector<int> m_values;
};

// Enables its graphic (fetched on awake) when the condition xor m_invert holds.
class GraphicVisibilityIntBinding : public Base::BindingBaseOf<int> {
  SYSTEM_CLASS(GraphicVisibilityIntBinding, "UIBinding.Components.GraphicVisibilityIntBinding",
               Base::BindingBase)

 public:
  enum class CheckType { Equal = 0, Greater = 1, Less = 2, InRange = 3, NotEqual = 4 };

  static void Describe(auto& t) {
    t.Field("m_checkType", &GraphicVisibilityIntBinding::m_checkType)
        .Field("m_value", &GraphicVisibilityIntBinding::m_value)
        .Field("m_invert", &GraphicVisibilityIntBinding::m_invert)
        .Field("m_values", &GraphicVisibilityIntBinding::m_values)
        .Field("m_component", &GraphicVisibilityIntBinding::m_component);
  }

 protected:
  void Awake() override;
  void OnUpdateValue() override;

 private:
  CheckType m_checkType = CheckType::Equal;
  std::string m_value = "0";
  bool m_invert = false;
  std::vector<int> m_values;
  Eng::Handle<Eng::Graphic> m_component;
};

// The plain label's font style (fetched on awake): m_normalStyle when the
// condition xor m_invert holds, else m_invertStyle.
class FontStyleIntBinding : public Base::BindingBaseOf<int> {
  SYSTEM_CLASS(FontStyleIntBinding, "UIBinding.Components.FontStyleIntBinding", Base::BindingBase)

 public:
  enum class CheckType { Equal = 0, Greater = 1, Less = 2, InRange = 3, NotEqual = 4 };

  static void Describe(auto& t) {
    t.Field("m_component", &FontStyleIntBinding::m_component)
        .Field("m_checkType", &FontStyleIntBinding::m_checkType)
        .Field("m_value", &FontStyleIntBinding::m_value)
        .Field("m_invert", &FontStyleIntBinding::m_invert)
        .Field("m_values", &FontStyleIntBinding::m_values)
        .Field("m_normalStyle", &FontStyleIntBinding::m_normalStyle)
        .Field("m_invertStyle", &FontStyleIntBinding::m_invertStyle);
  }

 protected:
  void Awake() override;
  void OnUpdateValue() override;

 private:
  Eng::Handle<Eng::Text> m_component;
  CheckType m_checkType = CheckType::Equal;
  std::string m_value = "0";
  bool m_invert = false;
  std::vector<int> m_values;
  Eng::FontStyle m_normalStyle = Eng::FontStyle::Bold;
  Eng::FontStyle m_invertStyle = Eng::FontStyle::Normal;
};

// The graphic's colour (fetched on awake): m_normalColor when the
// condition xor m_invert holds, else m_invertColor.
class ColorIntBinding : public Base::BindingBaseOf<int> {
  SYSTEM_CLASS(ColorIntBinding, "UIBinding.Components.ColorIntBinding", Base::BindingBase)

 public:
  enum class CheckType { Equal = 0, Greater = 1, Less = 2, InRange = 3, NotEqual = 4 };

  static void Describe(auto& t) {
    t.Field("m_checkType", &ColorIntBinding::m_checkType)
        .Field("m_value", &ColorIntBinding::m_value)
        .Field("m_invert", &ColorIntBinding::m_invert)
        .Field("m_values", &ColorIntBinding::m_values)
        .Field("m_component", &ColorIntBinding::m_component)
        .Field("m_normalColor", &ColorIntBinding::m_normalColor)
        .Field("m_invertColor", &ColorIntBinding::m_invertColor);
  }

 protected:
  void Awake() override;
  void OnUpdateValue() override;

 private:
  CheckType m_checkType = CheckType::Equal;
  std::string m_value = "0";
  bool m_invert = false;
  std::vector<int> m_values;
  Eng::Handle<Eng::Graphic> m_component;
  Eng::Color m_normalColor = Eng::Color::Black();
  Eng::Color m_invertColor = Eng::Color::White();
};

// --- bool displays -----------------------------------------------------------

// Its own scene object is active when value xor _invert; stays attached
// while the object is inactive.
class VisibilityBoolBinding : public Base::BindingBaseOf<bool> {
  SYSTEM_CLASS(VisibilityBoolBinding, "UIBinding.Components.VisibilityBoolBinding",
               Base::BindingBase)

 public:
  static void Describe(auto& t) { t.Field("_invert", &VisibilityBoolBinding::_invert); }

  BindingMode DefaultMode() const override { return BindingMode::FromSource; }
  BindingMode AvailableMods() const override;
  bool AttachedWhenDisabled() const override { return true; }

 protected:
  void OnUpdateValue() override;

 private:
  bool _invert = false;
};

// The graphic (fetched on awake) is enabled when value xor m_invert.
class GraphicVisibilityBoolBinding : public Base::BindingBaseOf<bool> {
  SYSTEM_CLASS(GraphicVisibilityBoolBinding, "UIBinding.Components.GraphicVisibilityBoolBinding",
               Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("m_component", &GraphicVisibilityBoolBinding::m_component)
        .Field("m_invert", &GraphicVisibilityBoolBinding::m_invert);
  }

 protected:
  void Awake() override;
  void OnUpdateValue() override;

 private:
  Eng::Handle<Eng::Graphic> m_component;
  bool m_invert = false;
};

// The selectable (fetched on awake) is interactable when value xor _invert.
class InteractableBoolBinding : public Base::BindingBaseOf<bool> {
  SYSTEM_CLASS(InteractableBoolBinding, "UIBinding.Components.InteractableBoolBinding",
               Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("_selectable", &InteractableBoolBinding::_selectable)
        .Field("_invert", &InteractableBoolBinding::_invert);
  }

 protected:
  void Awake() override;
  void OnUpdateValue() override;

 private:
  Eng::Handle<Eng::Selectable> _selectable;
  bool _invert = false;
};

// The canvas group (fetched on awake): with f = value xor m_invert,
// interactable = f and alpha 1 when f, else 0.5.
class CanvasGroupBoolBinding : public Base::BindingBaseOf<bool> {
  SYSTEM_CLASS(CanvasGroupBoolBinding, "UIBinding.Components.CanvasGroupBoolBinding",
               Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("m_invert", &CanvasGroupBoolBinding::m_invert)
        .Field("m_component", &CanvasGroupBoolBinding::m_component);
  }

 protected:
  void Awake() override;
  void OnUpdateValue() override;

 private:
  bool m_invert = false;
  Eng::Handle<Eng::CanvasGroup> m_component;
};

// Enables the behaviour placed just before it among its object's
// behaviours (looked up on every update; the binding itself when it is the
// first), when value xor _invert.
class ComponentEnabledBinding : public Base::BindingBaseOf<bool> {
  SYSTEM_CLASS(ComponentEnabledBinding, "UIBinding.Components.ComponentEnabledBinding",
               Base::BindingBase)

 public:
  static void Describe(auto& t) { t.Field("_invert", &ComponentEnabledBinding::_invert); }

 protected:
  void OnUpdateValue() override;

 private:
  bool _invert = false;
};

// Sets the animator's (fetched on awake) bool parameter named _property to
// value xor _invert.
class AnimatorParameterBoolBinding : public Base::BindingBaseOf<bool> {
  SYSTEM_CLASS(AnimatorParameterBoolBinding, "UIBinding.Components.AnimatorParameterBoolBinding",
               Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("_property", &AnimatorParameterBoolBinding::_property)
        .Field("_invert", &AnimatorParameterBoolBinding::_invert)
        .Field("_animator", &AnimatorParameterBoolBinding::_animator);
  }

 protected:
  void Awake() override;
  void OnUpdateValue() override;

 private:
  std::string _property;
  bool _invert = false;
  Eng::Handle<Eng::Animator> _animator;
};

// Invokes _propertyChanged on every update whose value differs from _invert.
class BoolActionBinding : public Base::BindingBaseOf<bool> {
  SYSTEM_CLASS(BoolActionBinding, "UIBinding.Components.BoolActionBinding", Base::BindingBase)

 public:
  static void Describe(auto& t) { t.Field("_invert", &BoolActionBinding::_invert); }

  Eng::EngineEvent<>& PropertyChanged() { return _propertyChanged; }

 protected:
  void OnUpdateValue() override;

 private:
  Eng::EngineEvent<> _propertyChanged;
  bool _invert = false;
};

// The plain label's (fetched on awake) font style: m_normalStyle for true,
// m_invertStyle for false.
class FontStyleBoolBinding : public Base::BindingBaseOf<bool> {
  SYSTEM_CLASS(FontStyleBoolBinding, "UIBinding.Components.FontStyleBoolBinding", Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("m_component", &FontStyleBoolBinding::m_component)
        .Field("m_normalStyle", &FontStyleBoolBinding::m_normalStyle)
        .Field("m_invertStyle", &FontStyleBoolBinding::m_invertStyle);
  }

 protected:
  void Awake() override;
  void OnUpdateValue() override;

 private:
  Eng::Handle<Eng::Text> m_component;
  Eng::FontStyle m_normalStyle = Eng::FontStyle::Bold;
  Eng::FontStyle m_invertStyle = Eng::FontStyle::Normal;
};

// The graphic's (fetched on awake) colour: m_normalColor for true,
// m_invertColor for false.
class ColorBoolBinding : public Base::BindingBaseOf<bool> {
  SYSTEM_CLASS(ColorBoolBinding, "UIBinding.Components.ColorBoolBinding", Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("m_component", &ColorBoolBinding::m_component)
        .Field("m_normalColor", &ColorBoolBinding::m_normalColor)
        .Field("m_invertColor", &ColorBoolBinding::m_invertColor);
  }

 protected:
  void Awake() override;
  void OnUpdateValue() override;

 private:
  Eng::Handle<Eng::Graphic> m_component;
  Eng::Color m_normalColor = Eng::Color::Black();
  Eng::Color m_invertColor = Eng::Color::White();
};

// --- other values --------------------------------------------------------------

// The graphic's (fetched on awake) colour is the value.
class ColorBinding : public Base::BindingBaseOf<Eng::Color> {
  SYSTEM_CLASS(ColorBinding, "UIBinding.Components.ColorBinding", Base::BindingBase)

 public:
  static void Describe(auto& t) { t.Field("m_component", &ColorBinding::m_component); }

 protected:
  void Awake() override;
  void OnUpdateValue() override;

 private:
  Eng::Handle<Eng::Graphic> m_component;
};

// The image's (fetched on awake) fill amount is the value.
class ImageFillAmountBinding : public Base::BindingBaseOf<float> {
  SYSTEM_CLASS(ImageFillAmountBinding, "UIBinding.Components.ImageFillAmountBinding",
               Base::BindingBase)

 public:
  static void Describe(auto& t) { t.Field("_component", &ImageFillAmountBinding::_component); }

 protected:
  void Awake() override;
  void OnUpdateValue() override;

 private:
  Eng::Handle<Eng::Image> _component;
};

// The image (fetched on awake, and again on an update while missing) shows
// the sprite and is enabled; no sprite disables it.
class ImageSpriteBinding : public Base::BindingBaseOf<Eng::Handle<Eng::Sprite>> {
  SYSTEM_CLASS(ImageSpriteBinding, "UIBinding.Components.ImageSpriteBinding", Base::BindingBase)

 public:
  static void Describe(auto& t) { t.Field("m_component", &ImageSpriteBinding::m_component); }

 protected:
  void Awake() override;
  void OnUpdateValue() override;

 private:
  Eng::Handle<Eng::Image> m_component;
};

// The raw image (fetched on awake) shows the texture and is enabled; no
// texture disables it.
class RawImageTextureBinding : public Base::BindingBaseOf<Eng::Handle<Eng::Texture>> {
  SYSTEM_CLASS(RawImageTextureBinding, "UIBinding.Components.RawImageTextureBinding",
               Base::BindingBase)

 public:
  static void Describe(auto& t) { t.Field("m_component", &RawImageTextureBinding::m_component); }

 protected:
  void Awake() override;
  void OnUpdateValue() override;

 private:
  Eng::Handle<Eng::RawImage> m_component;
};

// The image (fetched on awake) shows the sprite at resource path
// _path + "/" + value (the value alone with no _path) and is enabled; no
// value, or no sprite there, disables it.
class StringImageBinding : public Base::BindingBaseOf<std::optional<std::string>> {
  SYSTEM_CLASS(StringImageBinding, "UIBinding.Components.StringImageBinding", Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("_path", &StringImageBinding::_path).Field("_component", &StringImageBinding::_component);
  }

 protected:
  void Awake() override;
  void OnUpdateValue() override;

 private:
  std::string _path;
  Eng::Handle<Eng::Image> _component;
};

// The label's text: with _typeFormatting the property's
// ValueToString(_format), else _format with the property's ValueToString()
// as argument 0. Binds to a property of any type.
class RichTextBinding : public Base::BindingBase {
  SYSTEM_CLASS(RichTextBinding, "UIBinding.Components.RichTextBinding", Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("_text", &RichTextBinding::_text)
        .Field("_typeFormatting", &RichTextBinding::_typeFormatting)
        .Field("_format", &RichTextBinding::_format);
  }

 protected:
  void OnUpdateValue() override;

 private:
  Eng::Handle<Eng::RichTextLabel> _text;
  bool _typeFormatting = false;
  std::string _format = "{0}";
};

// RichTextBinding for the UI form of the label.
class RichTextBindingUI : public Base::BindingBase {
  SYSTEM_CLASS(RichTextBindingUI, "UIBinding.Components.RichTextBindingUI", Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("_text", &RichTextBindingUI::_text)
        .Field("_typeFormatting", &RichTextBindingUI::_typeFormatting)
        .Field("_format", &RichTextBindingUI::_format);
  }

 protected:
  void OnUpdateValue() override;

 private:
  Eng::Handle<Eng::UIRichTextLabel> _text;
  bool _typeFormatting = false;
  std::string _format = "{0}";
};

// The rich-text input field's (fetched on the first update) character
// limit is the value. Default mode TwoWay; nothing is written back.
class RichTextInputFieldCharacterLimitBinding : public Base::BindingBaseOf<int> {
  SYSTEM_CLASS(RichTextInputFieldCharacterLimitBinding,
               "UIBinding.Components.RichTextInputFieldCharacterLimitBinding", Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("_inputField", &RichTextInputFieldCharacterLimitBinding::_inputField);
  }

  BindingMode DefaultMode() const override { return BindingMode::TwoWay; }

 protected:
  void OnUpdateValue() override;

 private:
  Eng::Handle<Eng::RichTextInputField> _inputField;
};

// The rich-text input field (fetched on the first update) is read-only when
// value xor _invert. Default mode TwoWay; nothing is written back.
class RichTextInputFieldReadonlyBinding : public Base::BindingBaseOf<bool> {
  SYSTEM_CLASS(RichTextInputFieldReadonlyBinding,
               "UIBinding.Components.RichTextInputFieldReadonlyBinding", Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("_invert", &RichTextInputFieldReadonlyBinding::_invert)
        .Field("_inputField", &RichTextInputFieldReadonlyBinding::_inputField);
  }

  BindingMode DefaultMode() const override { return BindingMode::TwoWay; }

 protected:
  void OnUpdateValue() override;

 private:
  bool _invert = false;
  Eng::Handle<Eng::RichTextInputField> _inputField;
};

// The localized text's (fetched on awake) key: the value, or _keyTemplate
// formatted with the value as argument 0 when the template is not empty.
class LocalizedTextKeyBinding : public Base::BindingBaseOf<std::optional<std::string>> {
  SYSTEM_CLASS(LocalizedTextKeyBinding, "UIBinding.Components.LocalizedTextKeyBinding",
               Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("_keyTemplate", &LocalizedTextKeyBinding::_keyTemplate)
        .Field("_localizedText", &LocalizedTextKeyBinding::_localizedText);
  }

 protected:
  void Awake() override;
  void OnUpdateValue() override;

 private:
  std::string _keyTemplate;
  Eng::Handle<Eng::Component> _localizedText;
};

// Adds the named parameter _parameter with the value to the localized text
// (fetched on awake), without an immediate redraw.
class LocalizedTextParameterBinding : public Base::BindingBaseOf<std::optional<std::string>> {
  SYSTEM_CLASS(LocalizedTextParameterBinding, "UIBinding.Components.LocalizedTextParameterBinding",
               Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("_parameter", &LocalizedTextParameterBinding::_parameter)
        .Field("_localizedText", &LocalizedTextParameterBinding::_localizedText);
  }

 protected:
  void Awake() override;
  void OnUpdateValue() override;

 private:
  std::string _parameter;
  Eng::Handle<Eng::Component> _localizedText;
};

// EngineEventBindingBase<T>: invokes _event with the value.
template <class T>
class EngineEventBindingBase : public Base::BindingBaseOf<T> {
  SYSTEM_GENERIC_CLASS(EngineEventBindingBase, "UIBinding.Components.EngineEventBindingBase`1",
                       Base::BindingBase)
  SYSTEM_TYPE_ARGUMENTS(T)

 public:
  static void Describe(auto& t) { t.Abstract(); }
  Eng::EngineEvent<T>& Event() { return _event; }

 protected:
  EngineEventBindingBase() = default;
  void OnUpdateValue() override {
    if (auto property = this->GetBoundProperty()) _event.Invoke(property->Value());
  }

 private:
  Eng::EngineEvent<T> _event;
};

class EngineEventFloatBinding : public EngineEventBindingBase<float> {
  SYSTEM_CLASS(EngineEventFloatBinding, "UIBinding.Components.EngineEventFloatBinding",
               EngineEventBindingBase<float>)
};

class EngineEventIntBinding : public EngineEventBindingBase<int> {
  SYSTEM_CLASS(EngineEventIntBinding, "UIBinding.Components.EngineEventIntBinding",
               EngineEventBindingBase<int>)
};

// The bound property holds a float property; the aspect ratio fitter
// (fetched on awake) takes that inner property's current value (its own
// changes are not followed).
class AspectRatioBinding : public Base::BindingBaseOf<PropertyPtr<float>> {
  SYSTEM_CLASS(AspectRatioBinding, "UIBinding.Components.AspectRatioBinding", Base::BindingBase)

 public:
  static void Describe(auto& t) { t.Field("m_component", &AspectRatioBinding::m_component); }

 protected:
  void Awake() override;
  void OnUpdateValue() override;

 private:
  Eng::Handle<Eng::AspectRatioFitter> m_component;
};

// The box collider's (fetched on awake) size becomes (x, y, its own z).
class BoxColliderBinding : public Base::BindingBaseOf<Eng::Vector2> {
  SYSTEM_CLASS(BoxColliderBinding, "UIBinding.Components.BoxColliderBinding", Base::BindingBase)

 public:
  static void Describe(auto& t) { t.Field("m_collider", &BoxColliderBinding::m_collider); }

 protected:
  void Awake() override;
  void OnUpdateValue() override;

 private:
  Eng::Handle<Eng::BoxCollider> m_collider;
};

// Its own rect's maximum anchor is the value. On enable the value is
// applied once after the base's enable (its update is skipped meanwhile).
class RectTransformAnchorMaxBinding : public Base::BindingBaseOf<Eng::Vector2> {
  SYSTEM_CLASS(RectTransformAnchorMaxBinding, "UIBinding.Components.RectTransformAnchorMaxBinding",
               Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("_transform", &RectTransformAnchorMaxBinding::_transform)
        .Field("init", &RectTransformAnchorMaxBinding::init);
  }

  // Sets the maximum anchor without touching the property.
  void SetAnchor(Eng::Vector2 value);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnUpdateValue() override;

 private:
  Eng::Handle<Eng::RectTransform> _transform;
  bool init = false;
};

// Its own rect's minimum and maximum anchors are both the value (a position
// normalised to the parent); guarded on enable like the anchor binding.
class RectTransformNormalPositionBinding : public Base::BindingBaseOf<Eng::Vector2> {
  SYSTEM_CLASS(RectTransformNormalPositionBinding,
               "UIBinding.Components.RectTransformNormalPositionBinding", Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("_transform", &RectTransformNormalPositionBinding::_transform)
        .Field("init", &RectTransformNormalPositionBinding::init);
  }

  // Sets both anchors to the value.
  void SetPosition(Eng::Vector2 value);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnUpdateValue() override;

 private:
  Eng::Handle<Eng::RectTransform> _transform;
  bool init = false;
};

// The value is a world position: its local point in the parent rect (through
// the main camera to the screen, then through the nearest canvas's camera)
// becomes the rect's local position (x, y, 0).
class RectTransformFromWorldPositionBinding : public Base::BindingBaseOf<Eng::Vector3> {
  SYSTEM_CLASS(RectTransformFromWorldPositionBinding,
               "UIBinding.Components.RectTransformFromWorldPositionBinding", Base::BindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("_rectTransform", &RectTransformFromWorldPositionBinding::_rectTransform)
        .Field("_canvas", &RectTransformFromWorldPositionBinding::_canvas);
  }

  BindingMode DefaultMode() const override { return BindingMode::FromSource; }
  BindingMode AvailableMods() const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnUpdateValue() override;

 private:
  Eng::Handle<Eng::RectTransform> _rectTransform;
  Eng::Handle<Eng::Canvas> _canvas;
};

// --- nested view models --------------------------------------------------------

// A binding whose value is a view model and the binding context of the
// bindings beneath it: each update raises SourceChanged (no old source, the
// property's current value as the new one), on which those bindings
// re-initialise. It accepts only properties whose value type is a view
// model (an IBindingSource or a class implementing it).
class SourceBinding : public Base::BindingBase, public virtual Base::IBindingContext {
  SYSTEM_CLASS(SourceBinding, "UIBinding.Components.SourceBinding", Base::BindingBase,
               Base::IBindingContext)

 public:
  BindingMode DefaultMode() const override { return BindingMode::FromSource; }
  BindingMode AvailableMods() const override;

  bool IsSourceSettable() const override { return true; }
  // The bound property's value as a view model (none without one).
  Base::BindingSourceRef Source() override;
  // Writes the source into the bound property (untyped set).
  void SetSource(Base::BindingSourceRef source) override;
  SourceChangedEvent& SourceChanged() override { return _sourceChanged; }

  // The editor's reset: becomes the context of the bindings beneath it.
  void Reset();

 protected:
  bool CanBindToProperty(const Base::PropertyPtr& property) const override;
  void OnUpdateValue() override;

 private:
  SourceChangedEvent _sourceChanged;
};

}  // namespace UIBinding::Components
