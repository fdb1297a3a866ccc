/*
 * Carries what happens in the playing device's activity to the watching devices. Each kind of
 * object has an item that collects input or state on the sending side, writes it in
 * OnRoomSerializeView, and on the watching side reads it in the same order and applies it, at once
 * or in UpdateOnSlave. The stream values are read by position, so writer and reader of an item
 * must change together. The synchroniser also counts the ticks read in a frame, so that moves
 * started by one tick are landed before the next is applied. FillOnlineHooks connects an activity
 * to it.
 */
#include "lessons/games/sync/classroom_online_synchronizer.h"

#include <algorithm>

#include "core/time_util.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/format.h"

namespace Dedoreruz::Classroom {

using Halcyra::Lib::Util::BaseDraggableObject;
using SyncRead::ToEngine;
using SyncRead::ToNet;

// ------------------------------------------------------------ synchroniser

void ClassroomOnlineSynchronizer::OnCollectObjects() {
  OnlineSynchronizer::OnCollectObjects();
  // Each factory call returns a new item, because an item keeps the pending input of one object.
  AddSyncObjects<BaseDraggableObject>([] { return std::make_shared<BaseDraggableSyncItemInfo>(); });
  AddSyncObjects<Button2D>([] { return std::make_shared<Button2DSyncItemInfo>(); });
  AddSyncObjects<Scroll2D>([] { return std::make_shared<Scroll2DSyncItemInfo>(); });
  AddSyncObjects<HorizontalSlider2D>([] { return std::make_shared<HorizontalSlider2DSyncItemInfo>(); });
  AddSyncObjects<NumberBase>([] { return std::make_shared<NumberBaseSyncItemInfo>(); });
  AddSyncObjects<MathDrawingNumberLayerComponent>(
      [] { return std::make_shared<MathDrawingNumberLayerComponentSyncItemInfo>(); });
  AddSyncObjects<AbacusRow>([] { return std::make_shared<AbacusRowSyncItemInfo>(); });
  AddSyncObjects<DragAndDropLogic>([] { return std::make_shared<DragAndDropLogicSyncItemInfo>(); });
}

void ClassroomOnlineSynchronizer::LandActivityMoves() {
  // An activity of another type has no moves to land, and the call then does nothing.
  if (auto* activity = dynamic_cast<ClassroomActivityBase*>(Activity().Get())) activity->LandRunningMoves();
}

void ClassroomOnlineSynchronizer::CountReadTick(const Net::SerializationStream& stream) {
  auto state = LessonGameStateOnline();
  // The playing device reads no ticks to catch up with. A stream already read to its end has
  // nothing to peek at.
  if (!state || state->IsPlayer() || stream.Count() == stream.Position()) return;
  // Peeking leaves the position where it is, so the base still reads the session index itself.
  const Net::Value& first = stream.PeekNext();
  // A tick of another session is held back, not applied now.
  if (!first.Is(Net::ValueKind::Int32) || first.AsInt32() != ResetSessionIndex()) return;
  const std::int64_t frame = Eng::Time::FrameCount();
  // The count belongs to one frame; the first tick read in a new frame starts it again at 1.
  if (_readFrame != frame) {
    _readFrame = frame;
    _readsInFrame = 0;
  }
  ++_readsInFrame;
  // The base applies the tick read before this one now; the tick before
  // that one was applied in this frame too.
  if (_tickPending && _readsInFrame >= 3) LandActivityMoves();
  _tickPending = true;
}

void ClassroomOnlineSynchronizer::LandBeforeLastTick() {
  // With a single tick in the frame the running moves go on and stay visible. With two or more,
  // the last but one was applied in this same frame, and its moves must end before the last is
  // applied.
  if (_tickPending && _readFrame == Eng::Time::FrameCount() && _readsInFrame >= 2) LandActivityMoves();
  // Cleared even when nothing was landed, so a further call before the next tick does nothing.
  _tickPending = false;
}

void ClassroomOnlineSynchronizer::OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo& info) {
  // Counting comes first, since the base consumes the value it peeks at and applies the waiting
  // tick.
  if (!stream.IsWriting()) CountReadTick(stream);
  OnlineSynchronizer::OnRoomSerializeView(stream, info);
}

void ClassroomOnlineSynchronizer::Update() {
  // Landing must come before the base's update, where the last tick read is applied.
  if (auto state = LessonGameStateOnline(); state && !state->IsPlayer()) LandBeforeLastTick();
  OnlineSynchronizer::Update();
}

void ClassroomOnlineSynchronizer::CatchUp() {
  // The same order as in Update, for a caller that needs the received state now and not at the
  // next frame.
  LandBeforeLastTick();
  ApplyReceived();
}

