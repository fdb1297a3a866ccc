// The slider, the input fields, the dropdown and the aspect-ratio fitter,
// operated by scripted pointer and keyboard input through the event system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/engine/ui/ui_aspect_ratio_fitter.h"
#include "platform/engine/ui/ui_dropdown.h"
#include "platform/engine/ui/ui_input_field.h"
#include "platform/engine/ui/ui_rich_text.h"
#include "platform/engine/ui/ui_slider.h"
#include "platform/engine/ui/ui_test_scene.h"
#include "platform/engine/ui/ui_toggle.h"
#include "platform/runtime/format.h"

namespace Eng {
namespace {

using Lines = std::vector<std::string>;

// Listeners write to the trace through Log and the tests read it back through Take, so an expected
// list checks the number and order of callbacks as well as their values.
class UiInputControlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEngineTypes(); }
  // Hands over the lines gathered so far and empties the trace, so each check sees only what came
  // after the previous one. A bare call discards lines that a test does not care about.
  Lines Take() { return Testing::CurrentTrace().Take(); }
  static void Log(std::string line) { Testing::CurrentTrace().Add(std::move(line)); }
  // Gives each key two frames of its own. Keys that go down in one frame are handled by the field
  // in key-code order, so sending them together could lose the order listed here.
  void Type(std::initializer_list<KeyCode> keys) {
    for (KeyCode key : keys) {
      Testing::UiScene::Key(key);
      device.StepFrames(2);
    }
  }

  // Order matters: the scene is built while the scope is open, and destruction runs the other way,
  // with the scene first and the device last.
  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};
  Testing::UiScene ui;
};

// --- slider -------------------------------------------------------------------

TEST_F(UiInputControlsTest, APressAndADragSetTheSliderFromThePointer) {
  // 400 wide, centred at (500, 500): x 300 is 0, x 700 is 1.
  auto object = ui.Element("Slider", {500, 500}, {400, 40});
  auto slider = object->AddComponent<Slider>();
  slider->SetMaxValue(10);
  slider->OnValueChanged().AddListener([](float v) { Log(System::Format("{0}", v)); });
  // x 400 is a quarter of the way from 300 to 700, which gives 2.5 on a range of 0 to 10.
  SimulatedInput::PointerDown(400, 500);
  device.StepFrames(1);
  EXPECT_EQ(Take(), (Lines{"2.5"}));
  // x 600 is three quarters along, giving 7.5. x 900 lies beyond the right end and is held at 10.
  SimulatedInput::PointerMove(600, 510);
  SimulatedInput::PointerMove(900, 510);
  device.StepFrames(2);
  EXPECT_EQ(Take(), (Lines{"7.5", "10"})) << "no drag threshold; clamped at the end";
  SimulatedInput::PointerUp();
  device.StepFrames(1);
  EXPECT_FLOAT_EQ(slider->Value(), 10.0f);

  slider->SetWholeNumbers(true);
  slider->SetDirection(Slider::Direction::RightToLeft);
  // Drops anything the two setters may have raised, so the next check covers the tap alone.
  Take();
  SimulatedInput::Tap(430, 500);  // 0.325 from the left: 6.75 from the right
  device.StepFrames(2);
  EXPECT_EQ(Take(), (Lines{"7"}));
  // 7.2 rounds to the current 7 and raises nothing, while -3 below is clamped to the minimum and
  // reported as 0.
  slider->SetValue(7.2f);
  EXPECT_EQ(Take(), Lines{}) << "the same whole number";
  slider->SetValue(-3);
  EXPECT_EQ(Take(), (Lines{"0"}));
}

TEST_F(UiInputControlsTest, TheSliderPlacesItsFillAndHandle) {
  auto object = ui.Element("Slider", {500, 500}, {400, 40});
  auto fill = ui.Element("Fill", {500, 500}, {0, 0}, object.Get());
  auto handle = ui.Element("Handle", {500, 500}, {20, 20}, object.Get());
  auto slider = object->AddComponent<Slider>();
  slider->SetFillRect(fill->GetComponent<RectTransform>());
  slider->SetHandleRect(handle->GetComponent<RectTransform>());
  // The value shows up in the anchors at once, with no frame stepped. The fill stretches by its
  // far anchor only; the handle has both x anchors on the value, so it moves without changing
  // width.
  slider->SetValue(0.25f);
  EXPECT_EQ(fill->GetComponent<RectTransform>()->AnchorMax().x, 0.25f);
  EXPECT_EQ(handle->GetComponent<RectTransform>()->AnchorMin().x, 0.25f);
  EXPECT_EQ(handle->GetComponent<RectTransform>()->AnchorMax().x, 0.25f);
  slider->SetInteractable(false);
  // On an interactable slider this tap would give (650 - 300) / 400 = 0.875, so an unchanged 0.25
  // shows that it was ignored.
  SimulatedInput::Tap(650, 500);
  device.StepFrames(2);
  EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
}

