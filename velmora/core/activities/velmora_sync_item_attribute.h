#pragma once
// Carried by a draggable controller class (through its Describe) whose
// objects a live lesson's partner synchroniser mirrors with more than the
// draggable item every draggable controller gets; derived classes inherit
// it. The synchroniser appends, right after the draggable item and in this
// order:
//
//   Taps   its own tap item, for a controller that takes taps too (a
//          controller that is only tappable gets that item alone)
//   Make   an item of the controller's own kind, built with the object it
//          is initialised with from the controller
//
// So a controller asks for its items here, in the course, and the lesson
// that mirrors it needs to know nothing of its class.
#include <any>
#include <functional>
#include <memory>
#include <utility>

#include "lessons/platform/sync/online_synchronizer.h"
#include "platform/runtime/type_info.h"
#include "velmora/core/activities/velmora_activity_controller.h"

namespace Halcyra::Velmora {

class VelmoraSyncItemAttribute final : public System::Attribute {
 public:
  struct Made {
    Dedoreruz::Classroom::OnlineSynchronizer::ItemPtr item;
    std::any object;
  };
  using Factory = std::function<Made(const std::shared_ptr<IDraggableController>&)>;
  struct TapsToo {};

  explicit VelmoraSyncItemAttribute(Factory make) : Make(std::move(make)) {}
  explicit VelmoraSyncItemAttribute(TapsToo) : Taps(true) {}

  Factory Make;
  bool Taps = false;
};

}  // namespace Halcyra::Velmora
