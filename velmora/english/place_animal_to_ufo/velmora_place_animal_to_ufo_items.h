#pragma once
// The animals and UFOs of the place-animal-to-UFO activity.
//
// An animal takes its pointer input through the draggable controller's
// operations (the local input calls them); the kind is not mirrored, so no
// other device's input is replayed on it.
//
//   input        press: a move stops, Taken, held, drawn at start + 500.
//                Begin, drag and end (while held): the body moves by the
//                pointer's movement. Release (while held): a tap flies back
//                (Return), a drag raises Dropped. No lock
//   AttachToUfo  no more input, the speaker hides in 0.7 s; the body flies to
//                the seat in 0.5 s (following it), scaling to 0.9 in 0.4 s
//                and, together with it, to 0.8 in 0.1 s; then the activity's
//                attach handler
//   Return       back to the start in 0.5 s, then drawn at the start order
//   Hide         no more input, the speaker hides in 0.7 s, the body scales
//                to zero in 0.5 s
//   GetCopy      the hint's ghost: a copy at the animal's place that cannot
//                be dragged, drawn at start + 4000, without its speaker;
//                DoFade sets the sticker's alpha to 0.5 x the value and every
//                mesh renderer's to 0.75 x
//
// A UFO: IsOver (its zone holds the point), Place (busy, the body seated
// under the seat keeping its world position, the circle off, "Busy"),
// FlyAway ("Fly").
#include <functional>
#include <memory>
#include <string>

#include "core/disposable/disposable_base.h"
#include "core/disposable/disposable_token.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/camera.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/english/place_animal_to_ufo/velmora_place_animal_to_ufo_activity.h"

namespace Halcyra::Velmora::English::Activities::PlaceAnimalToUfo {

class VelmoraPlaceAnimalToUfoItemController;

class VelmoraPlaceAnimalToUfoUfoController : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(VelmoraPlaceAnimalToUfoUfoController,
               "Halcyra.Velmora.English.Activities.PlaceAnimalToUfo.VelmoraPlaceAnimalToUfoUfoController",
               Quarn::Disposable::DisposableBase)

 public:
  static constexpr const char* BusyTrigger = "Busy";
  static constexpr const char* FlyTrigger = "Fly";

  explicit VelmoraPlaceAnimalToUfoUfoController(Eng::Handle<VelmoraPlaceAnimalToUfoUfoHierarchy> hierarchy);

  bool IsBusy() const { return _busy; }
  // The seat's world position.
  Eng::Vector3 Position() const;
  bool IsOver(Eng::Vector2 point) const;
  void Place(VelmoraPlaceAnimalToUfoItemController& animal);
  void FlyAway();
  const Eng::Handle<VelmoraPlaceAnimalToUfoUfoHierarchy>& Hierarchy() const { return _hierarchy; }

 private:
  Eng::Handle<VelmoraPlaceAnimalToUfoUfoHierarchy> _hierarchy;
  bool _busy = false;
};

