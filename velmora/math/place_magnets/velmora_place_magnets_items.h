#pragma once
// The cells and magnets of the place-magnets activity.
//
// A magnet is a draggable controller with screen positions: its handlers
// raise the pointer's screen point and each replay entry converts it with
// the course camera, so a watching device converts the same points with its
// own camera.
//
//   press     PointerDown, Taken; the magnet held at the pointer's world
//             point, drawn at the base order + 30, the take sound
//   drag      Drag; while held, the magnet moves by the pointer's movement
//   release   PointerUp; while held: drawn at base + 20, Dropped with the
//             last pointer point, no longer held, every handler removed (a
//             magnet is dropped once)
//   PlaceOnDesk    to the cell in 0.15 s, "DeskPlace", the desk sound,
//             drawn at base
//   DropOnTheFloor "Fall"; five hops to the right along y = -4 (2, 1.9,
//             1.8, 1.7, 1.6: each 2b further, power 2b, b / 5 s, the fault
//             sound at each)
//   GetCopy   the hint's ghost: a clone that cannot be dragged, drawn at
//             base + 30; DoFade sets its picture's alpha to 0.75 x v
//
// A cell is free, covered (the magnet on it, its paint shown in the
// magnet's colour, its label fading out in 0.3 s) and painted (Painted,
// 1 s after it was covered, unscaled time). Begin-drag and end-drag are
// never raised by a magnet: their replay entries fail.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/disposable/disposable_base.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/camera.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/math/place_magnets/velmora_place_magnets_activity.h"

namespace Halcyra::Velmora::Math::Activities::PlaceMagnets {

class VelmoraPlaceMagnetsMagnetController final : public Quarn::Disposable::DisposableBase,
                                                  public DraggableControllerEvents {
  SYSTEM_CLASS(VelmoraPlaceMagnetsMagnetController,
               "Halcyra.Velmora.Math.Activities.PlaceMagnets.VelmoraPlaceMagnetsMagnetController",
               Quarn::Disposable::DisposableBase, IDraggableController)

 public:
  using TakenEvent = System::Event<VelmoraPlaceMagnetsMagnetController&>;
  using DroppedEvent = System::Event<VelmoraPlaceMagnetsMagnetController&, Eng::Vector3>;
  static constexpr int HeldOrder = 30;
  static constexpr int DroppedOrder = 20;
  static constexpr int CopyOrder = 30;
  static constexpr float DeskMoveDuration = 0.15f;
  static constexpr float FloorY = -4.0f;
  static constexpr float CopyAlpha = 0.75f;
  static std::int32_t ColorId();
  static std::int32_t DeskPlaceId();
  static std::int32_t FallId();
  static std::int32_t FinishId();

  // Puts the magnet at the slot's world position in the colour of its
  // index and binds the draggable behaviour's handlers.
  VelmoraPlaceMagnetsMagnetController(Eng::Handle<VelmoraPlaceMagnetsMagnetHierarchy> hierarchy, std::int32_t index,
                                      Eng::Transform* slot, Eng::Handle<Eng::Camera> camera);

  TakenEvent Taken;
  DroppedEvent Dropped;

  // The tray slot it was made in; also its colour.
  std::int32_t Index() const { return _index; }
  Eng::Transform* Transform() const { return _transform.Get(); }
  Eng::Vector3 Position() const { return _transform ? _transform->Position() : Eng::Vector3(); }
  const Eng::Handle<VelmoraPlaceMagnetsMagnetHierarchy>& Hierarchy() const { return _hierarchy; }
  int BaseOrder() const { return _baseOrder; }
  int SortingOrder() const;
  // Between the press and the release.
  bool IsHeld() const { return _lastPointerPosition.has_value(); }
  // The pointer's handlers are bound (the magnet can still be taken).
  bool HasHandlers() const { return _subscribed; }
  // The clips played as one-shots so far.
  const std::vector<std::string>& Sounds() const { return _sounds; }

  // --- IDraggableController (screen points) ---
  void OnHandlePointerDown(Eng::Vector3 position) override;
  void OnHandleBeginDrag(Eng::Vector3 position) override;
  void OnHandleDrag(Eng::Vector3 position) override;
  void OnHandleEndDrag(Eng::Vector3 position) override;
  void OnHandlePointerUp(Eng::Vector3 position, bool isDragging) override;

  void PlaceOnDesk(Eng::Vector3 position);
  void DropOnTheFloor();
  // "Finish"; the handlers removed.
  void PlayFinishAnimation();
  Eng::Handle<Eng::SceneObject> GetCopy() const;
  static void DoFade(const Eng::Handle<Eng::SceneObject>& copy, float value);
  // Removes the pointer's handlers from the draggable behaviour.
  void Unsubscribe();

 private:
  Eng::Vector3 WorldPoint(Eng::Vector3 screen) const;
  static Eng::Vector3 ScreenPoint(const Eng::PointerEventDataPtr& e);
  void HandlePointerDown(const Eng::PointerEventDataPtr& e);
  void HandleDrag(const Eng::PointerEventDataPtr& e);
  void HandlePointerUp(const Eng::PointerEventDataPtr& e);
  void SetSortingOrder(int order);
  void PlayOnce(const Eng::Handle<Eng::AudioClip>& clip);

  Eng::Handle<VelmoraPlaceMagnetsMagnetHierarchy> _hierarchy;
  Eng::Handle<Eng::Transform> _transform;
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> _draggableBehaviour;
  Eng::Handle<Eng::Camera> _camera;
  std::int32_t _index = 0;
  int _baseOrder = 0;
  std::optional<Eng::Vector3> _lastPointerPosition;
  std::vector<std::string> _sounds;
  bool _subscribed = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class VelmoraPlaceMagnetsCellController final : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(VelmoraPlaceMagnetsCellController,
               "Halcyra.Velmora.Math.Activities.PlaceMagnets.VelmoraPlaceMagnetsCellController",
               Quarn::Disposable::DisposableBase)

 public:
  using MagnetPtr = std::shared_ptr<VelmoraPlaceMagnetsMagnetController>;
  using PaintedEvent = System::Event<VelmoraPlaceMagnetsCellController&>;
  static constexpr float LabelFadeDuration = 0.3f;
  static constexpr float PaintDuration = 1.0f;
  static std::int32_t FlashId();
  static std::int32_t ColorId();

  // Owns the cell's scene object; shows the number, hides the paint.
  VelmoraPlaceMagnetsCellController(Eng::Handle<VelmoraPlaceMagnetsCellHierarchy> hierarchy, std::int32_t number,
                                    bool isTarget);

  PaintedEvent Painted;

  bool IsTarget() const { return _isTarget; }
  std::int32_t Number() const { return _number; }
  bool HasAssignedMagnet() const { return static_cast<bool>(_magnet); }
  const MagnetPtr& Magnet() const { return _magnet; }
  Eng::Vector3 Position() const;
  const Eng::Handle<VelmoraPlaceMagnetsCellHierarchy>& Hierarchy() const { return _hierarchy; }
  // The paint's 1 s has run out since the magnet arrived.
  bool IsPainted() const { return _painted; }

  // The drop area holds the point's x and y.
  bool IsPointInCell(Eng::Vector3 point) const;
  void AssignMagnet(const MagnetPtr& magnet);
  // "Flash" on the paint; the magnet's finish.
  void PlayFinishAnimation();

 private:
  Eng::Handle<VelmoraPlaceMagnetsCellHierarchy> _hierarchy;
  std::int32_t _number;
  bool _isTarget;
  bool _painted = false;
  MagnetPtr _magnet;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Halcyra::Velmora::Math::Activities::PlaceMagnets
