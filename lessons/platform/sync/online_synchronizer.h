#pragma once
// The activity state synchroniser: carries the state of a running
// activity's interactive components from the playing device to every
// watching device, one frame per serialization tick of the room service.
//
// It is the observed component of the networked object "OnlineSync" that
// the playing device creates once per lesson, so the room service asks the
// playing device to write and every other device to read. On creation it
// becomes the Synchronizer of the current application state, which must be
// an IsCantovelGameState; until the first activity reset gives it that
// state, ticks and frames do nothing.
//
// The frame (values of the room service's per-tick stream, in this order):
//   int32 session index            resets so far on the writer (left out
//                                  by a kind whose watchers read every
//                                  frame at once, FramesCarrySessionIndex)
//   int32 n, n x (int32 function index, int32 id)   objects created
//   int32 m, m x (bool alive, int32 id, payload when alive)   the items
//   int32 k, k x (int32 key, bytes)  end messages, each one serialised
//                                    message of the stream serializer
// Only the playing device's items write payloads and only the watchers'
// items read them.
//
// A tick is peer input. Every count is bounded by the values left in the
// tick (and by a sane maximum); an unknown item id or creation index, a
// count out of bounds, or a value of another kind than expected stops the
// reading of that tick with a log line: what was read before it has been
// applied, nothing after it is. Items read their payload completely before
// they keep any of it. A bad end message is dropped with a log line and
// the others are kept. Non-finite floats are dropped by the item kinds.
//
// Reset sessions. Every device resets an activity the same number of times
// in the same order (BeforeReset / AfterReset hooks of the activity). A
// frame of a later session than the reader's is held back and read after
// the reader's next reset (still later: kept for the one after); a frame of
// an earlier session can never apply and is dropped.
//
// Nothing waits in silence. Frames held back open a peer wait (peer_wait.h)
// whose bound runs from the first one (the playing device has moved on):
// when this device has not read them 30 s later, or more than
// kMaxHeldBackFrames would wait, the lesson ends in the check-connection
// error; the overflow is logged once, not once a tick. Frames of an earlier
// session while this device's activity is live open a wait too: a playing
// device that stays behind this device's reset for 30 s is not coming (the
// two copies judged differently).
//
// Ids. The object id counter (first id 1, never going back) is shared by
// created objects, hand registrations and the collection after each reset;
// watchers find an item by its id alone, so every device registers the
// same objects in the same order. After a reset the list holds the
// high-priority items registered during the reset, then the collected
// components, then the other items registered during the reset.
//
// Derived synchronisers (one per lesson kind) decide what is collected
// after each reset (OnCollectObjects, with CollectSyncObjects over their
// roots) and what AddToSync accepts.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/network/network_pipe.h"
#include "core/serialization/stream_contract.h"
#include "engine/engine_util.h"
#include "engine/behaviours/draggable_object.h"
#include "lessons/platform/app/peer_wait.h"
#include "lessons/platform/network/room_observed_behaviour.h"
#include "lessons/platform/sync/cantovel_game_state.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/room/serialization_stream.h"
#include "platform/runtime/event.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz::Classroom {

class OnlineSynchronizer : public Network::RoomObservedBehaviour {
  SYSTEM_CLASS(OnlineSynchronizer, "Dedoreruz.Classroom.OnlineSynchronizer", Network::RoomObservedBehaviour)

 public:
  class SyncItemInfo;
  template <class T>
  class SyncComponentItemInfo;
  // An item bound to a plain object.
  template <class T>
  class SyncItemInfoOf;
  class SimpleSyncItemInfo;
  class BaseDraggableSyncItemInfo;
  class Vector3Lerp;

  enum class DragState : std::int32_t { None = 0, Begin = 1, End = 2, Drag = 3 };

  using StatePtr = std::shared_ptr<States::IsCantovelGameState>;
  using ItemPtr = std::shared_ptr<SyncItemInfo>;
  using Packet = Quarn::Serialization::IStreamSerializer::Pointer;
  using CreateFunction = std::function<Eng::Handle<Eng::SceneObject>()>;
  using EndMessageCallback = std::function<void(std::int32_t key, const Packet& packet)>;

