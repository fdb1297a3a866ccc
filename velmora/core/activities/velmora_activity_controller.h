#pragma once
// The bases of every partner activity kind: a state (run by the level
// context's state machine; sets the scene up and creates the controller)
// and a controller (the activity's logic, with the course's players, the
// heroes, the mistake counters, the completion report and the hooks through
// which a live lesson mirrors it). Also the input-replay contracts of
// interactive items that the partner synchroniser drives.
//
// A kind:
//   class MyState : public VelmoraActivityStateBase<MyDescription> {
//     SYSTEM_CLASS(MyState, "...", VelmoraActivityStateBase<MyDescription>)
//     static void Describe(auto& t) { DescribeState<MyState>(t); }
//     ...
//   };
// DescribeState enters the class in the activity state factory's registry
// under its description type.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/disposable/disposable_base.h"
#include "core/serialization/stream_contract.h"
#include "core/states/simple_state_machine.h"
#include "lessons/platform/sync/state_digest.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_heroes.h"
#include "velmora/core/context/level_velmora_state_context.h"

namespace Halcyra::Velmora {

// --- the sync host: what a live lesson fills (all empty offline) ---

class INetworkSyncHost {
  SYSTEM_INTERFACE(INetworkSyncHost, "Halcyra.Velmora.INetworkSyncHost")

 public:
  using Action = std::function<void()>;
  using CreateFunction = std::function<Eng::Handle<Eng::SceneObject>()>;
  using Packet = Quarn::Serialization::IStreamSerializer::Pointer;
  using EndMessageCallback = std::function<void(std::int32_t, const Packet&)>;
  using RegisterInstantiate = std::function<std::int32_t(CreateFunction)>;
  using InstantiateRPC = std::function<void(std::int32_t, Eng::Handle<Eng::SceneObject>)>;
  using IgnoreSync = std::function<void(Eng::Handle<Eng::Object>)>;
  using AddToSync = std::function<void(std::any)>;
  using SetSyncEnabled = std::function<void(Eng::Handle<Eng::Object>, bool)>;
  using SetCallbackToEndMessage = std::function<void(EndMessageCallback)>;
  using AddToEndMessage = std::function<void(std::int32_t, Packet)>;

  virtual ~INetworkSyncHost() = default;
  virtual bool IsOnline() const = 0;
  virtual void SetIsOnline(bool value) = 0;
  virtual bool IsSlave() const = 0;
  virtual void SetIsSlave(bool value) = 0;
  virtual bool IsMaster() const = 0;
  virtual bool IsOfflineOrMaster() const = 0;
  virtual const Action& NetworkBeforeReset() const = 0;
  virtual void SetNetworkBeforeReset(Action value) = 0;
  virtual const Action& NetworkAfterReset() const = 0;
  virtual void SetNetworkAfterReset(Action value) = 0;
  virtual const IgnoreSync& NetworkIgnoreSync() const = 0;
  virtual void SetNetworkIgnoreSync(IgnoreSync value) = 0;
  virtual const RegisterInstantiate& NetworkRegisterInstantiate() const = 0;
  virtual void SetNetworkRegisterInstantiate(RegisterInstantiate value) = 0;
  virtual const InstantiateRPC& NetworkInstantiateRPC() const = 0;
  virtual void SetNetworkInstantiateRPC(InstantiateRPC value) = 0;
  virtual const AddToSync& NetworkAddToSync() const = 0;
  virtual void SetNetworkAddToSync(AddToSync value) = 0;
  virtual const SetSyncEnabled& NetworkSetSyncEnabled() const = 0;
  virtual void SetNetworkSetSyncEnabled(SetSyncEnabled value) = 0;
  virtual const Action& NetworkIncrementObjectId() const = 0;
  virtual void SetNetworkIncrementObjectId(Action value) = 0;
  virtual const SetCallbackToEndMessage& NetworkSetCallbackToEndMessage() const = 0;
  virtual void SetNetworkSetCallbackToEndMessage(SetCallbackToEndMessage value) = 0;
  virtual const AddToEndMessage& NetworkAddToEndMessage() const = 0;
  virtual void SetNetworkAddToEndMessage(AddToEndMessage value) = 0;
};

class IVelmoraNetworkSyncHost : public virtual INetworkSyncHost {
  SYSTEM_INTERFACE(IVelmoraNetworkSyncHost, "Halcyra.Velmora.IVelmoraNetworkSyncHost", INetworkSyncHost)

