/*
 * Lets a pencil be dragged onto a picture, scribble over it along a zigzag and fly home. Pointer
 * handlers feed the PencilController, whose Dropped event leaves the next step to its listener:
 * BeginPaint or Return. BeginPaint has the ItemController tint cloned materials, then moves the
 * pencil along ScribblePath, and each mask stamp it leaves is tracked by both controllers. When
 * the path ends, the pencil starts home before the picture is marked painted. Tween and pointer
 * callbacks hold a raw self beside a weak reference to _alive, which they must test before
 * touching self.
 */
#include "velmora/engines/pencil_painting/pencil_painting.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/device/engine_log.h"
#include "platform/engine/render/material.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/transform.h"
#include "platform/tween/tweens.h"
#include "velmora/core/activities/velmora_catch_up.h"

namespace Halcyra::Velmora::English::Activities::PaintObjectWithPencil {

// ------------------------------------------------------------ materials

std::vector<Eng::Handle<Eng::Material>> ManagedSkeletonRendererCustomMaterials::Materials() const {
  // The list keeps the order of the overrides, because SetMaterials writes back by index.
  std::vector<Eng::Handle<Eng::Material>> materials;
  materials.reserve(customMaterialOverrides.size());
  for (const auto& entry : customMaterialOverrides) materials.push_back(entry.replacementMaterial);
  return materials;
}

// Pairs values with overrides by index: surplus values are ignored and overrides past the end of
// the list keep their material. Setting an entry to its original material switches that override
// off, and any other material switches it on.
void ManagedSkeletonRendererCustomMaterials::SetMaterials(const std::vector<Eng::Handle<Eng::Material>>& value) {
  const std::size_t count = std::min(value.size(), customMaterialOverrides.size());
  for (std::size_t i = 0; i < count; ++i) {
    auto& entry = customMaterialOverrides[i];
    entry.replacementMaterial = value[i];
    entry.overrideDisabled = value[i] == entry.originalMaterial;
    SetCustomMaterialOverrides();
  }
}

// ------------------------------------------------------------ the scribble

std::vector<Eng::Vector3> ScribblePath(const Eng::Bounds& box, Eng::Vector2 minSize) {
  // Builds two chains of equal length, countX + countY + 1 points each, and alternates between
  // them so that the strokes cross the box. A 1 x 1 box at (0, 0) with minSize 0.5 gives (0, 0),
  // (0.5, 0), (0, 0.5), (1, 0), (0, 1), (1, 0), (0.5, 1), (1, 0.5), (1, 1), (1, 1).
  const Eng::Vector3 size = box.Size();
  const Eng::Vector3 min = box.Min();
  // Rounding up means a step is at most minSize: a width of 1 at 0.4 gives ceil(2.5) = 3 steps of
  // about 0.33. The floor of 1 keeps the step division valid for a flat box, and a minSize of zero
  // or less gives a single step.
  const int countX = minSize.x > 0.0f ? std::max(1, static_cast<int>(std::ceil(size.x / minSize.x))) : 1;
  const int countY = minSize.y > 0.0f ? std::max(1, static_cast<int>(std::ceil(size.y / minSize.y))) : 1;
  const float stepX = size.x / static_cast<float>(countX);
  const float stepY = size.y / static_cast<float>(countY);
  const Eng::Vector3 up(0, 1, 0);
  const Eng::Vector3 right(1, 0, 0);
  std::vector<Eng::Vector3> leftTop;
  std::vector<Eng::Vector3> bottomRight;
  for (int i = 0; i <= countY; ++i) leftTop.push_back(min + up * (stepY * static_cast<float>(i)));
  for (int i = 1; i <= countX; ++i) leftTop.push_back(min + up * size.y + right * (stepX * static_cast<float>(i)));
  // Starts at 1 because the bottom left corner already opens the other chain. The bottom right
  // corner comes twice, here and at i = 0 of the next loop, which makes the two chains equally
  // long.
  for (int i = 1; i <= countX; ++i) bottomRight.push_back(min + right * (stepX * static_cast<float>(i)));
  for (int i = 0; i <= countY; ++i) bottomRight.push_back(min + right * size.x + up * (stepY * static_cast<float>(i)));
  std::vector<Eng::Vector3> path;
  path.reserve(leftTop.size() + bottomRight.size());
  for (std::size_t i = 0; i < leftTop.size(); ++i) {
    path.push_back(leftTop[i]);
    if (i < bottomRight.size()) path.push_back(bottomRight[i]);
  }
  return path;
}

// ------------------------------------------------------------ pencil

PencilController::PencilController(Eng::Handle<PencilHierarchy> hierarchy, Eng::Handle<Eng::Camera> camera,
                                   Eng::Handle<VelmoraPaintObjectWithPencilCommonHierarchy> common)
    : _hierarchy(std::move(hierarchy)), _camera(std::move(camera)), _common(std::move(common)) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  _transform = _hierarchy->GetTransform();
  // Position, scale and sorting order are read once, here, and serve as the home state for every
  // later return, so the pencil must already be in its place when the controller is made.
  _startPosition = _transform->Position();
  _startScale = _transform->LocalScale();
  if (_hierarchy->SortingGroup) _sortingOrderBase = _hierarchy->SortingGroup->SortingOrder();
  AddDisposable([alive = _alive]() mutable { alive.reset(); });
  AddDisposable([this] {
    UnSubscribe();
    for (const auto& stamp : _stamps)
      if (stamp) Eng::Object::Destroy(stamp.Get());
    _stamps.clear();
  });
  Subscribe();
}

