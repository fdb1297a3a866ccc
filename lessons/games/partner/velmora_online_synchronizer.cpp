/*
 * Carries pointer input on draggable and tappable controllers from the sending device to the
 * receiving one. On the sending side an item subscribes to its controller's events, queues them
 * and writes the queue out at the next serialization. On the receiving side the item switches the
 * controller's own input off, queues what it reads and replays it through the controller's
 * OnHandle methods in UpdateOnSlave. Writer and reader must agree value for value, as the stream
 * is read strictly in the order it was written. Clear ends the subscriptions and gives back input
 * that Init took away.
 */
#include "lessons/games/partner/velmora_online_synchronizer.h"

#include "platform/runtime/format.h"

namespace Dedoreruz::Velmora {

namespace {

using Halcyra::Velmora::IDraggableController;
using Halcyra::Velmora::IPointerClickController;
using Quarn::Disposable::DisposableBase;
namespace SyncRead = Dedoreruz::Classroom::SyncRead;

// The controller an AddToSync argument names, as the interface asked for.
template <class I>
std::shared_ptr<I> ControllerAs(const std::any& object) {
  // any_cast matches only the exact stored type, so each pointer type a caller may pass is tried
  // in turn. A shared_ptr<IPointerClickController> asked for as IDraggableController fails the
  // first three tests and is converted by the last. A pointer stored as some other class matches
  // none and gives null.
  if (const auto* typed = std::any_cast<std::shared_ptr<I>>(&object)) return *typed;
  if (const auto* base = std::any_cast<std::shared_ptr<DisposableBase>>(&object))
    return std::dynamic_pointer_cast<I>(*base);
  if (const auto* draggable = std::any_cast<std::shared_ptr<IDraggableController>>(&object))
    return std::dynamic_pointer_cast<I>(*draggable);
  if (const auto* clickable = std::any_cast<std::shared_ptr<IPointerClickController>>(&object))
    return std::dynamic_pointer_cast<I>(*clickable);
  return nullptr;
}

}  // namespace

// ------------------------------------------------------------ synchroniser

void VelmoraOnlineSynchronizer::AddSceneObjectRoot(Eng::Handle<Eng::SceneObject> root) {
  _list.push_back(std::move(root));
}

// The lambda makes a fresh item on each call, so objects do not end up sharing one item's state.
void VelmoraOnlineSynchronizer::OnCollectObjects() {
  AddSyncObjects<Halcyra::Lib::Util::BaseDraggableObject>(
      [] { return std::make_shared<BaseDraggableSyncItemInfo>(); });
}

// Draggable is tested first and ends the method, so a controller that is both draggable and
// tappable gets a tap item only when its type's attribute sets Taps. Arguments that are empty or
// of neither kind are ignored.
void VelmoraOnlineSynchronizer::AddToSync(const std::any& object) {
  if (!object.has_value()) return;
  if (auto draggable = ControllerAs<IDraggableController>(object)) {
    Register(std::make_shared<DraggableControllerSyncItemInfo>(), std::any(draggable));
    // Items of the controller's own kind, right after its draggable item.
    if (const auto* type = System::FindTypeOf(*draggable))
      if (const auto* extra = type->GetAttribute<VelmoraSyncItemAttribute>(true)) {
        if (extra->Taps)
          if (auto clickable = std::dynamic_pointer_cast<IPointerClickController>(draggable))
            Register(std::make_shared<PointerClickControllerSyncItemInfo>(), std::any(clickable));
        // Make builds a further item suited to the controller; a result without an item registers
        // nothing.
        if (extra->Make) {
          auto made = extra->Make(draggable);
          if (made.item) Register(made.item, made.object);
        }
      }
    return;
  }
  if (auto clickable = ControllerAs<IPointerClickController>(object))
    Register(std::make_shared<PointerClickControllerSyncItemInfo>(), std::any(clickable));
}

// ------------------------------------------------------------ draggable controllers

void VelmoraOnlineSynchronizer::DraggableControllerSyncItemInfo::Init(const StatePtr& state, const std::any& obj) {
  // The base must have received the object before Bound() is asked for the controller.
  SyncItemInfoOf::Init(state, obj);
  auto* controller = Bound();
  if (IsSending()) {
    Keep(controller->PointerDown().Subscribe(Bind(&DraggableControllerSyncItemInfo::OnPointerDown)));
    Keep(controller->PointerUp().Subscribe(Bind(&DraggableControllerSyncItemInfo::OnPointerUp)));
    Keep(controller->BeginDrag().Subscribe(Bind(&DraggableControllerSyncItemInfo::OnBeginDrag)));
    Keep(controller->Drag().Subscribe(Bind(&DraggableControllerSyncItemInfo::OnDrag)));
    Keep(controller->EndDrag().Subscribe(Bind(&DraggableControllerSyncItemInfo::OnEndDrag)));
    return;
  }
  // Local drags are blocked on the receiving side so that only replayed input moves the object.
  // The flag records that this item did the blocking, which Clear needs to know.
  controller->SetIsDragDisabled(true);
  _disabledInput = true;
}

void VelmoraOnlineSynchronizer::DraggableControllerSyncItemInfo::Record(DragState state, Eng::Vector3 position,
                                                                        bool isDragging) {
  // Input that occurs while the item is disabled is discarded, not held back for later.
  if (IsDisabled) return;
  KeepInputOrder();
  // The dragging flag is kept for PointerUp alone, since only that event sends it: a Drag recorded
  // with true is stored with false.
  _events.push_back(EventInfo{state, position, state == DragState::PointerUp && isDragging});
}

void VelmoraOnlineSynchronizer::DraggableControllerSyncItemInfo::OnRoomSerializeView(Net::SerializationStream& stream,
                                                                                     const Net::MessageInfo&) {
  if (stream.IsWriting()) {
    if (!IsSending()) return;
    // The count goes out even when it is 0, because the reader always expects one. A press and a
    // release make six values: 2, then state and position, then state, position and the dragging
    // flag.
    stream.SendNext(static_cast<std::int32_t>(_events.size()));
    for (const auto& event : _events) {
      stream.SendNext(static_cast<std::int32_t>(event.Drag));
      stream.SendNext(SyncRead::ToNet(event.Position));
      if (event.Drag == DragState::PointerUp) stream.SendNext(event.IsDragging);
    }
    // Emptied once written, so an event is not sent again with the next packet.
    _events.clear();
    return;
  }
  if (IsSending()) return;
  // The 2 matches the fewest values an event takes up, its state and position; the tap reader
  // passes 1 for a position alone.
  const std::int32_t count = SyncRead::Count(stream, 2);
  std::vector<EventInfo> received;
  received.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t state = stream.ReceiveInt32();
    const Eng::Vector3 position = SyncRead::ToEngine(stream.ReceiveVector3());
    // Read before the position is checked, so a dropped event has still used up all its values and
    // the next one starts at the right place in the stream.
    const bool isDragging = state == static_cast<std::int32_t>(DragState::PointerUp) ? stream.ReceiveBool() : false;
    if (!SyncRead::IsFinite(position)) {
      Log("an input event with a non-finite position was dropped");
      continue;
    }
    received.push_back(EventInfo{static_cast<DragState>(state), position, isDragging});
  }
  // Appended, not assigned, so packets that arrive before the next replay keep their order.
  // Collecting into a local list first means a read that throws halfway adds nothing.
  _events.insert(_events.end(), received.begin(), received.end());
}

