// The canvas scaler: the scale factor it gives the canvas from the screen,
// the reference resolution and the width-or-height match, and the root rect
// it sizes.
#include <gtest/gtest.h>

#include "platform/engine/device/device.h"
#include "platform/engine/device/screen.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/ui_canvas_scaler.h"

namespace Eng {
namespace {

// The scope refers to the device and so is declared after it; members are destroyed in reverse
// order, which releases the canvas handle first and the device last.
class CanvasScalerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEngineTypes(); }

  // A root object with a rect transform, a canvas and a scaler.
  Handle<CanvasScaler> MakeRoot() {
    // The scaler is added last, so the rect transform and the canvas it looks up are already on
    // the object.
    auto root = SceneObject::Create("UI");
    root->AddComponent<RectTransform>();
    canvas = root->AddComponent<Canvas>();
    return root->AddComponent<CanvasScaler>();
  }

  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};
  Handle<Canvas> canvas;
};

TEST_F(CanvasScalerTest, TheScaleFactorWeighsWidthAndHeightLogarithmically) {
  struct Case {
    int width, height;
    Vector2 reference;
    float match;
    float factor;
  };
  // In the last case the ratios are 1080 / 2048 = 0.527 and 1920 / 4435 = 0.433, with logarithms
  // -0.923 and -1.208; 0.7 of the way between them is -1.122, and 2^-1.122 is about 0.459.
  const Case cases[] = {
      {1920, 1080, {1920, 1080}, 0.0f, 1.0f},
      {3840, 2160, {1920, 1080}, 0.5f, 2.0f},
      {1920, 1080, {960, 1080}, 0.0f, 2.0f},   // width only
      {1920, 1080, {960, 1080}, 1.0f, 1.0f},   // height only
      {1920, 1080, {960, 1080}, 0.5f, 1.41421354f},
      {1080, 1920, {2048, 4435}, 0.7f, 0.459318012f},
  };
  auto scaler = MakeRoot();
  for (const auto& c : cases) {
    // The screen has to be set first: the scaler's setters then recompute against it without a
    // frame being stepped, even when the value they get is unchanged.
    Screen::SetResolution(c.width, c.height);
    scaler->SetReferenceResolution(c.reference);
    scaler->SetMatchWidthOrHeight(c.match);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.factor) << c.width << "x" << c.height << " match " << c.match;
  }
}

TEST_F(CanvasScalerTest, TheRootRectFollowsTheScreenAtTheNextLateUpdate) {
  Screen::SetResolution(1920, 1080);
  auto scaler = MakeRoot();
  scaler->SetReferenceResolution({960, 540});
  auto rect = scaler->GetSceneObject()->GetTransform().As<RectTransform>();
  // The default match of 0 uses the width alone: 1920 / 960 = 2, and the screen divided by 2 is
  // 960 x 540.
  EXPECT_TRUE(rect->SizeDelta().Equals(Vector2(960, 540)));

  Screen::SetResolution(1080, 1920);  // turned to portrait: width 1080 over 960
  // No setter is called after the turn, so only the late update of this frame can bring the new
  // size in.
  device.StepFrames(1);
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.125f);
  EXPECT_TRUE(rect->SizeDelta().Equals(Vector2(960, 1920 / 1.125f)));
}

TEST_F(CanvasScalerTest, ConstantModesTakeTheScalersOwnFactorOrTheDensity) {
  auto scaler = MakeRoot();
  scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
  scaler->SetScaleFactor(3.0f);
  EXPECT_EQ(canvas->ScaleFactor(), 3.0f);
  // The density is set before the mode because the mode's setter is what applies it: 192 / 96 = 2.
  Screen::SetDpi(192.0f);
  scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPhysicalSize);
  EXPECT_EQ(canvas->ScaleFactor(), 2.0f);
}

}  // namespace
}  // namespace Eng
