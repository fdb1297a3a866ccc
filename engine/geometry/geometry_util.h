#pragma once
// The application's low-level mesh conventions: quads in the z = 0 plane,
// x right and y up, vertices in the order bottom-left, top-left,
// bottom-right, top-right, triangles (0, 1, 3), (0, 3, 2) (clockwise seen
// from -z, the front face), written normals (0, 0, -1).
//
// Fills write into array slices (Segment<T>): vertex i goes to position
// Start + i of every slice given and triangle values are vertex numbers of
// the whole array (verts.Start + i); a normals slice without an array
// writes no normals. A fill never grows a slice: writing past an array is
// the caller's error (an index-out-of-range error here, never a write out
// of bounds). Builders push a fill into a mesh through shared scratch
// slices; meshes come from a pool; both are per device.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/collections/array.h"
#include "core/numeric/segment.h"
#include "core/pooling/resource_pool.h"
#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/mesh.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/scene/scene_object.h"

namespace Quarn::Engine {

class GeometryUtil {
 public:
  GeometryUtil() = delete;

  using Vector2 = Eng::Vector2;
  using Vector3 = Eng::Vector3;
  using Matrix4x4 = Eng::Matrix4x4;
  using Mesh = Eng::Mesh;
  using MeshHandle = Eng::Handle<Eng::Mesh>;
  using CombineInstance = Eng::CombineInstance;
  template <class T>
  using Segment = Quarn::Segment<T>;

  // --- shared scratch and pool (per device) -----------------------------

  // Capacity 16; not used by any operation here.
  static Collections::Array<CombineInstance>& CombinesBuffer();
  // Records of one, two and three sources (no mesh, identity matrix at
  // first), reused by every CombineMeshes of that arity.
  static std::vector<CombineInstance>& InstanceArray1();
  static std::vector<CombineInstance>& InstanceArray2();
  static std::vector<CombineInstance>& InstanceArray3();
  static Segment<Vector3>& Verts4();
  static Segment<Vector3>& Norms4();
  static Segment<Vector2>& Uvs4();
  static Segment<int>& Tris6();
  // A slice without an array: no normals written.
  static const Segment<Vector3>& NullVector3();

  // The most recently returned free mesh, else a new empty one.
  static MeshHandle GetMesh();
  // Clears the mesh, then returns it to the pool.
  static void ReturnMesh(const MeshHandle& mesh);
  // The filter's shared mesh, cleared; without one, a mesh from GetMesh(),
  // cleared and set as the shared mesh.
  static MeshHandle GetOrCreateMesh(Eng::MeshFilter& filter);
  static MeshHandle GetOrCreateMesh(Eng::SceneObject& sceneObject);
  // The unit quad (-0.5 .. 0.5, UVs 0 .. 1) made on first read.
  static MeshHandle QuadOne();

  // --- quad fills ----------------------------------------------------------

  // The base fill: UVs (uMin, vMin), (uMin, vMax), (uMax, vMin), (uMax, vMax).
  static void FillQuad(float xMin, float xMax, float yMin, float yMax, float uMin, float uMax,
                       float vMin, float vMax, const Segment<Vector3>& verts,
                       const Segment<Vector3>& norms, const Segment<Vector2>& uvs,
                       const Segment<int>& tris);
  static void FillQuad(float xMin, float xMax, float yMin, float yMax, float uMin, float uMax,
                       float vMin, float vMax, const Segment<Vector3>& verts,
                       const Segment<Vector2>& uvs, const Segment<int>& tris);
  // The base fill from 2-D corners (uMin holds uMin and vMin, uMax holds
  // uMax and vMax); the normals slice is left untouched.
  static void FillQuad(Vector2 min, Vector2 max, Vector2 uMin, Vector2 uMax,
                       const Segment<Vector3>& verts, const Segment<Vector3>& norms,
                       const Segment<Vector2>& uvs, const Segment<int>& tris);
  // The corner-UV fill: uv0 .. uv3 go round the quad bottom-left, top-left,
  // top-right, bottom-right (vertex 2 gets uv3, vertex 3 uv2).
  static void FillQuad(float xMin, float xMax, float yMin, float yMax, Vector2 uv0, Vector2 uv1,
                       Vector2 uv2, Vector2 uv3, const Segment<Vector3>& verts,
                       const Segment<Vector3>& norms, const Segment<Vector2>& uvs,
                       const Segment<int>& tris);
  static void FillQuad(float xMin, float xMax, float yMin, float yMax, Vector2 uv0, Vector2 uv1,
                       Vector2 uv2, Vector2 uv3, const Segment<Vector3>& verts,
                       const Segment<Vector2>& uvs, const Segment<int>& tris);
  // The corner-UV fill with all UVs (0, 0), written into the shared Uvs4.
  static void FillQuad(float xMin, float xMax, float yMin, float yMax, const Segment<Vector3>& verts,
                       const Segment<int>& tris);

  // --- quad meshes -----------------------------------------------------------

  // Base fill into the scratch; sets vertices, UVs, triangles; with the
  // flag, recalculates normals, then bounds.
  static void CreateQuad(Mesh& mesh, float xMin, float xMax, float yMin, float yMax, float uMin,
                         float uMax, float vMin, float vMax, bool updateBoundAndNormals);
  // UVs all (0, 0) and normals (0, 0, -1): sets vertices, normals, UVs, triangles.
  static void CreateQuad(Mesh& mesh, float xMin, float xMax, float yMin, float yMax,
                         bool updateBoundAndNormals);
  static void CreateQuad(Mesh& mesh, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax,
                         bool updateBoundAndNormals);
  // Reuses the referenced object's mesh (cleared) when it is alive; else
  // makes an object named `name` with a mesh filter (a new empty mesh) and
  // a mesh renderer and stores it in the reference. Then the unit-UV quad.
  static void CreateQuad(Eng::Handle<Eng::SceneObject>& rectangleObject,
                         const std::string& name, float xMin, float xMax, float yMin, float yMax);

