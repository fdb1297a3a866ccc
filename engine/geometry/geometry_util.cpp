/*
 * Computes vertices, UVs and triangle indices for quads, grids, strips, a cube and polygons, and
 * hands many of them to meshes. Fill functions write into slices chosen by the caller, while the
 * plain quad builders run a fill into scratch arrays kept in one per-device state and set those
 * arrays on the mesh at once. The next builder overwrites the same scratch, so its contents matter
 * only until then. Combining reuses per-device records in the same way, and that state also holds
 * the mesh pool and the cached unit quad. Triangulation and the collider helpers use none of it.
 */
#include "engine/geometry/geometry_util.h"

#include <algorithm>

#include "engine/engine_util.h"
#include "engine/geometry/segment_write.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/math/engine_math.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Engine {

using Eng::CombineInstance;
using Eng::Mesh;
using Eng::Vector2;
using Eng::Vector3;
using MeshHandle = GeometryUtil::MeshHandle;

namespace {

// The per-device scratch, combine records and mesh pool.
struct GeometryState {
  Collections::Array<CombineInstance> combinesBuffer{16};
  // CombineMeshes hands over the whole vector, so its length is the number of sources combined.
  // Resizing one of these would change what the overload of that arity combines.
  std::vector<CombineInstance> instances1 = Records(1);
  std::vector<CombineInstance> instances2 = Records(2);
  std::vector<CombineInstance> instances3 = Records(3);
  // The factory runs when the pool has no free mesh to give.
  Pooling::ResourcePool<Mesh> meshPool{[](auto&) { return Mesh::Create(); }, 16, 0};
  // Empty until QuadOne() is first called on this device, then kept.
  MeshHandle quadOne;
  // Room for exactly one quad: four corners and two triangles.
  Segment<Vector3> verts4{4}, norms4{4};
  Segment<Vector2> uvs4{4};
  Segment<int> tris6{6};
  // Room for the quad cut in three: four columns of two vertices, and three quads of six indices,
  // which gives 18.
  Segment<Vector3> verts8{8}, norms8{8};
  Segment<Vector2> uvs8{8};
  Segment<int> tris18{18};
  // Left without an array on purpose: the fills test norms.Array and skip normals when it is null.
  // Giving this slice an array would make the overloads without normals start writing into it.
  Segment<Vector3> nullVector3;

  // Transforms start as identity, so a record reached through the InstanceArray accessors has a
  // usable matrix before anyone sets one.
  static std::vector<CombineInstance> Records(int n) {
    std::vector<CombineInstance> records(static_cast<std::size_t>(n));
    for (auto& r : records) r.transform = Eng::Matrix4x4::Identity();
    return records;
  }
};

// Looks the state up on the current device at each call. References taken from it belong to that
// device, so fetch them again rather than keeping them across a device change.
GeometryState& State() { return Eng::Device::Current().Slot<GeometryState>(); }

using Quarn::detail::Put;

const Vector3 kNormal(0.0f, 0.0f, -1.0f);

void WriteQuadCorners(float xMin, float xMax, float yMin, float yMax, const Segment<Vector3>& verts,
                      const Segment<Vector3>& norms, const Segment<int>& tris) {
  const int s = verts.Start;
  Put(verts, s + 0, Vector3(xMin, yMin, 0.0f));
  Put(verts, s + 1, Vector3(xMin, yMax, 0.0f));
  Put(verts, s + 2, Vector3(xMax, yMin, 0.0f));
  Put(verts, s + 3, Vector3(xMax, yMax, 0.0f));
  if (norms.Array)
    for (int i = 0; i < 4; ++i) Put(norms, norms.Start + i, kNormal);
  // Both triangles share the diagonal from bottom-left (0) to top-right (3) and run clockwise with
  // y up, which agrees with kNormal pointing to -z. Swapping two entries of one triangle would
  // turn it away from the viewer.
  const int order[6] = {0, 1, 3, 0, 3, 2};
  for (int i = 0; i < 6; ++i) Put(tris, tris.Start + i, s + order[i]);
}

// The arguments follow vertex order: bottom-left, top-left, bottom-right, top-right. Callers that
// have their UVs in order round the quad must swap the last two.
void WriteUvs(const Segment<Vector2>& uvs, Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
  Put(uvs, uvs.Start + 0, a);
  Put(uvs, uvs.Start + 1, b);
  Put(uvs, uvs.Start + 2, c);
  Put(uvs, uvs.Start + 3, d);
}

// Without the flag the mesh gets no new normals or bounds here, so a caller that moves vertices
// must refresh them itself.
void FinishQuad(Mesh& mesh, bool updateBoundAndNormals) {
  if (!updateBoundAndNormals) return;
  mesh.RecalculateNormals();
  mesh.RecalculateBounds();
}

}  // namespace

