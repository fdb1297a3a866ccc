#pragma once
// Small widgets: the 2-D follower and the address opener.
#include <string>

#include "platform/engine/scene/component.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Components::UI {

// Keeps its object at the target's world x and y (its own z stays), late in
// every frame and at once when a target is set.
class Object2DFollower : public Eng::Behaviour {
  SYSTEM_CLASS(Object2DFollower, "Halcyra.App.Components.UI.Object2DFollower", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_target", &Object2DFollower::_target);
  }

  Object2DFollower() = default;
  void SetTarget(Eng::Transform* target);

 protected:
  void LateUpdate() override { Follow(); }

 private:
  void Follow();

  Eng::Handle<Eng::Transform> _target;
};

// Opens its fixed address through the platform (a button calls OpenURL).
class URLOpener : public Eng::Behaviour {
  SYSTEM_CLASS(URLOpener, "Halcyra.App.Components.UI.URLOpener", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_url", &URLOpener::_url);
  }

  URLOpener() { SetReceivesFrameCalls(false); }
  void OpenURL();

 private:
  std::string _url;
};

}  // namespace Halcyra::App::Components::UI
