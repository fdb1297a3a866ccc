// The input and two-way binding components on real templates
// (content/Tests/Binding/Inputs.json, Transforms.json), driven end to end:
// scripted pointer and keyboard input reaches the controls through the
// event system and the canvas's raycaster, and the view model follows.
#include "ui/binding/components/input_bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/input/input.h"
#include "platform/engine/ui/ui_rich_text.h"
#include "platform/runtime/format.h"
#include "ui/binding/components/components_test_support.h"

namespace UIBinding::Testing {
namespace {

using Eng::Handle;
using Eng::KeyCode;
using Eng::SceneObject;
using Eng::SimulatedInput;
using Lines = std::vector<std::string>;

// The tests follow one pattern: Open, Watch the properties, send input, then compare Take with the
// exact lines. Watch needs the model made by Open, and it subscribes after the bindings have,
// which fixes the order of the logged lines.
class InputBindingsTest : public ::testing::Test {
 protected:
  void Open(const std::string& path) {
    model = std::make_shared<ScreenModel>();
    screen = scene.Open(path, model);
    Frames(1);
  }
  template <class T>
  Handle<T> At(const std::string& path) {
    return ComponentsScene::At<T>(screen, path);
  }
  void Frames(int count) { scene.device.StepFrames(count); }
  // The tap is played out over the following frames, so its effects can be checked on return.
  void Tap(float x, float y) {
    SimulatedInput::Tap(x, y);
    Frames(3);
  }
  // Each key gets its own frames, so that each keystroke shows up as a separate change.
  void Type(std::initializer_list<KeyCode> keys) {
    for (KeyCode key : keys) {
      Eng::Testing::UiScene::Key(key);
      Frames(2);
    }
  }
  static void Log(std::string line) { Eng::Testing::CurrentTrace().Add(std::move(line)); }
  // Empties the trace, so the next call returns only lines logged since.
  static Lines Take() { return Eng::Testing::CurrentTrace().Take(); }
  // Logs every change of the property as "<name> <value text>".
  template <class T>
  void Watch(const std::string& name, const PropertyPtr<T>& property) {
    (void)property->OnValueChanged.Subscribe(
        [name](Base::Property& p) { Log(name + " " + p.ValueToString().value_or("null")); });
  }