// --- scratch and pool -----------------------------------------------------

Collections::Array<CombineInstance>& GeometryUtil::CombinesBuffer() { return State().combinesBuffer; }
std::vector<CombineInstance>& GeometryUtil::InstanceArray1() { return State().instances1; }
std::vector<CombineInstance>& GeometryUtil::InstanceArray2() { return State().instances2; }
std::vector<CombineInstance>& GeometryUtil::InstanceArray3() { return State().instances3; }
// These accessors return the live scratch, not a copy. A later CreateQuad overwrites the contents,
// and it passes the whole array to the mesh, so changing Start or Count through the reference
// would make the fill and the mesh disagree.
Segment<Vector3>& GeometryUtil::Verts4() { return State().verts4; }
Segment<Vector3>& GeometryUtil::Norms4() { return State().norms4; }
Segment<Vector2>& GeometryUtil::Uvs4() { return State().uvs4; }
Segment<int>& GeometryUtil::Tris6() { return State().tris6; }
const Segment<Vector3>& GeometryUtil::NullVector3() { return State().nullVector3; }

MeshHandle GeometryUtil::GetMesh() { return State().meshPool.Get(); }

// The handle is dereferenced before the pool sees it, so it must hold a mesh. After the call the
// mesh may be given to the next GetMesh(), so the caller must stop using it.
void GeometryUtil::ReturnMesh(const MeshHandle& mesh) {
  mesh->Clear();
  State().meshPool.Return(mesh);
}

// An existing mesh is emptied in place and keeps its identity, so anything else that shows the
// same mesh loses its geometry too.
MeshHandle GeometryUtil::GetOrCreateMesh(Eng::MeshFilter& filter) {
  MeshHandle mesh = filter.SharedMesh();
  if (mesh) {
    mesh->Clear();
    return mesh;
  }
  mesh = GetMesh();
  mesh->Clear();
  filter.SetSharedMesh(mesh);
  return mesh;
}

MeshHandle GeometryUtil::GetOrCreateMesh(Eng::SceneObject& sceneObject) {
  // The filter is dereferenced without a test, so the object must already carry a mesh filter.
  auto filter = sceneObject.GetComponent<Eng::MeshFilter>();
  return GetOrCreateMesh(*filter);
}

// Callers on one device share a single mesh. Editing it, or passing it to ReturnMesh, would change
// the unit quad for all of them. The first call also overwrites the four-vertex scratch.
MeshHandle GeometryUtil::QuadOne() {
  GeometryState& state = State();
  if (!state.quadOne) {
    state.quadOne = GetMesh();
    CreateQuad(*state.quadOne, -0.5f, 0.5f, -0.5f, 0.5f, 0.0f, 1.0f, 0.0f, 1.0f, true);
  }
  return state.quadOne;
}

// --- quad fills -------------------------------------------------------------

void GeometryUtil::FillQuad(float xMin, float xMax, float yMin, float yMax, float uMin, float uMax,
                            float vMin, float vMax, const Segment<Vector3>& verts,
                            const Segment<Vector3>& norms, const Segment<Vector2>& uvs,
                            const Segment<int>& tris) {
  WriteQuadCorners(xMin, xMax, yMin, yMax, verts, norms, tris);
  WriteUvs(uvs, {uMin, vMin}, {uMin, vMax}, {uMax, vMin}, {uMax, vMax});
}

