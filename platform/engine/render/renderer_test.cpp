/*
 * Tests when a renderer counts as visible and how its own materials relate to the shared ones.
 * Visibility is asked directly after placing cameras and 1 x 1 sprites, with no frame stepped, so
 * it must be worked out from the current state. The material test follows one sprite from shared
 * materials to its own copies and then to a list it is given as its own.
 */
#include "platform/engine/render/renderer.h"

#include <gtest/gtest.h>

#include "platform/engine/scene/camera.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/engine/scene/scene.h"

namespace Eng {
namespace {

class RendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEngineTypes(); }
  Device device{Testing::FixedStepOptions()};
  // Must follow the device, which it refers to; it is also destroyed first.
  Device::Scope scope{device};

  // A camera at (0, 0, -10) looking along +z: orthographic size 5 on the
  // 1920 x 1080 screen, so the view is x in +-8.888..., y in +-5, z from
  // -9.7 to 990.
  Handle<Camera> NewCamera(bool orthographic = true) {
    auto object = SceneObject::Create("Camera");
    object->GetTransform()->SetPosition({0, 0, -10});
    auto camera = object->AddComponent<Camera>();
    camera->SetOrthographic(orthographic);
    return camera;
  }
  // A 1 x 1 sprite at the position.
  Handle<SpriteRenderer> NewSprite(Vector3 position) {
    auto object = SceneObject::Create("Sprite");
    object->GetTransform()->SetPosition(position);
    return object->AddComponent<SpriteRenderer>();
  }
};

TEST_F(RendererTest, VisibleWhenSomeCameraSeesItsBounds) {
  struct Case {
    const char* what;
    bool orthographic;
    Vector3 position;
    bool visible;
  };
  // A sprite reaches 0.5 to each side of its position, which decides the edge cases. At x = 9.3 it
  // starts at 8.8, inside the 8.888 edge, and at 9.5 it starts at 9.0, outside. In perspective, y
  // = 6.0 reaches down to 5.5, below the 5.7735 limit, while 6.4 reaches only 5.9.
  const Case cases[] = {
      {"centre", true, {0, 0, 0}, true},
      {"left edge still overlaps", true, {9.3f, 0, 0}, true},
      {"past the right side", true, {9.5f, 0, 0}, false},
      {"past the top", true, {0, 5.6f, 0}, false},
      {"past the bottom", true, {0, -5.6f, 0}, false},
      {"behind the near plane", true, {0, 0, -20}, false},
      {"beyond the far plane", true, {0, 0, 995}, false},
      // Perspective, 60 degrees: at depth 10 the view is y in +-5.7735.
      {"perspective, overlaps the top", false, {0, 6.0f, 0}, true},
      {"perspective, above the top", false, {0, 6.4f, 0}, false},
      {"perspective, behind", false, {0, 0, -11}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto camera = NewCamera(c.orthographic);
    auto sprite = NewSprite(c.position);
    EXPECT_EQ(sprite->IsVisible(), c.visible);
    // Both objects go at once, because a camera left over from one case could see the next case's
    // sprite and turn an expected false into true.
    Object::DestroyImmediate(camera->Owner());
    Object::DestroyImmediate(sprite->Owner());
  }
}

TEST_F(RendererTest, NotVisibleWhenOffOrOutsideTheCullingMask) {
  auto sprite = NewSprite({0, 0, 0});
  EXPECT_FALSE(sprite->IsVisible());  // no camera
  auto camera = NewCamera();
  EXPECT_TRUE(sprite->IsVisible());

  sprite->SetEnabled(false);
  EXPECT_FALSE(sprite->IsVisible());
  sprite->SetEnabled(true);
  sprite->Owner()->SetActive(false);
  EXPECT_FALSE(sprite->IsVisible());
  sprite->Owner()->SetActive(true);

  sprite->Owner()->SetLayer(8);
  // This mask has every layer but 8, the sprite's layer, so the sprite is hidden though it is
  // still in view.
  camera->SetCullingMask(~(1 << 8));
  EXPECT_FALSE(sprite->IsVisible());
  auto second = NewCamera();
  second->SetCullingMask(1 << 8);
  EXPECT_TRUE(sprite->IsVisible());  // any camera will do
  // Only the first camera is left enabled, and its mask still leaves out layer 8.
  second->SetEnabled(false);
  EXPECT_FALSE(sprite->IsVisible());
}

TEST_F(RendererTest, OwnMaterialsAreCopiesOfTheSharedOnes) {
  auto sprite = NewSprite({0, 0, 0});
  auto a = Material::Create("A");
  auto b = Material::Create("B");
  sprite->SetSharedMaterials({a, b});

  auto own = sprite->GetMaterials();
  ASSERT_EQ(own.size(), 2u);
  EXPECT_NE(own[0], a);
  EXPECT_NE(own[1], b);
  EXPECT_EQ(own[1]->Name(), "B");
  // Equal handles show that the second call returned the same copies instead of cloning again.
  EXPECT_EQ(sprite->GetMaterials(), own);  // made once
  EXPECT_EQ(sprite->GetMaterial(), own[0]);

  auto c = Material::Create("C");
  // Material a was shared before, yet it is not cloned here: a list set this way already counts as
  // the renderer's own.
  sprite->SetMaterials({c, a});
  EXPECT_EQ(sprite->GetMaterials(), (std::vector<Handle<Material>>{c, a}));  // kept as given
  EXPECT_EQ(sprite->SharedMaterials(), (std::vector<Handle<Material>>{c, a}));
}

}  // namespace
}  // namespace Eng