  ComponentsScene scene;
  std::shared_ptr<ScreenModel> model;
  Handle<SceneObject> screen;
};

TEST_F(InputBindingsTest, ATapOnTheToggleWritesTheViewModelThenRaisesItsEvent) {
  Open("Tests/Binding/Inputs");
  auto toggle = At<Eng::Toggle>("Toggle");
  EXPECT_TRUE(toggle->IsOn());
  Watch("Visible", model->Visible);
  (void)At<Components::ToggleBinding>("Toggle")->OnToggleChanged().AddListener(
      [](bool on) { Log(std::string("event ") + (on ? "True" : "False")); });
  Tap(100, 900);
  EXPECT_EQ(Take(), (Lines{"Visible False", "event False"}));
  // The binding subscribed when the screen opened, before Watch. It switches the toggle first,
  // which raises the event inside the property's own notification, and only then is the Visible
  // line logged.
  model->Visible->SetValue(true);
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_EQ(Take(), (Lines{"event True", "Visible True"}))
      << "the toggle reports the change it was given; its write-back is dropped while the "
         "property raises";
}

TEST_F(InputBindingsTest, FourIntTogglesBehaveLikeRadioButtons) {
  Open("Tests/Binding/Inputs");
  auto radio = [&](int i) { return At<Eng::Toggle>("Radio" + std::to_string(i)); };
  EXPECT_TRUE(radio(0)->IsOn());
  Watch("Count", model->Count);
  int events = 0;
  (void)At<Components::ToggleIntBinding>("Radio2")->OnToggleChanged().AddListener([&](bool) { ++events; });
  // Disabling and enabling several times does not multiply the reactions.
  for (int i = 0; i < 3; ++i) {
    At<Components::ToggleIntBinding>("Radio2")->SetEnabled(false);
    At<Components::ToggleIntBinding>("Radio2")->SetEnabled(true);
  }
  // Lands on Radio2. Only its binding writes; the other radios follow the property through
  // OnUpdateValue, and the one switched off writes nothing, so there is one Count line.
  Tap(400, 750);
  EXPECT_EQ(Take(), (Lines{"Count 2"}));
  EXPECT_EQ(events, 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(radio(i)->IsOn(), i == 2) << i;
  Tap(400, 750);  // switched off: nothing is written
  EXPECT_EQ(Take(), Lines{});
  // Switching off the chosen radio leaves none on while the property keeps its value.
  EXPECT_EQ(model->Count->Value(), 2);
  EXPECT_FALSE(radio(2)->IsOn());
}

TEST_F(InputBindingsTest, DraggingTheSliderWritesEachValueAndIsNotPushedBack) {
  Open("Tests/Binding/Inputs");
  auto slider = At<Eng::Slider>("Slider");
  Watch("Score", model->Score);
  (void)At<Components::SliderBinding>("Slider")->OnSliderChanged().AddListener(
      [](float v) { Log(System::Format("slider {0}", v)); });
  // 400 wide at x 500: 300 is 0, 700 is 10.
  SimulatedInput::PointerDown(400, 600);
  Frames(1);
  SimulatedInput::PointerMove(600, 600);
  SimulatedInput::PointerMove(650, 605);
  SimulatedInput::PointerUp();
  Frames(4);
  // (400 - 300) / 400 * 10 = 2.5, then 7.5 for 600 and 8.75 for 650; the small vertical movement
  // does not count. Each Score line precedes its slider line because the binding writes before it
  // raises.
  EXPECT_EQ(Take(), (Lines{"Score 2.5", "slider 2.5", "Score 7.5", "slider 7.5", "Score 8.75",
                           "slider 8.75"}));
  EXPECT_FLOAT_EQ(slider->Value(), 8.75f);
  EXPECT_EQ(At<Eng::Text>("Shown")->GetText(), "8.75 m") << "another binding shows the same value";
  model->Score->SetValue(1.0f);
  EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
}

TEST_F(InputBindingsTest, TypingIntoABoundFieldUpdatesTheViewModelOnEveryKeystroke) {
  Open("Tests/Binding/Inputs");
  auto field = At<Eng::RichTextInputField>("Field");
  auto showOnly = At<Eng::RichTextInputField>("ShowOnly");
  Watch("Title", model->Title);
  Tap(250, 450);
  ASSERT_TRUE(field->IsFocused());
  SimulatedInput::KeyDown(KeyCode::LeftShift);
  Type({KeyCode::A});
  SimulatedInput::KeyUp(KeyCode::LeftShift);
  Type({KeyCode::N, KeyCode::N});
  EXPECT_EQ(Take(), (Lines{"Title A", "Title An", "Title Ann"}));
  EXPECT_EQ(showOnly->Text(), "Ann") << "a field bound from the source only shows";
  EXPECT_EQ(At<Eng::Text>("Plain/Label")->GetText(), "<Ann>");

  // The field bound from the source only never writes back.
  Tap(750, 450);
  ASSERT_TRUE(showOnly->IsFocused());
  // ShowOnly already shows "Ann" and the key lands at its end, so the field and Title now differ:
  // "Anne" against "Ann".
  Type({KeyCode::E});
  EXPECT_EQ(showOnly->Text(), "Anne");
  EXPECT_EQ(Take(), Lines{});
  EXPECT_EQ(model->Title->Value(), "Ann");

  // A text set from code reaches the field once, without a write-back.
  model->Title->SetValue(std::string("Bo"));
  // One line only: _skipUpdatingValue is set while the binding calls SetText, which stops a
  // write-back.
  EXPECT_EQ(Take(), (Lines{"Title Bo"}));
  EXPECT_EQ(field->Text(), "Bo");
}

// A two-way binding removed from a field that lives on takes its listener
// with it: the field keeps working and writes nothing any more.
TEST_F(InputBindingsTest, ATwoWayBindingDestroyedBeforeItsFieldTakesItsListenerAlong) {
  Open("Tests/Binding/Inputs");
  auto field = At<Eng::RichTextInputField>("Field");
  auto binding = field->GetComponent<Components::RichTextInputFieldBinding>();
  ASSERT_TRUE(binding);
  // Counted before and compared by difference, because the field may have other listeners.
  const std::size_t listening = field->OnValueChanged().RuntimeListenerCount();
  ASSERT_GE(listening, 1u);
  // OnDestroy has run when this returns, so the count can be checked without a frame.
  Eng::Object::DestroyImmediate(binding.Get());
  EXPECT_EQ(field->OnValueChanged().RuntimeListenerCount(), listening - 1);
  Watch("Title", model->Title);
  Tap(250, 450);
  ASSERT_TRUE(field->IsFocused());
  Type({KeyCode::N});
  EXPECT_EQ(field->Text(), "n");
  EXPECT_EQ(Take(), Lines{});
}

TEST_F(InputBindingsTest, APlainFieldWritesTextPropertiesOnly) {
  Open("Tests/Binding/Inputs");
  Watch("Title", model->Title);
  Watch("Count", model->Count);
  Tap(250, 300);
  Type({KeyCode::H, KeyCode::I});
  // Before typing, the field shows "<>" and the keys are added behind it. What is written is the
  // field's whole text, format characters included, and it is not formatted again on the way back.
  EXPECT_EQ(Take(), (Lines{"Title <>h", "Title <>hi"})) << "the shown text is formatted";
  EXPECT_EQ(At<Eng::UIRichTextLabel>("Field/Label")->Text(), "<>hi");

  model->Count->SetValue(4);
  EXPECT_EQ(At<Eng::Text>("Number/Label")->GetText(), "4");
  // Drops the "Count 4" line, so that the check below sees only what typing causes.
  Take();
  Tap(750, 300);
  // Appends to the shown "4"; Count is not a text property, so the cast in InputFieldValueChanged
  // yields null.
  Type({KeyCode::Alpha2});
  EXPECT_EQ(At<Eng::InputField>("Number")->Text(), "42");
  EXPECT_EQ(Take(), Lines{}) << "an int property is shown, not written";
}

TEST_F(InputBindingsTest, HoveringWritesOnEnterAndLeave) {
  Open("Tests/Binding/Inputs");
  // A pointer that starts outside writes nothing, so the value an inverted binding has outside is
  // set by hand, before Watch can log it.
  model->Hot->SetValue(true);
  Watch("Hovered", model->Hovered);
  Watch("Hot", model->Hot);
  SimulatedInput::PointerMove(150, 150);
  Frames(2);
  // Still inside the same rect, so no line is expected.
  SimulatedInput::PointerMove(160, 140);
  Frames(2);
  // Goes straight from the first rect into the second, so one binding leaves and the other enters.
  SimulatedInput::PointerMove(850, 150);
  Frames(2);
  SimulatedInput::PointerMove(500, 500);
  Frames(2);
  EXPECT_EQ(Take(), (Lines{"Hovered True", "Hovered False", "Hot False", "Hot True"}))
      << "the inverted one writes false on entering";
}

TEST_F(InputBindingsTest, TransformsWriteTheirStateBack) {
  Open("Tests/Binding/Transforms");
  // On enable the transform wins over the property.
  EXPECT_TRUE(model->Position->Value().Equals(Eng::Vector3(10, 20, 0)));
  // A zero size is replaced by the rect's own size.
  EXPECT_TRUE(model->Size->Value().Equals(Eng::Vector2(120, 30)));
  // Offset was zero as well, so it adopted the current world x and y.
  EXPECT_TRUE(model->Offset->Value().Equals(Eng::Vector2(5, 6)));

  auto mover = ComponentsScene::ObjectAt(screen, "Mover")->TransformPtr();
  // A value from code reaches the transform at once; the way back needs a frame, because
  // LateUpdate does it.
  model->Position->SetValue(Eng::Vector3(1, 2, 3));
  EXPECT_TRUE(mover->Position().Equals(Eng::Vector3(1, 2, 3)));
  mover->SetPosition(Eng::Vector3(7, 8, 9));
  Frames(1);
  EXPECT_TRUE(model->Position->Value().Equals(Eng::Vector3(7, 8, 9)));

  auto sizer = At<Eng::RectTransform>("Sizer");
  model->Size->SetValue(Eng::Vector2(200, 40));
  EXPECT_FLOAT_EQ(sizer->Rect().Width(), 200.0f);
  sizer->SetSizeWithCurrentAnchors(Eng::RectTransform::Axis::Vertical, 80);
  Frames(1);
  EXPECT_TRUE(model->Size->Value().Equals(Eng::Vector2(200, 80)));

  auto placer = ComponentsScene::ObjectAt(screen, "Placer")->TransformPtr();
  model->Offset->SetValue(Eng::Vector2(30, 40));
  EXPECT_TRUE(placer->Position().Equals(Eng::Vector3(30, 40, 0))) << "not anchored: the world position";

  auto rotor = ComponentsScene::ObjectAt(screen, "Rotor")->TransformPtr();
  model->Angle->SetValue(90.0f);
  EXPECT_NEAR(rotor->EulerAngles().z, 90.0f, 1e-3f);
  Frames(1);
  // The value sets the world angle and the local one is written back; a quaternion's z for 90
  // degrees would be about 0.707.
  EXPECT_NEAR(model->Angle->Value(), 90.0f, 1e-3f) << "the angle in degrees, not a quaternion part";
}

}  // namespace
}  // namespace UIBinding::Testing