void GeometryUtil::FillQuad(float xMin, float xMax, float yMin, float yMax, float uMin, float uMax,
                            float vMin, float vMax, const Segment<Vector3>& verts,
                            const Segment<Vector2>& uvs, const Segment<int>& tris) {
  FillQuad(xMin, xMax, yMin, yMax, uMin, uMax, vMin, vMax, verts, State().nullVector3, uvs, tris);
}

void GeometryUtil::FillQuad(Vector2 min, Vector2 max, Vector2 uMin, Vector2 uMax,
                            const Segment<Vector3>& verts, const Segment<Vector3>& /*norms*/,
                            const Segment<Vector2>& uvs, const Segment<int>& tris) {
  FillQuad(min.x, max.x, min.y, max.y, uMin.x, uMax.x, uMin.y, uMax.y, verts, State().nullVector3,
           uvs, tris);
}

void GeometryUtil::FillQuad(float xMin, float xMax, float yMin, float yMax, Vector2 uv0, Vector2 uv1,
                            Vector2 uv2, Vector2 uv3, const Segment<Vector3>& verts,
                            const Segment<Vector3>& norms, const Segment<Vector2>& uvs,
                            const Segment<int>& tris) {
  WriteQuadCorners(xMin, xMax, yMin, yMax, verts, norms, tris);
  // uv3 goes before uv2 because vertices run column by column while the corner UVs run round the
  // outline.
  WriteUvs(uvs, uv0, uv1, uv3, uv2);
}

void GeometryUtil::FillQuad(float xMin, float xMax, float yMin, float yMax, Vector2 uv0, Vector2 uv1,
                            Vector2 uv2, Vector2 uv3, const Segment<Vector3>& verts,
                            const Segment<Vector2>& uvs, const Segment<int>& tris) {
  FillQuad(xMin, xMax, yMin, yMax, uv0, uv1, uv2, uv3, verts, State().nullVector3, uvs, tris);
}

void GeometryUtil::FillQuad(float xMin, float xMax, float yMin, float yMax,
                            const Segment<Vector3>& verts, const Segment<int>& tris) {
  const Vector2 zero;
  // The UVs go to the shared slice at its own Start, whatever verts.Start is, so the caller's UV
  // array is not touched and the previous scratch UVs are lost.
  FillQuad(xMin, xMax, yMin, yMax, zero, zero, zero, zero, verts, State().uvs4, tris);
}

// --- quad meshes ---------------------------------------------------------------

void GeometryUtil::CreateQuad(Mesh& mesh, float xMin, float xMax, float yMin, float yMax, float uMin,
                              float uMax, float vMin, float vMax, bool updateBoundAndNormals) {
  GeometryState& s = State();
  // The fill also writes norms4, but this overload does not set normals on the mesh; they come
  // from FinishQuad when the flag is set.
  FillQuad(xMin, xMax, yMin, yMax, uMin, uMax, vMin, vMax, s.verts4, s.norms4, s.uvs4, s.tris6);
  mesh.SetVertices(*s.verts4.Array);
  mesh.SetUv(*s.uvs4.Array);
  mesh.SetTriangles(*s.tris6.Array);
  FinishQuad(mesh, updateBoundAndNormals);
}

void GeometryUtil::CreateQuad(Mesh& mesh, float xMin, float xMax, float yMin, float yMax,
                              bool updateBoundAndNormals) {
  GeometryState& s = State();
  const Vector2 zero;
  FillQuad(xMin, xMax, yMin, yMax, zero, zero, zero, zero, s.verts4, s.norms4, s.uvs4, s.tris6);
  mesh.SetVertices(*s.verts4.Array);
  mesh.SetNormals(*s.norms4.Array);
  mesh.SetUv(*s.uvs4.Array);
  mesh.SetTriangles(*s.tris6.Array);
  // With the flag, the normals set above are computed again from the triangles.
  FinishQuad(mesh, updateBoundAndNormals);
}

