#pragma once
// The activity state synchroniser of partner activity lessons. Partner
// activities are controllers built at run time, not the components of one
// activity object, so this synchroniser differs from the classroom one:
//
//   by hand    an activity registers its interactive controllers through
//              the sync host's NetworkAddToSync, in the same order on every
//              device: a draggable controller (IDraggableController) gets a
//              DraggableControllerSyncItemInfo, a tappable one
//              (IPointerClickController) a PointerClickControllerSyncItemInfo;
//              a draggable controller class that carries
//              VelmoraSyncItemAttribute gets the attribute's items right
//              after its draggable one (the melt-ice sun: the heated block
//              and the heat; the dice cup: its taps); anything else is
//              ignored
//   roots      the draggable scene components (BaseDraggableObject) under the
//              scene object roots the activity registers (AddSceneObjectRoot)
//              get the base's draggable item after each reset; roots are kept
//              for the synchroniser's life and one that is gone is skipped
//   frame      the base's frame without the reset session index: a watcher
//              reads every frame at once
//
// Objects given to AddToSync: a std::shared_ptr to the controller as
// Quarn::Disposable::DisposableBase (what the activity bases pass), as
// IDraggableController or as IPointerClickController.
//
// Payloads (after the base's alive flag and id):
//   draggable  int32 n; n x (int32 state, Vector3 position, and for state 2
//              (PointerUp) only: bool isDragging); states PointerDown 1,
//              PointerUp 2, BeginDrag 3, Drag 4, EndDrag 5
//   tappable   int32 n; n x Vector3 tap position
// A watcher replays them in order through the controller's replay
// operations, with the controller's own input switched off while the item
// exists; input made on several items within one tick keeps its order
// across them (KeepInputOrder writes the tick early where it must). Peer input: counts are bounded, entries with a non-finite
// position are dropped, states outside 1-5 are logged and skipped.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/behaviours/draggable_object.h"
#include "lessons/platform/sync/online_synchronizer.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/activities/velmora_sync_item_attribute.h"

namespace Dedoreruz::Velmora {

using Dedoreruz::Classroom::OnlineSynchronizer;

// A controller class's own items (velmora/core/activities).
using Halcyra::Velmora::VelmoraSyncItemAttribute;

class VelmoraOnlineSynchronizer : public OnlineSynchronizer {
  SYSTEM_CLASS(VelmoraOnlineSynchronizer, "Dedoreruz.Velmora.VelmoraOnlineSynchronizer", OnlineSynchronizer)

 public:
  using IDraggableController = Halcyra::Velmora::IDraggableController;
  using IPointerClickController = Halcyra::Velmora::IPointerClickController;
  class DraggableControllerSyncItemInfo;
  class PointerClickControllerSyncItemInfo;

  // Appends a root; roots stay listed for the synchroniser's life.
  void AddSceneObjectRoot(Eng::Handle<Eng::SceneObject> root);
  const std::vector<Eng::Handle<Eng::SceneObject>>& Roots() const { return _list; }

  // Registration by hand (see the file comment).
  void AddToSync(const std::any& object) override;

  // The base's collection under every listed root that still exists, in
  // list order.
  template <class T>
  void AddSyncObjects(const std::function<std::shared_ptr<SyncComponentItemInfo<T>>()>& create,
                      const std::function<bool(T&)>& filter = nullptr) {
    for (const auto& root : _list)
      if (root) CollectSyncObjects<T>(root.Get(), create, filter);
  }

 protected:
  // The draggable scene components under the roots.
  void OnCollectObjects() override;
  bool FramesCarrySessionIndex() const override { return false; }

 private:
  std::vector<Eng::Handle<Eng::SceneObject>> _list;
};

// A draggable controller: the playing device records its five input events
// (unless the item is disabled) and sends them once; a watcher replays them.
class VelmoraOnlineSynchronizer::DraggableControllerSyncItemInfo final : public SyncItemInfoOf<IDraggableController> {
  SYSTEM_CLASS(DraggableControllerSyncItemInfo,
               "Dedoreruz.Velmora.VelmoraOnlineSynchronizer+DraggableControllerSyncItemInfo",
               SyncItemInfoOf<IDraggableController>)

 public:
  SYSTEM_TYPE_OVERRIDE()
  enum class DragState : std::int32_t { PointerDown = 1, PointerUp = 2, BeginDrag = 3, Drag = 4, EndDrag = 5 };
  struct EventInfo {
    DragState Drag = DragState::PointerDown;
    Eng::Vector3 Position;
    // Meaningful for PointerUp only.
    bool IsDragging = false;
  };

  void Init(const StatePtr& state, const std::any& obj) override;
  void OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo& info) override;
  void UpdateOnSlave() override;
  void Clear() override;
  const std::vector<EventInfo>& Events() const { return _events; }

 private:
  void Record(DragState state, Eng::Vector3 position, bool isDragging = false);
  void OnPointerDown(Eng::Vector3 p) { Record(DragState::PointerDown, p); }
  void OnPointerUp(Eng::Vector3 p, bool isDragging) { Record(DragState::PointerUp, p, isDragging); }
  void OnBeginDrag(Eng::Vector3 p) { Record(DragState::BeginDrag, p); }
  void OnDrag(Eng::Vector3 p) { Record(DragState::Drag, p); }
  void OnEndDrag(Eng::Vector3 p) { Record(DragState::EndDrag, p); }

  std::vector<EventInfo> _events;
  bool _disabledInput = false;
};

// A tappable controller: the playing device records every tap (the disabled
// flag is not consulted) and sends them once; a watcher replays them.
class VelmoraOnlineSynchronizer::PointerClickControllerSyncItemInfo final
    : public SyncItemInfoOf<IPointerClickController> {
  SYSTEM_CLASS(PointerClickControllerSyncItemInfo,
               "Dedoreruz.Velmora.VelmoraOnlineSynchronizer+PointerClickControllerSyncItemInfo",
               SyncItemInfoOf<IPointerClickController>)

 public:
  SYSTEM_TYPE_OVERRIDE()
  void Init(const StatePtr& state, const std::any& obj) override;
  void OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo& info) override;
  void UpdateOnSlave() override;
  void Clear() override;
  const std::vector<Eng::Vector3>& Clicks() const { return _clicks; }

 private:
  void OnClick(Eng::Vector3 p) {
    KeepInputOrder();
    _clicks.push_back(p);
  }
  std::vector<Eng::Vector3> _clicks;
  bool _disabledInput = false;
};

namespace detail {
void RegisterVelmoraSyncTypes(System::ModuleBuilder& module);
}

}  // namespace Dedoreruz::Velmora
