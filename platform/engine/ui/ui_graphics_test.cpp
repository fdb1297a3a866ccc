/*
 * Checks how texts are laid out, how a template fills in component fields, and when a graphic's
 * mesh is rebuilt. The rebuild tests follow one cycle: a setter marks layout, vertices or material
 * dirty, StepFrames runs the canvas update, and the result is read from the CanvasRenderer on the
 * same object. ProbeGraphic counts its mesh builds, so a test can tell a rebuild from a frame that
 * left the mesh alone. Marks are read between the setter and the next StepFrames, because the
 * update clears them.
 */
#include "platform/engine/ui/ui_graphics.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/engine/render/texture.h"
#include "platform/engine/ui/canvas_renderer.h"
#include "platform/engine/device/engine_log.h"
#include "platform/runtime/exceptions.h"

#include "platform/engine/assets/content.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/scene/scene.h"

namespace Eng {
namespace {

class UiGraphicsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEngineTypes(); }
  // The device is declared before the scope that refers to it, so it is constructed first and
  // destroyed last.
  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};

  // Flattens a layout into one comparable string: the cursor position of every character, a bar,
  // then start index, height and top of every line. Coordinates are cut to whole numbers, so "ab"
  // at size 10 reads "(0,0)(5,0) | 0:10@0".
  static std::string Layout(const TextGenerator& generator) {
    std::string out;
    for (const auto& c : generator.Characters())
      out += "(" + std::to_string(static_cast<int>(c.cursorPos.x)) + "," +
             std::to_string(static_cast<int>(c.cursorPos.y)) + ")";
    out += " |";
    for (const auto& line : generator.Lines())
      out += " " + std::to_string(line.startCharIdx) + ":" +
             std::to_string(static_cast<int>(line.height)) + "@" +
             std::to_string(static_cast<int>(line.topY));
    return out;
  }
};

TEST_F(UiGraphicsTest, TheTextIsLaidOutMonospacedLineByLine) {
  auto text = SceneObject::Create("Label")->AddComponent<Text>();
  struct Case {
    const char* text;
    int fontSize;
    const char* layout;
  };
  // The expected advance is half the font size and a new line drops by the full size: at size 10
  // the second character is at x 5 and the second line at y -10. A line break takes a character
  // slot of its own, so "cd" starts at index 3, yet a trailing break opens no second line. The
  // last case is five bytes of UTF-8 but three characters, at x 0, 4 and 8.
  for (const Case& c : {Case{"", 14, " |"},
                        Case{"abc", 10, "(0,0)(5,0)(10,0) | 0:10@0"},
                        Case{"ab\ncd", 10, "(0,0)(5,0)(10,0)(0,-10)(5,-10) | 0:10@0 3:10@-10"},
                        Case{"a\n", 20, "(0,0)(10,0) | 0:20@0"},
                        Case{"\xC3\xA9t\xC3\xA9", 8, "(0,0)(4,0)(8,0) | 0:8@0"}}) {
    text->SetFontSize(c.fontSize);
    text->SetText(c.text);
    EXPECT_EQ(Layout(text->CachedTextGenerator()), c.layout) << c.text;
    EXPECT_EQ(text->CachedTextGenerator().CharacterCount(),
              static_cast<int>(text->CachedTextGenerator().Characters().size()));
  }
}

TEST_F(UiGraphicsTest, TemplatesGiveTextsImagesAndBodiesTheirValues) {
  // A colour field may be a hex string, where six digits leave alpha at 1, or an array of four
  // numbers.
  auto templ = Content::ParseTemplate(R"({"template": {"name": "Piece", "components": [
    {"type": "Engine.Text", "fields": {"_text": "hi", "_fontSize": 12, "_color": "#00FF00"}},
    {"type": "Engine.Image", "fields": {"_color": [0, 0, 1, 0.5]}},
    {"type": "Engine.Rigidbody", "fields": {"_isKinematic": true, "_velocity": [1, 2, 3],
                                            "_angularVelocity": [0, 0, 4]}}]}})",
                                      "content/Tests/Piece.json");
  auto copy = Instantiate(*templ);
  auto text = copy->GetComponent<Text>();
  EXPECT_EQ(text->GetText(), "hi");
  EXPECT_TRUE(text->Color() == Color(0, 1, 0, 1));
  EXPECT_EQ(Layout(text->CachedTextGenerator()), "(0,0)(6,0) | 0:12@0");
  EXPECT_TRUE(copy->GetComponent<Image>()->Color() == Color(0, 0, 1, 0.5f));
  auto body = copy->GetComponent<Rigidbody>();
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_EQ(body->Velocity(), Vector3(1, 2, 3));
  EXPECT_EQ(body->AngularVelocity(), Vector3(0, 0, 4));
  // Nothing moves a body.
  device.StepFrames(5);
  EXPECT_EQ(copy->TransformPtr()->Position(), Vector3());
}

