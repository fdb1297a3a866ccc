/*
 * Samples a digit's curves into points, paints those the input passes and draws the input's path
 * as stamped quads, later merged into one mesh per stroke. Initialize links the layer to its
 * activity, and ActivateDrawingMode then builds the contour that later input is checked against.
 * Each input runs through TryDraw, which starts, continues or ends the current line from what lies
 * under the point and then tests for completion. The previous input's point and hit object stay in
 * fields while the next one is handled, so those fields are updated last.
 */
#include "classroom/framework/tracing/math_drawing_number_layer_component.h"

#include <algorithm>
#include <cmath>

#include "classroom/framework/tracing/math_drawing_number_activity.h"
#include "core/numeric/vector2_util.h"
#include "engine/engine_util.h"
#include "engine/geometry/geometry_util.h"
#include "engine/sound/sound_player.h"
#include "platform/engine/device/device.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/physics_2d.h"
#include "platform/engine/physics/physics_3d.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/scene/transform.h"

namespace Halcyra::App::Classroom::Activities::DrawingNumber {

using Eng::Vector2;
using Eng::Vector3;

namespace {

// Type used as the key of the current device's slot, so lines on one device share a quad.
struct StampQuadSlot {
  Eng::Handle<Eng::Mesh> mesh;
};

Vector2 XY(Vector3 v) { return Vector2(v.x, v.y); }

// The single-precision value of 1e-10.
constexpr float kSamePointSqr = 1e-10f;
// A point closer than this to the last fixed point only moves the line's provisional end (see
// AddPointToLine).
constexpr float kFixedPointDistance = 0.02f;
// Step handed to the searches for the place where the input enters or leaves the contour.
constexpr float kContourSearchStep = 1.0f;

}  // namespace

// ------------------------------------------------------------------ Line

Eng::Handle<Eng::Mesh> MathDrawingNumberLayerComponent::QuadMesh() {
  auto& slot = Eng::Device::Current().Slot<StampQuadSlot>();
  if (!slot.mesh) {
    slot.mesh = Eng::Mesh::Create("Drawline quad");
    Quarn::Engine::GeometryUtil::CreateQuad(*slot.mesh, -0.5f, 0.5f, -0.5f, 0.5f, 0.0f, 1.0f, 0.0f, 1.0f, true);
  }
  return slot.mesh;
}

// Index is the size of _drawlines before this line is added, so the line must be constructed
// before it is pushed: the first gets 0, the second 1.
MathDrawingNumberLayerComponent::Line::Line(MathDrawingNumberLayerComponent* layer)
    : Index(static_cast<std::int32_t>(layer->_drawlines.size())), _layer(layer) {
  QuadMesh();
}

// Multiplies as unsigned because signed overflow would be undefined. Index 1 gives 10000 mod 360 =
// 280 and index 2 gives 40; index 464 gives 2152960000, which becomes -2142007296 as a signed
// value and leaves -96.
std::int32_t MathDrawingNumberLayerComponent::Line::RotationDegrees(std::int32_t index) {
  const auto u = static_cast<std::uint32_t>(index);
  const auto product = static_cast<std::int32_t>(u * u * 10000u);
  return product % 360;
}

Eng::Quaternion MathDrawingNumberLayerComponent::Line::GetRotation(std::int32_t index) {
  return Eng::Quaternion::Euler(0.0f, 0.0f, static_cast<float>(RotationDegrees(index)));
}

Eng::Handle<Eng::Material> MathDrawingNumberLayerComponent::Line::Material() const { return _layer->_maskMaterial; }

// The position is set in world space after parenting, while scale and rotation are local to the
// parent. The counter picks the rotation, so stamps must be created in order along the line for
// CreateBatchLine to reproduce them.
void MathDrawingNumberLayerComponent::Line::CreatePoint(Vector2 point) {
  auto stamp = Eng::SceneObject::Create("Drawline point");
  stamp->GetTransform()->SetParent(ParentTransform.Get(), false);
  stamp->GetTransform()->SetPosition(Vector3(point.x, point.y, 0.0f));
  stamp->AddComponent<Eng::MeshFilter>()->SetSharedMesh(QuadMesh());
  auto renderer = stamp->AddComponent<Eng::MeshRenderer>();
  renderer->SetSortingOrder(0);
  renderer->SetSharedMaterial(_layer->_maskMaterial);
  const float width = _layer->_width;
  stamp->GetTransform()->SetLocalScale(Vector3(width, width, width));
  stamp->GetTransform()->SetLocalRotation(GetRotation(_generatedPointsCount));
  MeshRenderers.push_back(renderer);
  ++_generatedPointsCount;
}

// Walks the polyline from its start on each call and resumes one step after _lastMeshPointDist.
// With step 0.5 and points at x = 0 and 1.2 it yields 0.5 and 1.0; after a point at 2.0 is added
// it yields 1.5 only, because a position exactly at the end waits until the line grows.
std::vector<Vector2> MathDrawingNumberLayerComponent::Line::GenerateVisualPoints() {
  std::vector<Vector2> out;
  const float step = _layer->MeshPointStep();
  if (!(step > 0.0f)) return out;  // a step of 0 or less would never end
  float walked = 0.0f;
  for (std::size_t i = 1; i < Points.size(); ++i) {
    const Vector2 p0 = Points[i - 1], p1 = Points[i];
    const float d0 = walked;
    const float d1 = walked + Vector2::Distance(p0, p1);
    for (float c = _lastMeshPointDist + step; c < d1; c = _lastMeshPointDist + step) {
      // c is never below d0, since the previous segment's loop ended at or past its own end. A
      // segment of zero length therefore yields nothing and the division below never has a zero
      // divisor.
      _lastMeshPointDist = c;
      out.push_back(p0 + (p1 - p0) * std::clamp((c - d0) / (d1 - d0), 0.0f, 1.0f));
    }
    walked = d1;
  }
  return out;
}

void MathDrawingNumberLayerComponent::Line::GenerateDrawingLine() {
  for (const Vector2 point : GenerateVisualPoints()) CreatePoint(point);
}

// Only the position needs converting: rotation and scale are the same local values CreatePoint
// gives a live stamp, so the merged quad matches it.
Eng::Matrix4x4 MathDrawingNumberLayerComponent::Line::GetPointMatrix(Vector2 point, std::int32_t index) const {
  const float width = _layer->_width;
  const Vector3 local = ParentTransform->InverseTransformPoint(Vector3(point.x, point.y, 0.0f));
  return Eng::Matrix4x4::TRS(local, GetRotation(index), Vector3(width, width, width));
}

// Keeps the merged renderer, through which Destroy later finds the batched object.
void MathDrawingNumberLayerComponent::Line::CompleteDrawing() { Renderer = CreateBatchLine(); }

Eng::Handle<Eng::MeshRenderer> MathDrawingNumberLayerComponent::Line::CreateBatchLine() {
  std::vector<Vector2> positions;
  // Added by hand, because GenerateVisualPoints starts one step beyond the first point.
  if (!Points.empty()) positions.push_back(Points.front());
  // Without this reset only positions after the last live stamp would come back, and the merged
  // mesh would lack the rest of the line.
  _lastMeshPointDist = 0.0f;
  for (const Vector2 p : GenerateVisualPoints()) positions.push_back(p);

  std::vector<Eng::CombineInstance> combine;
  combine.reserve(positions.size());
  const auto quad = QuadMesh();
  // k counts from the first point as _generatedPointsCount did, so each quad keeps the rotation of
  // its live stamp.
  for (std::size_t k = 0; k < positions.size(); ++k)
    combine.push_back({quad, 0, GetPointMatrix(positions[k], static_cast<std::int32_t>(k))});
  auto mesh = Eng::Mesh::Create("Drawline batched " + std::to_string(Index));
  mesh->CombineMeshes(combine, true, true);

  auto batched = Eng::SceneObject::Create("Drawline batched " + std::to_string(Index));
  batched->AddComponent<Eng::MeshFilter>()->SetSharedMesh(mesh);
  auto renderer = batched->AddComponent<Eng::MeshRenderer>();
  renderer->SetSharedMaterial(_layer->_maskMaterial);
  batched->GetTransform()->SetParent(ParentTransform.Get(), false);
  batched->GetTransform()->SetLocalPosition(Vector3(0.0f, 0.0f, 2.0f));
  renderer->SetSortingOrder(0);

  for (auto& stamp : MeshRenderers)
    if (stamp) Eng::Object::Destroy(stamp->Owner());
  // The owners are destroyed, so the handles are dropped; from here Destroy has only the batched
  // object to remove.
  MeshRenderers.clear();
  return renderer;
}

// Covers both states of a line: an unfinished one has live stamps and no Renderer, a finished one
// the reverse. The handles are not cleared, so the line should be discarded afterwards, as
// DestroyLines does.
void MathDrawingNumberLayerComponent::Line::Destroy() {
  if (Renderer) Eng::Object::Destroy(Renderer->Owner());
  for (auto& stamp : MeshRenderers)
    if (stamp) Eng::Object::Destroy(stamp->Owner());
}

std::vector<Vector3> MathDrawingNumberLayerComponent::Line::GetPoints3() const {
  std::vector<Vector3> out;
  out.reserve(Points.size());
  for (const Vector2 p : Points) out.emplace_back(p.x, p.y, -static_cast<float>(Index));
  return out;
}

// ------------------------------------------------------------------ layer

float MathDrawingNumberLayerComponent::Reach() const {
  return 0.5f * (_drawingFingerWidth > 0.0f ? _drawingFingerWidth : _width);
}

// Before Initialize there is no activity, so a default config supplies the value.
float MathDrawingNumberLayerComponent::MeshPointStep() const {
  return _drawingActivity ? _drawingActivity->DrawingConfig().MeshPointStep()
                          : ClassroomActivityDrawingConfig{}.MeshPointStep();
}

// Counts finished lines and the one being drawn. Ending a line does not free its place; only
// DestroyLines does.
bool MathDrawingNumberLayerComponent::IsMaxLinesCount() const {
  const std::int32_t limit = _drawingActivity ? _drawingActivity->DrawingConfig().MaxLinesCountPerLayer()
                                              : ClassroomActivityDrawingConfig{}.MaxLinesCountPerLayer();
  return static_cast<std::int64_t>(_drawlines.size()) >= limit;
}

// Uses the raw pointer only when the handle taken from it in Initialize also tests true. An empty
// result leaves the layer without a camera, and TryDraw then returns at once.
Eng::Handle<Eng::Camera> MathDrawingNumberLayerComponent::ActivityCamera() const {
  if (!_drawingActivity || !_drawingActivityHandle) return nullptr;
  return _drawingActivity->Camera();
}

// _currentLine shares ownership with the list, so it is dropped too; otherwise the next input
// would continue a destroyed line.
void MathDrawingNumberLayerComponent::DestroyLines() {
  for (auto& line : _drawlines) line->Destroy();
  _drawlines.clear();
  _currentLine = nullptr;
}

// The two index arguments are unused here. _wasCompleted and the painted flags are left as they
// are.
void MathDrawingNumberLayerComponent::Initialize(MathDrawingNumberActivity* activity, std::int32_t,
                                                 std::int32_t) {
  _drawingActivity = activity;
  _drawingActivityHandle = Eng::Handle<Eng::Component>(activity);
  _camera = ActivityCamera();
  _isCompleted = false;
  DestroyLines();
}

// With isCatchingInput false, Update ignores the pointer but TryDraw still accepts points from
// other callers. The contour is built before IfCompleted is asked, since that reads its counts.
// The start sound is skipped once the digit has ever been completed.
void MathDrawingNumberLayerComponent::ActivateDrawingMode(bool isCatchingInput) {
  _camera = ActivityCamera();
  IsDrawingMode = true;
  IsCatchingInput = isCatchingInput;
  CreateDrawingSiloutte();
  if (!IfCompleted() && !_wasCompleted && _startSound)
    _startSoundInfo = Quarn::Sound::SoundUtil::PlayInstance(_startSound.Get());
}

void MathDrawingNumberLayerComponent::StopStartSound() { _startSoundInfo.Stop(0.0f); }

// Clearing _isCompleted lets IfCompleted answer true again, and the painted flags stay, so an
// already painted digit can complete anew.
void MathDrawingNumberLayerComponent::DeactivateDrawingMode() {
  IsCatchingInput = false;
  StopStartSound();
  if (IsDrawingMode) {
    _isCompleted = false;
    IsDrawingMode = false;
  }
}

// The flags and the total are not touched here; CreateDrawingSiloutte replaces them at the next
// activation.
void MathDrawingNumberLayerComponent::Clear() {
  _contourBuilt = false;
  _contourPoints2DWorld.clear();
  DestroyLines();
}

// Keeps the contour and the drawn lines and clears only the flags. Without a built contour there
// is nothing to clear, as a new build starts with every flag false.
void MathDrawingNumberLayerComponent::ResetComplition() {
  _isCompleted = false;
  if (!_contourBuilt) return;
  for (auto& flags : _contourPoints2DWorldPainted) std::fill(flags.begin(), flags.end(), false);
}

std::vector<Vector2> MathDrawingNumberLayerComponent::CreatePointsFromCurve(const Eng::BezierCurve& curve,
                                                                            bool closed) const {
  std::vector<Vector2> points;
  const auto length = static_cast<std::int32_t>(curve.Length());
  const auto n = static_cast<std::int32_t>(static_cast<float>(length) / _lineSegmentation);
  const std::int32_t count = closed ? n : n + 1;
  points.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (std::int32_t k = 0; k < count; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(n);
    points.push_back(XY(curve.GetPointAt(t)));
  }
  return points;
}

// Builds the points and their flags in parallel, with the same outer and inner sizes, which the
// painting code relies on when it indexes both. An empty curve handle still adds an empty entry,
// so positions match _lines.
void MathDrawingNumberLayerComponent::CreateDrawingSiloutte() {
  if (_contourBuilt) return;
  _contourPoints2DWorld.clear();
  _contourPoints2DWorldPainted.clear();
  _contourPointsTotalCount = 0;
  for (const auto& curve : _lines) {
    std::vector<Vector2> points;
    if (curve) {
      // A curve shorter than one sampling step gives no fraction to sample
      // at (0 / 0): it adds its first point only.
      const auto length = static_cast<std::int32_t>(curve->Length());
      // Uses the same truncation as CreatePointsFromCurve, so a curve of length 0.9 counts as 0
      // and gets a single point whatever the segmentation.
      if (static_cast<std::int32_t>(static_cast<float>(length) / _lineSegmentation) < 1)
        points.push_back(XY(curve->GetPointAt(0.0f)));
      else
        points = CreatePointsFromCurve(*curve, false);
    }
    // The sizes are read before the points are moved away below.
    _contourPointsTotalCount += static_cast<std::int32_t>(points.size());
    _contourPoints2DWorldPainted.emplace_back(points.size(), false);
    _contourPoints2DWorld.push_back(std::move(points));
  }
  _contourBuilt = true;
}

std::int32_t MathDrawingNumberLayerComponent::PaintedPointsCount() const {
  std::int32_t painted = 0;
  for (const auto& flags : _contourPoints2DWorldPainted)
    painted += static_cast<std::int32_t>(std::count(flags.begin(), flags.end(), true));
  return painted;
}

// With an empty contour this is 0 / 0, which is not a number; IfCompleted multiplies instead of
// dividing and so avoids that.
float MathDrawingNumberLayerComponent::CompletedRate() const {
  return static_cast<float>(PaintedPointsCount()) / static_cast<float>(_contourPointsTotalCount);
}

// False once the completion has been handled, so true means it is still due. The comparison is
// strict: with 50 points and a coefficient of 0.5, 25 painted points are too few and 26 suffice. A
// coefficient of 1 or more can never be exceeded.
bool MathDrawingNumberLayerComponent::IfCompleted() const {
  if (_isCompleted) return false;
  return static_cast<float>(PaintedPointsCount()) >
         _drawingCompleteLengthCoef * static_cast<float>(_contourPointsTotalCount);
}

// Accepts a point near any painted contour point, on whichever curve. Otherwise only the first
// point of the first curve can open the drawing, and only while unpainted; a later curve has to be
// reached through paint.
bool MathDrawingNumberLayerComponent::ValidateNewPoint(Vector2 point) const {
  const float reach = Reach();
  for (std::size_t c = 0; c < _contourPoints2DWorld.size(); ++c)
    for (std::size_t i = 0; i < _contourPoints2DWorld[c].size(); ++i)
      if (_contourPoints2DWorldPainted[c][i] && Vector2::Distance(_contourPoints2DWorld[c][i], point) < reach)
        return true;
  if (_contourPoints2DWorld.empty() || _contourPoints2DWorld[0].empty()) return false;
  if (_contourPoints2DWorldPainted[0][0]) return false;
  return Vector2::Distance(_contourPoints2DWorld[0][0], point) < reach;
}

// On each curve, paints the first stretch within reach and stops at the first unpainted point out
// of reach after it. If points 3, 4 and 9 are near, only 3 and 4 are painted, so a curve that
// bends back past itself is not painted ahead. Were 5 to 8 already painted, the scan would pass
// over them and paint 9 too.
void MathDrawingNumberLayerComponent::_checkPoint(Vector2 point) {
  const float reach = Reach();
  for (std::size_t c = 0; c < _contourPoints2DWorld.size(); ++c) {
    const auto& points = _contourPoints2DWorld[c];
    auto& painted = _contourPoints2DWorldPainted[c];
    bool run = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (Vector2::Distance(points[i], point) < reach) {
        painted[i] = true;
        run = true;
      } else if (run && !painted[i]) {
        break;
      }
    }
  }
}

