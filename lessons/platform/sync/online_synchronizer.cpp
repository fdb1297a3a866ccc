/*
 * Mirrors the play of one device on the others through frames sent over the room. On the playing
 * device WriteFrame sends object creations, an entry for each item and the end messages. Elsewhere
 * ReceiveFrame decides whether a frame is read, held back or dropped, and ReadFrame passes its
 * values to the items, found by sync id. ApplyReceived later replays them, from Update or just
 * before the next frame is read. Around a reset, OnBeforeActivityReset must come first and
 * OnAfterActivityReset second, as the latter collects the new items and then reads the frames held
 * back.
 */
#include "lessons/platform/sync/online_synchronizer.h"

#include <algorithm>
#include <cmath>

#include "core/serialization/engine_stream_serializer.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/lessons/lesson.h"
#include "lessons/platform/states/lesson_state_interfaces.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/transform.h"
#include "platform/room/room_client.h"
#include "platform/runtime/format.h"

namespace Dedoreruz::Classroom {

namespace {

constexpr const char* kLogPrefix = "[OnlineSynchronizer] ";

// The stream's remaining values are consumed, so that nothing after a frame
// that could not be read is taken for something else.
void SkipRest(Net::SerializationStream& stream) {
  while (stream.Position() < stream.Count()) stream.ReceiveNext();
}

int ValuesLeft(const Net::SerializationStream& stream) { return stream.Count() - stream.Position(); }

}  // namespace

// ------------------------------------------------------------ helpers

namespace SyncRead {

// Both ends are allowed: with a max of 5, the values 0 and 5 pass, while -1 and 6 throw.
std::int32_t Bounded(std::int32_t value, std::int32_t max, const char* what) {
  if (value < 0 || value > max)
    throw SyncFrameException(System::Format("{0} {1} is out of bounds (0 to {2})", what, value, max));
  return value;
}

// The limit comes from what the stream can still hold, so a false count throws before a caller
// reserves memory for it. With 7 values left and 2 per entry at most 3 entries fit (kMaxCount
// permitting), and a count of 4 throws. A negative count reads as an empty list.
std::int32_t Count(Net::SerializationStream& stream, int valuesPerEntry) {
  const std::int32_t count = stream.ReceiveInt32();
  if (count <= 0) return 0;
  const int each = std::max(valuesPerEntry, 1);
  const std::int32_t max = std::min(OnlineSynchronizer::kMaxCount, ValuesLeft(stream) / each);
  return Bounded(count, max, "count");
}

bool IsFinite(float value) { return std::isfinite(value); }
bool IsFinite(const Eng::Vector3& value) { return IsFinite(value.x) && IsFinite(value.y) && IsFinite(value.z); }
Eng::Vector3 ToEngine(const Net::Vec3& value) { return Eng::Vector3(value.x, value.y, value.z); }
Net::Vec3 ToNet(const Eng::Vector3& value) { return Net::Vec3{value.x, value.y, value.z}; }

}  // namespace SyncRead

namespace detail {

// any_cast matches only the exact type stored, so a handle to a derived class falls through to
// null even though it points to an engine object. Callers have to store one of the types listed
// here, as OnInstantiateSyncObject does with Handle<Object>. Raw pointers do not know whether
// their object still exists, hence the IsAlive test.
Eng::Object* EngineObjectOf(const std::any& obj) {
  if (const auto* handle = std::any_cast<Eng::Handle<Eng::Object>>(&obj)) return handle->Get();
  if (const auto* handle = std::any_cast<Eng::Handle<Eng::Component>>(&obj)) return handle->Get();
  if (const auto* handle = std::any_cast<Eng::Handle<Eng::SceneObject>>(&obj)) return handle->Get();
  if (const auto* raw = std::any_cast<Eng::Object*>(&obj)) return Eng::IsAlive(*raw) ? *raw : nullptr;
  if (const auto* raw = std::any_cast<Eng::Component*>(&obj)) return Eng::IsAlive(*raw) ? *raw : nullptr;
  return nullptr;
}

}  // namespace detail

void OnlineSynchronizer::LogLine(const std::string& text) { Eng::Debug::LogWarning(kLogPrefix + text); }

// ------------------------------------------------------------ items

OnlineSynchronizer::SyncItemInfo::~SyncItemInfo() { Unsubscribe(); }

void OnlineSynchronizer::SyncItemInfo::Init(const StatePtr& state, const std::any&) {
  _lessonGameStateOnline = state;
}

bool OnlineSynchronizer::SyncItemInfo::IsSending() const {
  // The state is held weakly: an item does not keep it alive, and once it is gone the item counts
  // as not sending.
  auto state = _lessonGameStateOnline.lock();
  return state && state->IsPlayer();
}

void OnlineSynchronizer::SyncItemInfo::Unsubscribe() {
  // The list is taken out first, so that a Dispose which leads back here finds it empty and
  // disposes nothing twice.
  auto subscriptions = std::move(_subscriptions);
  _subscriptions.clear();
  for (auto& subscription : subscriptions)
    if (subscription) subscription->Dispose();
}

void OnlineSynchronizer::SyncItemInfo::Log(const std::string& text) const {
  LogLine(System::Format("Sync item {0} ({1}): {2}", ID, System::TypeNameOf(*this), text));
}

namespace {
// A frame of a kind whose frames carry no session index names an item this
// device has not registered yet: the playing device registered it earlier,
// on its own clock (an activity's items made anew during play). The rest of
// the frame, from that item's entry, waits until it can be read.
struct UnregisteredItem {
  int entryAt;         // the stream position of the item's entry
  std::int32_t left;   // the entries from it to the end of the list
  std::int32_t id;     // the item's sync id
};
}  // namespace

void OnlineSynchronizer::SyncItemInfo::KeepInputOrder() const {
  if (_synchronizer) _synchronizer->KeepInputOrder(*this);
}

void OnlineSynchronizer::Vector3Lerp::Update() {
  if (!Get || !Set) return;
  const Eng::Vector3 current = Get();
  if (current == Target) return;
  // SmoothDamp also updates _velocity, which has to survive from call to call. Once the speed
  // falls below kSnapSpeed the position is set to exactly Target, so the equality test above ends
  // the work in later calls instead of leaving ever smaller steps.
  Set(Eng::Vector3::SmoothDamp(current, Target, _velocity, kSmoothTime));
  if (_velocity.Magnitude() < kSnapSpeed) {
    _velocity = Eng::Vector3();
    Set(Target);
  }
}

void OnlineSynchronizer::BaseDraggableSyncItemInfo::Init(const StatePtr& state, const std::any& obj) {
  SyncComponentItemInfo::Init(state, obj);
  // The role is looked at once, here: the playing device subscribes to the component's drag events
  // and needs no lerp. On other devices the component is switched off, so that local input cannot
  // move it, and _disabledInput lets Clear switch on only what was switched off here.
  if (IsSending()) {
    Keep(Component->Drag.Subscribe(Bind(&BaseDraggableSyncItemInfo::OnDrag)));
    Keep(Component->BeginDrag.Subscribe(Bind(&BaseDraggableSyncItemInfo::OnBeginDrag)));
    Keep(Component->EndDrag.Subscribe(Bind(&BaseDraggableSyncItemInfo::OnEndDrag)));
    return;
  }
  Component->SetEnabled(false);
  _disabledInput = true;
  // The two functions capture a copy of the handle and not this, so they test for themselves
  // whether the component still exists.
  auto component = Component;
  _positionLerp = std::make_shared<Vector3Lerp>();
  _positionLerp->Set = [component](Eng::Vector3 position) {
    if (component) component->GetTransform()->SetPosition(position);
  };
  _positionLerp->Get = [component] {
    return component ? component->GetTransform()->Position() : Eng::Vector3();
  };
  // Starting at the present position means that an Update before the first event finds nothing to
  // move.
  _positionLerp->Target = Component->GetTransform()->Position();
}

void OnlineSynchronizer::BaseDraggableSyncItemInfo::Record(DragState state) {
  if (IsDisabled || !Component) return;
  // The position is taken at the moment of the event, so several events between two frames keep
  // the path and not just its last point.
  _events.push_back(EventInfo{state, Component->GetTransform()->Position()});
}

void OnlineSynchronizer::BaseDraggableSyncItemInfo::OnRoomSerializeView(Net::SerializationStream& stream,
                                                                        const Net::MessageInfo&) {
  // _events serves both directions: recorded events waiting to be sent on the playing device,
  // received events waiting for UpdateOnSlave elsewhere. The layout is a count, then state and
  // position for each event, so three events take 1 + 3 * 2 = 7 values. Reading passes the same 2
  // to SyncRead::Count; a new field must change both sides.
  if (stream.IsWriting()) {
    if (!IsSending()) return;
    stream.SendNext(static_cast<std::int32_t>(_events.size()));
    for (const auto& event : _events) {
      stream.SendNext(static_cast<std::int32_t>(event.Drag));
      stream.SendNext(SyncRead::ToNet(event.Position));
    }
    _events.clear();
    return;
  }
  if (IsSending()) return;
  const std::int32_t count = SyncRead::Count(stream, 2);
  // Gathered apart from _events, so that when a later value throws, none of this entry's events
  // are replayed.
  std::vector<EventInfo> received;
  received.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t state = stream.ReceiveInt32();
    const Eng::Vector3 position = SyncRead::ToEngine(stream.ReceiveVector3());
    // Tested only after both values were taken from the stream; dropping the event therefore
    // leaves the next one aligned.
    if (!SyncRead::IsFinite(position)) {
      Log("a drag event with a non-finite position was dropped");
      continue;
    }
    received.push_back(EventInfo{static_cast<DragState>(state), position});
  }
  _events.insert(_events.end(), received.begin(), received.end());
}