 public:
  using AddRoot = std::function<void(Eng::Handle<Eng::SceneObject>)>;
  virtual const AddRoot& AddSceneObjectRoot() const = 0;
  virtual void SetAddSceneObjectRoot(AddRoot value) = 0;
};

class INetworkStateBase {
  SYSTEM_INTERFACE(INetworkStateBase, "Halcyra.Velmora.INetworkStateBase")

 public:
  using SyncRootCreated = std::function<void(INetworkSyncHost&)>;
  virtual ~INetworkStateBase() = default;
  virtual const SyncRootCreated& NetworkOnSyncRootCreated() const = 0;
  virtual void SetNetworkOnSyncRootCreated(SyncRootCreated value) = 0;
};

class IHeroesController {
  SYSTEM_INTERFACE(IHeroesController, "Halcyra.Velmora.IHeroesController")

 public:
  virtual ~IHeroesController() = default;
  virtual void PlayHeroesAnimation(const std::string& name) = 0;
  virtual void AddHeroes(const std::vector<Eng::Handle<VelmoraHeroHierarchy>>& heroes) = 0;
  virtual void AddHeroes(std::shared_ptr<VelmoraHeroController> hero) = 0;
};

// An item the child drags. Replaying an event with what it carried makes
// the item do what that input did, domain events included.
class IDraggableController {
  SYSTEM_INTERFACE(IDraggableController, "Halcyra.Velmora.IDraggableController")

 public:
  using PositionEvent = System::Event<Eng::Vector3>;
  using PointerUpEvent = System::Event<Eng::Vector3, bool>;
  virtual ~IDraggableController() = default;
  virtual bool IsDragDisabled() const = 0;
  virtual void SetIsDragDisabled(bool value) = 0;
  virtual PositionEvent& PointerDown() = 0;
  virtual PositionEvent& BeginDrag() = 0;
  virtual PositionEvent& Drag() = 0;
  virtual PositionEvent& EndDrag() = 0;
  virtual PointerUpEvent& PointerUp() = 0;
  virtual void OnHandlePointerDown(Eng::Vector3 position) = 0;
  virtual void OnHandleBeginDrag(Eng::Vector3 position) = 0;
  virtual void OnHandleDrag(Eng::Vector3 position) = 0;
  virtual void OnHandleEndDrag(Eng::Vector3 position) = 0;
  virtual void OnHandlePointerUp(Eng::Vector3 position, bool isDragging) = 0;
};

// What every draggable controller keeps: its five events and the flag that
// switches its local input off (a controller class derives from it beside
// its base and implements the replay operations).
class DraggableControllerEvents : public virtual IDraggableController {
 public:
  bool IsDragDisabled() const override { return _isDragDisabled; }
  void SetIsDragDisabled(bool value) override { _isDragDisabled = value; }
  PositionEvent& PointerDown() override { return _pointerDownEvent; }
  PositionEvent& BeginDrag() override { return _beginDragEvent; }
  PositionEvent& Drag() override { return _dragEvent; }
  PositionEvent& EndDrag() override { return _endDragEvent; }
  PointerUpEvent& PointerUp() override { return _pointerUpEvent; }

 protected:
  // The replay of an entry this item never raises: only a malformed update
  // can hold one, so it does nothing, and the item's first such replay is
  // logged ("[item] message The replay is ignored."), as a warning; the
  // item's other replayed events go on.
  void IgnoreUnraisedReplay(const char* item, const char* message);

  PositionEvent _pointerDownEvent, _beginDragEvent, _dragEvent, _endDragEvent;
  PointerUpEvent _pointerUpEvent;

 private:
  bool _isDragDisabled = false;
  bool _unraisedReplayLogged = false;
};

class IPointerClickController {
  SYSTEM_INTERFACE(IPointerClickController, "Halcyra.Velmora.IPointerClickController")

 public:
  using PositionEvent = System::Event<Eng::Vector3>;
  virtual ~IPointerClickController() = default;
  virtual bool IsClickDisabled() const = 0;
  virtual void SetIsClickDisabled(bool value) = 0;
  virtual PositionEvent& Click() = 0;
  virtual void OnHandlePointerClick(Eng::Vector3 position) = 0;
};

// --- the controller base ---

// What every controller has whatever its description type.
class VelmoraActivityControllerBase : public Quarn::Disposable::DisposableBase, public virtual IVelmoraNetworkSyncHost {
  SYSTEM_CLASS(VelmoraActivityControllerBase, "Halcyra.Velmora.VelmoraActivityControllerBase",
               Quarn::Disposable::DisposableBase, IVelmoraNetworkSyncHost)

