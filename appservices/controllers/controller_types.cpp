/*
 * Describes the controller and informer framework to the type registry, adding everything to the
 * one module it is given. Interfaces and base types come first, then the window types, and finally
 * the notification, tutorial and profile groups, which register themselves through their own
 * functions. The order matters beyond readability, because the controller factory searches a
 * module's marked types in registration order.
 */
#include "appservices/controllers/controller_types.h"

#include "appservices/controllers/bubble_mentor.h"
#include "appservices/controllers/component_informer_base.h"
#include "appservices/controllers/confirm_window.h"
#include "appservices/controllers/controller.h"
#include "appservices/controllers/profile_windows.h"
#include "appservices/controllers/show_state.h"
#include "appservices/controllers/ui_controller.h"
#include "appservices/controllers/tutorial_helpers.h"
#include "appservices/controllers/ui_informer_base.h"
#include "appservices/controllers/ui_notifications.h"
#include "appservices/controllers/ui_orientation_service.h"
#include "appservices/controllers/video_records.h"
#include "appservices/controllers/window.h"
#include "platform/engine/scene/engine_value_kinds.h"

namespace Halcyra::Gamelib::Controllers::detail {

void RegisterControllerTypes(System::ModuleBuilder& module) {
  using namespace Halcyra::Gamelib::Informers;
  using namespace Halcyra::Gamelib::UI;
  module.Types<IInformer, IComponentInformer>();
  // A C++ template is not itself a type that could be passed to Types<>, so the open generic is
  // registered by name and flags. The number after the backquote is its count of type parameters,
  // 1 here and 2 for ControllerInformerBase.
  module.GenericDefinition("Halcyra.Gamelib.Informers.IControlledComponentInformer`1", {.isInterface = true});
  module.Types<IController>();
  module.GenericDefinition("Halcyra.Gamelib.Controllers.IController`1", {.isInterface = true});
  module.GenericDefinition("Halcyra.Gamelib.Controllers.ControllerBase`1", {.isAbstract = true});
  module.GenericDefinition("Halcyra.Gamelib.Controllers.ControllerInformerBase`2", {.isAbstract = true});
  module.Types<ComponentInformerBase>();
  module.GenericDefinition("Halcyra.Gamelib.Informers.ComponentControllerInformerBase`1", {.isAbstract = true});
  module.Types<UIInformerBase>();

  // Windows.
  module.Enum<Quarn::ShowState>("Quarn.ShowState", {{"Hidden", Quarn::ShowState::Hidden},
                                                    {"Showing", Quarn::ShowState::Showing},
                                                    {"Showed", Quarn::ShowState::Showed},
                                                    {"Hiding", Quarn::ShowState::Hiding}});
  module.Types<IWindowController>();
  module.GenericDefinition("Halcyra.Gamelib.Informers.IWindowInformer`1", {.isInterface = true});
  module.GenericDefinition("Halcyra.Gamelib.Controllers.WindowController`2", {.isAbstract = true});
  module.GenericDefinition("Halcyra.Gamelib.Informers.WindowInformer`1", {.isAbstract = true});
  UI::detail::RegisterUIControllerTypes(module);
  // The plus sign separates a nested type from the class that contains it.
  module.Enum<UiOrientationService::Orientation>(
      "Halcyra.Gamelib.UI.UiOrientationService+Orientation",
      {{"Portrait", UiOrientationService::Orientation::Portrait},
       {"Landscape", UiOrientationService::Orientation::Landscape}});
  module.Types<UiOrientationService>();
  module.Enum<ConfirmWindowButton>("Halcyra.Gamelib.UI.ConfirmWindowButton",
                                   {{"Confirm", ConfirmWindowButton::Confirm},
                                    {"Cancel", ConfirmWindowButton::Cancel},
                                    {"Close", ConfirmWindowButton::Close},
                                    {"Ok", ConfirmWindowButton::Ok}});
  module.Enum<WindowIconType>("Halcyra.Gamelib.UI.WindowIconType",
                              {{"None", WindowIconType::None},
                               {"Dissapointed", WindowIconType::Dissapointed},
                               {"SaveFile", WindowIconType::SaveFile},
                               {"Microphone", WindowIconType::Microphone},
                               {"Wifi", WindowIconType::Wifi},
                               {"MediaGallery", WindowIconType::MediaGallery},
                               {"Speaker", WindowIconType::Speaker}});
  // The nested icon type precedes the informer, and the informer precedes its controller, in
  // keeping with the rule that an informer is registered before its controller.
  module.Types<ConfirmWindowInformer::WindowIcon, ConfirmWindowInformer, ConfirmWindowController,
               BubbleMentorController>();
  // These groups add to the same module, so their types follow all of the above in the factory's
  // search. A controller marked earlier for a base informer type would win over one marked here
  // for a derived type.
  UiNotifications::detail::RegisterNotificationTypes(module);
  Halcyra::Tutorials::detail::RegisterTutorialTypes(module);
  Profile::detail::RegisterProfileTypes(module);
}

}  // namespace Halcyra::Gamelib::Controllers::detail