void OnlineSynchronizer::BaseDraggableSyncItemInfo::UpdateOnSlave() {
  if (!Component) return;
  // Taken out before the replay, because CallBeginDrag and CallEndDrag run handlers that may reach
  // this item again. They may also destroy the component, which is why it is tested before each
  // event.
  auto events = std::move(_events);
  _events.clear();
  for (const auto& event : events) {
    if (!Component) break;
    // Begin and End put the object in place at once, while Drag only moves the target. With Begin
    // at x = 0 and Drags at x = 1 and x = 3 in one batch, the object jumps to 0 and then eases
    // towards 3; the point at 1 is passed over. After an End the state is None and the easing
    // below stops.
    switch (event.Drag) {
      case DragState::Begin:
        _positionLerp->Target = event.Position;
        _currentDragState = DragState::Drag;
        _positionLerp->Set(event.Position);
        Component->CallBeginDrag();
        break;
      case DragState::End:
        _positionLerp->Target = event.Position;
        _currentDragState = DragState::None;
        _positionLerp->Set(event.Position);
        Component->CallEndDrag();
        break;
      case DragState::Drag:
        _positionLerp->Target = event.Position;
        break;
      // The state is cast from the frame's number without a check, so unknown numbers arrive here.
      // They are logged and their position is not used.
      default:
        Log(System::Format("drag state {0} is not replayed", static_cast<std::int32_t>(event.Drag)));
        break;
    }
  }
  if (_currentDragState != DragState::None && Component) _positionLerp->Update();
}