void VelmoraOnlineSynchronizer::DraggableControllerSyncItemInfo::UpdateOnSlave() {
  // The queue is taken over before the replay, so anything a handler does to _events cannot
  // disturb this loop. The clear() puts the moved-from vector into a known empty state.
  auto events = std::move(_events);
  _events.clear();
  for (const auto& event : events) {
    // Held while it replays: a replay may end the activity that owns it.
    auto controller = _object.lock();
    // The controller can disappear between two events; the rest of the batch is then dropped.
    if (!controller) return;
    switch (event.Drag) {
      case DragState::PointerDown:
        controller->OnHandlePointerDown(event.Position);
        break;
      case DragState::PointerUp:
        controller->OnHandlePointerUp(event.Position, event.IsDragging);
        break;
      case DragState::BeginDrag:
        controller->OnHandleBeginDrag(event.Position);
        break;
      case DragState::Drag:
        controller->OnHandleDrag(event.Position);
        break;
      case DragState::EndDrag:
        controller->OnHandleEndDrag(event.Position);
        break;
      // The state arrives as a plain int32, so a number that matches no case is logged here and
      // the loop goes on with the next event.
      default:
        Log(System::Format("input state {0} is not replayed", static_cast<std::int32_t>(event.Drag)));
        break;
    }
  }
}

