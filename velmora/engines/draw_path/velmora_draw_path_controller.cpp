#include "velmora/engines/draw_path/velmora_draw_path_controller.h"

#include <cmath>

#include "core/services/service_container.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/transform.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora::Core::Activities::DrawPath {

void VelmoraDrawPathControllerBase::DrawStateBase::AddPoint(Eng::Handle<Eng::SceneObject> dot) {
  Points.push_back(dot);
  AddDisposable(std::move(dot));
}

VelmoraDrawPathControllerBase::VelmoraDrawPathControllerBase(Eng::Handle<VelmoraDrawPathHierarchy> hierarchy,
                                                             Eng::Handle<Eng::Camera> camera)
    : _hierarchy(std::move(hierarchy)), _camera(std::move(camera)) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  _velmoraContext =
      Quarn::Service::ServiceContainer::GetService<VelmoraContextProvider>(VelmoraConstants::VelmoraLayer);
  if (auto& zone = _hierarchy->DraggableBehaviour) {
    // The handlers die with this controller: they hold it weakly.
    auto alive = std::make_shared<bool>(true);
    std::weak_ptr<bool> weak = alive;
    auto* self = this;
    auto bind = [self, weak](void (VelmoraDrawPathControllerBase::*handler)(const Eng::PointerEventDataPtr&)) {
      return [self, weak, handler](const Eng::PointerEventDataPtr& e) {
        if (!weak.expired()) (self->*handler)(e);
      };
    };
    zone->PointerDown.Assign(bind(&VelmoraDrawPathControllerBase::OnLocalPointerDown));
    zone->BeginDrag.Assign(bind(&VelmoraDrawPathControllerBase::OnLocalBeginDrag));
    zone->Drag.Assign(bind(&VelmoraDrawPathControllerBase::OnLocalDrag));
    zone->EndDrag.Assign(bind(&VelmoraDrawPathControllerBase::OnLocalEndDrag));
    zone->PointerUp.Assign(bind(&VelmoraDrawPathControllerBase::OnLocalPointerUp));
    AddDisposable([alive]() mutable { alive.reset(); });
  }
  if (_velmoraContext && _velmoraContext->SoundPlayer()) {
    _drawingSound = AddDisposable(
        _velmoraContext->SoundPlayer()->Create(_hierarchy->DrawingSound, VelmoraSoundPlayer::Channel::Sound));
    if (_drawingSound) {
      _drawingSound->Play(true);
      _drawingSound->SetVolume(0.0f, 0.0f);
    }
  }
}

// ------------------------------------------------------------ local input

namespace {
Eng::Vector3 ScreenOf(const Eng::PointerEventDataPtr& e) {
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  return Eng::Vector3(p.x, p.y, 0.0f);
}
}  // namespace

void VelmoraDrawPathControllerBase::OnLocalPointerDown(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled()) return;
  // The device that takes the finger decides whether a press starts a path:
  // a press while locked is not reported, nor the rest of its gesture, so
  // every press a watching device replays is one that drew here.
  _refusedGesture = _locked;
  if (_refusedGesture) {
    // As a locked press does: no path is current any more (the finished one
    // stays owned here, and DestroyPath no longer reaches it).
    _current = nullptr;
    return;
  }
  if (e) e->SetUseDragThreshold(false);
  OnHandlePointerDown(ScreenOf(e));
}

void VelmoraDrawPathControllerBase::OnLocalBeginDrag(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled() || _refusedGesture) return;
  OnHandleBeginDrag(ScreenOf(e));
}

void VelmoraDrawPathControllerBase::OnLocalDrag(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled() || _refusedGesture) return;
  const Eng::Vector3 position = ScreenOf(e);
  _dragEvent.Raise(position);
  OnHandleDrag(position);
}

void VelmoraDrawPathControllerBase::OnLocalEndDrag(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled() || _refusedGesture) return;
  OnHandleEndDrag(ScreenOf(e));
}

void VelmoraDrawPathControllerBase::OnLocalPointerUp(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled() || _refusedGesture) return;
  OnHandlePointerUp(ScreenOf(e), e && e->Dragging());
}

// ------------------------------------------------------------ replay

void VelmoraDrawPathControllerBase::OnHandlePointerDown(Eng::Vector3 position) {
  _pointerDownEvent.Raise(position);
  // A watching device (its own input off) draws every press it replays: the
  // playing device refused the locked ones before sending them, and the
  // lock here follows its own clock.
  if (_locked && !IsDragDisabled()) {
    // The previous path is kept (and stays owned here).
    _current = nullptr;
    return;
  }
  _lastPointerDown = position;
  _lastPoint.reset();
  _current = AddDisposable(NewDrawState());
  DrawLineTo(position);
}

void VelmoraDrawPathControllerBase::OnHandleBeginDrag(Eng::Vector3 position) {
  _beginDragEvent.Raise(position);
  if (_current) DrawLineTo(position);
}

void VelmoraDrawPathControllerBase::OnHandleDrag(Eng::Vector3 position) {
  if (_current) DrawLineTo(position);
}

