// Bezier forms, mesh edges, matrix helpers and trigonometry.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine_integration_types.h"
#include "engine/geometry/bezier.h"
#include "engine/geometry/edge_helper.h"
#include "engine/geometry/matrix_util.h"
#include "engine/util/transform_util.h"
#include "engine/util/trigonometry.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/scene.h"

namespace Quarn::Engine {
namespace {

using Eng::Matrix4x4;
using Eng::Quaternion;
using Eng::Vector2;
using Eng::Vector3;
using Edge = Halcyra::Lib::Util::EdgeHelper::Edge;
using Halcyra::Lib::Util::EdgeHelper;

// Compares each component separately, so a failure names the coordinate that is off. The tolerance
// is absolute, which suits the small values used here.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// By hand: C = 3 * 1 = 3, B = 3 * (2 - 1) - 3 = 0 and A = 2 - 3 - 0 = -1. At t = 0.5 that gives
// 1.5 - 0.125 = 1.375, which a float holds exactly, so exact comparison works.
TEST(BezierTest, CoefficientsAndTheForms) {
  // Control points 0, 1, 2, 2 along x (tangents relative to the ends).
  Bezier curve({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {2, 0, 0});
  EXPECT_EQ(curve.Cx, 3.0f);
  EXPECT_EQ(curve.Bx, 0.0f);
  EXPECT_EQ(curve.Ax, -1.0f);
  EXPECT_TRUE(curve.GetPointAtTime(0.5f).Equals(Vector3(1.375f, 0, 0)));
  EXPECT_TRUE(curve.GetPointAtTime(1).Equals(Vector3(2, 0, 0)));

  // The static relative-tangent form gives the same curve.
  Vector3 p;
  // The argument order differs from the constructor: here the end comes before its tangent, while
  // the constructor takes the end tangent third and the end last. Swapping them still compiles, as
  // all are Vector3.
  Bezier::GetPointAt(p, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, 0.5f);
  EXPECT_TRUE(p.Equals(Vector3(1.375f, 0, 0)));
  EXPECT_EQ(Bezier::GetAt(0.0f, 1.0f, 2.0f, 0.0f, 0.5f), 1.375f);

  Vector2 q;
  // These control points are absolute. At t = 0.5, x gets only the last weight, 0.125, and y gets
  // 0.375 + 0.375 + 0.125 = 0.875.
  Bezier::CalculateBezierPoint(q, {0, 0}, {0, 1}, {0, 1}, {1, 1}, 0.5f);
  EXPECT_TRUE(q.Equals(Vector2(0.125f, 0.875f)));

  // A default curve stays at (0, 0, 0) until its coefficients are computed;
  // a property set recomputes them.
  Bezier empty;
  // A direct field write skips RefreshConstants, so the curve still evaluates with zero
  // coefficients.
  empty.p3 = {5, 0, 0};
  EXPECT_TRUE(empty.GetPointAtTime(1).Equals(Vector3()));
  empty.SetEnd({5, 0, 0});
  EXPECT_TRUE(empty.GetPointAtTime(1).Equals(Vector3(5, 0, 0)));
}

TEST(EdgeHelperTest, EdgesBoundaryAndChains) {
  // Two triangles sharing the edge between 1 and 2, walked in opposite directions. The third
  // number of each Edge is the position of its triangle's first index, hence 0 and 3 rather than 0
  // and 1.
  const std::vector<std::int32_t> indices = {0, 1, 2, 2, 1, 3};
  auto edges = EdgeHelper::GetEdges(indices);
  EXPECT_EQ(edges, (std::vector<Edge>{{0, 1, 0}, {1, 2, 0}, {2, 0, 0}, {2, 1, 3}, {1, 3, 3}, {3, 2, 3}}));
  // (1, 2) and (2, 1) cancel each other; the four outer edges stay in their original order.
  auto boundary = EdgeHelper::FindBoundary(edges);
  EXPECT_EQ(boundary, (std::vector<Edge>{{0, 1, 0}, {2, 0, 0}, {1, 3, 3}, {3, 2, 3}}));
  // After (0, 1) the edge starting at 1 is swapped into second place, then the one starting at 3
  // into third, which leaves (2, 0) last to close the loop.
  EXPECT_EQ(EdgeHelper::SortEdges(boundary),
            (std::vector<Edge>{{0, 1, 0}, {1, 3, 3}, {3, 2, 3}, {2, 0, 0}}));
  EXPECT_EQ(edges.size(), 6u);  // inputs unchanged
  // The second triangle would need indices 3 to 5, but only index 3 exists.
  const std::vector<std::int32_t> partial = {0, 1, 2, 3};
  EXPECT_THROW(EdgeHelper::GetEdges(partial), System::IndexOutOfRangeException);
}

TEST(TrigonometryTest, AnglesAndClips) {
  // Equal angles give a full turn, not zero. When the second angle is smaller, a turn is added:
  // 0.5 - 1 + 6.283186 = 5.783186.
  EXPECT_EQ(Trigonometry::GetAngleDelta(1, 1), 6.283186f);
  EXPECT_FLOAT_EQ(Trigonometry::GetAngleDelta(1, 0.5f), 5.783186f);
  EXPECT_EQ(Trigonometry::GetAngleDelta(0.5f, 1), 0.5f);
  EXPECT_EQ(Trigonometry::RadianClip(7), 7 - 6.283186f);
  EXPECT_EQ(Trigonometry::RadianClip(-7), -7 + 6.283186f);
  EXPECT_EQ(Trigonometry::RadianClip(20), 20 - 6.283186f);  // one shift only
  // Also a single shift: 540 - 360 = 180, and -190 + 360 = 170.
  EXPECT_EQ(Trigonometry::DegreeClip(540), 180.0f);
  EXPECT_EQ(Trigonometry::DegreeClip(-190), 170.0f);
  // The angle returned lies opposite the third side: with sides 3, 4 and 5 it is the right angle.
  EXPECT_FLOAT_EQ(Trigonometry::GetTriangleAngle(3, 4, 5), 1.5707964f);
  float a, b;
  Trigonometry::GetTriangleAngles(5, 3, 4, a, b);  // AB 5, BC 3, CA 4: right angle at C
  // From the law of cosines, cos A = (25 + 16 - 9) / 40 = 0.8 and cos B = (25 + 9 - 16) / 30 =
  // 0.6.
  EXPECT_FLOAT_EQ(a, static_cast<float>(std::acos(0.8)));
  EXPECT_FLOAT_EQ(b, static_cast<float>(std::acos(0.6)));
  // Sides 1, 1 and 5 form no triangle: the cosine would be (1 + 1 - 25) / 2 = -11.5, outside the
  // range of acos, so callers get NaN and not an exception.
  EXPECT_TRUE(std::isnan(Trigonometry::GetTriangleAngle(1, 1, 5)));
}

TEST(MatrixUtilTest, PositionRotationAndMirrorAwareScale) {
  Matrix4x4 t = MatrixUtil::TranslationMatrix({1, 2, 3});
  EXPECT_TRUE(t.GetColumn(3).Equals(Eng::Vector4(1, 2, 3, 1)));
  EXPECT_TRUE(MatrixUtil::Position(t).Equals(Vector3(1, 2, 3)));

  // The two functions differ on mirrored matrices: ExtractScaleFromMatrixRef gives positive sizes
  // only, while ExtractScaleFromMatrix keeps the mirror as a negative x.
  Matrix4x4 mirrored = Matrix4x4::Scale({-2, 3, 4});
  EXPECT_TRUE(MatrixUtil::ExtractScaleFromMatrixRef(mirrored).Equals(Vector3(2, 3, 4)));
  EXPECT_TRUE(MatrixUtil::ExtractScaleFromMatrix(mirrored).Equals(Vector3(-2, 3, 4)));
  EXPECT_TRUE(MatrixUtil::ExtractScaleFromMatrix(Matrix4x4::Scale({2, 3, 4})).Equals(Vector3(2, 3, 4)));

  const Quaternion turn = Quaternion::Euler(0, 0, 30);
  // A uniform scale with a turn about z checks that rotation and scale are separated, with neither
  // leaking into the other.
  Matrix4x4 trs = Matrix4x4::TRS({5, 6, 7}, turn, {2, 2, 2});
  Vector3 position, scale;
  Quaternion rotation;
  MatrixUtil::DecomposeMatrix(trs, position, rotation, scale);
  EXPECT_TRUE(position.Equals(Vector3(5, 6, 7)));
  EXPECT_TRUE(rotation == turn);
  ExpectNear(scale, {2, 2, 2});

  Matrix4x4 m = Matrix4x4::Identity();
  MatrixUtil::ScaleMatrix(m, {2, 3, 4});
  EXPECT_TRUE(m.Equals(Matrix4x4::Scale({2, 3, 4})));
  // The three vectors become the first three columns: the y of the first lands in m10 and the x of
  // the second in m01. m33 must be 1 for the matrix to remain an affine transform.
  MatrixUtil::MatrixFrom(m, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
  EXPECT_EQ(m.m10, 1.0f);
  EXPECT_EQ(m.m01, -1.0f);
  EXPECT_EQ(m.m33, 1.0f);
}

// Width and height edits keep the corner at (1, 2); the Add forms move the corner and keep the
// size 3 x 4.
TEST(MatrixUtilTest, RectangleEdits) {
  const Eng::Rect r(1, 2, 3, 4);
  EXPECT_EQ(MatrixUtil::SetWidth(r, 10), Eng::Rect(1, 2, 10, 4));
  EXPECT_EQ(MatrixUtil::SetHeight(r, 10), Eng::Rect(1, 2, 3, 10));
  EXPECT_EQ(MatrixUtil::AddX(r, 5), Eng::Rect(6, 2, 3, 4));
  EXPECT_EQ(MatrixUtil::Add(r, {1, 1}), Eng::Rect(2, 3, 3, 4));
}

// Members are built in declaration order and destroyed in reverse, so device has to stand before
// scope, which refers to it. The type registration runs once for the whole suite, before the first
// device is made.
class TransformHelpersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEngineIntegrationTypes(); }
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
};

TEST_F(TransformHelpersTest, MatrixToTransform) {
  auto object = Eng::SceneObject::Create("Target");
  auto transform = object->GetTransform();
  // The world form keeps the mirrored x scale of -2, whereas the local form below turns the same
  // matrix scale into +2.
  MatrixUtil::SetTransformFromMatrix(*transform, Matrix4x4::TRS({1, 2, 0}, Quaternion::Identity(), {-2, 3, 1}));
  ExpectNear(transform->Position(), {1, 2, 0});
  ExpectNear(transform->LocalScale(), {-2, 3, 1});
  MatrixUtil::SetTransformFromMatrixLocal(*transform, Matrix4x4::TRS({4, 0, 0}, Quaternion::Identity(), {-2, 3, 1}));
  ExpectNear(transform->LocalPosition(), {4, 0, 0});
  ExpectNear(transform->LocalScale(), {2, 3, 1});
}

TEST_F(TransformHelpersTest, ChildrenAndSingleCoordinates) {
  auto parent = Eng::SceneObject::Create("Parent");
  EXPECT_TRUE(TransformUtil::GetChildren(parent->GetTransform()).empty());
  // Both children share a name on purpose: the lookup has to return the one attached first, and
  // "twin" must find nothing because case counts.
  auto first = Eng::SceneObject::Create("Twin");
  auto second = Eng::SceneObject::Create("Twin");
  first->GetTransform()->SetParent(parent->GetTransform());
  second->GetTransform()->SetParent(parent->GetTransform());
  EXPECT_EQ(TransformUtil::GetChild(*parent->GetTransform(), "Twin").Get(), first.Get());
  EXPECT_FALSE(TransformUtil::GetChild(*parent->GetTransform(), "twin"));
  EXPECT_EQ(TransformUtil::GetChildren(parent->GetTransform()).size(), 2u);
  try {
    // The cast gives the null a definite pointer type; the error must name the parameter, not
    // merely be thrown.
    TransformUtil::GetChildren(static_cast<const Eng::Transform*>(nullptr));
    FAIL();
  } catch (const System::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "transform");
  }

