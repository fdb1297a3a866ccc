/*
 * Checks that both ways of copying a material, Clone and InstantiateObject, give a new object with
 * equal properties. Each test makes its own device and enters its scope first, because
 * Material::Create puts the asset in the current device's world.
 */
#include "platform/engine/render/material.h"

#include <gtest/gtest.h>

#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/world.h"

namespace Eng {
namespace {

TEST(MaterialTest, CloneIsAnIndependentCopyOfTheProperties) {
  Device device;
  Device::Scope scope(device);
  auto material = Material::Create("Glow", "Sprites/Default");
  material->SetMainColor(Color(1, 0, 0, 1));
  material->SetFloat("_Width", 2.5f);
  // Read before the queue is changed, so this pins the default; the copy must later show 3000
  // instead.
  EXPECT_EQ(material->RenderQueue(), Material::kGeometryQueue);
  material->SetRenderQueue(3000);
  material->SetMainTextureOffset({0.25f, -0.5f});
  auto copy = material->Clone();
  EXPECT_NE(copy.Get(), material.Get());
  EXPECT_NE(copy->GetInstanceID(), material->GetInstanceID());
  EXPECT_EQ(copy->Name(), "Glow");
  EXPECT_EQ(copy->ShaderName(), "Sprites/Default");
  EXPECT_TRUE(copy->MainColor().Equals(Color(1, 0, 0, 1)));
  EXPECT_FLOAT_EQ(copy->GetFloat("_Width"), 2.5f);
  EXPECT_EQ(copy->RenderQueue(), 3000);
  EXPECT_EQ(copy->MainTextureOffset(), Vector2(0.25f, -0.5f));
  // Changing the copy after cloning shows that the colour maps are separate: the original must
  // stay red.
  copy->SetColor("_Color", Color(0, 1, 0, 1));
  EXPECT_TRUE(material->MainColor().Equals(Color(1, 0, 0, 1)));
  EXPECT_TRUE(material->HasProperty("_Width"));
  EXPECT_FALSE(material->HasProperty("_GlowColor"));
  EXPECT_TRUE(material->GetColor("_GlowColor").Equals(Color(0, 0, 0, 0)));
  Object::Destroy(copy.Get());
  // The handle is tested only after a frame has been stepped following Destroy.
  device.StepFrame();
  EXPECT_FALSE(copy);
}

TEST(MaterialTest, InstantiatingAMaterialCopiesItsProperties) {
  // The type registrations are put in place before the material is instantiated; the Clone test
  // does without them.
  RegisterEngineTypes();
  Device device;
  Device::Scope scope(device);
  auto material = Material::Create("Glow", "Sprites/Default");
  material->SetMainColor(Color(1, 0, 0, 1));
  material->SetFloat("_Width", 2.5f);
  auto copy = InstantiateObject(*material).As<Material>();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.Get(), material.Get());
  EXPECT_EQ(copy->Name(), "Glow");
  EXPECT_EQ(copy->ShaderName(), "Sprites/Default");
  EXPECT_TRUE(copy->MainColor().Equals(Color(1, 0, 0, 1)));
  EXPECT_FLOAT_EQ(copy->GetFloat("_Width"), 2.5f);
}

}  // namespace
}  // namespace Eng