void GeometryUtil::CreateQuad(Mesh& mesh, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax,
                              bool updateBoundAndNormals) {
  GeometryState& s = State();
  FillQuad(min, max, uvMin, uvMax, s.verts4, s.norms4, s.uvs4, s.tris6);
  mesh.SetVertices(*s.verts4.Array);
  mesh.SetUv(*s.uvs4.Array);
  mesh.SetTriangles(*s.tris6.Array);
  FinishQuad(mesh, updateBoundAndNormals);
}

// The reference is both input and output: the first call fills it and later calls refill the same
// object's mesh. A live object passed in must have a mesh filter with a shared mesh. No material
// is set on the new renderer.
void GeometryUtil::CreateQuad(Eng::Handle<Eng::SceneObject>& rectangleObject,
                              const std::string& name, float xMin, float xMax, float yMin, float yMax) {
  MeshHandle mesh;
  if (rectangleObject) {
    mesh = rectangleObject->GetComponent<Eng::MeshFilter>()->SharedMesh();
    mesh->Clear();
  } else {
    rectangleObject = Eng::SceneObject::Create(name);
    auto filter = rectangleObject->AddComponent<Eng::MeshFilter>();
    mesh = Mesh::Create();
    filter->SetSharedMesh(mesh);
    rectangleObject->AddComponent<Eng::MeshRenderer>();
  }
  CreateQuad(*mesh, xMin, xMax, yMin, yMax, 0.0f, 1.0f, 0.0f, 1.0f, true);
}

// Column c owns vertices 2c (bottom) and 2c + 1 (top). With x positions 0, 2, 8 and 10, vertex 2
// is (2, yMin) and vertex 5 is (8, yMax). The x values should not decrease from xMin through x1
// and x2 to xMax, since a reversed pair of columns turns the winding of its quad.
void GeometryUtil::CreateQuad3(float xMin, float xMax, float yMin, float yMax, float x1, float x2,
                               float minU, float maxU, float minV, float maxV, float u1, float u2,
                               const Segment<Vector3>& verts, const Segment<Vector3>& norms,
                               const Segment<Vector2>& uvs, const Segment<int>& tris) {
  const float xs[4] = {xMin, x1, x2, xMax};
  const float us[4] = {minU, u1, u2, maxU};
  for (int c = 0; c < 4; ++c) {
    Put(verts, verts.Start + 2 * c, Vector3(xs[c], yMin, 0.0f));
    Put(verts, verts.Start + 2 * c + 1, Vector3(xs[c], yMax, 0.0f));
    Put(uvs, uvs.Start + 2 * c, Vector2(us[c], minV));
    Put(uvs, uvs.Start + 2 * c + 1, Vector2(us[c], maxV));
  }
  if (norms.Array)
    for (int i = 0; i < 8; ++i) Put(norms, norms.Start + i, kNormal);
  // Each group of six joins column c to the next as 2c, 2c+1, 2c+3 and 2c, 2c+3, 2c+2, the single
  // quad's pattern shifted by two. The middle piece is 2, 3, 5 and 2, 5, 4.
  const int order[18] = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4, 4, 5, 7, 4, 7, 6};
  for (int i = 0; i < 18; ++i) Put(tris, tris.Start + i, verts.Start + order[i]);
}

void GeometryUtil::CreateQuad3(Mesh& mesh, float xMin, float xMax, float yMin, float yMax, float x1,
                               float x2, float minU, float maxU, float minV, float maxV, float u1,
                               float u2) {
  GeometryState& s = State();
  CreateQuad3(xMin, xMax, yMin, yMax, x1, x2, minU, maxU, minV, maxV, u1, u2, s.verts8, s.norms8,
              s.uvs8, s.tris18);
  mesh.SetVertices(*s.verts8.Array);
  mesh.SetUv(*s.uvs8.Array);
  mesh.SetTriangles(*s.tris18.Array);
  mesh.RecalculateBounds();
}

