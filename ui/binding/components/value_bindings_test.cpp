// The value binding components on a real template (content/Tests/Binding/
// Displays.json): each child of the screen shows one property of the
// screen's view model.
#include "ui/binding/components/value_bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/assets/resources.h"
#include "platform/engine/physics/box_collider.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/ui/ui_aspect_ratio_fitter.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/runtime/described_fields.h"
#include "ui/binding/components/components_test_support.h"

namespace UIBinding::Testing {
namespace {

using Components::ComponentEnabledBinding;
using Eng::Handle;
using Eng::SceneObject;

// Opens the Displays template on a fresh view model for each test, changes the model's properties
// and checks what the bound engine components show. Data flows from a SetValue on the model
// through the binding's update to the target component, and the expectations directly after each
// call rely on that happening within the call, with no further frame. Targets are found by path
// below the screen, so child names and component settings in the template are part of each
// expectation. Opening the screen must come before any lookup, and one frame must pass before the
// visibility bindings react.
class ValueBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model = std::make_shared<ScreenModel>();
    screen = scene.Open("Tests/Binding/Displays", model);
    scene.device.StepFrames(1);  // the visibility bindings attach on start
  }
  Handle<SceneObject> Object(const std::string& path) { return ComponentsScene::ObjectAt(screen, path); }
  template <class T>
  Handle<T> At(const std::string& path) {
    return ComponentsScene::At<T>(screen, path);
  }

  // Declared first and so destroyed last, after the fixture has released its screen handle and its
  // reference to the model.
  ComponentsScene scene;
  std::shared_ptr<ScreenModel> model;
  Handle<SceneObject> screen;
};

// Drives one int property through four bindings with different check types, so each value is
// judged by all of them at once.
TEST_F(ValueBindingsTest, TheIntegerConditionsParseTheirNumbersAndCompare) {
  auto badge = Object("Badge");
  auto range = At<Eng::Image>("Range");
  auto bold = At<Eng::Text>("Bold");
  auto notZero = At<Eng::Image>("NotZero");
  // The numbers are parsed on awake, so they can be read here before the test has set any value.
  EXPECT_EQ(At<Components::VisibilityIntBinding>("Badge")->Values(), (std::vector<int>{1, 3, 5}))
      << "blanks around pieces are allowed and the piece x is skipped";
  struct Case {
    int value;
    bool badge, range, bold;
    Eng::Color tint;
  };
  // Row 3 traced: 3 is one of {1, 3, 5}, so the badge is active; it lies within 2 to 4, so the
  // range image is enabled; and the label is bold, as it is for 4 and 5. Rows 2 and 4 hit both
  // ends of the range, which are inclusive, while 1 and 5 fall just outside.
  const Case cases[] = {
      {0, false, false, false, Eng::Color::White()}, {1, true, false, false, Eng::Color::Black()},
      {2, false, true, false, Eng::Color::Black()},  {3, true, true, true, Eng::Color::Black()},
      {4, false, true, true, Eng::Color::Black()},   {5, true, false, true, Eng::Color::Black()},
  };
  for (const Case& c : cases) {
    // Adds the current value to any failure message, since all rows share the same expectation
    // lines.
    SCOPED_TRACE(c.value);
    model->Count->SetValue(c.value);
    EXPECT_EQ(badge->ActiveSelf(), c.badge);
    EXPECT_EQ(range->Enabled(), c.range);
    EXPECT_EQ(bold->FontStyle(), c.bold ? Eng::FontStyle::Bold : Eng::FontStyle::Normal);
    // NotEqual 0, inverted: the invert colour (white) while the value is not 0.
    EXPECT_TRUE(notZero->Color().Equals(c.value != 0 ? Eng::Color::White() : Eng::Color::Black()));
  }
}