void ClassroomOnlineSynchronizer::AddToSync(const std::any& object) {
  if (!object.has_value()) return;
  std::shared_ptr<FillPainter> painter;
  // std::any_cast matches only the exact stored type, so a fill painter handed over as a
  // PainterBase pointer is not found here and needs the second branch with its downcast.
  if (const auto* fill = std::any_cast<std::shared_ptr<FillPainter>>(&object)) {
    painter = *fill;
  } else if (const auto* base = std::any_cast<std::shared_ptr<PainterBase>>(&object)) {
    painter = std::dynamic_pointer_cast<FillPainter>(*base);
  }
  if (painter) {
    // The painter is wrapped again as a FillPainter pointer, so the item gets the same type
    // whichever way it was handed in.
    Register(std::make_shared<FillPainterSyncItemInfo>(), std::any(painter));
    return;
  }
  if (const auto* choiceSet = std::any_cast<std::shared_ptr<ChoiceSet>>(&object)) {
    // An any can hold an empty pointer; that registers nothing.
    if (*choiceSet) Register(std::make_shared<ChoiceSetSyncItemInfo>(), object);
  }
}

void FillOnlineHooks(Halcyra::App::Classroom::Level::View::ClassroomActivityBase& activity,
                     const std::shared_ptr<States::IsCantovelGameState>& state) {
  using Activity = Halcyra::App::Classroom::Level::View::ClassroomActivityBase;
  activity.IsOnline = true;
  // Without a state the activity counts as a watcher.
  activity.IsSlave = !(state && state->IsPlayer());
  // The activity keeps these hooks, and a strong pointer in them would keep the state alive as
  // long as the activity.
  std::weak_ptr<States::IsCantovelGameState> weakState = state;
  // The synchroniser of the state, when both exist.
  auto sync = [weakState]() -> std::pair<std::shared_ptr<States::IsCantovelGameState>, OnlineSynchronizer*> {
    // The state is looked up at each call, so hooks that run after it is gone get two empty
    // pointers and do nothing. It is returned beside the synchroniser because BeforeReset passes
    // both on.
    auto locked = weakState.lock();
    return {locked, locked ? locked->Synchronizer().Get() : nullptr};
  };
  Eng::Handle<Activity> self(&activity);
  activity.BeforeReset = [sync, self] {
    auto [locked, synchronizer] = sync();
    if (synchronizer && self) synchronizer->OnBeforeActivityReset(locked, Eng::Handle<Eng::Object>(self));
  };
  activity.AfterReset = [sync] {
    if (auto* synchronizer = sync().second) synchronizer->OnAfterActivityReset();
  };
  activity.NetworkRegisterInstantiate = [sync](std::function<Eng::Handle<Eng::SceneObject>()> function) {
    auto* synchronizer = sync().second;
    // Without a synchroniser there is no registration, and -1 stands for the missing index.
    return synchronizer ? synchronizer->OnRegisterInstantiateRPC(std::move(function)) : -1;
  };
  activity.NetworkInstantiateRPC = [sync](std::int32_t index, Eng::Handle<Eng::SceneObject> object) {
    if (auto* synchronizer = sync().second) synchronizer->OnInstantiateRPC(index, std::move(object));
  };
  activity.NetworkIgnoreSync = [sync](Eng::Handle<Eng::Object> object) {
    if (auto* synchronizer = sync().second) synchronizer->OnIgnoreNetworkSync(std::move(object));
  };
  activity.NetworkSetSyncEnabled = [sync](Eng::Handle<Eng::Object> object, bool enabled) {
    if (auto* synchronizer = sync().second) synchronizer->OnSetSyncEnabled(std::move(object), enabled);
  };
  activity.NetworkIncrementObjectId = [sync] {
    if (auto* synchronizer = sync().second) synchronizer->OnIncrementObjectId();
  };
  activity.NetworkAddToSync = [sync](std::any object) {
    if (auto* synchronizer = sync().second) synchronizer->AddToSync(object);
  };
}

// ------------------------------------------------------------ Button2D

void ClassroomOnlineSynchronizer::Button2DSyncItemInfo::Init(const StatePtr& state, const std::any& obj) {
  SyncComponentItemInfo::Init(state, obj);
  if (IsSending()) {
    Keep(Component->OnButtonClicked.Subscribe(Bind(&Button2DSyncItemInfo::OnClicked)));
  } else {
    // A watcher's own taps must not click; its clicks come from the stream. The flag records that
    // this item switched the button off, so Clear switches on only what was switched off here.
    Component->SetEnabled(false);
    _disabledInput = true;
  }
}