// --- input fields ---------------------------------------------------------------

TEST_F(UiInputControlsTest, TypingIntoAFocusedFieldEditsAtTheCaretAndReturnSubmits) {
  auto object = ui.Element("Field", {500, 500}, {300, 60});
  auto label = ui.Element("Label", {500, 500}, {300, 60}, object.Get())->AddComponent<Text>();
  // The label covers the same area as the field, so it is taken out of raycasts and the tap lands
  // on the field itself.
  label->SetRaycastTarget(false);
  auto field = object->AddComponent<InputField>();
  field->SetTextComponent(label);
  field->OnValueChanged().AddListener([](const std::string& t) { Log("changed " + t); });
  field->OnSubmit().AddListener([](const std::string& t) { Log("submit " + t); });
  field->OnEndEdit().AddListener([](const std::string& t) { Log("end " + t); });

  Type({KeyCode::H});
  EXPECT_EQ(Take(), Lines{}) << "not focused yet";
  Testing::UiScene::Tap({500, 500});
  device.StepFrames(2);
  EXPECT_TRUE(field->IsFocused());
  EXPECT_TRUE(field->KeyboardVisible());
  EXPECT_EQ(ui.events->CurrentSelectedGameObject().Get(), object.Get());

  SimulatedInput::KeyDown(KeyCode::LeftShift);
  Type({KeyCode::H});
  SimulatedInput::KeyUp(KeyCode::LeftShift);
  // After "Hi 2" the caret is at 4 and two left arrows bring it to 2. Backspace removes the "i"
  // and leaves the caret at 1, the right arrow moves it past the space, and Delete takes the "2".
  // Arrow keys raise no change, hence six lines for nine keys.
  Type({KeyCode::I, KeyCode::Space, KeyCode::Alpha2, KeyCode::LeftArrow, KeyCode::LeftArrow,
        KeyCode::Backspace, KeyCode::RightArrow, KeyCode::Delete});
  EXPECT_EQ(Take(), (Lines{"changed H", "changed Hi", "changed Hi ", "changed Hi 2", "changed H 2",
                           "changed H "}));
  EXPECT_EQ(label->GetText(), "H ");
  // Return raises submit before end-edit and drops the focus, so the A typed next goes nowhere.
  Type({KeyCode::Return});
  EXPECT_EQ(Take(), (Lines{"submit H ", "end H "}));
  EXPECT_FALSE(field->IsFocused());
  Type({KeyCode::A});
  EXPECT_EQ(Take(), Lines{});
}

TEST_F(UiInputControlsTest, LimitsRulesAndReadOnlyShapeWhatAFieldTakes) {
  auto object = ui.Element("Field", {500, 500}, {300, 60});
  auto field = object->AddComponent<RichTextInputField>();
  auto label = ui.Element("Label", {500, 500}, {300, 60}, object.Get())->AddComponent<UIRichTextLabel>();
  field->SetTextComponent(label);
  field->OnValueChanged().AddListener([](const std::string& t) { Log(t); });

  field->SetCharacterLimit(3);
  field->SetText("abcdef");
  EXPECT_EQ(field->Text(), "abc");
  EXPECT_EQ(label->Text(), "abc");
  field->SetText("abc");
  field->SetTextWithoutNotify("xy");
  EXPECT_EQ(Take(), (Lines{"abc"})) << "the same text and the quiet set raise nothing";

  // A limit of 0 means no limit.
  field->SetCharacterLimit(0);
  field->SetContentType(InputFieldBase::ContentType::IntegerNumber);
  // The leading minus is kept; the letter and the second minus are dropped.
  field->SetText("-1a2-3");
  EXPECT_EQ(field->Text(), "-123");
  field->SetContentType(InputFieldBase::ContentType::Name);
  // Letters at the start or after a space become capitals, but not the "n" after the apostrophe.
  // The second space is refused because it does not follow a letter, and the digit is dropped, so
  // "x" comes right after a space and turns into "X".
  field->SetText("ann o'neil  2x");
  EXPECT_EQ(field->Text(), "Ann O'neil X");
  field->SetContentType(InputFieldBase::ContentType::Pin);
  field->SetText("1234");
  // Only the label is masked; the field's text is still "1234", which the read-only part below
  // builds on.
  EXPECT_EQ(label->Text(), "****");
  Take();

  // Read-only: focused by a tap, but keys edit nothing; code still sets text.
  field->SetContentType(InputFieldBase::ContentType::Standard);
  field->SetReadOnly(true);
  Testing::UiScene::Tap({500, 500});
  device.StepFrames(2);
  EXPECT_TRUE(field->IsFocused());
  Type({KeyCode::Alpha5, KeyCode::Backspace});
  EXPECT_EQ(Take(), Lines{});
  field->SetReadOnly(false);
  field->SetCharacterLimit(5);
  // The field kept its focus and its caret at the end, so 5 makes "12345". The 6 is refused at the
  // limit before any callback.
  Type({KeyCode::Alpha5, KeyCode::Alpha6});
  EXPECT_EQ(Take(), (Lines{"12345"})) << "the limit leaves room for one";
  // A tap elsewhere deselects, which ends the edit.
  bool ended = false;
  field->OnEndEdit().AddListener([&](const std::string&) { ended = true; });
  Testing::UiScene::Tap({50, 50});
  device.StepFrames(2);
  EXPECT_TRUE(ended);
  EXPECT_FALSE(field->IsFocused());
}

