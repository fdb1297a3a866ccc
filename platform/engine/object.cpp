/*
 * Takes each new object's instance id from the current Device.
 */
#include "platform/engine/object.h"

#include "platform/engine/device.h"

namespace Engine {

Object::Object() : _instanceId(Device::Current().NextInstanceId()) {}

}  // namespace Engine
