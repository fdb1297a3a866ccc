/*
 * Pins down the vertex, UV, normal and index layouts that the quad, strip and cube builders write,
 * then covers mesh reuse, combining, ear clipping, meshes on scene objects and box collider
 * corners. The fixture gives the tests a device and a scope on it, which the meshes, components
 * and log checks run under. Coordinates are small round numbers, so the expected layouts can be
 * traced by hand. Later statements in a test often build on slices, handles or log entries left by
 * earlier ones, so their order matters.
 */
#include "engine/geometry/geometry_util.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine_integration_types.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/engine_test_support.h"

namespace Quarn::Engine {
namespace {

using Eng::Device;
using Eng::Vector2;
using Eng::Vector3;
using Ints = std::vector<int>;

// Reads the backing array from an absolute index and ignores the slice's own Start, so a test can
// also look at elements before it. The range from + count must stay within the array.
template <class T>
std::vector<T> Slice(const Segment<T>& s, int from, int count) {
  return std::vector<T>(s.Array->begin() + from, s.Array->begin() + from + count);
}

void ExpectVectors(const std::vector<Vector3>& actual, const std::vector<Vector3>& expected) {
  // A size mismatch ends this helper before the loop can index past the shorter vector, but the
  // calling test carries on.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_TRUE(actual[i].Equals(expected[i])) << "vertex " << i << ": " << actual[i].x << ", "
                                               << actual[i].y << ", " << actual[i].z;
}
void ExpectVectors(const std::vector<Vector2>& actual, const std::vector<Vector2>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_TRUE(actual[i].Equals(expected[i])) << "uv " << i << ": " << actual[i].x << ", " << actual[i].y;
}

class GeometryUtilTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEngineIntegrationTypes(); }
  Device device{Eng::Testing::FixedStepOptions()};
  // Declared after device because members are built in order and destroyed in reverse: the scope
  // needs a live device at both ends.
  Device::Scope scope{device};
};

