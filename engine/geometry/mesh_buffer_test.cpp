// Mesh buffers and their writers, mesh helpers (paths, clipping) and the
// vertex-colour helper.
#include "engine/geometry/mesh_buffer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine_integration_types.h"
#include "engine/geometry/mesh_helper.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/scene.h"

namespace Quarn {
namespace {

using Eng::Vector2;
using Eng::Vector3;
using Ints = std::vector<std::int32_t>;
using Quarn::Engine::MeshHelper;
using Quarn::Engine::MeshUtil;

// ASSERT_EQ leaves only this helper on a size mismatch, which keeps the loop from indexing past
// expected; the calling test goes on. The streamed index tells which element differs.
void ExpectVectors(const std::vector<Vector3>& actual, const std::vector<Vector3>& expected, float eps = 1e-6f) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, eps) << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, eps) << i;
    EXPECT_NEAR(actual[i].z, expected[i].z, eps) << i;
  }
}
void ExpectVectors(const std::vector<Vector2>& actual, const std::vector<Vector2>& expected, float eps = 1e-6f) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, eps) << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, eps) << i;
  }
}

// Gives the tests an engine device and small hand-made polygons. The scope is built from the
// device, so it has to be declared after it; members are destroyed in reverse, which ends the
// scope first.
class MeshBufferTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Quarn::Engine::RegisterEngineIntegrationTypes(); }
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};

  // Four outline points and four hole points make 8 vertices. The 24 triangle values simply cycle
  // through 0 .. 7 and are no real triangulation: they serve to check copying and offsets, not the
  // drawn area.
  std::shared_ptr<Poly2Tri::Polygon> SquareWithHole() {
    auto polygon = Geometry::ShapePool::NewPolygon();
    for (Vector2 p : {Vector2(0, 0), Vector2(4, 0), Vector2(4, 4), Vector2(0, 4)}) polygon->AddPoint(p);
    auto hole = Geometry::ShapePool::NewShape();
    for (Vector2 p : {Vector2(1, 1), Vector2(1, 3), Vector2(3, 3), Vector2(3, 1)}) hole->AddPoint(p);
    polygon->AddHole(hole);
    for (int i = 0; i < 24; ++i) polygon->Triangles().push_back(i % 8);
    return polygon;
  }
  // A right triangle moved along x, so that appended copies can be told apart by position while
  // their own values stay 0, 1, 2.
  std::shared_ptr<Poly2Tri::Polygon> Triangle(float x) {
    auto polygon = Geometry::ShapePool::NewPolygon();
    for (Vector2 p : {Vector2(x, 0), Vector2(x + 1, 0), Vector2(x, 1)}) polygon->AddPoint(p);
    for (int v : {0, 1, 2}) polygon->Triangles().push_back(v);
    return polygon;
  }
};

TEST_F(MeshBufferTest, FillShapeGrowsTheArraysAndWritesOutlineThenHoles) {
  // Room for 4 vertices and 2 * 3 = 6 values, both less than the 8 and 24 needed, so the fill has
  // to grow the arrays.
  MeshBuffer buffer(4, 2);
  auto polygon = SquareWithHole();
  MeshBufferUtil::FillShape(buffer, *polygon);
  EXPECT_EQ(buffer.Verts.Length(), 8);
  EXPECT_EQ(buffer.UVs.Length(), 8);
  EXPECT_EQ(buffer.Tris.Length(), 24);
  ExpectVectors(*buffer.Verts.Array, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}});
  // The values come through unchanged because the vertex cursor was 0 when the polygon was
  // written.
  EXPECT_EQ(*buffer.Tris.Array, polygon->Triangles());
  EXPECT_EQ(buffer.Verts.Start, 8);
  EXPECT_EQ(buffer.Tris.Start, 24);
  // Shape writing leaves the UV cursor alone even though the UV array grew with the vertices; the
  // two mesh copies below differ because of it.
  EXPECT_EQ(buffer.UVs.Start, 0);

  // The exact copy has no UVs; the whole-array form hands everything over.
  auto pure = Eng::Mesh::Create();
  MeshBufferUtil::ToMeshPure(buffer, *pure);
  EXPECT_EQ(pure->VertexCount(), 8);
  EXPECT_TRUE(pure->Uv().empty());
  auto whole = Eng::Mesh::Create();
  MeshBufferUtil::ToMesh(buffer, *whole);
  EXPECT_EQ(whole->VertexCount(), 8);
  EXPECT_EQ(whole->Uv().size(), 8u);
  // The hole lies inside the outline, so the extent is that of the 4 x 4 square.
  EXPECT_TRUE(whole->Bounds().Size().Equals(Vector3(4, 4, 0)));
}