// --- dropdown ------------------------------------------------------------------------

TEST_F(UiInputControlsTest, AClickOpensTheListAndAClickOnAnItemChoosesIt) {
  auto object = ui.Element("Dropdown", {500, 800}, {200, 50});
  auto caption = ui.Element("Caption", {500, 800}, {200, 50}, object.Get())->AddComponent<UIRichTextLabel>();
  auto dropdown = object->AddComponent<RichTextDropdown>();
  dropdown->SetOptions({"red", "green", "blue"});
  dropdown->SetCaptionText(caption);
  dropdown->OnValueChanged().AddListener([](int v) { Log("value " + std::to_string(v)); });

  Testing::UiScene::Tap({500, 800});
  device.StepFrames(2);
  ASSERT_TRUE(dropdown->IsExpanded());
  auto list = dropdown->List();
  ASSERT_TRUE(list);
  auto listCanvas = list->GetComponent<Canvas>();
  EXPECT_TRUE(listCanvas->OverrideSorting());
  EXPECT_EQ(listCanvas->SortingOrder(), RichTextDropdown::kListSortingOrder);
  // One toggle per option, in option order, with the current value's toggle on.
  auto toggles = list->GetComponentsInChildren<Toggle>();
  ASSERT_EQ(toggles.size(), 3u);
  EXPECT_TRUE(toggles[0]->IsOn());
  EXPECT_EQ(toggles[2]->Owner()->Name(), "Item 2: blue");

  // Items are 50 high below the dropdown: the third is centred at y 650.
  Testing::UiScene::Tap({500, 650});
  device.StepFrames(2);
  EXPECT_EQ(Take(), (Lines{"value 2"}));
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(caption->Text(), "blue");
  EXPECT_FALSE(list) << "the list is destroyed at the end of the frame";

  // 7 is clamped to the last index, 2, which is already chosen. -1 is clamped to 0, a real change,
  // and is reported.
  dropdown->SetValue(7);
  EXPECT_EQ(dropdown->Value(), 2) << "the same value after clamping: nothing";
  dropdown->SetValue(-1);
  EXPECT_EQ(Take(), (Lines{"value 0"}));
  dropdown->ClearOptions();
  dropdown->SetValue(1);
  EXPECT_EQ(dropdown->Value(), 0) << "no options: nothing";
}

// --- aspect ratio fitter --------------------------------------------------------------

TEST_F(UiInputControlsTest, TheFitterKeepsItsRectAtTheRatio) {
  auto parent = ui.Element("Parent", {500, 500}, {400, 200});
  auto child = ui.Element("Child", {500, 500}, {100, 100}, parent.Get());
  auto rect = child->GetComponent<RectTransform>();
  auto fitter = child->AddComponent<AspectRatioFitter>();
  // The ratio is width over height, and the setters resize at once without a frame: width 100 at
  // ratio 2 gives height 50.
  fitter->SetAspectRatio(2.0f);
  fitter->SetAspectMode(AspectRatioFitter::AspectMode::WidthControlsHeight);
  EXPECT_FLOAT_EQ(rect->Rect().Height(), 50.0f);
  fitter->SetAspectMode(AspectRatioFitter::AspectMode::HeightControlsWidth);
  EXPECT_FLOAT_EQ(rect->Rect().Width(), 100.0f);
  fitter->SetAspectMode(AspectRatioFitter::AspectMode::FitInParent);
  // Fitting a square into 400 by 200 is bounded by the shorter side, 200. Enveloping the same
  // parent needs the longer side, 400.
  fitter->SetAspectRatio(1.0f);
  EXPECT_FLOAT_EQ(rect->Rect().Width(), 200.0f);
  EXPECT_FLOAT_EQ(rect->Rect().Height(), 200.0f);
  fitter->SetAspectMode(AspectRatioFitter::AspectMode::EnvelopeParent);
  EXPECT_FLOAT_EQ(rect->Rect().Width(), 400.0f);
  EXPECT_FLOAT_EQ(rect->Rect().Height(), 400.0f);
}

}  // namespace
}  // namespace Eng