// Calls the parser and the comparison directly, with check types as plain numbers, so malformed
// text can be tried without a template.
TEST_F(ValueBindingsTest, AConditionWithoutItsNumbersIsFalse) {
  using Components::detail::CheckCondition;
  using Components::detail::ParseCheckValues;
  EXPECT_TRUE(ParseCheckValues(3, "2").empty()) << "InRange needs two pieces";
  EXPECT_FALSE(CheckCondition(3, ParseCheckValues(3, "2"), 2));
  // Blanks around each piece are dropped, giving 2 and 4, and the upper bound itself still counts
  // as inside.
  EXPECT_TRUE(CheckCondition(3, ParseCheckValues(3, " 2 , 4 "), 4));
  EXPECT_FALSE(CheckCondition(3, ParseCheckValues(3, "2,4"), 5));
  EXPECT_TRUE(CheckCondition(1, ParseCheckValues(1, "2"), 3));
  // Greater is strict: 2 > 2 is false.
  EXPECT_FALSE(CheckCondition(1, ParseCheckValues(1, "2"), 2));
  // Text that does not read as an int leaves the list empty, and the comparison then yields false
  // rather than falling back to some default number.
  EXPECT_FALSE(CheckCondition(1, ParseCheckValues(1, "two"), 3));
  EXPECT_TRUE(CheckCondition(2, ParseCheckValues(2, "-1"), -2));
  EXPECT_FALSE(CheckCondition(0, ParseCheckValues(0, ""), 0));
  EXPECT_FALSE(CheckCondition(9, {1}, 1)) << "an unknown check type is never true";
}

TEST_F(ValueBindingsTest, AVisibilityBindingSwitchesItsOwnObjectBackOn) {
  // The handle is taken while the panel is active and kept, so the later checks need no lookup of
  // an inactive object.
  auto panel = Object("Panel");
  model->Visible->SetValue(false);
  EXPECT_FALSE(panel->ActiveSelf());
  model->Visible->SetValue(true);
  EXPECT_TRUE(panel->ActiveSelf()) << "it stays attached while its object is inactive";

  auto group = At<Eng::CanvasGroup>("Group");
  model->Visible->SetValue(false);
  EXPECT_FALSE(group->Interactable());
  // False without inversion gives f = false, which both blocks interaction and dims the group to
  // half alpha.
  EXPECT_EQ(group->Alpha(), 0.5f);
  EXPECT_FALSE(At<Eng::Button>("Button")->Interactable());
  // This one is inverted in the template: false xor true enables the image, and true xor true
  // disables it further down.
  EXPECT_TRUE(At<Eng::Image>("Hidden")->Enabled());
  EXPECT_EQ(At<Eng::Text>("Style")->FontStyle(), Eng::FontStyle::Normal);
  EXPECT_TRUE(At<Eng::Image>("Shade")->Color().Equals(Eng::Color::White()));
  EXPECT_TRUE(At<Eng::RichTextInputField>("Field")->ReadOnly());
  model->Visible->SetValue(true);
  EXPECT_TRUE(group->Interactable());
  EXPECT_EQ(group->Alpha(), 1.0f);
  EXPECT_TRUE(At<Eng::Button>("Button")->Interactable());
  EXPECT_FALSE(At<Eng::Image>("Hidden")->Enabled());
  // Italic differs from the field's default of Bold, so this also shows that the style set in the
  // template is the one applied.
  EXPECT_EQ(At<Eng::Text>("Style")->FontStyle(), Eng::FontStyle::Italic);
  EXPECT_TRUE(At<Eng::Image>("Shade")->Color().Equals(Eng::Color::Black()));
}

TEST_F(ValueBindingsTest, AComponentSwitchTargetsTheBehaviourBeforeIt) {
  auto image = At<Eng::Image>("Switch");
  // For SelfSwitch, false xor its inverted flag would mean enabled, yet it is expected to be off:
  // it disabled itself while the value was true, and a disabled binding of this kind no longer
  // receives the change.
  model->Visible->SetValue(false);
  EXPECT_FALSE(image->Enabled());
  EXPECT_TRUE(At<ComponentEnabledBinding>("Switch")->Enabled());
  // Placed first, it switches itself (inverted here: off while visible).
  EXPECT_FALSE(At<ComponentEnabledBinding>("SelfSwitch")->Enabled());
}

