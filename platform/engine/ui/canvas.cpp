/*
 * Works out which canvas decides the sorting by climbing from each canvas to the nearest one above
 * it.
 */
#include "platform/engine/ui/canvas.h"

#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Eng {

namespace {
// The search begins at the parent's object, so a canvas cannot find itself.
const Canvas* ParentCanvas(const Canvas& canvas) {
  const SceneObject* owner = canvas.Owner();
  if (!owner) return nullptr;
  const Transform* parent = owner->TransformPtr()->ParentPtr();
  if (!parent || !parent->Owner()) return nullptr;
  return parent->Owner()->GetComponentInParent<Canvas>().Get();
}
}  // namespace

bool Canvas::IsRootCanvas() const { return ParentCanvas(*this) == nullptr; }

const Canvas& Canvas::SortingCanvas() const {
  const Canvas* canvas = this;
  // Stops at the first canvas that overrides, starting with this one, or at the root canvas if
  // none does.
  while (!canvas->_overrideSorting) {
    const Canvas* parent = ParentCanvas(*canvas);
    if (!parent) break;
    canvas = parent;
  }
  return *canvas;
}

int Canvas::SortingLayerValue() const {
  return SortingLayer::GetLayerValueFromName(SortingCanvas()._sortingLayerName);
}

}  // namespace Eng
