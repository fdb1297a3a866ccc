#pragma once
// The English activities' draggable items take their input the same way:
// a draggable behaviour's pointer-down, the three drag events to one
// handler, pointer-up; each handler runs only while the item lives.
#include <memory>

#include "engine/behaviours/draggable_object.h"
#include "platform/engine/ui/event_system.h"

namespace Halcyra::Velmora::English::Activities {

template <class C>
void SubscribeDraggableInput(Halcyra::Lib::Util::SimpleDraggableBehaviour& behaviour, C* self,
                             const std::shared_ptr<bool>& alive,
                             void (C::*pointerDown)(const Eng::PointerEventDataPtr&),
                             void (C::*drag)(const Eng::PointerEventDataPtr&),
                             void (C::*pointerUp)(const Eng::PointerEventDataPtr&)) {
  std::weak_ptr<bool> weak = alive;
  auto bind = [self, weak](void (C::*handler)(const Eng::PointerEventDataPtr&)) {
    return [self, weak, handler](const Eng::PointerEventDataPtr& e) {
      auto living = weak.lock();
      if (living && *living) (self->*handler)(e);
    };
  };
  behaviour.PointerDown.Assign(bind(pointerDown));
  behaviour.BeginDrag.Assign(bind(drag));
  behaviour.Drag.Assign(bind(drag));
  behaviour.EndDrag.Assign(bind(drag));
  behaviour.PointerUp.Assign(bind(pointerUp));
}

inline void UnsubscribeDraggableInput(Halcyra::Lib::Util::SimpleDraggableBehaviour& behaviour) {
  behaviour.PointerDown.Clear();
  behaviour.BeginDrag.Clear();
  behaviour.Drag.Clear();
  behaviour.EndDrag.Clear();
  behaviour.PointerUp.Clear();
}

}  // namespace Halcyra::Velmora::English::Activities