Eng::Vector2 PencilController::Position() const {
  const Eng::Vector3 p = _transform->Position();
  return Eng::Vector2(p.x, p.y);
}

Eng::Vector3 PencilController::CurrentTargetScale() const {
  return _isSelected ? _startScale * SelectedScale : _startScale;
}

// A missing event counts as screen point (0, 0), and without a camera the screen point is returned
// unconverted.
Eng::Vector3 PencilController::WorldPoint(const Eng::PointerEventDataPtr& e) const {
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  const Eng::Vector3 screen(p.x, p.y, 0.0f);
  return _camera ? _camera->ScreenToWorldPoint(screen) : screen;
}

void PencilController::SetSortingOrder(int order) {
  if (_hierarchy->SortingGroup) _hierarchy->SortingGroup->SetSortingOrder(order);
}

void PencilController::PlayOnce(const Eng::Handle<Eng::AudioClip>& clip) {
  if (_common && _common->AudioSource && clip) _common->AudioSource->PlayOneShot(clip);
}

void PencilController::Subscribe() {
  auto& behaviour = _hierarchy->SimpleDraggableBehaviour;
  if (!behaviour) return;
  std::weak_ptr<bool> weak = _alive;
  auto* self = this;
  behaviour->PointerDown.Assign([self, weak](const Eng::PointerEventDataPtr& e) {
    if (weak.expired() || self->IsDragDisabled()) return;
    self->OnHandlePointerDown(self->WorldPoint(e));
    self->PlayOnce(self->_common ? self->_common->TakePencilClip : nullptr);
  });
  // Begin drag, drag and end drag: the replay step, then the event.
  auto moving = [self, weak](void (PencilController::*replay)(Eng::Vector3), PositionEvent PencilController::*event) {
    // A move counts only after a press has set _moveStarted. The replay step runs before the event
    // is raised, so listeners find the pencil already moved.
    return [self, weak, replay, event](const Eng::PointerEventDataPtr& e) {
      if (weak.expired() || self->IsDragDisabled() || !self->_moveStarted) return;
      const Eng::Vector3 point = self->WorldPoint(e);
      (self->*replay)(point);
      (self->*event).Raise(point);
    };
  };
  behaviour->BeginDrag.Assign(moving(&PencilController::OnHandleDrag, &PencilController::_beginDragEvent));
  behaviour->Drag.Assign(moving(&PencilController::OnHandleDrag, &PencilController::_dragEvent));
  behaviour->EndDrag.Assign(moving(&PencilController::OnHandleEndDrag, &PencilController::_endDragEvent));
  behaviour->PointerUp.Assign([self, weak](const Eng::PointerEventDataPtr& e) {
    if (weak.expired() || self->IsDragDisabled() || !self->_moveStarted) return;
    const Eng::Vector3 point = self->WorldPoint(e);
    const bool dragging = e && e->Dragging();
    self->OnHandlePointerUp(point, dragging);
    self->_pointerUpEvent.Raise(point, dragging);
  });
  _subscribed = true;
}