  parent->GetTransform()->SetPosition({10, 0, 0});
  auto t = first->GetTransform();
  // SetX works in world space: with the parent at x = 10, a world x of 3 means a local x of 3 - 10
  // = -7. The local setters after it must leave that -7 alone.
  TransformUtil::SetX(*t, 3);
  ExpectNear(t->Position(), {3, 0, 0});
  ExpectNear(t->LocalPosition(), {-7, 0, 0});
  TransformUtil::SetLocalYZ(*t, 1, 2);
  ExpectNear(t->LocalPosition(), {-7, 1, 2});
  TransformUtil::SetLocalScaleX(*t, 5);
  ExpectNear(t->LocalScale(), {5, 1, 1});
}

TEST_F(TransformHelpersTest, RectPresetsAndWorldRectangles) {
  auto rect = Eng::SceneObject::Create("Panel")->AddComponent<Eng::RectTransform>();
  rect->SetSizeDelta({4, 2});
  RectTransformUtil::SetAnchor(*rect, RectTransformUtil::AnchorPresets::StretchAll, 10, 20);
  EXPECT_TRUE(rect->AnchoredPosition().Equals(Vector2(10, 20)));
  EXPECT_TRUE(rect->AnchorMin().Equals(Vector2(0, 0)));
  EXPECT_TRUE(rect->AnchorMax().Equals(Vector2(1, 1)));
  RectTransformUtil::SetAnchor(*rect, RectTransformUtil::AnchorPresets::BottomStretch, 1, 2);
  EXPECT_TRUE(rect->AnchoredPosition().Equals(Vector2(1, 2)));
  EXPECT_TRUE(rect->AnchorMax().Equals(Vector2(1, 1)));
  // A number outside the named presets must be tolerated without an exception.
  RectTransformUtil::SetAnchor(*rect, static_cast<RectTransformUtil::AnchorPresets>(99), 0, 0);
  EXPECT_TRUE(rect->AnchorMin().Equals(Vector2(0, 0)));

  RectTransformUtil::SetPivot(*rect, RectTransformUtil::PivotPresets::BottomLeft);
  EXPECT_TRUE(rect->Pivot().Equals(Vector2(0, 0)));
  // An unknown pivot preset leaves the pivot at the (0, 0) set just before.
  RectTransformUtil::SetPivot(*rect, static_cast<RectTransformUtil::PivotPresets>(42));
  EXPECT_TRUE(rect->Pivot().Equals(Vector2(0, 0)));

  // At (0, 0), pivot bottom-left, size 4 x 2; mirrored on x the width is negative.
  rect->SetAnchoredPosition({0, 0});
  EXPECT_EQ(RectTransformUtil::GetWorldRect(*rect), Eng::Rect(0, 0, 4, 2));
  rect->SetLocalScale({-1, 1, 1});
  EXPECT_EQ(RectTransformUtil::GetWorldRect(*rect), Eng::Rect(0, 0, -4, 2));

  RectTransformUtil::SetOffsetMaxY(*rect, 5);
  EXPECT_NEAR(rect->OffsetMax().y, 5, 1e-5f);
  // Called without a coordinate, the setter puts x at 0.
  RectTransformUtil::SetAnchorPosX(*rect);
  EXPECT_EQ(rect->AnchoredPosition().x, 0.0f);
}

}  // namespace
}  // namespace Quarn::Engine