void OnlineSynchronizer::BaseDraggableSyncItemInfo::Clear() {
  if (!Component) return;
  Unsubscribe();
  if (_disabledInput) {
    Component->SetEnabled(true);
    _disabledInput = false;
  }
}

// ------------------------------------------------------------ synchroniser

OnlineSynchronizer::OnlineSynchronizer() = default;
OnlineSynchronizer::~OnlineSynchronizer() = default;

void OnlineSynchronizer::Awake() {
  // The app's current state must already be the lesson's state when this component wakes, as the
  // synchroniser hands itself over to it here.
  auto state = std::dynamic_pointer_cast<States::IsCantovelGameState>(::Lessons::AppController::State());
  if (!state) throw System::InvalidCastException("Specified cast is not valid.");
  state->SetSynchronizer(Eng::Handle<OnlineSynchronizer>(this));
}

std::int32_t OnlineSynchronizer::OnRegisterInstantiateRPC(CreateFunction function) {
  // The returned index, 0 for the first function, is what frames carry in place of the function.
  // Every device therefore has to register its functions in the same order.
  _createFunctions.push_back(std::move(function));
  return static_cast<std::int32_t>(_createFunctions.size()) - 1;
}

void OnlineSynchronizer::OnInstantiateRPC(std::int32_t functionIndex, Eng::Handle<Eng::SceneObject> object) {
  auto state = LessonGameStateOnline();
  // Only the playing device gives out ids for created objects. The creation waits in _goCreations
  // for the next frame; ReadFrame then calls the function with that index on the other devices and
  // registers the result under the same id.
  if (!state || !state->IsPlayer()) return;
  const std::int32_t id = _syncObjectId++;
  _goCreations.push_back(GoCreation{functionIndex, object, id});
  OnInstantiateSyncObject(std::move(object), id);
}

