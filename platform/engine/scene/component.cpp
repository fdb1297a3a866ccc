/*
 * Implements the component calls that need the owner, the world or the type registry. Name and tag
 * queries forward to the owner and fall back to an empty result when there is none. Enabling and
 * routines go to the world of the component's own device.
 */
#include "platform/engine/scene/component.h"

#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

namespace {
// The getters return references, so their fallback must outlive the call.
const std::string kEmpty;
}

std::uint8_t Component::FrameHooksOf(const System::TypeInfo& type) noexcept {
  const std::uint32_t traits = type.Traits();
  if (!(traits & kFrameHooksKnown)) return kAllFrameHooks;
  // The mask strips the marker bit: a traits word of 10 (8 + 2) yields 2, the Update hook alone.
  return static_cast<std::uint8_t>(traits & kAllFrameHooks);
}

const std::string& Component::Name() const { return _owner ? _owner->Name() : kEmpty; }

void Component::SetName(std::string name) {
  if (_owner) _owner->SetName(std::move(name));
}

Handle<SceneObject> Component::GetSceneObject() const { return Handle<SceneObject>(_owner); }

Handle<Transform> Component::GetTransform() const {
  return _owner ? Handle<Transform>(_owner->TransformPtr()) : nullptr;
}

const std::string& Component::Tag() const { return _owner ? _owner->Tag() : kEmpty; }

bool Component::CompareTag(const std::string& tag) const { return _owner && _owner->CompareTag(tag); }

void Behaviour::SetEnabled(bool enabled) { World::Of(OwnerDevice()).SetEnabled(this, enabled); }

bool Behaviour::IsActiveAndEnabled() const {
  return _enabled && _owner && _owner->ActiveInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  auto& world = World::Of(OwnerDevice());
  // Entered before the check, so that both the error report and the routine's first step run under
  // the component's device.
  EnterDevice enter(OwnerDevice());
  // The enabled flag is not tested: a disabled behaviour on an active object can still start
  // routines.
  if (!IsAlive() || !_owner || !_owner->ActiveInHierarchy()) {
    Debug::LogError("Routine could not be started because the scene object '" + Name() +
                        "' is not active.",
                    this);
    return RoutineScheduler::FinishedHandle();
  }
  return world.Routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
  World::Of(OwnerDevice()).Routines().Stop(handle);
}

void Behaviour::StopAllRoutines() { World::Of(OwnerDevice()).Routines().StopAll(this); }

}  // namespace Eng