  // The largest count a tick may announce for anything (creations, items,
  // end messages, an item's entries), whatever the values left allow; also
  // the most end messages that wait for the callback (the oldest go first).
  static constexpr std::int32_t kMaxCount = 4096;
  // Frames held back at most (for a later reset of this device, or for
  // items it has not registered yet): well over what the playing device
  // sends in the peer-wait bound (30 s at the room's 10 ticks a second).
  // One more cannot be kept without losing input: the lesson cannot follow.
  static constexpr std::size_t kMaxHeldBackFrames = 1024;

  static void Describe(auto& t) {
    t.Field("_resetSessionIndex", &OnlineSynchronizer::_resetSessionIndex,
            {.access = System::MemberAccess::Private})
        .Field("_syncObjectId", &OnlineSynchronizer::_syncObjectId, {.access = System::MemberAccess::Private})
        .Property("IsAfterReset", &OnlineSynchronizer::IsAfterReset);
  }

  OnlineSynchronizer();
  ~OnlineSynchronizer() override;

  // The online lesson state of the current activity (none before the first
  // reset, or once that state is gone).
  StatePtr LessonGameStateOnline() const { return _lessonGameStateOnline.lock(); }
  const Eng::Handle<Eng::Object>& Activity() const { return _activity; }
  // False from the start of a reset until its end (and after an unload).
  bool IsAfterReset() const { return _isAfterReset; }
  std::int32_t ResetSessionIndex() const { return _resetSessionIndex; }
  // The next sync object id.
  std::int32_t SyncObjectId() const { return _syncObjectId; }
  // The registered items, in frame order.
  const std::vector<ItemPtr>& SyncedObjects() const { return _syncedObjects; }
  std::size_t HeldBackFrameCount() const { return _bufferedReadStreams.size(); }
  std::size_t CreateFunctionCount() const { return _createFunctions.size(); }

  // --- registration and creation ---------------------------------------------
  // Appends a creation function; its index is the count before adding.
  std::int32_t OnRegisterInstantiateRPC(CreateFunction function);
  // On the playing device only: the object gets the next id, is announced in
  // the next frame and is registered. Elsewhere nothing happens.
  void OnInstantiateRPC(std::int32_t functionIndex, Eng::Handle<Eng::SceneObject> object);
  // Registers an object created at run time under an id: a draggable in its
  // hierarchy gets a draggable item, anything else an item without payload
  // bound to its transform. During a reset the object also goes on the
  // ignore list, so the collection that ends the reset skips it.
  virtual void OnInstantiateSyncObject(Eng::Handle<Eng::SceneObject> object, std::int32_t id);
  // Collection skips the object (a component, or a scene object with
  // everything on it).
  void OnIgnoreNetworkSync(Eng::Handle<Eng::Object> object);
  void OnIncrementObjectId() { ++_syncObjectId; }
  // The first item bound to that very object stops (false) or resumes
  // (true) recording; nothing without such an item.
  void OnSetSyncEnabled(Eng::Handle<Eng::Object> object, bool isEnabled);
  // Registration by hand of an object the collection does not find; the
  // base accepts nothing.
  virtual void AddToSync(const std::any& object) { (void)object; }

  // Every T in the root's hierarchy (inactive ones included, hierarchy
  // order) that the predicate (when given) accepts and that is not ignored
  // (itself or its scene object) gets an item from create() with the next
  // id, initialised with the lesson state and the component.
  template <class T>
  void CollectSyncObjects(Eng::SceneObject* root,
                          const std::function<std::shared_ptr<SyncComponentItemInfo<T>>()>& create,
                          const std::function<bool(T&)>& predicate = nullptr);

  // --- resets and unloading ---------------------------------------------------
  // A new session: the room client's queue flushed (not at the first reset),
  // the state and activity kept, every item cleared and dropped, and the
  // activity's pipes bound to the lesson object once per activity object.
  virtual void OnBeforeActivityReset(StatePtr state, Eng::Handle<Eng::Object> activity);
  // Collection (OnCollectObjects) behind the high-priority items registered
  // during the reset, the others behind it; then the held-back frames.
  void OnAfterActivityReset();
  // Held-back frames dropped, every item cleared and dropped, the activity's
  // pipes taken off the lesson object.
  void OnUnloadActivity(Eng::Handle<Eng::Object> activity);

