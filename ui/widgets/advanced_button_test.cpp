/*
 * Tests the button by calling its pointer handlers directly and stepping simulated frames. The
 * fixture builds a small hierarchy, lets Start run in one frame, and each test then checks scale,
 * shadow, face position or the tint on the canvas renderers. Tints need frames to progress, while
 * the other effects are checked straight after the call.
 */
#include "ui/widgets/advanced_button.h"

#include <gtest/gtest.h>

#include "platform/engine/ui/canvas_renderer.h"
#include "platform/runtime/described_fields.h"
#include "ui/graphics/sliceable_image.h"
#include "ui/widgets/widgets_test_support.h"

namespace Quarn::UI::Testing {
namespace {

using Eng::Color;
using Eng::InputButton;
using Eng::PointerEventData;
using Eng::PointerEventDataPtr;
using Halcyra::App::Components::UI::AdvancedButton;
using Quarn::Engine::UI::SliceableImage;

PointerEventDataPtr Pointer(InputButton button, int id = -1) {
  auto data = std::make_shared<PointerEventData>(id);
  data->SetButton(button);
  return data;
}

// A button with its own image and shadow, a moving face (sliceable image)
// and an icon (image) below it; 0.02 s frames.
class AdvancedButtonTest : public WidgetsTest {
 protected:
  AdvancedButtonTest() : WidgetsTest(0.02) {
    auto rect = MakeRect("Button", Vector2(200, 80));
    object = rect->Owner();
    baseImage = object->AddComponent<Eng::Image>();
    shadow = object->AddComponent<Eng::Shadow>();
    face = MakeRect("Face", Vector2(200, 80), rect.Get());
    faceImage = face->Owner()->AddComponent<SliceableImage>();
    icon = MakeRect("Icon", Vector2(40, 40), face.Get());
    iconImage = icon->Owner()->AddComponent<Eng::Image>();
    icon->Owner()->SetActive(false);  // inactive graphics are tinted too
    button = object->AddComponent<AdvancedButton>();
    button->ButtonShadow = shadow;
    button->ScaleFactor = 0.9f;
    System::DescribedField<Eng::Vector3>(*button, "_childOffsetOnPress") = Vector3(0, -5, 0);
    // Both alphas differ from 1, so a tint that touched alpha would show up in the colour checks.
    Eng::ColorBlock colors;
    colors.pressedColor = Color(1.0f, 0.0f, 0.0f, 0.5f);
    colors.normalColor = Color(0.0f, 0.0f, 1.0f, 0.25f);
    button->SetColors(colors);
    // A starting scale other than 1 shows that the release restores the earlier scale and not
    // simply 1.
    object->TransformPtr()->SetLocalScale(Vector3(2, 2, 1));
    // The children and fields above have to be in place by this frame, because the button collects
    // its graphics only once, in Start.
    device.StepFrames(1);  // start
  }

  // Reads the renderer's colour because a cross-fade changes that one and leaves the graphic's own
  // colour as it is.
  Color Tint(Eng::Graphic& graphic) { return graphic.GetCanvasRenderer()->GetColor(); }

