/*
 * Finds the graphics of one canvas under a pointer and appends them, topmost first, to the
 * caller's list. The canvas's render mode decides the camera, and a null camera also switches off
 * the facing test and the distance. Without an enabled canvas on the same object nothing is added.
 */
#include "platform/engine/ui/graphic_raycaster.h"

#include <algorithm>
#include <climits>

#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/ui_graphics.h"

namespace Eng {

Eng::Canvas* GraphicRaycaster::OwnCanvas() const { return GetComponent<Eng::Canvas>().Get(); }

Camera* GraphicRaycaster::EventCamera() const {
  Eng::Canvas* canvas = OwnCanvas();
  if (!canvas || canvas->RenderMode() == RenderMode::ScreenSpaceOverlay) return nullptr;
  return canvas->WorldCamera().Get();
}

int GraphicRaycaster::SortOrderPriority() const {
  Eng::Canvas* canvas = OwnCanvas();
  if (canvas && canvas->RenderMode() == RenderMode::ScreenSpaceOverlay)
    return canvas->SortingCanvas().SortingOrder();
  // The lowest int, so no overlay canvas can rank below a canvas of another mode.
  return INT_MIN;
}

int GraphicRaycaster::RenderOrderPriority() const { return INT_MIN; }

void GraphicRaycaster::Raycast(const PointerEventData& eventData,
                               std::vector<RaycastResult>& results) {
  Eng::Canvas* canvas = OwnCanvas();
  if (!canvas || !canvas->IsActiveAndEnabled()) return;
  Camera* camera = EventCamera();
  const Vector2 point = eventData.Position();
  const auto graphics = GetComponentsInChildren<Graphic>();
  struct Hit {
    Graphic* graphic;
    int depth;
  };
  std::vector<Hit> hits;
  // The place in the full list becomes the depth, so skipped graphics leave gaps: hits at 1 and 4
  // are reported as 4, then 1.
  for (std::size_t i = 0; i < graphics.size(); ++i) {
    Graphic* graphic = graphics[i].Get();
    if (!graphic || !graphic->Raycast(point, camera)) continue;
    // Only the graphics of this canvas (a nested canvas has a raycaster of its own).
    if (graphic->Canvas().Get() != canvas) continue;
    if (_ignoreReversedGraphics && camera) {
      const Vector3 forward = camera->GetTransform()->Forward();
      const Vector3 facing = graphic->GetTransform()->Forward();
      // Zero or less means the graphic is turned away from the camera's direction or seen edge-on.
      if (Vector3::Dot(forward, facing) <= 0.0f) continue;
    }
    hits.push_back({graphic, static_cast<int>(i)});
  }
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });
  const Eng::Canvas& sorting = canvas->SortingCanvas();
  for (std::size_t i = 0; i < hits.size(); ++i) {
    RaycastResult r;
    r.sceneObject = Handle<SceneObject>(hits[i].graphic->Owner());
    r.module = Handle<BaseRaycaster>(this);
    r.depth = hits[i].depth;
    // Counts on from hits already in the list: after three earlier ones, the first here gets 3.
    r.index = static_cast<float>(results.size());
    r.sortingLayer = sorting.SortingLayerValue();
    r.sortingOrder = sorting.SortingOrder();
    r.screenPosition = point;
    if (camera) {
      // Measured to the graphic's own position, not to the point under the pointer.
      r.distance = (hits[i].graphic->GetTransform()->Position() - camera->GetTransform()->Position())
                       .Magnitude();
    }
    r.worldPosition = hits[i].graphic->GetTransform()->Position();
    results.push_back(std::move(r));
  }
}

}  // namespace Eng
