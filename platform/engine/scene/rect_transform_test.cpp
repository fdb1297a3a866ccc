/*
 * Checks the layout rules of rect transforms and then the arc-length sampling of a Bezier curve,
 * using small cases whose results can be worked out by hand. Every test runs in a fixture that
 * makes its own device current, so the objects it creates live inside that scope. The tests are
 * stateful: each setter builds on the values left by the one before, so reordering calls changes
 * the expected numbers.
 */
#include "platform/engine/scene/rect_transform.h"

#include <gtest/gtest.h>

#include "platform/engine/render/bezier_curve.h"
#include "platform/engine/assets/content.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene.h"

namespace Eng {
namespace {

// Compares per component. The curve tests pass a looser eps for points found part way along the
// length, while the end points keep the default.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class RectTransformTest : public ::testing::Test {
 protected:
  // Runs once per suite. BezierCurveTest inherits it, so a run of both suites calls
  // RegisterEngineTypes twice in one process.
  static void SetUpTestSuite() { RegisterEngineTypes(); }
  // Must stay declared before the scope: members are destroyed in reverse order, so the scope ends
  // while its device still exists.
  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};

  // Passing false as worldPositionStays keeps the local position when parenting. Without a parent
  // the element is laid out against a zero-sized frame, so its local x and y equal its anchored
  // position.
  Handle<RectTransform> NewRect(const char* name, RectTransform* parent = nullptr) {
    auto object = SceneObject::Create(name);
    auto rect = object->AddComponent<RectTransform>();
    if (parent) rect->SetParent(parent, false);
    return rect;
  }
};

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheElementInItsParent) {
  auto parent = NewRect("Parent");
  parent->SetSizeDelta({200, 100});  // pivot (0.5, 0.5): rect (-100, -50, 200, 100)
  auto child = NewRect("Child", parent.Get());
  // The anchors span the parent in x only: the width is 1 * 200 - 20 = 180, the height 0 * 100 +
  // 30 = 30.
  child->SetAnchorMin({0, 0});
  child->SetAnchorMax({1, 0});
  child->SetPivot({0, 0});
  child->SetSizeDelta({-20, 30});
  // Against the parent's lower-left corner at (-100, -50) this gives the local position (-90,
  // -45).
  child->SetAnchoredPosition({10, 5});

  // Stretched across the parent's width, less 20.
  EXPECT_EQ(child->Rect(), Rect(0, 0, 180, 30));
  // Local position: -PP*PS + PS*(anchorMin + (anchorMax - anchorMin)*pivot) + anchored.
  ExpectNear(child->LocalPosition(), {-90, -45, 0});
  EXPECT_TRUE(child->AnchoredPosition().Equals(Vector2(10, 5)));
  EXPECT_TRUE(child->OffsetMin().Equals(Vector2(10, 5)));
  // (10, 5) + (-20, 30) * (1 - 0) = (-10, 35): the right side ends 10 short of the parent's right
  // edge, at 90 instead of 100.
  EXPECT_TRUE(child->OffsetMax().Equals(Vector2(-10, 35)));
  auto corners = child->GetWorldCorners();
  ExpectNear(corners[0], {-90, -45, 0});
  ExpectNear(corners[1], {-90, -15, 0});
  ExpectNear(corners[2], {90, -15, 0});
  ExpectNear(corners[3], {90, -45, 0});

  // The parent grows: the child keeps its anchored position and stretches.
  parent->SetSizeDelta({400, 100});
  // The width follows the parent, 400 - 20 = 380, and the local x becomes -200 + 10 = -190 so that
  // the anchored x stays 10.
  EXPECT_EQ(child->Rect(), Rect(0, 0, 380, 30));
  EXPECT_TRUE(child->AnchoredPosition().Equals(Vector2(10, 5)));
  ExpectNear(child->LocalPosition(), {-190, -45, 0});

  // Moving the object by the transform moves its anchored position.
  child->SetLocalPosition({-180, -45, 0});
  // The anchored position is measured from the parent's left edge at -200, so a local x of -180
  // reads as 20.
  EXPECT_NEAR(child->AnchoredPosition().x, 20, 1e-4f);
}

