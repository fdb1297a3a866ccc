/*
 * Switches the canvas scaler and the device's rotation settings together, then announces the new
 * orientation. Portrait stores the scaler's values and landscape puts them back, so the two must
 * alternate, which the early return in SwitchOrientation ensures. Initialize only sets and
 * announces landscape, touching neither scaler nor screen.
 */
#include "appservices/controllers/ui_orientation_service.h"

#include <algorithm>

#include "platform/engine/device/screen.h"

namespace Halcyra::Gamelib::UI {

void UiOrientationService::Initialize() {
  ServiceBase::Initialize();
  _uiController = PermanentServices()->GetService<IUIController>();
  SetCurrentOrientation(Orientation::Landscape);
}

bool UiOrientationService::IsTablet() {
  const float width = static_cast<float>(Eng::Screen::Width());
  const float height = static_cast<float>(Eng::Screen::Height());
  const float longSide = std::max(width, height);
  const float shortSide = std::min(width, height);
  // Long over short gives the same answer however the device is held: 2560 x 1600 and 1600 x 2560
  // both give 1.6, a tablet.
  return longSide / shortSide < kTabletAspect;
}

void UiOrientationService::SwitchOrientation(Orientation orientation) {
  // Without this, a second switch to portrait would save the portrait values over the landscape
  // ones.
  if (orientation == _currentOrientation) return;
  auto scaler = _uiController ? _uiController->CanvasScaler() : nullptr;
  if (orientation == Orientation::Landscape) {
    if (scaler) {
      scaler->SetReferenceResolution(_savedReferenceResolution);
      scaler->SetMatchWidthOrHeight(_savedMatchWidthOrHeight);
    }
  } else {
    if (scaler) {
      _savedReferenceResolution = scaler->ReferenceResolution();
      _savedMatchWidthOrHeight = scaler->MatchWidthOrHeight();
      scaler->SetReferenceResolution(Eng::Vector2(2048.0f, 4435.0f));
      scaler->SetMatchWidthOrHeight(IsTablet() ? kPortraitMatchTablet : kPortraitMatchPhone);
    }
  }
  const bool portrait = orientation == Orientation::Portrait;
  Eng::Screen::SetOrientation(Eng::ScreenOrientation::AutoRotation);
  Eng::Screen::SetAutorotateToPortrait(portrait);
  Eng::Screen::SetAutorotateToPortraitUpsideDown(portrait);
  Eng::Screen::SetAutorotateToLandscapeLeft(!portrait);
  Eng::Screen::SetAutorotateToLandscapeRight(!portrait);
  Eng::Screen::SetOrientation(portrait ? Eng::ScreenOrientation::Portrait
                                       : Eng::ScreenOrientation::LandscapeLeft);
  // Comes last so that listeners find the scaler and the screen already switched.
  SetCurrentOrientation(orientation);
}

void UiOrientationService::SetCurrentOrientation(Orientation orientation) {
  // Set before the event, so a listener that reads CurrentOrientation gets the new value.
  _currentOrientation = orientation;
  OrientationChanged.Raise(orientation);
}

}  // namespace Halcyra::Gamelib::UI