  // --- end messages -----------------------------------------------------------
  // Travels at the end of the next frame.
  void AddToEndMessage(std::int32_t key, Packet packet);
  void SetCallbackToEndMessage(EndMessageCallback callback) { _callback = std::move(callback); }
  std::size_t QueuedEndMessageCount() const { return _endMessages.size(); }

  // --- per tick ---------------------------------------------------------------
  void OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo& info) override;

  // Logs a line under the synchroniser's prefix (warning level).
  static void LogLine(const std::string& text);

  // On a watching device: what the frames read so far carry is applied now
  // (the watchers' half of the per-frame update), so that a check made in
  // the same frame as the reading sees it. Nothing on the playing device.
  // A tick read while an earlier one waits to be applied is read after that
  // one is applied: ticks that arrive together (a watcher that lags) are
  // replayed tick by tick, in the order the playing device made them, also
  // across items (the frames held back for a reset are read together).
  void ApplyReceived();

  // For observers that follow the frames (the lesson tests and the demo
  // compare the devices' states frame by frame): raised with the frame's
  // values after this device wrote one, and after it read one through to
  // its end (not for a frame held back, dropped or stopped). The values are
  // copied only while someone listens.
  System::Event<const Net::ValueArray&> FrameWritten;
  System::Event<const Net::ValueArray&> FrameRead;

 protected:
  // The on-creation handler: becomes the current state's Synchronizer.
  void Awake() override;
  // Each frame: the playing device's items' UpdateOnMaster, or the watchers'
  // UpdateOnSlave followed by the end messages received.
  void Update() override;
  // The derived synchroniser registers the activity's components.
  virtual void OnCollectObjects() {}
  // Whether frames lead with the reset session index (and a reader holds
  // back a frame of a later session). A kind whose watchers read every
  // frame at once, whatever reset it was written after, says no.
  virtual bool FramesCarrySessionIndex() const { return true; }
  // Gives the item the next id, initialises it and appends it.
  void Register(const ItemPtr& item, const std::any& object);

 public:
  // On the playing device, before an item records an input event that a
  // watcher replays: watchers replay a tick item by item in list order, so
  // when an item later in the list already holds an event of this tick, the
  // tick is written now and the new event starts the next one. Input made
  // on several items within one tick is replayed in the order it was made.
  void KeepInputOrder(const SyncItemInfo& item);

 private:
  struct GoCreation {
    std::int32_t FunctionIndex = 0;
    Eng::Handle<Eng::SceneObject> Object;
    std::int32_t Id = 0;
  };
  struct HeldBackFrame {
    Net::ValueArray Values;
    Net::MessageInfo Info;
  };
  // Why frames wait on this device: a later reset of the playing device, or
  // items the playing device registered that this device has not yet.
  enum class HoldCause { LaterReset, UnregisteredItem };

  bool IsIgnored(const Eng::Component& component) const;
  // Appends a frame to those that wait (see kMaxHeldBackFrames); `waitsFor`
  // names what they wait for.
  void HoldBack(Net::ValueArray values, const Net::MessageInfo& info, HoldCause cause, const std::string& waitsFor);
  // The held-back frames were read again: the wait ends once none is left.
  void AfterHeldBackRead(bool progress);
  void WriteFrame(Net::SerializationStream& stream, const Net::MessageInfo& info, const StatePtr& state);
  void ReceiveFrame(Net::SerializationStream& stream, const Net::MessageInfo& info);
  void ReadFrame(Net::SerializationStream& stream, const Net::MessageInfo& info);
  void UpdateEndMessages();
  void ClearItems();
  Quarn::Network::INetworkPipeService* LessonPipeService(const StatePtr& state) const;

  std::weak_ptr<States::IsCantovelGameState> _lessonGameStateOnline;
  Eng::Handle<Eng::Object> _activity;
  std::int32_t _resetSessionIndex = 0;
  std::int32_t _syncObjectId = 1;
  std::vector<ItemPtr> _syncedObjects;
  bool _isAfterReset = false;
  // A tick has been read and not applied yet; the frames held back for a
  // later session are being read (at the end of its reset).
  bool _tickToApply = false;
  bool _readingHeldBack = false;
  // The list position of the last item that recorded input since the last
  // tick written (-1 for none).
  std::ptrdiff_t _lastInputItem = -1;
  Eng::Handle<Eng::Object> _activityCollectedPipes;
  std::vector<HeldBackFrame> _bufferedReadStreams;
  // The peer waits a watcher's frames make (peer_wait.h): frames held back
  // for this device (their bound runs from the first); the playing device's
  // frames are of an earlier reset than this device's while its activity is
  // live (it is not where this device is, and never comes while the copies
  // disagree).
  ::Lessons::PeerWait _heldBackWait;
  ::Lessons::PeerWait _aheadWait;
  // The held-back frames passed their bound (logged once; every frame that
  // would wait is dropped until the next reset).
  bool _heldBackOverflow = false;
  std::vector<Eng::Handle<Eng::Object>> _syncIgnoredObject;
  std::vector<CreateFunction> _createFunctions;
  std::vector<GoCreation> _goCreations;
  std::vector<std::pair<std::int32_t, Packet>> _endMessages;
  EndMessageCallback _callback;
};