void OnlineSynchronizer::OnInstantiateSyncObject(Eng::Handle<Eng::SceneObject> object, std::int32_t id) {
  if (!object) {
    LogLine(System::Format("Created object {0} does not exist; nothing is registered", id));
    return;
  }
  // Before the activity's items have been collected, the object is also put on the ignore list: it
  // gets its item here, and IsIgnored answers true for it and the components directly on it.
  if (!_isAfterReset) _syncIgnoredObject.emplace_back(object);
  auto state = LessonGameStateOnline();
  ItemPtr item;
  Eng::Handle<Eng::Object> bound;
  if (auto draggable = object->GetComponentInChildren<Halcyra::Lib::Util::BaseDraggableObject>(true)) {
    item = std::make_shared<BaseDraggableSyncItemInfo>();
    bound = draggable;
  } else {
    item = std::make_shared<SimpleSyncItemInfo>();
    bound = object->GetTransform();
  }
  item->ID = id;
  item->Init(state, bound);
  _syncedObjects.push_back(std::move(item));
}

void OnlineSynchronizer::OnIgnoreNetworkSync(Eng::Handle<Eng::Object> object) {
  _syncIgnoredObject.push_back(std::move(object));
}

void OnlineSynchronizer::OnSetSyncEnabled(Eng::Handle<Eng::Object> object, bool isEnabled) {
  if (!object) return;
  // The cast to void gives the address of the whole object, so the comparison does not depend on
  // which base class the handle points to.
  const void* identity = dynamic_cast<const void*>(object.Get());
  for (const auto& item : _syncedObjects) {
    if (item->Object() == identity) {
      // The two flags have opposite meanings, so equal values mean a change: a disabled item
      // (true) that is to be enabled (true) is switched and told. Asking again for the present
      // state does nothing.
      if (item->IsDisabled == isEnabled) {
        item->IsDisabled = !isEnabled;
        item->OnSyncEnabledChanged();
      }
      return;
    }
  }
}

// Matches the component itself or the object it sits on. Ignoring a scene object does not cover
// components on its children, since only the direct owner is compared.
bool OnlineSynchronizer::IsIgnored(const Eng::Component& component) const {
  const Eng::Object* self = &component;
  const Eng::Object* owner = component.Owner();
  for (const auto& ignored : _syncIgnoredObject) {
    const Eng::Object* object = ignored.Get();
    if (object && (object == self || object == owner)) return true;
  }
  return false;
}

void OnlineSynchronizer::Register(const ItemPtr& item, const std::any& object) {
  if (!item) return;
  // Ids follow the order of registration, so an item is found on another device only if that
  // device registers its items in the same order. The id and the synchroniser are set before Init,
  // which may already need them for logging or input.
  item->ID = _syncObjectId++;
  item->_synchronizer = Eng::Handle<OnlineSynchronizer>(this);
  item->Init(LessonGameStateOnline(), object);
  _syncedObjects.push_back(item);
}

Quarn::Network::INetworkPipeService* OnlineSynchronizer::LessonPipeService(const StatePtr& state) const {
  auto* lessonState = dynamic_cast<States::ILessonGameState*>(state.get());
  if (!lessonState) return nullptr;
  auto lesson = lessonState->Lesson();
  return lesson.Get();
}

void OnlineSynchronizer::KeepInputOrder(const SyncItemInfo& item) {
  const auto it = std::find_if(_syncedObjects.begin(), _syncedObjects.end(),
                               [&](const ItemPtr& listed) { return listed.get() == &item; });
  if (it == _syncedObjects.end()) return;
  const std::ptrdiff_t position = it - _syncedObjects.begin();
  // Receivers replay a frame item by item in list order, so input on an earlier item after a later
  // one would change places. Input on item 5 and then on item 2 sends a frame first; 5 and then 7,
  // or 5 twice, needs none. This must run before the new input is recorded, or that input would
  // join the earlier frame.
  if (position < _lastInputItem) Net::RoomClient::Current().SerializeNow();
  // Stored after SerializeNow, because writing a frame sets the field back to -1.
  _lastInputItem = position;
}

void OnlineSynchronizer::ClearItems() {
  auto items = std::move(_syncedObjects);
  _syncedObjects.clear();
  for (const auto& item : items) {
    // Each item has its own try, so that one failing Clear does not leave the items after it with
    // their input switched off.
    try {
      item->Clear();
    } catch (const std::exception& e) {
      Eng::Debug::LogException(e, this);
    }
  }
}

