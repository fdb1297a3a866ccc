/*
 * Runs the adapter components on a fixed-step device and compares mask sizes, texture offsets,
 * alphas, the sorting layer and focus with worked numbers. Private template fields are set by
 * name, so those tests also depend on the names listed in each Describe. The bars and the size
 * binding are built inactive, wired and then activated, because their Awake measures the rect at
 * that moment. The last test needs no device, since it only exercises a plain struct.
 */
#include "ui/adapters/ui_adapters.h"

#include <gtest/gtest.h>

#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/ui/ui_input_field.h"
#include "platform/engine/ui/ui_test_scene.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"
#include "platform/runtime/described_fields.h"
#include "ui/adapters/draw_area.h"
#include "ui/binding/property.h"
#include "ui/ui_types.h"

namespace Quarn::Engine::UI {
namespace {

using Eng::Handle;
using Eng::RectTransform;
using Eng::SceneObject;
using Eng::Vector2;

// Offers one float under the name "Fill", which the size binding looks up. It starts at 1, so the
// first push leaves the bar at its full width.
class FillViewModel : public UIBinding::Base::BindingSource {
  SYSTEM_CLASS(FillViewModel, "Tests.Adapters.FillViewModel", UIBinding::Base::BindingSource)

 public:
  static void Describe(auto& t) { UIBinding::Base::PropertyField(t, "Fill", &FillViewModel::Fill); }
  UIBinding::PropertyPtr<float> Fill = std::make_shared<UIBinding::Property<float>>(1.0f);
};

SYSTEM_TYPE_REGISTRATION(RegisterAdapterTestTypes, "Tests.Adapters", module,
                         Quarn::UI::RegisterUiTypes) {
  module.Types<FillViewModel>();
}

class UiAdaptersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAdapterTestTypes(); }

  // A UI element of the given size (inactive until the caller activates it).
  Handle<RectTransform> Element(const std::string& name, Vector2 size) {
    auto object = SceneObject::Create(name);
    // Awake must wait until the caller has added the component and filled its fields, since the
    // extent is measured there.
    object->SetActive(false);
    auto rect = object->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    return rect;
  }

  // Declared before the scope that refers to it, so it is built first and destroyed last.
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
};

TEST_F(UiAdaptersTest, VerticalBarGrowsFromTheStartHeightToTheFullHeight) {
  auto mask = Element("Mask", Vector2(30, 0));
  auto bar = Element("Bar", Vector2(40, 110));
  auto component = bar->Owner()->AddComponent<ProgressBarVertical>();
  System::DescribedField<Eng::Handle<Eng::RectTransform>>(*component, "_barMaskTransform") = mask;
  System::DescribedField<float>(*component, "_fillAmountStart") = 10;
  bar->Owner()->SetActive(true);
  EXPECT_FLOAT_EQ(component->MaskHeight(), 110);

  struct Case {
    float fill;
    float height;
  };
  // Between start 10 and full height 110 there are 100 units to fill: 0.5 gives 10 + 50 = 60, 0
  // gives the start height and 1 the full height. The width must stay 30, because the bar changes
  // only y.
  for (Case c : {Case{0.5f, 60}, Case{0.0f, 10}, Case{1.0f, 110}}) {
    component->FillAmount = c.fill;
    device.StepFrame();
    EXPECT_FLOAT_EQ(mask->SizeDelta().y, c.height) << c.fill;
    EXPECT_FLOAT_EQ(mask->SizeDelta().x, 30);
  }
  // A later layout change counts only once read again.
  bar->SetSizeDelta(Vector2(40, 210));
  // FillAmount is still 1 from the last case, and the stored height is still the 110 measured in
  // Awake, so the mask does not move. After the new measurement it becomes 10 + 1 x (210 - 10) =
  // 210.
  device.StepFrame();
  EXPECT_FLOAT_EQ(mask->SizeDelta().y, 110);
  component->UpdateMaskHeightFromCurrent();
  device.StepFrame();
  EXPECT_FLOAT_EQ(mask->SizeDelta().y, 210);
}