// A frame that cannot be read on (an unknown id, a count out of bounds).
class SyncFrameException : public System::FormatException {
 public:
  using System::FormatException::FormatException;
};

// Reading helpers for the item kinds' payloads.
namespace SyncRead {
// An int32 count of entries of `valuesPerEntry` values each: negative reads
// as none; more than the values left allow, or more than kMaxCount, is a
// SyncFrameException.
std::int32_t Count(Net::SerializationStream& stream, int valuesPerEntry);
// Throws SyncFrameException unless 0 <= value <= max.
std::int32_t Bounded(std::int32_t value, std::int32_t max, const char* what);
bool IsFinite(float value);
bool IsFinite(const Eng::Vector3& value);
Eng::Vector3 ToEngine(const Net::Vec3& value);
Net::Vec3 ToNet(const Eng::Vector3& value);
}  // namespace SyncRead

// ------------------------------------------------------------ item base

// One registered item: a bound object, its id (equal on every device), and
// what travels for it. On the playing device (IsSending) the item records
// its object's changes and writes them; on the others it reads them and
// applies or replays them each frame, with the object's own input off.
class OnlineSynchronizer::SyncItemInfo : public std::enable_shared_from_this<SyncItemInfo> {
  SYSTEM_CLASS(SyncItemInfo, "Dedoreruz.Classroom.OnlineSynchronizer+SyncItemInfo", System::Object)

 public:
  SYSTEM_TYPE_ROOT()
  virtual ~SyncItemInfo();

  // Set by OnSetSyncEnabled: the item kinds record nothing while it is set.
  bool IsDisabled = false;
  std::int32_t ID = 0;

  // The bound object's identity (its most-derived address; none once
  // nothing is bound).
  virtual const void* Object() const = 0;
  // Items that keep their place in front at a reset.
  virtual bool IsHighPriority() const { return false; }
  virtual bool IsAlive() const = 0;
  // Stores the state; the kinds bind the object.
  virtual void Init(const StatePtr& state, const std::any& obj);
  // The payload, written or read.
  virtual void OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo& info) = 0;
  virtual void UpdateOnMaster() {}
  virtual void UpdateOnSlave() {}
  // Undoes Init (subscriptions, input switched off).
  virtual void Clear() {}
  // The writer reported the object gone.
  virtual void Destroy() {}
  // IsDisabled has just changed (OnSetSyncEnabled).
  virtual void OnSyncEnabledChanged() {}

  // This device plays (false once the state is gone).
  bool IsSending() const;
  StatePtr LessonGameStateOnline() const { return _lessonGameStateOnline.lock(); }

  static void Describe(auto& t) {
    t.Abstract().Field("IsDisabled", &SyncItemInfo::IsDisabled).Field("ID", &SyncItemInfo::ID);
  }

 protected:
  SyncItemInfo() = default;
  // Keeps a subscription until Unsubscribe (or the item goes).
  void Keep(System::SubscriptionPtr subscription) { _subscriptions.push_back(std::move(subscription)); }
  void Unsubscribe();
  bool HasSubscriptions() const { return !_subscriptions.empty(); }
  // A handler that runs while this item exists.
  template <class Self, class... Args>
  std::function<void(Args...)> Bind(void (Self::*method)(Args...)) {
    std::weak_ptr<SyncItemInfo> weak = weak_from_this();
    return [weak, method](Args... args) {
      if (auto self = weak.lock()) (static_cast<Self*>(self.get())->*method)(args...);
    };
  }
  // Logs a line naming the item.
  void Log(const std::string& text) const;
  // Before recording an input event the watchers replay (the synchroniser's
  // KeepInputOrder).
  void KeepInputOrder() const;

  std::weak_ptr<States::IsCantovelGameState> _lessonGameStateOnline;

 private:
  friend class OnlineSynchronizer;
  std::vector<System::SubscriptionPtr> _subscriptions;
  Eng::Handle<OnlineSynchronizer> _synchronizer;
};