void ClassroomOnlineSynchronizer::Button2DSyncItemInfo::OnRoomSerializeView(Net::SerializationStream& stream,
                                                                            const Net::MessageInfo&) {
  if (stream.IsWriting()) {
    if (!IsSending()) return;
    // An idle button writes two zeros each tick; the frame number goes out only together with
    // clicks.
    stream.SendNext(_clicks != 0 ? static_cast<std::int32_t>(Eng::Time::FrameCount()) : 0);
    stream.SendNext(_clicks);
    // Clicks already written must not travel again with the next tick.
    _clicks = 0;
    return;
  }
  if (IsSending()) return;
  stream.ReceiveInt32();  // the writer's frame number
  const std::int32_t clicks = SyncRead::Bounded(stream.ReceiveInt32(), kMaxCount, "click count");
  // Several ticks can be read before UpdateOnSlave runs, so their clicks add up: 2 and then 1 give
  // 3 to replay. The sum is held at kMaxCount.
  _clicks = std::min(_clicks + clicks, kMaxCount);
}

void ClassroomOnlineSynchronizer::Button2DSyncItemInfo::UpdateOnSlave() {
  if (_clicks < 1) return;
  const std::int32_t clicks = _clicks;
  // Emptied before the replay, so clicks that arrive while a handler runs are kept for the next
  // update. The loop checks the component each time because a click may destroy it.
  _clicks = 0;
  for (std::int32_t i = 0; i < clicks && Component; ++i) Component->CallClicked();
}

void ClassroomOnlineSynchronizer::Button2DSyncItemInfo::Clear() {
  if (!Component) return;
  if (_disabledInput) Component->SetEnabled(true);
  _disabledInput = false;
  Unsubscribe();
}

// ------------------------------------------------------------ Scroll2D

Eng::Transform* ClassroomOnlineSynchronizer::Scroll2DSyncItemInfo::Content() const {
  // Null when either the scroll or its content is gone; callers check for it.
  return Component ? Component->Content().Get() : nullptr;
}

void ClassroomOnlineSynchronizer::Scroll2DSyncItemInfo::Init(const StatePtr& state, const std::any& obj) {
  SyncComponentItemInfo::Init(state, obj);
  if (IsSending()) {
    Keep(Component->Scrolling.Subscribe(Bind(&Scroll2DSyncItemInfo::OnScrolling)));
    Keep(Component->ScrollEnd.Subscribe(Bind(&Scroll2DSyncItemInfo::OnScrollEnd)));
    if (!IsDisabled) {
      // Starts as scrolling at the current position, so the first tick already gives the watcher a
      // target, even if nobody has touched the scroll.
      _isScrolling = true;
      if (auto* content = Content()) _position = content->LocalPosition();
    }
    return;
  }
  Component->SetEnabled(false);
  Component->SetMirrored(true);
  _disabledInput = true;
  // The two functions capture this handle and not the item, and check it at each call, as the
  // scroll can be destroyed before them.
  auto scroll = Component;
  _positionLerp = std::make_shared<Vector3Lerp>();
  _positionLerp->Set = [scroll](Eng::Vector3 position) {
    if (scroll && scroll->Content()) scroll->Content()->SetLocalPosition(position);
  };
  _positionLerp->Get = [scroll] {
    return scroll && scroll->Content() ? scroll->Content()->LocalPosition() : Eng::Vector3();
  };
  // Starting at the scroll's own position keeps it still until the first tick brings another
  // target.
  _positionLerp->Target = _positionLerp->Get();
}

void ClassroomOnlineSynchronizer::Scroll2DSyncItemInfo::OnScrolling(Scroll2D*, Eng::Vector3 position) {
  // While sync is off, the device's own gliding must not become a position to send.
  if (IsDisabled) return;
  _isScrolling = true;
  _position = position;
}

void ClassroomOnlineSynchronizer::Scroll2DSyncItemInfo::OnScrollEnd(Scroll2D*, int index) {
  if (IsDisabled) return;
  _selectedChild = index;
}

