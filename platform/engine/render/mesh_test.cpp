/*
 * Checks how meshes validate, resize, combine and get copied per filter. Each test runs on its own
 * device, so the error log starts empty and can be compared whole, which also proves that the
 * accepted calls logged nothing. Most tests start from the same four-vertex quad, whose indices
 * and corners give the expected numbers.
 */
#include "platform/engine/render/mesh.h"

#include <gtest/gtest.h>

#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene.h"

namespace Eng {
namespace {

class MeshTest : public ::testing::Test {
 protected:
  // Runs once, before the first test's device is constructed.
  static void SetUpTestSuite() { RegisterEngineTypes(); }
  // Declared before the scope that refers to it, so the scope is destroyed first.
  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};

  std::vector<std::string> Errors() { return device.Log().Messages(LogType::Error); }

  // A unit quad in the x-y plane wound as the application writes quads.
  Handle<Mesh> Quad() {
    auto mesh = Mesh::Create("quad");
    // Vertices go in before triangles, because indices are checked against the vertices present.
    // The order is bottom left, top left, bottom right, top right.
    mesh->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}});
    // For 0, 1, 3 the edges from vertex 0 are (0, 1, 0) and (1, 1, 0), whose cross product is (0,
    // 0, -1); the second triangle faces the same way.
    mesh->SetTriangles(std::vector<int>{0, 1, 3, 0, 3, 2});
    return mesh;
  }
};