void PencilController::UnSubscribe() {
  _subscribed = false;
  auto& behaviour = _hierarchy->SimpleDraggableBehaviour;
  if (!behaviour) return;
  behaviour->PointerDown.Clear();
  behaviour->BeginDrag.Clear();
  behaviour->Drag.Clear();
  behaviour->EndDrag.Clear();
  behaviour->PointerUp.Clear();
}

void PencilController::OnHandlePointerDown(Eng::Vector3 position) {
  // Lands a scribble or flight home that is still running before the drag begins. It must come
  // before the sorting order is raised, since the last callback of a return sets the order back to
  // its base.
  FinishMoves();
  _moveStarted = true;
  _lastPointer = position;
  SetSortingOrder(_sortingOrderBase + HeldOrder);
  auto scale = Tweening::Scale(_transform.Get(), CurrentTargetScale(), ScaleDuration);
  scale->SetEase(Tweening::Ease::Linear);
  if (auto owned = AddDisposable(Tweening::TweenPtr(scale))) _moveToken.SetValue(owned);
  Selected.Raise(*this);
  _pointerDownEvent.Raise(position);
}

void PencilController::OnHandleBeginDrag(Eng::Vector3 position) { OnHandleDrag(position); }

void PencilController::OnHandleDrag(Eng::Vector3 position) {
  // Moves by the pointer's change rather than to the pointer, so the pencil keeps the offset at
  // which it was grabbed. With the pencil at x = 2.3 and the pointer going from 2.0 to 2.5, the
  // pencil ends at 2.8.
  _transform->SetPosition(_transform->Position() + (position - _lastPointer));
  _lastPointer = position;
}

// Clears _moveStarted before raising Dropped, so a release that follows is not taken for a tap.
// The pencil stays where it was let go, still at its held sorting order.
void PencilController::OnHandleEndDrag(Eng::Vector3 position) {
  OnHandleDrag(position);
  _moveStarted = false;
  Dropped.Raise(*this);
}

void PencilController::OnHandlePointerUp(Eng::Vector3, bool isDragging) {
  // A drag ends with its end drag; this is a tap.
  if (!_moveStarted || isDragging) return;
  _moveStarted = false;
  SetSortingOrder(_sortingOrderBase);
  Returned.Raise();
}

// Selecting only enlarges the pencil. Deselecting also fades it out and, through Fade, removes its
// pointer handlers at once, so it cannot be grabbed until Show or a finished Return subscribes
// again.
void PencilController::SetSelected(bool selected) {
  _isSelected = selected;
  if (selected) {
    auto scale = Tweening::Scale(_transform.Get(), _startScale * SelectedScale, ScaleDuration);
    scale->SetEase(Tweening::Ease::OutBack);
    AddDisposable(Tweening::TweenPtr(scale));
    return;
  }
  Fade(0.1f);
  auto scale = Tweening::Scale(_transform.Get(), _startScale, ScaleDuration);
  scale->SetEase(Tweening::Ease::OutBack);
  AddDisposable(Tweening::TweenPtr(scale));
}

void PencilController::Fade(float delay) {
  UnSubscribe();
  auto sequence = Tweening::NewSequence();
  sequence->AppendInterval(delay);
  if (auto* sprite = _hierarchy->SpriteRenderer.Get()) sequence->Append(Tweening::Fade(sprite, 0.0f, FadeDuration));
  if (auto owned = AddDisposable(Tweening::TweenPtr(sequence))) _fadeToken.SetValue(owned);
}

// Input returns immediately, before the fade in has finished, and also when there is no sprite to
// fade.
void PencilController::Show() {
  Subscribe();
  auto* sprite = _hierarchy->SpriteRenderer.Get();
  if (!sprite) return;
  if (auto owned = AddDisposable(Tweening::TweenPtr(Tweening::Fade(sprite, 1.0f, FadeDuration))))
    _fadeToken.SetValue(owned);
}