TEST_F(RectTransformTest, PivotChangeMovesTheElementAndOffsetsEditTheSize) {
  auto rect = NewRect("Solo");
  rect->SetSizeDelta({100, 50});
  rect->SetAnchoredPosition({0, 0});
  rect->SetPivot({0, 1});  // the anchored position is kept: the element moves
  EXPECT_TRUE(rect->AnchoredPosition().Equals(Vector2(0, 0)));
  EXPECT_EQ(rect->Rect(), Rect(0, -50, 100, 50));

  // The current x is passed back so that only the top edge moves. It goes from 0 to 10 while the
  // bottom stays at -50, which makes the height 60.
  rect->SetOffsetMax({rect->OffsetMax().x, 10});
  EXPECT_NEAR(rect->OffsetMax().y, 10, 1e-5f);
  EXPECT_NEAR(rect->OffsetMin().y, -50, 1e-5f);
  EXPECT_NEAR(rect->SizeDelta().y, 60, 1e-5f);

  // Only the x anchors move to the parent's right edge; y keeps 0.5. With pivot x at 0 the
  // anchored x is -5 - 40 * (1 - 0) = -45.
  rect->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 5, 40);
  EXPECT_TRUE(rect->AnchorMin().Equals(Vector2(1, 0.5f)));
  EXPECT_TRUE(rect->AnchorMax().Equals(Vector2(1, 0.5f)));
  EXPECT_NEAR(rect->SizeDelta().x, 40, 1e-5f);
  EXPECT_NEAR(rect->AnchoredPosition().x, -45, 1e-5f);
}

// With the pivot at (0.25, 0.75) of a 100 x 50 element anchored at (10, 20):
// the lower-left corner is 25 left and 37.5 below the anchored position,
// the upper-right one 75 right and 12.5 above. Moving one corner keeps the
// other where it is.
TEST_F(RectTransformTest, OffsetsFollowAPivotOffTheCorners) {
  auto rect = NewRect("Solo");
  rect->SetPivot({0.25f, 0.75f});
  rect->SetSizeDelta({100, 50});
  rect->SetAnchoredPosition({10, 20});
  EXPECT_TRUE(rect->OffsetMin().Equals(Vector2(-15, -17.5f)));
  EXPECT_TRUE(rect->OffsetMax().Equals(Vector2(85, 32.5f)));

  // The corner moves by (10, 10), so the size grows by as much and the anchored position shifts by
  // that times the pivot, (2.5, 7.5).
  rect->SetOffsetMax({95, 42.5f});
  EXPECT_TRUE(rect->SizeDelta().Equals(Vector2(110, 60)));
  EXPECT_TRUE(rect->AnchoredPosition().Equals(Vector2(12.5f, 27.5f)));
  EXPECT_TRUE(rect->OffsetMin().Equals(Vector2(-15, -17.5f))) << "the other corner stays";

  // The corner moves by (-5, -2.5), so the size grows by (5, 2.5). The anchored position shifts by
  // the move times (1 - pivot), which is (-3.75, -0.625).
  rect->SetOffsetMin({-20, -20});
  EXPECT_TRUE(rect->SizeDelta().Equals(Vector2(115, 62.5f)));
  EXPECT_TRUE(rect->AnchoredPosition().Equals(Vector2(8.75f, 26.875f)));
  EXPECT_TRUE(rect->OffsetMax().Equals(Vector2(95, 42.5f)));
}

TEST_F(RectTransformTest, ClonesAndTemplatesKeepTheLayoutValues) {
  auto parent = NewRect("Panel");
  parent->SetSizeDelta({300, 300});
  auto child = NewRect("Button", parent.Get());
  child->SetAnchorMin({0, 1});
  child->SetAnchorMax({0, 1});
  // Measured from the panel's top-left corner at (-150, 150), this puts the child at local (-138,
  // 142).
  child->SetAnchoredPosition({12, -8});
  auto copy = Instantiate(*parent->Owner());
  auto copiedChild = copy->GetTransform()->GetChild(0).As<RectTransform>();
  ASSERT_TRUE(copiedChild);
  EXPECT_TRUE(copiedChild->AnchorMin().Equals(Vector2(0, 1)));
  EXPECT_TRUE(copiedChild->AnchoredPosition().Equals(Vector2(12, -8)));
  // World positions agree only if the copied panel also stands where the original does.
  ExpectNear(copiedChild->Position(), child->Position());
}