TEST_F(ValueBindingsTest, TextsAreFormattedWithTheValueOrItsText) {
  model->Count->SetValue(7);
  // The property's text "7" is put into the label's format as argument 0.
  EXPECT_EQ(At<Eng::UIRichTextLabel>("Score")->Text(), "Score: 7");
  model->Score->SetValue(0.5f);
  // The two decimals come from formatting the float itself; inserting its plain text would not pad
  // 0.5 to 0.50.
  EXPECT_EQ(At<Eng::UIRichTextLabel>("Formatted")->Text(), "0.50 pts");
  // The limit follows the same Count property that was set to 7 for the score label.
  EXPECT_EQ(At<Eng::RichTextInputField>("Field")->CharacterLimit(), 7);
}

TEST_F(ValueBindingsTest, ImagesShowSpritesFillsAndColours) {
  auto icon = At<Eng::Image>("Icon");
  EXPECT_FALSE(icon->Enabled()) << "no sprite";
  auto sprite = Eng::Resources::Load<Eng::Sprite>("Tests/Binding/star");
  ASSERT_TRUE(sprite);
  model->Icon->SetValue(sprite);
  EXPECT_TRUE(icon->Enabled());
  EXPECT_EQ(icon->Sprite(), sprite);

  auto named = At<Eng::Image>("Named");
  EXPECT_FALSE(named->Enabled());
  // The binding joins its path and the name, so "star" leads to the same resource as the sprite
  // loaded above, and the two handles compare equal.
  model->IconName->SetValue(std::string("star"));
  EXPECT_TRUE(named->Enabled());
  EXPECT_EQ(named->Sprite(), sprite);
  // A name with no sprite behind it must hide the image, not leave the previous star showing.
  model->IconName->SetValue(std::string("missing"));
  EXPECT_FALSE(named->Enabled());
  model->IconName->SetValue(std::string());
  EXPECT_FALSE(named->Enabled());

  model->Score->SetValue(0.25f);
  EXPECT_EQ(At<Eng::Image>("Fill")->FillAmount(), 0.25f);
  model->Tint->SetValue(Eng::Color(0, 0.5f, 1, 1));
  EXPECT_TRUE(At<Eng::Image>("Colour")->Color().Equals(Eng::Color(0, 0.5f, 1, 1)));
}

TEST_F(ValueBindingsTest, LocalizedTextsTakeKeysAndParameters) {
  auto key = At<Quarn::Engine::Localization::LocalizedRichTextUI>("Key");
  auto param = At<Quarn::Engine::Localization::LocalizedRichTextUI>("Param");
  model->Title->SetValue(std::string("apple"));
  // The key template is formatted with the value as argument 0, turning "apple" into "item_apple".
  EXPECT_EQ(key->Key(), "item_apple");
  // Reads the text's parameter list through its registered field name.
  const auto& pairs = System::DescribedField<std::vector<Quarn::Engine::Localization::NameValuePair>>(
      *param, "_namedParameters");
  // Must stop the test on failure, because the next lines index the first element.
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].Name, "user");
  EXPECT_EQ(pairs[0].Value, "apple");
  model->Title->SetValue(std::string("pear"));
  // A second value for the same parameter name replaces the entry; appending would give two.
  EXPECT_EQ(System::DescribedField<std::vector<Quarn::Engine::Localization::NameValuePair>>(
                *param, "_namedParameters")
                .size(),
            1u);
}

TEST_F(ValueBindingsTest, EventsFireOnEveryUpdateThatCalls) {
  auto action = At<Components::BoolActionBinding>("Action");
  int fired = 0;
  (void)action->PropertyChanged().AddListener([&] { ++fired; });
  auto counter = At<Components::EngineEventIntBinding>("Counter");
  std::vector<int> counts;
  (void)counter->Event().AddListener([&](int v) { counts.push_back(v); });
  // The listeners were added after the screen was bound, so the update from opening it is not
  // recorded and the list starts at 3.
  model->Count->SetValue(3);
  model->Count->SetValue(4);
  EXPECT_EQ(counts, (std::vector<int>{3, 4}));
  model->Visible->SetObjectValue(std::any(true));  // the same value, raised again
  model->Visible->SetObjectValue(std::any(true));
  EXPECT_EQ(fired, 2);
  // False equals the binding's _invert flag, so this update raises no event and the count stays at
  // 2.
  model->Visible->SetValue(false);
  EXPECT_EQ(fired, 2);
}

