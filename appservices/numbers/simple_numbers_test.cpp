/*
 * Checks the number forms against a cloned scene template, from the value that is set to what the
 * sprite, label, material or collider then shows. Each test looks up its forms by child name under
 * root and drives them through their public methods. Where notifications matter, a ChangedLog or a
 * subscription records them, so a test can tell a refused value from an accepted one. Fields
 * without a setter are filled by their serialized names.
 */
#include "appservices/numbers/simple_numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "appservices/numbers/number_test_support.h"
#include "platform/engine/math/color.h"
#include "platform/engine/physics/physics_2d.h"
#include "platform/runtime/exceptions.h"
#include "appservices/testing/serialized_fields.h"

namespace NumberTests {
namespace {

using namespace Halcyra::Gamelib::Numbers;
using Quarn::AppServices::Testing::GetSerialized;
using Quarn::AppServices::Testing::SetSerialized;
using Eng::Color;
using Eng::Handle;
using Eng::SceneObject;
using Eng::SceneRichTextLabel;
using Eng::SpriteRenderer;

class SimpleNumbersTest : public NumberTest {
 protected:
  // Runs before each test, so every test works on its own clone and no value, colour or layer
  // carries over to the next.
  void SetUp() override { root = Clone("SimpleNumbers"); }
  template <class T>
  Handle<T> Form(const std::string& name) {
    // The type picks the component and the name picks the object: "Text" yields both the
    // TextNumber and the label it writes to.
    return Child<T>(root, name);
  }
  Handle<SceneObject> root;
};

// One step of a table: the value set, whether it is accepted, and what the
// form then shows (the sprite or the label's text).
struct Step {
  int value;
  // False means the set must leave value, picture and log as they were; it does not stand for an
  // exception.
  bool accepted;
  std::string shown;
};

TEST_F(SimpleNumbersTest, EachFormAcceptsItsRangeAndDrawsTheValue) {
  struct Case {
    std::string form;
    std::vector<Step> steps;
  };
  // The refused 0 and -4 must be dropped before Number::SetNumber, whose index check would throw
  // for them. The steps build on each other: 3 is refused the second time only because the first
  // one stored it.
  const std::vector<Case> cases = {
      {"Number",
       {{3, true, "number_3"},
        {3, false, "number_3"},  // the value already shown
        {0, false, "number_3"},
        {-4, false, "number_3"},
        {1, true, "number_1"},
        {10, true, "number_10"}}},
      {"Text",
       {{-1, false, "?"},  // -1 is the value before the first one: not a change
        {0, true, "0"},
        {0, false, "0"},
        {-7, true, "-7"},
        {INT_MIN, true, "-2147483648"},
        {INT_MAX, true, "2147483647"},
        {42, true, "42"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    auto number = Form<NumberBase>(c.form);
    ChangedLog log(*number);
    std::vector<int> expected;
    // Mirrors the value a form holds before its first accepted set, which is why -1 is refused as
    // the opening step of "Text".
    int current = -1;
    for (const auto& step : c.steps) {
      // Together with the outer trace this names the form and the value of a failing step, which
      // the loop would otherwise hide.
      SCOPED_TRACE(step.value);
      number->SetCurrentNumber(step.value);
      if (step.accepted) {
        current = step.value;
        expected.push_back(step.value);
      }
      EXPECT_EQ(number->CurrentNumber(), current);
      // The whole log is compared after each step, so a missing, repeated or early notification
      // fails at the step that caused it.
      EXPECT_EQ(log.Values(), expected);
      // The digit's sprite sits on a child object, while the text label is on the same object as
      // its number.
      const std::string shown = c.form == "Number" ? Child<SpriteRenderer>(root, "Number/Digit")->Sprite()
                                                   : Form<SceneRichTextLabel>(c.form)->Text();
      EXPECT_EQ(shown, step.shown);
    }
  }
}

TEST_F(SimpleNumbersTest, MinimaOfTheForms) {
  // Number does not override _minValue, so its 1 comes from NumberBase; the other forms widen the
  // range to every int.
  EXPECT_EQ(Form<Number>("Number")->MinValue(), 1);
  EXPECT_EQ(Form<TextNumber>("Text")->MinValue(), INT_MIN);
  EXPECT_EQ(Form<SelectableTextNumber>("Selectable")->MinValue(), INT_MIN);
  EXPECT_EQ(Form<DropPointNumber>("DropPoint")->MinValue(), INT_MIN);
}

TEST_F(SimpleNumbersTest, ChangedComesAfterTheValueIsDrawnAndStored) {
  auto number = Form<TextNumber>("Text");
  auto label = Form<SceneRichTextLabel>("Text");
  std::vector<std::string> seen;
  // Each entry joins the value passed, the value stored and the text shown at the moment of the
  // event. Had the event come before drawing and storing, the first entry would be "8:-1:?"
  // instead of "8:8:8".
  auto subscription = number->Changed.Subscribe([&](NumberBase* sender, int value) {
    EXPECT_EQ(sender, number.Get());
    seen.push_back(std::to_string(value) + ":" + std::to_string(sender->CurrentNumber()) + ":" + label->Text());
  });
  number->SetCurrentNumber(8);
  number->SetCurrentNumber(-3);
  EXPECT_EQ(seen, (std::vector<std::string>{"8:8:8", "-3:-3:-3"}));
}

TEST_F(SimpleNumbersTest, ANumberBeyondItsSpriteTableThrowsAndKeepsItsState) {
  auto number = Form<Number>("Number");
  auto sprite = number->SpriteRenderer();
  EXPECT_EQ(sprite, Child<SpriteRenderer>(root, "Number/Digit"));
  ChangedLog log(*number);
  // Setting 10 first gives the failed set something to spoil: if 11 changed the sprite, the value
  // or the log, one of the checks below would see it.
  number->SetCurrentNumber(10);
  EXPECT_THROW(number->SetCurrentNumber(11), System::IndexOutOfRangeException);
  EXPECT_EQ(number->CurrentNumber(), 10);
  EXPECT_EQ(sprite->Sprite(), "number_10");
  EXPECT_EQ(log.Values(), std::vector<int>{10});
}

TEST_F(SimpleNumbersTest, ADropPointOnlyStoresTheValue) {
  auto number = Form<DropPointNumber>("DropPoint");
  ChangedLog log(*number);
  number->SetCurrentNumber(-1);
  number->SetCurrentNumber(-20);
  number->SetCurrentNumber(-20);
  number->SetCurrentNumber(0);
  EXPECT_EQ(number->CurrentNumber(), 0);
  // Four sets leave two entries: -1 equals the starting value, and the second -20 repeats the
  // first.
  EXPECT_EQ(log.Values(), (std::vector<int>{-20, 0}));
  EXPECT_EQ(root->GetTransform()->Find("DropPoint")->GetSceneObject()->ComponentCount(), 2u)
      << "nothing is added to draw it";
}

TEST_F(SimpleNumbersTest, SelectingChangesTheStateOnlyOnAChange) {
  auto number = Form<SelectableTextNumber>("Selectable");
  auto label = Form<SceneRichTextLabel>("Selectable");
  auto selected = Object(root, "Selectable/Selected");
  // The label's template colour differs from the normal colour, so a Select(false) that wrongly
  // applied its colour would turn the label from green to blue.
  const Color templateColor(0, 1, 0, 1), normal(0, 0, 1, 1), chosen(1, 0, 0, 1), other(0, 0, 0, 1);
  EXPECT_EQ(number->Outline(), Child<SpriteRenderer>(root, "Selectable/Outline"));

  number->Select(false);  // already unselected
  EXPECT_EQ(label->Color(), templateColor);
  EXPECT_FALSE(selected->ActiveSelf());

  number->Select(true);
  EXPECT_EQ(label->Color(), chosen);
  EXPECT_TRUE(selected->ActiveSelf());

  // Label and marker are put out of step with the selected state on purpose; a second Select(true)
  // that applied anything would bring back the red or the marker.
  label->SetColor(other);
  selected->SetActive(false);
  number->Select(true);  // no change: nothing is applied again
  EXPECT_EQ(label->Color(), other);
  EXPECT_FALSE(selected->ActiveSelf());

  number->Select(false);
  EXPECT_EQ(label->Color(), normal);
  EXPECT_FALSE(selected->ActiveSelf());
}

TEST_F(SimpleNumbersTest, ClickHandlersRaiseTheirEventsWithTheNumber) {
  auto selectable = Form<SelectableTextNumber>("Selectable");
  auto lightable = Form<LightableTextNumber>("Lightable");
  std::vector<std::string> clicks;
  auto a = selectable->OnButtonClick.Subscribe([&](SelectableTextNumber* n) {
    // Comparing the argument with the component proves that the handler passes the number itself,
    // so one listener could serve several numbers.
    clicks.push_back(n == selectable.Get() ? "selectable" : "?");
  });
  auto b = lightable->OnNumberClick.Subscribe([&](LightableTextNumber* n) {
    clicks.push_back(n == lightable.Get() ? "lightable" : "?");
  });
  // As a click control wired in a template calls them: by name.
  Object(root, "Selectable")->SendMessage("ButtonClickHandler");
  // The string has to match the name given to t.Method in the class's Describe, not just the C++
  // function name.
  Object(root, "Lightable")->SendMessage("ButtonClickHandler");
  selectable->ButtonClickHandler();
  EXPECT_EQ(clicks, (std::vector<std::string>{"selectable", "lightable", "selectable"}));
}

TEST_F(SimpleNumbersTest, ALightableNumberSwapsItsLabelsSharedMaterialAndHasAPosition) {
  auto number = Form<LightableTextNumber>("Lightable");
  auto renderer = Form<SceneRichTextLabel>("Lightable")->GetRenderer();
  auto defaultMaterial = Eng::Material::Create("Default");
  auto glow = Eng::Material::Create("Glow");
  // The materials are put in by field name, so renaming the field in Describe breaks this test as
  // well as the templates that use the name.
  SetSerialized(*number, "_textDefaultMaterial", defaultMaterial);
  SetSerialized(*number, "_textHighlightedMaterial", glow);
  number->Highlight();
  EXPECT_EQ(renderer->SharedMaterial(), glow) << "shared, not a copy";
  number->Unhighlight();
  EXPECT_EQ(renderer->SharedMaterial(), defaultMaterial);

  // The interface and the component must share one value: the overrides in LightableTextNumber
  // forward to TextNumber, so a set through the interface also redraws the label and raises
  // Changed.
  INumberWithPosition& positioned = *number;
  EXPECT_EQ(positioned.Position(), Eng::Vector3(3, 4, 0));
  number->SetPosition(Eng::Vector3(-1, 2, 5));
  EXPECT_EQ(Object(root, "Lightable")->GetTransform()->Position(), Eng::Vector3(-1, 2, 5));
  ChangedLog log(*number);
  positioned.SetCurrentNumber(12);
  EXPECT_EQ(positioned.CurrentNumber(), 12);
  EXPECT_EQ(Form<SceneRichTextLabel>("Lightable")->Text(), "12");
  EXPECT_EQ(log.Values(), std::vector<int>{12});
}

TEST_F(SimpleNumbersTest, BlockingADraggableNumberSwitchesItsColliderAndReadsItBack) {
  auto number = Form<DraggableTextNumberWithOutline>("Draggable");
  auto collider = Form<Eng::Collider2D>("Draggable");
  EXPECT_EQ(number->Index, 0);
  EXPECT_EQ(number->LastPointIndex, 0);
  EXPECT_EQ(number->Outline(), Child<SpriteRenderer>(root, "Draggable/Outline"));
  EXPECT_EQ(number->DraggableObject(), Form<Halcyra::Lib::Util::BaseDraggableObject>("Draggable"));

  const Eng::Vector2 point(0, 0);
  EXPECT_FALSE(number->Blocked());
  // The hit test must find the collider first; otherwise the empty result after blocking would
  // prove nothing.
  EXPECT_EQ(Eng::Physics2D::OverlapPoint(point), collider);
  number->SetBlocked(true);
  EXPECT_FALSE(collider->Enabled());
  EXPECT_TRUE(number->Blocked());
  EXPECT_FALSE(Eng::Physics2D::OverlapPoint(point)) << "pointer hits pass through";
  number->SetBlocked(false);
  EXPECT_TRUE(collider->Enabled());

  // Blocked() has no flag of its own and reads the collider, so a switch made directly on the
  // collider shows up too.
  collider->SetEnabled(false);  // switched by someone else
  EXPECT_TRUE(number->Blocked());
}

TEST_F(SimpleNumbersTest, ADraggableNumberGoesToTheDragLayersAndBack) {
  // The sorting layers are defined before the drag starts, so that "Drag" exists when the outline
  // is moved to it.
  Eng::SortingLayer::SetLayers({"Default", "Drag"});
  auto number = Form<DraggableTextNumberWithOutline>("Draggable");
  auto outline = Child<SpriteRenderer>(root, "Draggable/Outline");
  auto object = Object(root, "Draggable");
  number->BringToDragLayer();
  EXPECT_EQ(object->Layer(), 5);
  // The outline is a child object, so this checks that the layer change reaches below the dragged
  // object and not only the object itself.
  EXPECT_EQ(outline->GetSceneObject()->Layer(), 5);
  EXPECT_EQ(outline->SortingLayerName(), "Drag");
  number->RestoreLayers();
  EXPECT_EQ(object->Layer(), 0);
  EXPECT_EQ(outline->GetSceneObject()->Layer(), 0);
  // Object layers and sorting layers are restored by two separate calls in RestoreLayers; dropping
  // either one would fail here.
  EXPECT_EQ(outline->SortingLayerName(), "Default");
}

}  // namespace
}  // namespace NumberTests