void VelmoraDrawPathControllerBase::OnHandleEndDrag(Eng::Vector3 position) {
  _endDragEvent.Raise(position);
  if (!_current) return;
  DrawLineTo(position);
  auto state = _current;
  RaiseEndDraw(state);
}

void VelmoraDrawPathControllerBase::OnHandlePointerUp(Eng::Vector3 position, bool isDragging) {
  _pointerUpEvent.Raise(position, isDragging);
  if (!isDragging) OnHandleDrag(position);
}

// ------------------------------------------------------------ drawing

Eng::Vector3 VelmoraDrawPathControllerBase::WorldPoint(Eng::Vector3 screen) const {
  if (!_camera) return screen;
  return _camera->ScreenToWorldPoint(Eng::Vector3(screen.x, screen.y, 0.0f));
}

void VelmoraDrawPathControllerBase::DrawLineTo(Eng::Vector3 screen) {
  const Eng::Vector3 start = _lastPoint ? *_lastPoint : WorldPoint(_lastPointerDown);
  const Eng::Vector3 end = WorldPoint(screen);
  const Eng::Vector3 step = end - start;
  const float distance = _hierarchy->Distance;
  const int n = distance > 0.0f ? static_cast<int>(std::floor(step.Magnitude() / distance)) : 0;
  DrawPoint(start);
  for (int k = 1; k < n; ++k) DrawPoint(start + step * static_cast<float>(k) / static_cast<float>(n));
  DrawPoint(end);
  if (_drawingSound) {
    _drawingSound->SetVolume(1.0f, 0.0f);
    _drawingSound->SetVolume(0.0f, SoundFade);
  }
}

void VelmoraDrawPathControllerBase::DrawPoint(Eng::Vector3 world) {
  auto state = _current;
  if (!state || state->IsDisposed()) return;
  if (_lastPoint && (world - *_lastPoint).Magnitude() < _hierarchy->Distance) return;
  if (!_hierarchy->DrawPrefab) return;
  Eng::Transform* parent = _hierarchy->GetTransform()->Parent().Get();
  auto dot = Eng::Instantiate(*_hierarchy->DrawPrefab, parent, true);
  dot->GetTransform()->SetPosition(world);
  _lastPoint = world;
  state->CurrentPosition = world;
  state->AddPoint(dot);
  if (state->Points.size() == 1)
    RaiseBeginDraw(state);
  else
    RaiseDraw(state);
}

void VelmoraDrawPathControllerBase::DestroyPath() {
  if (_current) _current->Dispose();
}

void VelmoraDrawPathControllerBase::AlignPath(const Eng::BezierCurve& curve, bool alreadyCompleted) {
  auto state = _current;
  if (!state || state->IsDisposed()) return;
  const std::size_t n = state->Points.size();
  std::vector<Eng::Vector3> starts;
  std::vector<Eng::Vector3> targets;
  starts.reserve(n);
  targets.reserve(n);
  for (std::size_t j = 0; j < n; ++j) {
    const auto& dot = state->Points[j];
    starts.push_back(dot ? dot->GetTransform()->Position() : Eng::Vector3());
    // Dot j goes to the fraction j / (n - 1) of the curve's length (a lone
    // dot to its start), so the dots spread over the whole curve.
    const float fraction = n > 1 ? static_cast<float>(j) / static_cast<float>(n - 1) : 0.0f;
    targets.push_back(curve.GetPointAt(fraction));
  }
  std::weak_ptr<DrawStateBase> weak = state;
  auto tween = Tweening::Virtual(0.0f, 1.0f, AlignDuration, [weak, starts, targets](float v) {
    auto path = weak.lock();
    if (!path) return;
    for (std::size_t j = 0; j < path->Points.size() && j < starts.size(); ++j)
      if (const auto& dot = path->Points[j]) dot->GetTransform()->SetPosition(starts[j] + (targets[j] - starts[j]) * v);
  });
  tween->OnComplete([weak, alreadyCompleted] {
    auto path = weak.lock();
    if (!path) return;
    if (alreadyCompleted) {
      for (const auto& dot : path->Points)
        if (dot) Eng::Object::Destroy(dot.Get());
      return;
    }
    // Thinning: the first dot stays; a dot closer than 0.03 to the last one
    // kept goes.
    std::optional<Eng::Vector3> kept;
    for (const auto& dot : path->Points) {
      if (!dot) continue;
      const Eng::Vector3 p = dot->GetTransform()->Position();
      if (kept && (p - *kept).SqrMagnitude() < ThinningSqrDistance) {
        Eng::Object::Destroy(dot.Get());
        continue;
      }
      kept = p;
    }
  });
  AddDisposable(tween);
}

void RegisterDrawPathTypes(System::ModuleBuilder& module) {
  module.Types<VelmoraDrawPathHierarchy, VelmoraDrawPathControllerBase>();
}

}  // namespace Halcyra::Velmora::Core::Activities::DrawPath