TEST_F(MeshTest, QuadNormalsFaceMinusZAndBoundsCoverEveryVertex) {
  auto mesh = Quad();
  mesh->RecalculateNormals();
  ASSERT_EQ(mesh->Normals().size(), 4u);
  for (const Vector3& n : mesh->Normals()) EXPECT_TRUE(n.Equals(Vector3(0, 0, -1)));
  // Setting triangles recalculated the bounds.
  EXPECT_TRUE(mesh->Bounds().Center().Equals(Vector3(0, 0, 0)));
  EXPECT_TRUE(mesh->Bounds().Size().Equals(Vector3(1, 1, 0)));

  // An unreferenced vertex still counts for the bounds and gets no normal.
  std::vector<Vector3> v = mesh->Vertices();
  // Becomes vertex 4, which neither triangle references.
  v.push_back({3, 4, 0});
  mesh->SetVertices(v);
  // Needed here because no triangles are set after the new vertices.
  mesh->RecalculateBounds();
  mesh->RecalculateNormals();
  EXPECT_TRUE(mesh->Bounds().Max().Equals(Vector3(3, 4, 0)));
  EXPECT_TRUE(mesh->Normals()[4].Equals(Vector3()));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(MeshTest, InvalidArraysAreRefusedWithTheEnginesErrors) {
  auto mesh = Quad();
  // With four vertices the valid indices are 0 to 3, so 4 is refused; the next call fails because
  // two values do not make a triangle.
  mesh->SetTriangles(std::vector<int>{0, 1, 4});
  mesh->SetTriangles(std::vector<int>{0, 1});
  // One UV and then three colours are offered for four vertices, so both channels stay empty.
  mesh->SetUv(std::vector<Vector2>{{0, 0}});
  mesh->SetColors(std::vector<Color>(3));
  mesh->SetVertices({{0, 0, 0}});  // the triangles reference vertex 3
  EXPECT_EQ(mesh->VertexCount(), 4);
  EXPECT_EQ(mesh->Triangles(), (std::vector<int>{0, 1, 3, 0, 3, 2}));
  EXPECT_TRUE(mesh->Uv().empty());
  // One message per refused call, in call order.
  EXPECT_EQ(Errors(),
            (std::vector<std::string>{
                "Failed setting triangles. Some indices are referencing out of bounds vertices. "
                "IndexCount: 3, VertexCount: 4",
                "Failed setting triangles. The number of supplied triangle indices must be a "
                "multiple of 3.",
                "Mesh.uv is out of bounds. The supplied array needs to be the same size as the "
                "Mesh.vertices array.",
                "Mesh.colors is out of bounds. The supplied array needs to be the same size as the "
                "Mesh.vertices array.",
                "Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                "referenced by the triangles array."}));
}

TEST_F(MeshTest, ClearEmptiesEverythingAndChannelsFollowTheVertexCount) {
  auto mesh = Quad();
  mesh->SetUv(std::vector<Vector2>{{0, 0}, {0, 1}, {1, 0}, {1, 1}});
  mesh->SetColors(std::vector<Color>(4, Color::White()));
  // Five vertices still cover the highest index, 3, so the array is accepted and the UVs and
  // colours grow from 4 to 5 entries, the new ones zero.
  mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  EXPECT_EQ(mesh->Uv().size(), 5u);
  EXPECT_TRUE(mesh->Uv()[4].Equals(Vector2()));
  EXPECT_EQ(mesh->Colors32().size(), 5u);
  mesh->Clear();
  EXPECT_EQ(mesh->VertexCount(), 0);
  EXPECT_TRUE(mesh->Uv().empty());
  EXPECT_TRUE(mesh->Colors().empty());
  // Clearing leaves one empty sub-mesh, not none.
  EXPECT_EQ(mesh->SubMeshCount(), 1);
  EXPECT_TRUE(mesh->Triangles().empty());
}

TEST_F(MeshTest, CombineTransformsVerticesAndOffsetsTriangles) {
  auto a = Quad();
  a->SetColors(std::vector<Color>(4, Color(1, 0, 0, 1)));
  auto b = Quad();
  auto target = Mesh::Create("combined");
  CombineInstance parts[2];
  parts[0].mesh = a;
  // Moves a's vertex 0 from (-0.5, -0.5, 0) to (9.5, -0.5, 0).
  parts[0].transform = Matrix4x4::Translate({10, 0, 0});
  parts[1].mesh = b;
  // Doubles b in x and y, so its vertex 3 at (0.5, 0.5, 0) lands on (1, 1, 0) as combined vertex 4
  // + 3 = 7.
  parts[1].transform = Matrix4x4::Scale({2, 2, 1});
  target->CombineMeshes(parts, true);
  ASSERT_EQ(target->VertexCount(), 8);
  EXPECT_TRUE(target->Vertices()[0].Equals(Vector3(9.5f, -0.5f, 0)));
  EXPECT_TRUE(target->Vertices()[7].Equals(Vector3(1, 1, 0)));
  EXPECT_EQ(target->SubMeshCount(), 1);
  // The second quad's indices are the first's plus 4, the number of vertices already placed.
  EXPECT_EQ(target->Triangles(), (std::vector<int>{0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6}));
  // b has no colours: white is added for its vertices.
  ASSERT_EQ(target->Colors().size(), 8u);
  EXPECT_TRUE(target->Colors()[0].Equals(Color(1, 0, 0, 1)));
  EXPECT_TRUE(target->Colors()[4].Equals(Color::White()));
  // The minimum is b's scaled corner; a now starts at x = 9.5.
  EXPECT_TRUE(target->Bounds().Min().Equals(Vector3(-1, -1, 0)));

  // One sub-mesh per source without merging; a source may be the target.
  CombineInstance self[2] = {{target, 0, Matrix4x4::Identity()}, {a, 0, Matrix4x4::Identity()}};
  // The target's 8 old vertices must be read before they are replaced. With a's 4 they make 12,
  // and a's indices shift by 8.
  target->CombineMeshes(self, false);
  EXPECT_EQ(target->VertexCount(), 12);
  EXPECT_EQ(target->SubMeshCount(), 2);
  EXPECT_EQ(target->GetTriangles(1), (std::vector<int>{8, 9, 11, 8, 11, 10}));

  CombineInstance missing[1];
  // The only source has no mesh and is skipped, yet the target is still replaced, so it ends up
  // empty.
  target->CombineMeshes(missing);
  EXPECT_EQ(target->VertexCount(), 0);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Combine mesh instance 0 is null."});
}

TEST_F(MeshTest, FilterGivesItsOwnCopyOnFirstAccess) {
  auto shared = Quad();
  auto object = SceneObject::Create("Holder");
  auto filter = object->AddComponent<MeshFilter>();
  filter->SetSharedMesh(shared);
  // The first access copies the shared mesh and puts the copy in its place, so SharedMesh also
  // returns the copy from here on.
  auto own = filter->GetMesh();
  EXPECT_NE(own.Get(), shared.Get());
  EXPECT_EQ(own->Name(), "quad Instance");
  EXPECT_EQ(own->Vertices().size(), 4u);
  EXPECT_EQ(filter->GetMesh().Get(), own.Get());
  EXPECT_EQ(filter->SharedMesh().Get(), own.Get());

  // A clone shares the mesh until it asks for its own.
  auto clone = Instantiate(*object);
  auto cloneFilter = clone->GetComponent<MeshFilter>();
  EXPECT_EQ(cloneFilter->SharedMesh().Get(), own.Get());
  EXPECT_NE(cloneFilter->GetMesh().Get(), own.Get());

  auto empty = SceneObject::Create("Empty")->AddComponent<MeshFilter>();
  EXPECT_TRUE(empty->GetMesh());
  EXPECT_EQ(empty->GetMesh()->VertexCount(), 0);

  Object::Destroy(own.Get());
  // The filter's handle is checked after a frame step, once the destroyed mesh is gone.
  device.StepFrame();
  EXPECT_FALSE(filter->SharedMesh());
}

}  // namespace
}  // namespace Eng