TEST_F(ValueBindingsTest, VectorsDriveColliderAnchorsAndRatio) {
  model->Size->SetValue(Eng::Vector2(0.25f, 0.75f));
  // Only x and y come from the property; the 7 is the collider's own depth from the template and
  // must survive.
  EXPECT_TRUE(At<Eng::BoxCollider>("Collider")->Size().Equals(Eng::Vector3(0.25f, 0.75f, 7)));
  auto anchor = At<Eng::RectTransform>("Anchor");
  EXPECT_TRUE(anchor->AnchorMax().Equals(Eng::Vector2(0.25f, 0.75f)));
  auto normal = At<Eng::RectTransform>("Normal");
  EXPECT_TRUE(normal->AnchorMin().Equals(Eng::Vector2(0.25f, 0.75f)));
  EXPECT_TRUE(normal->AnchorMax().Equals(Eng::Vector2(0.25f, 0.75f)));
  At<Components::RectTransformAnchorMaxBinding>("Anchor")->SetAnchor(Eng::Vector2(1, 1));
  EXPECT_TRUE(model->Size->Value().Equals(Eng::Vector2(0.25f, 0.75f))) << "the property is untouched";

  // The ratio binding reads the inner property once per update of the outer one.
  auto inner = ScreenModel::Make<float>(4.0f);
  model->Ratio->SetValue(inner);
  auto ratio = At<Eng::AspectRatioFitter>("Ratio");
  EXPECT_EQ(ratio->AspectRatio(), 4.0f);
  // A height of 50 at ratio 4 goes with a width of 200, so the fitter has really resized the rect
  // and not merely stored the number.
  EXPECT_FLOAT_EQ(At<Eng::RectTransform>("Ratio")->Rect().Height(), 50.0f);
  inner->SetValue(2.0f);
  EXPECT_EQ(ratio->AspectRatio(), 4.0f) << "the inner property's own changes are not followed";
}

TEST_F(ValueBindingsTest, ASourceBindingIsTheContextOfTheBindingsBelowIt) {
  auto name = At<Eng::UIRichTextLabel>("Nested/Name");
  auto first = Item("first");
  model->Selected->SetValue(first);
  EXPECT_EQ(name->Text(), "first");
  // Changes the nested model's own property, which the label below follows without the outer
  // property changing.
  first->Name->SetValue(std::string("renamed"));
  EXPECT_EQ(name->Text(), "renamed");
  model->Selected->SetValue(Item("second"));
  EXPECT_EQ(name->Text(), "second");

  // As a context: its source is the property's value, and setting it writes it.
  auto source = At<Components::SourceBinding>("Nested");
  auto third = Item("third");
  // Writes through to Selected on the model, whose change then comes back as an update and rebinds
  // the label to the third item.
  source->SetSource(Base::BindingSourceRef(third));
  EXPECT_EQ(model->Selected->Value(), third);
  EXPECT_EQ(name->Text(), "third");
  EXPECT_TRUE(source->IsSourceSettable());
}

TEST_F(ValueBindingsTest, ASourceBindingRefusesPropertiesThatHoldNoViewModel) {
  // Created outside the screen, so there is no context above it from which a property name could
  // be resolved.
  auto object = SceneObject::Create("Loose");
  auto binding = object->AddComponent<Components::SourceBinding>();
  EXPECT_TRUE(binding->SetProperty(model->Count));
  binding->SetProperty(Base::PropertyID(std::string("Count")));
  EXPECT_FALSE(binding->GetBoundProperty()) << "no context, no property";
  binding->SetContext(Base::BindingContextRef(screen->GetComponent<Base::DynamicBindingContextBehaviour>()));
  // Now the name can be resolved, so the refusal comes from the property's value type and not from
  // a failed lookup.
  binding->SetProperty(Base::PropertyID(std::string("Count")));
  EXPECT_FALSE(binding->GetBoundProperty()) << "an int is no view model";
  // The same call with the same context succeeds for a property that holds a view model, which
  // confirms that the type made the difference.
  binding->SetProperty(Base::PropertyID(std::string("Selected")));
  EXPECT_TRUE(binding->GetBoundProperty());
}

}  // namespace
}  // namespace UIBinding::Testing