TEST_F(GeometryUtilTest, UnitQuadMeshHasTheConventionalCornersAndFacesMinusZ) {
  auto mesh = Eng::Mesh::Create();
  GeometryUtil::CreateQuad(*mesh, -0.5f, 0.5f, -0.5f, 0.5f, 0, 1, 0, 1, true);
  ExpectVectors(mesh->Vertices(), {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}});
  ExpectVectors(mesh->Uv(), {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
  // Corners are stored bottom-left, top-left, bottom-right, top-right. Triangle 0, 1, 3 goes up
  // and then right, which is clockwise seen from -z, and its cross product points to -z like the
  // normals.
  EXPECT_EQ(mesh->Triangles(), (Ints{0, 1, 3, 0, 3, 2}));
  ExpectVectors(mesh->Normals(), std::vector<Vector3>(4, Vector3(0, 0, -1)));

  // QuadOne is made once; returned meshes come back empty.
  auto quad = GeometryUtil::QuadOne();
  EXPECT_EQ(GeometryUtil::QuadOne().Get(), quad.Get());
  ExpectVectors(quad->Vertices(), mesh->Vertices());
  GeometryUtil::ReturnMesh(mesh);
  auto again = GeometryUtil::GetMesh();
  // The test still holds its handle to the returned mesh, so equal pointers mean the same object
  // was handed out again and not a new one at a reused address.
  EXPECT_EQ(again.Get(), mesh.Get());
  EXPECT_EQ(again->VertexCount(), 0);
}

TEST_F(GeometryUtilTest, FillsWriteAtTheSliceStartsAndOffsetTheTriangleValues) {
  Segment<Vector3> verts(8), norms(8);
  Segment<Vector2> uvs(8), cornerUvs(8);
  Segment<int> tris(12);
  // The starts skip one quad's worth of data: four vertices and six indices.
  verts.Start = 4;
  norms.Start = 4;
  uvs.Start = 4;
  tris.Start = 6;
  GeometryUtil::FillQuad(0, 1, 0, 1, 0, 1, 0, 1, verts, norms, uvs, tris);
  ExpectVectors(Slice(verts, 4, 4), {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
  ExpectVectors(Slice(norms, 4, 4), std::vector<Vector3>(4, Vector3(0, 0, -1)));
  // The base pattern 0, 1, 3, 0, 3, 2 with verts.Start = 4 added to each value. tris.Start decides
  // where the indices go, not what they are.
  EXPECT_EQ(Slice(tris, 6, 6), (Ints{4, 5, 7, 4, 7, 6}));
  EXPECT_EQ(Slice(tris, 0, 6), (Ints{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(verts.Start, 4);
  // This fill leaves Count alone, unlike FillQuadSliced, which sets it to the number of elements
  // written.
  EXPECT_EQ(verts.Count, 0);

  // The corner-UV fill going round the quad gives the base fill's UVs.
  cornerUvs.Start = 4;
  // The corner UVs go round the quad while vertices are stored column by column, so the last two
  // swap places: (1, 1) ends in slot 7 and (1, 0) in slot 6.
  GeometryUtil::FillQuad(0, 1, 0, 1, {0, 0}, {0, 1}, {1, 1}, {1, 0}, verts, cornerUvs, tris);
  ExpectVectors(Slice(cornerUvs, 4, 4), Slice(uvs, 4, 4));

  // Without a normals array no normals are written; a slice too short is an error.
  Segment<Vector3> fresh(4);
  GeometryUtil::FillQuad(0, 1, 0, 1, 0, 1, 0, 1, fresh, GeometryUtil::NullVector3(), uvs, tris);
  Segment<Vector3> tooShort(3);
  EXPECT_THROW(GeometryUtil::FillQuad(0, 1, 0, 1, tooShort, tris), System::IndexOutOfRangeException);
}

TEST_F(GeometryUtilTest, SlicedFillAndSlicedMesh) {
  Segment<Vector3> verts(6);
  Segment<Vector2> uvs(6);
  Segment<int> tris(12);
  // Two slices across and one up need (2 + 1) * (1 + 1) = 6 vertices and 2 * 1 * 6 = 12 indices,
  // exactly the sizes given.
  GeometryUtil::FillQuadSliced(0, 2, 0, 1, 2, 1, 0, 1, 0, 1, verts, GeometryUtil::NullVector3(), uvs, tris);
  ExpectVectors(*verts.Array, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}});
  ExpectVectors(*uvs.Array, {{0, 0}, {0.5f, 0}, {1, 0}, {0, 1}, {0.5f, 1}, {1, 1}});
  // Vertices run row by row here, three to a row, so the one above vertex 0 is vertex 3. The first
  // cell is 0, 3, 4, 0, 4, 1 and the second adds 1 to each index.
  EXPECT_EQ(*tris.Array, (Ints{0, 3, 4, 0, 4, 1, 1, 4, 5, 1, 5, 2}));
  EXPECT_EQ(verts.Count, 6);
  EXPECT_EQ(tris.Count, 12);

  auto mesh = Eng::Mesh::Create();
  GeometryUtil::CreateSlicedQuad(*mesh, 0, 2, 0, 1, 2, 1, 0, 1, 0, 1, true);
  ASSERT_EQ(mesh->VertexCount(), 12);
  for (int i = 6; i < 12; ++i) EXPECT_TRUE(mesh->Vertices()[i].Equals(Vector3()));
  Ints triangles = mesh->Triangles();
  ASSERT_EQ(triangles.size(), 36u);
  EXPECT_EQ(Ints(triangles.begin(), triangles.begin() + 12), *tris.Array);
  // Unused index slots are zero, which makes triangles 0, 0, 0 with no area. Ints needs round
  // brackets here: braces would build the two elements 24 and 0.
  EXPECT_EQ(Ints(triangles.begin() + 12, triangles.end()), Ints(24, 0));
  // The padding at the origin is inside the bounds.
  EXPECT_TRUE(mesh->Bounds().Min().Equals(Vector3(0, 0, 0)));

  // Zero slices: one row or column of vertices, no triangles.
  Segment<Vector3> v2(3);
  Segment<Vector2> u2(3);
  Segment<int> t2(0);
  GeometryUtil::FillQuadSliced(0, 2, 0, 1, 2, 0, 0, 1, 0, 1, v2, GeometryUtil::NullVector3(), u2, t2);
  EXPECT_EQ(v2.Count, 3);
  EXPECT_EQ(t2.Count, 0);
}

TEST_F(GeometryUtilTest, QuadRowStripsAndCube) {
  Segment<Vector3> verts(8), norms(8);
  Segment<Vector2> uvs(8);
  Segment<int> tris(18);
  // The inner x positions 1 and 2 and inner u values 0.25 and 0.75 split the row into three quads.
  // Neighbours share a column of two vertices, so 8 vertices serve 18 indices and the pattern
  // moves on by 2 per quad.
  GeometryUtil::CreateQuad3(0, 3, 0, 1, 1, 2, 0, 1, 0, 1, 0.25f, 0.75f, verts, norms, uvs, tris);
  ExpectVectors(*verts.Array, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0, 0}, {3, 1, 0}});
  ExpectVectors(*uvs.Array, {{0, 0}, {0, 1}, {0.25f, 0}, {0.25f, 1}, {0.75f, 0}, {0.75f, 1}, {1, 0}, {1, 1}});
  EXPECT_EQ(*tris.Array, (Ints{0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4, 4, 5, 7, 4, 7, 6}));

  // The first point has no predecessor to join, so its six indices stay zero. Point 1 joins
  // vertices 0 to 3, and point 2 joins 2 to 5.
  EXPECT_EQ(GeometryUtil::GenerateTriangleLine(3),
            (Ints{0, 0, 0, 0, 0, 0, 2, 1, 0, 3, 1, 2, 4, 3, 2, 5, 3, 4}));

  auto cube = GeometryUtil::CreateCube(1);
  EXPECT_EQ(cube->VertexCount(), 8);
  EXPECT_EQ(cube->Triangles().size(), 36u);
  // The argument is half the edge length: 1 gives a cube 2 units wide.
  EXPECT_TRUE(cube->Bounds().Size().Equals(Vector3(2, 2, 2)));
  // Every face faces outward: each triangle's normal points away from the centre.
  const auto& v = cube->Vertices();
  Ints t = cube->Triangles();
  for (std::size_t i = 0; i < t.size(); i += 3) {
    Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
    Vector3 normal = Vector3::Cross(b - a, c - a);
    // The triangle's centroid serves as the outward direction, which takes the origin as the
    // cube's centre.
    EXPECT_GT(Vector3::Dot(normal, (a + b + c) / 3.0f), 0) << "triangle " << i / 3;
  }
}

TEST_F(GeometryUtilTest, CombineMeshesReusesTheSharedRecords) {
  auto quad = GeometryUtil::QuadOne();
  auto target = Eng::Mesh::Create();
  GeometryUtil::CombineMeshes(*target, quad, Eng::Matrix4x4::Translate({-1, 0, 0}), quad,
                              Eng::Matrix4x4::Translate({1, 0, 0}), true);
  EXPECT_EQ(target->VertexCount(), 8);
  // The unit quads move to x -1.5 to -0.5 and 0.5 to 1.5, so the whole spans 3 by 1.
  EXPECT_TRUE(target->Bounds().Size().Equals(Vector3(3, 1, 0)));
  EXPECT_EQ(GeometryUtil::InstanceArray2()[1].mesh.Get(), quad.Get());
  EXPECT_TRUE(GeometryUtil::InstanceArray3()[0].transform.Equals(Eng::Matrix4x4::Identity()));
}

TEST_F(GeometryUtilTest, EarClipping) {
  struct Case {
    std::vector<Vector2> points;
    Ints expected;
  };
  const Case cases[] = {
      {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {3, 2, 1, 1, 0, 3}},
      {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {0, 1, 2, 2, 3, 0}},
      {{{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}, {3, 1, 0, 0, 4, 3, 3, 2, 1}},
      {{{0, 0}, {1, 0}}, {}},
  };
  // A full result has 3 * (n - 2) indices, 9 for the pentagon with a notch at (1, 1). Triangles
  // come out clockwise whichever way the input runs, and two points give an empty list.
  for (const Case& c : cases) EXPECT_EQ(GeometryUtil::Triangulate(c.points), c.expected);

  // Every corner collinear: no ear is ever found; the partial (empty)
  // result comes back and the give-up is logged.
  std::vector<Vector2> line = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  EXPECT_TRUE(GeometryUtil::Triangulate(line).empty());
  // A count of one also shows that none of the cases above logged a warning.
  EXPECT_EQ(device.Log().Messages(Eng::LogType::Warning).size(), 1u);

  // A comb whose teeth touch the base: four ears, then none. The triangles
  // found come back clockwise, reversed as a complete result is ((0, 7, 5)
  // is (0,0), (0,1), (1,0)).
  std::vector<Vector2> comb = {{0, 0}, {3, 0}, {3, 1}, {2, 1}, {2, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Eight points would need six triangles; the four found give 12 indices.
  EXPECT_EQ(GeometryUtil::Triangulate(comb), (Ints{0, 7, 5, 4, 3, 1, 7, 6, 5, 3, 2, 1}));
  EXPECT_EQ(device.Log().Messages(Eng::LogType::Warning).size(), 2u);

  // The interior angle in radians, (n - 2) * pi / n: pi / 2 for a square and pi / 3 for a
  // triangle.
  EXPECT_FLOAT_EQ(GeometryUtil::GetAngleOfPolygon(4), 1.5707965f);
  EXPECT_FLOAT_EQ(GeometryUtil::GetAngleOfPolygon(3), 1.0471977f);
}

TEST_F(GeometryUtilTest, SceneObjectsWithMeshes) {
  Eng::Handle<Eng::SceneObject> rectangle;
  // The empty handle is filled by this call. Once it is set, the later call keeps the object and
  // ignores the new name.
  GeometryUtil::CreateQuad(rectangle, "Rectangle", 0, 2, 0, 1);
  ASSERT_TRUE(rectangle);
  EXPECT_EQ(rectangle->Name(), "Rectangle");
  auto filter = rectangle->GetComponent<Eng::MeshFilter>();
  ASSERT_TRUE(filter && rectangle->GetComponent<Eng::MeshRenderer>());
  auto mesh = filter->SharedMesh();
  EXPECT_TRUE(mesh->Bounds().Size().Equals(Vector3(2, 1, 0)));
  // Again: the same object and mesh, rebuilt.
  GeometryUtil::CreateQuad(rectangle, "Other", 0, 4, 0, 1);
  EXPECT_EQ(rectangle->Name(), "Rectangle");
  EXPECT_EQ(filter->SharedMesh().Get(), mesh.Get());
  EXPECT_TRUE(mesh->Bounds().Size().Equals(Vector3(4, 1, 0)));
  EXPECT_EQ(GeometryUtil::GetOrCreateMesh(*rectangle).Get(), mesh.Get());
  // Fetching the existing mesh also clears it, so the bounds had to be checked before.
  EXPECT_EQ(mesh->VertexCount(), 0);

  Eng::Handle<Eng::MeshRenderer> renderer;
  auto material = Eng::Material::Create("Line");
  const Vector3 points[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  const int triangles[] = {0, 1, 2};
  auto made = GeometryUtil::CreateMeshIfNeeded(renderer, triangles, points, material);
  ASSERT_TRUE(renderer);
  EXPECT_EQ(renderer->SharedMaterial().Get(), material.Get());
  EXPECT_EQ(renderer->GetComponent<Eng::MeshFilter>()->SharedMesh().Get(), made.Get());
  EXPECT_EQ(made->VertexCount(), 3);
  // The points go up and then right from the origin, clockwise like the quads, hence the normal
  // towards -z.
  EXPECT_TRUE(made->Normals()[0].Equals(Vector3(0, 0, -1)));
  EXPECT_TRUE(renderer->Bounds().Size().Equals(Vector3(1, 1, 0)));
  EXPECT_EQ(GeometryUtil::CreateMeshIfNeeded(renderer, triangles, points, material).Get(), made.Get());
}

TEST_F(GeometryUtilTest, BoxColliderCorners) {
  auto object = Eng::SceneObject::Create("Box");
  auto box = object->AddComponent<Eng::BoxCollider2D>();
  box->SetSize({2, 4});
  box->SetOffset({1, 0});
  object->GetTransform()->SetPosition({10, 0, 0});
  object->GetTransform()->SetLocalScale({2, 1, 1});
  Vector2 bottomLeft, topRight;
  GeometryUtil::GetWorldBounds(*box, bottomLeft, topRight);
  // Locally the box spans x 0 to 2 and y -2 to 2. Scaling x by 2 gives 0 to 4, and the position
  // moves that to 10 to 14.
  EXPECT_TRUE(bottomLeft.Equals(Vector2(10, -2)));
  EXPECT_TRUE(topRight.Equals(Vector2(14, 2)));
  Vector2 size, offset(5, 5);
  GeometryUtil::GetLocalSize(*box, bottomLeft, topRight, size, offset);
  // The world size of 4 by 4 is divided by the scale (2, 1), giving back (2, 4).
  EXPECT_TRUE(size.Equals(Vector2(2, 4)));
  EXPECT_TRUE(offset.Equals(Vector2(0, 0)));
}

}  // namespace
}  // namespace Quarn::Engine