TEST_F(MeshBufferTest, AppendedShapesOffsetTheirValuesAndTheTailIsZeroed) {
  // 16 vertices and 12 values hold both triangles without growth and leave a tail behind them for
  // FillUnused to clear.
  MeshBuffer buffer(16, 4);
  MeshBufferUtil::AddShape(buffer, *Triangle(0));
  MeshBufferUtil::AddShape(buffer, *Triangle(5));
  // The second triangle starts at vertex cursor 3, which turns its 0, 1, 2 into 3, 4, 5.
  EXPECT_EQ(Ints(buffer.Tris.Array->begin(), buffer.Tris.Array->begin() + 6), (Ints{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE((*buffer.Verts.Array)[3].Equals(Vector3(5, 0, 0)));
  (*buffer.Verts.Array)[10] = Vector3(9, 9, 9);
  (*buffer.Tris.Array)[7] = 5;
  // Both cursors stand at 6, so the marks just placed at vertex 10 and value 7 lie in the tail and
  // must go.
  buffer.FillUnused();
  EXPECT_TRUE((*buffer.Verts.Array)[10].Equals(Vector3()));
  EXPECT_EQ((*buffer.Tris.Array)[7], 0);
  EXPECT_TRUE((*buffer.Verts.Array)[5].Equals(Vector3(5, 1, 0)));  // written part kept

  // A set: its totals first, then every polygon.
  auto set = Geometry::ShapePool::NewSet();
  set->Add(Triangle(0));
  set->Add(SquareWithHole());
  // One vertex and three values are too few for either polygon, so this also covers growth from
  // the set's totals.
  MeshBuffer small(1, 1);
  MeshBufferUtil::FillShape(small, *set);
  EXPECT_EQ(small.Verts.Start, 11);
  EXPECT_EQ(small.Tris.Start, 27);
  EXPECT_EQ((*small.Tris.Array)[3], 3);  // the square's first value, offset by 3

  // Capacity forms drop contents; the cursor form keeps them.
  MeshBuffer b(2, 1);
  (*b.Verts.Array)[0] = Vector3(1, 1, 1);
  // The UV array has 2 entries, fewer than 4, so the vertex array is replaced too and the mark at
  // 0 is lost. The triangle array already has its 3 values.
  b.EnsureCapacity(4, 3);
  EXPECT_EQ(b.Verts.Length(), 4);
  EXPECT_TRUE((*b.Verts.Array)[0].Equals(Vector3()));
  EXPECT_EQ(b.Tris.Length(), 3);
  // Asks for 3 * 3 = 9 triangle values; four UVs are already enough, so the vertex array is not
  // replaced by this call.
  b.EnsureCapacityTriangleIndexesCount(4, 3);
  EXPECT_EQ(b.Tris.Length(), 9);
  (*b.Verts.Array)[0] = Vector3(1, 1, 1);
  b.Verts.Start = 3;
  // Room is counted from the cursor: 3 + 2 = 5 vertices, one more than the array holds, so it
  // grows and has to carry its contents over.
  b.EnsureCapacityFromStart(2, 0);
  EXPECT_EQ(b.Verts.Length(), 5);
  EXPECT_TRUE((*b.Verts.Array)[0].Equals(Vector3(1, 1, 1)));
}

TEST_F(MeshBufferTest, GridIslandsBecomeMeshes) {
  MeshBuffer buffer(4, 4);
  // The upper corner is inclusive: x 0 .. 1 and y 0 .. 0 cover two tiles. The context type is
  // spelled out, and the checker's parameter takes no part in deduction, so a lambda can be passed
  // directly.
  MeshBufferUtil::FillShapesFromGrid<int>(buffer, Integer2(0, 0), Integer2(1, 0), 0,
                                          [](Integer2, int) { return true; });
  // One 2 x 1 island: its outline on the tile edges, triangulated.
  ASSERT_GE(buffer.Verts.Start, 4);
  EXPECT_GT(buffer.Tris.Start, 0);
  auto mesh = Eng::Mesh::Create();
  // The exact copy matters for the size check: vertices zeroed at the origin by FillUnused are not
  // part of this mesh.
  MeshBufferUtil::ToMeshPure(buffer, *mesh);
  EXPECT_TRUE(mesh->Bounds().Size().Equals(Vector3(2, 1, 0)));
  // The set went back to its pool.
  EXPECT_EQ(Geometry::ShapePool::Instance().SetsPool().Count(), 1);
}

TEST_F(MeshBufferTest, ThickPolyline) {
  auto line = Geometry::ShapePool::NewShape();
  for (Vector2 p : {Vector2(0, 0), Vector2(1, 0), Vector2(2, 0)}) line->AddPoint(p);
  // Sized by the general rule 2 * (count + 1) vertices and 6 * count values for 3 points; an open
  // line uses only 6 and 12 of them.
  Segment<Vector3> verts(8);
  Segment<Vector2> uvs(8);
  Segment<std::int32_t> tris(18);
  // Half width 0.5 puts the pairs at y -0.5 and 0.5, and a uCoef of 1 makes U equal the distance
  // travelled. The middle point has no turn, so it takes the plain normal.
  MeshBufferUtil::_addLineToBuffer(0.5f, 1, 0, 1, verts, uvs, tris, *line, false);
  ExpectVectors(std::vector<Vector3>(verts.Array->begin(), verts.Array->begin() + 6),
                {{0, -0.5f, 0}, {0, 0.5f, 0}, {1, -0.5f, 0}, {1, 0.5f, 0}, {2, -0.5f, 0}, {2, 0.5f, 0}});
  ExpectVectors(std::vector<Vector2>(uvs.Array->begin(), uvs.Array->begin() + 6),
                {{0, 1}, {0, 0}, {1, 1}, {1, 0}, {2, 1}, {2, 0}});
  // Two segments give 12 values, and both use the middle pair 2, 3, so the strip has no gap at the
  // joint.
  EXPECT_EQ(Ints(tris.Array->begin(), tris.Array->begin() + 12), (Ints{0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5}));
  EXPECT_EQ(verts.Start, 6);
  EXPECT_EQ(uvs.Start, 6);
  EXPECT_EQ(tris.Start, 12);

  // A right-angle turn gets a mitre: the outer corner lies at half width
  // from both edges.
  auto corner = Geometry::ShapePool::NewShape();
  for (Vector2 p : {Vector2(0, 0), Vector2(2, 0), Vector2(2, 2)}) corner->AddPoint(p);
  Segment<Vector3> v2(8);
  Segment<Vector2> u2(8);
  Segment<std::int32_t> t2(18);
  MeshBufferUtil::_addLineToBuffer(0.5f, 1, 0, 1, v2, u2, t2, *corner, false);
  // The directions (1, 0) and (0, 1) differ by (-1, 1). Scaled to the mitre length 0.7071 and
  // turned to the right-hand side this is (0.5, -0.5), added to and taken from (2, 0). The looser
  // tolerance allows for rounding in the sine and the divisions.
  ExpectVectors({(*v2.Array)[2], (*v2.Array)[3]}, {{2.5f, -0.5f, 0}, {1.5f, 0.5f, 0}}, 1e-5f);

  // Closed: the closing pair repeats the first pair.
  auto square = Geometry::ShapePool::NewShape();
  for (Vector2 p : {Vector2(0, 0), Vector2(2, 0), Vector2(2, 2), Vector2(0, 2)}) square->AddPoint(p);
  Segment<Vector3> v3(10);
  Segment<Vector2> u3(10);
  Segment<std::int32_t> t3(24);
  // Four points with a closing segment fill 2 * 5 = 10 vertices and 6 * 4 = 24 values, exactly the
  // room given.
  MeshBufferUtil::_addLineToBuffer(0.5f, 1, 0, 1, v3, u3, t3, *square, true);
  EXPECT_EQ(v3.Start, 10);
  EXPECT_TRUE((*v3.Array)[8].Equals((*v3.Array)[0]));
  EXPECT_TRUE((*v3.Array)[9].Equals((*v3.Array)[1]));
  // Positions repeat but U does not: four sides of length 2 bring it to 8.
  EXPECT_TRUE((*u3.Array)[8].Equals(Vector2(8, 1)));
}

TEST_F(MeshBufferTest, QuadAndPolygonMeshesUnderATransform) {
  auto object = Eng::SceneObject::Create("Holder");
  auto& t = *object->GetTransform();
  // Centre (1, 0.5) and size (2, 1) span (0, 0) to (2, 1). The new object's transform leaves the
  // points as they are, so world and local corners agree here.
  auto quad = MeshHelper::CreateQuadMesh2D(t, Eng::Bounds(Vector3(1, 0.5f, 0), Vector3(2, 1, 0)), true);
  ExpectVectors(quad->Vertices(), {{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}});
  EXPECT_EQ(quad->Triangles(), (Ints{0, 1, 2, 2, 3, 0}));
  ExpectVectors(quad->Uv(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  auto local = MeshHelper::CreateQuadMesh2D(Eng::Bounds(Vector3(1, 0.5f, 0), Vector3(2, 1, 0)));
  EXPECT_EQ(local->Triangles(), (Ints{0, 1, 2, 2, 3, 0}));
  EXPECT_TRUE(local->Uv().empty());

  // At depth 5 the vertices lie at local z 0; UVs span the box.
  t.SetPosition(Vector3(10, 0, 5));
  // World x 10 .. 12 less the object's x of 10 gives local 0 .. 2.
  const Vector2 world[] = {{10, 0}, {12, 0}, {12, 4}};
  auto polygon = MeshHelper::CreatePolygonMesh2D(t, world, true);
  ExpectVectors(polygon->Vertices(), {{0, 0, 0}, {2, 0, 0}, {2, 4, 0}});
  ExpectVectors(polygon->Uv(), {{0, 0}, {1, 0}, {1, 1}});

  // Integer paths: every path's values offset by the vertices before it.
  t.SetPosition(Vector3());
  // Path units are thousandths, so 1500 comes back as 1.5.
  MeshHelper::IntPaths paths = {{{0, 0}, {1000, 0}, {0, 1000}}, {{5000, 0}, {6000, 0}, {5000, 1500}}};
  auto two = MeshHelper::CreatePolygonMesh2D(t, paths, false);
  ASSERT_EQ(two->VertexCount(), 6);
  EXPECT_TRUE(two->Vertices()[5].Equals(Vector3(5, 1.5f, 0)));
  Ints triangles = two->Triangles();
  ASSERT_EQ(triangles.size(), 6u);
  // The second path's triangles must refer only to vertices 3 .. 5; a value below 3 would mean the
  // offset was not applied.
  for (int i = 3; i < 6; ++i) EXPECT_GE(triangles[i], 3);
  EXPECT_THROW(MeshHelper::CreatePolygonMesh2D(t, MeshHelper::IntPaths{}, false),
               System::ArgumentOutOfRangeException);

  // 1.5 and -1.5 thousandths become 1 and -1: the fraction is cut toward zero, neither rounded nor
  // floored.
  EXPECT_EQ(MeshHelper::ToIntPoint({0.0015f, -0.0015f}).X, 1);
  EXPECT_EQ(MeshHelper::ToIntPoint({0.0015f, -0.0015f}).Y, -1);
}

TEST_F(MeshBufferTest, BoundsHalfBoxesAndInnerShadow) {
  const Vector2 points[] = {{5, 5}, {0, 0}, {1, 2}};
  // The extremes are 0 and 5 on both axes whatever the order of the points; (1, 2) lies inside and
  // changes nothing.
  auto b = MeshHelper::GetBounds(points);
  EXPECT_TRUE(b.Center().Equals(Vector3(2.5f, 2.5f, 0)));
  EXPECT_TRUE(b.Size().Equals(Vector3(5, 5, 0)));
  // The minimum differs by overload: a single 2D point is refused, while the 3D form refuses only
  // an empty list.
  const Vector2 one[] = {{1, 1}};
  EXPECT_THROW(MeshHelper::GetBounds(one), System::IndexOutOfRangeException);
  EXPECT_THROW(MeshHelper::GetBounds(std::span<const Vector3>()), System::IndexOutOfRangeException);

  // The box spans (0, 0) to (4, 2) and is cut at y = 1. Both halves begin with the cut edge, so
  // the second runs the opposite way round.
  auto halves = MeshHelper::GetHalfBoxes(Eng::Bounds(Vector3(2, 1, 0), Vector3(4, 2, 0)), {2, 1});
  EXPECT_EQ(halves[0], (std::vector<Vector2>{{0, 1}, {4, 1}, {4, 2}, {0, 2}}));
  EXPECT_EQ(halves[1], (std::vector<Vector2>{{0, 1}, {4, 1}, {4, 0}, {0, 0}}));

  // The clip set is filled even-odd: where the shifted copy and the half
  // box overlap neither clips. With the copy moved clear of the square,
  // the upper half box keeps the lower half of the square and the lower
  // half box keeps the upper half, in that order.
  auto object = Eng::SceneObject::Create("Shadow");
  const Vector2 square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  // Scale 1 keeps the size and the offset moves the copy to x 10 .. 14, where it can't touch the
  // square. Each pass then leaves one 4 x 2 rectangle, 8 vertices together.
  auto shadow = MeshHelper::CreateInnerShadowPolygonMesh2D(*object->GetTransform(), square, {1, 1}, {10, 0});
  ASSERT_EQ(shadow->VertexCount(), 8);
  const auto& v = shadow->Vertices();
  for (int i = 0; i < 4; ++i) EXPECT_LE(v[i].y, 2.0f);
  for (int i = 4; i < 8; ++i) EXPECT_GE(v[i].y, 2.0f);
  // Sums half the cross product of two edges per triangle; the absolute value makes winding
  // irrelevant. Two halves of 4 x 2 must give 16.
  double area = 0;
  Ints t = shadow->Triangles();
  for (std::size_t i = 0; i < t.size(); i += 3)
    area += std::fabs(0.5 * ((double(v[t[i + 1]].x) - v[t[i]].x) * (double(v[t[i + 2]].y) - v[t[i]].y) -
                             (double(v[t[i + 1]].y) - v[t[i]].y) * (double(v[t[i + 2]].x) - v[t[i]].x)));
  EXPECT_NEAR(area, 16.0, 1e-3);
  EXPECT_TRUE(shadow->Uv().empty());
  EXPECT_TRUE(shadow->Colors().empty());
}

TEST_F(MeshBufferTest, VertexColours) {
  // No vertices means a colour list of length 0, not a failure.
  auto empty = Eng::Mesh::Create();
  MeshUtil::SetAllVertexColors(*empty, Eng::Color(1, 0, 0, 1));
  EXPECT_TRUE(empty->Colors().empty());
  auto cube = MeshUtil::CreateCube(0.5f);
  MeshUtil::SetAllVertexColors(*cube, Eng::Color(1, 0, 0, 1));
  // One colour for each of the cube's 8 vertices, the last one checked below.
  ASSERT_EQ(cube->Colors().size(), 8u);
  EXPECT_TRUE(cube->Colors()[7].Equals(Eng::Color(1, 0, 0, 1)));
}

}  // namespace
}  // namespace Quarn
