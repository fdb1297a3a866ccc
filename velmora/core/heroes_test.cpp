/*
 * Checks the number and text helpers, the speaker button and the hero animations against exact
 * results. The button tests build a one-object scene from a template, raise pointer events by hand
 * and move the device clock forward, so that colour, scale and the active flag are read at chosen
 * moments of a tween. The hero test reads the calls recorded by the animator and plays no
 * animation.
 */
#include <gtest/gtest.h>

#include "velmora/core/testing/velmora_test_support.h"

namespace Halcyra::Velmora {
namespace {

TEST(VelmoraActivityHelperTest, OtherNumbersAndSpriteSequences) {
  // The first argument is the top of the range and belongs to it: 3 stands for 0, 1, 2, 3, and
  // leaving out 1 and 3 gives 0 and 2, in rising order.
  EXPECT_EQ(VelmoraActivityHelper::GetOtherNumbers(3, {1, 3}), (std::vector<int>{0, 2}));
  EXPECT_EQ(VelmoraActivityHelper::GetOtherNumbers(3, {}), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(VelmoraActivityHelper::GetOtherNumbers(2, {0, 1, 2}), (std::vector<int>{}));

  // One tag per decimal digit, the highest first: 12 becomes sprite 1, then sprite 2. Zero still
  // gives one tag, not an empty text.
  const std::string twelve = VelmoraActivityHelper::ConvertIntToSpriteSequence(12);
  EXPECT_EQ(twelve, "<sprite=1 tint=1><sprite=2 tint=1>");
  EXPECT_EQ(VelmoraActivityHelper::ConvertIntToSpriteSequence(12), twelve);
  EXPECT_EQ(VelmoraActivityHelper::ConvertIntToSpriteSequence(0), "<sprite=0 tint=1>");

  // Digits keep their value, capitals run from 10 (A) to 35 (Z) and small letters from 36, so b is
  // 36 + 1 = 37 and z is 61. Other characters, here the exclamation mark and the space, pass
  // through unchanged.
  EXPECT_EQ(VelmoraActivityHelper::ConvertToSpriteSequence("Ab3!"),
            "<sprite=10 tint=1><sprite=37 tint=1><sprite=3 tint=1>!");
  EXPECT_EQ(VelmoraActivityHelper::ConvertToSpriteSequence("Zz9 "), "<sprite=35 tint=1><sprite=61 tint=1><sprite=9 tint=1> ");
}

struct SpeakerScene {
  SpeakerScene() {
    auto root = Eng::Content::ParseTemplate(R"({"template": {"name": "Speaker", "components": [
        {"type": "Engine.SpriteRenderer"},
        {"type": "Engine.AudioSource"},
        {"type": "Halcyra.Lib.Util.SimpleDraggableBehaviour"},
        {"type": "Halcyra.Velmora.SpeakerButtonHierarchy", "fields": {
          "SpriteRenderer": {"ref": "", "type": "Engine.SpriteRenderer"},
          "ClickAudioSource": {"ref": "", "type": "Engine.AudioSource"},
          "SimpleDraggableBehaviour": {"ref": "", "type": "Halcyra.Lib.Util.SimpleDraggableBehaviour"},
          "LinkedSound": {"_name": "Apple", "_path": "Assets/Velmora/Voice/English/Apple_English.wav"}}}]}})",
                                             "speaker");
    object = Eng::Instantiate(*root);
    hierarchy = object->GetComponent<SpeakerButtonHierarchy>();
    // The channels all differ and the alpha is below 1, so a shade that set one fixed colour or
    // touched the alpha would show in the checks.
    hierarchy->SpriteRenderer->SetColor(Eng::Color(1.0f, 0.5f, 0.2f, 0.8f));
    hierarchy->ClickAudioSource->SetClip(Eng::AudioClip::Create("Click", 0.1f));
  }
  Eng::Handle<Eng::SceneObject> object;
  Eng::Handle<SpeakerButtonHierarchy> hierarchy;
};