void MathDrawingNumberLayerComponent::MarkPaintedPoint(Vector2 a, Vector2 b) {
  const float reach = Reach();
  const Vector2 direction = (b - a).Normalized();
  const auto m = static_cast<std::int32_t>(Vector2::Distance(a, b) / reach);
  if (m < 2) {
    _checkPoint(a);
    return;
  }
  for (std::int32_t k = 0; k < m; ++k) _checkPoint(a + direction * (static_cast<float>(k) * reach));
}

// Tries 2D colliders at the point itself (zero direction), then 3D ones through the camera. Empty
// when neither hits.
Eng::Handle<Eng::SceneObject> MathDrawingNumberLayerComponent::GetRaycastedObject(Vector2 point) const {
  const auto hit = Eng::Physics2D::Raycast(point, Vector2::Zero(), Eng::Physics2D::Infinity,
                                           Eng::Physics2D::DefaultRaycastLayers);
  if (hit.collider) return Eng::Handle<Eng::SceneObject>(hit.collider->Owner());
  if (!_camera) return nullptr;
  // The ray goes through the given point (its place on the screen), so a
  // replayed input finds what the playing device found.
  const Vector3 screen = _camera->WorldToScreenPoint(Vector3(point.x, point.y, 0.0f));
  const auto hit3 = Eng::Physics::Raycast(_camera->ScreenPointToRay(screen));
  if (hit3.collider) return Eng::Handle<Eng::SceneObject>(hit3.collider->Owner());
  return nullptr;
}

