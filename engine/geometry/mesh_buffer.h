#pragma once
// A reusable vertex, UV and triangle buffer for procedural meshes. Each
// slice's Start is its write cursor (entries written so far); Count is not
// used. Arrays grow only when a write needs room, FillUnused neutralises
// the tail (vertices at the origin, triangle values 0: degenerate
// triangles) and ToMesh hands the whole arrays over; ToMeshPure copies
// exact sizes instead.
#include <cstdint>
#include <functional>
#include <type_traits>

#include "core/numeric/integer2.h"
#include "core/numeric/segment.h"
#include "engine/geometry/shape.h"
#include "engine/geometry/shape_pool.h"
#include "engine/geometry/shape_util.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/render/mesh.h"

namespace Quarn {

class MeshBuffer {
 public:
  MeshBuffer(std::int32_t vertCount, std::int32_t triCount);

  Segment<Eng::Vector2> UVs;
  Segment<Eng::Vector3> Verts;
  Segment<std::int32_t> Tris;

  // A UV array shorter than vertCount: new UV and vertex arrays of
  // vertCount (contents dropped); a triangle array shorter than triCount:
  // a new one of triCount. Cursors unchanged.
  void EnsureCapacity(std::int32_t vertCount, std::int32_t triCount);
  // The same with triCount * 3 for the triangle array.
  void EnsureCapacityTriangleIndexesCount(std::int32_t vertCount, std::int32_t triCount);
  // Room for vertCount more UVs and vertices and triCount more triangle
  // values after the cursors (a short slice grows, keeping its contents).
  void EnsureCapacityFromStart(std::int32_t vertCount, std::int32_t triCount);
  // Zeroes the vertices from Verts.Start to the end, the UVs at the same
  // positions to the end of the UV array, the triangle values from Tris.Start.
  void FillUnused();
  // All cursors 0.
  void Reset();
};

class MeshBufferUtil {
 public:
  MeshBufferUtil() = delete;
  using Polygon = Poly2Tri::Polygon;
  using PolygonSet = Poly2Tri::PolygonSet;

  // Cursors 0, AddShape, FillUnused.
  static MeshBuffer& FillShape(MeshBuffer& buffer, const Polygon& polygon);
  static MeshBuffer& FillShape(MeshBuffer& buffer, const PolygonSet& set);
  // Appends one triangulated polygon: its outline, then its holes' points
  // as vertices (x, y, 0), its triangle values offset by the vertex cursor;
  // UVs untouched.
  static void AddShape(MeshBuffer& buffer, const Polygon& polygon);
  // Room for the set's totals, then every polygon in order.
  static MeshBuffer& AddShape(MeshBuffer& buffer, const PolygonSet& set);
  // The triangulated islands of the tile rectangle min .. max appended; the
  // polygon set goes back to its pool even when a step fails.
  template <class C>
  static void AddShapesFromGrid(MeshBuffer& buffer, Integer2 min, Integer2 max, C context,
                                const std::type_identity_t<std::function<bool(Integer2, C)>>& checker) {
    auto set = Geometry::ShapePool::NewSet();
    try {
      Geometry::ShapeUtil::FillFromIslands<C>(*set, min, max, std::move(context), checker, nullptr);
      AddShape(buffer, *set);
    } catch (...) {
      set->Dispose();
      throw;
    }
    set->Dispose();
  }
  // Reset, AddShapesFromGrid, FillUnused.
  template <class C>
  static void FillShapesFromGrid(MeshBuffer& buffer, Integer2 min, Integer2 max, C context,
                                 const std::type_identity_t<std::function<bool(Integer2, C)>>& checker) {
    buffer.Reset();
    AddShapesFromGrid<C>(buffer, min, max, std::move(context), checker);
    buffer.FillUnused();
  }

  // Clears the mesh; vertices, triangles and UVs from the whole arrays;
  // bounds recalculated.
  static void ToMesh(const MeshBuffer& buffer, Eng::Mesh& mesh);
  // The same, with the whole colour array set between triangles and UVs.
  static void ToMesh(const MeshBuffer& buffer, Eng::Mesh& mesh, const Segment<Eng::Color>& colors);
  // Clears the mesh; copies of exactly the written vertices, triangle
  // values and UVs; bounds recalculated.
  static void ToMeshPure(const MeshBuffer& buffer, Eng::Mesh& mesh);

  // A thick polyline along the shape's outline: two vertices per point
  // (right-hand side first, with vMax), mitred joins, two triangles per
  // segment, and a closing pair; the texture runs along the line at uCoef
  // per unit of length. The caller gives room for 2 (count + 1) vertices
  // and UVs and 6 count triangle values from the cursors, which advance.
  // (Kept for the toolkit; nothing in the application calls it.)
  static void _addLineToBuffer(float halfWidth, float uCoef, float vMin, float vMax,
                               Segment<Eng::Vector3>& verts, Segment<Eng::Vector2>& uvs,
                               Segment<std::int32_t>& tris, const Poly2Tri::IShape& shape, bool isClosed);

 private:
  static void _writeLineSegment(float halfWidth, float uCoef, float vMin, float vMax,
                                Segment<Eng::Vector3>& verts, Segment<Eng::Vector2>& uvs,
                                Segment<std::int32_t>& tris, Eng::Vector2 start, Eng::Vector2 end,
                                Eng::Vector2& direction, float& length);
};

}  // namespace Quarn