class VelmoraPlaceAnimalToUfoItemController : public Quarn::Disposable::DisposableBase,
                                              public DraggableControllerEvents {
  SYSTEM_CLASS(VelmoraPlaceAnimalToUfoItemController,
               "Halcyra.Velmora.English.Activities.PlaceAnimalToUfo.VelmoraPlaceAnimalToUfoItemController",
               Quarn::Disposable::DisposableBase, IDraggableController)

 public:
  using ItemEvent = System::Event<VelmoraPlaceAnimalToUfoItemController&>;
  using Ufo = VelmoraPlaceAnimalToUfoUfoController;
  static constexpr int HeldOrder = 500;
  static constexpr int CopyOrder = 4000;
  static constexpr float MoveDuration = 0.5f;
  static constexpr float AttachDuration = 0.5f;
  static constexpr float AttachScale = 0.9f;
  static constexpr float AttachScaleDuration = 0.4f;
  static constexpr float AttachPinchScale = 0.8f;
  static constexpr float AttachPinchDuration = 0.1f;
  static constexpr float SpeakerHideDuration = 0.7f;
  static constexpr float ShrinkDuration = 0.5f;
  static constexpr float SeatedDuration = 3.0f;
  static constexpr const char* ActionTrigger = "Action";

  // The start and its draw order are taken from the body as it is now; the
  // speaker button is shown from the start and says its clip.
  VelmoraPlaceAnimalToUfoItemController(Eng::Handle<VelmoraPlaceAnimalToUfoItemHierarchy> hierarchy, bool isTarget,
                                        std::shared_ptr<VelmoraConversationPlayer> conversationPlayer,
                                        Eng::Handle<Eng::Camera> camera);

  // The same, shared (made out of line: g++ 12 misreads the inlined
  // construction at the call site as out of bounds).
  static std::shared_ptr<VelmoraPlaceAnimalToUfoItemController> Create(
      Eng::Handle<VelmoraPlaceAnimalToUfoItemHierarchy> hierarchy, bool isTarget,
      std::shared_ptr<VelmoraConversationPlayer> conversationPlayer, Eng::Handle<Eng::Camera> camera);

  ItemEvent Taken;
  ItemEvent Dropped;
  ItemEvent Completed;
  // Called once the body reached the seat (the activity decides).
  std::function<void(VelmoraPlaceAnimalToUfoItemController&, Ufo&)> AttachCompleted;

  Eng::Transform* Transform() const { return _transform.Get(); }
  Eng::Vector3 Position() const;
  Eng::Vector3 StartPosition() const { return _startPosition; }
  int StartSortingOrder() const { return _startSortingOrder; }
  int SortingOrder() const;
  bool IsTarget() const { return _isTarget; }
  bool AttachedToUfo() const { return _attachedToUfo; }
  bool IsCompleted() const { return _completed; }
  bool IsHeld() const { return _drag; }
  bool IsHidden() const { return _hidden; }
  bool IsSeated() const { return _seated; }
  const Eng::Handle<VelmoraPlaceAnimalToUfoItemHierarchy>& Hierarchy() const { return _hierarchy; }
  const std::shared_ptr<SpeakerButtonController>& SpeakerButton() const { return _speakerButton; }

  void AttachToUfo(Ufo& ufo);
  // After the attach, by the activity: a right animal seated (3 s, then
  // Completed), a wrong one shrinking (Completed at once).
  void Seat(Ufo& ufo);
  void Vanish();
  void Return();
  void Hide();
  Eng::Handle<Eng::SceneObject> GetCopy() const;
  static void DoFade(const Eng::Handle<Eng::SceneObject>& copy, float alpha);

  // --- IDraggableController (world points) ---
  void OnHandlePointerDown(Eng::Vector3 position) override;
  void OnHandleBeginDrag(Eng::Vector3 position) override { OnHandleDrag(position); }
  void OnHandleDrag(Eng::Vector3 position) override;
  void OnHandleEndDrag(Eng::Vector3 position) override { OnHandleDrag(position); }
  void OnHandlePointerUp(Eng::Vector3 position, bool isDragging) override;

 private:
  void Subscribe();
  void UnSubscribe();
  Eng::Vector3 WorldPoint(const Eng::PointerEventDataPtr& e) const;
  void OnLocalPointerDown(const Eng::PointerEventDataPtr& e);
  void OnLocalDrag(const Eng::PointerEventDataPtr& e);
  void OnLocalPointerUp(const Eng::PointerEventDataPtr& e);
  void SetSortingOrder(int order);
  void ShrinkToZero();

  Eng::Handle<VelmoraPlaceAnimalToUfoItemHierarchy> _hierarchy;
  std::shared_ptr<VelmoraConversationPlayer> _conversationPlayer;
  Eng::Handle<Eng::Camera> _camera;
  Eng::Handle<Eng::Transform> _transform;
  std::shared_ptr<SpeakerButtonController> _speakerButton;
  Quarn::Disposable::DisposableToken<> _move;
  Eng::Vector3 _startPosition;
  int _startSortingOrder = 0;
  Eng::Vector3 _lastPointerPosition;
  bool _drag = false;
  bool _isTarget;
  bool _attachedToUfo = false;
  bool _completed = false;
  bool _hidden = false;
  bool _seated = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Halcyra::Velmora::English::Activities::PlaceAnimalToUfo