// Converts before TryDraw raises its event, so listeners receive a world point rather than a place
// on this screen.
bool MathDrawingNumberLayerComponent::TryDrawFromScreenPos(bool stopDrag, bool isFirstPress, Vector3 screenPoint,
                                                           bool validate) {
  if (!_camera) return false;
  return TryDraw(stopDrag, isFirstPress, _camera->ScreenToWorldPoint(screenPoint), validate);
}

// Returns true for an accepted point on the contour even when the line limit prevents a new line.
// A refused point ends the current line, as does leaving the contour or stopDrag.
bool MathDrawingNumberLayerComponent::TryDraw(bool stopDrag, bool isFirstPress, Vector3 worldPoint,
                                              bool validate) {
  if (!_camera) return false;
  OnTryDraw.Raise(this, stopDrag, isFirstPress, worldPoint, validate);
  const Vector2 point = XY(worldPoint);
  const auto found = GetRaycastedObject(point);
  const bool onContour = !stopDrag && found &&
                         found->Layer() == Quarn::Engine::EngineUtil::ToLayer(_contourCollisionLayerMask);
  bool result = false;
  if (onContour) {
    // A true validate means the point is taken without the ValidateNewPoint check.
    const bool accepted = validate || ValidateNewPoint(point);
    // Set for refused points too: it says the input is on the contour, not that a line exists. It
    // holds completion back until the input leaves or is released.
    IsDrawingLine = true;
    if (_currentLine) {
      if (accepted) {
        OnLineDrawingContinue(found, isFirstPress, point);
        result = true;
      } else {
        OnLineDrawingEnd(found, point);
      }
    } else if (accepted) {
      result = true;
      if (!IsMaxLinesCount()) OnLineDrawingStart(found, isFirstPress, point);
    }
  } else {
    IsDrawingLine = false;
    if (_currentLine) OnLineDrawingEnd(found, point);
  }
  // Updated only after the branches above, because OnLineDrawingEnd needs the object hit by the
  // previous input.
  _currentCollisionObject = found;
  TryComplete();
  // Stored last, because OnLineDrawingStart reads the previous input's point from it.
  _lastPointWorld = worldPoint;
  return result;
}