// Calling it again is harmless, because the flag is reset before input is restored. A sending item
// never sets the flag and only unsubscribes. The controller may already be gone by now, hence the
// null check.
void VelmoraOnlineSynchronizer::DraggableControllerSyncItemInfo::Clear() {
  Unsubscribe();
  if (!_disabledInput) return;
  _disabledInput = false;
  if (auto* controller = Bound()) controller->SetIsDragDisabled(false);
}

// ------------------------------------------------------------ tappable controllers

void VelmoraOnlineSynchronizer::PointerClickControllerSyncItemInfo::Init(const StatePtr& state, const std::any& obj) {
  SyncItemInfoOf::Init(state, obj);
  auto* controller = Bound();
  if (IsSending()) {
    Keep(controller->Click().Subscribe(Bind(&PointerClickControllerSyncItemInfo::OnClick)));
    return;
  }
  // The same arrangement as for drags: the receiving side ignores local taps and reacts only to
  // replayed ones.
  controller->SetIsClickDisabled(true);
  _disabledInput = true;
}

void VelmoraOnlineSynchronizer::PointerClickControllerSyncItemInfo::OnRoomSerializeView(
    Net::SerializationStream& stream, const Net::MessageInfo&) {
  if (stream.IsWriting()) {
    if (!IsSending()) return;
    // A tap is a position and nothing else, so three taps make four values, the count and three
    // positions.
    stream.SendNext(static_cast<std::int32_t>(_clicks.size()));
    for (const auto& click : _clicks) stream.SendNext(SyncRead::ToNet(click));
    _clicks.clear();
    return;
  }
  if (IsSending()) return;
  const std::int32_t count = SyncRead::Count(stream, 1);
  std::vector<Eng::Vector3> received;
  received.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const Eng::Vector3 position = SyncRead::ToEngine(stream.ReceiveVector3());
    if (!SyncRead::IsFinite(position)) {
      Log("a tap with a non-finite position was dropped");
      // The position is the tap's only value and has been read already, so skipping it keeps the
      // stream aligned.
      continue;
    }
    received.push_back(position);
  }
  _clicks.insert(_clicks.end(), received.begin(), received.end());
}

// Replays taps in arrival order from a list taken out of the queue first, and locks the controller
// anew for each tap because handling one may release it.
void VelmoraOnlineSynchronizer::PointerClickControllerSyncItemInfo::UpdateOnSlave() {
  auto clicks = std::move(_clicks);
  _clicks.clear();
  for (const auto& click : clicks) {
    auto controller = _object.lock();
    if (!controller) return;
    controller->OnHandlePointerClick(click);
  }
}

// Restores clicking only if Init on this item disabled it, and only while the controller still
// exists.
void VelmoraOnlineSynchronizer::PointerClickControllerSyncItemInfo::Clear() {
  Unsubscribe();
  if (!_disabledInput) return;
  _disabledInput = false;
  if (auto* controller = Bound()) controller->SetIsClickDisabled(false);
}

// ------------------------------------------------------------ registration

namespace detail {

void RegisterVelmoraSyncTypes(System::ModuleBuilder& module) {
  using S = VelmoraOnlineSynchronizer;
  module.Types<S, S::DraggableControllerSyncItemInfo, S::PointerClickControllerSyncItemInfo>();
}

}  // namespace detail

}  // namespace Dedoreruz::Velmora
