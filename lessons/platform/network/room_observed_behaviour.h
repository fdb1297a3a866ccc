#pragma once
// An engine component whose state travels in the per-tick stream of its
// object's networked view. Whoever attaches the view to the object hands it
// over with SetNetworkView before the object is activated (the lesson
// pool's NetworkSceneObject does so for every such component of a clone).
//
// The engine's own lifecycle keeps the view's list right: the component is
// observed while it is enabled on an active object (OnEnable adds it,
// OnDisable takes it out), and the view holds it by handle, so a component
// that is destroyed drops out by itself. Nobody has to remember to remove
// it.
#include "platform/engine/scene/component.h"
#include "platform/room/network_view.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz::Network {

class RoomObservedBehaviour : public Eng::Behaviour, public Net::IRoomObservable {
  SYSTEM_CLASS(RoomObservedBehaviour, "Dedoreruz.Network.RoomObservedBehaviour", Eng::Behaviour)

 public:
  static void Describe(auto& t) { t.Abstract(); }

  // The view this component is observed by (none before one is handed over,
  // or once the view is gone).
  Net::NetworkView* GetNetworkView() const { return _view.Get(); }
  // Moves the component to another view (none: to no view). While it is
  // enabled it is observed by the new view at once.
  void SetNetworkView(Net::NetworkView* view);

 protected:
  RoomObservedBehaviour() = default;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Net::NetworkView::Handle _view;
};

}  // namespace Dedoreruz::Network
