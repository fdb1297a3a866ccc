#pragma once
// A small spawning kit: a spawn system that clones templates into a
// container at the points of a named layout (kept in a data asset) or at
// given positions; a component that drops a short-lived clone at its own
// position; and one that drops a short-lived clone where the child clicks.
// The short-lived clones are deactivated and destroyed after their lifetime
// in unscaled time (a delayed call of the tween library), also while the
// game is paused; a clone already gone is left alone.
#include <memory>
#include <string>
#include <vector>

#include "core/numeric/pair.h"
#include "engine/assets/data_assets.h"
#include "platform/engine/component.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/event_system.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"

namespace Halcyra::Lib::Spawning {

// One named layout: the local points to spawn at.
class SpawnLayout : public Halcyra::Lib::DataAssets::ChildAsset {
 public:
  const std::vector<::Engine::Vector3>& Points() const { return _points; }
  // The asset's name.
  std::string ToString() const { return Name(); }

  std::vector<::Engine::Vector3> _points;
};

// The layouts of a spawn system, as the children of one data asset.
class SpawnSystemData : public Halcyra::Lib::DataAssets::ParentAsset<SpawnLayout> {
 public:
  static constexpr const char* Filename = "SpawnSystemData";
  static constexpr const char* Menuname = "Data/Spawn system/Spawn System Data";
  std::string DefaultChildName() const override { return "New Layout"; }
};

// What to spawn: a layout and the templates for its points, in order.
class SpawnInfo {
 public:
  ::Engine::Handle<SpawnLayout> Layout;
  std::vector<::Engine::Handle<::Engine::SceneObject>> Templates;

  // Some entry of Templates is none.
  bool ContainsNullTemplates() const;
};

class SpawnSystem : public ::Engine::Behaviour {
 public:
  using TemplateAtPosition = Quarn::Pair<::Engine::Handle<::Engine::SceneObject>, ::Engine::Vector3>;

  ::Engine::Handle<Spawning::SpawnSystemData> SpawnSystemData() const { return _data; }
  ::Engine::Handle<::Engine::Transform> Container() const { return _container; }

  std::vector<::Engine::Handle<::Engine::SceneObject>> Load(const SpawnInfo* info, bool destroyChildren) {
    return Load(info, false, destroyChildren);
  }
  // Clones Templates[i] under the container (local values) at point i of the
  // layout (the points in a random-key order with randomizePoints), for as
  // many as both lists have; with destroyChildren the container's children
  // are destroyed first. None info: ArgumentNullException "info"; no layout:
  // InvalidOperationException, both before anything is destroyed or made.
  std::vector<::Engine::Handle<::Engine::SceneObject>> Load(const SpawnInfo* info, bool randomizePoints,
                                                            bool destroyChildren);
  // Each template cloned under the container (local values) at its position.
  std::vector<::Engine::Handle<::Engine::SceneObject>> Load(const std::vector<TemplateAtPosition>& templatesWithPosition,
                                                            bool destroyChildren);
  // Destroys every child of the container (at the end of the frame).
  void ClearContainer();

  ::Engine::Handle<Spawning::SpawnSystemData> _data;
  ::Engine::Handle<::Engine::Transform> _container;

 protected:
  // Without a container: a new object "<name>Container" under this one
  // (local values) becomes it.
  void Awake() override;

 private:
  ::Engine::Handle<::Engine::SceneObject> SpawnAt(const ::Engine::SceneObject& templateObject,
                                                  ::Engine::Vector3 localPosition);
};

}  // namespace Halcyra::Lib::Spawning

namespace Halcyra::Lib::Util {

// Deactivates and destroys the object after `lifeTime` seconds of unscaled
// time, when it still exists then.
void DestroyAfterRealtime(::Engine::Handle<::Engine::SceneObject> object, float lifeTime);

class SpawnHelper : public ::Engine::Behaviour {
 public:
  // A clone of the template at this object's world position, parented under
  // this object (world position kept), gone after its lifetime.
  void Spawn();

  ::Engine::Handle<::Engine::SceneObject> _template;
  float _spawnObjectLifeTime = 1.0f;
};

// On a click of the mouse or the first touch (pointer ids below 1): a clone
// of the template under this object (the template's world position kept),
// moved to the pointer's world point (press camera, depth 0) in x and y and
// to this object's z, gone after its lifetime; then _onClick. Without a press
// camera the pointer's screen point is taken as the world point.
class SpawnOnClick : public ::Engine::Behaviour, public ::Engine::IPointerClickHandler {
 public:
  void OnPointerClick(const ::Engine::PointerEventDataPtr& eventData) override;

  ::Engine::Handle<::Engine::SceneObject> _template;
  float _spawnObjectLifeTime = 1.0f;
  ::Engine::EngineEvent<> _onClick;
};

}  // namespace Halcyra::Lib::Util
