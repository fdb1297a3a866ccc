// Texts on effects (the context's value, the rising and fading text) and
// the underline and strike-through lines under a UI text.
#include "engine/effects/effect_texts.h"

#include <gtest/gtest.h>

#include "engine/effects/effect_kinds.h"
#include "engine/effects/effect_test_support.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/transform.h"

namespace Quarn::Engine::Effects {
namespace {

using Eng::Handle;
using Eng::Vector2;
using Eng::Vector3;
using Lines = std::vector<std::string>;
using Vimo::TaskState;

class EffectTextsTest : public Testing::EffectFixture {
 protected:
  // Watch subscribes with the log's address, so the log is a member and stays in place through the
  // whole test body.
  EndLog ends;
};

TEST_F(EffectTextsTest, TextFromEffectArgumentShowsTheContextWhenTheEffectStarts) {
  struct Case {
    const char* templateText;
    Vimo::TaskContext context;
    const char* shown;
  };
  // The halves show rounding to even: 2.5 gives 2, 3.5 gives 4, and -0.5 gives 0 without a minus
  // sign. The value "{value}" proves that inserted text is not searched again, and the empty
  // context must leave the mesh's own text alone.
  const std::vector<Case> cases = {
      {"+{value}", std::make_shared<float>(2.5f), "+2"},
      {"+{value}", std::make_shared<float>(3.5f), "+4"},
      {"+{value}", std::make_shared<float>(-0.5f), "+0"},
      {"", std::make_shared<std::string>("abc"), "abc"},
      {"{value} of {value}!", std::make_shared<int>(7), "7 of 7!"},
      {"{value}", std::make_shared<std::string>("{value}"), "{value}"},
      {"+{value}", {}, "unchanged"},
  };
  for (const Case& c : cases) {
    // The text component sits on a child of the effect's object.
    auto label = Template<TemplateEffect>(std::string(R"({"name": "Label", "components": [
      {"type": "Quarn.Engine.Effects.TemplateEffect", "fields": {"_isPooled": true}}],
      "children": [{"name": "Text", "components": [
        {"type": "Engine.TextMesh", "fields": {"_text": "unchanged"}},
        {"type": "Vimo.TextFromEffectArgument", "fields": {"_textMesh": {"ref": "Text"}, "_template": ")") +
                                          c.templateText + R"("}}]}]})");
    auto copy = EmitOne(*label, Vector3(), std::nullopt, c.context);
    auto text = copy->Owner()->TransformPtr()->Find("Text");
    // The child has no effect of its own, so this checks the search through the parents, and that
    // it finds the emitted copy and not the template.
    EXPECT_EQ(text->GetComponent<Vimo::TextFromEffectArgument>()->EffectContainer().Get(), copy.Get());
    EXPECT_EQ(text->GetComponent<Eng::TextMesh>()->Text(), c.shown) << c.templateText;
  }
}

