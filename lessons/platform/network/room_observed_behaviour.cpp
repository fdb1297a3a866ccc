/*
 * Keeps a component in the observed list of its current view only, through view changes and
 * through enabling and disabling.
 */
#include "lessons/platform/network/room_observed_behaviour.h"

namespace Dedoreruz::Network {

void RoomObservedBehaviour::SetNetworkView(Net::NetworkView* view) {
  if (_view.Get() == view) return;
  if (auto* old = _view.Get()) old->RemoveObserved(this);
  _view = view ? view->GetHandle() : Net::NetworkView::Handle();
  // A disabled component just keeps the handle; OnEnable adds it later.
  if (view && IsActiveAndEnabled()) view->AddObserved(this);
}

void RoomObservedBehaviour::OnEnable() {
  if (auto* view = _view.Get()) view->AddObserved(this);
}

void RoomObservedBehaviour::OnDisable() {
  if (auto* view = _view.Get()) view->RemoveObserved(this);
}

}  // namespace Dedoreruz::Network
