/*
 * Carries values between a bound property and a control or transform, in both directions. A
 * property change arrives in OnUpdateValue, which pushes it out; control listeners and the
 * per-frame methods carry the other direction through SetValue. SetValue calls back into
 * OnUpdateValue before it returns, so flags such as sliding, change and init mark which side is
 * writing. Where a class has an Awake, it must run first, because it fetches the handles that the
 * other methods use.
 */
#include "ui/binding/components/input_bindings.h"

#include "core/util.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/format.h"

namespace UIBinding::Components {

namespace {

// Sets a flag for the duration of one operation, also when it throws.
struct Guard {
  // Clears the flag instead of restoring its earlier value, so the inner of two nested guards
  // would already end the protection. The text bindings therefore test the flag before taking a
  // guard.
  explicit Guard(bool& flag) : _flag(flag) { _flag = true; }
  ~Guard() { _flag = false; }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  bool& _flag;
};

template <class T>
T BoundValue(const Base::BindingBaseOf<T>& binding) {
  auto property = binding.GetBoundProperty();
  return property ? property->Value() : T{};
}

// The zero vector by the engine's approximate equality.
bool IsZero(Eng::Vector2 v) { return v.SqrMagnitude() < 1e-10f; }

void Release(System::SubscriptionPtr& subscription) {
  if (subscription) subscription->Dispose();
  subscription.reset();
}

}  // namespace

// --- ToggleBinding -------------------------------------------------------------

void ToggleBinding::Awake() {
  m_toogle = GetComponent<Eng::Toggle>();
  if (!m_toogle) return;
  // The listener captures a handle and tests it before each call, because the toggle can outlive
  // the binding.
  Eng::Handle<ToggleBinding> self(this);
  _listening = m_toogle->OnValueChanged().AddListener([self](bool isOn) {
    if (self) self->ToggleValueChanged(isOn);
  });
}

void ToggleBinding::OnDestroy() {
  BindingBase::OnDestroy();
  Release(_listening);
}

// SetIsOn raises the toggle's change event when the state changes, which runs ToggleValueChanged
// inside this call; m_onToggleChanged therefore also fires for a value set from code.
void ToggleBinding::OnUpdateValue() {
  if (m_toogle) m_toogle->SetIsOn(BoundValue(*this));
}

void ToggleBinding::ToggleValueChanged(bool isOn) {
  auto property = GetBoundProperty();
  if (!property) return;
  property->SetValue(isOn);
  m_onToggleChanged.Invoke(isOn);
}

// --- ToggleIntBinding ----------------------------------------------------------

void ToggleIntBinding::Awake() { _toogle = GetComponent<Eng::Toggle>(); }

void ToggleIntBinding::OnEnable() {
  BindingBase::OnEnable();
  // The listener survives disabling, so this test keeps later enables from adding a second one. On
  // the first enable, a value pushed by the base call above is not yet heard here.
  if (_listening || !_toogle) return;
  Eng::Handle<ToggleIntBinding> self(this);
  _listening = _toogle->OnValueChanged().AddListener([self](bool isOn) {
    if (self) self->ToggleValueChanged(isOn);
  });
}

void ToggleIntBinding::OnDestroy() {
  BindingBase::OnDestroy();
  Release(_listening);
}

void ToggleIntBinding::OnUpdateValue() {
  if (_toogle) _toogle->SetIsOn(BoundValue(*this) == _value);
}

void ToggleIntBinding::ToggleValueChanged(bool isOn) {
  // Switching off also happens to the toggle that loses the choice. When the value goes from 0 to
  // 2, OnUpdateValue switches off the toggle for 0, and a write from there would compete with the
  // new 2.
  if (!isOn) return;
  auto property = GetBoundProperty();
  if (!property) return;
  property->SetValue(_value);
  m_onToggleChanged.Invoke(true);
}

// --- SliderBinding ---------------------------------------------------------------

void SliderBinding::Awake() {
  m_slider = GetComponent<Eng::Slider>();
  if (!m_slider) return;
  Eng::Handle<SliderBinding> self(this);
  _listening = m_slider->OnValueChanged().AddListener([self](float value) {
    if (self) self->SliderValueChanged(value);
  });
}

void SliderBinding::OnDestroy() {
  BindingBase::OnDestroy();
  Release(_listening);
}

void SliderBinding::OnUpdateValue() {
  if (!sliding && m_slider) m_slider->SetValue(BoundValue(*this));
}

void SliderBinding::SliderValueChanged(float value) {
  auto property = GetBoundProperty();
  if (!property) return;
  {
    // While the property raises, OnUpdateValue sees sliding and leaves the dragged slider alone.
    // The scope ends before the event, so a listener that corrects the property does move the
    // slider.
    Guard guard(sliding);
    property->SetValue(value);
  }
  m_onSliderChanged.Invoke(value);
}

// --- TextBinding ----------------------------------------------------------------------

void TextBinding::Awake() {
  m_text = GetComponent<Eng::Text>();
  if (m_text) return;
  m_inputField = GetComponent<Eng::InputField>();
  if (!m_inputField) return;
  Eng::Handle<TextBinding> self(this);
  _listening = m_inputField->OnValueChanged().AddListener([self](const std::string& text) {
    if (self) self->InputFieldValueChanged(text);
  });
}

void TextBinding::OnDestroy() {
  BindingBase::OnDestroy();
  Release(_listening);
}

void TextBinding::OnUpdateValue() {
  // Set while InputFieldValueChanged writes, so typed text is not formatted again: with the format
  // "<{0}>", a typed "<>h" would turn into "<<>h>".
  if (change) return;
  Guard guard(change);
  const auto& property = GetBoundProperty();
  if (!property) return;
  const auto value = property->ValueToString();
  const std::string text = value ? System::Format(m_format, *value) : System::Format(m_format, nullptr);
  if (m_text)
    m_text->SetText(text);
  else if (m_inputField)
    m_inputField->SetText(text);
}

void TextBinding::InputFieldValueChanged(std::string text) {
  if (change) return;
  Guard guard(change);
  // The cast gives null for no property and for any other value type, so typing into a field bound
  // to an int changes the field only.
  auto property = std::dynamic_pointer_cast<Property<std::optional<std::string>>>(GetBoundProperty());
  if (property) property->SetValue(std::move(text));
}

// --- RichTextInputFieldBinding -------------------------------------------------------

void RichTextInputFieldBinding::Awake() {
  _inputField = GetComponent<Eng::RichTextInputField>();
  if (!_inputField || SelectedMode() == BindingMode::FromSource) return;
  Eng::Handle<RichTextInputFieldBinding> self(this);
  _listening = _inputField->OnValueChanged().AddListener([self](const std::string& text) {
    if (self) self->InputFieldValueChanged(text);
  });
}

void RichTextInputFieldBinding::OnDestroy() {
  BindingBase::OnDestroy();
  if (SelectedMode() != BindingMode::FromSource) Release(_listening);
}

void RichTextInputFieldBinding::OnUpdateValue() {
  if (_skipUpdatingValue || !_inputField) return;
  // Makes a change event raised by SetText return early, so an absent text, shown as "", is not
  // written back as an empty string.
  Guard guard(_skipUpdatingValue);
  _inputField->SetText(BoundValue(*this).value_or(std::string()));
}

void RichTextInputFieldBinding::InputFieldValueChanged(std::string text) {
  if (_skipUpdatingValue) return;
  Guard guard(_skipUpdatingValue);
  if (auto property = GetBoundProperty()) property->SetValue(std::move(text));
}

// --- HoverBoolBinding -------------------------------------------------------------------

void HoverBoolBinding::Awake() {
  _rectTransform = GetTransform().As<Eng::RectTransform>();
  _camera = nullptr;
  if (auto object = Eng::SceneObject::Find(_cameraName)) _camera = object->GetComponent<Eng::Camera>();
}

void HoverBoolBinding::Update() {
  bool inside = false;
  if (_rectTransform) {
    const Eng::Vector3 pointer = Eng::Input::MousePosition();
    Eng::Vector2 local;
    inside = Eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                 *_rectTransform, Eng::Vector2(pointer.x, pointer.y), _camera.Get(), local) &&
             _rectTransform->Rect().Contains(local);
  }
  // Takes the new state into _isInside before the property is looked up, so a crossing without a
  // property is not made up for later. Starting outside writes nothing, since _isInside begins
  // false.
  const auto change = Quarn::Util::CheckSwitch(inside, _isInside);
  auto property = GetBoundProperty();
  if (!property) return;
  if (change == Quarn::Util::Switch::On) property->SetValue(!_invert);
  if (change == Quarn::Util::Switch::Off) property->SetValue(_invert);
}

