/*
 * Builds flat mesh data in growable arrays and copies it into engine meshes. The shape writers
 * append at the Start cursors: they reserve room, write points and index values offset by the
 * vertex cursor, then move the cursors on. A fill runs reset, append and tail clearing in that
 * order, because the whole-array copy ignores the cursors and would hand over leftovers. The
 * thick-line writers work on bare segments instead and carry direction and running length from one
 * piece to the next.
 */
#include "engine/geometry/mesh_buffer.h"

#include <algorithm>
#include <cmath>

#include "core/numeric/vector2_util.h"
#include "engine/geometry/segment_write.h"
#include "platform/engine/math/engine_math.h"

namespace Quarn {

using Eng::Vector2;
using Eng::Vector3;
using Quarn::detail::Put;

// triCount means triangles here but index values in EnsureCapacity: MeshBuffer(2, 1) holds 3
// values, so EnsureCapacity(4, 3) finds the triangle array long enough.
MeshBuffer::MeshBuffer(std::int32_t vertCount, std::int32_t triCount)
    : UVs(vertCount), Verts(vertCount), Tris(triCount * 3) {}

void MeshBuffer::EnsureCapacity(std::int32_t vertCount, std::int32_t triCount) {
  if (UVs.Length() < vertCount) {
    UVs = Segment<Vector2>(vertCount);
    Verts.Array = std::make_shared<std::vector<Vector3>>(static_cast<std::size_t>(vertCount));
  }
  Tris.EnsureCapacity(triCount);
}

void MeshBuffer::EnsureCapacityTriangleIndexesCount(std::int32_t vertCount, std::int32_t triCount) {
  EnsureCapacity(vertCount, triCount * 3);
}

void MeshBuffer::EnsureCapacityFromStart(std::int32_t vertCount, std::int32_t triCount) {
  UVs.EnsureCapacityFromStart(vertCount);
  Verts.EnsureCapacityFromStart(vertCount);
  Tris.EnsureCapacityFromStart(triCount);
}

void MeshBuffer::FillUnused() {
  // A negative cursor is raised to 0 first, since casting it to size_t would give a huge index and
  // the loops would clear nothing.
  const auto from = static_cast<std::size_t>(std::max(Verts.Start, 0));
  auto& verts = *Verts.Array;
  for (std::size_t i = from; i < verts.size(); ++i) verts[i] = Vector3();
  // The UV tail is measured from the vertex cursor because AddShape leaves UVs.Start where it was.
  // UVs below that position keep their old values.
  auto& uvs = *UVs.Array;
  for (std::size_t i = from; i < uvs.size(); ++i) uvs[i] = Vector2();
  auto& tris = *Tris.Array;
  for (std::size_t i = static_cast<std::size_t>(std::max(Tris.Start, 0)); i < tris.size(); ++i) tris[i] = 0;
}

void MeshBuffer::Reset() {
  UVs.Start = 0;
  Verts.Start = 0;
  Tris.Start = 0;
}

MeshBuffer& MeshBufferUtil::FillShape(MeshBuffer& buffer, const Polygon& polygon) {
  buffer.Reset();
  AddShape(buffer, polygon);
  buffer.FillUnused();
  return buffer;
}

MeshBuffer& MeshBufferUtil::FillShape(MeshBuffer& buffer, const PolygonSet& set) {
  buffer.Reset();
  AddShape(buffer, set);
  // Must follow AddShape: a smaller shape written over a larger one leaves old triangles behind
  // the cursor, and ToMesh would still pass them on.
  buffer.FillUnused();
  return buffer;
}

void MeshBufferUtil::AddShape(MeshBuffer& buffer, const Polygon& polygon) {
  const std::int32_t p0 = buffer.Verts.Start;
  const std::int32_t t0 = buffer.Tris.Start;
  // Outline and hole points are counted together so that one reservation covers both loops below.
  std::int32_t points = polygon.PointCount();
  for (std::int32_t h = 0; h < polygon.HolesCount(); ++h) points += polygon.GetHole(h)->PointCount();
  const auto& triangles = polygon.Triangles();
  const auto values = static_cast<std::int32_t>(triangles.size());
  buffer.EnsureCapacityFromStart(points, values);

  std::int32_t v = p0;
  for (std::int32_t j = 0; j < polygon.PointCount(); ++j) {
    const Vector2 p = polygon.GetPoint(j);
    Put(buffer.Verts, v++, Vector3(p.x, p.y, 0.0f));
  }
  // The polygon's values count from its own first point, so p0 shifts them to where its points
  // land. With 3 vertices already written, value 0 becomes 3.
  for (std::int32_t k = 0; k < values; ++k) Put(buffer.Tris, t0 + k, triangles[static_cast<std::size_t>(k)] + p0);
  for (std::int32_t h = 0; h < polygon.HolesCount(); ++h) {
    auto hole = polygon.GetHole(h);
    for (std::int32_t j = 0; j < hole->PointCount(); ++j) {
      const Vector2 p = hole->GetPoint(j);
      Put(buffer.Verts, v++, Vector3(p.x, p.y, 0.0f));
    }
  }
  // The cursors move only after the last write, so p0 and t0 stay valid as bases throughout; the
  // next shape starts right behind this one.
  buffer.Verts.Start = p0 + points;
  buffer.Tris.Start = t0 + values;
}

MeshBuffer& MeshBufferUtil::AddShape(MeshBuffer& buffer, const PolygonSet& set) {
  std::int32_t points = 0, triangles = 0;
  set.CalculatePointsAndTriangles(points, triangles);
  // Reserving the totals up front lets the arrays grow once; the polygon overload reserves again
  // from the advanced cursors.
  buffer.EnsureCapacityFromStart(points, triangles);
  for (const auto& polygon : set.Polygons()) AddShape(buffer, *polygon);
  return buffer;
}

void MeshBufferUtil::ToMesh(const MeshBuffer& buffer, Eng::Mesh& mesh) {
  mesh.Clear();
  mesh.SetVertices(*buffer.Verts.Array);
  mesh.SetTriangles(*buffer.Tris.Array);
  mesh.SetUv(*buffer.UVs.Array);
  mesh.RecalculateBounds();
}

void MeshBufferUtil::ToMesh(const MeshBuffer& buffer, Eng::Mesh& mesh, const Segment<Eng::Color>& colors) {
  mesh.Clear();
  mesh.SetVertices(*buffer.Verts.Array);
  mesh.SetTriangles(*buffer.Tris.Array);
  mesh.SetColors(*colors.Array);
  mesh.SetUv(*buffer.UVs.Array);
  mesh.RecalculateBounds();
}

void MeshBufferUtil::ToMeshPure(const MeshBuffer& buffer, Eng::Mesh& mesh) {
  mesh.Clear();
  const auto& verts = *buffer.Verts.Array;
  const auto& tris = *buffer.Tris.Array;
  const auto& uvs = *buffer.UVs.Array;
  // Clamps the cursor to 0 .. array size before viewing the front of the array. After AddShape
  // alone UVs.Start is still 0 in a reset buffer, so the mesh gets no UVs.
  auto first = [](const auto& array, std::int32_t count) {
    return std::span(array.data(), std::min(static_cast<std::size_t>(std::max(count, 0)), array.size()));
  };
  mesh.SetVertices(first(verts, buffer.Verts.Start));
  mesh.SetTriangles(first(tris, buffer.Tris.Start));
  mesh.SetUv(first(uvs, buffer.UVs.Start));
  mesh.RecalculateBounds();
}

// Writes only the vertex pair at the start of the segment. The pair at its end comes from the next
// call or from the closing step in _addLineToBuffer, so a call on its own leaves its triangles
// without their far corners.
void MeshBufferUtil::_writeLineSegment(float halfWidth, float uCoef, float vMin, float vMax,
                                       Segment<Vector3>& verts, Segment<Vector2>& uvs,
                                       Segment<std::int32_t>& tris, Vector2 start, Vector2 end,
                                       Vector2& direction, float& length) {
  const Vector2 s = end - start;
  const float segmentLength = s.Magnitude();
  const Vector2 e = s / segmentLength;
  const float a = Vector2Util::SignedAngle(direction, e);
  // Equals cos(a / 2), the same for left and right turns. Dividing halfWidth by it gives the mitre
  // length: for a 90 degree turn h is 0.7071, so a half width of 0.5 reaches 0.7071 to the corner.
  const float h = Eng::EngineMath::Sin((3.1415927f - a) * 0.5f);
  const float m = (e - direction).Magnitude();
  Vector2 o;
  // On a nearly straight joint e - direction is too short to give a bearing, so the right-hand
  // normal of the incoming direction is used: (1, 0) gives (0, -0.5) at half width 0.5. Otherwise
  // Sign(a) keeps o on the right-hand side for both turn directions.
  if (std::fabs(a) < 0.01f || h == 1.0f || m == 0.0f)
    o = Vector2(direction.y, -direction.x) * halfWidth;
  else
    o = (e - direction) / m * (halfWidth / h) * Eng::EngineMath::Sign(a);
  direction = e;
  const std::int32_t c = verts.Start;
  Put(verts, c, Vector3(start + o));
  Put(verts, c + 1, Vector3(start - o));
  Put(uvs, uvs.Start, Vector2(length * uCoef, vMax));
  Put(uvs, uvs.Start + 1, Vector2(length * uCoef, vMin));
  length += segmentLength;
  // c + 2 and c + 3 are the pair not yet written; neighbouring segments share it.
  const std::int32_t values[6] = {c, c + 2, c + 1, c + 1, c + 2, c + 3};
  for (int i = 0; i < 6; ++i) Put(tris, tris.Start + i, values[i]);
  verts.Start += 2;
  uvs.Start += 2;
  tris.Start += 6;
}

void MeshBufferUtil::_addLineToBuffer(float halfWidth, float uCoef, float vMin, float vMax,
                                      Segment<Vector3>& verts, Segment<Vector2>& uvs,
                                      Segment<std::int32_t>& tris, const Poly2Tri::IShape& shape,
                                      bool isClosed) {
  const std::int32_t count = shape.PointCount();
  if (count < 2) return;
  const std::int32_t firstVertex = verts.Start;
  // A closed line starts with the direction of its closing edge, so the first point is mitred like
  // the others. An open line starts with its own first direction, which makes the turn zero and
  // the end square.
  Vector2 direction = isClosed ? (shape.GetPoint(0) - shape.GetPoint(count - 1)).Normalized()
                               : (shape.GetPoint(1) - shape.GetPoint(0)).Normalized();
  float length = 0.0f;
  for (std::int32_t i = 1; i < count; ++i)
    _writeLineSegment(halfWidth, uCoef, vMin, vMax, verts, uvs, tris, shape.GetPoint(i - 1),
                      shape.GetPoint(i), direction, length);
  if (isClosed)
    _writeLineSegment(halfWidth, uCoef, vMin, vMax, verts, uvs, tris, shape.GetPoint(count - 1),
                      shape.GetPoint(0), direction, length);

  const std::int32_t c = verts.Start;
  // The closing pair is needed even when closed: the positions repeat, but U is now the full
  // length instead of 0, so the vertices can't be shared.
  if (isClosed) {
    Put(verts, c, (*verts.Array)[static_cast<std::size_t>(firstVertex)]);
    Put(verts, c + 1, (*verts.Array)[static_cast<std::size_t>(firstVertex + 1)]);
  } else {
    const Vector2 last = shape.GetPoint(count - 1);
    const Vector2 d = last - shape.GetPoint(count - 2);
    const Vector2 n = Vector2(d.y, -d.x).Normalized();
    Put(verts, c, Vector3(last + n * halfWidth));
    Put(verts, c + 1, Vector3(last - n * halfWidth));
  }
  Put(uvs, uvs.Start, Vector2(length * uCoef, vMax));
  Put(uvs, uvs.Start + 1, Vector2(length * uCoef, vMin));
  verts.Start += 2;
  uvs.Start += 2;
}

}  // namespace Quarn
