#include "engine/behaviours/behaviour_types.h"

#include "engine/behaviours/draggable_object.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Lib::detail {

void RegisterInteractionBehaviourTypes(System::ModuleBuilder& module) {
  using namespace Halcyra::Lib::Util;
  module.Class<BaseDraggableObject, ::Engine::Behaviour>("Halcyra.Lib.Util.BaseDraggableObject",
                                                        [](auto& t) {
                                                          t.Abstract()
                                                              .Field("Shift", &BaseDraggableObject::Shift)
                                                              .Field("SortingLayerOnDrag",
                                                                     &BaseDraggableObject::SortingLayerOnDrag)
                                                              .Field("LayerOnDrag", &BaseDraggableObject::LayerOnDrag)
                                                              .Field("Centered", &BaseDraggableObject::Centered);
                                                        });
  module.Class<DraggableObject, BaseDraggableObject>("Halcyra.Lib.Util.DraggableObject");
  module.Class<DraggableObjectForButton, BaseDraggableObject>(
      "Halcyra.Lib.Util.DraggableObjectForButton");
  module.Class<DraggableEventTrigger, ::Engine::Behaviour>("Halcyra.Lib.Util.DraggableEventTrigger");
  module.Class<DraggableBehaviour, ::Engine::Behaviour>("Halcyra.Lib.Util.DraggableBehaviour");
  module.Class<SimpleDraggableBehaviour, ::Engine::Behaviour>(
      "Halcyra.Lib.Util.SimpleDraggableBehaviour");
  module.Class<SimpleClickableBehaviour, ::Engine::Behaviour>(
      "Halcyra.Lib.Util.SimpleClickableBehaviour");
  module.Class<ColliderEventTrigger, ::Engine::Behaviour>("Halcyra.Lib.Util.ColliderEventTrigger");
}

}  // namespace Halcyra::Lib::detail