void ClassroomOnlineSynchronizer::Scroll2DSyncItemInfo::OnRoomSerializeView(Net::SerializationStream& stream,
                                                                            const Net::MessageInfo&) {
  if (stream.IsWriting()) {
    if (!IsSending()) return;
    stream.SendNext(_isScrolling);
    stream.SendNext(ToNet(_position));
    stream.SendNext(_selectedChild);
    // Each scroll end travels once.
    _selectedChild = -1;
    // Without content the count is 0 and the loop below never touches the null pointer.
    auto* content = Content();
    const auto count = content ? content->ChildCount() : 0;
    stream.SendNext(static_cast<std::int32_t>(count));
    // The children travel as world positions, while the content's own position above is local.
    for (int i = 0; i < count; ++i) stream.SendNext(ToNet(content->GetChild(i)->Position()));
    return;
  }
  if (IsSending()) return;
  const bool isScrolling = stream.ReceiveBool();
  const Eng::Vector3 position = ToEngine(stream.ReceiveVector3());
  const std::int32_t selected = stream.ReceiveInt32();
  // The second argument matches the number of stream values each entry takes: 1 here, 4 for a
  // tracing input, 3 for a drag event or a fill.
  const std::int32_t count = SyncRead::Count(stream, 1);
  auto* content = Content();
  const std::size_t own = content ? static_cast<std::size_t>(content->ChildCount()) : 0;
  std::vector<std::pair<std::size_t, Eng::Vector3>> positions;
  bool dropped = false;
  // Every entry is read even if it is not used, otherwise the next item would start reading in the
  // middle of this one. With 12 sent and 10 children here, entries 10 and 11 are read and left
  // out.
  for (std::int32_t i = 0; i < count; ++i) {
    const Eng::Vector3 child = ToEngine(stream.ReceiveVector3());
    if (static_cast<std::size_t>(i) >= own) continue;  // more children than this scroll has
    if (!SyncRead::IsFinite(child)) {
      dropped = true;
      continue;
    }
    // The index is kept beside the position because dropped entries leave gaps.
    positions.emplace_back(static_cast<std::size_t>(i), child);
  }
  _isScrolling = isScrolling;
  if (SyncRead::IsFinite(position)) {
    _position = position;
    if (_isScrolling && _positionLerp) _positionLerp->Target = _position;
  } else {
    dropped = true;
  }
  // Ticks are queued and not overwritten, so two scroll ends read in the same frame are both told
  // to the activity.
  _ticks.push_back({std::move(positions), selected});
  if (dropped) Log("non-finite positions were dropped");
}

void ClassroomOnlineSynchronizer::Scroll2DSyncItemInfo::OnSyncEnabledChanged() {
  // While an activity switches the scroll's sync off, every device moves its
  // own drum alike (a walkthrough's glides): the watcher's scroll glides by
  // itself and the playing device's positions of that time are let go; once
  // it is back on, the playing device's scroll leads again.
  if (!_disabledInput || !Component) return;
  Component->SetMirrored(!IsDisabled);
  if (IsDisabled) _ticks.clear();
}

void ClassroomOnlineSynchronizer::Scroll2DSyncItemInfo::UpdateOnSlave() {
  if (IsDisabled) _ticks.clear();
  if (IsDisabled || !Component) return;
  // The content moves first: that carries its children along, and the world positions set below
  // then have the last word.
  if (_positionLerp) _positionLerp->Update();
  const auto ticks = std::move(_ticks);
  // A moved-from vector has no promised content, so it is cleared explicitly before handlers run.
  _ticks.clear();
  for (const auto& tick : ticks) {
    if (!Component) return;
    if (auto* content = Content()) {
      // The child count is checked again, since children may have gone between reading the tick
      // and applying it.
      std::vector<std::pair<Eng::Transform*, Eng::Vector3>> placements;
      for (const auto& [index, position] : tick.positions)
        if (static_cast<int>(index) < content->ChildCount())
          placements.emplace_back(content->GetChild(static_cast<int>(index)).Get(), position);
      Component->PlaceMirroredChildren(placements);
    }
    // Child 0 is a valid selection; -1 means that no scroll ended in this tick.
    if (tick.selected >= 0) Component->OnEndScroll.Invoke(tick.selected);
  }
}

void ClassroomOnlineSynchronizer::Scroll2DSyncItemInfo::Clear() {
  if (!Component) return;
  if (_disabledInput) {
    // Undoes what Init did on a watcher, so the scroll can be used by hand again.
    Component->SetEnabled(true);
    Component->SetMirrored(false);
  }
  _disabledInput = false;
  Unsubscribe();
}

// ------------------------------------------------------------ HorizontalSlider2D

void ClassroomOnlineSynchronizer::HorizontalSlider2DSyncItemInfo::Init(const StatePtr& state, const std::any& obj) {
  SyncComponentItemInfo::Init(state, obj);
  // Both sides start from the handle's present place, so a watcher does not move it before the
  // first tick.
  _position = Component->HandlePosition().x;
  if (IsSending()) {
    Keep(Component->Moved.Subscribe(Bind(&HorizontalSlider2DSyncItemInfo::OnMoved)));
  } else if (auto collider = Component->GetComponent<Eng::BoxCollider2D>()) {
    // Only the collider is switched off, which stops touches. The slider itself stays enabled,
    // because UpdateOnSlave still moves it.
    collider->SetEnabled(false);
  }
}

