#include "ui/widgets/small_widgets.h"

#include "platform/engine/application_state.h"
#include "platform/engine/scene_object.h"

namespace Halcyra::App::Components::UI {

void Object2DFollower::SetTarget(::Engine::Transform* target) {
  _target = ::Engine::Handle<::Engine::Transform>(target);
  Follow();
}

void Object2DFollower::Follow() {
  if (!_target) return;
  ::Engine::Transform* own = Owner()->TransformPtr();
  const ::Engine::Vector3 target = _target->Position();
  own->SetPosition(::Engine::Vector3(target.x, target.y, own->Position().z));
}

void URLOpener::OpenURL() { ::Engine::ApplicationState::OpenURL(_url); }

}  // namespace Halcyra::App::Components::UI
