#pragma once
// The event system's raycaster for 2-D physics objects whose hits carry the
// sorting layer and order of the sprite renderer on the collider's object
// (0 and 0 without one; sorting groups are not consulted) and a distance
// measured along z alone: |camera z - hit object z|. The event system's
// ranking (Engine::RaycastComparer) then puts higher sorting layers and
// orders first and, among equals, the object nearer the camera along z,
// whatever their x and y.
//
// Hits come from the 2-D ray query over the camera ray's x and y origin and
// direction, up to the clip range (a view straight along z is the point
// query under the pointer), on the final event mask, in the query's order.
#include "platform/engine/ui/event_system.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Components::UI {

class Physics2DRaycasterWithSorting : public Eng::Physics2DRaycaster {
  SYSTEM_CLASS(Physics2DRaycasterWithSorting, "Halcyra.App.Components.UI.Physics2DRaycasterWithSorting",
               Eng::Physics2DRaycaster)


 public:
  Physics2DRaycasterWithSorting() = default;
  void Raycast(const Eng::PointerEventData& eventData,
               std::vector<Eng::RaycastResult>& results) override;
};

}  // namespace Halcyra::App::Components::UI