void PencilController::BeginPaint(const std::shared_ptr<ItemController>& item) {
  if (!item) return;
  SetSortingOrder(_sortingOrderBase + PaintingOrder);
  _painting = true;
  // Drops the press's scale tween or an earlier move, so that it does not compete with the
  // scribble for the transform.
  _moveToken.DisposeValue();
  UnSubscribe();
  PlayOnce(_common ? _common->MovePencilClip : nullptr);
  item->BeginPaint(_hierarchy->Color);

  const Eng::Vector2 minSize = _common ? _common->MinSize : Eng::Vector2(0.4f, 0.4f);
  const float distance = _common ? _common->Distance : 0.5f;
  const auto path = ScribblePath(item->GetBounds(), minSize);
  // This zero never reaches a stamp: the first move has no update step, and its completion sets
  // _lastPosition to the first stop.
  _lastPosition = Eng::Vector3(0, 0, 0);
  std::weak_ptr<ItemController> weakItem = item;
  auto* self = this;
  std::weak_ptr<bool> alive = _alive;
  auto sequence = Tweening::NewSequence();
  for (std::size_t j = 0; j < path.size(); ++j) {
    auto move = Tweening::Move(_transform.Get(), path[j], MoveDuration);
    // The first move only carries the pencil to the picture, so stamping on the way would leave
    // marks outside it.
    if (j > 0) {
      move->OnUpdate([self, alive, weakItem, distance] {
        auto picture = weakItem.lock();
        if (alive.expired() || !picture) return;
        // Stamps along this frame's movement, one per Distance.
        const Eng::Vector3 current = self->_transform->Position();
        const Eng::Vector3 last = self->_lastPosition;
        // With 1.2 travelled this frame and a Distance of 0.5, n is 2.4, so k = 1 and 2 put stamps
        // 0.5 and 1.0 beyond the last position. The remaining 0.2 is not carried over. A Distance
        // of zero or less gives n = 0, leaving stamps only at the stops.
        const float n = distance > 0.0f ? (current - last).Magnitude() / distance : 0.0f;
        for (int k = 1; static_cast<float>(k) <= n; ++k)
          self->PaintPoint(last + (current - last) * std::clamp(static_cast<float>(k) / n, 0.0f, 1.0f), *picture);
        self->_lastPosition = current;
      });
    }
    // Stamps the exact stop, including the first one, and restarts the distance measure there for
    // the next stroke.
    move->OnComplete([self, alive, weakItem] {
      auto picture = weakItem.lock();
      if (alive.expired() || !picture) return;
      self->_lastPosition = self->_transform->Position();
      self->PaintPoint(self->_lastPosition, *picture);
    });
    sequence->Append(move);
    // The drawing sound waits until the pencil has reached the picture.
    if (j == 0)
      sequence->AppendCallback([self, alive] {
        if (!alive.expired() && self->_common && self->_common->DrawAudioSource) self->_common->DrawAudioSource->Play();
      });
  }
  // The sound stops and the pencil goes home even if the picture is gone by now. Return runs
  // first, so listeners of the picture's Painted and of PaintCompleted find the flight home
  // already started.
  sequence->AppendCallback([self, alive, weakItem] {
    if (alive.expired()) return;
    if (self->_common && self->_common->DrawAudioSource) self->_common->DrawAudioSource->Stop();
    self->Return(ReturnAfterPainting);
    if (auto picture = weakItem.lock()) picture->SetPainted();
    self->PaintCompleted.Raise(*self);
  });
  if (auto owned = AddDisposable(Tweening::TweenPtr(sequence))) _moveToken.SetValue(owned);
  // Kept so that FinishMoves can land the scribble; Return replaces it with the flight home.
  _moves = sequence;
}

void PencilController::FinishMoves() {
  // The scribble's end starts the flight back: at most those two.
  LandChain(_moves, 2);
}

void PencilController::PaintPoint(Eng::Vector3 point, ItemController& item) {
  if (!_common || !_common->Mask) return;
  auto stamp = Eng::Instantiate(*_common->Mask);
  // The stamp is parented before it is placed, so the world position set next holds wherever the
  // picture is.
  item.AssignMask(stamp);
  stamp->GetTransform()->SetPosition(point);
  _stamps.push_back(stamp);
  // SetPainted destroys stamps without telling the pencil, whose own list is otherwise cleared
  // only on disposal, so dead handles are dropped here as new ones arrive.
  std::erase_if(_stamps, [](const Eng::Handle<Eng::SceneObject>& s) { return !s || s->IsMarkedForDestroy(); });
}

