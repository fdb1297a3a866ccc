#pragma once
// A fruit and a bee of the conveyor activity.
//
// Fruit (a press-and-release item):
//   appear    the body hangs (not simulated) at scale 0; after a delay drawn
//             from [0, 1] s (the engine's generator, at construction) it
//             grows to 1 in 0.5 s (out-back) and only then listens to its
//             surface's pointer down and up; a fruit locked before that
//             never listens
//   input     pointer down / up (first touch or mouse) give the screen
//             position (z = 0) to OnHandlePointerDown / OnHandlePointerUp
//             unless IsDragDisabled (set on watching devices)
//   replay    down: PointerDown, scale 0.9. Up: PointerUp, clicked, Clicked,
//             no more listening, back to scale 1 in 0.1 s (out-back). The
//             fruit raises no drag events; their replays fail
//   Filled    the body falls (simulated, dynamic, layer "Cargo") and a
//             per-frame check runs: resting below y -0.6 (vertical velocity
//             at least -0.1) the first time raises Dropped; at x -5 or less
//             the check ends, the fruit is in the machine (EnteredInMachine)
//             and hides
//   gate      AllowEnterInGate: layer "Rails" (passes the gate), the name
//             suffixed "_AllowEnterInGate"
//   Hide      the body shrinks to 0 in 0.1 s, then the fruit is inactive
//
// Bee: AddTarget queues a fruit and starts on it when it is the only one;
// a flight (0.5 s there, 1 s spraying white to the bee's colour, the fruit
// Filled and dropped from the queue, the next one at once if any, else
// 0.5 s back home).
//
// Every tween is owned by its fruit or bee and runs on unscaled time.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "core/disposable/disposable_base.h"
#include "platform/engine/math/vector3.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/math/conveyor/velmora_conveyor_activity.h"

namespace Halcyra::Velmora::Math::Activities::Conveyor {

class VelmoraConveyorItemController final : public Quarn::Disposable::DisposableBase,
                                            public DraggableControllerEvents {
  SYSTEM_CLASS(VelmoraConveyorItemController, "Halcyra.Velmora.Math.Activities.Conveyor.VelmoraConveyorItemController",
               Quarn::Disposable::DisposableBase, IDraggableController)

 public:
  using ItemEvent = System::Event<VelmoraConveyorItemController&>;
  using SignalEvent = System::Event<>;
  static constexpr float AppearDuration = 0.5f;
  static constexpr float PressedScale = 0.9f;
  static constexpr float ReleaseDuration = 0.1f;
  static constexpr float HideDuration = 0.1f;
  static constexpr float DropHeight = -0.6f;
  static constexpr float RestingVelocity = -0.1f;
  static constexpr float MachineX = -5.0f;
  static constexpr const char* GateSuffix = "_AllowEnterInGate";
  // The physics layers, looked up once.
  static int CargoLayer();
  static int RailsLayer();

  // Takes the fruit instance (owned: disposing destroys it) and hangs it at
  // the position; draws its appear delay.
  VelmoraConveyorItemController(Eng::Handle<VelmoraConveyorItemHierarchy> hierarchy, Eng::Vector3 position);

  bool IsClicked() const { return _isClicked; }
  bool IsInMachine() const { return _isInMachine; }
  bool IsDropped() const { return _dropped; }
  bool IsFilled() const { return _filled; }
  bool IsLocked() const { return _locked; }
  bool IsAllowedInGate() const { return _allowedInGate; }
  // Whether the surface's pointer down and up are listened to.
  bool Listens() const { return _listening; }
  Eng::Vector3 Position() const { return _transform->Position(); }
  Eng::Transform* CenterTransform() const;
  const Eng::Handle<VelmoraConveyorItemHierarchy>& Hierarchy() const { return _hierarchy; }

  ItemEvent& Clicked() { return _clicked; }
  ItemEvent& EnteredInMachine() { return _enteredInMachine; }
  SignalEvent& Dropped() { return _droppedEvent; }

  void OnHandlePointerDown(Eng::Vector3 position) override;
  void OnHandleBeginDrag(Eng::Vector3 position) override;
  void OnHandleDrag(Eng::Vector3 position) override;
  void OnHandleEndDrag(Eng::Vector3 position) override;
  void OnHandlePointerUp(Eng::Vector3 position, bool isDragging) override;

  void Fill(Eng::Color color);
  void Filled();
  void Hide();
  void Lock();
  void AllowEnterInGate();

 private:
  void Listen();
  void StopListening();
  void CheckPosition();

  Eng::Handle<VelmoraConveyorItemHierarchy> _hierarchy;
  Eng::Handle<Eng::Transform> _transform;
  System::SubscriptionPtr _positionChecker;
  bool _isClicked = false;
  bool _isInMachine = false;
  bool _dropped = false;
  bool _filled = false;
  bool _locked = false;
  bool _allowedInGate = false;
  bool _listening = false;
  bool _hidden = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  ItemEvent _clicked;
  ItemEvent _enteredInMachine;
  SignalEvent _droppedEvent;
};

class VelmoraConveyorBeeController final : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(VelmoraConveyorBeeController, "Halcyra.Velmora.Math.Activities.Conveyor.VelmoraConveyorBeeController",
               Quarn::Disposable::DisposableBase)

 public:
  using ItemPtr = std::shared_ptr<VelmoraConveyorItemController>;
  static constexpr float FlyDuration = 0.5f;
  static constexpr float SprayDuration = 1.0f;
  // The animator parameters, hashed once.
  static std::int32_t PaintId();
  static std::int32_t IndexId();

  VelmoraConveyorBeeController(Eng::Handle<VelmoraConveyorBeeHierarchy> hierarchy, std::int32_t index);

  void AddTarget(const ItemPtr& item);
  void TryFill();
  // The fruits waiting, the one being coloured first.
  std::size_t Waiting() const { return _items.size(); }
  Eng::Vector3 StartPosition() const { return _startPosition; }
  const Eng::Handle<VelmoraConveyorBeeHierarchy>& Hierarchy() const { return _hierarchy; }

 private:
  void SetPaint(bool value);
  static void Play(const Eng::Handle<Eng::AudioSource>& source, bool play);

  Eng::Handle<VelmoraConveyorBeeHierarchy> _hierarchy;
  Eng::Handle<Eng::Transform> _transform;
  Eng::Vector3 _startPosition;
  std::deque<ItemPtr> _items;
  Tweening::TweenPtr _move;
  std::uint32_t _flight = 0;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Halcyra::Velmora::Math::Activities::Conveyor
