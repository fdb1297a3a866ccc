/*
 * Glides a slider handle along world X, and lays out a row of children centred on its origin.
 * Pointer events and Move only set a target X and start a travel; Update then carries the handle
 * towards it and reports each step through the value event and Moved. Land and SetValue cut a
 * travel short with a single report. Both directions of the mapping rest on the same value range
 * and handle ends. In the row, AddChild settles step, scale and count first, because Place derives
 * a child's position and size from them.
 */
#include "classroom/framework/widgets/horizontal_slider_2d.h"

#include <algorithm>

#include "classroom/framework/level/view/running_moves.h"
#include "engine/engine_util.h"
#include "engine/sound/sound_player.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/math/engine_math.h"
#include "platform/engine/scene/transform.h"

namespace Halcyra::App::Classroom::Activities::UI2D {

using Eng::EngineMath;

// --- the slider ---------------------------------------------------------------------

float HorizontalSlider2D::CalculatePositionX(float value) const {
  // InverseLerp clamps its fraction to 0..1, so a value outside the range lands on an end. With
  // values 1..10 over X -4.5..4.5, value 6 gives 5/9 and X 0.5, while 12 gives 4.5.
  return EngineMath::Lerp(_minHandlePositionX, _maxHandlePositionX,
                          EngineMath::InverseLerp(_minValue, _maxValue, value));
}

float HorizontalSlider2D::CalculateValue(float x) const {
  const float value = EngineMath::Lerp(_minValue, _maxValue,
                                       EngineMath::InverseLerp(_minHandlePositionX, _maxHandlePositionX, x));
  // With the same range, X 0.1 maps to 5.6 and rounds to 6; X -3 maps to 2.5 and rounds to 2, the
  // even neighbour.
  return _wholeNumbers ? EngineMath::Round(value) : value;
}

Eng::Vector3 HorizontalSlider2D::HandlePosition() const {
  return _handle ? _handle->Position() : Eng::Vector3();
}

void HorizontalSlider2D::Touch(const Eng::PointerEventDataPtr& eventData) {
  if (!eventData) return;
  Eng::Camera* camera = _eventCamera.Get();
  if (!camera) {
    camera = eventData->EnterEventCamera();
    if (!camera) return;
    _eventCamera = Eng::Handle<Eng::Camera>(camera);
  }
  const Eng::Vector2 screen = eventData->Position();
  const Eng::Vector3 world = camera->ScreenToWorldPoint(Eng::Vector3(screen.x, screen.y, 0.0f));
  // Clamping here keeps the handle between its ends, since Update follows the target without
  // checking it again.
  _targetPositionX = EngineMath::Clamp(world.x, _minHandlePositionX, _maxHandlePositionX);
  // A drag during a travel only changes the target, so the sound and the joining of the running
  // moves happen once per travel.
  if (!_isMoving) {
    StartTravel();
    if (_sliderMoveSound)
      _sliderMovingSoundInfo =
          Quarn::Sound::SoundUtil::PlayInstance(_sliderMoveSound.Get(), std::nullopt, 0.0f, std::nullopt, 1.0f);
  }
}

void HorizontalSlider2D::OnPointerDown(const Eng::PointerEventDataPtr& eventData) { Touch(eventData); }
void HorizontalSlider2D::OnDrag(const Eng::PointerEventDataPtr& eventData) { Touch(eventData); }

void HorizontalSlider2D::OnPointerUp(const Eng::PointerEventDataPtr&) {
  if (_wholeNumbers) _targetPositionX = CalculatePositionX(CalculateValue(_targetPositionX));
}

void HorizontalSlider2D::Move(float posX) {
  // An exact comparison: repeating the last target, as a watcher does each tick, does not restart
  // a finished travel.
  if (_targetPositionX == posX) return;
  _targetPositionX = posX;
  if (!_isMoving) StartTravel();
}

void HorizontalSlider2D::SetIsMoving(bool moving) {
  if (moving && !_isMoving) {
    StartTravel();
    return;
  }
  // Clearing the flag makes Update leave the handle where it stands; neither event is raised.
  _isMoving = moving;
}

void HorizontalSlider2D::StartTravel() {
  _isMoving = true;
  auto* moves = Level::View::RunningMoves::Of(*this);
  // Without running moves to join, the travel still runs through Update.
  if (!moves) return;
  // The callbacks may outlive the slider, so they hold a handle and test it before use instead of
  // capturing this.
  Eng::Handle<HorizontalSlider2D> self(this);
  moves->Join([self] { return self && self->_isMoving; },
              [self] {
                if (self) self->Land();
              });
}

void HorizontalSlider2D::Land() {
  if (!_isMoving || !_handle) return;
  const Eng::Vector3 p = _handle->Position();
  _handle->SetPosition(Eng::Vector3(_targetPositionX, p.y, p.z));
  // The velocity carries over between SmoothDamp calls, so it is cleared to let the next travel
  // start from rest.
  _currentVelocity = 0.0f;
  // Cleared before the events, so that a listener calling Move from one of them starts a new
  // travel.
  _isMoving = false;
  StopMoveSound();
  _onValueChanged.Invoke(CalculateValue(_targetPositionX));
  Moved.Raise(this, _targetPositionX);
}

void HorizontalSlider2D::SetMinMaxValue(float min, float max) {
  _maxValue = max;
  // A minimum above the maximum is lowered to it: (8, 3) gives the range 3..3.
  _minValue = min > max ? max : min;
}

void HorizontalSlider2D::StopMoveSound() { _sliderMovingSoundInfo.Stop(0.0f); }

void HorizontalSlider2D::SetValue(float value) {
  if (_handle) {
    const Eng::Vector3 p = _handle->Position();
    _handle->SetPosition(Eng::Vector3(CalculatePositionX(value), p.y, p.z));
  }
  // A running travel has to end here, or the next Update would pull the handle back towards the
  // old target, which is kept.
  if (_isMoving) {
    _isMoving = false;
    StopMoveSound();
  }
  _onValueChanged.Invoke(value);
  Moved.Raise(this, HandlePosition().x);
}

void HorizontalSlider2D::Update() {
  if (!_isMoving || !_handle) return;
  const Eng::Vector3 p = _handle->Position();
  // The handle rests up to _epsilon short of the target and is not snapped onto it. Arrival raises
  // no event; the steps before it did the reporting.
  if (EngineMath::Abs(p.x - _targetPositionX) < _epsilon) {
    _currentVelocity = 0.0f;
    _isMoving = false;
    StopMoveSound();
    Eng::Debug::Log("Stopped", this);
    return;
  }
  const float x = EngineMath::SmoothDamp(p.x, _targetPositionX, _currentVelocity, _smoothTime, _maxSpeed,
                                         Eng::Time::DeltaTime());
  _handle->SetPosition(Eng::Vector3(x, p.y, p.z));
  _onValueChanged.Invoke(CalculateValue(x));
  Moved.Raise(this, x);
}

// --- the row layout -----------------------------------------------------------------

void HorizontalLayoutGroup2D::Awake() { _transform = GetTransform(); }

Eng::Transform* HorizontalLayoutGroup2D::Parent() {
  return _transform ? _transform.Get() : Owner()->TransformPtr();
}

void HorizontalLayoutGroup2D::Place(int index) {
  auto& child = _children[static_cast<std::size_t>(index)];
  if (!child) return;
  // Offsets are symmetric about the origin: with 4 children, index 0 gets -1.5 and index 3 gets
  // 1.5, so a step of 2 gives -3 and 3.
  const float offset = static_cast<float>(index) - static_cast<float>(_childrenCount - 1) / 2.0f;
  child->SetLocalPosition(Eng::Vector3(_step * offset, 0.0f, 0.0f));
  child->SetLocalScale(_childScale);
}

Eng::Handle<Eng::SceneObject> HorizontalLayoutGroup2D::AddChild(int index, const Eng::SceneObject& templateObject) {
  if (index >= 0 && index < _childrenCount && index < static_cast<int>(_children.size())) {
    Place(index);
    return _children[static_cast<std::size_t>(index)] ? _children[static_cast<std::size_t>(index)]->GetSceneObject()
                                                       : nullptr;
  }
  // The gaps the row will have: the count before this child (none yet: the
  // default step).
  _step = _childrenCount == 0 ? _defaultStep
                              : EngineMath::Min(_defaultStep, _maxDelta / static_cast<float>(_childrenCount));
  // With a smallest step of 1.5 and a widest row of 6, the sixth child makes the step 6 / 5 = 1.2
  // and the scale 1.2 / 1.5 = 0.8.
  if (_step < _minStep) _childScale = Eng::Vector3(1.0f, 1.0f, 1.0f) * (_step / _minStep);
  // Counted before any Place call, since the centring depends on the new count.
  ++_childrenCount;
  const int before = std::min(index, static_cast<int>(_children.size()));
  // The earlier children move too, because one more child shifts the centre and may shrink the
  // step.
  for (int i = 0; i < before; ++i) Place(i);
  auto clone = Quarn::Engine::EngineUtil::Clone(templateObject, Parent());
  _children.push_back(clone->GetTransform());
  Place(static_cast<int>(_children.size()) - 1);
  return clone;
}

void HorizontalLayoutGroup2D::RemoveChildren(int count) {
  count = std::clamp(count, 0, _childrenCount);
  for (int k = 0; k < count && !_children.empty(); ++k) {
    auto child = _children.back();
    _children.pop_back();
    if (child) Eng::Object::Destroy(child->GetSceneObject().Get());
  }
  _childrenCount -= count;
  // Step and scale stay as they were; only the centring changes. Six children at step 1.2 less two
  // leaves -1.8, -0.6, 0.6 and 1.8.
  for (int i = 0; i < static_cast<int>(_children.size()); ++i) Place(i);
}

}  // namespace Halcyra::App::Classroom::Activities::UI2D