TEST_F(UiAdaptersTest, AnimatedBarScrollsTheTextureAndSizesTheMaskWidth) {
  auto mask = Element("Mask", Vector2(0, 12));
  auto bar = Element("Bar", Vector2(300, 20));
  auto image = mask->Owner()->AddComponent<Eng::RawImage>();
  image->SetUvRect(Eng::Rect(0, 0, 2, 1));
  auto component = bar->Owner()->AddComponent<ProgressBarWithAnimatedTexture>();
  System::DescribedField<Eng::Handle<Eng::RectTransform>>(*component, "_barMaskTransform") = mask;
  System::DescribedField<Eng::Handle<Eng::RawImage>>(*component, "_animatedImage") = image;
  System::DescribedField<Eng::Vector2>(*component, "_speed") = Vector2(0.5f, -1.0f);
  component->FillAmount = 0.25f;
  bar->Owner()->SetActive(true);
  device.StepFrames(5);  // 5 frames of 0.02 s
  // Over 0.1 s a speed of 0.5 moves X by 0.05 and a speed of -1 moves Y by -0.1. The comparison
  // has a tolerance because the offset is a sum of five rounded float steps.
  EXPECT_NEAR(image->UvRect().X(), 0.05f, 1e-6f);
  EXPECT_NEAR(image->UvRect().Y(), -0.1f, 1e-6f);
  EXPECT_FLOAT_EQ(image->UvRect().Width(), 2);
  EXPECT_FLOAT_EQ(image->UvRect().Height(), 1);
  // A quarter of the bar's 300 is 75; the mask's own height of 12 is kept.
  EXPECT_FLOAT_EQ(mask->SizeDelta().x, 75);
  EXPECT_FLOAT_EQ(mask->SizeDelta().y, 12);
}

TEST_F(UiAdaptersTest, SizeDeltaBindingScalesTheWidthItHadOnAwake) {
  auto vm = std::make_shared<FillViewModel>();
  auto view = SceneObject::Create("View");
  auto context = view->AddComponent<UIBinding::Base::DynamicBindingContextBehaviour>();
  context->SetSource(UIBinding::Base::BindingSourceRef(vm));
  auto rect = Element("Bar", Vector2(200, 16));
  // No context component is given, so the binding walks up its parents when activated. The parent
  // must therefore be set before SetActive.
  rect->SetParent(view->GetTransform().Get(), false);
  auto binding = rect->Owner()->AddComponent<RectTransformSizeDeltaBinding>();
  binding->SetPropertyID(UIBinding::Base::PropertyID(std::string("Fill")));
  rect->Owner()->SetActive(true);
  EXPECT_FLOAT_EQ(rect->SizeDelta().x, 200);

  struct Case {
    float value;
    float width;
  };
  // SetValue notifies the binding directly, so no frame is stepped. Each width is value x 200,
  // unclamped: 1.5 gives 300. The cases run on one bar, so scaling the current width instead of
  // the stored one would show up at the second case.
  for (Case c : {Case{0.25f, 50}, Case{1.0f, 200}, Case{1.5f, 300}, Case{0.0f, 0}}) {
    vm->Fill->SetValue(c.value);
    EXPECT_FLOAT_EQ(rect->SizeDelta().x, c.width) << c.value;
    EXPECT_FLOAT_EQ(rect->SizeDelta().y, 16);
  }
}

