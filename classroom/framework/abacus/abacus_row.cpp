/*
 * Slides beads along a rope and derives the number at the left end from where the beads stand, not
 * from the gestures. SetItems comes first: it clones the beads and points their drag triggers at
 * the row. OnBeginDrag finds the grabbed bead, and OnDrag and OnEndDrag then work on that index
 * and hand the bead to the physics. Once a frame Update stops beads that have passed their slots
 * and recounts, while a watching row only recounts. The file also holds an apple whose blocking is
 * its collider's state, and a rotator that turns sideways movement into spin.
 */
#include "classroom/framework/abacus/abacus_row.h"

#include <algorithm>
#include <cmath>

#include "engine/engine_util.h"
#include "engine/sound/sound_player.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/math/engine_math.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Halcyra::App::Classroom::Activities {

using Eng::EngineMath;
using Eng::Vector2;
using Eng::Vector3;
using Halcyra::Lib::Util::DraggableEventTrigger;
using Halcyra::Lib::Util::PointerEventDataEngineEvent;

namespace {
// A bead counts at an end up to this far past its neighbouring slot.
constexpr float kCountTolerance = 0.1f;
// The release speed below which a drag counts as slow.
constexpr float kSlowInertia = 0.1f;
}  // namespace

// --- the row ------------------------------------------------------------------------

void AbacusRow::Awake() {
  // The row listens to its own events for the sound, so any path that raises them starts or fades
  // the looping clip. A sound still fading from the previous drag is cut before the new one
  // starts.
  ItemOnBeginDrag.Subscribe([this](AbacusRow*, Eng::Handle<Eng::Collider2D>, Eng::PointerEventDataPtr) {
    StopSound();
    if (_appleMoveClip)
      _appleMoveAudioInfo =
          Quarn::Sound::SoundUtil::PlayInstance(_appleMoveClip.Get(), std::nullopt, std::nullopt, true);
  });
  ItemOnEndDrag.Subscribe([this](AbacusRow*, Eng::Handle<Eng::Collider2D>, Eng::PointerEventDataPtr) {
    _appleMoveAudioInfo.Stop(0.3f);
  });
}

// With _leftX -7, _rightX 7 and ten beads of size 1, bead 3 has its left slot at -4 and its right
// slot at 0. The distance between the two slots, here 4, is the same for every bead: _rightX -
// _leftX - _itemSize * count.
float AbacusRow::GetLeftPosition(int index) const {
  return Owner()->TransformPtr()->Position().x + _leftX + _itemSize * static_cast<float>(index);
}

float AbacusRow::GetRightPosition(int index) const {
  const int count = static_cast<int>(_items.size());
  return Owner()->TransformPtr()->Position().x + _rightX - _itemSize * static_cast<float>(count - index);
}

float AbacusRow::X(std::size_t index) const {
  const auto& bead = _items[index];
  return bead ? bead->Owner()->TransformPtr()->Position().x : 0.0f;
}

Eng::Handle<DraggableEventTrigger> AbacusRow::Trigger(std::size_t index) const {
  const auto& bead = _items[index];
  return bead ? bead->GetComponent<DraggableEventTrigger>() : nullptr;
}

