#pragma once
// The object-template pool the lesson states install on the room client
// while a lesson runs: templates registered by name are cloned as engine
// scene objects; every other name goes to the pool it falls back on.
//
// NetworkSceneObject is what the room client gets for such a clone: the
// scene object (inactive until the client has filled its view) and its
// networked view. Activating it first hands the view to every remote-call
// pipe component and every observed component (RoomObservedBehaviour) of the
// object, so their creation hooks find the view ready. The view lives with
// this wrapper; the components are detached from it before it goes, and the
// scene object is destroyed with it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/network/network_pipe_room_rpc_service_behaviour.h"
#include "lessons/platform/network/room_observed_behaviour.h"
#include "platform/engine/scene/scene.h"
#include "platform/room/network_view.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz::Lessons {

class NetworkSceneObject final : public Net::INetworkObject {
 public:
  explicit NetworkSceneObject(Eng::Handle<Eng::SceneObject> sceneObject);
  ~NetworkSceneObject() override;
  NetworkSceneObject(const NetworkSceneObject&) = delete;
  NetworkSceneObject& operator=(const NetworkSceneObject&) = delete;

  Net::NetworkView* GetNetworkView() override { return &_view; }
  void SetActive(bool active) override;
  bool IsActive() const override;

  const Eng::Handle<Eng::SceneObject>& SceneObject() const { return _sceneObject; }
  // Detaches the view from the components and destroys the scene object
  // (when it still exists).
  void DestroySceneObject();

 private:
  void DetachView();

  Eng::Handle<Eng::SceneObject> _sceneObject;
  Net::NetworkView _view;
  std::vector<Eng::Handle<Quarn::Network::NetworkPipeRoomRPCServiceBehaviour>> _viewUsers;
  std::vector<Eng::Handle<::Dedoreruz::Network::RoomObservedBehaviour>> _observers;
};

class NetworkPrefabPool final : public Net::IPrefabPool {
 public:
  // The pool to fall back on for names that are not registered here.
  Net::PrefabPoolPtr DefaultPool;

  // A registered name: a clone of its template, inactive, at the position
  // and rotation. Any other name: the fallback pool's answer (none without
  // a fallback).
  Net::NetworkObjectPtr Instantiate(const std::string& prefabId, const Net::Vec3& position,
                                    const Net::Quat& rotation) override;
  // Destroys the object's scene object if it still exists (an object the
  // fallback pool made goes back to it).
  void Destroy(const Net::NetworkObjectPtr& object) override;

  // Registers or replaces the template of a name.
  void Add(const std::string& key, Eng::Handle<Eng::SceneObject> templateObject);
  // Removes every registered name.
  void Clear();
  const std::map<std::string, Eng::Handle<Eng::SceneObject>>& CustomAssets() const {
    return _customAssets;
  }

  // Nothing when the field holds a pool. Otherwise the room client's
  // current pool is remembered as the default (when none is remembered
  // yet), and a new pool falling back to it is stored in the field and
  // installed as the client's pool. Per device.
  static void SetCustomPool(std::shared_ptr<NetworkPrefabPool>& poolField);
  // Reinstalls the remembered default as the room client's pool, when one
  // was remembered.
  static void SetToDefault();
  // The remembered default of the current device (none before the first
  // custom pool).
  static Net::PrefabPoolPtr RememberedDefaultPool();

 private:
  std::map<std::string, Eng::Handle<Eng::SceneObject>> _customAssets;
};

}  // namespace Dedoreruz::Lessons