TEST_F(UiAdaptersTest, AlphaSynchronisersCopyOnStartAndLateUpdateAndSkipWhenUnset) {
  auto object = SceneObject::Create("Labels");
  auto source = object->AddComponent<Eng::CanvasRenderer>();
  auto target = SceneObject::Create("Target")->AddComponent<Eng::CanvasRenderer>();
  auto label = SceneObject::Create("Label")->AddComponent<Eng::RichTextLabel>();
  auto sync = object->AddComponent<CanvasRendererAlphaSynchronizer>();
  System::DescribedField<Eng::Handle<Eng::CanvasRenderer>>(*sync, "_sourceCanvasRenderer") = source;
  System::DescribedField<Eng::Handle<Eng::CanvasRenderer>>(*sync, "_targetCanvasRenderer") = target;
  auto textSync = object->AddComponent<RichTextAlphaSynchroniser>();
  System::DescribedField<Eng::Handle<Eng::CanvasRenderer>>(*textSync, "_source") = source;
  System::DescribedField<Eng::Handle<Eng::RichTextLabel>>(*textSync, "_target") = label;
  // Its target is the shared source renderer, so a copy made without a source would disturb the
  // 0.25 checked below.
  auto unset = object->AddComponent<CanvasRendererAlphaSynchronizer>();
  System::DescribedField<Eng::Handle<Eng::CanvasRenderer>>(*unset, "_targetCanvasRenderer") = source;  // no source: never touches the target
  source->SetAlpha(0.25f);
  device.StepFrame();
  EXPECT_FLOAT_EQ(target->GetAlpha(), 0.25f);
  EXPECT_FLOAT_EQ(label->Alpha(), 0.25f);
  EXPECT_FLOAT_EQ(source->GetAlpha(), 0.25f);
  // Start runs once per component, so this second value can only arrive through LateUpdate.
  source->SetAlpha(0.75f);
  device.StepFrame();
  EXPECT_FLOAT_EQ(target->GetAlpha(), 0.75f);
  EXPECT_FLOAT_EQ(label->Alpha(), 0.75f);
}

TEST_F(UiAdaptersTest, TheDropdownFixPutsTheOpenedListOnItsSortingLayer) {
  Eng::Testing::UiScene ui;
  auto object = ui.Element("Dropdown", {500, 500}, {200, 50});
  auto dropdown = object->AddComponent<Eng::RichTextDropdown>();
  dropdown->SetOptions({"one", "two"});
  object->AddComponent<RichText_DropdownFixLayer>();
  Eng::SimulatedInput::Tap(500, 500);
  device.StepFrames(3);
  // A fatal assertion, because the next line dereferences the list.
  ASSERT_TRUE(dropdown->List());
  EXPECT_EQ(dropdown->List()->GetComponent<Eng::Canvas>()->SortingLayerName(), "UI");
  EXPECT_EQ(ui.canvas->SortingLayerName(), "Default") << "the canvas above is not touched";

  // No list open (a dropdown that cannot open): nothing happens.
  dropdown->Hide();
  // With interaction switched off the tap opens no list, so the click handler runs without an
  // option list to move, or not at all.
  dropdown->SetInteractable(false);
  device.StepFrames(1);
  Eng::SimulatedInput::Tap(500, 500);
  device.StepFrames(3);
  EXPECT_FALSE(dropdown->List());
}

TEST_F(UiAdaptersTest, TheFieldActivatorFocusesItsFieldOnStart) {
  Eng::Testing::UiScene ui;
  auto object = ui.Element("Field", {500, 500}, {200, 50});
  auto field = object->AddComponent<Eng::RichTextInputField>();
  object->AddComponent<RichTextActivateInputField>();
  // Adding the component does not focus the field yet; that happens in Start, which the first
  // stepped frame calls.
  EXPECT_FALSE(field->IsFocused());
  device.StepFrames(1);
  EXPECT_TRUE(field->IsFocused());
  EXPECT_TRUE(field->KeyboardVisible());
  EXPECT_EQ(ui.events->CurrentSelectedGameObject().Get(), object.Get());
}

TEST(DrawAreaTest, DrawPartiallyMarksAndMovesTheEnd) {
  DrawArea area;
  area.StartX = 10;
  area.EndX = 50;
  area.AreaEndX = 40;
  EXPECT_FALSE(area.DrawedPartially());
  // The new end comes from the argument, not from AreaEndX: 50 becomes 40 and the start stays at
  // 10.
  area.DrawPartially(40);
  EXPECT_TRUE(area.DrawedPartially());
  EXPECT_FLOAT_EQ(area.EndX, 40);
  EXPECT_FLOAT_EQ(area.StartX, 10);
}

}  // namespace
}  // namespace Quarn::Engine::UI