void OnlineSynchronizer::OnBeforeActivityReset(StatePtr state, Eng::Handle<Eng::Object> activity) {
  // Comes before the session index goes up and the items are cleared, while what is waiting still
  // belongs to the old session. At the first reset no activity is assigned yet and there is
  // nothing to flush.
  if (_activity.IsAssigned() && IsAlive()) Net::RoomClient::Of(OwnerDevice()).FlushOutgoing();
  _activity = activity;
  _lessonGameStateOnline = state;
  _isAfterReset = false;
  ++_resetSessionIndex;
  _heldBackOverflow = false;
  ClearItems();
  std::erase_if(_syncIgnoredObject, [](const Eng::Handle<Eng::Object>& object) { return !object; });
  // Pipes are collected once for an activity; further resets of the same one stop here.
  if (!activity || activity == _activityCollectedPipes) return;
  auto* owner = dynamic_cast<Quarn::Network::NetworkPipeOwner*>(activity.Get());
  if (!owner) {
    _activityCollectedPipes = activity;
    return;
  }
  auto* service = LessonPipeService(state);
  // _activityCollectedPipes stays as it was, so the next reset tries again to collect the pipes.
  if (!service) {
    LogLine("There is no lesson object to carry the activity's pipes");
    return;
  }
  Quarn::Network::NetworkPipe<>::CollectPipes(*owner, *service);
  _activityCollectedPipes = activity;
}

void OnlineSynchronizer::HoldBack(Net::ValueArray values, const Net::MessageInfo& info, HoldCause cause,
                                  const std::string& waitsFor) {
  // After an overflow the frames already kept are gone and later ones would leave a gap, so
  // nothing more is kept until a reset or an unload clears the flag.
  if (_heldBackOverflow) return;
  if (_bufferedReadStreams.size() >= kMaxHeldBackFrames) {
    // Keeping more would mean dropping input: this device cannot follow.
    _heldBackOverflow = true;
    const std::string line = System::Format(
        "More than {0} frames wait for {1}; the lesson cannot follow the playing device", kMaxHeldBackFrames,
        cause == HoldCause::LaterReset ? "a later reset of this device" : "items this device has not registered");
    LogLine(line);
    _bufferedReadStreams.clear();
    _heldBackWait.Fail(line);
    return;
  }
  // The playing device has moved on: the bound runs from the first frame.
  if (waitsFor.empty()) _heldBackWait.PeerMovedOn();
  else _heldBackWait.PeerMovedOn(waitsFor);
  // The view is looked up again when the frame is read: it may be gone.
  Net::MessageInfo kept = info;
  kept.View = nullptr;
  _bufferedReadStreams.push_back({std::move(values), std::move(kept)});
}

void OnlineSynchronizer::AfterHeldBackRead(bool progress) {
  // The wait ends only when no frame is left. Update passes false, because reading the same frames
  // again and putting them back is no progress; a completed reset is.
  if (_bufferedReadStreams.empty()) _heldBackWait.End();
  else if (progress) _heldBackWait.Progress();
}

void OnlineSynchronizer::OnAfterActivityReset() {
  std::vector<ItemPtr> side;
  std::vector<ItemPtr> kept;
  // The list order decides the order in frames and in replay: high-priority items first, then
  // those OnCollectObjects adds, then the remaining ones. From a, B, c with only B of high
  // priority comes B, the collected items, a, c. Ids do not change with the new order.
  for (auto& item : _syncedObjects) (item->IsHighPriority() ? kept : side).push_back(std::move(item));
  _syncedObjects = std::move(kept);
  OnCollectObjects();
  _isAfterReset = true;
  for (auto& item : side) _syncedObjects.push_back(std::move(item));

  // Taken out first, since ReceiveFrame may put frames back into the list. When this device has
  // reached reset 3, held frames of reset 3 are read now and those of reset 4 are held again.
  auto frames = std::move(_bufferedReadStreams);
  _bufferedReadStreams.clear();
  _readingHeldBack = true;
  for (auto& frame : frames) {
    auto stream = Net::SerializationStream::ForReading(std::move(frame.Values));
    frame.Info.View = GetNetworkView();
    ReceiveFrame(stream, frame.Info);
  }
  _readingHeldBack = false;
  AfterHeldBackRead(true);
}

void OnlineSynchronizer::OnUnloadActivity(Eng::Handle<Eng::Object> activity) {
  // Frames still waiting belong to the activity being unloaded and must not be read into the items
  // of the next one.
  _bufferedReadStreams.clear();
  _heldBackOverflow = false;
  AfterHeldBackRead(false);
  _aheadWait.End();
  _isAfterReset = false;
  ClearItems();
  auto* owner = dynamic_cast<Quarn::Network::NetworkPipeOwner*>(activity.Get());
  if (!owner) return;
  if (auto* service = LessonPipeService(LessonGameStateOnline()))
    Quarn::Network::NetworkPipe<>::RemovePipes(*owner, *service);
}

