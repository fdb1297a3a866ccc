/*
 * Copies a target's x and y onto the follower's object and hands a stored address to the platform.
 */
#include "ui/widgets/small_widgets.h"

#include "platform/engine/device/application_state.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Components::UI {

void Object2DFollower::SetTarget(Eng::Transform* target) {
  _target = Eng::Handle<Eng::Transform>(target);
  Follow();
}

void Object2DFollower::Follow() {
  // Without a target nothing moves, and the object stays where it last stood.
  if (!_target) return;
  Eng::Transform* own = Owner()->TransformPtr();
  const Eng::Vector3 target = _target->Position();
  own->SetPosition(Eng::Vector3(target.x, target.y, own->Position().z));
}

void URLOpener::OpenURL() { Eng::ApplicationState::OpenURL(_url); }

}  // namespace Halcyra::App::Components::UI
