#pragma once
// One picture of the count-items activity: a tap item.
//
//   tap      the button's click (first touch or mouse, not a drag) gives the
//            pointer's screen position (z = 0) to OnHandlePointerClick
//            unless IsClickDisabled (set on watching devices)
//   replay   OnHandlePointerClick: Click(position), Selected(item), then
//            the item blocks itself softly (its click handler removed)
//   blocks   soft: no click handler; hard: also the button disabled;
//            Unblock puts the handler back (the button's enabled state
//            untouched)
#include <memory>
#include <string>

#include "core/disposable/disposable_base.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/math/count_items/velmora_count_items_activity.h"

namespace Halcyra::Velmora::Math::Activities::CountItems {

class VelmoraCountItemsItemController final : public Quarn::Disposable::DisposableBase,
                                              public virtual IPointerClickController {
  SYSTEM_CLASS(VelmoraCountItemsItemController,
               "Halcyra.Velmora.Math.Activities.CountItems.VelmoraCountItemsItemController",
               Quarn::Disposable::DisposableBase, IPointerClickController)

 public:
  using SelectedEvent = System::Event<VelmoraCountItemsItemController&>;

  VelmoraCountItemsItemController(Eng::Handle<VelmoraCountItemsItemHierarchy> hierarchy, bool isTarget);

  bool IsTarget() const { return _isTarget; }
  bool IsClickDisabled() const override { return _isClickDisabled; }
  void SetIsClickDisabled(bool value) override { _isClickDisabled = value; }
  PositionEvent& Click() override { return _click; }
  SelectedEvent& Selected() { return _selected; }
  void OnHandlePointerClick(Eng::Vector3 position) override;

  // Whether the button's click handler is installed.
  bool IsClickable() const { return _clickable; }
  const std::string& AnimationTriggerName() const { return _hierarchy->AnimationTriggerName; }
  Eng::Transform* HintTransform() const { return _hierarchy->GetTransform().Get(); }
  const Eng::Handle<VelmoraCountItemsItemHierarchy>& Hierarchy() const { return _hierarchy; }

  void BlockButton(bool hard);
  void Unblock();

 private:
  void HandlePointerClicked(const Eng::PointerEventDataPtr& e);

  Eng::Handle<VelmoraCountItemsItemHierarchy> _hierarchy;
  bool _isTarget;
  bool _isClickDisabled = false;
  bool _clickable = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  PositionEvent _click;
  SelectedEvent _selected;
};

}  // namespace Halcyra::Velmora::Math::Activities::CountItems
