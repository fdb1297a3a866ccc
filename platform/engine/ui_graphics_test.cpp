/*
 * Checks two things: how a text's cached layout follows its string and font size, and how field
 * values written in a template reach the components of an instantiated copy. Layouts are compared
 * as short strings, characters first and lines after the bar, so a failure shows every position at
 * once. The suite registers the engine types once, because templates name components by type. Each
 * test runs inside its own device, which is made current by a scope declared after it and so
 * released before it.
 */
#include "platform/engine/ui_graphics.h"

#include <gtest/gtest.h>

#include "platform/engine/content.h"
#include "platform/engine/device.h"
#include "platform/engine/engine_test_support.h"
#include "platform/engine/engine_types.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/rigidbody.h"
#include "platform/engine/scene.h"

namespace Engine {
namespace {

class UiGraphicsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEngineTypes(); }
  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};

  // Writes each character as (x,y) and each line as start:height@top. The casts drop fractions, so
  // the cases use even font sizes, whose half-size advance is whole.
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
  // At size 10 a character advances 5. In "ab\ncd" the newline is character 2 at (10,0), so the
  // second line starts at character 3 and y -10. A newline at the very end opens no further line,
  // and a two-byte é counts as one character.
  for (const Case& c : {Case{"", 14, " |"},
                        Case{"abc", 10, "(0,0)(5,0)(10,0) | 0:10@0"},
                        Case{"ab\ncd", 10, "(0,0)(5,0)(10,0)(0,-10)(5,-10) | 0:10@0 3:10@-10"},
                        Case{"a\n", 20, "(0,0)(10,0) | 0:20@0"},
                        Case{"\xC3\xA9t\xC3\xA9", 8, "(0,0)(4,0)(8,0) | 0:8@0"}}) {
    // One Text serves all the cases, so a layout left over from the case before would fail the
    // next one.
    text->SetFontSize(c.fontSize);
    text->SetText(c.text);
    EXPECT_EQ(Layout(text->CachedTextGenerator()), c.layout) << c.text;
    EXPECT_EQ(text->CachedTextGenerator().CharacterCount(),
              static_cast<int>(text->CachedTextGenerator().Characters().size()));
  }
}

TEST_F(UiGraphicsTest, TemplatesGiveTextsImagesAndBodiesTheirValues) {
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
  // Size 12 from the template gives an advance of 6; the default of 14 would give 7.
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

}  // namespace
}  // namespace Engine