void PencilController::Return(float minDuration) {
  UnSubscribe();
  _painting = false;
  PlayOnce(_common ? _common->MoveBackPencilClip : nullptr);
  const float distance = (_transform->Position() - _startPosition).Magnitude();
  // The time grows with distance up to MaxFreeReturn, but minDuration wins over that cap. If
  // distance / ReturnSpeed is 0.8, the cap 0.5 and minDuration 0.6, the flight takes 0.6.
  const float duration = std::max(minDuration, std::min(distance / ReturnSpeed, MaxFreeReturn));
  std::weak_ptr<bool> alive = _alive;
  auto* self = this;
  auto move = Tweening::Move(_transform.Get(), _startPosition, duration);
  // Input comes back when the move lands, not when the whole sequence ends, so a pencil whose
  // scale tween is still running can already be grabbed.
  move->OnComplete([self, alive] {
    if (!alive.expired()) self->Subscribe();
  });
  auto scale = Tweening::Scale(_transform.Get(), CurrentTargetScale(), ScaleDuration);
  scale->SetEase(Tweening::Ease::OutBack);
  auto sequence = Tweening::NewSequence();
  sequence->Append(move);
  sequence->Join(scale);
  sequence->AppendCallback([self, alive] {
    if (alive.expired()) return;
    self->SetSortingOrder(self->_sortingOrderBase);
    self->Returned.Raise();
  });
  if (auto owned = AddDisposable(Tweening::TweenPtr(sequence))) _moveToken.SetValue(owned);
  _moves = sequence;
}

// The copy gets no controller and loses its draggable component, so it does not react to the
// pointer itself. Nothing here keeps the handle, so the caller must destroy the copy.
Eng::Handle<Eng::SceneObject> PencilController::GetCopy() const {
  auto copy = Eng::Instantiate(*_hierarchy->Owner(), nullptr, true);
  if (auto group = copy->GetComponent<Eng::SortingGroup>()) group->SetSortingOrder(_sortingOrderBase + CopyOrder);
  if (auto behaviour = copy->GetComponent<Halcyra::Lib::Util::SimpleDraggableBehaviour>())
    Eng::Object::Destroy(behaviour.Get());
  return copy;
}

void PencilController::DoFade(const Eng::Handle<Eng::SceneObject>& copy, float alpha) {
  if (!copy) return;
  auto hierarchy = copy->GetComponent<PencilHierarchy>();
  auto sprite = hierarchy && hierarchy->SpriteRenderer ? hierarchy->SpriteRenderer : copy->GetComponent<Eng::SpriteRenderer>();
  if (!sprite) return;
  Eng::Color color = sprite->Color();
  // Full alpha shows the copy at half opacity: 1 becomes 0.5 and 0.6 becomes 0.3.
  color.a = alpha * 0.5f;
  sprite->SetColor(color);
}

// ------------------------------------------------------------ picture

std::int32_t ItemController::Action() {
  // The hash is worked out on the first call and then shared by all pictures.
  static const std::int32_t hash = Eng::Animator::StringToHash(ActionTrigger);
  return hash;
}

ItemController::ItemController(Eng::Handle<ItemHierarchy> hierarchy, bool isTarget,
                               std::shared_ptr<VelmoraConversationPlayer> conversationPlayer)
    : _hierarchy(std::move(hierarchy)), _conversationPlayer(std::move(conversationPlayer)), _isTarget(isTarget) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  _masks.reserve(300);
  AddDisposable([alive = _alive]() mutable { alive.reset(); });
  ListenToTaps();
  if (_hierarchy->SpeakerButtonHierarchy) {
    _speakerButton = AddDisposable(std::make_shared<SpeakerButtonController>(_hierarchy->SpeakerButtonHierarchy));
    std::weak_ptr<VelmoraConversationPlayer> player = _conversationPlayer;
    AddDisposable(_speakerButton->Clicked().Subscribe(
        [player](SpeakerButtonController&, const SpeakerButtonController::ClipReferencePtr& clip) {
          if (auto conversation = player.lock()) conversation->Play(clip);
        }));
    _speakerButton->Hide(0.0f);
    std::weak_ptr<bool> alive = _alive;
    auto* self = this;
    // The button appears after SpeakerDelay only if the picture is still white. If painting began
    // in the meantime it stays hidden.
    AddDisposable(Tweening::DelayedCall(
        SpeakerDelay,
        [self, alive] {
          if (!alive.expired() && self->_isWhite && self->_speakerButton) self->_speakerButton->Show(SpeakerFade);
        },
        true));
  }
}

