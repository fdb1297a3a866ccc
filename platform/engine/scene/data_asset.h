#pragma once
// Data assets: engine objects that live outside every scene (configurations,
// descriptors, plain tasks). Created at run time, loaded by resource path,
// copied, destroyed (deferred, like every engine object) and tested for
// liveness. Shared by reference: cloning a scene object never copies the
// data assets it refers to.
#include <memory>
#include <string>
#include <type_traits>

#include "platform/engine/scene/object.h"
#include "platform/runtime/described.h"

namespace System {
class TypeInfo;
}

namespace Eng {

class World;

class DataAsset : public Object {
  SYSTEM_CLASS(DataAsset, "Engine.DataAsset", Object)
  static void Describe(auto& t) { t.Abstract(); }

 public:
  ObjectKind Kind() const override { return ObjectKind::DataAsset; }

  // A new asset of type T owned by the current device's world; Awake then
  // OnEnable run inside the call.
  template <class T>
  static Handle<T> CreateInstance() {
    static_assert(std::is_base_of_v<DataAsset, T>, "T must be a data asset");
    return Handle<T>(static_cast<T*>(Adopt(std::make_shared<T>())));
  }
  // A new asset of a registered data-asset type (by type or by full name,
  // or a unique short name); not a creatable data-asset type: an argument
  // error.
  static Handle<DataAsset> CreateInstance(const System::TypeInfo& type);
  static Handle<DataAsset> CreateInstance(const std::string& typeName);
  // Takes ownership of an asset made elsewhere (a loader, the type registry).
  static DataAsset* Adopt(std::shared_ptr<DataAsset> asset);

 protected:
  DataAsset() = default;
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnBeforeSerialize() {}
  virtual void OnAfterDeserialize() {}

 private:
  friend class World;
  void NotifyEnabled();
  void NotifyDestroyed();
  bool _enabledNotified = false;
  bool _destroyCalled = false;
};

}  // namespace Eng
