/*
 * Turns clicks on a picture's button into Click and Selected events. A local click passes
 * HandlePointerClicked, which drops it while clicks are disabled; OnHandlePointerClick makes no
 * such check, so a replayed tap still works there.
 */
#include "velmora/math/count_items/velmora_count_items_item_controller.h"

#include "platform/engine/ui/event_system.h"

namespace Halcyra::Velmora::Math::Activities::CountItems {

VelmoraCountItemsItemController::VelmoraCountItemsItemController(Eng::Handle<VelmoraCountItemsItemHierarchy> hierarchy,
                                                                 bool isTarget)
    : _hierarchy(std::move(hierarchy)), _isTarget(isTarget) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  Unblock();
  // The handler dies with this controller: it holds it weakly.
  AddDisposable([this] {
    // Dropped first, so an Unblock arriving after disposal returns early instead of installing a
    // handler again.
    _alive.reset();
    if (_clickable && _hierarchy->Button) _hierarchy->Button->PointerClick.Clear();
    _clickable = false;
  });
}

void VelmoraCountItemsItemController::HandlePointerClicked(const Eng::PointerEventDataPtr& e) {
  if (_isClickDisabled) return;
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  OnHandlePointerClick(Eng::Vector3(p.x, p.y, 0.0f));
}

void VelmoraCountItemsItemController::OnHandlePointerClick(Eng::Vector3 position) {
  _click.Raise(position);
  _selected.Raise(*this);
  // Blocking comes after the Selected listeners have run, so an Unblock made by one of them would
  // be undone here.
  BlockButton(false);
}

void VelmoraCountItemsItemController::BlockButton(bool hard) {
  const auto& button = _hierarchy->Button;
  if (!button) return;
  button->PointerClick.Clear();
  _clickable = false;
  if (hard) button->SetEnabled(false);
}

void VelmoraCountItemsItemController::Unblock() {
  const auto& button = _hierarchy->Button;
  if (!button || !_alive) return;
  std::weak_ptr<bool> alive = _alive;
  // The handler captures a raw this, so it must test the weak token before using it.
  button->PointerClick.Assign([this, alive](const Eng::PointerEventDataPtr& e) {
    if (!alive.expired()) HandlePointerClicked(e);
  });
  _clickable = true;
}

}  // namespace Halcyra::Velmora::Math::Activities::CountItems
