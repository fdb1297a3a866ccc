#include "appservices/controllers/controller_types.h"

#include "appservices/controllers/component_informer_base.h"
#include "appservices/controllers/controller.h"
#include "appservices/controllers/ui_informer_base.h"
#include "platform/engine/scene/engine_value_kinds.h"

namespace Halcyra::Gamelib::Controllers::detail {

void RegisterControllerTypes(System::ModuleBuilder& module) {
  using namespace Halcyra::Gamelib::Informers;
  module.Interface<IInformer>("Halcyra.Gamelib.Informers.IInformer");
  module.Interface<IComponentInformer, IInformer>("Halcyra.Gamelib.Informers.IComponentInformer");
  module.GenericDefinition("Halcyra.Gamelib.Informers.IControlledComponentInformer`1", {.isInterface = true});
  module.Interface<IController>("Halcyra.Gamelib.Controllers.IController");
  module.GenericDefinition("Halcyra.Gamelib.Controllers.IController`1", {.isInterface = true});
  module.GenericDefinition("Halcyra.Gamelib.Controllers.ControllerBase`1", {.isAbstract = true});
  module.GenericDefinition("Halcyra.Gamelib.Controllers.ControllerInformerBase`2", {.isAbstract = true});
  module.Class<ComponentInformerBase, Eng::Behaviour, IComponentInformer>(
      "Halcyra.Gamelib.Informers.ComponentInformerBase", [](auto& t) { t.Abstract(); });
  module.GenericDefinition("Halcyra.Gamelib.Informers.ComponentControllerInformerBase`1", {.isAbstract = true});
  // A component singleton registers with the engine's behaviour as its base.
  module.Class<UI::UIInformerBase, Eng::Behaviour, IInformer>("Halcyra.Gamelib.UI.UIInformerBase", [](auto& t) {
    using UI::UIInformerBase;
    t.Field("_fadeDuration", &UIInformerBase::_fadeDuration)
        .Field("_hudPanel", &UIInformerBase::_hudPanel)
        .Field("_foregroundPanel", &UIInformerBase::_foregroundPanel)
        .Field("_fadeoutImage", &UIInformerBase::_fadeoutImage)
        .Field("_uiCamera", &UIInformerBase::_uiCamera)
        .Field("_frontPanel", &UIInformerBase::_frontPanel)
        .Field("_canvasScaler", &UIInformerBase::_canvasScaler);
  });
}

}  // namespace Halcyra::Gamelib::Controllers::detail