void AbacusRow::SetItems(const std::vector<Eng::Handle<Eng::Collider2D>>& templates, int leftCount,
                         int rightCount) {
  // Destruction waits for the end of the frame, so the old beads still exist while the new ones
  // are built.
  for (auto& bead : _items)
    if (bead) Eng::Object::Destroy(bead->GetSceneObject().Get());
  StopSound();

  leftCount = std::max(leftCount, 0);
  rightCount = std::max(rightCount, 0);
  const int count = leftCount + rightCount;
  // Both lists get their full size before any bead is placed, because GetRightPosition reads the
  // size of _items. Growing the list bead by bead would shift the right slots.
  _items.assign(static_cast<std::size_t>(count), nullptr);
  _rigidBodies.assign(static_cast<std::size_t>(count), nullptr);
  if (templates.empty() || !templates[0]) {
    Eng::Debug::LogError("AbacusRow.SetItems: no bead template", this);
    _items.clear();
    _rigidBodies.clear();
  }

  Eng::Transform* row = Owner()->TransformPtr();
  const Vector3 rowPosition = row->Position();
  // The bead triggers hold a handle that turns false once the row is destroyed, so a late pointer
  // event does nothing.
  auto self = Eng::Handle<AbacusRow>(this);
  for (std::size_t k = 0; k < _items.size(); ++k) {
    // A ten-bead rope shows five and five, whatever the start.
    std::size_t which = k < 5 ? 0 : 1;
    if (which >= templates.size() || !templates[which]) {
      Eng::Debug::LogError("AbacusRow.SetItems: no template for bead " + std::to_string(k), this);
      which = 0;
    }
    auto bead = Quarn::Engine::EngineUtil::Clone(*templates[which], row, false);
    _items[k] = bead;
    _rigidBodies[k] = bead->GetComponent<Eng::Rigidbody2D>();
    const int index = static_cast<int>(k);
    const float x = index < leftCount ? GetLeftPosition(index) : GetRightPosition(index);
    bead->Owner()->TransformPtr()->SetPosition(Vector3(x, rowPosition.y, rowPosition.z));

    auto trigger = bead->GetComponent<DraggableEventTrigger>();
    if (!trigger) trigger = bead->Owner()->AddComponent<DraggableEventTrigger>();
    // Fresh events drop any listeners that came with the template, so each gesture reaches the row
    // once.
    trigger->BeginDrag = PointerEventDataEngineEvent{};
    trigger->Drag = PointerEventDataEngineEvent{};
    trigger->EndDrag = PointerEventDataEngineEvent{};
    trigger->BeginDrag.AddListener([self](Eng::PointerEventDataPtr e) {
      if (self) self->OnBeginDrag(e);
    });
    trigger->Drag.AddListener([self](Eng::PointerEventDataPtr e) {
      if (self) self->OnDrag(e);
    });
    trigger->EndDrag.AddListener([self](Eng::PointerEventDataPtr e) {
      if (self) self->OnEndDrag(e);
    });
  }
  // The starting count is stored without raising LeftCountChanged. Update reports only a later
  // difference from it.
  _leftCount = leftCount;
  _rightCount = rightCount;
}

// Walks from bead 0 and stops at the first bead that is not at the left, so a gap hides the beads
// behind it. A bead counts until it is 0.1 past the next bead's left slot: bead 3 with its slot at
// -4 counts while its X is below -2.9.
int AbacusRow::GetLeftCount() const {
  int count = 0;
  for (std::size_t i = 0; i < _items.size(); ++i) {
    if (!(X(i) < GetLeftPosition(static_cast<int>(i) + 1) + kCountTolerance)) break;
    ++count;
  }
  return count;
}

// Walks from the last bead down. Here the limit is measured from the bead's own right slot: bead 3
// with that slot at 0 counts only above -0.1. In between a bead belongs to neither end, so the two
// counts can add up to less than the number of beads.
int AbacusRow::GetRightCount() const {
  int count = 0;
  for (std::size_t i = _items.size(); i-- > 0;) {
    if (!(X(i) > GetRightPosition(static_cast<int>(i)) - kCountTolerance)) break;
    ++count;
  }
  return count;
}

void AbacusRow::UpdateLeftCount() {
  const int count = GetLeftCount();
  if (count == _leftCount) return;
  const int old = _leftCount;
  // Stored before the event is raised, so a listener that reads LeftCount sees the new value.
  // Several beads crossing in one frame give a single event, such as 3 to 5.
  _leftCount = count;
  LeftCountChanged.Raise(this, Quarn::ChangedEventArgument<int>(old, count));
}