// A graphic whose mesh is made by a test.
class ProbeGraphic : public Graphic {
 public:
  std::function<void(VertexHelper&)> populate;
  int builds = 0;
  void OnPopulateMesh(VertexHelper& vh) override {
    ++builds;
    if (populate)
      populate(vh);
    else
      Graphic::OnPopulateMesh(vh);
  }
};

// The RectTransform is added and sized before the graphic, so the first build already has a rect
// to cover.
Handle<ProbeGraphic> NewProbe(const char* name, Vector2 size = {40, 20}) {
  auto object = SceneObject::Create(name);
  object->AddComponent<RectTransform>()->SetSizeDelta(size);
  return object->AddComponent<ProbeGraphic>();
}

TEST_F(UiGraphicsTest, DirtyGraphicsAreRebuiltIntoTheirCanvasRendererAtTheEndOfTheFrame) {
  auto graphic = NewProbe("Probe");
  graphic->SetColor(Color(1, 0, 0, 1));
  EXPECT_TRUE(graphic->IsLayoutDirty() && graphic->IsVerticesDirty() && graphic->IsMaterialDirty());
  EXPECT_FALSE(graphic->GetComponent<CanvasRenderer>()) << "nothing is built before the canvas update";
  device.StepFrames(1);
  EXPECT_FALSE(graphic->IsLayoutDirty() || graphic->IsVerticesDirty() || graphic->IsMaterialDirty());
  auto renderer = graphic->GetComponent<CanvasRenderer>();
  ASSERT_TRUE(renderer && renderer->GetMesh());
  // Held by reference so that the last check can compare addresses and show that later builds
  // refill this same mesh.
  const Mesh& mesh = *renderer->GetMesh();
  // The default quad over the rect (pivot at the centre), texture 0 to 1.
  EXPECT_EQ(mesh.Vertices(), (std::vector<Vector3>{{-20, -10, 0}, {-20, 10, 0}, {20, 10, 0}, {20, -10, 0}}));
  EXPECT_EQ(mesh.Uv(), (std::vector<Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
  EXPECT_EQ(mesh.Colors32(), std::vector<Color32>(4, Color32(255, 0, 0, 255)));
  EXPECT_EQ(mesh.Triangles(), (std::vector<int>{0, 1, 2, 2, 3, 0}));
  EXPECT_EQ(renderer->GetTexture(), Texture2D::WhiteTexture());
  EXPECT_EQ(graphic->builds, 1);

  // Clean graphics are not rebuilt; an unchanged colour marks nothing.
  graphic->SetColor(Color(1, 0, 0, 1));
  device.StepFrames(1);
  EXPECT_EQ(graphic->builds, 1);
  // A material change updates the material only.
  auto material = Material::Create("Tinted");
  graphic->SetMaterial(material);
  EXPECT_TRUE(graphic->IsMaterialDirty() && !graphic->IsVerticesDirty());
  device.StepFrames(1);
  EXPECT_EQ(graphic->builds, 1);
  EXPECT_EQ(renderer->GetMaterial(), material);
  // A new colour does need another build, because the colour is stored in the vertices and not in
  // the material.
  graphic->SetColor(Color(0, 0, 1, 1));
  device.StepFrames(1);
  EXPECT_EQ(graphic->builds, 2);
  EXPECT_EQ(renderer->GetMesh()->Colors32()[0], Color32(0, 0, 255, 255));
  EXPECT_EQ(renderer->GetMesh(), &mesh) << "the graphic's own mesh is reused";
}

TEST_F(UiGraphicsTest, AnImagesNewSpriteMarksItForAFullRebuildAndTheSameSpriteMarksNothing) {
  auto object = SceneObject::Create("Picture");
  object->AddComponent<RectTransform>()->SetSizeDelta({40, 20});
  auto image = object->AddComponent<Image>();
  device.StepFrames(1);
  // The marks left by creation must be gone first, or the checks below could not tell which marks
  // the sprite set.
  ASSERT_FALSE(image->IsLayoutDirty() || image->IsVerticesDirty() || image->IsMaterialDirty());

  auto sprite = Sprite::Create(Texture2D::Create(8, 4), Rect(0, 0, 8, 4), Vector2(0.5f, 0.5f));
  image->SetSprite(sprite);
  EXPECT_EQ(image->Sprite(), sprite);
  EXPECT_TRUE(image->IsLayoutDirty() && image->IsVerticesDirty() && image->IsMaterialDirty());
  device.StepFrames(1);
  EXPECT_FALSE(image->IsLayoutDirty() || image->IsVerticesDirty() || image->IsMaterialDirty());

  image->SetSprite(sprite);
  EXPECT_FALSE(image->IsLayoutDirty() || image->IsVerticesDirty() || image->IsMaterialDirty());
  // Removing the sprite counts as a change just like setting a new one.
  image->SetSprite(nullptr);
  EXPECT_FALSE(image->Sprite());
  EXPECT_TRUE(image->IsLayoutDirty() && image->IsVerticesDirty() && image->IsMaterialDirty());
}

TEST_F(UiGraphicsTest, AResizedRectRebuildsTheGraphicOverItsNewSize) {
  auto graphic = NewProbe("Probe");
  device.StepFrames(1);
  ASSERT_EQ(graphic->builds, 1);
  graphic->RectTransform()->SetSizeDelta({60, 20});
  // A size change moves vertices and affects layout but leaves the material unmarked.
  EXPECT_TRUE(graphic->IsVerticesDirty() && graphic->IsLayoutDirty() && !graphic->IsMaterialDirty());
  device.StepFrames(1);
  EXPECT_EQ(graphic->builds, 2);
  EXPECT_EQ(graphic->GetComponent<CanvasRenderer>()->GetMesh()->Vertices(),
            (std::vector<Vector3>{{-30, -10, 0}, {-30, 10, 0}, {30, 10, 0}, {30, -10, 0}}));
}

TEST_F(UiGraphicsTest, InactiveGraphicsKeepTheirMarksUntilTheyAreEnabled) {
  auto graphic = NewProbe("Probe");
  // Deactivated before any frame has run, so the count stays at 0 until the object is active
  // again.
  graphic->GetSceneObject()->SetActive(false);
  graphic->SetVerticesDirty();
  device.StepFrames(2);
  EXPECT_EQ(graphic->builds, 0);
  EXPECT_TRUE(graphic->IsVerticesDirty());
  graphic->GetSceneObject()->SetActive(true);
  device.StepFrames(1);
  EXPECT_EQ(graphic->builds, 1);
  // No frame runs between the two calls, so the single extra build comes from the marks set on
  // enabling.
  graphic->SetEnabled(false);
  graphic->SetEnabled(true);  // enabling marks everything
  device.StepFrames(1);
  EXPECT_EQ(graphic->builds, 2);
}

TEST_F(UiGraphicsTest, AGraphicThatFailsToBuildIsLoggedAndTheOthersAreBuilt) {
  auto failing = NewProbe("Failing");
  // The exception must stay inside this graphic's build: the update logs it with the graphic's
  // instance id as context and goes on to the other probe.
  failing->populate = [](VertexHelper&) { throw System::InvalidOperationException("no mesh"); };
  auto other = NewProbe("Other");
  // Cleared so that the count of 1 covers only what the next frame logs.
  device.Log().Clear();
  device.StepFrames(1);
  ASSERT_EQ(device.Log().Count(), 1u);
  EXPECT_EQ(device.Log().Entries()[0].type, LogType::Exception);
  EXPECT_EQ(device.Log().Entries()[0].contextId, failing->GetInstanceID());
  EXPECT_EQ(other->builds, 1);
  ASSERT_TRUE(other->GetComponent<CanvasRenderer>()->GetMesh());
}

TEST_F(UiGraphicsTest, WithoutARectTransformTheMeshIsEmpty) {
  auto graphic = SceneObject::Create("Plain")->AddComponent<ProbeGraphic>();
  device.StepFrames(1);
  // OnPopulateMesh is not even called without a rect, but the renderer still receives a mesh, one
  // with no vertices.
  EXPECT_EQ(graphic->builds, 0);
  EXPECT_EQ(graphic->GetComponent<CanvasRenderer>()->GetMesh()->VertexCount(), 0);
  EXPECT_TRUE(graphic->GetPixelAdjustedRect() == Rect());
}

}  // namespace
}  // namespace Eng