namespace detail {
// The engine object an Init argument names: a handle of any engine type or
// a raw engine pointer; none for anything else.
Eng::Object* EngineObjectOf(const std::any& obj);
}  // namespace detail

// An item bound to an engine component T: alive while the component
// exists; Destroy destroys the component's scene object.
template <class T>
class OnlineSynchronizer::SyncComponentItemInfo : public SyncItemInfo {
  SYSTEM_GENERIC_CLASS(SyncComponentItemInfo, "Dedoreruz.Classroom.OnlineSynchronizer+SyncComponentItemInfo`1",
                       SyncItemInfo)
  SYSTEM_TYPE_ARGUMENTS(T)

 public:
  SYSTEM_TYPE_OVERRIDE()
  Eng::Handle<T> Component;

  const void* Object() const override { return Component ? dynamic_cast<const void*>(Component.Get()) : nullptr; }
  bool IsAlive() const override { return Component.IsAlive(); }
  // The object must be a T (InvalidCastException otherwise).
  void Init(const StatePtr& state, const std::any& obj) override {
    SyncItemInfo::Init(state, obj);
    auto* typed = dynamic_cast<T*>(detail::EngineObjectOf(obj));
    if (!typed) throw System::InvalidCastException("Specified cast is not valid.");
    Component = Eng::Handle<T>(typed);
  }
  void Destroy() override {
    Quarn::Engine::EngineUtil::DestroyWithSceneObject(Component);
  }

  static void Describe(auto& t) { t.Abstract(); }
};

// An item bound to a plain object T (held weakly when it is a shared
// object, by handle when it is an engine object): alive until Destroy.
template <class T>
class OnlineSynchronizer::SyncItemInfoOf : public SyncItemInfo {
  SYSTEM_GENERIC_CLASS(SyncItemInfoOf, "Dedoreruz.Classroom.OnlineSynchronizer+SyncItemInfo`1", SyncItemInfo)
  SYSTEM_TYPE_ARGUMENTS(T)

 public:
  SYSTEM_TYPE_OVERRIDE()
  static constexpr bool kEngineObject = std::is_base_of_v<Eng::Object, T>;
  using Held = std::conditional_t<kEngineObject, Eng::Handle<T>, std::weak_ptr<T>>;

  T* Bound() const {
    if constexpr (kEngineObject) {
      return _object.Get();
    } else {
      auto locked = _object.lock();
      return locked.get();
    }
  }
  const void* Object() const override {
    T* bound = Bound();
    if constexpr (std::is_polymorphic_v<T>) {
      return bound ? dynamic_cast<const void*>(bound) : nullptr;
    } else {
      return bound;
    }
  }
  bool IsAlive() const override { return !_isDestroyed; }
  // The object must be a T (InvalidCastException otherwise).
  void Init(const StatePtr& state, const std::any& obj) override {
    SyncItemInfo::Init(state, obj);
    if constexpr (kEngineObject) {
      auto* typed = dynamic_cast<T*>(detail::EngineObjectOf(obj));
      if (!typed) throw System::InvalidCastException("Specified cast is not valid.");
      _object = Eng::Handle<T>(typed);
    } else {
      const auto* shared = std::any_cast<std::shared_ptr<T>>(&obj);
      if (!shared || !*shared) throw System::InvalidCastException("Specified cast is not valid.");
      _object = *shared;
    }
  }
  void Destroy() override { _isDestroyed = true; }

  static void Describe(auto& t) { t.Abstract().Field("_isDestroyed", &SyncItemInfoOf::_isDestroyed); }

 protected:
  Held _object;
  bool _isDestroyed = false;
};