void AbacusRow::SetDragActive(int index, bool isActive) {
  if (index < 0 || index >= static_cast<int>(_items.size())) return;
  // Switching off a trigger in mid-drag ends the drag at once, through OnEndDrag, which starts the
  // sound's fade. The StopSound that follows must come after it to cut the sound short.
  if (auto trigger = Trigger(static_cast<std::size_t>(index))) trigger->SetEnabled(isActive);
  StopSound();
}

// Switches the collider, the body and the trigger together, whereas SetDragActive leaves the bead
// in the physics.
void AbacusRow::SetDragAndPhysicsActive(int index, bool isActive) {
  if (index < 0 || index >= static_cast<int>(_items.size())) return;
  const auto k = static_cast<std::size_t>(index);
  if (_items[k]) _items[k]->SetEnabled(isActive);
  if (auto& body = _rigidBodies[k]) {
    body->SetSimulated(isActive);
    body->SetIsKinematic(isActive);
  }
  if (auto trigger = Trigger(k)) trigger->SetEnabled(isActive);
  StopSound();
}

void AbacusRow::Stop() { StopSound(); }

Vector3 AbacusRow::PointerWorld(const Eng::PointerEventData& eventData) const {
  Eng::Camera* camera = _camera.Get();
  if (!camera) camera = eventData.PressEventCamera();
  if (!camera) return Vector3();
  const Vector2 p = eventData.Position();
  return camera->ScreenToWorldPoint(Vector3(p.x, p.y, 0.0f));
}

// The triggers do not say which bead they belong to, so the row looks for the first enabled bead
// under the pointer. When none is found the index stays -1, and the rest of the gesture is
// ignored.
void AbacusRow::OnBeginDrag(const Eng::PointerEventDataPtr& eventData) {
  if (IsOnlineSlave || !eventData) return;
  _movingDirection = 0;
  _worldPosPrev = PointerWorld(*eventData);
  _draggedIndex = -1;
  const Vector2 point(_worldPosPrev.x, _worldPosPrev.y);
  for (std::size_t i = 0; i < _items.size(); ++i) {
    auto& bead = _items[i];
    auto trigger = Trigger(i);
    if (!bead || !trigger || !trigger->Enabled() || !bead->OverlapPoint(point)) continue;
    _draggedIndex = static_cast<int>(i);
    // A bead caught in flight is halted. The grab offset kept next stops its centre from jumping
    // to the pointer.
    if (_rigidBodies[i]) _rigidBodies[i]->SetVelocity(Vector2());
    _startDelta = X(i) - _worldPosPrev.x;
    ItemOnBeginDrag.Raise(this, bead, eventData);
    return;
  }
}

void AbacusRow::OnDrag(const Eng::PointerEventDataPtr& eventData) {
  if (IsOnlineSlave || _draggedIndex < 0 || !eventData) return;
  const auto k = static_cast<std::size_t>(_draggedIndex);
  if (k >= _items.size()) return;
  const Vector3 world = PointerWorld(*eventData);
  const float dx = world.x - _worldPosPrev.x;
  _movingDirection = static_cast<int>(EngineMath::Sign(dx));
  // Updated even when the trigger is off, so the next dx covers one event only.
  _worldPosPrev = world;
  auto trigger = Trigger(k);
  if (!trigger || !trigger->Enabled()) return;
  // The bounds are in order only while _leftX + _itemSize * count does not exceed _rightX.
  const float wanted =
      EngineMath::Clamp(_startDelta + world.x, GetLeftPosition(_draggedIndex), GetRightPosition(_draggedIndex));
  if (auto& body = _rigidBodies[k]) body->MovePosition(Vector2(wanted, body->Position().y));
  // A running average that gives the newest event half the weight. At 0.02 s a frame, moves of
  // -0.2 and -0.4 give -5 and then -12.5. It uses the pointer's travel, even where the bead is
  // held at a slot.
  _inertia = (_inertia + dx / Eng::Time::DeltaTime()) / 2.0f;
}

