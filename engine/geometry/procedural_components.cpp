/*
 * Turns component fields and scene positions into line points, mesh vertices and vertex colours.
 * The liquid stream carries its lower end from frame to frame: Start or a new target places it,
 * then LateUpdate moves it towards the pouring point. The tint remembers the colour it last
 * applied and repaints on a difference. The collider mesh is rebuilt whole, from handles that
 * Awake fills in where they are empty.
 */
#include "engine/geometry/procedural_components.h"

#include <cmath>
#include <vector>

#include "engine/geometry/geometry_util.h"
#include "engine/geometry/mesh_helper.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/assets/file_system.h"
#include "platform/engine/math/engine_math.h"
#include "platform/engine/scene/scene_object.h"

using Eng::EngineMath;
using Eng::Vector2;
using Eng::Vector3;

void GenerateLineFromSpline::Generate() {
  _lineRenderer = GetComponent<Eng::LineRenderer>();
  _bezier = GetComponent<Eng::BezierCurve>();
  _bezier->SetDirty();
  (void)_bezier->Length();
  std::vector<Vector3> points;
  // With 4 segments t runs 0, 0.25, 0.5, 0.75. A count of zero skips the loop, so the division is
  // not reached and the line is left without points.
  for (int i = 0; i < _segments; ++i)
    points.push_back(_bezier->GetPointAt((1.0f / static_cast<float>(_segments)) * static_cast<float>(i)));
  _lineRenderer->SetPositionCount(static_cast<int>(points.size()));
  _lineRenderer->SetPositions(points);
}

void Liquid::Start() {
  _isEndFlowTransformNotNull = static_cast<bool>(_endFlowTransform);
  _cachedTransform = GetTransform();
  UpdateEndTransformPosition();
}

void Liquid::SetTargetTransform(Eng::Handle<Eng::Transform> target) {
  _targetTransform = std::move(target);
  UpdateEndTransformPosition();
}

void Liquid::UpdateEndTransformPosition() {
  // Before Start the own transform serves (it is what Start caches).
  const Eng::Transform& self = _cachedTransform ? *_cachedTransform : *GetTransform();
  const Vector3 target = _targetTransform->Position();
  _currentPosition = Vector3(self.Position().x, target.y, 0.0f);
  // The flag is false until Start sets it, so a target assigned earlier does not move the end-flow
  // object.
  if (_isEndFlowTransformNotNull) _endFlowTransform->SetPosition(target);
}

void Liquid::LateUpdate() {
  // The clamp stops a long frame from overshooting: 25 * 0.1 s = 2.5 becomes 1, which puts the
  // lower end right under the object.
  const float k = EngineMath::Clamp01(_lerpTime * Eng::Time::DeltaTime());
  const Vector3 own = _cachedTransform->Position();
  _currentPosition = Vector3(EngineMath::Lerp(_currentPosition.x, own.x, k), _currentPosition.y, 0.0f);
  if (_lineRenderer->PositionCount() != _positionCount) _lineRenderer->SetPositionCount(_positionCount);
  _lineRenderer->SetPosition(0, _currentPosition);
  // Inner points are spaced by the full count: of 4 points they lie at 1/4 and 2/4 of the way, and
  // the last segment spans the remaining half. With 2 points there are none.
  for (int i = 1; i <= _positionCount - 2; ++i)
    _lineRenderer->SetPosition(
        i, _currentPosition + (own - _currentPosition) * static_cast<float>(i) / static_cast<float>(_positionCount));
  _lineRenderer->SetPosition(_positionCount - 1, own);
  if (_isEndFlowTransformNotNull) _endFlowTransform->SetPosition(_currentPosition);
}

void RoundDistortedRectangle::Generate() {
  _meshFilter = GetComponent<Eng::MeshFilter>();
  // A mesh already on the filter is refilled in place, so other objects sharing it change too.
  if (!_meshFilter->SharedMesh()) _meshFilter->SetSharedMesh(Quarn::Engine::GeometryUtil::GetMesh());
  const float xMin = rectangle.XMin();
  const float half = (rectangle.XMax() - xMin) * 0.5f;
  const float shift = RoundShift;
  // The angle is 90 degrees at the centre and 0 at the edges. For x from -1 to 1 and a shift of
  // 0.5, x = 0 rises by 0.5 and x = 0.5 by about 0.354. The lift ignores y, so the bottom edge
  // bends like the top. The rectangle needs a width, since half of it is the divisor.
  auto distortion = [xMin, half, shift](Vector3 v) {
    const float lift = EngineMath::Sin((1.0f - std::fabs((v.x - (xMin + half)) / half)) * 90.0f * 0.017453294f);
    return Vector3(v.x, v.y + shift * lift, v.z);
  };
  Quarn::Engine::GeometryUtil::CreateSlicedQuad(*_meshFilter->SharedMesh(), rectangle.XMin(), rectangle.XMax(),
                                                rectangle.YMin(), rectangle.YMax(), HorizontalSlices,
                                                VerticalSlices, uv.XMin(), uv.XMax(), uv.YMin(), uv.YMax(),
                                                true, distortion);
}

void MeshVertexColorModifyer::Start() {
  _meshFilter = GetComponent<Eng::MeshFilter>();
  // Called without comparing colours: both default to white, so a white tint would otherwise not
  // be applied at the start.
  Animate();
  _lastColor = _vertexColor;
}

void MeshVertexColorModifyer::LateUpdate() {
  if (_lastColor != _vertexColor) Animate();
}

void MeshVertexColorModifyer::Animate() {
  // Leaving before _lastColor is updated keeps a colour changed after Start pending, to be retried
  // in each LateUpdate until there is a mesh.
  if (!_meshFilter || !_meshFilter->SharedMesh()) return;
  _lastColor = _vertexColor;
  Quarn::Engine::MeshUtil::SetAllVertexColors(*_meshFilter->SharedMesh(), _lastColor);
}

namespace Halcyra::Lib::Effects {

void PolygonCollider2DMeshGenerator::Awake() {
  if (!_collider2D) _collider2D = GetComponent<Eng::PolygonCollider2D>();
  if (!_meshFilter) _meshFilter = GetComponent<Eng::MeshFilter>();
}

void PolygonCollider2DMeshGenerator::Start() {
  if (Eng::Application::IsPlaying()) RegenerateMeshes(false);
}

void PolygonCollider2DMeshGenerator::Update() {
  if (!Eng::Application::IsPlaying() || _updateMeshInRuntime) RegenerateMeshes(false);
}

void PolygonCollider2DMeshGenerator::RegenerateMeshes(bool /*fromUpdate*/) {
  const Eng::Transform& transform = *_collider2D->GetTransform();
  const Vector2 offset = _collider2D->Offset();
  std::vector<Vector2> world;
  for (const Vector2& p : _collider2D->Points()) {
    // The offset is added before the transform, so the object's rotation and scale act on it as
    // well.
    const Vector3 w = transform.TransformPoint(Vector3(p.x + offset.x, p.y + offset.y, 0.0f));
    world.emplace_back(w.x, w.y);
  }
  _meshFilter->SetMesh(Quarn::Engine::MeshHelper::CreatePolygonMesh2D(transform, world, true));
}

}  // namespace Halcyra::Lib::Effects
