#pragma once
// One dealt picture of the connect-pairs activity, in its slot.
//
//   made       the picture is attached to the slot's root (its local
//              position zero)
//   free       HasPoint: the slot's hit area holds the point's x and y
//   selected   the slot's "Selected" bool (the start or the current end of
//              the line being drawn; a connected picture stays selected)
//   completed  SetCompleted: every figure's "Action" set, each figure
//              advanced by its own draw x 0.2 s so they do not move in step,
//              then Completed. A completed picture takes no more lines
#include <cstdint>

#include "core/disposable/disposable_base.h"
#include "platform/engine/math/vector3.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "velmora/math/connect_pairs/velmora_connect_pairs_activity.h"

namespace Halcyra::Velmora::Math::Activities::ConnectPairs {

class VelmoraConnectPairsItemController final : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(VelmoraConnectPairsItemController,
               "Halcyra.Velmora.Math.Activities.ConnectPairs.VelmoraConnectPairsItemController",
               Quarn::Disposable::DisposableBase)

 public:
  using CompletedEvent = System::Event<VelmoraConnectPairsItemController&>;
  // The longest random advance of a figure when it starts to act.
  static constexpr float ActionSpread = 0.2f;
  // The animator parameters, hashed once.
  static std::int32_t Selected();
  static std::int32_t Action();

  VelmoraConnectPairsItemController(Eng::Handle<VelmoraConnectionPairsItemHierarchy> item,
                                    Eng::Handle<VelmoraConnectionPairsPlaceHierarchy> place, std::int32_t group);

  const Eng::Handle<VelmoraConnectionPairsItemHierarchy>& ItemHierarchy() const { return _itemHierarchy; }
  const Eng::Handle<VelmoraConnectionPairsPlaceHierarchy>& PlaceHierarchy() const { return _placeHierarchy; }
  std::int32_t Group() const { return _group; }
  bool IsCompleted() const { return _isCompleted; }
  bool IsSelected() const { return _isSelected; }
  CompletedEvent& Completed() { return _completed; }
  // How many figures the picture shows.
  std::int32_t Target() const { return _itemHierarchy->Target(); }
  // The picture's world position.
  Eng::Vector3 Position() const;

  // False once completed; else whether the slot's hit area holds (x, y).
  bool HasPoint(Eng::Vector3 position) const;
  void SetSelected(bool selected);
  void SetCompleted();

 private:
  Eng::Handle<VelmoraConnectionPairsItemHierarchy> _itemHierarchy;
  Eng::Handle<VelmoraConnectionPairsPlaceHierarchy> _placeHierarchy;
  std::int32_t _group;
  bool _isCompleted = false;
  bool _isSelected = false;
  CompletedEvent _completed;
};

}  // namespace Halcyra::Velmora::Math::Activities::ConnectPairs
