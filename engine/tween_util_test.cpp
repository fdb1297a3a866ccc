/*
 * Runs the effects on a simulated device and checks colours, scales and active flags after a set
 * number of frames. The frame counts fit a 0.02 s step plus one frame for the first update at time
 * zero, so a 2 s effect ends on frame 101 and a 1 s effect on frame 51. Most cases check the look
 * right after the call, then during the run, then at the end.
 */
#include "engine/tween_util.h"

#include <gtest/gtest.h>

#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/world.h"

namespace Quarn::Engine {
namespace {

using Eng::Color;
using Eng::Device;
using Eng::Handle;
using Eng::SceneObject;
using Eng::SpriteRenderer;
using Eng::Vector3;

// A label stand-in: any type with Color() and SetColor() works.
class FakeLabel : public Eng::Behaviour {
 public:
  // Deriving from Eng::Behaviour gives the label an owner, so the effects can activate its scene
  // object.
  Eng::Color Color() const { return _color; }
  void SetColor(Eng::Color c) { _color = c; }
  Eng::Color _color = Eng::Color::White();
};

class TweenUtilTest : public ::testing::Test {
 protected:
  // The device must be declared before the scope: members are built in this order and destroyed in
  // reverse, so the scope ends while its device still exists.
  Device device{Eng::Testing::FixedStepOptions()};
  Device::Scope scope{device};

