/*
 * Builds flat meshes from 2D outlines, boxes and integer paths. World points are moved into a
 * transform's local space, triangulated and, on request, given UVs from their bounding box. The
 * inner shadow goes through integer paths in thousandths of a unit, because the clipping library
 * works on integers, and its results come back through the path overload of the polygon builder.
 * Bounds and half boxes are computed here too and feed both the UVs and the clipping.
 */
#include "engine/geometry/mesh_helper.h"

#include <cmath>

#include "engine/geometry/geometry_util.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Engine {

using Eng::Bounds;
using Eng::Mesh;
using Eng::Vector2;
using Eng::Vector3;
using MeshHandle = MeshHelper::MeshHandle;

namespace {

// Adds the world points as local vertices at the transform's depth and
// their ear-clipped triangles (offset by the vertices already there when
// additive); bounds recalculated.
void CreateVertexAndTrianglesFromPath2D(Mesh& mesh, const Eng::Transform& transform,
                                        std::span<const Vector2> worldPoints, bool additive) {
  // 2D points carry no depth, so the transform's own z is used; for an unrotated transform that
  // gives local z 0.
  const float z = transform.Position().z;
  std::vector<Vector3> vertices;
  int base = 0;
  if (additive) {
    // Works on a copy, since the setter replaces the mesh's vertices; the old ones must come first
    // or the existing triangles would point at the wrong places.
    vertices = mesh.Vertices();
    base = static_cast<int>(vertices.size());
  }
  for (const Vector2& p : worldPoints) vertices.push_back(transform.InverseTransformPoint(Vector3(p.x, p.y, z)));
  mesh.SetVertices(std::move(vertices));

  std::vector<int> triangles;
  if (additive) triangles = mesh.Triangles();
  // Triangulation sees the world points, not the local ones. That works because only their indices
  // are used, and the vertices were added in the same order.
  for (int v : GeometryUtil::Triangulate(worldPoints)) triangles.push_back(v + base);
  mesh.SetTriangles(triangles);
  mesh.RecalculateBounds();
}

std::vector<Vector2> FromIntPath(const MeshHelper::IntPath& path) {
  std::vector<Vector2> points;
  points.reserve(path.size());
  for (const auto& p : path)
    points.emplace_back(static_cast<float>(p.X) / 1000.0f, static_cast<float>(p.Y) / 1000.0f);
  return points;
}

ClipperLib::cInt ToInt(float value) {
  const double scaled = static_cast<double>(value * 1000.0f);
  // NaN fails both comparisons below and would reach the integer cast, which is undefined for it.
  if (std::isnan(scaled)) return 0;
  const double limit = static_cast<double>(ClipperLib::hiRange);
  // Values out of range are pinned to the largest coordinate Clipper accepts, as it throws on
  // larger ones and the cast could overflow.
  if (scaled >= limit) return ClipperLib::hiRange;
  if (scaled <= -limit) return -ClipperLib::hiRange;
  return static_cast<ClipperLib::cInt>(scaled);  // truncation toward zero
}

MeshHelper::IntPath ToIntPath(std::span<const Vector2> points) {
  MeshHelper::IntPath path;
  path.reserve(points.size());
  for (const Vector2& p : points) path.push_back(MeshHelper::ToIntPoint(p));
  return path;
}

}  // namespace

MeshHelper::IntPoint MeshHelper::ToIntPoint(Vector2 point) { return IntPoint(ToInt(point.x), ToInt(point.y)); }

