/*
 * Implements the containment, overlap and mapping queries of rectangles and axis-aligned boxes by
 * comparing or clamping each axis on its own. Rectangles may have negative sizes, which the
 * allowInverse overloads handle.
 */
#include "platform/engine/math/bounds.h"
#include "platform/engine/math/engine_math.h"
#include "platform/engine/math/rect.h"

namespace Eng {

namespace {
// Works on a copy. With x = 5 and width = -3, SetXMin(2) leaves width 0 and SetXMax(5) makes it 3;
// the old minimum is saved first because SetXMin overwrites it.
Rect OrderMinMax(Rect r) {
  if (r.XMin() > r.XMax()) {
    const float t = r.XMin();
    r.SetXMin(r.XMax());
    r.SetXMax(t);
  }
  if (r.YMin() > r.YMax()) {
    const float t = r.YMin();
    r.SetYMin(r.YMax());
    r.SetYMax(t);
  }
  return r;
}
}  // namespace

bool Rect::Contains(Vector3 point, bool allowInverse) const {
  if (!allowInverse) return Contains(point);
  // A mirrored axis still includes its origin edge and excludes the far one: x = 5 with width -3
  // holds 2 < x <= 5.
  const bool xAxis = (_width < 0.0f && point.x <= XMin() && point.x > XMax()) ||
                     (_width >= 0.0f && point.x >= XMin() && point.x < XMax());
  const bool yAxis = (_height < 0.0f && point.y <= YMin() && point.y > YMax()) ||
                     (_height >= 0.0f && point.y >= YMin() && point.y < YMax());
  return xAxis && yAxis;
}

bool Rect::Overlaps(const Rect& other, bool allowInverse) const {
  if (!allowInverse) return Overlaps(other);
  return OrderMinMax(*this).Overlaps(OrderMinMax(other));
}

Vector2 Rect::NormalizedToPoint(const Rect& rect, Vector2 n) {
  return {EngineMath::Lerp(rect.XMin(), rect.XMax(), n.x),
          EngineMath::Lerp(rect.YMin(), rect.YMax(), n.y)};
}
Vector2 Rect::PointToNormalized(const Rect& rect, Vector2 p) {
  return {EngineMath::InverseLerp(rect.XMin(), rect.XMax(), p.x),
          EngineMath::InverseLerp(rect.YMin(), rect.YMax(), p.y)};
}

// Both faces count as inside, unlike the maximum edges of Rect.
bool Bounds::Contains(Vector3 p) const {
  const Vector3 lo = Min(), hi = Max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// Boxes that merely touch do intersect, unlike Rect::Overlaps.
bool Bounds::Intersects(const Bounds& o) const {
  const Vector3 lo = Min(), hi = Max(), olo = o.Min(), ohi = o.Max();
  return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z &&
         hi.z >= olo.z;
}

Vector3 Bounds::ClosestPoint(Vector3 p) const {
  const Vector3 lo = Min(), hi = Max();
  return {EngineMath::Clamp(p.x, lo.x, hi.x), EngineMath::Clamp(p.y, lo.y, hi.y),
          EngineMath::Clamp(p.z, lo.z, hi.z)};
}

// A point inside clamps to itself, giving 0.
float Bounds::SqrDistance(Vector3 p) const {
  return Vector3::SqrDistance(ClosestPoint(p), p);
}

}  // namespace Eng
