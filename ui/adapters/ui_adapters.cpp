/*
 * Sizes masks from a fill amount or a bound float, copies opacity from one element to another, and
 * reacts to a click on a dropdown or the start of an input field. The size-driven components
 * measure their own rect in Awake and scale that stored extent afterwards, each frame for the two
 * bars and on each pushed value for the binding. A later layout change does not reach the stored
 * extent by itself; the vertical bar has a public method that measures again.
 */
#include "ui/adapters/ui_adapters.h"

#include "platform/engine/device/engine_time.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/ui_input_field.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine::UI {

namespace {
Eng::RectTransform& OwnRect(Eng::Component& component) {
  // An object with a plain Transform fails this cast, and the throw stops the caller before it
  // stores an extent.
  auto* rect = dynamic_cast<Eng::RectTransform*>(component.Owner()->TransformPtr());
  if (!rect)
    throw System::InvalidCastException(
        "Unable to cast object of type 'Engine.Transform' to type 'Engine.RectTransform'.");
  return *rect;
}
}  // namespace

void ProgressBarVertical::Awake() { UpdateMaskHeightFromCurrent(); }

void ProgressBarVertical::UpdateMaskHeightFromCurrent() {
  _maskHeight = OwnRect(*this).SizeDelta().y;
}

void ProgressBarVertical::Update() {
  auto size = _barMaskTransform->SizeDelta();
  // With start 10, full height 110 and fill 0.5 this gives 10 + 0.5 x 100 = 60. The fill is not
  // clamped, so 1.5 would give 160.
  size.y = _fillAmountStart + FillAmount * (_maskHeight - _fillAmountStart);
  _barMaskTransform->SetSizeDelta(size);
}

void ProgressBarWithAnimatedTexture::Awake() { _barMaskWidth = OwnRect(*this).SizeDelta().x; }

void ProgressBarWithAnimatedTexture::Update() {
  auto uv = _animatedImage->UvRect();
  float dt = Eng::Time::DeltaTime();
  uv.SetX(uv.X() + _speed.x * dt);
  uv.SetY(uv.Y() + _speed.y * dt);
  _animatedImage->SetUvRect(uv);
  auto size = _barMaskTransform->SizeDelta();
  size.x = FillAmount * _barMaskWidth;
  _barMaskTransform->SetSizeDelta(size);
}

void RectTransformSizeDeltaBinding::Awake() {
  _rectTransform = &OwnRect(*this);
  _barMaskWidth = _rectTransform->SizeDelta().x;
}

void RectTransformSizeDeltaBinding::OnUpdateValue() {
  auto property = GetBoundProperty();
  // The rect pointer stays null until Awake has run, and the property is null while nothing is
  // bound; either way the width is left as it is.
  if (!property || !_rectTransform) return;
  auto size = _rectTransform->SizeDelta();
  size.x = property->Value() * _barMaskWidth;
  _rectTransform->SetSizeDelta(size);
}

void CanvasRendererAlphaSynchronizer::Sync() {
  if (!_targetCanvasRenderer || !_sourceCanvasRenderer) return;
  _targetCanvasRenderer->SetAlpha(_sourceCanvasRenderer->GetAlpha());
}

void RichTextAlphaSynchroniser::Sync() {
  if (!_target || !_source) return;
  _target->SetAlpha(_source->GetAlpha());
}

void RichText_DropdownFixLayer::Awake() { _dropdown = GetComponent<Eng::RichTextDropdown>(); }

void RichText_DropdownFixLayer::OnPointerClick(const Eng::PointerEventDataPtr&) {
  if (!_dropdown || !_dropdown->Owner()) return;
  for (const auto& canvas : _dropdown->Owner()->GetComponentsInChildren<Eng::Canvas>()) {
    if (!canvas || !canvas->IsActiveAndEnabled()) continue;
    canvas->SetSortingLayerName(sortingLayerName);
    return;
  }
}

void RichTextActivateInputField::Start() {
  if (Eng::EventSystem* events = Eng::EventSystem::Current())
    events->SetSelectedGameObject(Eng::Handle<Eng::SceneObject>(Owner()));
  if (auto field = GetComponent<Eng::RichTextInputField>()) field->ActivateInputField();
}

namespace detail {
void RegisterAdapterTypes(System::ModuleBuilder& module) {
  module.Types<ProgressBarVertical, ProgressBarWithAnimatedTexture, RectTransformSizeDeltaBinding,
               CanvasRendererAlphaSynchronizer, RichTextAlphaSynchroniser, RichText_DropdownFixLayer,
               RichTextActivateInputField>();
}
}  // namespace detail

}  // namespace Quarn::Engine::UI