void ClassroomOnlineSynchronizer::HorizontalSlider2DSyncItemInfo::OnRoomSerializeView(
    Net::SerializationStream& stream, const Net::MessageInfo&) {
  if (stream.IsWriting()) {
    if (IsSending()) stream.SendNext(_position);
    return;
  }
  if (IsSending()) return;
  const float position = stream.ReceiveFloat();
  if (SyncRead::IsFinite(position)) {
    _position = position;
  } else {
    Log("a non-finite handle position was dropped");
  }
}

void ClassroomOnlineSynchronizer::HorizontalSlider2DSyncItemInfo::UpdateOnSlave() {
  if (!Component) return;
  // The target is set only when it differs, so a handle already on its way is not started again
  // every frame.
  if (Component->TargetPositionX() != _position) {
    Component->SetTargetPositionX(_position);
    Component->SetIsMoving(true);
  }
}

void ClassroomOnlineSynchronizer::HorizontalSlider2DSyncItemInfo::Clear() {
  if (Component) Unsubscribe();
}

// ------------------------------------------------------------ NumberBase

void ClassroomOnlineSynchronizer::NumberBaseSyncItemInfo::Init(const StatePtr& state, const std::any& obj) {
  SyncComponentItemInfo::Init(state, obj);
  // Before the first tick a watcher therefore sets the number it already shows.
  _currentNumber = Component->CurrentNumber();
  if (IsSending()) Keep(Component->Changed.Subscribe(Bind(&NumberBaseSyncItemInfo::OnChanged)));
}

void ClassroomOnlineSynchronizer::NumberBaseSyncItemInfo::OnRoomSerializeView(Net::SerializationStream& stream,
                                                                              const Net::MessageInfo&) {
  if (stream.IsWriting()) {
    if (IsSending()) stream.SendNext(_currentNumber);
    return;
  }
  if (IsSending()) return;
  _currentNumber = stream.ReceiveInt32();
}

void ClassroomOnlineSynchronizer::NumberBaseSyncItemInfo::UpdateOnSlave() {
  // A number the component refused is not tried again, or it would throw and log every frame. If
  // 12 was refused and 7 arrives, 7 is shown; a later 12 is still skipped.
  if (!Component || _refused == _currentNumber) return;
  try {
    Component->SetCurrentNumber(_currentNumber);
  } catch (const std::exception& e) {
    _refused = _currentNumber;
    Log(System::Format("number {0} cannot be shown: {1}", _currentNumber, e.what()));
  }
}

void ClassroomOnlineSynchronizer::NumberBaseSyncItemInfo::Clear() {
  if (Component) Unsubscribe();
}

// ------------------------------------------------------------ tracing layer

void ClassroomOnlineSynchronizer::MathDrawingNumberLayerComponentSyncItemInfo::Init(const StatePtr& state,
                                                                                   const std::any& obj) {
  SyncComponentItemInfo::Init(state, obj);
  if (IsSending()) {
    Keep(Component->OnTryDraw.Subscribe(Bind(&MathDrawingNumberLayerComponentSyncItemInfo::OnTryDraw)));
  } else {
    // A watcher's own strokes must not mix with those that arrive in the stream.
    Component->IsDrawingProhibited = true;
  }
}

void ClassroomOnlineSynchronizer::MathDrawingNumberLayerComponentSyncItemInfo::OnRoomSerializeView(
    Net::SerializationStream& stream, const Net::MessageInfo&) {
  if (stream.IsWriting()) {
    if (!IsSending()) return;
    // The count goes first so the reader knows how many groups of four values follow.
    stream.SendNext(static_cast<std::int32_t>(_inputs.size()));
    for (const auto& input : _inputs) {
      stream.SendNext(input.StopDrag);
      stream.SendNext(input.IsFirstPress);
      stream.SendNext(ToNet(input.WorldPoint));
      stream.SendNext(input.Validate);
    }
    _inputs.clear();
    return;
  }
  if (IsSending()) return;
  const std::int32_t count = SyncRead::Count(stream, 4);
  std::vector<Input> received;
  received.reserve(static_cast<std::size_t>(count));
  bool dropped = false;
  for (std::int32_t i = 0; i < count; ++i) {
    Input input;
    // All four values are read before the point is judged, so a dropped input leaves the stream at
    // the start of the next one.
    input.StopDrag = stream.ReceiveBool();
    input.IsFirstPress = stream.ReceiveBool();
    input.WorldPoint = ToEngine(stream.ReceiveVector3());
    input.Validate = stream.ReceiveBool();
    if (!SyncRead::IsFinite(input.WorldPoint)) {
      dropped = true;
      continue;
    }
    received.push_back(input);
  }
  // Appended in order behind inputs not yet drawn: a stroke depends on its first press coming
  // before its stop.
  _inputs.insert(_inputs.end(), received.begin(), received.end());
  if (dropped) Log("tracing inputs with non-finite points were dropped");
}