void MathDrawingNumberLayerComponent::OnLineDrawingStart(Eng::Handle<Eng::SceneObject> object, bool isFirstPress,
                                                         Vector2 point) {
  if (_drawingActivity) {
    if (auto brush = _drawingActivity->PaintBrush())
      if (auto particles = brush->GetComponentInChildren<Eng::ParticleSystem>(true)) particles->Play();
    if (auto sound = _drawingActivity->DrawSound())
      _drawSoundInfo = Quarn::Sound::SoundUtil::PlayInstance(sound.Get(), std::nullopt, 0.0f, std::nullopt, 1.0f);
  }
  _currentLine = CreateLine();
  _drawlines.push_back(_currentLine);
  // Without a fresh press the input slid onto the contour from outside, so the start is searched
  // from the previous input's point, testing samples against the object now hit.
  if (!isFirstPress) {
    point = Quarn::Vector2Util::GetFirstPoint(
        XY(_lastPointWorld), point,
        [this, &object](Vector2 sample) { return GetRaycastedObject(sample) == object; }, kContourSearchStep);
  }
  // Set before AddPointToLine, which first moves the brush to _lastDrawPoint; otherwise the brush
  // would jump to the end of the previous line.
  _lastDrawPoint = point;
  AddPointToLine(point);
}