void AbacusRow::OnEndDrag(const Eng::PointerEventDataPtr& eventData) {
  if (IsOnlineSlave || _draggedIndex < 0) return;
  const auto k = static_cast<std::size_t>(_draggedIndex);
  if (k >= _items.size()) return;
  if (_movingDirection == 0) {
    // A tap: a left bead flies right, a right bead left.
    _inertia = _draggedIndex < GetLeftCount() ? kFlickSpeed : -kFlickSpeed;
  } else if (EngineMath::Abs(_inertia) < kSlowInertia) {
    // Only the direction of a slow release is kept, and exactly 0 goes left. From 0.1 upwards the
    // smoothed speed is used as it is, so a release at 2 leaves at 2.
    _inertia = _inertia > 0.0f ? kFlickSpeed : -kFlickSpeed;
  }
  if (auto& body = _rigidBodies[k]) body->SetVelocity(Vector2(_inertia, 0.0f));
  ItemOnEndDrag.Raise(this, _items[k], eventData);
}

void AbacusRow::Update() {
  if (!IsOnlineSlave) {
    for (std::size_t i = 0; i < _items.size(); ++i) {
      auto& body = _rigidBodies[i];
      if (!_items[i] || !body) continue;
      const int index = static_cast<int>(i);
      const float vx = body->Velocity().x;
      auto* t = _items[i]->Owner()->TransformPtr();
      const Vector3 p = t->Position();
      // Only a bead moving outwards is stopped, so one moving back towards its range is left
      // alone. Setting the position as well as the velocity puts it exactly on the slot.
      if (vx > 0.0f && p.x > GetRightPosition(index)) {
        t->SetPosition(Vector3(GetRightPosition(index), p.y, p.z));
        body->SetVelocity(Vector2());
      } else if (vx < 0.0f && p.x < GetLeftPosition(index)) {
        t->SetPosition(Vector3(GetLeftPosition(index), p.y, p.z));
        body->SetVelocity(Vector2());
      }
    }
  }
  UpdateLeftCount();
}

// --- the apple ----------------------------------------------------------------------

void Apple::Awake() {
  _transform = GetTransform();
  SetColor(_appleColor);
  _defaultPosition = _transform->Position();
}

void Apple::SetColor(AppleColor color) {
  // The colour is kept even when it has no sprite. A negative value becomes a huge index and ends
  // in the same error.
  _appleColor = color;
  const auto index = static_cast<std::size_t>(color);
  if (index >= _apples.size()) {
    Eng::Debug::LogError("Apple: no sprite for colour " + std::to_string(static_cast<int>(color)), this);
    return;
  }
  if (_spriteRenderer) _spriteRenderer->SetSprite(_apples[index]);
}

void Apple::SetVisible(bool visible) {
  if (_spriteRenderer) _spriteRenderer->SetEnabled(visible);
}

bool Apple::Visible() const { return _spriteRenderer && _spriteRenderer->Enabled(); }

void Apple::SetBlock(bool block) {
  if (_collider) _collider->SetEnabled(!block);
}

// An apple without a collider counts as blocked.
bool Apple::Blocked() const { return !_collider || !_collider->Enabled(); }

// This shares the collider with SetBlock, so whichever is called last decides whether the apple is
// blocked.
void Apple::SetLight(bool light) {
  if (_light) _light->SetEnabled(light);
  if (_collider) _collider->SetEnabled(light);
}

}  // namespace Halcyra::App::Classroom::Activities

namespace Halcyra::App::Classroom::Level::View {

// Starting from the current X keeps the first Update from turning the object by its whole distance
// from 0.
void ClassroomAppleRotator::Awake() { _previousX = GetTransform()->Position().x; }

void ClassroomAppleRotator::Update() {
  auto* t = Owner()->TransformPtr();
  const float x = t->Position().x;
  // _speedCoef is in degrees per world unit: with 1, a move from 3 to 5 turns the object by 2
  // degrees.
  if (x != _previousX) t->Rotate(0.0f, 0.0f, (x - _previousX) * _speedCoef);
  _previousX = x;
}

}  // namespace Halcyra::App::Classroom::Level::View
