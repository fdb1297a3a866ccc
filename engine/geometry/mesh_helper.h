#pragma once
// Meshes from world-space outlines placed under a transform: quads from
// bounds, polygons from point arrays or from integer paths, and an outline
// cut by a scaled and shifted copy of itself (polygon clipping). The mesh
// lies in the transform's local space at the transform's depth; its
// triangles are the ear clipping of the world points (so a mirroring
// transform flips their facing).
//
// Integer paths are the clipping library's: coordinates are the world
// values times 1000, truncated toward zero (a value out of the library's
// range is clamped to it, NaN is 0).
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <clipper.hpp>

#include "platform/engine/math/bounds.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/render/mesh.h"
#include "platform/engine/scene/transform.h"

namespace Quarn::Engine {

class MeshHelper {
 public:
  MeshHelper() = delete;
  using Vector2 = Eng::Vector2;
  using Vector3 = Eng::Vector3;
  using Bounds = Eng::Bounds;
  using Transform = Eng::Transform;
  using MeshHandle = Eng::Handle<Eng::Mesh>;
  using IntPoint = ClipperLib::IntPoint;
  using IntPath = ClipperLib::Path;
  using IntPaths = ClipperLib::Paths;

  // The outline (min.x, min.y), (min.x, max.y), (max.x, max.y), (max.x,
  // min.y) of the world bounds; with assignUV, UVs (0,0), (0,1), (1,1), (1,0).
  static MeshHandle CreateQuadMesh2D(const Transform& transform, const Bounds& worldBounds, bool assignUV);
  // The same outline as local vertices, ear-clipped; no UVs.
  static MeshHandle CreateQuadMesh2D(const Bounds& localBounds);
  // With assignUV, each vertex's place in the box of the mesh's vertices.
  static MeshHandle CreatePolygonMesh2D(const Transform& transform, std::span<const Vector2> worldPoints,
                                        bool assignUV);
  // Every path (coordinates / 1000) triangulated on its own and appended in
  // order; an empty list is an argument-out-of-range error.
  static MeshHandle CreatePolygonMesh2D(const Transform& transform, const IntPaths& paths, bool assignUV);
  // The outline minus (its copy scaled about the bounds' centre and
  // shifted, even-odd with each half of its bounds), upper half then lower
  // half; a half whose clipping fails adds nothing. No UVs, no colours.
  static MeshHandle CreateInnerShadowPolygonMesh2D(const Transform& transform,
                                                   std::span<const Vector2> worldPoints, Vector2 scale,
                                                   Vector2 offset);

  // The x-y box of the vertices (z of the centre from the first vertex, size
  // z 0); an empty array is an index-out-of-range error.
  static Bounds GetBounds(std::span<const Vector3> vertices);
  // The x-y box of the points (z 0); fewer than two points is an
  // index-out-of-range error.
  static Bounds GetBounds(std::span<const Vector2> points);
  // [0] the part of the box above the point's height, [1] the part below.
  static std::array<std::vector<Vector2>, 2> GetHalfBoxes(const Bounds& box, Vector2 point);

  // The integer point of a world point (x 1000, truncated toward zero).
  static IntPoint ToIntPoint(Vector2 point);
};

class MeshUtil {
 public:
  MeshUtil() = delete;
  // The cube of GeometryUtil::CreateCube.
  static Eng::Handle<Eng::Mesh> CreateCube(float size);
  // One colour per vertex, all the given one.
  static void SetAllVertexColors(Eng::Mesh& mesh, Eng::Color color);
};

}  // namespace Quarn::Engine
