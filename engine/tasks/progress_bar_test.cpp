/*
 * Builds a bar with a mask child on a simulated device, steps frames and checks the mask's size
 * after each change. The full width is fixed once the component is added, so the order in which a
 * bar is put together matters.
 */
#include "engine/tasks/progress_bar.h"

#include <gtest/gtest.h>

#include "engine/engine_integration_types.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/scene.h"
#include "platform/runtime/described_fields.h"

namespace Quarn::Engine::Tasks {
namespace {

using Eng::Device;
using Eng::Handle;
using Eng::LogType;
using Eng::RectTransform;
using Eng::SceneObject;
using Eng::Vector2;

class ProgressBarTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEngineIntegrationTypes(); }
  Device device{Eng::Testing::FixedStepOptions()};
  Device::Scope scope{device};

  // A bar 200 wide with a mask child 200 x 12.
  Handle<ProgressBar> NewBar() {
    auto bar = SceneObject::Create("Bar");
    // Has to come before the ProgressBar is added, because that awakes it and reads this width.
    bar->AddComponent<RectTransform>()->SetSizeDelta({200, 30});
    mask = SceneObject::Create("Mask")->AddComponent<RectTransform>();
    mask->SetParent(bar->TransformPtr(), false);
    mask->SetSizeDelta({200, 12});
    auto component = bar->AddComponent<ProgressBar>();
    // The field is private and is reached by its described name. It must be set before the first
    // frame, whose update uses the mask.
    System::DescribedField<Handle<RectTransform>>(*component, "_barMaskTransform") = mask;
    return component;
  }
  Handle<RectTransform> mask;
};

TEST_F(ProgressBarTest, TheMaskIsTheFillTimesTheWidthTakenOnCreation) {
  auto bar = NewBar();
  EXPECT_FLOAT_EQ(bar->BarMaskWidth(), 200.0f);
  bar->SetFillAmount(0.25f);
  EXPECT_TRUE(mask->SizeDelta().Equals(Vector2(200, 12)));  // until the bar's next update
  device.StepFrame();
  EXPECT_TRUE(mask->SizeDelta().Equals(Vector2(50, 12)));

  // A later width of the bar changes nothing; the mask keeps its height.
  bar->Owner()->GetComponent<RectTransform>()->SetSizeDelta({400, 30});
  mask->SetSizeDelta({mask->SizeDelta().x, 20});
  struct Case {
    float fill;
    float width;
  };
  for (const Case c : {Case{1.0f, 200.0f}, Case{0.0f, 0.0f}, Case{0.5f, 100.0f}}) {
    SCOPED_TRACE(c.fill);
    bar->SetFillAmount(c.fill);
    device.StepFrame();
    EXPECT_TRUE(mask->SizeDelta().Equals(Vector2(c.width, 20)));
  }
  EXPECT_FLOAT_EQ(bar->FillAmount(), 0.5f);
  EXPECT_TRUE(device.Log().Entries().empty());
}

TEST_F(ProgressBarTest, APlainTransformIsACastErrorOnCreation) {
  auto plain = SceneObject::Create("Plain");
  // The exception does not leave this call; it ends up in the device's log, where the test looks
  // for it.
  plain->AddComponent<ProgressBar>();
  EXPECT_EQ(device.Log().Messages(LogType::Exception),
            (std::vector<std::string>{"System.InvalidCastException: Unable to cast object of type "
                                      "'Engine.Transform' to type 'Engine.RectTransform'."}));
}

}  // namespace
}  // namespace Quarn::Engine::Tasks