void MathDrawingNumberLayerComponent::OnLineDrawingContinue(Eng::Handle<Eng::SceneObject>, bool, Vector2 point) {
  AddPointToLine(point);
}

void MathDrawingNumberLayerComponent::AddPointToLine(Vector2 point) {
  Line& line = *_currentLine;
  if (_drawingActivity)
    if (auto brush = _drawingActivity->PaintBrush())
      brush->GetTransform()->SetPosition(Vector3(_lastDrawPoint.x, _lastDrawPoint.y, 0.0f));
  if (line.Points.empty()) {
    _isDrawDrag = true;
    _lastDrawPoint = point;
    // Stored twice: once as the fixed start and once as the provisional end that follows the
    // input.
    line.Points.push_back(point);
    line.Points.push_back(point);
    MarkPaintedPoint(point, point);
    // GenerateVisualPoints never yields the first point, so its stamp is made here.
    line.CreatePoint(point);
    return;
  }
  Vector2 previous = line.Points.back();
  _lastDrawPoint = point;
  if ((point - previous).SqrMagnitude() < kSamePointSqr) return;
  // Measures from the last fixed point rather than the provisional end; otherwise many tiny moves
  // would never add up to the limit.
  if (_isDrawDrag) previous = line.Points.size() >= 2 ? line.Points[line.Points.size() - 2] : line.Points.back();
  if (Vector2::Distance(point, previous) < kFixedPointDistance) {
    if (_isDrawDrag) {
      line.Points.back() = point;
    } else {
      _isDrawDrag = true;
      line.Points.push_back(point);
    }
  } else {
    if (_isDrawDrag) line.Points.back() = point;
    else line.Points.push_back(point);
    // Stamps are generated only once the end is fixed, so none lies on a part of the line that may
    // still move.
    line.GenerateDrawingLine();
    _isDrawDrag = false;
  }
  MarkPaintedPoint(previous, point);
}