void GeometryUtil::FillQuadSliced(float xMin, float xMax, float yMin, float yMax, int slicesHorizontal,
                                  int slicesVertical, float uMin, float uMax, float vMin, float vMax,
                                  Segment<Vector3>& verts, const Segment<Vector3>& norms,
                                  const Segment<Vector2>& uvs, Segment<int>& tris) {
  const float dx = (xMax - xMin) / static_cast<float>(slicesHorizontal);
  const float du = (uMax - uMin) / static_cast<float>(slicesHorizontal);
  const float dy = (yMax - yMin) / static_cast<float>(slicesVertical);
  const float dv = (vMax - vMin) / static_cast<float>(slicesVertical);
  // Vertices in one row, so f - c is the vertex directly below f.
  const int c = slicesHorizontal + 1;
  int f = 0;
  int t = 0;
  float y = yMin;
  float v = vMin;
  for (int j = 0; j <= slicesVertical; ++j) {
    float x = xMin;
    float u = uMin;
    for (int k = 0; k <= slicesHorizontal; ++k) {
      Put(verts, verts.Start + f, Vector3(x, y, 0.0f));
      if (norms.Array) Put(norms, norms.Start + f, kNormal);
      Put(uvs, uvs.Start + f, Vector2(u, v));
      // A quad is emitted from its top-left vertex, so the bottom row and the last column emit
      // none. With two horizontal slices and one vertical, c is 3; at f = 3 this writes 0, 3, 4
      // and 0, 4, 1. Vertex f + 1 is not written yet, but it follows in the same row.
      if (j >= 1 && k < slicesHorizontal) {
        const int values[6] = {f - c, f, f + 1, f - c, f + 1, f - c + 1};
        for (int i = 0; i < 6; ++i) Put(tris, tris.Start + t + i, values[i]);
        t += 6;
      }
      ++f;
      // Rounding builds up over the additions, so the last column can miss xMax by a tiny amount
      // and need not match a neighbour's edge exactly.
      x += dx;
      u += du;
    }
    y += dy;
    v += dv;
  }
  // The counts change only after all writes, so a fill that runs past an array leaves the old
  // counts in place. The example grid above ends with 6 vertices and 12 indices.
  verts.Count = f;
  tris.Count = t;
}

void GeometryUtil::CreateSlicedQuad(Mesh& mesh, float xMin, float xMax, float yMin, float yMax,
                                    int slicesHorizontal, int slicesVertical, float uMin, float uMax,
                                    float vMin, float vMax, bool updateBoundAndNormals,
                                    const std::function<Vector3(Vector3)>& distortion) {
  // The arrays are larger than the grid needs. For 2 by 1 slices this gives 12 vertices and 36
  // indices, of which the fill uses 6 and 12.
  const int vertexCount = (slicesHorizontal + 2) * (slicesVertical + 2);
  const int triangleCount = (slicesHorizontal * 6 + 6) * (slicesVertical + 1);
  Segment<Vector3> verts(vertexCount);
  Segment<Vector2> uvs(vertexCount);
  Segment<int> tris(triangleCount);
  FillQuadSliced(xMin, xMax, yMin, yMax, slicesHorizontal, slicesVertical, uMin, uMax, vMin, vMax,
                 verts, State().nullVector3, uvs, tris);
  // Runs after the fill, which has set verts.Count to the grid's real size, and before the
  // vertices reach the mesh. UVs keep their undistorted values, so the texture bends with the
  // shape.
  if (distortion)
    for (int i = 0; i < verts.Count; ++i)
      (*verts.Array)[static_cast<std::size_t>(i)] = distortion((*verts.Array)[static_cast<std::size_t>(i)]);
  mesh.SetVertices(*verts.Array);
  mesh.SetUv(*uvs.Array);
  mesh.SetTriangles(*tris.Array);
  FinishQuad(mesh, updateBoundAndNormals);
}

// --- strips, cubes, combining ----------------------------------------------

