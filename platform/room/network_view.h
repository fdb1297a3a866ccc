#pragma once
// Networked objects: the view that gives an object its id, owner and
// controller on every device, its remote-call table and its observed
// components; the object-template pool the client builds objects from.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/room/held.h"
#include "platform/room/room_types.h"
#include "platform/room/serialization_stream.h"

namespace Net {

// A component whose state travels in the per-tick stream.
class IRoomObservable {
 public:
  virtual ~IRoomObservable() = default;
  virtual void OnRoomSerializeView(SerializationStream& stream, const MessageInfo& info) = 0;
};

class NetworkView {
 public:
  using RpcHandler = std::function<void(const ValueArray& args, const MessageInfo& info)>;

  NetworkView() = default;
  NetworkView(const NetworkView&) = delete;
  NetworkView& operator=(const NetworkView&) = delete;

  std::int32_t ViewID() const { return _viewId; }
  // The creating actor; 0 for room objects.
  std::int32_t OwnerActorNr() const { return _owner; }
  // Room objects follow the current master client; player objects their owner.
  std::int32_t ControllerActorNr() const;
  bool IsRoomView() const { return _owner == 0; }
  // The local actor controls this view.
  bool IsMine() const;
  PlayerPtr Owner() const;
  PlayerPtr Controller() const;
  const std::string& TemplateName() const { return _templateName; }
  std::uint8_t Group() const { return _group; }
  const std::optional<ValueArray>& InstantiationData() const { return _data; }
  bool IsAttached() const { return _client != nullptr; }

  // Observed components, called in the order they were added. An engine
  // component is held by handle, anything else weakly: one that is gone is
  // no longer called and drops out by itself (RemoveObserved takes one out
  // earlier). Adding one twice keeps its first place.
  template <class T>
    requires(std::is_base_of_v<Eng::Object, T> && std::is_base_of_v<IRoomObservable, T>)
  void AddObserved(T* component) {
    AddObserved(Held<IRoomObservable>::Of(component));
  }
  void AddObserved(const std::shared_ptr<IRoomObservable>& component) {
    AddObserved(Held<IRoomObservable>::Of(component));
  }
  void RemoveObserved(const IRoomObservable* component);
  // The observed components that still exist, in order.
  std::vector<IRoomObservable*> ObservedComponents() const;

  // Methods that remote calls reach by name. With an owner (an engine
  // object, held by handle) the handler is called only while the owner
  // exists. A later registration of the method replaces the earlier one.
  void RegisterRpc(const std::string& method, RpcHandler handler);
  void RegisterRpc(const std::string& method, const Eng::Object* owner, RpcHandler handler);
  void UnregisterRpc(const std::string& method);
  bool HasRpc(const std::string& method) const;

  // A handle to this view: none once the view is gone.
  class Handle {
   public:
    Handle() = default;
    NetworkView* Get() const { return _life ? *_life : nullptr; }
    NetworkView* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

   private:
    friend class NetworkView;
    explicit Handle(std::shared_ptr<NetworkView*> life) : _life(std::move(life)) {}
    std::shared_ptr<NetworkView*> _life;
  };
  Handle GetHandle() const { return Handle(_life); }
  ~NetworkView() { *_life = nullptr; }

  // Calls a method on this view's copies. All: at once here, then on the
  // others; MasterClient: at once when this is the master; AllViaServer:
  // everywhere through the relay. False outside a room.
  bool Rpc(const std::string& method, RpcTarget target, ValueArray args = {});
  // One player: at once when it is the local player.
  bool Rpc(const std::string& method, const PlayerPtr& target, ValueArray args = {});

 private:
  friend class RoomClient;
  RoomClient* _client = nullptr;
  std::int32_t _viewId = 0;
  std::int32_t _owner = 0;
  std::string _templateName;
  std::uint8_t _group = 0;
  std::optional<ValueArray> _data;
  struct RpcEntry {
    RpcHandler handler;
    Eng::Handle<Eng::Object> owner;
    bool owned = false;
  };
  void AddObserved(Held<IRoomObservable> component);
  // The handler of a method, when it has one and its owner exists.
  const RpcHandler* FindRpc(const std::string& method) const;

  std::vector<Held<IRoomObservable>> _observed;
  std::map<std::string, RpcEntry> _rpcs;
  std::shared_ptr<NetworkView*> _life = std::make_shared<NetworkView*>(this);
};

// A scene object the room service can create and destroy. The engine's scene
// objects implement it; BasicNetworkObject below serves tests and tools.
class INetworkObject {
 public:
  virtual ~INetworkObject() = default;
  // The object's view (nullptr: the template carries none).
  virtual NetworkView* GetNetworkView() = 0;
  // Activation runs the object's awake, which then sees a ready view.
  virtual void SetActive(bool active) = 0;
  virtual bool IsActive() const = 0;
};
using NetworkObjectPtr = std::shared_ptr<INetworkObject>;

// Where the client gets objects from: an inactive object for a template
// name (or none), and their destruction.
class IPrefabPool {
 public:
  virtual ~IPrefabPool() = default;
  virtual NetworkObjectPtr Instantiate(const std::string& prefabId, const Vec3& position,
                                       const Quat& rotation) = 0;
  virtual void Destroy(const NetworkObjectPtr& object) = 0;
};
using PrefabPoolPtr = std::shared_ptr<IPrefabPool>;

class BasicNetworkObject : public INetworkObject {
 public:
  explicit BasicNetworkObject(std::string name) : _name(std::move(name)) {}
  NetworkView* GetNetworkView() override { return &_view; }
  void SetActive(bool active) override;
  bool IsActive() const override { return _active; }
  const std::string& Name() const { return _name; }
  NetworkView& View() { return _view; }
  Vec3 Position;
  Quat Rotation;
  bool Destroyed = false;
  // Runs on the first activation (the object's awake).
  std::function<void(BasicNetworkObject&)> OnAwake;

 private:
  std::string _name;
  NetworkView _view;
  bool _active = false;
  bool _awoken = false;
};

// The client's own pool: factories registered by template name. An unknown
// name logs "Template '<name>' not found" and creates nothing.
class TemplatePool : public IPrefabPool {
 public:
  using Factory = std::function<NetworkObjectPtr()>;
  void Register(const std::string& name, Factory factory);
  NetworkObjectPtr Instantiate(const std::string& prefabId, const Vec3& position,
                               const Quat& rotation) override;
  void Destroy(const NetworkObjectPtr& object) override;

 private:
  std::map<std::string, Factory> _factories;
};

}  // namespace Net
