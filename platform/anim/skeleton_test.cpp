/*
 * Exercises the skeleton components on a device with fixed frame steps. One test builds a skeleton
 * animation from template text and follows it through reset, playback and logging; the other sets
 * up a bare renderer by hand to check instruction storage and overrides.
 */
#include <gtest/gtest.h>

#include "platform/anim/skeleton.h"
#include "platform/engine/assets/content.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene.h"

namespace Anim {
namespace {

class SkeletonTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAnimTypes(); }
  // Must stay declared before scope, which is built from it and has to be destroyed first.
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
};

TEST_F(SkeletonTest, ATemplateBuildsItsSkeletonAndPlaysItsAnimation) {
  auto root = Eng::Content::ParseTemplate(R"({"template": {"name": "Hero", "components": [
      {"type": "Anim.SkeletonAnimation", "fields": {
        "_slots": [{"name": "hat", "attachment": "hat_red"}, {"name": "tear"}],
        "_animations": [{"name": "idle", "duration": 1}, {"name": "jump", "duration": 0.5}],
        "_animationName": "idle", "_loop": true}}]}})",
                                             "content/Tests/Hero.json");
  auto hero = Eng::Instantiate(*root)->GetComponent<SkeletonAnimation>();
  ASSERT_TRUE(hero && hero->IsValid());
  EXPECT_EQ(hero->AnimationName(), "idle");
  auto hat = hero->GetSkeleton()->FindSlot("hat");
  ASSERT_TRUE(hat);
  EXPECT_EQ(hat->Attachment(), std::optional<std::string>("hat_red"));
  // The template gives "tear" no attachment, so its string stays empty and Initialize turns it
  // into no value.
  EXPECT_FALSE(hero->GetSkeleton()->FindSlot("tear")->Attachment());
  hat->SetAttachment(std::nullopt);
  hero->GetSkeleton()->SetToSetupPose();
  EXPECT_EQ(hat->Attachment(), std::optional<std::string>("hat_red"));
  EXPECT_EQ(hero->GetSkeleton()->BoneResets(), 1);

  EXPECT_FALSE(hero->GetSkeletonData()->FindAnimation("fly"));
  EXPECT_THROW(hero->AnimationState()->SetAnimation(0, "fly", false), System::ArgumentException);
  auto entry = hero->AnimationState()->SetAnimation(0, "jump", false);
  // "jump" lasts 0.5 and does not loop, so 25 frames complete it only if each step adds at least
  // 0.02.
  device.StepFrames(25);
  EXPECT_TRUE(entry->IsComplete());
  // The failed "fly" call is absent because the log is written after the checks; the "idle" line
  // comes from OnInitialized.
  EXPECT_EQ(hero->AnimationState()->PlayLog(),
            (std::vector<std::string>{"0 idle True", "0 jump False"}));
}

TEST_F(SkeletonTest, InstructionsKeepTheirStorageAndOverridesReplace) {
  auto object = Eng::SceneObject::Create("Rig");
  // Keeps Awake from running until the materials are set; otherwise the instructions would be
  // built from an empty list.
  object->SetActive(false);
  auto renderer = object->AddComponent<SkeletonRenderer>();
  auto a = Eng::Material::Create("A");
  auto b = Eng::Material::Create("B");
  renderer->_materials = {a};
  object->SetActive(true);
  EXPECT_EQ(renderer->CurrentSubmeshInstructions().Count, 1);
  EXPECT_EQ(renderer->CurrentSubmeshInstructions().Items.size(), 4u);
  renderer->SetMaterialOverride(a, b);
  renderer->SetMaterialOverride(a, a);
  ASSERT_EQ(renderer->CustomMaterialOverride().size(), 1u);
  EXPECT_EQ(renderer->FindMaterialOverride(a.Get()), a);
}

}  // namespace
}  // namespace Anim
