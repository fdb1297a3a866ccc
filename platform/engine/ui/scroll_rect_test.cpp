#include "platform/engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/engine/scene/scene.h"

namespace Eng {
namespace {

class ScrollRectTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEngineTypes(); }
  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};

  // A 100 x 200 view (rect -50, -100, 100, 200) whose content is stretched
  // across its width, hangs from its top (pivot y 1) and is `height` tall.
  Handle<ScrollRect> NewScrollView(float height) {
    auto view = SceneObject::Create("Scroll View");
    auto viewRect = view->AddComponent<RectTransform>();
    viewRect->SetSizeDelta({100, 200});
    auto content = SceneObject::Create("Content")->AddComponent<RectTransform>();
    content->SetParent(viewRect.Get(), false);
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, height});
    content->SetAnchoredPosition({0, 0});
    auto scroll = view->AddComponent<ScrollRect>();
    scroll->SetContent(content);
    return scroll;
  }
};

TEST_F(ScrollRectTest, NormalizedPositionPlacesTheContentAgainstTheView) {
  auto scroll = NewScrollView(500);  // 300 hidden
  auto content = scroll->Content();
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);  // top at the top
  EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0.0f);  // no wider than the view

  struct Case {
    float value;
    float anchoredY;
  };
  for (const Case c : {Case{0.0f, 300.0f}, Case{0.5f, 150.0f}, Case{1.0f, 0.0f}, Case{-0.5f, 450.0f}}) {
    SCOPED_TRACE(c.value);
    scroll->SetNormalizedPosition({0, c.value});
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, c.anchoredY);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), c.value);
  }

  // A move of 0.01 or less is skipped.
  scroll->SetVerticalNormalizedPosition(1.0f);
  scroll->SetVerticalNormalizedPosition(1.0f - 0.005f / 300.0f);
  EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0.0f);
}

TEST_F(ScrollRectTest, SmallContentStaysAtItsPivotAndAViewportMayBeSet) {
  auto scroll = NewScrollView(100);  // shorter than the view
  auto content = scroll->Content();
  scroll->SetNormalizedPosition({0, 0});
  EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0.0f);
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.0f);

  // A viewport of half the view's height, centred: 400 of 500 hidden.
  auto tall = NewScrollView(500);
  auto viewport = SceneObject::Create("Viewport")->AddComponent<RectTransform>();
  viewport->SetParent(tall->Owner()->TransformPtr(), false);
  viewport->SetSizeDelta({100, 100});
  tall->SetViewport(viewport);
  // Content top at view y 100 = viewport y 100: the viewport's top is at 50.
  EXPECT_FLOAT_EQ(tall->VerticalNormalizedPosition(), 350.0f / 400.0f);
  tall->SetVerticalNormalizedPosition(1.0f);
  EXPECT_FLOAT_EQ(tall->Content()->AnchoredPosition().y, -50.0f);

  // Without content: 0, and writes do nothing.
  tall->SetContent(nullptr);
  EXPECT_FLOAT_EQ(tall->VerticalNormalizedPosition(), 0.0f);
  tall->SetNormalizedPosition({1, 1});
}

}  // namespace
}  // namespace Eng