// --- PositionBinding ------------------------------------------------------------------------

void PositionBinding::Awake() { m_transform = GetTransform(); }

void PositionBinding::OnEnable() {
  // Spans the base call and the write, so neither pushes an old value into the transform before
  // its position is read.
  Guard guard(init);
  BindingBase::OnEnable();
  if (auto property = GetBoundProperty(); property && m_transform)
    property->SetValue(m_transform->Position());
}

void PositionBinding::OnUpdateValue() {
  if (init || !m_transform) return;
  m_transform->SetPosition(BoundValue(*this));
}

void PositionBinding::LateUpdate() {
  if (!m_transform || !m_transform->HasChanged()) return;
  if (auto property = GetBoundProperty()) property->SetValue(m_transform->Position());
  // Cleared after the write, which itself calls OnUpdateValue and sets the position again; cleared
  // earlier, that echo could mark the transform changed for the next frame too.
  m_transform->SetHasChanged(false);
}

// --- RectSizeBinding ---------------------------------------------------------------------------

void RectSizeBinding::Awake() { m_rectTransform = GetTransform().As<Eng::RectTransform>(); }

// Callers test m_rectTransform first. Both axes are returned whatever useX and useY say: with useX
// off, a value of (50, 20) on a 120 by 30 rect gives 120 by 20, and LateUpdate writes (120, 20).
Eng::Vector2 RectSizeBinding::CurrentSize() const {
  const Eng::Rect rect = m_rectTransform->Rect();
  return Eng::Vector2(rect.Width(), rect.Height());
}