void ClassroomOnlineSynchronizer::MathDrawingNumberLayerComponentSyncItemInfo::UpdateOnSlave() {
  if (!Component || _inputs.empty()) return;
  auto inputs = std::move(_inputs);
  _inputs.clear();
  for (const auto& input : inputs) {
    // Drawing can complete the activity and destroy the component, hence the check before each
    // input and after the loop.
    if (!Component) return;
    Component->TryDraw(input.StopDrag, input.IsFirstPress, input.WorldPoint, input.Validate);
  }
  // Told once after the whole batch, not for each input.
  if (Component) Component->CallActivityDrawingLine();
}

void ClassroomOnlineSynchronizer::MathDrawingNumberLayerComponentSyncItemInfo::Clear() {
  if (Component) Unsubscribe();
}

// ------------------------------------------------------------ AbacusRow

void ClassroomOnlineSynchronizer::AbacusRowSyncItemInfo::Init(const StatePtr& state, const std::any& obj) {
  SyncComponentItemInfo::Init(state, obj);
  if (!IsSending()) Component->IsOnlineSlave = true;
}

void ClassroomOnlineSynchronizer::AbacusRowSyncItemInfo::OnRoomSerializeView(Net::SerializationStream& stream,
                                                                             const Net::MessageInfo&) {
  if (stream.IsWriting()) {
    if (!IsSending()) return;
    const auto& beads = Component->Items();
    stream.SendNext(static_cast<std::int32_t>(beads.size()));
    // A missing bead is sent as a zero vector, so the count and the index of the other beads stay
    // the same on both sides.
    for (const auto& bead : beads) stream.SendNext(ToNet(bead ? bead->GetTransform()->Position() : Eng::Vector3()));
    return;
  }
  if (IsSending()) return;
  const std::int32_t count = SyncRead::Count(stream, 1);
  std::vector<Eng::Vector3> positions;
  positions.reserve(static_cast<std::size_t>(count));
  // The whole row is read before the sizes are compared, so the return below leaves the stream in
  // place for the next item.
  for (std::int32_t i = 0; i < count; ++i) positions.push_back(ToEngine(stream.ReceiveVector3()));
  const auto& beads = Component->Items();
  if (positions.size() != beads.size()) return;  // rows that differ apply nothing
  bool dropped = false;
  for (std::size_t i = 0; i < beads.size(); ++i) {
    if (!beads[i]) continue;
    if (!SyncRead::IsFinite(positions[i])) {
      dropped = true;
      continue;
    }
    // Beads are placed while the tick is read and not in a later update, so the left count below
    // is taken from this tick's positions.
    beads[i]->GetTransform()->SetPosition(positions[i]);
  }
  if (dropped) Log("non-finite bead positions were dropped");
  // The count follows each tick: a watcher that reads several in one frame
  // tells every change of the left count, as the playing device did, not
  // only the last one at its next frame.
  Component->UpdateLeftCount();
}

// ------------------------------------------------------------ DragAndDropLogic

void ClassroomOnlineSynchronizer::DragAndDropLogicSyncItemInfo::Init(const StatePtr& state, const std::any& obj) {
  SyncComponentItemInfo::Init(state, obj);
  if (IsSending()) {
    // The three signals become the event types 0 (begin), 1 (drop on a point) and 2 (end), which
    // Replay turns back into calls.
    Keep(Component->BeginDragCalled.Subscribe(Bind(&DragAndDropLogicSyncItemInfo::OnBegin)));
    Keep(Component->DropPointCalled.Subscribe(Bind(&DragAndDropLogicSyncItemInfo::OnDrop)));
    Keep(Component->EndDragCalled.Subscribe(Bind(&DragAndDropLogicSyncItemInfo::OnEnd)));
  } else {
    Component->SetEnabled(false);
    _disabledInput = true;
  }
}

