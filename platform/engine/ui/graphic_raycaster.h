#pragma once
// The raycaster of a canvas (on the canvas's object): the graphics of that
// canvas (those whose nearest canvas it is; a nested canvas needs a
// raycaster of its own) that a pointer hits (Graphic::Raycast), topmost
// first. A graphic drawn
// later (later in the canvas's hierarchy, children after their parents)
// lies above one drawn earlier; its hit's depth is its place in that order.
// The event camera is the canvas's camera (none for an overlay canvas, whose
// screen points are its world points); the hits sort by the canvas's
// sorting layer and order.
#include <vector>

#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

class GraphicRaycaster : public BaseRaycaster {
  SYSTEM_CLASS(GraphicRaycaster, "Engine.UI.GraphicRaycaster", BaseRaycaster)

 public:
  static void Describe(auto& t) {
    t.Field("_ignoreReversedGraphics", &GraphicRaycaster::_ignoreReversedGraphics);
  }

  GraphicRaycaster() = default;

  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
  Camera* EventCamera() const override;
  int SortOrderPriority() const override;
  int RenderOrderPriority() const override;

 private:
  Eng::Canvas* OwnCanvas() const;

  bool _ignoreReversedGraphics = true;
};

}  // namespace Eng