MeshHandle MeshHelper::CreateQuadMesh2D(const Transform& transform, const Bounds& worldBounds, bool assignUV) {
  const Vector3 min = worldBounds.Min();
  const Vector3 max = worldBounds.Max();
  // Runs from the lower left corner up, across and down. The UV list below relies on this order,
  // as vertices are stored in outline order.
  const Vector2 outline[4] = {{min.x, min.y}, {min.x, max.y}, {max.x, max.y}, {max.x, min.y}};
  MeshHandle mesh = Mesh::Create();
  CreateVertexAndTrianglesFromPath2D(*mesh, transform, outline, false);
  if (assignUV) mesh->SetUv(std::vector<Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  return mesh;
}

MeshHandle MeshHelper::CreateQuadMesh2D(const Bounds& localBounds) {
  const Vector3 min = localBounds.Min();
  const Vector3 max = localBounds.Max();
  const Vector2 outline[4] = {{min.x, min.y}, {min.x, max.y}, {max.x, max.y}, {max.x, min.y}};
  MeshHandle mesh = Mesh::Create();
  std::vector<Vector3> vertices;
  // The box is already in local space, so there is no transform; its depth is dropped and z is 0.
  for (const Vector2& p : outline) vertices.emplace_back(p.x, p.y, 0.0f);
  mesh->SetVertices(std::move(vertices));
  mesh->SetTriangles(GeometryUtil::Triangulate(outline));
  mesh->RecalculateBounds();
  return mesh;
}

MeshHandle MeshHelper::CreatePolygonMesh2D(const Transform& transform, std::span<const Vector2> worldPoints,
                                           bool assignUV) {
  MeshHandle mesh = Mesh::Create();
  CreateVertexAndTrianglesFromPath2D(*mesh, transform, worldPoints, false);
  if (assignUV) {
    const auto& vertices = mesh->Vertices();
    // Measured on the local vertices, so the UVs follow the object's own axes. An empty outline
    // throws here, but only when UVs are asked for.
    const Bounds b = GetBounds(vertices);
    const Vector3 bMin = b.Min();
    const Vector3 size = b.Size();
    std::vector<Vector2> uvs;
    uvs.reserve(vertices.size());
    // Maps the bounding box to 0 .. 1 on both axes: in a box 2 wide and 4 high with its minimum at
    // the origin, (2, 4) becomes (1, 1).
    for (const Vector3& v : vertices) uvs.emplace_back((v.x - bMin.x) / size.x, (v.y - bMin.y) / size.y);
    mesh->SetUv(uvs);
  }
  return mesh;
}

MeshHandle MeshHelper::CreatePolygonMesh2D(const Transform& transform, const IntPaths& paths, bool assignUV) {
  if (paths.empty()) throw System::ArgumentOutOfRangeException("index");
  MeshHandle mesh = Mesh::Create();
  // The first path fills the new mesh and later ones append to it. Paths are triangulated one by
  // one and share no vertices.
  for (std::size_t i = 0; i < paths.size(); ++i)
    CreateVertexAndTrianglesFromPath2D(*mesh, transform, FromIntPath(paths[i]), i > 0);
  if (assignUV) {
    const auto& vertices = mesh->Vertices();
    const Bounds b = GetBounds(vertices);
    const Vector3 bMin = b.Min();
    const Vector3 size = b.Size();
    std::vector<Vector2> uvs;
    uvs.reserve(vertices.size());
    for (const Vector3& v : vertices)
      uvs.emplace_back(bMin.x + (v.x - bMin.x) / size.x, bMin.y + (v.y - bMin.y) / size.y);
    mesh->SetUv(uvs);
  }
  return mesh;
}

// Subtracts a scaled and shifted copy of the outline from the outline itself, once for each half
// of its bounding box, and collects what remains. Needs at least two points, since GetBounds
// throws on fewer.
MeshHandle MeshHelper::CreateInnerShadowPolygonMesh2D(const Transform& transform,
                                                      std::span<const Vector2> worldPoints, Vector2 scale,
                                                      Vector2 offset) {
  const IntPath subject = ToIntPath(worldPoints);
  const Bounds b = GetBounds(worldPoints);
  const Vector3 c = b.Center();
  std::vector<Vector2> shifted;
  shifted.reserve(worldPoints.size());
  // Scales about the centre of the bounds, then shifts: with centre 2, scale 1 and offset 10, x 4
  // goes to 14.
  for (const Vector2& p : worldPoints)
    shifted.emplace_back(offset.x + (c.x + (p.x - c.x) * scale.x), offset.y + (c.y + (p.y - c.y) * scale.y));
  const IntPath clip = ToIntPath(shifted);
  const auto halves = GetHalfBoxes(b, Vector2(c.x, c.y));

  IntPaths result;
  for (const auto& half : halves) {
    // A new clipper for each half, so the paths of the first pass don't stay in the second.
    ClipperLib::Clipper clipper;
    clipper.AddPath(subject, ClipperLib::ptSubject, true);
    clipper.AddPath(clip, ClipperLib::ptClip, true);
    // Copy and half box are both clip paths under the even-odd rule, so they cut where exactly one
    // of them covers the subject, and not where they overlap.
    clipper.AddPath(ToIntPath(half), ClipperLib::ptClip, true);
    IntPaths solution;
    if (clipper.Execute(ClipperLib::ctDifference, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd))
      result.insert(result.end(), solution.begin(), solution.end());
  }
  // If both passes leave nothing, result is empty and this call throws ArgumentOutOfRangeException
  // instead of returning an empty mesh.
  return CreatePolygonMesh2D(transform, result, false);
}

Bounds MeshHelper::GetBounds(std::span<const Vector3> vertices) {
  if (vertices.empty()) throw System::IndexOutOfRangeException();
  float minX = vertices[0].x, maxX = vertices[0].x, minY = vertices[0].y, maxY = vertices[0].y;
  for (const Vector3& v : vertices) {
    minX = std::min(minX, v.x);
    maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y);
    maxY = std::max(maxY, v.y);
  }
  // Flat by design of the size: depth is 0 and the centre takes the first vertex's z, whatever the
  // others have.
  return Bounds(Vector3((minX + maxX) / 2.0f, (minY + maxY) / 2.0f, vertices[0].z),
                Vector3(maxX - minX, maxY - minY, 0.0f));
}

Bounds MeshHelper::GetBounds(std::span<const Vector2> points) {
  // Unlike the 3D overload this one needs two points; a single point throws.
  if (points.size() < 2) throw System::IndexOutOfRangeException();
  float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
  for (const Vector2& p : points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return Bounds(Vector3((minX + maxX) / 2.0f, (minY + maxY) / 2.0f, 0.0f),
                Vector3(maxX - minX, maxY - minY, 0.0f));
}

// Splits the box along the horizontal line through point, upper half first. Only point.y is used,
// and it isn't checked against the box.
std::array<std::vector<Vector2>, 2> MeshHelper::GetHalfBoxes(const Bounds& box, Vector2 point) {
  const Vector3 min = box.Min();
  const Vector3 max = box.Max();
  return {std::vector<Vector2>{{min.x, point.y}, {max.x, point.y}, {max.x, max.y}, {min.x, max.y}},
          std::vector<Vector2>{{min.x, point.y}, {max.x, point.y}, {max.x, min.y}, {min.x, min.y}}};
}

Eng::Handle<Mesh> MeshUtil::CreateCube(float size) { return GeometryUtil::CreateCube(size); }

void MeshUtil::SetAllVertexColors(Mesh& mesh, Eng::Color color) {
  mesh.SetColors(std::vector<Eng::Color>(static_cast<std::size_t>(mesh.VertexCount()), color));
}

}  // namespace Quarn::Engine