void ClassroomOnlineSynchronizer::DragAndDropLogicSyncItemInfo::OnRoomSerializeView(Net::SerializationStream& stream,
                                                                                    const Net::MessageInfo&) {
  if (stream.IsWriting()) {
    if (!IsSending()) return;
    stream.SendNext(static_cast<std::int32_t>(_events.size()));
    for (const auto& event : _events) {
      stream.SendNext(event.EventType);
      stream.SendNext(event.Index);
      stream.SendNext(event.J);
    }
    _events.clear();
    return;
  }
  if (IsSending()) return;
  const std::int32_t count = SyncRead::Count(stream, 3);
  std::vector<EventInfo> received;
  received.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    EventInfo event;
    event.EventType = stream.ReceiveInt32();
    event.Index = stream.ReceiveInt32();
    event.J = stream.ReceiveInt32();
    received.push_back(event);
  }
  _events.insert(_events.end(), received.begin(), received.end());
  // Replayed at once, so the events of one tick take effect before the next tick is read.
  Replay();
}

void ClassroomOnlineSynchronizer::DragAndDropLogicSyncItemInfo::Replay() {
  // The list is taken over first, as a handler may cause more events or another replay while the
  // loop runs.
  auto events = std::move(_events);
  _events.clear();
  for (const auto& event : events) {
    if (!Component) return;
    // Counted anew for each event, since an earlier one may have changed the objects or the
    // targets.
    const auto objects = static_cast<std::int32_t>(Component->DraggableObjects().size());
    const auto targets = static_cast<std::int64_t>(Component->DropTargetCount());
    // J is held against the number of targets only for a drop; for begin and end it just must not
    // be negative. With 3 objects and 2 targets, a drop of object 2 on point 1 is replayed and on
    // point 2 it is not, while a begin with J = 2 passes.
    if (event.Index < 0 || event.Index >= objects || event.J < 0 || (event.EventType == 1 && event.J >= targets)) {
      Log(System::Format("event {0} for object {1} and point {2} is not replayed", event.EventType, event.Index,
                         event.J));
      continue;
    }
    switch (event.EventType) {
      case 0:
        Component->CallBeginDragCalled(event.Index);
        break;
      case 1:
        Component->CallDropPointCalled(event.Index, event.J);
        break;
      case 2:
        Component->CallEndDragCalled(event.Index);
        break;
      default:
        Log(System::Format("event type {0} is not replayed", event.EventType));
        break;
    }
  }
}

void ClassroomOnlineSynchronizer::DragAndDropLogicSyncItemInfo::Clear() {
  if (!Component) return;
  if (_disabledInput) Component->SetEnabled(true);
  _disabledInput = false;
  Unsubscribe();
}

// ------------------------------------------------------------ ChoiceSet

namespace {

std::int64_t ToWire(const std::optional<System::DateTime>& time) {
  // -1 stands for no drag time, and the reader skips it.
  return time ? Quarn::TimeUtil::ToUnixInMs(*time) : -1;
}

}  // namespace

void ClassroomOnlineSynchronizer::ChoiceSetSyncItemInfo::Init(const StatePtr& state, const std::any& obj) {
  SyncItemInfoOf::Init(state, obj);
  auto* choiceSet = Bound();
  Keep(choiceSet->BeginDrag.Subscribe(Bind(&ChoiceSetSyncItemInfo::OnBeginDrag)));
  Keep(choiceSet->EndDrag.Subscribe(Bind(&ChoiceSetSyncItemInfo::OnEndDrag)));
}

void ClassroomOnlineSynchronizer::ChoiceSetSyncItemInfo::OnRoomSerializeView(Net::SerializationStream& stream,
                                                                             const Net::MessageInfo&) {
  if (stream.IsWriting()) {
    if (!IsSending()) return;
    stream.SendNext(ToWire(_beginDrag));
    stream.SendNext(ToWire(_endDrag));
    return;
  }
  if (IsSending()) return;
  const std::int64_t begin = stream.ReceiveInt64();
  const std::int64_t end = stream.ReceiveInt64();
  // Both times have left the stream before this runs, so one that cannot be converted is dropped
  // without harming the other or the items that follow.
  auto read = [this](std::int64_t ms, std::optional<System::DateTime>& field) {
    if (ms == -1) return;
    try {
      field = Quarn::TimeUtil::DateTimeFromUnixTimeStampMillis(ms);
    } catch (const std::exception&) {
      Log(System::Format("drag time {0} is out of range and was dropped", ms));
    }
  };
  read(begin, _beginDrag);
  read(end, _endDrag);
}

void ClassroomOnlineSynchronizer::ChoiceSetSyncItemInfo::UpdateOnSlave() {
  auto* choiceSet = Bound();
  if (!choiceSet) return;
  // Begin is handed on before end, so a drag that started and ended between two updates is told in
  // its real order.
  if (_beginDrag) {
    const auto time = *_beginDrag;
    // Emptied before the call, so each received time is handed on once.
    _beginDrag.reset();
    choiceSet->CallBeginDrag(time);
  }
  if (_endDrag) {
    const auto time = *_endDrag;
    _endDrag.reset();
    choiceSet->CallEndDrag(time);
  }
}

