/*
 * Shows a press in three stages that switch on the same transition: Awake finds the component or
 * child it needs, pointer down changes it and pointer up changes it back. Clicks from a release,
 * from the engine's click event and from CallClicked all end in Click. The two pointer routes test
 * _draggable in opposite ways, so one gesture cannot click through both.
 */
#include "classroom/framework/widgets/button_2d.h"

#include "engine/sound/sound_player.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Halcyra::App::Classroom::Activities::UI2D {

void Button2D::Awake() {
  switch (_transition) {
    case Transition::Animation:
      _animator = GetComponent<Eng::Animator>();
      if (_animator) _animator->SetBool("Pressed", false);
      break;
    case Transition::SpriteColorTint:
      _spriteRenderer = GetComponent<Eng::SpriteRenderer>();
      break;
    case Transition::Moving:
      // A child set in the template wins over the first child. With neither, _child stays empty
      // and a press moves nothing.
      if (!_child && Owner()->TransformPtr()->ChildCount() > 0)
        _child = Owner()->TransformPtr()->GetChild(0);
      break;
    case Transition::None:
      break;
  }
}

void Button2D::OnPointerDown(const Eng::PointerEventDataPtr&) {
  switch (_transition) {
    case Transition::Animation:
      if (_animator) _animator->SetBool("Pressed", true);
      break;
    case Transition::SpriteColorTint:
      if (_spriteRenderer) _spriteRenderer->SetColor(Eng::Color(0.5f, 0.5f, 0.5f, 1.0f));
      break;
    case Transition::Moving:
      // The move is relative and no rest position is stored, so pointer up must subtract the same
      // offset: 0 goes to -0.02 and back to 0.
      if (_child && _childOffsetOnPress != Eng::Vector3::Zero())
        _child->SetLocalPosition(_child->LocalPosition() + _childOffsetOnPress);
      break;
    case Transition::None:
      break;
  }
  PlayOneShot(_pointerDownSound);
}

void Button2D::OnPointerUp(const Eng::PointerEventDataPtr&) {
  switch (_transition) {
    case Transition::Animation:
      if (_animator) _animator->SetBool("Pressed", false);
      break;
    case Transition::SpriteColorTint:
      if (_spriteRenderer) _spriteRenderer->SetColor(Eng::Color::White());
      break;
    case Transition::Moving:
      if (_child && _childOffsetOnPress != Eng::Vector3::Zero())
        _child->SetLocalPosition(_child->LocalPosition() - _childOffsetOnPress);
      break;
    case Transition::None:
      break;
  }
  if (!_draggable) Click();
}

void Button2D::OnPointerClick(const Eng::PointerEventDataPtr& eventData) {
  if (_draggable && eventData && !eventData->Dragging()) Click();
}

void Button2D::CallClicked() { Click(); }

void Button2D::Click() {
  // Listeners run before the sound starts.
  _onButtonClick.Invoke();
  OnButtonClicked.Raise(this);
  PlayOneShot(_pointerClickSound);
}

void Button2D::PlayOneShot(const Eng::Handle<Quarn::Sound::Sound>& sound) {
  if (sound) Quarn::Sound::SoundUtil::PlayInstance(sound.Get(), std::nullopt, 0.0f, std::nullopt, 1.0f);
}

}  // namespace Halcyra::App::Classroom::Activities::UI2D