// Any component: no payload. Only the alive flag and the id travel, so a
// watching device learns that the object is gone and destroys its copy.
class OnlineSynchronizer::SimpleSyncItemInfo : public SyncComponentItemInfo<Eng::Component> {
  SYSTEM_CLASS(SimpleSyncItemInfo, "Dedoreruz.Classroom.OnlineSynchronizer+SimpleSyncItemInfo",
               SyncComponentItemInfo<Eng::Component>)

 public:
  SYSTEM_TYPE_OVERRIDE()
  void OnRoomSerializeView(Net::SerializationStream&, const Net::MessageInfo&) override {}
};

// Watcher-side smoother: each Update moves the value its getter reads toward
// Target by critically damped smoothing (0.1 s, no speed limit, the frame's
// delta) through its setter, and snaps to Target once the speed falls below
// 0.01.
class OnlineSynchronizer::Vector3Lerp {
  SYSTEM_CLASS(Vector3Lerp, "Dedoreruz.Classroom.OnlineSynchronizer+Vector3Lerp", System::Object)

 public:
  static constexpr float kSmoothTime = 0.1f;
  static constexpr float kSnapSpeed = 0.01f;

  Eng::Vector3 Target;
  std::function<Eng::Vector3()> Get;
  std::function<void(Eng::Vector3)> Set;

  void Update();
  const Eng::Vector3& Velocity() const { return _velocity; }

  static void Describe(auto& t) {
    t.Field("Target", &Vector3Lerp::Target).Field("_velocity", &Vector3Lerp::_velocity,
                                                 {.access = System::MemberAccess::Private});
  }

 private:
  Eng::Vector3 _velocity;
};

// A draggable: the playing device records each begin, drag and end with the
// object's world position and sends them once; a watcher replays them: the
// begin puts the object there at once and replays the drag start, drags
// move the target that the object glides toward, the end puts it there at
// once and replays the drag end. The watcher's own component is disabled.
class OnlineSynchronizer::BaseDraggableSyncItemInfo
    : public SyncComponentItemInfo<Halcyra::Lib::Util::BaseDraggableObject> {
  SYSTEM_CLASS(BaseDraggableSyncItemInfo, "Dedoreruz.Classroom.OnlineSynchronizer+BaseDraggableSyncItemInfo",
               SyncComponentItemInfo<Halcyra::Lib::Util::BaseDraggableObject>)

 public:
  SYSTEM_TYPE_OVERRIDE()
  struct EventInfo {
    DragState Drag = DragState::None;
    Eng::Vector3 Position;
  };

  void Init(const StatePtr& state, const std::any& obj) override;
  void OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo& info) override;
  void UpdateOnSlave() override;
  void Clear() override;

  DragState CurrentDragState() const { return _currentDragState; }
  const std::vector<EventInfo>& Events() const { return _events; }
  const std::shared_ptr<Vector3Lerp>& PositionLerp() const { return _positionLerp; }

 private:
  void Record(DragState state);
  void OnDrag(Halcyra::Lib::Util::BaseDraggableObject*) { Record(DragState::Drag); }
  void OnBeginDrag(Halcyra::Lib::Util::BaseDraggableObject*) { Record(DragState::Begin); }
  void OnEndDrag(Halcyra::Lib::Util::BaseDraggableObject*) { Record(DragState::End); }

  DragState _currentDragState = DragState::None;
  std::vector<EventInfo> _events;
  std::shared_ptr<Vector3Lerp> _positionLerp;
  bool _disabledInput = false;
};

// ------------------------------------------------------------ templates

template <class T>
void OnlineSynchronizer::CollectSyncObjects(Eng::SceneObject* root,
                                            const std::function<std::shared_ptr<SyncComponentItemInfo<T>>()>& create,
                                            const std::function<bool(T&)>& predicate) {
  if (!root || !create) return;
  for (const auto& component : root->GetComponentsInChildren<T>(true)) {
    if (!component) continue;
    if (predicate && !predicate(*component)) continue;
    if (IsIgnored(*component)) continue;
    Register(create(), Eng::Handle<Eng::Object>(component));
  }
}

namespace detail {
void RegisterSyncTypes(System::ModuleBuilder& module);
}

}  // namespace Dedoreruz::Classroom