void GeometryUtil::CreateTrianglesStrip(std::vector<int>& triangles, int vertsCount) {
  // Step m joins pair m - 1 to pair m. For vertsCount = 6, m = 1 writes 2, 1, 0, 3, 1, 2 at 6 and
  // m = 2 writes 4, 3, 2, 5, 3, 4 at 12, so the array needs 18 entries. Keep vertsCount even,
  // because the second vertex of the last pair, 2m + 1, is used.
  for (int m = 1; 2 * m < vertsCount; ++m) {
    const std::size_t at = static_cast<std::size_t>(6 * m);
    // Checked before each group of six is copied: a short array throws with the earlier groups
    // already written.
    if (at + 6 > triangles.size()) throw System::IndexOutOfRangeException();
    const int values[6] = {2 * m, 2 * m - 1, 2 * m - 2, 2 * m + 1, 2 * m - 1, 2 * m};
    std::copy(values, values + 6, triangles.begin() + static_cast<std::ptrdiff_t>(at));
  }
}

std::vector<int> GeometryUtil::GenerateTriangleLine(int vertCount) {
  // Stops a negative count before the cast to std::size_t would turn it into a huge size.
  if (vertCount < 0) throw System::OverflowException();
  std::vector<int> triangles(static_cast<std::size_t>(vertCount) * 6);
  // vertCount counts pairs here, hence the doubling. The first six entries stay zero from the
  // vector's construction and form two triangles without area.
  CreateTrianglesStrip(triangles, vertCount * 2);
  return triangles;
}

MeshHandle GeometryUtil::CreateCube(float size) {
  const float s = size;
  MeshHandle mesh = Mesh::Create();
  // Vertices 0 to 3 are the corners at z = -s and 4 to 7 those at z = s. Size 1 gives a cube two
  // units wide. Faces share these eight corners, so a vertex has one normal and one UV for all
  // faces that meet there.
  mesh->SetVertices({{-s, -s, -s}, {-s, s, -s}, {s, s, -s}, {s, -s, -s},
                     {s, -s, s}, {s, s, s}, {-s, s, s}, {-s, -s, s}});
  const std::vector<Vector2> uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {0, 0}, {1, 0}, {0, 1}, {1, 0}};
  mesh->SetUv(uvs);
  // Two triangles a face, in the order front (z = -s), right, top, bottom, left, back.
  const std::vector<int> triangles = {0, 1, 3, 1, 2, 3, 3, 2, 5, 3, 5, 4, 5, 2, 1, 5, 1, 6,
                                      3, 4, 7, 3, 7, 0, 0, 7, 6, 0, 6, 1, 4, 5, 6, 4, 6, 7};
  mesh->SetTriangles(triangles);
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

void GeometryUtil::CombineMeshes(Mesh& mesh, const MeshHandle& mesh1, const Matrix4x4& transform1,
                                 bool mergeSubMeshes) {
  // Mesh and transform are both overwritten on each call, so nothing carries over from the last
  // one. The record still holds this mesh handle after the call.
  auto& records = State().instances1;
  records[0].mesh = mesh1;
  records[0].transform = transform1;
  mesh.CombineMeshes(records, mergeSubMeshes);
}

void GeometryUtil::CombineMeshes(Mesh& mesh, const MeshHandle& mesh1, const Matrix4x4& transform1,
                                 const MeshHandle& mesh2, const Matrix4x4& transform2,
                                 bool mergeSubMeshes) {
  auto& records = State().instances2;
  records[0].mesh = mesh1;
  records[0].transform = transform1;
  records[1].mesh = mesh2;
  records[1].transform = transform2;
  mesh.CombineMeshes(records, mergeSubMeshes);
}

void GeometryUtil::CombineMeshes(Mesh& mesh, const MeshHandle& mesh1, const Matrix4x4& transform1,
                                 const MeshHandle& mesh2, const Matrix4x4& transform2,
                                 const MeshHandle& mesh3, const Matrix4x4& transform3,
                                 bool mergeSubMeshes) {
  auto& records = State().instances3;
  records[0].mesh = mesh1;
  records[0].transform = transform1;
  records[1].mesh = mesh2;
  records[1].transform = transform2;
  records[2].mesh = mesh3;
  records[2].transform = transform3;
  mesh.CombineMeshes(records, mergeSubMeshes);
}

