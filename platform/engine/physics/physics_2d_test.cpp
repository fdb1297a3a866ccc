/*
 * Checks the 2-D shapes and queries against colliders placed at known spots on a fresh device. The
 * cases cover transformed shapes, filtering and tie order, flat rays, rays through depth, and
 * cloning. Expected numbers follow from the sizes set in a test or from the default shapes, a box
 * 1 wide and a circle of radius 0.5. Several cases change one collider after another, so their
 * checks depend on the steps before them.
 */
#include <gtest/gtest.h>

#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/physics/physics_2d.h"
#include "platform/engine/scene/world.h"

namespace Eng {
namespace {

// The scope comes after the device because members are destroyed in reverse order: it ends while
// its device still exists. GoogleTest builds a new fixture for each test, so no colliders carry
// over.
class Physics2DTest : public ::testing::Test {
 protected:
  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};

  template <class C>
  Handle<C> Make(const char* name, Vector3 position) {
    auto o = SceneObject::Create(name);
    o->GetTransform()->SetPosition(position);
    return o->AddComponent<C>();
  }
};

TEST_F(Physics2DTest, PointTestsFollowTheTransformOfEachShape) {
  auto box = Make<BoxCollider2D>("Box", {10, 0, 0});
  box->SetSize({2, 1});
  box->GetTransform()->SetRotation(Quaternion::Euler(0, 0, 90));
  box->GetTransform()->SetLocalScale({2, 1, 1});  // 4 x 1 before the turn: 1 wide, 4 tall
  // The turned box covers x 9.5 to 10.5 and y -2 to 2, so 1.9 is inside while x = 11 and y = 2.1
  // are outside.
  EXPECT_TRUE(box->OverlapPoint({10, 1.9f}));
  EXPECT_TRUE(box->OverlapPoint({10.5f, 2.0f})) << "corners count as inside";
  EXPECT_FALSE(box->OverlapPoint({11, 0}));
  EXPECT_FALSE(box->OverlapPoint({10, 2.1f}));
  const Bounds b = box->Bounds();
  EXPECT_NEAR(b.Size().x, 1.0f, 1e-5f);
  EXPECT_NEAR(b.Size().y, 4.0f, 1e-5f);

  auto circle = Make<CircleCollider2D>("Circle", {0, 0, 0});
  // The offset scales with the object: 1 x 0.5 puts the centre at x = 0.5. The radius becomes 0.5
  // x 3 = 1.5, between the 1.4 and 1.6 tested below.
  circle->SetOffset({1, 0});
  circle->GetTransform()->SetLocalScale({0.5f, -3, 1});  // radius scales by max(|sx|, |sy|)
  EXPECT_TRUE(circle->OverlapPoint({0.5f, 1.4f}));
  EXPECT_FALSE(circle->OverlapPoint({0.5f, 1.6f}));

  auto poly = Make<PolygonCollider2D>("Frame", {0, 10, 0});
  poly->SetPath(0, {{-2, -2}, {-2, 2}, {2, 2}, {2, -2}});
  poly->SetPath(1, {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}});  // a hole (even-odd)
  // Relative to the object at y = 10, (1.5, 0) lies in the outer square alone. The centre lies in
  // both squares, an even count, so it is outside.
  EXPECT_TRUE(poly->OverlapPoint({1.5f, 10}));
  EXPECT_FALSE(poly->OverlapPoint({0, 10}));
  EXPECT_FALSE(poly->OverlapPoint({3, 10}));
}

TEST_F(Physics2DTest, QueriesSkipDisabledInactiveAndMaskedCollidersAndTieInCreationOrder) {
  auto a = Make<BoxCollider2D>("A", {0, 0, 0});
  // The depth of 5 makes no difference to a point query, which looks at x and y alone.
  auto b = Make<CircleCollider2D>("B", {0, 0, 5});
  auto c = Make<BoxCollider2D>("C", {0, 0, 0});
  c->SetIsTrigger(true);  // triggers are found too
  EXPECT_EQ(Physics2D::OverlapPoint({0.1f, 0.1f}), a);
  EXPECT_EQ(Physics2D::OverlapPointAll({0.1f, 0.1f}),
            (std::vector<Handle<Collider2D>>{a, b, c}));
  a->SetEnabled(false);
  b->GetSceneObject()->SetLayer(2);  // "Ignore Raycast" is outside the default mask
  // With a disabled and b masked out, c is left. With all layers b wins, having been created
  // before c.
  EXPECT_EQ(Physics2D::OverlapPoint({0.1f, 0.1f}), c);
  EXPECT_EQ(Physics2D::OverlapPoint({0.1f, 0.1f}, Physics2D::AllLayers), b);
  c->GetSceneObject()->SetActive(false);
  // Now a is disabled, b is off the default mask and c is inactive, each ruled out for a different
  // reason.
  EXPECT_FALSE(Physics2D::OverlapPoint({0.1f, 0.1f}));
  a->SetEnabled(true);
  EXPECT_EQ(Physics2D::OverlapPoint({0.1f, 0.1f}), a);
  Object::Destroy(a->Owner());
  // The frame step comes before the check so that the destroy has taken effect; b and c are still
  // ruled out as before.
  device.StepFrame();
  EXPECT_EQ(Physics2D::OverlapPointAll({0.1f, 0.1f}).size(), 0u);
}