void RectSizeBinding::Apply(Eng::Vector2 size) {
  if (!m_rectTransform) return;
  if (useX) m_rectTransform->SetSizeWithCurrentAnchors(Eng::RectTransform::Axis::Horizontal, size.x);
  if (useY) m_rectTransform->SetSizeWithCurrentAnchors(Eng::RectTransform::Axis::Vertical, size.y);
}

void RectSizeBinding::OnEnable() {
  // A zero value pushed by the base call would collapse the rect before CurrentSize could read it.
  // Other values are held back too, so they are applied explicitly below.
  Guard guard(init);
  BindingBase::OnEnable();
  auto property = GetBoundProperty();
  if (!property || !m_rectTransform) return;
  // Both components count together: (0, 40) has a squared length of 1600, so it is applied, zero
  // width included.
  if (IsZero(property->Value()))
    property->SetValue(CurrentSize());
  else
    Apply(property->Value());
}

void RectSizeBinding::OnUpdateValue() {
  if (!init) Apply(BoundValue(*this));
}

void RectSizeBinding::LateUpdate() {
  if (!m_rectTransform || !m_rectTransform->HasChanged()) return;
  if (auto property = GetBoundProperty()) property->SetValue(CurrentSize());
  m_rectTransform->SetHasChanged(false);
}

// --- RectTransformPositionBinding ----------------------------------------------------------

void RectTransformPositionBinding::Awake() { m_transform = GetTransform().As<Eng::RectTransform>(); }

void RectTransformPositionBinding::Apply(Eng::Vector2 position) {
  if (!m_transform) return;
  if (anchored)
    m_transform->SetAnchoredPosition(position);
  else
    m_transform->SetPosition(Eng::Vector3(position.x, position.y, 0.0f));
}

// There is no LateUpdate in this class, so the current position reaches the property only here.
void RectTransformPositionBinding::OnEnable() {
  Guard guard(init);
  BindingBase::OnEnable();
  auto property = GetBoundProperty();
  if (!property || !m_transform) return;
  if (IsZero(property->Value())) {
    const Eng::Vector3 world = m_transform->Position();
    property->SetValue(anchored ? m_transform->AnchoredPosition() : Eng::Vector2(world.x, world.y));
  } else {
    Apply(property->Value());
  }
}

void RectTransformPositionBinding::OnUpdateValue() {
  if (!init) Apply(BoundValue(*this));
}

// --- RotationZBinding -------------------------------------------------------------------------

void RotationZBinding::OnEnable() {
  Guard guard(init);
  BindingBase::OnEnable();
  if (!IsToSource()) return;
  if (auto property = GetBoundProperty()) property->SetValue(GetTransform()->LocalEulerAngles().z);
}

void RotationZBinding::OnUpdateValue() {
  if (init) return;
  auto transform = GetTransform();
  const Eng::Vector3 euler = transform->EulerAngles();
  transform->SetEulerAngles(Eng::Vector3(euler.x, euler.y, BoundValue(*this)));
}

void RotationZBinding::LateUpdate() {
  if (!IsToSource()) return;
  auto transform = GetTransform();
  if (!transform->HasChanged()) return;
  // The changed flag is not cleared, so each later frame writes again until something else clears
  // it.
  if (auto property = GetBoundProperty()) property->SetValue(transform->LocalEulerAngles().z);
}

}  // namespace UIBinding::Components