MeshHandle GeometryUtil::CreateMeshIfNeeded(Eng::Handle<Eng::MeshRenderer>& renderer,
                                            std::span<const int> triangles, std::span<const Vector3> points,
                                            const Eng::Handle<Eng::Material>& material) {
  MeshHandle mesh;
  // A live renderer must sit on an object whose mesh filter already has a shared mesh. Its
  // material is left alone: the material argument is used only when the object is created here.
  if (renderer) {
    mesh = renderer->GetComponent<Eng::MeshFilter>()->SharedMesh();
  } else {
    auto object = Eng::SceneObject::Create();
    Eng::Handle<Eng::MeshFilter> filter;
    EngineUtil::CreateMeshFilterWithMeshAndRenderer(*object, filter, renderer);
    renderer->SetSharedMaterial(material);
    mesh = Mesh::Create();
    filter->SetSharedMesh(mesh);
  }
  mesh->SetVertices(points);
  mesh->SetTriangles(triangles);
  mesh->RecalculateBounds();
  mesh->RecalculateNormals();
  return mesh;
}

// --- polygons -------------------------------------------------------------

float GeometryUtil::GetAngleOfPolygon(int angleCount) {
  // The interior angle of a regular polygon in radians: 4 gives 2 * 3.141593 / 4, about 1.5708. A
  // polygon needs at least 3 corners, and 0 would divide by zero.
  return static_cast<float>(angleCount - 2) * 3.141593f / static_cast<float>(angleCount);
}

namespace {

// Signed area by the shoelace formula, positive for counterclockwise points with y up. The square
// (0,0), (1,0), (1,1), (0,1) gives 1, and the reverse order -1. prev starts at the last point so
// that the closing edge is counted.
float Area(std::span<const Vector2> p) {
  const int n = static_cast<int>(p.size());
  float a = 0.0f;
  for (int q = 0, prev = n - 1; q < n; prev = q++) a += p[prev].x * p[q].y - p[q].x * p[prev].y;
  return a * 0.5f;
}

// Tests that p lies on the left of b-c, c-a and a-b, which means inside only when a, b, c run
// counterclockwise. Points on an edge or corner count as inside.
bool InsideTriangle(Vector2 a, Vector2 b, Vector2 c, Vector2 p) {
  const float ax = c.x - b.x, ay = c.y - b.y;
  const float bx = a.x - c.x, by = a.y - c.y;
  const float cx = b.x - a.x, cy = b.y - a.y;
  const float apx = p.x - a.x, apy = p.y - a.y;
  const float bpx = p.x - b.x, bpy = p.y - b.y;
  const float cpx = p.x - c.x, cpy = p.y - c.y;
  const float aCrossBp = ax * bpy - ay * bpx;
  const float cCrossAp = cx * apy - cy * apx;
  const float bCrossCp = bx * cpy - by * cpx;
  return aCrossBp >= 0.0f && bCrossCp >= 0.0f && cCrossAp >= 0.0f;
}

// u, v and w are positions in the ring V, not point numbers, and n is the ring's current length.
bool Snip(std::span<const Vector2> p, int u, int v, int w, int n, const std::vector<int>& V) {
  const Vector2 a = p[static_cast<std::size_t>(V[static_cast<std::size_t>(u)])];
  const Vector2 b = p[static_cast<std::size_t>(V[static_cast<std::size_t>(v)])];
  const Vector2 c = p[static_cast<std::size_t>(V[static_cast<std::size_t>(w)])];
  // Twice the signed area of the corner. A value below Epsilon means the corner bends inward, is
  // straight or is too thin to cut. It also ensures the counterclockwise order InsideTriangle
  // relies on.
  if (Eng::EngineMath::Epsilon > ((b.x - a.x) * (c.y - a.y)) - ((b.y - a.y) * (c.x - a.x)))
    return false;
  for (int q = 0; q < n; ++q) {
    if (q == u || q == v || q == w) continue;
    // A remaining point that repeats one of the three corners also blocks the ear, since corners
    // count as inside.
    if (InsideTriangle(a, b, c, p[static_cast<std::size_t>(V[static_cast<std::size_t>(q)])])) return false;
  }
  return true;
}

}  // namespace