// --- the Bezier curve component ----------------------------------------------

class BezierCurveTest : public RectTransformTest {};

TEST_F(BezierCurveTest, PointsAreEvaluatedByArcLength) {
  auto curve = SceneObject::Create("Curve")->AddComponent<BezierCurve>();
  // A straight line with unequal handles: uniform t would bunch the points.
  curve->AddPoint({0, 0, 0}, {}, {1, 0, 0});
  // Handles are offsets from their point, so the control points lie at x = 0, 1, 3 and 10. Uniform
  // t = 0.5 would give 22 / 8 = 2.75 instead of the midpoint 5.
  curve->AddPoint({10, 0, 0}, {-7, 0, 0}, {});
  EXPECT_NEAR(curve->Length(), 10, 1e-3f);
  ExpectNear(curve->GetPointAt(0), {0, 0, 0});
  ExpectNear(curve->GetPointAt(0.25f), {2.5f, 0, 0}, 2e-3f);
  ExpectNear(curve->GetPointAt(0.5f), {5, 0, 0}, 2e-3f);
  ExpectNear(curve->GetPointAt(1), {10, 0, 0});
  // Fractions outside 0 to 1 are clamped to the ends of the curve.
  ExpectNear(curve->GetPointAt(-3), {0, 0, 0});
  ExpectNear(curve->GetPointAt(7), {10, 0, 0});

  // World space: the object's transform applies, and the table follows it.
  curve->GetTransform()->SetLocalScale({2, 1, 1});
  EXPECT_NEAR(curve->Length(), 20, 2e-3f);
  ExpectNear(curve->GetPointAt(0.5f), {10, 0, 0}, 4e-3f);
}

TEST_F(BezierCurveTest, ClosedCurvesReturnToTheFirstAnchor) {
  auto curve = SceneObject::Create("Loop")->AddComponent<BezierCurve>();
  curve->AddPoint({0, 0, 0});
  curve->AddPoint({4, 0, 0});
  curve->AddPoint({4, 3, 0});
  EXPECT_NEAR(curve->Length(), 7, 1e-3f);
  curve->SetClose(true);
  // Closing adds a segment from the last point to the first but no point. Its length is 5, the
  // long side of a 3-4-5 triangle, so the total is 4 + 3 + 5 = 12.
  EXPECT_EQ(curve->SegmentCount(), 3);
  EXPECT_NEAR(curve->Length(), 12, 1e-3f);
  ExpectNear(curve->GetPointAt(1), {0, 0, 0});
  // Half of 12 is 6: the whole first side of 4, then 2 up the second.
  ExpectNear(curve->GetPointAt(0.5f), {4, 2, 0}, 2e-3f);
  EXPECT_EQ(curve->PointCount(), 3);
  ExpectNear(curve->GetLocalPosition(2), {4, 3, 0});

  // Loaded from a template as authored.
  auto loaded = Content::ParseTemplate(R"({"template": {"name": "Digit", "components": [
      {"type": "Engine.BezierCurve", "fields": {"_close": false, "_points": [
        {"position": [0, 0, 0], "handleIn": [0, 0, 0], "handleOut": [0, 0, 0]},
        {"position": [0, 5, 0], "handleIn": [0, 0, 0], "handleOut": [0, 0, 0]}]}}]}})",
                                       "Tests/Digit");
  auto clone = Instantiate(*loaded);
  auto c = clone->GetComponent<BezierCurve>();
  ASSERT_TRUE(c);
  EXPECT_NEAR(c->Length(), 5, 1e-3f);
  ExpectNear(c->GetPointAt(0.4f), {0, 2, 0}, 1e-3f);
}

}  // namespace
}  // namespace Eng