  // An object with an inactive "Outline" child carrying a sprite.
  Handle<SceneObject> WithOutline(Color outlineColor) {
    auto o = SceneObject::Create("Star");
    auto outline = SceneObject::Create("Outline");
    outline->GetTransform()->SetParent(o->GetTransform(), false);
    outline->AddComponent<SpriteRenderer>()->SetColor(outlineColor);
    // Starts hidden so that a test can tell whether the effect activated it.
    outline->SetActive(false);
    return o;
  }
  Handle<SpriteRenderer> OutlineOf(const Handle<SceneObject>& o) {
    // Needs an object made by WithOutline, as the result of Find is used without a null check.
    return o->GetTransform()->Find("Outline")->Owner()->GetComponent<SpriteRenderer>();
  }
};

TEST_F(TweenUtilTest, BlinkDrivesATriangleWaveThatEndsAtZero) {
  std::vector<float> values;
  auto tween = TweenUtil::Blink(3, 2.0f, [&](float v) { values.push_back(v); });
  device.StepFrames(101);
  EXPECT_FALSE(tween->IsActive());
  ASSERT_GE(values.size(), 100u);
  EXPECT_EQ(values.front(), 0.0f);
  EXPECT_EQ(values.back(), 0.0f);
  int peaks = 0, troughs = 0;
  for (std::size_t i = 1; i + 1 < values.size(); ++i) {
    EXPECT_GE(values[i], 0.0f);
    EXPECT_LE(values[i], 1.0f);
    // Strict on one side only, so two equal samples at a turning point count as one. The loop
    // leaves out the first and last samples, so the zeros at both ends are not troughs and three
    // peaks enclose two.
    if (values[i] > values[i - 1] && values[i] >= values[i + 1]) ++peaks;
    if (values[i] < values[i - 1] && values[i] <= values[i + 1]) ++troughs;
  }
  EXPECT_EQ(peaks, 3);
  EXPECT_EQ(troughs, 2) << "three full cycles: up and down three times";
}

TEST_F(TweenUtilTest, GlowOutlineAndStayDimsToTheExactMinimumAndRestoresTheDefault) {
  auto star = WithOutline(Color(1, 0, 0, 0.8f));
  auto outline = OutlineOf(star);
  int completed = 0;
  auto tween = TweenUtil::GlowOutlineAndStay<SpriteRenderer>(star.Get(), 2.0f, 0.4f, "Outline",
                                                             [&] { ++completed; });
  ASSERT_TRUE(tween);
  EXPECT_TRUE(outline->Owner()->ActiveSelf());
  EXPECT_FLOAT_EQ(outline->Color().a, 0.4f) << "the minimum colour before the first update";
  float low = 1, high = 0;
  // One frame short of the 101 that the 2 s tween needs, so completion is checked separately after
  // the loop.
  for (int i = 0; i < 100; ++i) {
    device.StepFrame();
    low = std::min(low, outline->Color().a);
    high = std::max(high, outline->Color().a);
    EXPECT_EQ(outline->Color().r, 1.0f);
  }
  EXPECT_FLOAT_EQ(high, 0.8f);
  // Multiplying the alphas would give 0.8 * 0.4 = 0.32 and fail here; minAlpha replaces the
  // default alpha.
  EXPECT_GE(low, 0.4f - 1e-6f);
  EXPECT_NEAR(low, 0.4f, 0.01f) << "down to alpha 0.4, not to a fraction of 0.8";
  device.StepFrame();
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(outline->Color().a, 0.8f);
  // Further frames must not raise the callback again.
  device.StepFrames(5);
  EXPECT_EQ(completed, 1);

  auto bare = SceneObject::Create("Bare");
  EXPECT_FALSE(TweenUtil::GlowOutlineAndStay<SpriteRenderer>(bare.Get())) << "no outline: none";
  EXPECT_FALSE(TweenUtil::GlowOutline(bare.Get()));
}

TEST_F(TweenUtilTest, GlowOutlineEndsHiddenAtItsInitialAlphaAndGlowSpriteEndsOpaque) {
  auto star = WithOutline(Color(1, 1, 1, 1));
  auto outline = OutlineOf(star);
  // The default alpha 1, minimum 0.4 and initial 0.2 all differ, so the final 0.2 can only come
  // from initialAlpha.
  auto glow = TweenUtil::GlowOutline(star.Get(), 1.0f, 0.4f, 0.2f);
  EXPECT_TRUE(outline->Owner()->ActiveSelf());
  EXPECT_FLOAT_EQ(outline->Color().a, 0.2f);
  device.StepFrames(51);
  EXPECT_FALSE(glow->IsActive());
  EXPECT_FALSE(outline->Owner()->ActiveSelf());
  EXPECT_FLOAT_EQ(outline->Color().a, 0.2f);

  auto sprite = SceneObject::Create("Sprite")->AddComponent<SpriteRenderer>();
  sprite->SetColor(Color(0, 1, 0, 0.5f));
  sprite->GetSceneObject()->SetActive(false);
  TweenUtil::GlowSpriteAndStay(sprite->Owner(), 1.0f);  // the object's own sprite
  EXPECT_TRUE(sprite->GetSceneObject()->ActiveSelf());
  EXPECT_FLOAT_EQ(sprite->Color().a, 0.0f);
  device.StepFrames(51);
  EXPECT_EQ(sprite->Color(), Color(0, 1, 0, 1)) << "alpha 1 even though the default was 0.5";
}

TEST_F(TweenUtilTest, StopHelpersKillTheBlinkWithoutItsEndStep) {
  auto sprite = SceneObject::Create("Sprite")->AddComponent<SpriteRenderer>();
  sprite->SetColor(Color(1, 1, 1, 0.6f));
  // A null tween must leave both the active flag and the alpha of 0.6 alone.
  TweenUtil::TweenPtr none;
  TweenUtil::StopSpriteBlink(sprite.Get(), none, false);
  EXPECT_TRUE(sprite->GetSceneObject()->ActiveSelf()) << "no tween: nothing happens";
  EXPECT_FLOAT_EQ(sprite->Color().a, 0.6f);

  int completed = 0;
  auto blink = TweenUtil::GlowOutlineAndStay(sprite.Get(), 2.0f, [&] { ++completed; });
  // The fade has the sprite as its target and the blink has none, so this covers both ways of
  // killing: by target and by pointer.
  auto fade = Tweening::Fade(sprite.Get(), 0.0f, 1.0f);
  device.StepFrames(10);
  TweenUtil::StopSpriteBlink(sprite.Get(), blink, false);
  EXPECT_FALSE(blink);
  EXPECT_FALSE(fade->IsActive()) << "tweens on the sprite are killed too";
  EXPECT_FLOAT_EQ(sprite->Color().a, 1.0f);
  EXPECT_FALSE(sprite->GetSceneObject()->ActiveSelf());
  // Well past the 101 frames the blink would have needed, so a surviving tween would have
  // completed by now.
  device.StepFrames(200);
  EXPECT_EQ(completed, 0);

  // StopOutlineBlink reads the array and leaves it as it is.
  sprite->GetSceneObject()->SetActive(true);
  // Index 1 picks the running blink; the null at index 0 must stay untouched.
  std::vector<TweenUtil::TweenPtr> tweens{nullptr, TweenUtil::GlowOutlineAndStay(sprite.Get())};
  TweenUtil::StopOutlineBlink(sprite.Get(), 1, &tweens);
  EXPECT_FALSE(tweens[1]->IsActive());
  EXPECT_TRUE(tweens[1]) << "the array itself is not changed";
  EXPECT_FALSE(sprite->GetSceneObject()->ActiveSelf());
  // With two entries, 2 is the first index out of range.
  EXPECT_THROW(TweenUtil::StopOutlineBlink(sprite.Get(), 2, &tweens), System::IndexOutOfRangeException);
  TweenUtil::StopOutlineBlink(sprite.Get(), 5, nullptr);  // no array: nothing

  // KillAndClear on a completed tween.
  auto done = Tweening::Virtual(0, 1, 0.0f, [](float) {});
  // A tween of zero duration ends on this step, so KillAndClear gets a pointer that is set but no
  // longer active and only has to clear it.
  device.StepFrame();
  TweenUtil::TweenPtr ref = done;
  TweenUtil::KillAndClear(ref);
  EXPECT_FALSE(ref);
  TweenUtil::TryKill(nullptr);
}

TEST_F(TweenUtilTest, TextAndMaterialGlowsRunOnAnyColourTarget) {
  auto label = SceneObject::Create("Label")->AddComponent<FakeLabel>();
  label->GetSceneObject()->SetActive(false);
  label->_color = Color(0, 0, 1, 1);
  TweenUtil::TweenPtr blink = TweenUtil::BlinkText(label.Get(), 1.0f);
  EXPECT_TRUE(label->GetSceneObject()->ActiveSelf());
  EXPECT_FLOAT_EQ(label->Color().a, 0.4f);
  device.StepFrames(5);
  // The label was at a dimmed alpha after five frames; stopping sets it to 1 and keeps the object
  // active.
  TweenUtil::StopTextBlink(label.Get(), blink, true);
  EXPECT_FALSE(blink);
  EXPECT_EQ(label->Color(), Color(0, 0, 1, 1));

  // A plain struct with no engine base shows that the colour functions alone are enough for the
  // template version.
  struct Material {
    Eng::Color color{1, 1, 1, 1};
    Eng::Color Color() const { return color; }
    void SetColor(Eng::Color c) { color = c; }
  } material;
  auto glow = TweenUtil::GlowOutline(&material, 1.0f, 0.5f);
  EXPECT_FLOAT_EQ(material.color.a, 0.5f);
  // The first frame puts alpha back to the default 1 and the second starts to dim it, so it lies
  // well above the 0.5 set by the call.
  device.StepFrames(2);
  EXPECT_GT(material.color.a, 0.5f) << "the first update starts from the default and dims";
  device.StepFrames(50);
  EXPECT_FALSE(glow->IsActive());
  EXPECT_FLOAT_EQ(material.color.a, 1.0f);

  auto engineMaterial = Eng::Material::Create("Glow");
  engineMaterial->SetMainColor(Color(1, 0, 0, 0.9f));
  // An Eng::Material pointer picks the non-template overload, which works on MainColor. The
  // default alpha 0.9 must come back at the end, not 1.
  auto mainGlow = TweenUtil::GlowOutline(engineMaterial.Get(), 1.0f);
  EXPECT_FLOAT_EQ(engineMaterial->MainColor().a, 0.4f);
  device.StepFrames(51);
  EXPECT_FALSE(mainGlow->IsActive());
  EXPECT_EQ(engineMaterial->MainColor(), Color(1, 0, 0, 0.9f));
}

TEST_F(TweenUtilTest, PingsPunchTheScaleAndBumpAppearGrowsFromZero) {
  auto star = WithOutline(Color(1, 1, 1, 1));
  star->GetTransform()->SetLocalScale({1.5f, 1.5f, 1.5f});
  // Clears the manager so that the list read below holds the ping alone.
  Tweening::KillAll();
  TweenUtil::PingAndOutline(star.Get());
  EXPECT_TRUE(OutlineOf(star)->GetSceneObject()->ActiveSelf());
  auto tweens = Tweening::TweenManager::Current().ActiveTweens();
  ASSERT_EQ(tweens.size(), 1u);
  auto punch = std::dynamic_pointer_cast<Tweening::PunchTweener>(tweens[0]);
  ASSERT_TRUE(punch);
  // The local scale x of 1.5 divided by 5.
  EXPECT_NEAR(punch->Punch().x, 0.3f, 1e-6f);
  EXPECT_EQ(punch->Vibrato(), 10);
  EXPECT_FLOAT_EQ(punch->Duration(), 0.6f);
  device.StepFrames(31);
  EXPECT_EQ(star->GetTransform()->LocalScale(), Vector3(1.5f, 1.5f, 1.5f));

  auto box = SceneObject::Create("Box");
  box->GetTransform()->SetLocalScale({2, 2, 2});
  auto bump = TweenUtil::BumpAppearObject(box.Get());
  EXPECT_EQ(box->GetTransform()->LocalScale(), Vector3(0, 0, 0));
  // The 0.6 s tween is still active after 30 frames and lands exactly on the stored scale in the
  // 31st.
  device.StepFrames(30);
  EXPECT_TRUE(bump->IsActive());
  device.StepFrame();
  EXPECT_EQ(box->GetTransform()->LocalScale(), Vector3(2, 2, 2));

  // With no outline, the ping still runs.
  auto bare = SceneObject::Create("Bare");
  TweenUtil::PingAndGlowOutline(bare.Get());
  TweenUtil::PingAndGlowOutlineAndStay(bare.Get());
  // Each call adds only its ping, as there is no outline to glow. The total of 2 also shows that
  // the earlier punch and bump tweens are gone.
  EXPECT_EQ(Tweening::TotalActiveTweens(), 2);
  TweenUtil::DeactivateOutline(star.Get());
  EXPECT_FALSE(OutlineOf(star)->GetSceneObject()->ActiveSelf());
}

}  // namespace
}  // namespace Quarn::Engine
