/*
 * Supplies the room client with clones of registered templates and ties each clone to its network
 * view. Instantiate wraps an inactive clone, SetActive hands out the view and then wakes the
 * components, and Destroy or the wrapper's destructor takes the view back before the scene object
 * goes. SetCustomPool and SetToDefault switch the client's pool and share one slot per device.
 */
#include "lessons/platform/network/network_prefab_pool.h"

#include "engine/engine_util.h"
#include "platform/engine/device/device.h"
#include "platform/room/room_client.h"

namespace Dedoreruz::Lessons {

namespace {

struct DefaultPoolSlot {
  Net::PrefabPoolPtr pool;
};

Eng::Vector3 ToEngine(const Net::Vec3& v) { return Eng::Vector3(v.x, v.y, v.z); }
Eng::Quaternion ToEngine(const Net::Quat& q) { return Eng::Quaternion(q.x, q.y, q.z, q.w); }

}  // namespace

// ------------------------------------------------------------ NetworkSceneObject

NetworkSceneObject::NetworkSceneObject(Eng::Handle<Eng::SceneObject> sceneObject)
    : _sceneObject(std::move(sceneObject)) {}

NetworkSceneObject::~NetworkSceneObject() { DestroySceneObject(); }

void NetworkSceneObject::DetachView() {
  // The view is a member of this wrapper, so a pointer left in a component would dangle. A
  // component that has since been given another view keeps it.
  for (auto& user : _viewUsers)
    if (user && user->GetNetworkView() == &_view) user->SetNetworkView(nullptr);
  _viewUsers.clear();
  for (auto& observer : _observers)
    if (observer && observer->GetNetworkView() == &_view) observer->SetNetworkView(nullptr);
  _observers.clear();
}

void NetworkSceneObject::SetActive(bool active) {
  if (!_sceneObject) return;
  if (active) {
    for (auto& user :
         _sceneObject->GetComponentsInChildren<Quarn::Network::NetworkPipeRoomRPCServiceBehaviour>(true)) {
      // Components that already hold this view are skipped, so activating twice does not list them
      // twice.
      if (user->GetNetworkView() == &_view) continue;
      user->SetNetworkView(&_view);
      _viewUsers.push_back(user);
    }
    for (auto& observer : _sceneObject->GetComponentsInChildren<::Dedoreruz::Network::RoomObservedBehaviour>(true)) {
      if (observer->GetNetworkView() == &_view) continue;
      observer->SetNetworkView(&_view);
      _observers.push_back(observer);
    }
  }
  // Must come last: activation runs the creation hooks, and Lesson::Awake already asks IsMaster,
  // which reads the view.
  _sceneObject->SetActive(active);
}

bool NetworkSceneObject::IsActive() const { return _sceneObject && _sceneObject->ActiveSelf(); }

// Can run twice, from the pool's Destroy and then from the destructor; the second time the lists
// are empty and the handle is tested before use.
void NetworkSceneObject::DestroySceneObject() {
  DetachView();
  if (_sceneObject) Eng::Object::Destroy(_sceneObject.Get());
}

// ------------------------------------------------------------ NetworkPrefabPool

Net::NetworkObjectPtr NetworkPrefabPool::Instantiate(const std::string& prefabId,
                                                     const Net::Vec3& position,
                                                     const Net::Quat& rotation) {
  auto it = _customAssets.find(prefabId);
  // A name registered with an empty template counts as unregistered and goes to the fallback pool.
  if (it == _customAssets.end() || !it->second)
    return DefaultPool ? DefaultPool->Instantiate(prefabId, position, rotation) : nullptr;
  auto clone = Quarn::Engine::EngineUtil::CloneAsNotActive(*it->second, ToEngine(position),
                                                          ToEngine(rotation));
  return std::make_shared<NetworkSceneObject>(std::move(clone));
}

void NetworkPrefabPool::Destroy(const Net::NetworkObjectPtr& object) {
  if (!object) return;
  // The object's type decides, not its name, so a clone is still destroyed here after Clear has
  // removed its template.
  if (auto* sceneObject = dynamic_cast<NetworkSceneObject*>(object.get())) {
    sceneObject->DestroySceneObject();
    return;
  }
  if (DefaultPool) DefaultPool->Destroy(object);
}

void NetworkPrefabPool::Add(const std::string& key, Eng::Handle<Eng::SceneObject> templateObject) {
  _customAssets[key] = std::move(templateObject);
}

void NetworkPrefabPool::Clear() { _customAssets.clear(); }

void NetworkPrefabPool::SetCustomPool(std::shared_ptr<NetworkPrefabPool>& poolField) {
  // A filled field ends the call without installing anything, even after SetToDefault; the caller
  // has to empty it to get a new pool.
  if (poolField) return;
  auto& client = Net::RoomClient::Current();
  auto& remembered = Eng::Device::Current().Slot<DefaultPoolSlot>().pool;
  // Only the first pool found is kept. If D was remembered and custom pool P1 is installed, a
  // second custom pool P2 falls back to D and not to P1.
  if (!remembered) remembered = client.PrefabPool();
  auto pool = std::make_shared<NetworkPrefabPool>();
  pool->DefaultPool = remembered;
  poolField = pool;
  client.SetPrefabPool(pool);
}

void NetworkPrefabPool::SetToDefault() {
  auto* slot = Eng::Device::Current().FindSlot<DefaultPoolSlot>();
  if (slot && slot->pool) Net::RoomClient::Current().SetPrefabPool(slot->pool);
}

Net::PrefabPoolPtr NetworkPrefabPool::RememberedDefaultPool() {
  auto* slot = Eng::Device::Current().FindSlot<DefaultPoolSlot>();
  return slot ? slot->pool : nullptr;
}

}  // namespace Dedoreruz::Lessons
