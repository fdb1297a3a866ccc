/*
 * Evaluates a chain of cubic segments by arc length in world space. Edits only mark the table
 * stale; Length and GetPointAt call Refresh, which samples the curve again when the points, the
 * closed flag or the object's matrix have changed. GetPointAt then searches the running lengths
 * and turns the entry it finds back into a segment and a parameter. GetSegmentPoint takes a
 * segment's own parameter and needs no table.
 */
#include "platform/engine/render/bezier_curve.h"

#include <algorithm>

#include "platform/engine/scene/transform.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

const BezierPoint& BezierCurve::GetPoint(int index) const {
  if (index < 0 || index >= PointCount()) throw System::ArgumentOutOfRangeException("index");
  return _points[static_cast<std::size_t>(index)];
}

void BezierCurve::SetPoint(int index, const BezierPoint& point) {
  if (index < 0 || index >= PointCount()) throw System::ArgumentOutOfRangeException("index");
  _points[static_cast<std::size_t>(index)] = point;
  _dirty = true;
}

void BezierCurve::AddPoint(const BezierPoint& point) {
  _points.push_back(point);
  _dirty = true;
}

void BezierCurve::ClearPoints() {
  _points.clear();
  _dirty = true;
}

// Closing adds one segment, so 4 points give 3 segments when open and 4 when closed. Fewer than 2
// points give none, even on a closed curve.
int BezierCurve::SegmentCount() const {
  const int n = PointCount();
  if (n < 2) return 0;
  return _close ? n : n - 1;
}

// Does not check the segment, so callers must keep it within SegmentCount(). The modulo wraps the
// closing segment's end back to point 0.
Vector3 BezierCurve::LocalSegmentPoint(int segment, float t) const {
  const int n = PointCount();
  const BezierPoint& a = _points[static_cast<std::size_t>(segment)];
  const BezierPoint& b = _points[static_cast<std::size_t>((segment + 1) % n)];
  const Vector3 p0 = a.position;
  const Vector3 p1 = a.position + a.handleOut;
  const Vector3 p2 = b.position + b.handleIn;
  const Vector3 p3 = b.position;
  const float u = 1.0f - t;
  return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

Vector3 BezierCurve::GetSegmentPoint(int segment, float t) const {
  if (segment < 0 || segment >= SegmentCount()) throw System::ArgumentOutOfRangeException("segment");
  return GetTransform()->TransformPoint(LocalSegmentPoint(segment, t));
}

void BezierCurve::Refresh() const {
  const Matrix4x4 matrix = GetTransform()->LocalToWorldMatrix();
  // Moving the object changes world lengths without setting _dirty, so the matrix of the last
  // build is compared too.
  if (!_dirty && matrix.Equals(_tableMatrix)) return;
  _dirty = false;
  _tableMatrix = matrix;
  _table.clear();
  _length = 0.0f;
  const int segments = SegmentCount();
  const Transform& transform = *GetTransform();
  _table.reserve(static_cast<std::size_t>(segments) * (kSamplesPerSegment + 1));
  for (int s = 0; s < segments; ++s) {
    Vector3 previous = transform.TransformPoint(LocalSegmentPoint(s, 0.0f));
    // Each segment stores its own entry for t = 0, so segment s starts at s * 101 and a lookup can
    // find it by division.
    _table.push_back(_length);
    for (int i = 1; i <= kSamplesPerSegment; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(kSamplesPerSegment);
      const Vector3 point = transform.TransformPoint(LocalSegmentPoint(s, t));
      _length += Vector3::Distance(previous, point);
      _table.push_back(_length);
      previous = point;
    }
  }
}

float BezierCurve::Length() const {
  Refresh();
  return _length;
}

Vector3 BezierCurve::GetPointAt(float p) const {
  const Transform& transform = *GetTransform();
  if (_points.empty()) return transform.Position();
  Refresh();
  // The negated test also sends a NaN fraction to the first anchor.
  if (SegmentCount() == 0 || !(p > 0.0f) || _length <= 0.0f)
    return transform.TransformPoint(_points.front().position);
  const float target = std::min(p, 1.0f) * _length;
  if (p >= 1.0f) {
    const int last = _close ? 0 : PointCount() - 1;
    return transform.TransformPoint(_points[static_cast<std::size_t>(last)].position);
  }
  // The first sample whose running length reaches the target.
  auto it = std::lower_bound(_table.begin(), _table.end(), target);
  std::size_t index = static_cast<std::size_t>(it - _table.begin());
  if (index == 0) index = 1;
  if (index >= _table.size()) index = _table.size() - 1;
  // Samples of one segment are kSamplesPerSegment + 1 long; the first one of
  // a segment repeats the last one of the previous.
  const std::size_t stride = kSamplesPerSegment + 1;
  std::size_t segment = index / stride;
  std::size_t step = index % stride;
  if (step == 0) {  // the target lies at the end of the previous segment
    segment -= 1;
    step = kSamplesPerSegment;
  }
  const float before = _table[segment * stride + step - 1];
  const float after = _table[segment * stride + step];
  const float fraction = after > before ? (target - before) / (after - before) : 0.0f;
  // Index 151 gives segment 1, step 50; a target halfway between entries 150 and 151 has fraction
  // 0.5, so t = (49 + 0.5) / 100 = 0.495.
  const float t = (static_cast<float>(step - 1) + fraction) / static_cast<float>(kSamplesPerSegment);
  return transform.TransformPoint(LocalSegmentPoint(static_cast<int>(segment), t));
}

}  // namespace Eng