void ClassroomOnlineSynchronizer::ChoiceSetSyncItemInfo::Destroy() {
  SyncItemInfoOf::Destroy();
  Unsubscribe();
}

// ------------------------------------------------------------ FillPainter

void ClassroomOnlineSynchronizer::FillPainterSyncItemInfo::Init(const StatePtr& state, const std::any& obj) {
  SyncItemInfoOf::Init(state, obj);
  auto* painter = Bound();
  if (IsSending()) {
    Keep(painter->OnFillZoneAndApplyMarkedChanges.Subscribe(Bind(&FillPainterSyncItemInfo::OnFill)));
  } else {
    // A watcher's own taps must not fill; its picture changes only through the fills received.
    painter->IsDisabled = true;
  }
}

void ClassroomOnlineSynchronizer::FillPainterSyncItemInfo::OnRoomSerializeView(Net::SerializationStream& stream,
                                                                               const Net::MessageInfo&) {
  if (stream.IsWriting()) {
    if (!IsSending()) return;
    stream.SendNext(static_cast<std::int32_t>(_onFillZoneAndApplyChanges.size()));
    for (const auto& fill : _onFillZoneAndApplyChanges) {
      // The point goes out as two whole numbers, the pixel's x and y, followed by the zone.
      stream.SendNext(static_cast<std::int32_t>(fill.Point.x));
      stream.SendNext(static_cast<std::int32_t>(fill.Point.y));
      stream.SendNext(fill.Zone);
    }
    _onFillZoneAndApplyChanges.clear();
    return;
  }
  if (IsSending()) return;
  const std::int32_t count = SyncRead::Count(stream, 3);
  std::vector<Fill> received;
  received.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    Fill fill;
    fill.Point.x = stream.ReceiveInt32();
    fill.Point.y = stream.ReceiveInt32();
    fill.Zone = stream.ReceiveInt32();
    received.push_back(fill);
  }
  // Fills wait here in the order they were made until UpdateOnSlave, and later ticks join behind
  // them.
  _onFillZoneAndApplyChanges.insert(_onFillZoneAndApplyChanges.end(), received.begin(), received.end());
}

void ClassroomOnlineSynchronizer::FillPainterSyncItemInfo::UpdateOnSlave() {
  auto fills = std::move(_onFillZoneAndApplyChanges);
  _onFillZoneAndApplyChanges.clear();
  for (const auto& fill : fills) {
    // Looked up again for each fill, because the one before may have ended the activity. The
    // return then drops the fills that are left.
    auto* painter = Bound();
    if (!painter || !painter->DrawingTexture()) return;  // gone or disposed
    // A tap fills only a drawable zone (2 and up) found at a pixel of the
    // picture; anything else is no fill this painter makes.
    const auto& canvas = painter->Canvas();
    // With a total zone count of 6, zones 2 to 6 are filled, and 0, 1 and 7 are logged and
    // skipped. The point is checked as well, since it must lie on this device's canvas.
    if (!canvas.Contains(fill.Point.x, fill.Point.y) || fill.Zone < 2 || fill.Zone > canvas.TotalZoneCount()) {
      Log(System::Format("fill of zone {0} at {1};{2} is not replayed", fill.Zone, fill.Point.x, fill.Point.y));
      continue;
    }
    painter->FillZoneAndApplyMarkedPixelChanges(fill.Point, fill.Zone);
  }
}

void ClassroomOnlineSynchronizer::FillPainterSyncItemInfo::Destroy() {
  SyncItemInfoOf::Destroy();
  Unsubscribe();
}

// ------------------------------------------------------------ registration

namespace detail {

void RegisterClassroomSyncTypes(System::ModuleBuilder& module) {
  using S = ClassroomOnlineSynchronizer;
  // A new item type defined in this file has to be added to this list to be registered with the
  // others.
  module.Types<S, S::Button2DSyncItemInfo, S::Scroll2DSyncItemInfo, S::HorizontalSlider2DSyncItemInfo,
               S::NumberBaseSyncItemInfo, S::MathDrawingNumberLayerComponentSyncItemInfo,
               S::AbacusRowSyncItemInfo, S::DragAndDropLogicSyncItemInfo, S::ChoiceSetSyncItemInfo,
               S::FillPainterSyncItemInfo>();
}

}  // namespace detail

}  // namespace Dedoreruz::Classroom