void ItemController::ListenToTaps() {
  auto& behaviour = _hierarchy->SimpleDraggableBehaviour;
  if (!behaviour) return;
  std::weak_ptr<bool> weak = _alive;
  auto* self = this;
  behaviour->PointerUp.Assign([self, weak](const Eng::PointerEventDataPtr& e) {
    // Without a _takesTaps callback taps are accepted; with one, it is asked at each tap. The
    // point passed on below is in screen coordinates, unlike the pencil's events.
    if (weak.expired() || self->_clickDisabled || (self->_takesTaps && !self->_takesTaps())) return;
    const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
    const Eng::Vector3 point(p.x, p.y, 0.0f);
    self->_click.Raise(point);
    self->OnHandlePointerClick(point);
  });
}

void ItemController::OnHandlePointerClick(Eng::Vector3) {
  if (_isWhite) Selected.Raise(*this);
}

std::shared_ptr<Quarn::Engine::AudioClipReference> ItemController::ItemAudioClipReference() const {
  return _speakerButton ? _speakerButton->AudioClipReference() : nullptr;
}

// Tests the pencil's own position, not the pointer's, which can differ by the grab offset. A
// picture without an Area is never hit.
bool ItemController::IsOver(const PencilController& pencil) const {
  return _hierarchy->Area && _hierarchy->Area->OverlapPoint(pencil.Position());
}

Eng::Bounds ItemController::GetBounds() const {
  // Without an Area the box has no size, and ScribblePath then yields six points all at the
  // picture's position.
  return _hierarchy->Area ? _hierarchy->Area->Bounds() : Eng::Bounds(Transform()->Position(), Eng::Vector3());
}

void ItemController::BeginPaint(Eng::Color color) {
  // Cleared first: from here on a click no longer raises Selected and the delayed speaker button
  // is not shown.
  _isWhite = false;
  if (auto& behaviour = _hierarchy->SimpleDraggableBehaviour) behaviour->PointerUp.Clear();
  if (auto& materials = _hierarchy->CustomMaterials) {
    auto list = materials->Materials();
    for (auto& material : list) {
      if (!material) continue;
      // A clone: the shared material assets are never tinted.
      auto clone = material->Clone();
      clone->SetMainColor(color);
      clone->SetName(material->Name() + "New");
      material = clone;
    }
    // The clones differ from the original materials, so SetMaterials switches their overrides on.
    materials->SetMaterials(list);
  }
  if (_speakerButton) _speakerButton->Hide(SpeakerFade);
}

void ItemController::AssignMask(const Eng::Handle<Eng::SceneObject>& stamp) {
  if (!stamp) return;
  // Keeps the stamp's world position, while as a child it follows the picture from then on.
  stamp->GetTransform()->SetParent(Transform(), true);
  _masks.push_back(stamp);
}

// A target plays its animation, while any other picture shrinks away to nothing. In both cases the
// stamps and the white layer are then removed, as the scribble is over.
void ItemController::SetPainted() {
  if (_isTarget) {
    if (_hierarchy->Animator) _hierarchy->Animator->SetTrigger(Action());
  } else if (_hierarchy->Animator) {
    auto shrink = Tweening::Scale(_hierarchy->Animator->GetTransform().Get(), 0.0f, ShrinkDuration);
    shrink->SetEase(Tweening::Ease::InBack);
    AddDisposable(Tweening::TweenPtr(shrink));
  }
  for (const auto& mask : _masks)
    if (mask) Eng::Object::Destroy(mask.Get());
  _masks.clear();
  if (_hierarchy->White) _hierarchy->White->SetActive(false);
  // Set before the event, so that listeners of Painted already see the picture as painted.
  _isPainted = true;
  Painted.Raise(*this);
}

void RegisterPencilPaintingTypes(System::ModuleBuilder& module) {
  module.Types<ManagedSkeletonRendererCustomMaterials, PencilHierarchy, ItemHierarchy,
               VelmoraPaintObjectWithPencilCommonHierarchy, PencilController, ItemController>();
}

}  // namespace Halcyra::Velmora::English::Activities::PaintObjectWithPencil
