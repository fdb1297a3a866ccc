#pragma once
// The orientation service: switches the whole UI between landscape and
// portrait. Portrait saves the UI controller's canvas scaler settings and
// sets the portrait reference resolution (2048 x 4435) with a match of 0.7
// on a tablet (long side / short side below 1.6777778) and 0 otherwise;
// landscape gives the saved settings back. Each switch also sets the
// device's allowed orientations and its orientation, and tells listeners.
#include <memory>

#include "appservices/controllers/ui_controller.h"
#include "core/services/service_base.h"
#include "platform/engine/math/vector2.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::UI {

class UiOrientationService : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(UiOrientationService, "Halcyra.Gamelib.UI.UiOrientationService",
               Quarn::Service::ServiceBase)

 public:
  enum class Orientation : std::int32_t { Portrait = 0, Landscape = 1 };

  static constexpr float kTabletAspect = 1.6777778f;
  static constexpr float kPortraitMatchTablet = 0.7f;
  static constexpr float kPortraitMatchPhone = 0.0f;

  // Raised with the new value every time CurrentOrientation is set, also
  // when it does not change.
  System::Event<Orientation> OrientationChanged;

  // Takes the permanent layer's UI controller and sets Landscape.
  void Initialize() override;
  // Nothing when `orientation` is the current one; else the scaler, the
  // device's allowed orientations and orientation, then CurrentOrientation.
  void SwitchOrientation(Orientation orientation);
  // The screen's long side over its short side is below 1.6777778.
  static bool IsTablet();

  Orientation CurrentOrientation() const { return _currentOrientation; }

  static void Describe(auto& t) {
    t.Field("_savedReferenceResolution", &UiOrientationService::_savedReferenceResolution,
            {.access = System::MemberAccess::Private})
        .Field("_savedMatchWidthOrHeight", &UiOrientationService::_savedMatchWidthOrHeight,
               {.access = System::MemberAccess::Private})
        .Property("CurrentOrientation", &UiOrientationService::CurrentOrientation);
  }

 private:
  void SetCurrentOrientation(Orientation orientation);

  std::shared_ptr<IUIController> _uiController;
  Eng::Vector2 _savedReferenceResolution;
  float _savedMatchWidthOrHeight = 0.0f;
  Orientation _currentOrientation = Orientation::Portrait;
};

}  // namespace Halcyra::Gamelib::UI