std::string FlyUp(bool stopEffect) {
  // The colour starts at alpha 0.3 so that the reset to 1 on enabling can be seen, and its uneven
  // channels show that the fade leaves them alone.
  return std::string(R"({"name": "Score", "components": [
    {"type": "Quarn.Engine.Effects.TemplateEffect", "fields": {"_isPooled": true}},
    {"type": "Engine.TextMesh", "fields": {"_text": "+1", "_color": [1, 0.5, 0, 0.3]}},
    {"type": "Vimo.FlyUpTextComponent", "fields": {"_distance": 2, "_duration": 1,
      "_textMesh": {"ref": ""}, "_stopEffect": )") +
         (stopEffect ? "true" : "false") + "}}]}";
}

TEST_F(EffectTextsTest, FlyUpTextRisesAndFadesAndEndsItsEffectOnlyWhenAsked) {
  for (bool stopEffect : {false, true}) {
    auto score = Template<TemplateEffect>(FlyUp(stopEffect));
    auto copy = EmitOne(*score, Vector3(0, 1, 0));
    // The first round ends with a Stop on a watched copy, which leaves a line in the log; the
    // second round must start without it.
    ends.lines.clear();
    ends.Watch(*copy, "score");
    auto text = copy->GetComponent<Eng::TextMesh>();
    const Eng::Transform* transform = copy->Owner()->TransformPtr();
    // No frame has run yet, so this alpha comes from OnEnable itself and not from the tween.
    EXPECT_EQ(text->Color().a, 1.0f);
    EXPECT_EQ(text->Color().g, 0.5f);
    // The tweens start in frame 1 and take 1 s (4 frames) with the default
    // out-quad ease: half way (frame 3) they are three quarters done.
    Frames(3);
    // Out-quad at half time gives 1 - 0.5 x 0.5 = 0.75, so the height is 1 + 2 x 0.75 = 2.5 and
    // the alpha 1 - 0.75 = 0.25.
    EXPECT_EQ(transform->LocalPosition().y, 2.5f);
    EXPECT_EQ(text->Color().a, 0.25f);
    EXPECT_TRUE(ends.lines.empty());
    // Frame 5 is four steps of 0.25 s after the start in frame 1, which completes both tweens.
    Frames(2);
    EXPECT_EQ(transform->LocalPosition().y, 3.0f);
    EXPECT_EQ(text->Color().a, 0.0f);
    EXPECT_EQ(text->Color().r, 1.0f);
    if (stopEffect) {
      EXPECT_EQ(ends.lines, (Lines{"score ended"}));
      EXPECT_EQ(copy->State(), TaskState::None);
    } else {
      // Another full second passes to show that the finished rise alone does not end the effect;
      // it is then stopped by hand.
      Frames(4);
      EXPECT_TRUE(ends.lines.empty());
      EXPECT_EQ(copy->State(), TaskState::Active);
      copy->Stop(false);
    }
    Frames();
  }
}

TEST_F(EffectTextsTest, FlyUpTextFacesTheMainCamera) {
  auto cameraObject = Eng::SceneObject::Create("Camera");
  // The component looks for the main camera, so the new camera needs this tag to be found.
  cameraObject->SetTag(Eng::Camera::kMainCameraTag);
  cameraObject->TransformPtr()->SetPosition(Vector3(10, 0, 0));
  cameraObject->AddComponent<Eng::Camera>();
  auto copy = EmitOne(*Template<TemplateEffect>(FlyUp(false)));
  Frames();  // its update runs before the rise starts
  // The text is still at the origin and the camera at x 10, so the direction is exactly the x
  // axis. Once the text had risen, it would tilt downwards.
  EXPECT_TRUE(copy->Owner()->TransformPtr()->Forward() == Vector3(1, 0, 0));
}

TEST_F(EffectTextsTest, FlyUpTextKillsItsTweensWhenDestroyedButNotWhenDisabled) {
  // The effect is asked to stop on completion, so a tween that wrongly completed would show up as
  // "score ended" in the log.
  auto copy = EmitOne(*Template<TemplateEffect>(FlyUp(true)));
  ends.Watch(*copy, "score");
  auto flyUp = copy->GetComponent<Vimo::FlyUpTextComponent>();
  // The tweens are fetched now because the component is destroyed before they are checked.
  auto move = flyUp->MoveTween();
  auto fade = flyUp->ColorTween();
  Frames(2);
  // Disabling comes in the middle of the rise, while both tweens still have time left to run.
  copy->Owner()->SetActive(false);
  Frames();
  EXPECT_TRUE(move->IsActive());
  EXPECT_TRUE(fade->IsActive());
  Eng::Object::Destroy(copy->Owner());
  Frames();
  EXPECT_FALSE(move->IsActive());
  EXPECT_FALSE(fade->IsActive());
  EXPECT_FALSE(move->IsComplete());
  EXPECT_FALSE(fade->IsComplete());
  // These frames go past the moment the 1 s rise would have ended, so a completion that was still
  // pending would have happened by now.
  Frames(3);
  EXPECT_EQ(ends.lines, (Lines{"score cancelled"})) << "destroyed, never completed";
}

// A canvas scaled by 2 holding a 10-point text with a TextEffect.
std::string Canvas(const std::string& text, const std::string& effectFields,
                   const std::string& children = "") {
  // The pivot (0, 1) is the label's top left corner, so expected positions have x to the right and
  // negative y downwards. The red text lets a test see that the line takes over its colour.
  return R"({"template": {"name": "Canvas", "components": [{"type": "Engine.Canvas", "fields": {"_scaleFactor": 2}}],
    "children": [{"name": "Label", "transform": {"type": "Engine.RectTransform", "fields": {"_pivot": [0, 1]}},
      "components": [{"type": "Engine.Text", "fields": {"_text": ")" +
         text + R"(", "_fontSize": 10, "_color": "#FF0000"}},
                     {"type": "TextEffect", "fields": {)" +
         effectFields + R"(}}], "children": [)" + children + "]}]}}";
}

class TextEffectTest : public Testing::EffectFixture {
 protected:
  // Instantiating runs the component's Awake, so the lines already exist when this returns; they
  // are not laid out until a frame has passed.
  Handle<::TextEffect> Make(const std::string& json) {
    auto templ = Eng::Content::ParseTemplate(json, "content/Tests/Canvas.json");
    auto canvas = Eng::Instantiate(*templ);
    return canvas->TransformPtr()->Find("Label")->GetComponent<::TextEffect>();
  }
  static Lines ChildNames(const Eng::Transform& transform) {
    Lines names;
    for (const auto& child : transform.GetChildren()) names.push_back(child->Owner()->Name());
    return names;
  }
};

TEST_F(TextEffectTest, TheLinesFollowTheLaidOutTextInCanvasUnits) {
  auto effect = Make(Canvas("abc", R"("_strikeWidthMultiplier": 2, "_strikeShift": 0.25)"));
  auto underline = effect->UnderlineRectTransform();
  auto strike = effect->StrikeRectTransform();
  ASSERT_TRUE(underline && strike);
  const Eng::Transform* label = effect->Owner()->TransformPtr();
  // Awake makes the underline before the strike, and the children keep that order.
  EXPECT_EQ(ChildNames(*label), (Lines{"Underline", "Strike"}));
  EXPECT_EQ(underline->Parent().Get(), label);
  EXPECT_EQ(underline->AnchorMin(), Vector2(0, 1));
  EXPECT_EQ(underline->AnchorMax(), Vector2(0, 1));
  EXPECT_TRUE(underline->GetComponent<Eng::Image>()->Color() == Eng::Color(1, 0, 0, 1));

  Frames();
  // Characters at x 0, 5, 10 on one 10-high line; the canvas scale is 2.
  EXPECT_EQ(underline->AnchoredPosition(), Vector2(2.5f, -5.0f));
  // The width is (10 - 0) / 2 = 5 and the thickness 10 x 1 / 10 = 1, with the default multiplier
  // of 1.
  EXPECT_EQ(underline->SizeDelta(), Vector2(5.0f, 1.0f));
  // The strike lies 0.25 + 0.5 = 0.75 line heights down: -(10 x 0.75) / 2 = -3.75.
  EXPECT_EQ(strike->AnchoredPosition(), Vector2(2.5f, -3.75f));
  EXPECT_EQ(strike->SizeDelta(), Vector2(5.0f, 2.0f));
  EXPECT_TRUE(underline->Owner()->ActiveSelf());

  // A new text is followed in the next frame: from the first character to
  // the last one ("y" at x 5 on the second line).
  effect->GetComponent<Eng::Text>()->SetText("abcde\nxy");
  Frames();
  // The ends are now x 0 and x 5, so the centre is 5 / 2 / 2 = 1.25 and the width 2.5. The height
  // still counts from the first character, so y stays at -5 although the text has two lines.
  EXPECT_EQ(underline->AnchoredPosition(), Vector2(1.25f, -5.0f));
  EXPECT_EQ(underline->SizeDelta(), Vector2(2.5f, 1.0f));
}

TEST_F(TextEffectTest, AZeroStrikeWidthMakesNoStrikeAndRemovesAStaleOne) {
  // Both children come without a rect transform or an image, so the reused underline also has to
  // be given these.
  auto effect = Make(Canvas("abc", R"("_strikeWidthMultiplier": 0)",
                            R"({"name": "Strike"}, {"name": "Underline"})"));
  EXPECT_FALSE(effect->StrikeRectTransform());
  // The existing "Underline" child is the underline.
  ASSERT_TRUE(effect->UnderlineRectTransform());
  const Eng::Transform* label = effect->Owner()->TransformPtr();
  EXPECT_EQ(effect->UnderlineRectTransform().Get(), label->Find("Underline").Get());
  Frames();
  // The stale strike is gone, and the underline appears once because no second child was made
  // beside the reused one.
  EXPECT_EQ(ChildNames(*label), (Lines{"Underline"}));
}

TEST_F(TextEffectTest, BothLinesAreHiddenWhileTheTextIsEmpty) {
  auto effect = Make(Canvas("", R"("_strikeWidthMultiplier": 1)"));
  Frames();
  EXPECT_FALSE(effect->UnderlineRectTransform()->Owner()->ActiveSelf());
  EXPECT_FALSE(effect->StrikeRectTransform()->Owner()->ActiveSelf());
  // One character is enough to show both lines again, which covers the way back from hidden.
  effect->GetComponent<Eng::Text>()->SetText("a");
  Frames();
  EXPECT_TRUE(effect->UnderlineRectTransform()->Owner()->ActiveSelf());
  EXPECT_TRUE(effect->StrikeRectTransform()->Owner()->ActiveSelf());
  // The first and last characters are the same one here, so the distance between their cursors,
  // and with it the width, is 0.
  EXPECT_EQ(effect->UnderlineRectTransform()->SizeDelta(), Vector2(0.0f, 1.0f));
}

}  // namespace
}  // namespace Quarn::Engine::Effects
