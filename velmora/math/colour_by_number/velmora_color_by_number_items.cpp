/*
 * Gives areas and drops their own behaviour, without either knowing the controller. A drop turns a
 * click into Click and then Selected; an area, given a drop, compares numbers, starts the colour
 * tween, stores the result and raises Painted. Drops do not know of one another, so whoever
 * listens to Selected must call Deselect on the former one.
 */
#include "velmora/math/colour_by_number/velmora_color_by_number_items.h"

#include "platform/engine/ui/event_system.h"
#include "platform/tween/ease.h"
#include "platform/tween/tweens.h"
#include "velmora/core/activities/velmora_heroes.h"

namespace Halcyra::Velmora::Math::Activities::ColorByNumber {

namespace {

// A colour tween from a fixed start, applied through the setter.
Tweening::ColorTweenPtr ColorTween(Eng::Color from, Eng::Color to, float duration,
                                   std::function<void(Eng::Color)> apply) {
  // The start is captured by value, so the second leg of a wrong flash begins exactly at the
  // drop's colour, whatever the renderers show.
  return Tweening::To<Eng::Color>([from] { return from; }, std::move(apply), to, duration);
}

}  // namespace

// ------------------------------------------------------------ area

VelmoraColorByNumberItemController::VelmoraColorByNumberItemController(
    Eng::Handle<VelmoraColorByNumberItemHierarchy> hierarchy)
    : _hierarchy(std::move(hierarchy)) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  const auto text = VelmoraActivityHelper::ConvertIntToSpriteSequence(_hierarchy->Number);
  for (const auto& label : _hierarchy->Labels)
    if (label) label->SetText(text);
}

bool VelmoraColorByNumberItemController::Contains(Eng::Vector3 point) const {
  const auto& collider = _hierarchy->Collider2D;
  // An area without a collider answers false and cannot be hit by a tap. The z of the point plays
  // no part.
  return collider && collider->OverlapPoint(Eng::Vector2(point.x, point.y));
}

Eng::Color VelmoraColorByNumberItemController::CurrentColor() const {
  for (const auto& renderer : _hierarchy->SpriteRenderers)
    if (renderer) return renderer->Color();
  return Eng::Color::White();
}

void VelmoraColorByNumberItemController::ChangeColor(Eng::Color color) {
  for (const auto& renderer : _hierarchy->SpriteRenderers)
    if (renderer) renderer->SetColor(color);
}

void VelmoraColorByNumberItemController::ChangeAlpha(float alpha) {
  for (const auto& label : _hierarchy->Labels)
    if (label) {
      // Reads each label's own colour first, so that only the alpha changes.
      Eng::Color color = label->Color();
      color.a = alpha;
      label->SetColor(color);
    }
}

Eng::Vector3 VelmoraColorByNumberItemController::GetHintClickPosition() const {
  for (const auto& label : _hierarchy->Labels)
    if (label) return label->GetTransform()->Position();
  return _hierarchy->GetTransform()->Position();
}

// The caller must pass over completed areas: nothing here checks, and a wrong number would set a
// finished area back to unpainted. An area numbered 3 takes a drop numbered 3 in 0.6 s; a drop
// numbered 5 shows for 0.3 s and fades in another 0.3 s.
void VelmoraColorByNumberItemController::TryPaint(const VelmoraColorByNumberPainterController& selectedPainter) {
  // May be a colour halfway through an earlier flash, so a quick second tap goes on from there
  // without a jump.
  const Eng::Color start = CurrentColor();
  const Eng::Color end = selectedPainter.Color();
  const bool right = _hierarchy->Number == selectedPainter.Number();
  auto apply = [this](Eng::Color color) { ChangeColor(color); };
  auto sequence = Tweening::NewSequence();
  if (right) {
    sequence->Append(ColorTween(start, end, RightDuration, apply)->SetEase(Tweening::Ease::OutBounce));
    // The first label's alpha serves for all: if it is 0.8, every label fades from 0.8.
    float alpha = 1.0f;
    for (const auto& label : _hierarchy->Labels)
      if (label) {
        alpha = label->Color().a;
        break;
      }
    sequence->Join(Tweening::To<float>([alpha] { return alpha; }, [this](float a) { ChangeAlpha(a); }, 0.0f,
                                       RightDuration));
  } else {
    sequence->Append(ColorTween(start, end, WrongHalfDuration, apply));
    // Ends at white, not at start, so a tap during a flash cannot leave a tint behind.
    sequence->Append(ColorTween(end, Eng::Color::White(), WrongHalfDuration, apply));
  }
  // Two live tweens would both write the same renderers, so the token holds just one.
  _changeColor.SetValue(AddDisposable(Tweening::TweenPtr(sequence)));
  _isCompleted = right;
  // Raised last, because the listener asks whether all areas are completed. With the flag set
  // later, the last area would still count as unpainted and the finish would not start.
  _painted.Raise(right);
}

// ------------------------------------------------------------ drop

std::int32_t VelmoraColorByNumberPainterController::SelectedParameterId() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Selected");
  return hash;
}

VelmoraColorByNumberPainterController::VelmoraColorByNumberPainterController(
    Eng::Handle<VelmoraColorByNumberPainterHierarchy> hierarchy)
    : _hierarchy(std::move(hierarchy)) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  if (_hierarchy->Label) _hierarchy->Label->SetText(VelmoraActivityHelper::ConvertIntToSpriteSequence(Number()));
  if (_hierarchy->DropSpriteRenderer) _hierarchy->DropSpriteRenderer->SetColor(_hierarchy->Color);
  if (const auto& surface = _hierarchy->SimpleDraggableBehaviour)
    AddDisposable(surface->PointerClick.Subscribe([this](const Eng::PointerEventDataPtr& e) {
      if (_isClickDisabled) return;
      const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
      OnHandlePointerClick(Eng::Vector3(p.x, p.y, 0.0f));
    }));
}

void VelmoraColorByNumberPainterController::OnHandlePointerClick(Eng::Vector3 position) {
  // Raised for a drop already selected too, although Select then does nothing.
  _click.Raise(position);
  Select(true);
}

void VelmoraColorByNumberPainterController::Select(bool byPlayer) {
  if (_selected) return;
  if (_hierarchy->Animator) _hierarchy->Animator->SetBool(SelectedParameterId(), true);
  // Set before the event, so listeners see the drop as selected and a nested Select returns at
  // once.
  _selected = true;
  _selectedEvent.Raise(*this, byPlayer);
  if (!byPlayer) return;
  // Counts the player's selections, even when there is no audio source to play.
  ++_selectSounds;
  if (_hierarchy->SelectAudioSource) _hierarchy->SelectAudioSource->Play();
}

void VelmoraColorByNumberPainterController::Deselect() {
  if (!_selected) return;
  if (_hierarchy->Animator) _hierarchy->Animator->SetBool(SelectedParameterId(), false);
  _selected = false;
}

Eng::Vector3 VelmoraColorByNumberPainterController::GetHintClickPosition() const {
  if (_hierarchy->Label) return _hierarchy->Label->GetTransform()->Position();
  return _hierarchy->GetTransform()->Position();
}

}  // namespace Halcyra::Velmora::Math::Activities::ColorByNumber