// Needs a current line, which stays in _drawlines after it is finished.
void MathDrawingNumberLayerComponent::OnLineDrawingEnd(Eng::Handle<Eng::SceneObject> object, Vector2 point) {
  if (_drawingActivity)
    if (auto brush = _drawingActivity->PaintBrush())
      if (auto particles = brush->GetComponentInChildren<Eng::ParticleSystem>(true)) particles->Stop();
  Line& line = *_currentLine;
  if (!object && !line.Points.empty()) {
    // Still the object hit by the previous input, since TryDraw updates the field later. With
    // nothing under the new point, the line is extended to the point found by testing samples
    // against that object.
    const auto left = _currentCollisionObject;
    line.Points.push_back(Quarn::Vector2Util::GetLastPoint(
        line.Points.back(), point, [this, &left](Vector2 sample) { return GetRaycastedObject(sample) == left; },
        kContourSearchStep));
  }
  line.CompleteDrawing();
  _drawSoundInfo.Stop(0.0f);
  _currentLine = nullptr;
}

// Sets the parent before any stamp is made, as both CreatePoint and GetPointMatrix use it. The
// caller adds the line to _drawlines.
std::shared_ptr<MathDrawingNumberLayerComponent::Line> MathDrawingNumberLayerComponent::CreateLine() {
  auto line = std::make_shared<Line>(this);
  line->ParentTransform = Eng::Handle<Eng::Transform>(GetTransform());
  return line;
}