 public:
  using PlaybackPtr = VelmoraSoundPlayer::PlaybackPtr;

  const AddRoot& AddSceneObjectRoot() const override { return _addSceneObjectRoot; }
  void SetAddSceneObjectRoot(AddRoot value) override { _addSceneObjectRoot = std::move(value); }
  bool IsOnline() const override { return _isOnline; }
  void SetIsOnline(bool value) override { _isOnline = value; }
  bool IsSlave() const override { return _isSlave; }
  void SetIsSlave(bool value) override { _isSlave = value; }
  bool IsMaster() const override { return _isOnline && !_isSlave; }
  bool IsOfflineOrMaster() const override { return !_isOnline || IsMaster(); }
  const Action& NetworkBeforeReset() const override { return _beforeReset; }
  void SetNetworkBeforeReset(Action value) override { _beforeReset = std::move(value); }
  const Action& NetworkAfterReset() const override { return _afterReset; }
  void SetNetworkAfterReset(Action value) override { _afterReset = std::move(value); }
  const IgnoreSync& NetworkIgnoreSync() const override { return _ignoreSync; }
  void SetNetworkIgnoreSync(IgnoreSync value) override { _ignoreSync = std::move(value); }
  const RegisterInstantiate& NetworkRegisterInstantiate() const override { return _registerInstantiate; }
  void SetNetworkRegisterInstantiate(RegisterInstantiate value) override { _registerInstantiate = std::move(value); }
  const InstantiateRPC& NetworkInstantiateRPC() const override { return _instantiateRPC; }
  void SetNetworkInstantiateRPC(InstantiateRPC value) override { _instantiateRPC = std::move(value); }
  const AddToSync& NetworkAddToSync() const override { return _addToSync; }
  void SetNetworkAddToSync(AddToSync value) override { _addToSync = std::move(value); }
  const SetSyncEnabled& NetworkSetSyncEnabled() const override { return _setSyncEnabled; }
  void SetNetworkSetSyncEnabled(SetSyncEnabled value) override { _setSyncEnabled = std::move(value); }
  const Action& NetworkIncrementObjectId() const override { return _incrementObjectId; }
  void SetNetworkIncrementObjectId(Action value) override { _incrementObjectId = std::move(value); }
  const SetCallbackToEndMessage& NetworkSetCallbackToEndMessage() const override { return _setCallbackToEndMessage; }
  void SetNetworkSetCallbackToEndMessage(SetCallbackToEndMessage value) override {
    _setCallbackToEndMessage = std::move(value);
  }
  const AddToEndMessage& NetworkAddToEndMessage() const override { return _addToEndMessage; }
  void SetNetworkAddToEndMessage(AddToEndMessage value) override { _addToEndMessage = std::move(value); }

  LevelVelmoraStateContext* LevelContext() const { return _levelContext; }
  IHeroesController* Heroes() const { return _heroes; }
  int Mistakes() const { return _mistakes; }
  int ContinuousMistakes() const { return _continuousMistakes; }

  const std::shared_ptr<VelmoraContextProvider>& VelmoraContext() const { return _levelContext->VelmoraContext(); }
  const std::shared_ptr<VelmoraSoundPlayer>& SoundPlayer() const { return VelmoraContext()->SoundPlayer(); }
  const std::shared_ptr<VelmoraConversationPlayer>& ConversationPlayer() const {
    return VelmoraContext()->ConversationPlayer();
  }
  const Eng::Handle<::Halcyra::Velmora::VelmoraDescription>& VelmoraDescription() const {
    return VelmoraContext()->Description();
  }