TEST(SpeakerButtonControllerTest, PressAndReleaseShadeThenClickOnce) {
  Testing::VelmoraDevice d;
  SpeakerScene scene;
  auto controller = std::make_shared<SpeakerButtonController>(scene.hierarchy);
  std::vector<std::string> clicks;
  controller->Clicked().Subscribe([&](SpeakerButtonController&, const SpeakerButtonController::ClipReferencePtr& clip) {
    clicks.push_back(clip->Path());
  });
  auto& behaviour = *scene.hierarchy->SimpleDraggableBehaviour;
  behaviour.PointerDown.Raise(nullptr);
  d.device.Advance(0.3);
  const Eng::Color pressed = scene.hierarchy->SpriteRenderer->Color();
  // Each colour channel is its start value times 0.7: 1.0, 0.5 and 0.2 become 0.7, 0.35 and 0.14.
  EXPECT_NEAR(pressed.r, 0.7f, 1e-4f);
  EXPECT_NEAR(pressed.g, 0.35f, 1e-4f);
  EXPECT_NEAR(pressed.b, 0.14f, 1e-4f);
  EXPECT_NEAR(pressed.a, 0.8f, 1e-4f) << "alpha unchanged";
  EXPECT_TRUE(clicks.empty());

  // A quick press: released before the shade has finished.
  behaviour.PointerUp.Raise(nullptr);
  // No frame runs between the release above and this press, and only two before the next release.
  // The colour checked at the end must still be the one set in the scene, not one caught between
  // two shades.
  behaviour.PointerDown.Raise(nullptr);
  d.device.StepFrames(2);
  behaviour.PointerUp.Raise(nullptr);
  d.device.Advance(0.3);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Assets/Velmora/Voice/English/Apple_English.wav",
                                              "Assets/Velmora/Voice/English/Apple_English.wav"}));
  EXPECT_TRUE(scene.hierarchy->SpriteRenderer->Color().Equals(Eng::Color(1.0f, 0.5f, 0.2f, 0.8f)))
      << "back to the start colour";

  controller->Dispose();
  behaviour.PointerUp.Raise(nullptr);
  EXPECT_EQ(clicks.size(), 2u) << "a disposed button no longer answers";
}

TEST(SpeakerButtonControllerTest, ShowAndHide) {
  Testing::VelmoraDevice d;
  SpeakerScene scene;
  auto controller = std::make_shared<SpeakerButtonController>(scene.hierarchy);
  // A duration of 0 takes effect within the call: no frame is stepped before the checks.
  controller->Hide(0);
  EXPECT_FALSE(scene.object->ActiveSelf());
  EXPECT_TRUE(scene.object->GetTransform()->LocalScale().Equals(Eng::Vector3(0, 0, 0)));
  controller->Show(0);
  EXPECT_TRUE(scene.object->ActiveSelf());
  EXPECT_TRUE(scene.object->GetTransform()->LocalScale().Equals(Eng::Vector3(1, 1, 1)));

  controller->Hide(0.4f);
  d.device.Advance(0.2);
  EXPECT_TRUE(scene.object->ActiveSelf()) << "deactivated only when the tween ends";
  // The show starts half way through the hide (0.2 of 0.4). The 0.6 that follows is longer than
  // either tween, so a hide left running would reach its end and deactivate the object.
  controller->Show(0.4f);
  d.device.Advance(0.6);
  EXPECT_TRUE(scene.object->ActiveSelf()) << "the show ended the running hide";
  EXPECT_NEAR(scene.object->GetTransform()->LocalScale().x, 1.0f, 1e-4f);
  controller->Hide(0.4f);
  d.device.Advance(0.6);
  EXPECT_FALSE(scene.object->ActiveSelf());
}

TEST(VelmoraHeroControllerTest, PlayAnimationSetsTheTrigger) {
  Testing::VelmoraDevice d;
  EXPECT_EQ(VelmoraHeroController::RightAnswerVariants(), (std::vector<std::string>{"RightAnswer_1", "RightAnswer_2"}));
  auto root = Eng::Content::ParseTemplate(R"({"template": {"name": "Heroes", "children": [
      {"name": "A", "components": [{"type": "Engine.Animator"},
        {"type": "Halcyra.Velmora.VelmoraHeroHierarchy", "fields": {"Animator": {"ref": "A", "type": "Engine.Animator"}}}]},
      {"name": "B", "components": [{"type": "Engine.Animator"},
        {"type": "Halcyra.Velmora.VelmoraHeroWithSignHierarchy", "fields": {"Animator": {"ref": "B", "type": "Engine.Animator"}}}]}]}})",
                                          "heroes");
  auto heroes = Eng::Instantiate(*root);
  auto a = heroes->GetTransform()->Find("A")->GetSceneObject()->GetComponent<Eng::Animator>();
  VelmoraHeroController hero(heroes->GetTransform()->Find("A")->GetSceneObject()->GetComponent<VelmoraHeroHierarchy>());
  hero.PlayAnimation(VelmoraHeroController::RightAnswerShort);
  // The whole history is compared, so a second trigger or any other recorded call on this animator
  // would fail too.
  EXPECT_EQ(a->History(), (std::vector<std::string>{"SetTrigger RightAnswer_Short"}));
}

}  // namespace
}  // namespace Halcyra::Velmora
