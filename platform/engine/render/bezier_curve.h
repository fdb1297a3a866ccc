#pragma once
// The Bezier curve component: a chain of cubic segments through control
// points, each an anchor with an incoming and an outgoing handle (both
// relative to the anchor, in the object's local space), open or closed.
//
// Segment i runs from anchor i to anchor i + 1 (a closed curve adds the
// segment from the last anchor back to the first) with the control points
// anchor_i + handleOut_i and anchor_i+1 + handleIn_i+1.
//
// Points are evaluated by arc length: GetPointAt(p) is the world point at
// the fraction p (clamped to [0, 1]) of the world length, so 0 gives the
// first anchor and 1 the last one (the first again on a closed curve). The
// length of each segment comes from a table of 100 uniform parameter steps
// (101 samples of the world curve) and positions along a segment are
// interpolated linearly in that table, so every device computes the same
// points. The table is rebuilt on the first query after SetDirty, after a
// point or the closed flag changed, or after the object moved.
#include <vector>

#include "platform/engine/scene/component.h"
#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/math/vector3.h"
#include "platform/runtime/described.h"

namespace Eng {

struct BezierPoint {
  SYSTEM_STRUCT(BezierPoint, "Engine.BezierPoint")
  static void Describe(auto& t) {
    t.Field("position", &BezierPoint::position)
        .Field("handleIn", &BezierPoint::handleIn)
        .Field("handleOut", &BezierPoint::handleOut);
  }

  Vector3 position;
  Vector3 handleIn;
  Vector3 handleOut;
};

class BezierCurve : public Behaviour {
  SYSTEM_CLASS(BezierCurve, "Engine.BezierCurve", Behaviour)
  static void Describe(auto& t) {
    t.Field("_points", &BezierCurve::_points).Field("_close", &BezierCurve::_close);
  }

 public:
  static constexpr int kSamplesPerSegment = 100;

  BezierCurve() { SetReceivesFrameCalls(false); }

  bool Close() const { return _close; }
  void SetClose(bool close) {
    _close = close;
    _dirty = true;
  }

  int PointCount() const { return static_cast<int>(_points.size()); }
  // Throws an out-of-range error outside the points.
  const BezierPoint& GetPoint(int index) const;
  void SetPoint(int index, const BezierPoint& point);
  void AddPoint(const BezierPoint& point);
  void AddPoint(Vector3 localPosition, Vector3 handleIn = {}, Vector3 handleOut = {}) {
    AddPoint(BezierPoint{localPosition, handleIn, handleOut});
  }
  void ClearPoints();
  const std::vector<BezierPoint>& Points() const { return _points; }
  // Anchor positions in local space.
  Vector3 GetLocalPosition(int index) const { return GetPoint(index).position; }

  // Marks the length table stale (it is rebuilt on the next query).
  void SetDirty() { _dirty = true; }
  // The curve's world length (0 with fewer than two anchors).
  float Length() const;
  // The world point at fraction p of the length; the first anchor for p <=
  // 0 or a curve of zero length; the object's position with no anchors.
  Vector3 GetPointAt(float p) const;
  // The point of one segment at its own parameter t (0..1), in world space.
  Vector3 GetSegmentPoint(int segment, float t) const;
  int SegmentCount() const;

  // Serialised fields.
  std::vector<BezierPoint> _points;
  bool _close = false;

 private:
  void Refresh() const;
  Vector3 LocalSegmentPoint(int segment, float t) const;

  mutable bool _dirty = true;
  mutable Matrix4x4 _tableMatrix;
  mutable std::vector<float> _table;  // cumulative world length per sample
  mutable float _length = 0.0f;
};

}  // namespace Eng