  // The description's intro phrases, one after another (owned here).
  PlaybackPtr PlayIntroConversation();
  // Common.Numbers[number] (owned here); outside the list an
  // IndexOutOfRangeException.
  PlaybackPtr PlayNumberConversation(int number);
  // One of the phrases (a reaction's), drawn from the engine's shared
  // generator, played by the conversation player and owned here: the kinds
  // reach it through the same replayed input on every device, in the same
  // order. Its name (empty for a missing clip); none, without a draw, for
  // an empty list.
  std::optional<std::string> PlayRandomPhrase(const std::vector<AudioClipReferencePtr>& phrases);
  // Right: "RightAnswer_1" or "RightAnswer_2" by the engine's generator;
  // wrong: "WrongAnswer_1".
  void PlayHeroesAnimation(bool rightAnswer);
  void PlayHeroesAnimation(const std::string& name);
  void AddMistake() {
    ++_mistakes;
    ++_continuousMistakes;
  }
  void ResetContinuousMistakes() { _continuousMistakes = 0; }
  void InvokeReadyToComplete();
  // Reports the end: successful while Mistakes <= MaxMistakes. Each call
  // reports again.
  void InvokeCompleted();
  void HandlePassButtonClicked() { InvokeCompleted(); }

  // What a person sees of the activity and what decides its result, for
  // comparing the devices of a lesson: "mistakes", then the kind's own
  // fields (AddStateDigest), which follow only from the mirrored input (no
  // timers, no local draws).
  Dedoreruz::Classroom::StateDigest Digest() const;

 protected:
  VelmoraActivityControllerBase() = default;
  // Stores the context and the heroes, listens to the pass button, then
  // OnInit.
  void InitBase(ActivityHandle description, LevelVelmoraStateContext* levelContext, IHeroesController* heroes);
  // The kind's entry point.
  virtual void OnInit() = 0;
  // The kind's fields of the state digest (none in the base).
  virtual void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const { (void)digest; }
  const ActivityHandle& BaseDescription() const { return _description; }

 private:
  ActivityHandle _description;
  LevelVelmoraStateContext* _levelContext = nullptr;
  IHeroesController* _heroes = nullptr;
  int _mistakes = 0;
  int _continuousMistakes = 0;
  bool _isOnline = false;
  bool _isSlave = false;
  AddRoot _addSceneObjectRoot;
  Action _beforeReset;
  Action _afterReset;
  IgnoreSync _ignoreSync;
  RegisterInstantiate _registerInstantiate;
  InstantiateRPC _instantiateRPC;
  AddToSync _addToSync;
  SetSyncEnabled _setSyncEnabled;
  Action _incrementObjectId;
  SetCallbackToEndMessage _setCallbackToEndMessage;
  AddToEndMessage _addToEndMessage;
};

template <class T>
class VelmoraActivityController : public VelmoraActivityControllerBase {
  static_assert(std::is_base_of_v<VelmoraActivityDescription, T>);
  SYSTEM_GENERIC_CLASS(VelmoraActivityController, "Halcyra.Velmora.VelmoraActivityController`1",
                       VelmoraActivityControllerBase)
  SYSTEM_TYPE_ARGUMENTS(T)
  static void Describe(auto& t) { t.Abstract(); }

 public:
  void Init(Eng::Handle<T> description, LevelVelmoraStateContext* levelContext, IHeroesController* heroes) {
    _activityDescription = description;
    InitBase(std::move(description), levelContext, heroes);
  }
  const Eng::Handle<T>& ActivityDescription() const { return _activityDescription; }

 protected:
  VelmoraActivityController() = default;

