/*
 * Ties each engine object to the current device and to a life block shared with its handles, and
 * passes destruction requests to that device's world once null and already swept objects are
 * filtered out.
 */
#include "platform/engine/scene/object.h"

#include "platform/engine/device/device.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/exceptions.h"
#include "platform/engine/scene/object_pool.h"

namespace Eng {

namespace detail {
void ThrowDeadHandle() {
  throw System::NullReferenceException(
      "The engine object has been destroyed but is still being accessed.");
}
}  // namespace detail

Object::Object()
    : _instanceId(Device::Current().NextInstanceId()),
      _device(&Device::Current()),
      _life(std::allocate_shared<detail::ObjectLife>(PoolAllocator<detail::ObjectLife>(PoolMemory::Of(*_device)))) {
  _life->object = this;
}

// Handles keep the life block after the object is gone, so clearing the pointer here makes them
// all read as none.
Object::~Object() { _life->object = nullptr; }

void Object::Destroy(Object* object) {
  if (!object || !object->IsAlive()) return;
  World::Of(*object->_device).RequestDestroy(object);
}

void Object::DestroyImmediate(Object* object) {
  if (!object || !object->IsAlive()) return;
  World::Of(*object->_device).DestroyImmediate(object);
}

void Object::DontDestroyOnLoad(Object* object) {
  if (!object || !object->IsAlive()) return;
  World::Of(*object->_device).DontDestroyOnLoad(object);
}

}  // namespace Eng
