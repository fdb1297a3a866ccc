/*
 * Clones template objects into the scene, either to stay or for a limited time. Both Load
 * overloads place clones through SpawnAt under _container, which Awake makes unless one was
 * assigned before, and return the handles in spawn order. SpawnHelper and SpawnOnClick parent the
 * clone under their own object instead and hand it to DestroyAfterRealtime, which removes it
 * without further calls.
 */
#include "engine/behaviours/spawning.h"

#include <algorithm>
#include <climits>

#include "core/collections/array_ext_random.h"
#include "engine/engine_util.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/runtime/exceptions.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Lib::Spawning {

using Eng::Handle;
using Eng::SceneObject;

bool SpawnInfo::ContainsNullTemplates() const {
  return std::any_of(Templates.begin(), Templates.end(), [](const Handle<SceneObject>& t) { return !t; });
}

void SpawnSystem::Awake() {
  // A container assigned before Awake is kept, so clones go there and no extra object is made.
  if (_container) return;
  auto container = SceneObject::Create(Name() + "Container");
  container->TransformPtr()->SetParent(Owner()->TransformPtr(), false);
  _container = container->GetTransform();
}

void SpawnSystem::ClearContainer() { Quarn::Engine::EngineUtil::DestroyAllChildren(_container.Get()); }

Handle<SceneObject> SpawnSystem::SpawnAt(const SceneObject& templateObject, Eng::Vector3 localPosition) {
  auto clone = Eng::Instantiate(templateObject, _container.Get(), false);
  clone->TransformPtr()->SetLocalPosition(localPosition);
  return clone;
}

std::vector<Handle<SceneObject>> SpawnSystem::Load(const SpawnInfo* info, bool randomizePoints,
                                                   bool destroyChildren) {
  if (!info) throw System::ArgumentNullException("info");
  if (!info->Layout) throw System::InvalidOperationException("Layout wasn't selected for provided SpawnInfo");
  if (destroyChildren) ClearContainer();
  // A copy, because the reordering below must not change the points held by the layout asset.
  std::vector<Eng::Vector3> points = info->Layout->Points();
  // Draws one key per point and sorts by it before the list is cut to n, so with 5 points and 3
  // templates the clones can land on any three of the five.
  if (randomizePoints)
    points = Quarn::Collections::ArrayExt::OrderByRandomKey(points, [] { return Eng::Random::Range(0, INT_MAX); });
  const std::size_t n = std::min(points.size(), info->Templates.size());
  std::vector<Handle<SceneObject>> spawned;
  for (std::size_t i = 0; i < n; ++i) {
    const auto& templateObject = info->Templates[i];
    if (!templateObject) throw System::ArgumentException("The Object you want to instantiate is null.", "original");
    spawned.push_back(SpawnAt(*templateObject, points[i]));
  }
  return spawned;
}

std::vector<Handle<SceneObject>> SpawnSystem::Load(const std::vector<TemplateAtPosition>& templatesWithPosition,
                                                   bool destroyChildren) {
  if (destroyChildren) ClearContainer();
  std::vector<Handle<SceneObject>> spawned;
  for (const auto& pair : templatesWithPosition) {
    if (!pair.A) throw System::ArgumentException("The Object you want to instantiate is null.", "original");
    spawned.push_back(SpawnAt(*pair.A, pair.B));
  }
  return spawned;
}

}  // namespace Halcyra::Lib::Spawning

namespace Halcyra::Lib::Util {

using Eng::Handle;
using Eng::SceneObject;

void DestroyAfterRealtime(Handle<SceneObject> object, float lifeTime) {
  Tweening::DelayedCall(
      lifeTime,
      [object] {
        // The lambda holds a handle, which tests false once the object has been destroyed
        // elsewhere.
        if (!object) return;
        // Destroy takes effect only at the end of the frame; deactivating first hides the object
        // at once.
        object->SetActive(false);
        Eng::Object::Destroy(object.Get());
      },
      true);
}

void SpawnHelper::Spawn() {
  if (!_template) throw System::ArgumentException("The Object you want to instantiate is null.", "original");
  auto clone = Eng::Instantiate(*_template);
  auto* t = clone->TransformPtr();
  t->SetPosition(Owner()->TransformPtr()->Position());
  t->SetParent(Owner()->TransformPtr(), true);
  DestroyAfterRealtime(clone, _spawnObjectLifeTime);
}

void SpawnOnClick::OnPointerClick(const Eng::PointerEventDataPtr& eventData) {
  if (!eventData || eventData->PointerId() >= 1) return;
  if (!_template) throw System::ArgumentException("The Object you want to instantiate is null.", "original");
  auto clone = Eng::Instantiate(*_template, Owner()->TransformPtr(), true);
  const Eng::Vector2 screen = eventData->Position();
  Eng::Vector3 world{screen.x, screen.y, 0.0f};
  if (auto* camera = eventData->PressEventCamera()) world = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
  // z comes from this object, not from the conversion, which for depth 0 would give the camera's
  // own plane.
  clone->TransformPtr()->SetPosition({world.x, world.y, Owner()->TransformPtr()->Position().z});
  DestroyAfterRealtime(clone, _spawnObjectLifeTime);
  // Listeners run last, when the clone is already placed and its removal scheduled.
  _onClick.Invoke();
}

}  // namespace Halcyra::Lib::Util