 private:
  Eng::Handle<T> _activityDescription;
};

// --- the state base ---

// Whether a kind's live lesson mirrors the playing device's copy onto the
// others (every kind but one), or each device plays its own.
enum class Mirroring { Mirrored, None };

class VelmoraActivityStateCommon : public Quarn::Disposable::DisposableBase,
                                   public virtual Quarn::States::ISimpleState,
                                   public virtual IHeroesController,
                                   public virtual INetworkStateBase {
  SYSTEM_CLASS(VelmoraActivityStateCommon, "Halcyra.Velmora.VelmoraActivityStateCommon",
               Quarn::Disposable::DisposableBase, IHeroesController, INetworkStateBase)
  static void Describe(auto& t) { t.Abstract(); }

 public:
  // Every hero in list order sets the trigger.
  void PlayHeroesAnimation(const std::string& name) override;
  // Wraps each hierarchy in a new hero controller, in array order.
  void AddHeroes(const std::vector<Eng::Handle<VelmoraHeroHierarchy>>& heroes) override;
  void AddHeroes(std::shared_ptr<VelmoraHeroController> hero) override;
  const SyncRootCreated& NetworkOnSyncRootCreated() const override { return _syncRootCreated; }
  void SetNetworkOnSyncRootCreated(SyncRootCreated value) override { _syncRootCreated = std::move(value); }

  LevelVelmoraStateContext* LevelContext() const { return _levelContext; }
  const std::shared_ptr<VelmoraContextProvider>& VelmoraContext() const { return _levelContext->VelmoraContext(); }
  const std::vector<std::shared_ptr<VelmoraHeroController>>& HeroControllers() const { return _heroes; }
  // The controller StartActivity made (none before it and once the state is
  // disposed).
  std::shared_ptr<VelmoraActivityControllerBase> Controller() const { return _controller.lock(); }

 protected:
  explicit VelmoraActivityStateCommon(LevelVelmoraStateContext* levelContext) : _levelContext(levelContext) {
    _heroes.reserve(2);
  }
  // Steps 2 and 4 of every Start: the environment (owned, its heroes
  // added) and the sync-root hook.
  Eng::Handle<Eng::SceneObject> InstantiateEnvironment(const Eng::Handle<Eng::SceneObject>& environmentTemplate);
  void NotifySyncRootCreated(INetworkSyncHost& controller) {
    if (_syncRootCreated) _syncRootCreated(controller);
  }
  void SetController(const std::shared_ptr<VelmoraActivityControllerBase>& controller) { _controller = controller; }

 private:
  std::weak_ptr<VelmoraActivityControllerBase> _controller;
  LevelVelmoraStateContext* _levelContext;
  std::vector<std::shared_ptr<VelmoraHeroController>> _heroes;
  SyncRootCreated _syncRootCreated;
};

template <class T>
class VelmoraActivityStateBase : public VelmoraActivityStateCommon {
  static_assert(std::is_base_of_v<VelmoraActivityDescription, T>);
  SYSTEM_GENERIC_CLASS(VelmoraActivityStateBase, "Halcyra.Velmora.VelmoraActivityStateBase`1",
                       VelmoraActivityStateCommon)
  SYSTEM_TYPE_ARGUMENTS(T)
  static void Describe(auto& t) { t.Abstract(); }

 public:
  using DescriptionType = T;
  VelmoraActivityStateBase(Eng::Handle<T> description, LevelVelmoraStateContext* levelContext)
      : VelmoraActivityStateCommon(levelContext), _description(std::move(description)) {}
  const Eng::Handle<T>& Description() const { return _description; }

  // Enters a state class in the activity state factory's registry (call
  // from its Describe); the factory takes only classes whose direct base is
  // a VelmoraActivityStateBase.
  template <class S>
  static void DescribeState(auto& t) {
    static_assert(std::is_base_of_v<VelmoraActivityStateBase<T>, S>);
    t.AddAttribute(System::MakeAttribute<VelmoraActivityStateAttribute>(
        std::type_index(typeid(T)),
        [](const ActivityHandle& description,
           LevelVelmoraStateContext* context) -> std::shared_ptr<Quarn::States::ISimpleState> {
          return std::make_shared<S>(description.template As<T>(), context);
        }));
  }

  // The set-up every kind performs, in this order: ActivityStarted; the
  // environment (owned, heroes added); the controller from the object
  // template (owned); the sync-root hook; the controller's Init. A kind that
  // takes no part in online mirroring (Mirroring::None) never hands its
  // controller to the sync host: its hooks stay empty, IsOnline and IsSlave
  // false, and in a live lesson each device plays it from its own input.
  template <class C>
  std::shared_ptr<C> StartActivity(const std::string& environmentPath, const std::string& objectPath,
                                   const std::function<std::shared_ptr<C>(const Eng::Handle<Eng::SceneObject>&)>& create,
                                   Mirroring mirroring = Mirroring::Mirrored) {
    VelmoraContext()->Signals()->SendActivityStarted(_description);
    InstantiateEnvironment(LevelContext()->template LoadAsset<Eng::SceneObject>(environmentPath));
    auto objectTemplate = LevelContext()->template LoadAsset<Eng::SceneObject>(objectPath);
    auto controller = AddDisposable(create(objectTemplate));
    SetController(controller);
    if (mirroring == Mirroring::Mirrored) NotifySyncRootCreated(*controller);
    controller->Init(_description, LevelContext(), this);
    return controller;
  }

 private:
  Eng::Handle<T> _description;
};

}  // namespace Halcyra::Velmora