TEST_F(Physics2DTest, RaycastsReportDistanceNormalAndFraction) {
  auto near = Make<BoxCollider2D>("Near", {3, 0, 0});
  auto far = Make<CircleCollider2D>("Far", {8, 0, 0});
  auto inside = Make<BoxCollider2D>("Inside", {0, 0, 0});

  // The direction has length 2 on purpose: distances must still come out in world units.
  auto hits = Physics2D::RaycastAll({0, 0}, {2, 0}, 10.0f);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider, inside);
  EXPECT_FLOAT_EQ(hits[0].distance, 0.0f) << "a ray that starts inside hits at once";
  EXPECT_EQ(hits[1].collider, near);
  // The near box starts at 3 - 0.5 = 2.5, and 2.5 / 10 is the fraction 0.25. The far circle starts
  // at 8 - 0.5 = 7.5.
  EXPECT_FLOAT_EQ(hits[1].distance, 2.5f);
  EXPECT_EQ(hits[1].normal, Vector2(-1, 0));
  EXPECT_EQ(hits[1].point, Vector2(2.5f, 0));
  EXPECT_FLOAT_EQ(hits[1].fraction, 0.25f);
  EXPECT_EQ(hits[2].collider, far);
  EXPECT_FLOAT_EQ(hits[2].distance, 7.5f);
  EXPECT_EQ(hits[2].normal, Vector2(-1, 0));

  EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, 5.0f, Physics2D::AllLayers).collider, inside);
  // Starting at 0.6 leaves the box around the origin, which ends at 0.5. The reach ends at 2.6,
  // just past the near box's face at 2.5.
  EXPECT_EQ(Physics2D::RaycastAll({0.6f, 0}, {1, 0}, 2.0f).size(), 1u) << "the far one is out of reach";
  EXPECT_FALSE(Physics2D::Raycast({0, 5}, {1, 0}));
  // A zero direction is the point query at the origin.
  auto point = Physics2D::RaycastAll({8, 0.2f}, {0, 0});
  ASSERT_EQ(point.size(), 1u);
  EXPECT_EQ(point[0].collider, far);
}

TEST_F(Physics2DTest, ThreeDimensionalRaysMeetEachColliderInItsOwnPlane) {
  auto front = Make<BoxCollider2D>("Front", {0, 0, 1});
  auto back = Make<BoxCollider2D>("Back", {0, 0, 4});
  auto behind = Make<BoxCollider2D>("Behind", {0, 0, -5});
  (void)behind;
  auto hits = Physics2D::GetRayIntersectionAll(Ray({0, 0, -2}, {0, 0, 1}), 100.0f);
  // From z = -2 the front plane is 3 away and the back one 6; the box at z = -5 is behind the
  // origin. A limit of 4 therefore keeps only the front one.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider, front);
  EXPECT_FLOAT_EQ(hits[0].distance, 3.0f);
  EXPECT_EQ(hits[1].collider, back);
  EXPECT_EQ(Physics2D::GetRayIntersectionAll(Ray({0, 0, -2}, {0, 0, 1}), 4.0f).size(), 1u);
  // Slanted: meets z = 1 at x = 0.3 (inside the front box) and z = 4 at x = 0.6 (past the back one).
  auto slanted = Physics2D::GetRayIntersectionAll(Ray({0, 0, -2}, {0.1f, 0, 1}), 100.0f);
  ASSERT_EQ(slanted.size(), 1u);
  EXPECT_EQ(slanted[0].collider, front);
}

TEST_F(Physics2DTest, AClonedPolygonKeepsItsPaths) {
  auto poly = Make<PolygonCollider2D>("Poly", {0, 0, 0});
  // Only path 1 is set, away from the origin, so the hits at (0, 0) below come from path 0 as the
  // collider had it from the start.
  poly->SetPath(1, {{5, 5}, {5, 6}, {6, 6}});
  auto copy = Instantiate(*poly->Owner());
  auto copied = copy->GetComponent<PolygonCollider2D>();
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->PathCount(), 2);
  EXPECT_EQ(copied->GetPath(1).size(), 3u);
  // Two hits mean the clone takes part in queries beside its source.
  EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}).size(), 2u);
}

}  // namespace
}  // namespace Eng
