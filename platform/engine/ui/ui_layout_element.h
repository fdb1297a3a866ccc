#pragma once
// Contracts UI components implement for the layout and raycasting parts of
// the UI system.
#include "platform/engine/math/vector2.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

class Camera;

// The sizes a component asks layout groups for. -1 means "no preference"
// for the flexible sizes; the element of the highest priority on an
// object wins.
class ILayoutElement {
  SYSTEM_INTERFACE(ILayoutElement, "Engine.ILayoutElement")


 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() = 0;
  virtual void CalculateLayoutInputVertical() = 0;
  virtual float MinWidth() const = 0;
  virtual float PreferredWidth() const = 0;
  virtual float FlexibleWidth() const = 0;
  virtual float MinHeight() const = 0;
  virtual float PreferredHeight() const = 0;
  virtual float FlexibleHeight() const = 0;
  virtual int LayoutPriority() const = 0;
};

// A component that refines a raycast hit on its object: false lets the
// pointer pass through at that screen point.
class ICanvasRaycastFilter {
  SYSTEM_INTERFACE(ICanvasRaycastFilter, "Engine.ICanvasRaycastFilter")


 public:
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) = 0;
};

}  // namespace Eng
