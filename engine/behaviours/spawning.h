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
#include "platform/engine/scene/component.h"
#include "platform/engine/device/engine_event.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Halcyra::Lib::Spawning {

// One named layout: the local points to spawn at.
class SpawnLayout : public Halcyra::Lib::DataAssets::ChildAsset {
  SYSTEM_CLASS(SpawnLayout, "Halcyra.Lib.Spawning.SpawnLayout",
               Halcyra::Lib::DataAssets::ChildAsset)
  static void Describe(auto& t) { t.Field("_points", &SpawnLayout::_points); }

 public:
  const std::vector<Eng::Vector3>& Points() const { return _points; }
  // The asset's name.
  std::string ToString() const { return Name(); }

 private:
  std::vector<Eng::Vector3> _points;
};

// The layouts of a spawn system, as the children of one data asset.
class SpawnSystemData : public Halcyra::Lib::DataAssets::ParentAsset<SpawnLayout> {
  SYSTEM_CLASS(SpawnSystemData, "Halcyra.Lib.Spawning.SpawnSystemData",
               Halcyra::Lib::DataAssets::ParentAsset<>)
  static void Describe(auto& t) {
    t.AddAttribute(System::MakeAttribute<Eng::CreateAssetMenuAttribute>(Filename, Menuname));
  }

 public:
  static constexpr const char* Filename = "SpawnSystemData";
  static constexpr const char* Menuname = "Data/Spawn system/Spawn System Data";
  std::string DefaultChildName() const override { return "New Layout"; }
};

// What to spawn: a layout and the templates for its points, in order.
class SpawnInfo {
  SYSTEM_CLASS(SpawnInfo, "Halcyra.Lib.Spawning.SpawnInfo", System::Object)
  static void Describe(auto& t) {
    t.Field("Layout", &SpawnInfo::Layout)
        .Field("Templates", &SpawnInfo::Templates);
  }

 public:
  Eng::Handle<SpawnLayout> Layout;
  std::vector<Eng::Handle<Eng::SceneObject>> Templates;

  // Some entry of Templates is none.
  bool ContainsNullTemplates() const;
};

class SpawnSystem : public Eng::Behaviour {
  SYSTEM_CLASS(SpawnSystem, "Halcyra.Lib.Spawning.SpawnSystem", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_data", &SpawnSystem::_data)
        .Field("_container", &SpawnSystem::_container);
  }

 public:
  using TemplateAtPosition = Quarn::Pair<Eng::Handle<Eng::SceneObject>, Eng::Vector3>;

  Eng::Handle<Spawning::SpawnSystemData> SpawnSystemData() const { return _data; }
  Eng::Handle<Eng::Transform> Container() const { return _container; }

  std::vector<Eng::Handle<Eng::SceneObject>> Load(const SpawnInfo* info, bool destroyChildren) {
    return Load(info, false, destroyChildren);
  }
  // Clones Templates[i] under the container (local values) at point i of the
  // layout (the points in a random-key order with randomizePoints), for as
  // many as both lists have; with destroyChildren the container's children
  // are destroyed first. None info: ArgumentNullException "info"; no layout:
  // InvalidOperationException, both before anything is destroyed or made.
  std::vector<Eng::Handle<Eng::SceneObject>> Load(const SpawnInfo* info, bool randomizePoints,
                                                            bool destroyChildren);
  // Each template cloned under the container (local values) at its position.
  std::vector<Eng::Handle<Eng::SceneObject>> Load(const std::vector<TemplateAtPosition>& templatesWithPosition,
                                                            bool destroyChildren);
  // Destroys every child of the container (at the end of the frame).
  void ClearContainer();

 protected:
  // Without a container: a new object "<name>Container" under this one
  // (local values) becomes it.
  void Awake() override;

 private:
  Eng::Handle<Eng::SceneObject> SpawnAt(const Eng::SceneObject& templateObject,
                                                  Eng::Vector3 localPosition);
  Eng::Handle<Spawning::SpawnSystemData> _data;
  Eng::Handle<Eng::Transform> _container;
};

}  // namespace Halcyra::Lib::Spawning

namespace Halcyra::Lib::Util {

// Deactivates and destroys the object after `lifeTime` seconds of unscaled
// time, when it still exists then.
void DestroyAfterRealtime(Eng::Handle<Eng::SceneObject> object, float lifeTime);

class SpawnHelper : public Eng::Behaviour {
  SYSTEM_CLASS(SpawnHelper, "Halcyra.Lib.Util.SpawnHelper", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_template", &SpawnHelper::_template)
        .Field("_spawnObjectLifeTime", &SpawnHelper::_spawnObjectLifeTime);
  }

 public:
  // A clone of the template at this object's world position, parented under
  // this object (world position kept), gone after its lifetime.
  void Spawn();

 private:
  Eng::Handle<Eng::SceneObject> _template;
  float _spawnObjectLifeTime = 1.0f;
};

// On a click of the mouse or the first touch (pointer ids below 1): a clone
// of the template under this object (the template's world position kept),
// moved to the pointer's world point (press camera, depth 0) in x and y and
// to this object's z, gone after its lifetime; then _onClick. Without a press
// camera the pointer's screen point is taken as the world point.
class SpawnOnClick : public Eng::Behaviour, public Eng::IPointerClickHandler {
  SYSTEM_CLASS(SpawnOnClick, "Halcyra.Lib.Util.SpawnOnClick", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_template", &SpawnOnClick::_template)
        .Field("_spawnObjectLifeTime", &SpawnOnClick::_spawnObjectLifeTime);
  }

 public:
  void OnPointerClick(const Eng::PointerEventDataPtr& eventData) override;

  Eng::EngineEvent<> _onClick;

 private:
  Eng::Handle<Eng::SceneObject> _template;
  float _spawnObjectLifeTime = 1.0f;
};

}  // namespace Halcyra::Lib::Util