  // A quad cut by the vertical lines x1 and x2: eight vertices in four
  // columns (bottom before top), UV columns minU, u1, u2, maxU.
  static void CreateQuad3(float xMin, float xMax, float yMin, float yMax, float x1, float x2,
                          float minU, float maxU, float minV, float maxV, float u1, float u2,
                          const Segment<Vector3>& verts, const Segment<Vector3>& norms,
                          const Segment<Vector2>& uvs, const Segment<int>& tris);
  // Into the shared eight-vertex scratch; sets vertices, UVs, triangles;
  // recalculates the bounds (never the normals).
  static void CreateQuad3(Mesh& mesh, float xMin, float xMax, float yMin, float yMax, float x1,
                          float x2, float minU, float maxU, float minV, float maxV, float u1, float u2);

  // A grid of slicesHorizontal x slicesVertical quads, rows bottom first,
  // positions by repeated addition; triangle values are plain vertex
  // numbers (not offset by verts.Start). Sets verts.Count and tris.Count.
  static void FillQuadSliced(float xMin, float xMax, float yMin, float yMax, int slicesHorizontal,
                             int slicesVertical, float uMin, float uMax, float vMin, float vMax,
                             Segment<Vector3>& verts, const Segment<Vector3>& norms,
                             const Segment<Vector2>& uvs, Segment<int>& tris);
  // New arrays of (h + 2)(v + 2) vertices and UVs and (6h + 6)(v + 1)
  // triangle values, the sliced fill, the distortion on every written
  // vertex, all arrays set (the unwritten tail stays zero: degenerate
  // triangles on vertex 0); with the flag, normals then bounds.
  static void CreateSlicedQuad(Mesh& mesh, float xMin, float xMax, float yMin, float yMax,
                               int slicesHorizontal, int slicesVertical, float uMin, float uMax,
                               float vMin, float vMax, bool updateBoundAndNormals,
                               const std::function<Vector3(Vector3)>& distortion = nullptr);

  // --- strips, cubes, combining --------------------------------------------

  // Pairs (0, 1), (2, 3), ... along a line; for m = 1, 2, ... while 2m <
  // vertsCount writes 2m, 2m-1, 2m-2, 2m+1, 2m-1, 2m at 6m (entries 0..5
  // are not written).
  static void CreateTrianglesStrip(std::vector<int>& triangles, int vertsCount);
  // vertCount * 6 entries filled by CreateTrianglesStrip(array, vertCount * 2).
  static std::vector<int> GenerateTriangleLine(int vertCount);
  // A new cube of half edge `size`; normals, then bounds recalculated.
  static MeshHandle CreateCube(float size);
  static void CombineMeshes(Mesh& mesh, const MeshHandle& mesh1, const Matrix4x4& transform1,
                            bool mergeSubMeshes);
  static void CombineMeshes(Mesh& mesh, const MeshHandle& mesh1, const Matrix4x4& transform1,
                            const MeshHandle& mesh2, const Matrix4x4& transform2, bool mergeSubMeshes);
  static void CombineMeshes(Mesh& mesh, const MeshHandle& mesh1, const Matrix4x4& transform1,
                            const MeshHandle& mesh2, const Matrix4x4& transform2,
                            const MeshHandle& mesh3, const Matrix4x4& transform3, bool mergeSubMeshes);

  // The shared mesh of the mesh filter on the referenced renderer's object
  // when the renderer is alive; otherwise a new object with a mesh filter
  // and a mesh renderer (stored in the reference, given `material`) whose
  // filter gets a new mesh. Then vertices = points and triangles (the mesh
  // is not cleared first), bounds, then normals recalculated.
  static MeshHandle CreateMeshIfNeeded(Eng::Handle<Eng::MeshRenderer>& renderer,
                                       std::span<const int> triangles, std::span<const Vector3> points,
                                       const Eng::Handle<Eng::Material>& material);

  // --- polygons ----------------------------------------------------------------

  // (angleCount - 2) * 3.141593 / angleCount in single precision.
  static float GetAngleOfPolygon(int angleCount);
  // Ear clipping of a simple polygon: triangles clockwise with y up
  // whatever the input's orientation; fewer than three points give none; a
  // ring on which no ear is found within 2 * n attempts gives the triangles
  // found so far, clockwise as a complete result (a warning is logged).
  static std::vector<int> Triangulate(std::span<const Vector2> points);

  // --- 2-D box colliders -------------------------------------------------------

  // The world x and y of the collider's corners (offset +- size / 2, z 0)
  // through its transform (rotation and scale honoured).
  static void GetWorldBounds(const Eng::BoxCollider2D& collider, Vector2& bottomLeft, Vector2& topRight);
  // The two world corners in the collider transform's space: size = their
  // difference (x, y); offset always (0, 0).
  static void GetLocalSize(const Eng::BoxCollider2D& collider, Vector2 bottomLeft, Vector2 topRight,
                           Vector2& size, Vector2& offset);
};

}  // namespace Quarn::Engine
