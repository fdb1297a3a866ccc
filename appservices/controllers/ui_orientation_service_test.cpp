// The orientation service: the canvas scaler's portrait settings and their
// restoration, the tablet test, the device's orientation flags and the
// change event.
#include "appservices/controllers/ui_orientation_service.h"

#include <gtest/gtest.h>

#include <vector>

#include "appservices/controllers/window_test_support.h"
#include "platform/engine/device/screen.h"

namespace WindowTests {
namespace {

using Halcyra::Gamelib::UI::UiOrientationService;
using Orientation = UiOrientationService::Orientation;

// Runs the service against a real canvas scaler and records each orientation it announces, in
// order.
class UiOrientationServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service = std::make_shared<UiOrientationService>();
    Quarn::Service::ServiceContainer::Add<UiOrientationService>(
        Quarn::Service::ServiceContainer::PermanentLayerId, service);
    // Subscribed before the layer is initialized, so that the landscape event raised by Initialize
    // is recorded too.
    service->OrientationChanged.Subscribe([this](Orientation o) { raised.push_back(o); });
    Quarn::Service::ServiceContainer::InitializeLayer(Quarn::Service::ServiceContainer::PermanentLayerId);
  }
  Eng::CanvasScaler& Scaler() { return *d.informer->CanvasScaler(); }

  WindowDevice d;
  std::shared_ptr<UiOrientationService> service;
  std::vector<Orientation> raised;
};

TEST_F(UiOrientationServiceTest, StartsLandscapeAndPortraitSavesTheScalerOnce) {
  // The field itself starts as Portrait, so this value comes from Initialize.
  EXPECT_EQ(service->CurrentOrientation(), Orientation::Landscape);
  EXPECT_EQ(raised, (std::vector<Orientation>{Orientation::Landscape}));

  // Set after Initialize and before the switch: these are the values portrait must save and
  // landscape must bring back.
  Scaler().SetReferenceResolution({1920, 1080});
  Scaler().SetMatchWidthOrHeight(0.5f);
  Eng::Screen::SetResolution(1080, 1920);  // 16:9: a phone
  service->SwitchOrientation(Orientation::Portrait);
  EXPECT_TRUE(Scaler().ReferenceResolution().Equals(Eng::Vector2(2048, 4435)));
  EXPECT_EQ(Scaler().MatchWidthOrHeight(), 0.0f);
  EXPECT_EQ(Eng::Screen::Orientation(), Eng::ScreenOrientation::Portrait);
  EXPECT_TRUE(Eng::Screen::AutorotateToPortrait());
  EXPECT_TRUE(Eng::Screen::AutorotateToPortraitUpsideDown());
  EXPECT_FALSE(Eng::Screen::AutorotateToLandscapeLeft());
  EXPECT_FALSE(Eng::Screen::AutorotateToLandscapeRight());

  // A second switch to portrait changes nothing and raises nothing.
  Scaler().SetMatchWidthOrHeight(0.25f);
  // If this call saved the scaler again, 0.25 would replace the stored 0.5 and the check after the
  // return to landscape would fail.
  service->SwitchOrientation(Orientation::Portrait);
  EXPECT_EQ(Scaler().MatchWidthOrHeight(), 0.25f);
  // One event from Initialize and one from the first switch; the ignored switch adds none.
  EXPECT_EQ(raised.size(), 2u);

  service->SwitchOrientation(Orientation::Landscape);
  EXPECT_TRUE(Scaler().ReferenceResolution().Equals(Eng::Vector2(1920, 1080)));
  EXPECT_EQ(Scaler().MatchWidthOrHeight(), 0.5f);
  EXPECT_EQ(Eng::Screen::Orientation(), Eng::ScreenOrientation::LandscapeLeft);
  EXPECT_FALSE(Eng::Screen::AutorotateToPortrait());
  EXPECT_TRUE(Eng::Screen::AutorotateToLandscapeRight());
  EXPECT_EQ(raised, (std::vector<Orientation>{Orientation::Landscape, Orientation::Portrait,
                                              Orientation::Landscape}));
}

// Tries ratios on both sides of the limit of 1.6777778: 4:3 is about 1.333 and 16:10 is 1.6, both
// tablets, while 16:9 is about 1.778 and is not.
TEST_F(UiOrientationServiceTest, ATabletScreenGetsTheHigherPortraitMatch) {
  struct Case {
    int width, height;
    bool tablet;
    float match;
  };
  const Case cases[] = {
      {2048, 1536, true, 0.7f},   // 4:3
      {1536, 2048, true, 0.7f},   // the same turned
      {1920, 1080, false, 0.0f},  // 16:9
      {2560, 1600, true, 0.7f},   // 16:10
  };
  for (const auto& c : cases) {
    // The resolution has to be in place before the switch, which picks the match value from it
    // once.
    Eng::Screen::SetResolution(c.width, c.height);
    EXPECT_EQ(UiOrientationService::IsTablet(), c.tablet) << c.width << "x" << c.height;
    service->SwitchOrientation(Orientation::Portrait);
    EXPECT_EQ(Scaler().MatchWidthOrHeight(), c.match) << c.width << "x" << c.height;
    // Returns to landscape so that the next case's switch to portrait is a real change and not
    // ignored.
    service->SwitchOrientation(Orientation::Landscape);
  }
}

}  // namespace
}  // namespace WindowTests
