/*
 * Builds a camera ray from the pointer position, runs its x and y part through the 2-D physics
 * query and appends one result for each hit that has a collider. The list is not ranked here; a
 * result only carries the keys the event system compares afterwards.
 */
#include "ui/widgets/physics_2d_raycaster_with_sorting.h"

#include <cmath>

#include "platform/engine/physics/physics_2d.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Components::UI {

using namespace ::Eng;

void Physics2DRaycasterWithSorting::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  Camera* camera = EventCamera();
  if (!camera) return;
  const Vector2 pos = eventData.Position();
  const Ray ray = camera->ScreenPointToRay(Vector3(pos.x, pos.y, 0.0f));
  const float length = camera->FarClipPlane() - camera->NearClipPlane();
  const Vector3 origin = ray.Origin();
  const Vector3 direction = ray.Direction();
  const auto hits = Physics2D::RaycastAll(Vector2(origin.x, origin.y), Vector2(direction.x, direction.y), length,
                                          FinalEventMask());
  const float cameraZ = camera->Owner()->TransformPtr()->Position().z;
  for (const RaycastHit2D& hit : hits) {
    if (!hit.collider) continue;
    SceneObject* object = hit.collider->Owner();
    RaycastResult r;
    r.sceneObject = Handle<SceneObject>(object);
    r.module = Handle<BaseRaycaster>(this);
    // The absolute value lets the camera stand on either side: camera z -10 and object z 5 give
    // 15.
    r.distance = std::fabs(cameraZ - object->TransformPtr()->Position().z);
    // Counts on from what the list already holds, because hits are appended and the list is not
    // cleared: after three earlier entries the first hit here gets 3.
    r.index = static_cast<float>(results.size());
    r.depth = 0;
    if (auto sprite = object->GetComponent<SpriteRenderer>()) {
      r.sortingLayer = sprite->SortingLayerID();
      r.sortingOrder = sprite->SortingOrder();
    }
    r.worldPosition = Vector3(hit.point.x, hit.point.y, 0.0f);
    r.worldNormal = Vector3(hit.normal.x, hit.normal.y, 0.0f);
    r.screenPosition = pos;
    results.push_back(std::move(r));
  }
}

}  // namespace Halcyra::App::Components::UI