std::vector<int> GeometryUtil::Triangulate(std::span<const Vector2> points) {
  std::vector<int> indices;
  const int n = static_cast<int>(points.size());
  if (n < 3) return indices;
  // V is the ring of points not yet cut off, arranged counterclockwise because Snip accepts only
  // such corners. Clockwise input, and input with zero area, is read backwards.
  std::vector<int> V(static_cast<std::size_t>(n));
  if (Area(points) > 0.0f)
    for (int i = 0; i < n; ++i) V[static_cast<std::size_t>(i)] = i;
  else
    for (int i = 0; i < n; ++i) V[static_cast<std::size_t>(i)] = (n - 1) - i;
  int nv = n;
  // Attempts left before giving up, renewed after each ear. Without this limit, a self-crossing or
  // flat ring with no ear would loop forever.
  int count = 2 * nv;
  for (int v = nv - 1; nv > 2;) {
    if ((count--) <= 0) {
      // The triangles found so far, turned as a complete result is.
      Eng::Debug::LogWarning("GeometryUtil.Triangulate: no ear found in " + std::to_string(nv) +
                                  " remaining points; the " + std::to_string(indices.size() / 3) +
                                  " triangles found so far are returned");
      std::reverse(indices.begin(), indices.end());
      return indices;
    }
    // u, v and w are three neighbours in the ring, wrapping at its end, and v advances one place
    // per attempt whether or not an ear is found.
    int u = v;
    if (nv <= u) u = 0;
    v = u + 1;
    if (nv <= v) v = 0;
    int w = v + 1;
    if (nv <= w) w = 0;
    if (Snip(points, u, v, w, nv, V)) {
      indices.push_back(V[static_cast<std::size_t>(u)]);
      indices.push_back(V[static_cast<std::size_t>(v)]);
      indices.push_back(V[static_cast<std::size_t>(w)]);
      // Cutting the ear removes its tip v. Later entries move down, so v now names the following
      // vertex, and the wrap test above handles v having been last.
      V.erase(V.begin() + v);
      --nv;
      count = 2 * nv;
    }
  }
  // Reversing the whole list turns each counterclockwise triangle clockwise. The square from Area
  // yields 3, 0, 1 and 1, 2, 3, returned as 3, 2, 1 and 1, 0, 3.
  std::reverse(indices.begin(), indices.end());
  return indices;
}

// --- 2-D box colliders -----------------------------------------------------

void GeometryUtil::GetWorldBounds(const Eng::BoxCollider2D& collider, Vector2& bottomLeft,
                                  Vector2& topRight) {
  const Vector2 o = collider.Offset();
  const Vector2 s = collider.Size();
  const Eng::Transform& t = *collider.GetTransform();
  // Only two opposite corners are transformed and they are not sorted afterwards. A box from (-1,
  // -1) to (1, 1) turned by 90 degrees gives topRight (-1, 1) and bottomLeft (1, -1), so do not
  // treat them as minimum and maximum.
  const Vector3 tr = t.TransformPoint(Vector3(o.x + s.x * 0.5f, o.y + s.y * 0.5f, 0.0f));
  const Vector3 bl = t.TransformPoint(Vector3(o.x + s.x * -0.5f, o.y + s.y * -0.5f, 0.0f));
  topRight = Vector2(tr.x, tr.y);
  bottomLeft = Vector2(bl.x, bl.y);
}

void GeometryUtil::GetLocalSize(const Eng::BoxCollider2D& collider, Vector2 bottomLeft, Vector2 topRight,
                                Vector2& size, Vector2& offset) {
  const Eng::Transform& t = *collider.GetTransform();
  const Vector3 bl = t.InverseTransformPoint(Vector3(bottomLeft.x, bottomLeft.y, 0.0f));
  const Vector3 tr = t.InverseTransformPoint(Vector3(topRight.x, topRight.y, 0.0f));
  // The transform's position cancels out in the difference. With scale 2 and no rotation, world
  // corners (0, 0) and (4, 2) give size (2, 1). Swapped corners give negative sizes. The collider
  // itself is not changed.
  size = Vector2(tr.x - bl.x, tr.y - bl.y);
  offset = Vector2(0.0f, 0.0f);
}

}  // namespace Quarn::Engine