// IfCompleted is virtual, so _isCompleted is tested here as well and does not depend on an
// override.
void MathDrawingNumberLayerComponent::TryComplete() {
  if (IfCompleted() && !_isCompleted && !IsDrawingLine) OnComplete();
}

// The sound plays for the first completion only, so _wasCompleted is tested before it is set.
// _isCompleted is set before the callbacks, so input they feed back into TryDraw cannot complete
// the digit again.
void MathDrawingNumberLayerComponent::OnComplete() {
  if (!_wasCompleted && _completeSound)
    _completeSoundInfo = Quarn::Sound::SoundUtil::PlayInstance(_completeSound.Get());
  _wasCompleted = true;
  _isCompleted = true;
  _onCompleted.Invoke();
  if (_drawingActivity && _drawingActivityHandle) _drawingActivity->OnComplete(this);
}

void MathDrawingNumberLayerComponent::CallActivityDrawingLine() {
  if (_drawingActivity && _drawingActivityHandle) _drawingActivity->OnDrawingLine();
}

void MathDrawingNumberLayerComponent::Update() {
  if (!IsCatchingInput || IsDrawingProhibited) return;
  if (Eng::Input::GetMouseButton(0)) {
    IsDragging = true;
    // True only in the first frame of a press, as _isButtonPressed is set after the call.
    const bool firstPress = !_isButtonPressed;
    if (TryDrawFromScreenPos(false, firstPress, Eng::Input::MousePosition(), false)) CallActivityDrawingLine();
    _isButtonPressed = true;
  } else {
    _isButtonPressed = false;
    IsDragging = false;
    // Sends a closing input after release; it clears IsDrawingLine, so later idle frames send
    // nothing, and it lets TryComplete succeed.
    if (IsDrawingLine) TryDrawFromScreenPos(true, false, Eng::Input::MousePosition(), false);
  }
}

void MathDrawingNumberLayerComponent::OnDestroy() {
  _startSoundInfo.Stop(0.0f);
  _completeSoundInfo.Stop(0.0f);
}

}  // namespace Halcyra::App::Classroom::Activities::DrawingNumber