  SceneObject* object = nullptr;
  Handle<Eng::Image> baseImage, iconImage;
  Handle<Eng::Shadow> shadow;
  Handle<RectTransform> face, icon;
  Handle<SliceableImage> faceImage;
  Handle<AdvancedButton> button;
};

TEST_F(AdvancedButtonTest, StartCollectsTheChildGraphicsWithoutItsOwnImageAndTakesTheFirstChild) {
  // Two, not three: the button's own image was found and erased, while the inactive icon still
  // counts.
  ASSERT_EQ(button->Images().size(), 2u);
  EXPECT_EQ(button->Images()[0].Get(), iconImage.Get());  // images first, then sliceable images
  EXPECT_EQ(button->Images()[1].Get(), faceImage.Get());
  EXPECT_EQ(System::DescribedField<Eng::Handle<Eng::Image>>(*button, "_baseImage").Get(), baseImage.Get());
  EXPECT_EQ(System::DescribedField<Eng::Handle<Eng::Transform>>(*button, "_child").Get(), face.Get());
}

TEST_F(AdvancedButtonTest, APressScalesHidesTheShadowNudgesAndTintsAndTheReleaseUndoesIt) {
  button->OnPointerDown(Pointer(InputButton::Left));
  EXPECT_TRUE(button->IsPressed());
  // 2 x 0.9 = 1.8 for x and y, 1 x 0.9 = 0.9 for z.
  EXPECT_TRUE(object->TransformPtr()->LocalScale().Equals(Vector3(1.8f, 1.8f, 0.9f)));
  EXPECT_TRUE(System::DescribedField<Eng::Vector3>(*button, "_defaultScale").Equals(Vector3(2, 2, 1)));
  EXPECT_FALSE(shadow->Enabled());
  EXPECT_TRUE(face->LocalPosition().Equals(Vector3(0, -5, 0)));

  // A second finger while pressed changes nothing.
  button->OnPointerDown(Pointer(InputButton::Left, 1));
  // If the second press were handled, the scale would shrink again to 1.62 and the face would sit
  // at -10.
  EXPECT_TRUE(object->TransformPtr()->LocalScale().Equals(Vector3(1.8f, 1.8f, 0.9f)));
  EXPECT_TRUE(face->LocalPosition().Equals(Vector3(0, -5, 0)));

  // 0.1 s on unscaled time, alpha left alone: red at full alpha.
  device.StepFrames(6);
  EXPECT_TRUE(Tint(*faceImage).Equals(Color(1, 0, 0, 1)));
  EXPECT_TRUE(Tint(*iconImage).Equals(Color(1, 0, 0, 1)));
  EXPECT_TRUE(Tint(*baseImage).Equals(Color::White()));  // the button's own image is not in the list

  button->OnPointerUp(Pointer(InputButton::Left));
  EXPECT_FALSE(button->IsPressed());
  EXPECT_TRUE(object->TransformPtr()->LocalScale().Equals(Vector3(2, 2, 1)));
  EXPECT_TRUE(shadow->Enabled());
  EXPECT_TRUE(face->LocalPosition().Equals(Vector3(0, 0, 0)));
  // Six frames are 0.12 s, enough for the 0.1 s fade to reach its end.
  device.StepFrames(6);
  EXPECT_TRUE(Tint(*faceImage).Equals(Color(0, 0, 1, 1)));
}

TEST_F(AdvancedButtonTest, TheTintFadesOverATenthOfASecondOnUnscaledTime) {
  // With scaled time stopped, any progress of the fade has to come from unscaled time.
  Eng::Time::SetTimeScale(0.0f);
  device.StepFrames(1);
  button->OnPointerDown(Pointer(InputButton::Left));  // first step inside: + the last frame's 0.02 s
  // Green goes from 1 (white) to 0 (red): 0.02 s of 0.1 s is a fifth of the way, hence 0.8.
  EXPECT_FLOAT_EQ(Tint(*faceImage).g, 0.8f);
  device.StepFrames(2);
  // Three steps make 0.06 s, so 1 - 0.6 = 0.4 is left.
  EXPECT_FLOAT_EQ(Tint(*faceImage).g, 0.4f);
  device.StepFrames(3);
  // The total is now 0.12 s, past the end of the fade, and the colour rests on its target.
  EXPECT_TRUE(Tint(*faceImage).Equals(Color(1, 0, 0, 1)));
}

TEST_F(AdvancedButtonTest, OtherTransitionsNeverTint) {
  button->SetTransition(Eng::Selectable::Transition::None);
  button->OnPointerDown(Pointer(InputButton::Left));
  // Ten frames are 0.2 s, twice the length of a fade, so a tint started by mistake would be
  // visible.
  device.StepFrames(10);
  button->OnPointerUp(Pointer(InputButton::Left));
  device.StepFrames(10);
  EXPECT_TRUE(Tint(*faceImage).Equals(Color::White()));
  EXPECT_TRUE(Tint(*iconImage).Equals(Color::White()));
}

TEST_F(AdvancedButtonTest, IgnoredPressesLeaveTheButtonUntouchedAndTheirReleaseRestoresNothing) {
  struct Case {
    const char* name;
    InputButton button;
    bool interactable;
  };
  // The cases share one button, so each one also relies on the case before it having left no
  // trace.
  for (const Case& c : {Case{"secondary button", InputButton::Right, true},
                        Case{"middle button", InputButton::Middle, true},
                        Case{"not interactable", InputButton::Left, false}}) {
    SCOPED_TRACE(c.name);
    button->SetInteractable(c.interactable);
    button->OnPointerDown(Pointer(c.button));
    EXPECT_FALSE(button->IsPressed());  // the button's own press handling did not run either
    EXPECT_TRUE(object->TransformPtr()->LocalScale().Equals(Vector3(2, 2, 1)));
    EXPECT_TRUE(shadow->Enabled());
    EXPECT_TRUE(face->LocalPosition().Equals(Vector3(0, 0, 0)));
    // Made interactable again, and released with the left button, so that only the missing press
    // can make the handler ignore this release.
    button->SetInteractable(true);
    // The release of an ignored press does not apply the never-saved scale.
    button->OnPointerUp(Pointer(InputButton::Left));
    EXPECT_TRUE(object->TransformPtr()->LocalScale().Equals(Vector3(2, 2, 1)));
    EXPECT_TRUE(face->LocalPosition().Equals(Vector3(0, 0, 0)));
  }
}

TEST_F(AdvancedButtonTest, AClickRaisesTheButtonsClickEventOnlyWhenInteractable) {
  int clicks = 0;
  auto subscription = button->OnClick().Subscribe([&] { ++clicks; });
  button->OnPointerClick(Pointer(InputButton::Left));
  // The advanced button overrides only press and release, so the filter on the mouse button
  // checked here is the base class's.
  button->OnPointerClick(Pointer(InputButton::Right));
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(false);
  button->OnPointerClick(Pointer(InputButton::Left));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace Quarn::UI::Testing
