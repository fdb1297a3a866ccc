/*
 * Turns the value of a bound property into a change on a scene object, such as its active state,
 * colour, sprite, text or anchors. On the usual path, Awake finds the target component on the
 * binding's own object and parses any check text, then OnUpdateValue reads the value and applies
 * it. Where the target is looked up in Awake alone, updates before that, or without such a
 * component, do nothing. The integer conditions share one parser and one evaluator. Nested view
 * models go the other way round: the binding acts as a context that hands its source to listeners
 * and children.
 */
#include "ui/binding/components/value_bindings.h"

#include "engine/util/transform_util.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/format.h"
#include "platform/runtime/number_parse.h"
#include "platform/runtime/string_util.h"

namespace UIBinding::Components {

namespace {

// The flags are joined as integers and cast back, so the result is a mask of two modes, both of
// which only read from the source.
constexpr BindingMode FromSourceOrOneTime() {
  return static_cast<BindingMode>(static_cast<int>(BindingMode::FromSource) |
                                  static_cast<int>(BindingMode::OneTime));
}

// The bound value, or T's default without a bound property.
template <class T>
T BoundValue(const Base::BindingBaseOf<T>& binding) {
  // An unbound bool reads as false, so a binding with its invert flag set treats a missing
  // property as on: false != true.
  auto property = binding.GetBoundProperty();
  return property ? property->Value() : T{};
}

template <class T>
Eng::Handle<T> Own(const Eng::Component& component) {
  return component.GetComponent<T>();
}

// The text form of an optional text (none as the empty text).
std::string TextOf(const std::optional<std::string>& value) { return value.value_or(std::string()); }

Quarn::Engine::Localization::ILocalizedText* LocalizedTextOn(const Eng::Component& component) {
  // The interface is not itself a component type here, so each component is tested with a
  // dynamic_cast. The first live match wins, which makes component order matter if there are
  // several.
  if (auto* owner = component.Owner())
    for (const auto& c : owner->Components())
      if (auto* text = dynamic_cast<Quarn::Engine::Localization::ILocalizedText*>(c.get());
          text && c->IsAlive())
        return text;
  return nullptr;
}

}  // namespace

namespace detail {

// Pieces that don't parse are dropped without an error, so the result may be shorter than the text
// suggests: "1,x,3" for Equal gives {1, 3}. CheckCondition therefore tests the size before it
// indexes.
std::vector<int> ParseCheckValues(int checkType, const std::string& text) {
  std::vector<int> values;
  auto read = [&values](const std::string& piece) {
    if (auto value = System::TryParseInt32(piece)) values.push_back(*value);
  };
  switch (checkType) {
    case 0: {  // Equal
      for (const auto& piece : System::Split(System::Trim(text), ',')) read(piece);
      break;
    }
    case 3: {  // InRange
      auto pieces = System::Split(System::Trim(text), ',');
      // A range needs both bounds. With one piece, or one that doesn't parse, fewer than two
      // values come out and the condition is false for any input. Pieces after the second are
      // ignored.
      if (pieces.size() >= 2) {
        read(pieces[0]);
        read(pieces[1]);
      }
      break;
    }
    case 1:
    case 2:
    case 4:
      read(text);
      break;
    default:
      break;
  }
  return values;
}

// With no parsed values the result is false for each type, even for 4, the "not equal" test. Types
// 1 and 2 are strict, while 3 includes both ends: {5, 9} accepts 5 and 9 but not 10, and reversed
// bounds {9, 5} accept nothing.
bool CheckCondition(int checkType, const std::vector<int>& values, int value) {
  switch (checkType) {
    case 0:
      for (int v : values)
        if (v == value) return true;
      return false;
    case 1:
      return !values.empty() && value > values[0];
    case 2:
      return !values.empty() && value < values[0];
    case 3:
      return values.size() >= 2 && values[0] <= value && value <= values[1];
    case 4:
      return !values.empty() && value != values[0];
    default:
      return false;
  }
}

}  // namespace detail

// --- the integer-condition family ------------------------------------------

BindingMode VisibilityIntBinding::AvailableMods() const { return FromSourceOrOneTime(); }

void VisibilityIntBinding::Awake() {
  m_values = detail::ParseCheckValues(static_cast<int>(_checkType), m_value);
}

void VisibilityIntBinding::OnUpdateValue() {
  const bool condition = detail::CheckCondition(static_cast<int>(_checkType), m_values, BoundValue(*this));
  // Comparing with != flips the condition when _invert is set: false != true activates the object.
  // Check text that yields no values thus hides the object, or shows it if inverted.
  if (auto* owner = Owner()) owner->SetActive(condition != _invert);
}

void GraphicVisibilityIntBinding::Awake() {
  m_values = detail::ParseCheckValues(static_cast<int>(m_checkType), m_value);
  m_component = Own<Eng::Graphic>(*this);
}

void GraphicVisibilityIntBinding::OnUpdateValue() {
  if (!m_component) return;
  const bool condition = detail::CheckCondition(static_cast<int>(m_checkType), m_values, BoundValue(*this));
  // Only the graphic is switched; the object stays active, unlike in VisibilityIntBinding.
  m_component->SetEnabled(condition != m_invert);
}

void FontStyleIntBinding::Awake() {
  m_values = detail::ParseCheckValues(static_cast<int>(m_checkType), m_value);
  m_component = Own<Eng::Text>(*this);
}

void FontStyleIntBinding::OnUpdateValue() {
  if (!m_component) return;
  const bool condition = detail::CheckCondition(static_cast<int>(m_checkType), m_values, BoundValue(*this));
  // With check type 1 and the text "10", a value of 11 gives the normal style and 10 the other;
  // m_invert swaps the two.
  m_component->SetFontStyle(condition != m_invert ? m_normalStyle : m_invertStyle);
}

void ColorIntBinding::Awake() {
  m_values = detail::ParseCheckValues(static_cast<int>(m_checkType), m_value);
  m_component = Own<Eng::Graphic>(*this);
}

void ColorIntBinding::OnUpdateValue() {
  if (!m_component) return;
  const bool condition = detail::CheckCondition(static_cast<int>(m_checkType), m_values, BoundValue(*this));
  m_component->SetColor(condition != m_invert ? m_normalColor : m_invertColor);
}

// --- bool displays -----------------------------------------------------------

BindingMode VisibilityBoolBinding::AvailableMods() const { return FromSourceOrOneTime(); }

void VisibilityBoolBinding::OnUpdateValue() {
  if (auto* owner = Owner()) owner->SetActive(BoundValue(*this) != _invert);
}

void GraphicVisibilityBoolBinding::Awake() { m_component = Own<Eng::Graphic>(*this); }

void GraphicVisibilityBoolBinding::OnUpdateValue() {
  if (m_component) m_component->SetEnabled(BoundValue(*this) != m_invert);
}

void InteractableBoolBinding::Awake() { _selectable = Own<Eng::Selectable>(*this); }

void InteractableBoolBinding::OnUpdateValue() {
  if (_selectable) _selectable->SetInteractable(BoundValue(*this) != _invert);
}

void CanvasGroupBoolBinding::Awake() { m_component = Own<Eng::CanvasGroup>(*this); }

void CanvasGroupBoolBinding::OnUpdateValue() {
  if (!m_component) return;
  const bool on = BoundValue(*this) != m_invert;
  m_component->SetInteractable(on);
  m_component->SetAlpha(on ? 1.0f : 0.5f);
}

void ComponentEnabledBinding::OnUpdateValue() {
  auto* owner = Owner();
  if (!owner) return;
  // The target is the behaviour just before this one on the object, so reordering components
  // changes what is switched. With [A, B, this], the own index is 2 and B at index 1 is the
  // target. The index is held at 0 or above.
  const auto behaviours = owner->GetComponents<Eng::Behaviour>();
  int index = 0;
  for (std::size_t i = 0; i < behaviours.size(); ++i)
    if (behaviours[i].Get() == this) index = static_cast<int>(i);
  const int target = index - 1 < 0 ? 0 : index - 1;
  if (target < static_cast<int>(behaviours.size()) && behaviours[static_cast<std::size_t>(target)])
    behaviours[static_cast<std::size_t>(target)]->SetEnabled(BoundValue(*this) != _invert);
}

void AnimatorParameterBoolBinding::Awake() { _animator = Own<Eng::Animator>(*this); }

void AnimatorParameterBoolBinding::OnUpdateValue() {
  if (_animator) _animator->SetBool(_property, BoundValue(*this) != _invert);
}

void BoolActionBinding::OnUpdateValue() {
  // Fires on each update that finds the condition true, not only on a change from false; a false
  // condition raises nothing.
  if (BoundValue(*this) != _invert) _propertyChanged.Invoke();
}

void FontStyleBoolBinding::Awake() { m_component = Own<Eng::Text>(*this); }

void FontStyleBoolBinding::OnUpdateValue() {
  if (m_component) m_component->SetFontStyle(BoundValue(*this) ? m_normalStyle : m_invertStyle);
}

void ColorBoolBinding::Awake() { m_component = Own<Eng::Graphic>(*this); }

void ColorBoolBinding::OnUpdateValue() {
  if (m_component) m_component->SetColor(BoundValue(*this) ? m_normalColor : m_invertColor);
}

// --- other values --------------------------------------------------------------

void ColorBinding::Awake() { m_component = Own<Eng::Graphic>(*this); }

void ColorBinding::OnUpdateValue() {
  if (m_component) m_component->SetColor(BoundValue(*this));
}

void ImageFillAmountBinding::Awake() { _component = Own<Eng::Image>(*this); }

void ImageFillAmountBinding::OnUpdateValue() {
  if (_component) _component->SetFillAmount(BoundValue(*this));
}

void ImageSpriteBinding::Awake() { m_component = Own<Eng::Image>(*this); }

void ImageSpriteBinding::OnUpdateValue() {
  // Looks the image up again in case an update comes before Awake has run.
  if (!m_component) m_component = Own<Eng::Image>(*this);
  if (!m_component) return;
  auto sprite = BoundValue(*this);
  // Without a sprite the image is disabled and keeps its old one, so the next valid sprite has to
  // enable it again.
  if (!sprite) {
    m_component->SetEnabled(false);
    return;
  }
  m_component->SetSprite(sprite);
  m_component->SetEnabled(true);
}

void RawImageTextureBinding::Awake() { m_component = Own<Eng::RawImage>(*this); }

void RawImageTextureBinding::OnUpdateValue() {
  if (!m_component) return;
  auto texture = BoundValue(*this);
  if (!texture) {
    m_component->SetEnabled(false);
    return;
  }
  m_component->SetTexture(texture);
  m_component->SetEnabled(true);
}

void StringImageBinding::Awake() { _component = Own<Eng::Image>(*this); }

void StringImageBinding::OnUpdateValue() {
  if (!_component) return;
  const auto value = BoundValue(*this);
  Eng::Handle<Eng::Sprite> sprite;
  // With _path "Icons" and the value "star" this loads "Icons/star"; an empty path loads "star". A
  // missing or empty value skips the load and ends, like a failed load, with the image disabled.
  if (value && !value->empty())
    sprite = Eng::Resources::Load<Eng::Sprite>(_path.empty() ? *value : _path + "/" + *value);
  if (!sprite) {
    _component->SetEnabled(false);
    return;
  }
  _component->SetSprite(sprite);
  _component->SetEnabled(true);
}

namespace {
std::string RichText(const Base::Property& property, bool typeFormatting, const std::string& format) {
  if (typeFormatting) return property.ValueToString(format);
  const auto text = property.ValueToString();
  // A property without text still goes through Format, with a null argument, so the fixed parts of
  // the format are shown.
  if (!text) return System::Format(format, nullptr);
  return System::Format(format, *text);
}
}  // namespace

void RichTextBinding::OnUpdateValue() {
  const auto& property = GetBoundProperty();
  // Without a property the label keeps its current text instead of being cleared.
  if (!_text || !property) return;
  _text->SetText(RichText(*property, _typeFormatting, _format));
}

void RichTextBindingUI::OnUpdateValue() {
  const auto& property = GetBoundProperty();
  if (!_text || !property) return;
  _text->SetText(RichText(*property, _typeFormatting, _format));
}

void RichTextInputFieldCharacterLimitBinding::OnUpdateValue() {
  // Found on the first update that needs it and then kept; a failed lookup is tried again on the
  // next update.
  if (!_inputField) _inputField = Own<Eng::RichTextInputField>(*this);
  if (_inputField) _inputField->SetCharacterLimit(BoundValue(*this));
}

void RichTextInputFieldReadonlyBinding::OnUpdateValue() {
  if (!_inputField) _inputField = Own<Eng::RichTextInputField>(*this);
  if (_inputField) _inputField->SetReadOnly(BoundValue(*this) != _invert);
}

void LocalizedTextKeyBinding::Awake() {
  auto* text = LocalizedTextOn(*this);
  // Kept as a component handle, not as the raw interface pointer, so that a destroyed component
  // can be noticed. Each update casts back to the interface and stops on null.
  _localizedText = Eng::Handle<Eng::Component>(dynamic_cast<Eng::Component*>(text));
}

void LocalizedTextKeyBinding::OnUpdateValue() {
  auto* text = dynamic_cast<Quarn::Engine::Localization::ILocalizedText*>(_localizedText.Get());
  if (!text) return;
  const std::string value = TextOf(BoundValue(*this));
  text->SetKey(_keyTemplate.empty() ? value : System::Format(_keyTemplate, value));
}

void LocalizedTextParameterBinding::Awake() {
  auto* text = LocalizedTextOn(*this);
  _localizedText = Eng::Handle<Eng::Component>(dynamic_cast<Eng::Component*>(text));
}

void LocalizedTextParameterBinding::OnUpdateValue() {
  auto* text = dynamic_cast<Quarn::Engine::Localization::ILocalizedText*>(_localizedText.Get());
  if (!text) return;
  text->AddParameter(_parameter, TextOf(BoundValue(*this)), false);
}

void AspectRatioBinding::Awake() { m_component = Own<Eng::AspectRatioFitter>(*this); }

void AspectRatioBinding::OnUpdateValue() {
  if (!m_component) return;
  auto inner = BoundValue(*this);
  // The bound value is itself a property, so there are two steps: a missing inner property gives a
  // ratio of 0.
  m_component->SetAspectRatio(inner ? inner->Value() : 0.0f);
}

void BoxColliderBinding::Awake() { m_collider = Own<Eng::BoxCollider>(*this); }

void BoxColliderBinding::OnUpdateValue() {
  if (!m_collider) return;
  const auto value = BoundValue(*this);
  // The bound value has two axes; the depth is carried over from the collider.
  m_collider->SetSize(Eng::Vector3(value.x, value.y, m_collider->Size().z));
}

// --- guarded rect bindings -------------------------------------------------------

void RectTransformAnchorMaxBinding::Awake() { _transform = Own<Eng::RectTransform>(*this); }

void RectTransformAnchorMaxBinding::SetAnchor(Eng::Vector2 value) {
  if (_transform) _transform->SetAnchorMax(value);
}

void RectTransformAnchorMaxBinding::OnEnable() {
  // While init is set, updates raised inside the base OnEnable are ignored, and the anchor is then
  // written once from the property. The flag must be cleared last, or later changes would be
  // ignored too. Without a property the anchor stays as it was.
  init = true;
  BindingBase::OnEnable();
  if (auto property = GetBoundProperty()) SetAnchor(property->Value());
  init = false;
}

void RectTransformAnchorMaxBinding::OnUpdateValue() {
  if (init) return;
  SetAnchor(BoundValue(*this));
}

void RectTransformNormalPositionBinding::Awake() { _transform = Own<Eng::RectTransform>(*this); }

void RectTransformNormalPositionBinding::SetPosition(Eng::Vector2 value) {
  if (!_transform) return;
  // Both anchors get the same point, so the area between them has no width or height.
  _transform->SetAnchorMin(value);
  _transform->SetAnchorMax(value);
}

void RectTransformNormalPositionBinding::OnEnable() {
  init = true;
  BindingBase::OnEnable();
  if (auto property = GetBoundProperty()) SetPosition(property->Value());
  init = false;
}

void RectTransformNormalPositionBinding::OnUpdateValue() {
  if (init) return;
  SetPosition(BoundValue(*this));
}

BindingMode RectTransformFromWorldPositionBinding::AvailableMods() const {
  return FromSourceOrOneTime();
}

void RectTransformFromWorldPositionBinding::Awake() { _rectTransform = Own<Eng::RectTransform>(*this); }

void RectTransformFromWorldPositionBinding::OnEnable() {
  // Must come before the base OnEnable: an update raised there would return early without a
  // canvas.
  _canvas = GetComponentInParent<Eng::Canvas>();
  BindingBase::OnEnable();
}

void RectTransformFromWorldPositionBinding::OnUpdateValue() {
  if (!_rectTransform || !_canvas) return;
  // The world point is converted into the parent's space, since the local position is relative to
  // it. If the parent is not a RectTransform, nothing moves.
  auto* parent = dynamic_cast<Eng::RectTransform*>(_rectTransform->ParentPtr());
  if (!parent) return;
  const Eng::Vector3 local =
      Quarn::Engine::RectTransformUtil::WorldToLocalRectPos(*_canvas, *parent, BoundValue(*this));
  _rectTransform->SetLocalPosition(Eng::Vector3(local.x, local.y, 0.0f));
}

// --- nested view models ---------------------------------------------------------

BindingMode SourceBinding::AvailableMods() const { return FromSourceOrOneTime(); }

bool SourceBinding::CanBindToProperty(const Base::PropertyPtr& property) const {
  if (!property) return false;
  const System::TypeInfo* argument = nullptr;
  // Walks from the property's own type up through its bases to the first generic one and takes its
  // first argument as the value type. A plain class derived from a generic property of Foo yields
  // Foo, and is accepted if Foo is a binding source.
  for (const System::TypeInfo* t = &System::GetTypeOf(*property); t; t = t->BaseType()) {
    if (t->IsGenericType() && !t->GenericArguments().empty()) {
      argument = t->GenericArguments()[0];
      break;
    }
  }
  if (!argument) return false;
  return System::TypeOf<Base::IBindingSource>().IsAssignableFrom(*argument);
}

Base::BindingSourceRef SourceBinding::Source() {
  const auto& property = GetBoundProperty();
  if (!property) return {};
  return Base::SourceFromObject(property->ObjectValue());
}

void SourceBinding::SetSource(Base::BindingSourceRef source) {
  if (const auto& property = GetBoundProperty()) property->SetObjectValue(Base::SourceToObject(source));
}

void SourceBinding::OnUpdateValue() {
  // Without listeners the source is not even read. The previous source is passed as an empty
  // reference, so listeners that need the old one must remember it themselves.
  if (_sourceChanged.Empty()) return;
  _sourceChanged.Raise(*this, Base::SourceChange{Base::BindingSourceRef(), Source()});
}

void SourceBinding::Reset() {
  if (auto* owner = Owner()) Base::BindingUtil::SetContextToChildren(Base::BindingContextRef(this), owner);
}

}  // namespace UIBinding::Components
