/*
 * Checks the 3-D ray query in one running scenario of three boxes, two in line along z and one off
 * to the side. Boxes are disabled, moved to another layer or deactivated one after another, so the
 * order of the steps matters.
 */
#include "platform/engine/physics/physics_3d.h"

#include <gtest/gtest.h>

#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Eng {
namespace {

class Physics3DTest : public ::testing::Test {
 protected:
  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};

  Handle<BoxCollider> Box(const char* name, Vector3 position, Vector3 size) {
    auto o = SceneObject::Create(name);
    o->GetTransform()->SetPosition(position);
    auto box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
  }
};

TEST_F(Physics3DTest, TheNearestEnabledBoxOnTheMaskIsHit) {
  // The far box is made first, so returning the first box found would fail.
  auto far = Box("Far", {0, 0, 10}, {2, 2, 2});
  auto near = Box("Near", {0, 0, 5}, {2, 2, 2});
  auto beside = Box("Beside", {5, 0, 0}, {1, 1, 1});
  const Ray ray({0, 0, -10}, {0, 0, 1});
  RaycastHit hit = Physics::Raycast(ray);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, near);
  // The near box spans z 4 to 6, and from z = -10 its face is 14 away, out of reach for the limit
  // of 13 below.
  EXPECT_NEAR(hit.distance, 14.0f, 1e-4f);
  EXPECT_NEAR(hit.point.z, 4.0f, 1e-4f);

  EXPECT_FALSE(Physics::Raycast(ray, 13.0f)) << "beyond the distance";
  near->SetEnabled(false);
  EXPECT_EQ(Physics::Raycast(ray).collider, far);
  far->Owner()->SetLayer(2);  // Ignore Raycast
  EXPECT_FALSE(Physics::Raycast(ray));
  // A mask of -1 has all bits set, layer 2 included.
  EXPECT_EQ(Physics::Raycast(ray, Physics::Infinity, -1).collider, far);
  far->Owner()->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(ray, Physics::Infinity, -1));

  // A ray starting inside a box hits it at distance 0; a turned, scaled box
  // is tested in its own space.
  EXPECT_EQ(Physics::Raycast(Ray({5, 0, 0}, {1, 0, 0})).collider, beside);
  EXPECT_EQ(Physics::Raycast(Ray({5, 0, 0}, {1, 0, 0})).distance, 0.0f);
  beside->GetTransform()->SetLocalScale({1, 6, 1});
  beside->GetTransform()->SetRotation(Quaternion::Euler(0, 0, 90));  // now 6 wide along x
  RaycastHit side = Physics::Raycast(Ray({0, 0, 0}, {1, 0, 0}));
  ASSERT_TRUE(side);
  // The height of 1 x 6 now lies along x around 5, covering 2 to 8, so the ray from 0 enters at 2.
  EXPECT_NEAR(side.point.x, 2.0f, 1e-4f);
}

}  // namespace
}  // namespace Eng