void OnlineSynchronizer::AddToEndMessage(std::int32_t key, Packet packet) {
  _endMessages.emplace_back(key, std::move(packet));
}

void OnlineSynchronizer::UpdateEndMessages() {
  // Without a callback the messages stay in the list and wait.
  if (!_callback || _endMessages.empty()) return;
  // The list is moved and the callback copied, so a callback may add messages or replace itself
  // without disturbing this loop.
  auto messages = std::move(_endMessages);
  _endMessages.clear();
  auto callback = _callback;
  for (const auto& [key, packet] : messages) {
    try {
      callback(key, packet);
    } catch (const std::exception& e) {
      Eng::Debug::LogException(e, this);
    }
  }
}

// ------------------------------------------------------------ frames

void OnlineSynchronizer::OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo& info) {
  auto state = LessonGameStateOnline();
  if (!state) {
    if (stream.IsReading()) SkipRest(stream);
    return;
  }
  if (stream.IsWriting()) {
    WriteFrame(stream, info, state);
  } else {
    ReceiveFrame(stream, info);
  }
}

void OnlineSynchronizer::WriteFrame(Net::SerializationStream& stream, const Net::MessageInfo& info,
                                    const StatePtr&) {
  // The stream may already hold values from others; FrameWritten is given only those from this
  // position on.
  const int first = stream.Count();
  _lastInputItem = -1;
  if (FramesCarrySessionIndex()) stream.SendNext(_resetSessionIndex);
  // The layout from here is the creations, the items and the end messages, each list led by its
  // count, after the session index where there is one. ReadFrame relies on exactly this order, so
  // both must change together. With session index 2 and nothing but a destroyed item with id 7,
  // the frame is 2, 0, 1, false, 7, 0.
  stream.SendNext(static_cast<std::int32_t>(_goCreations.size()));
  for (const auto& creation : _goCreations) {
    stream.SendNext(creation.FunctionIndex);
    stream.SendNext(creation.Id);
  }
  _goCreations.clear();

  stream.SendNext(static_cast<std::int32_t>(_syncedObjects.size()));
  // The count was sent before the loop, so dead items are part of it. Each of them is sent once,
  // with false and its id, and then erased; the index stays put because the next item moves into
  // its place.
  for (std::size_t i = 0; i < _syncedObjects.size();) {
    auto item = _syncedObjects[i];
    const bool alive = item->IsAlive();
    stream.SendNext(alive);
    stream.SendNext(item->ID);
    if (alive) {
      item->OnRoomSerializeView(stream, info);
      ++i;
    } else {
      _syncedObjects.erase(_syncedObjects.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }

  // Each packet becomes its own message first, so that one that cannot be
  // written leaves the frame whole.
  std::vector<std::pair<std::int32_t, Net::Bytes>> written;
  for (const auto& [key, packet] : _endMessages) {
    try {
      written.emplace_back(key, Quarn::Serialization::EngineStreamSerializerUtil::Serialize(packet));
    } catch (const std::exception& e) {
      LogLine(System::Format("End message {0} could not be written and is dropped: {1}", key, e.what()));
    }
  }
  stream.SendNext(static_cast<std::int32_t>(written.size()));
  for (auto& [key, bytes] : written) {
    stream.SendNext(key);
    stream.SendNext(std::move(bytes));
  }
  // The playing device gets its own end messages here, after they were written. The list is then
  // emptied, so that messages no callback took are not sent again with the next frame.
  UpdateEndMessages();
  _endMessages.clear();
  if (!FrameWritten.Empty()) {
    Net::ValueArray all = stream.ToArray();
    FrameWritten.Raise(Net::ValueArray(all.begin() + first, all.end()));
  }
}

void OnlineSynchronizer::ReceiveFrame(Net::SerializationStream& stream, const Net::MessageInfo& info) {
  const Net::Value& first = stream.PeekNext();
  // Holds for both kinds of frame: without a session index the first value is the creation count,
  // also an Int32.
  if (!first.Is(Net::ValueKind::Int32)) {
    LogLine(System::Format("A tick that does not begin with a session index was dropped ({0})", first.ToString()));
    SkipRest(stream);
    return;
  }
  const std::int32_t session = first.AsInt32();
  // On a device at reset 2, a frame of reset 3 is held back, one of reset 1 is dropped, and only
  // one of reset 2 is read.
  if (FramesCarrySessionIndex() && session != _resetSessionIndex) {
    if (session > _resetSessionIndex) {
      _aheadWait.End();
      HoldBack(stream.ToArray(), info, HoldCause::LaterReset,
               System::Format("reset {0} of its copy of the activity (the playing device's frames of it wait)",
                              session));
    } else if (_isAfterReset) {
      // The playing device is behind this device's reset: it either comes
      // (it had the seed later) or the copies judged differently.
      _aheadWait.PeerMovedOn(System::Format("the playing device's frames of reset {0} (they are of reset {1})",
                                            _resetSessionIndex, session));
    }
    SkipRest(stream);
    return;
  }
  if (FramesCarrySessionIndex()) _aheadWait.End();
  // Behind a frame that waits for an item, every later one waits too.
  if (!FramesCarrySessionIndex() && !_bufferedReadStreams.empty()) {
    HoldBack(stream.ToArray(), info, HoldCause::UnregisteredItem, std::string());
    SkipRest(stream);
    return;
  }
  // The earlier tick's events first, in their order across items (not while
  // the frames held back for this reset are read: the activity's reset is
  // not over yet).
  if (_tickToApply && !_readingHeldBack) ApplyReceived();
  // Stays set until ApplyReceived runs, so when two frames arrive between two updates the first is
  // replayed before the second is read, and their events do not mix within the items.
  _tickToApply = true;
  const int start = stream.Position();
  Net::ValueArray values;
  if (!FrameRead.Empty()) values = stream.ToArray();
  try {
    ReadFrame(stream, info);
    if (!FrameRead.Empty()) {
      values.resize(static_cast<std::size_t>(stream.Position() - start));
      FrameRead.Raise(values);
    }
  } catch (const UnregisteredItem& wait) {
    // No creations (they were made), the entries left, the end messages.
    Net::ValueArray rest{Net::Value(std::int32_t{0}), Net::Value(wait.left)};
    const auto& values = stream.Values();
    // Entries before the waiting one have already reached their items and must not be read twice.
    // If the third of five entries fails, left is 3 and the kept frame starts with 0, 3 and that
    // entry. No session index is put in front, as this wait occurs only for frames without one.
    rest.insert(rest.end(), values.begin() + wait.entryAt, values.end());
    HoldBack(std::move(rest), info, HoldCause::UnregisteredItem,
             System::Format("sync item {0} of the playing device's frames to be registered here", wait.id));
    SkipRest(stream);
  } catch (const std::exception& e) {
    // What was read before the error stays with the items and will be replayed; only the remainder
    // of the frame is dropped.
    LogLine(System::Format("Stopped reading a tick at value {0} of {1}: {2}", stream.Position(), stream.Count(),
                           e.what()));
    SkipRest(stream);
  }
}

void OnlineSynchronizer::ReadFrame(Net::SerializationStream& stream, const Net::MessageInfo& info) {
  if (FramesCarrySessionIndex()) stream.ReceiveInt32();  // the session index, checked by the caller

  const std::int32_t creations = SyncRead::Count(stream, 2);
  for (std::int32_t i = 0; i < creations; ++i) {
    const std::int32_t index = stream.ReceiveInt32();
    const std::int32_t id = stream.ReceiveInt32();
    if (index < 0 || index >= static_cast<std::int32_t>(_createFunctions.size()))
      throw SyncFrameException(System::Format("no creation function {0}", index));
    OnInstantiateSyncObject(_createFunctions[static_cast<std::size_t>(index)](), id);
  }

  const std::int32_t items = SyncRead::Count(stream, 2);
  for (std::int32_t i = 0; i < items; ++i) {
    const int entryAt = stream.Position();
    const bool alive = stream.ReceiveBool();
    const std::int32_t id = stream.ReceiveInt32();
    auto it = std::find_if(_syncedObjects.begin(), _syncedObjects.end(),
                           [id](const ItemPtr& item) { return item->ID == id; });
    if (it == _syncedObjects.end()) {
      // An id this device has not handed out yet may still be registered, so the frame can wait
      // for it. With _syncObjectId at 8, id 8 waits, while a missing id 5 is an error. The reading
      // cannot go on past either: only the item knows how many values its entry has.
      if (!FramesCarrySessionIndex() && id >= _syncObjectId) throw UnregisteredItem{entryAt, items - i, id};
      throw SyncFrameException(System::Format("no item with sync id {0}", id));
    }
    auto item = *it;
    if (alive) {
      item->OnRoomSerializeView(stream, info);
    } else {
      // Erased before Destroy, which may run code that changes the list and makes the iterator
      // invalid. The local copy keeps the item alive until then.
      _syncedObjects.erase(it);
      item->Destroy();
    }
  }

  const std::int32_t messages = SyncRead::Count(stream, 2);
  for (std::int32_t i = 0; i < messages; ++i) {
    const std::int32_t key = stream.ReceiveInt32();
    // Read outside the try: a packet that cannot be decoded is dropped with its bytes already
    // consumed, and the next key is read from the right place.
    const Net::Bytes bytes = stream.ReceiveBytes();
    try {
      auto packet =
          Quarn::Serialization::EngineStreamSerializerUtil::Deserialize<Quarn::Serialization::IStreamSerializablePointer>(
              bytes);
      _endMessages.emplace_back(key, std::move(packet));
    } catch (const std::exception& e) {
      LogLine(System::Format("End message {0} could not be read and is dropped: {1}", key, e.what()));
    }
  }
  // Nothing may take them (no callback is set): at most kMaxCount wait, the
  // oldest going first.
  if (_endMessages.size() > static_cast<std::size_t>(kMaxCount)) {
    _endMessages.erase(_endMessages.begin(),
                       _endMessages.begin() + static_cast<std::ptrdiff_t>(_endMessages.size() - kMaxCount));
    LogLine(System::Format("More than {0} end messages wait: the oldest were dropped", kMaxCount));
  }
}

// ------------------------------------------------------------ per frame

void OnlineSynchronizer::Update() {
  auto state = LessonGameStateOnline();
  if (!state) return;
  if (!state->IsPlayer()) {
    // Frames that waited for items: read again, in order, now that the
    // activity may have registered them.
    if (!FramesCarrySessionIndex() && !_bufferedReadStreams.empty()) {
      // A frame whose item is still missing goes back into the list through ReceiveFrame, and all
      // frames after it follow, so their order is kept.
      auto frames = std::move(_bufferedReadStreams);
      _bufferedReadStreams.clear();
      for (auto& frame : frames) {
        auto stream = Net::SerializationStream::ForReading(std::move(frame.Values));
        frame.Info.View = GetNetworkView();
        ReceiveFrame(stream, frame.Info);
      }
      AfterHeldBackRead(false);
    }
    ApplyReceived();
    return;
  }
  // Counted by index with the size read anew each time, because an item's update may add or remove
  // items, which would break iterators. The local copy keeps the current item alive during its
  // call.
  for (std::size_t i = 0; i < _syncedObjects.size(); ++i) {
    auto item = _syncedObjects[i];
    try {
      item->UpdateOnMaster();
    } catch (const std::exception& e) {
      Eng::Debug::LogException(e, this);
    }
  }
}

void OnlineSynchronizer::ApplyReceived() {
  _tickToApply = false;
  auto state = LessonGameStateOnline();
  if (!state || state->IsPlayer()) return;
  for (std::size_t i = 0; i < _syncedObjects.size(); ++i) {
    auto item = _syncedObjects[i];
    try {
      item->UpdateOnSlave();
    } catch (const std::exception& e) {
      Eng::Debug::LogException(e, this);
    }
  }
  // Comes after the items, so that an end message is handled once the tick's item events have been
  // replayed.
  UpdateEndMessages();
}

// ------------------------------------------------------------ registration

namespace detail {

void RegisterSyncTypes(System::ModuleBuilder& module) {
  module.Types<States::IsCantovelGameState, OnlineSynchronizer, OnlineSynchronizer::SyncItemInfo>();
  // The two templates have no single C++ type to list, so they are registered by name, ahead of
  // the concrete item classes; the 1 after the backtick is the number of type parameters.
  module.GenericDefinition("Dedoreruz.Classroom.OnlineSynchronizer+SyncComponentItemInfo`1");
  module.GenericDefinition("Dedoreruz.Classroom.OnlineSynchronizer+SyncItemInfo`1");
  module.Types<OnlineSynchronizer::SimpleSyncItemInfo, OnlineSynchronizer::BaseDraggableSyncItemInfo,
               OnlineSynchronizer::Vector3Lerp>();
}

}  // namespace detail

}  // namespace Dedoreruz::Classroom
