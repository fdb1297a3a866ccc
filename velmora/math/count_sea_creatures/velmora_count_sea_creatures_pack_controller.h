#pragma once
// The nets and creatures of the count-sea-creatures activity.
//
// A net is a draggable controller with world positions: the pointer's
// screen point goes through the course camera before it is raised, so a
// watching device moves its net by the same world steps.
//
//   press     PointerDown (always, so a locked net's press is still sent);
//             unless locked: the begin-drag, drag, end-drag and pointer-up
//             handlers installed, Taken, drawn at the base order + 10
//   drag      Drag; the net moves by the pointer's movement
//   release   PointerUp; the four handlers removed; Dropped
//   MoveBack  locked, drawn at base + 5, back at its shore place in 0.5 s,
//             then unlocked (unless the activity holds the nets locked) and
//             drawn at base
//   ReleaseFish  locked for good and Completed; the sprite fades out in
//             0.2 s while creature k jumps to water place k (1.5 s); then
//             FishReleased
//   MoveOut   every creature swims 20 units to the right in 2 s, turning to
//             -540 degrees
//   GetCopy   the hint's ghost: a clone at the net's position that cannot
//             be dragged, drawn at base + 30; DoFade sets the net sprite's
//             alpha to 0.3 x t and every mesh renderer's to 0.75 x t
//
// A watching device follows the playing device's take: a replayed drag or
// release of a net it did not take (its own slide or opening, on its later
// clock, still held the net locked at the press) takes it first, from the
// press's point, after TakenLate, at which the activity lands the openings
// still running there (the pupil's nets took the press, so its openings had
// told their answers). Begin-drag and end-drag are never raised: their
// replay entries fail.
#include <memory>
#include <string>
#include <vector>

#include "core/disposable/disposable_base.h"
#include "core/disposable/disposable_token.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/camera.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/math/count_sea_creatures/velmora_count_sea_creatures_activity.h"

namespace Halcyra::Velmora::Math::Activities::CountSeaCreatures {

class VelmoraCountSeaCreaturesAnimalController final : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(VelmoraCountSeaCreaturesAnimalController,
               "Halcyra.Velmora.Math.Activities.CountSeaCreatures.VelmoraCountSeaCreaturesAnimalController",
               Quarn::Disposable::DisposableBase)

 public:
  static constexpr float JumpSpeed = 4.0f;
  static constexpr float SwimAwaySpeed = 3.0f;
  static constexpr float RestSpeed = 1.0f;
  static constexpr float JumpPower = -0.5f;
  static constexpr float SwimAwayDistance = 20.0f;
  static constexpr float SwimAwayDuration = 2.0f;
  static constexpr float SwimAwayAngle = -540.0f;
  static std::int32_t Speed();
  static std::int32_t Action();

  // Puts the creature's animation out of step: its animator advances by a
  // time drawn from the engine's generator in [0, 1) s.
  explicit VelmoraCountSeaCreaturesAnimalController(Eng::Handle<VelmoraCountSeaCreaturesAnimalHierarchy> hierarchy);

  const Eng::Handle<VelmoraCountSeaCreaturesAnimalHierarchy>& Hierarchy() const { return _hierarchy; }
  Eng::Transform* Transform() const { return _hierarchy->GetTransform().Get(); }
  // The animation's head start drawn at creation.
  float Phase() const { return _phase; }

  void SetSpeed(float speed);
  // Speed 4; a dipping jump to the target's world position and a scale to
  // world scale 1 (x), both lasting `duration`; then speed 1.
  Tweening::SequencePtr DoMoveToPosition(float duration, Eng::Transform* target);
  // Speed 3; 20 units to the world's right and a turn to z = -540 degrees
  // (the whole angle), both in 2 s; then speed 1.
  void MoveOut();
  // "Action".
  void PlayFinishAnimation();

 private:
  Eng::Handle<VelmoraCountSeaCreaturesAnimalHierarchy> _hierarchy;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  float _phase = 0.0f;
};

class VelmoraCountSeaCreaturesPackController final : public Quarn::Disposable::DisposableBase,
                                                     public DraggableControllerEvents {
  SYSTEM_CLASS(VelmoraCountSeaCreaturesPackController,
               "Halcyra.Velmora.Math.Activities.CountSeaCreatures.VelmoraCountSeaCreaturesPackController",
               Quarn::Disposable::DisposableBase, IDraggableController)

 public:
  using PackEvent = System::Event<VelmoraCountSeaCreaturesPackController&>;
  using AnimalPtr = std::shared_ptr<VelmoraCountSeaCreaturesAnimalController>;
  static constexpr int TakenOrder = 10;
  static constexpr int MoveBackOrder = 5;
  static constexpr int CopyOrder = 30;
  static constexpr float MoveBackDuration = 0.5f;
  static constexpr float SpriteFadeDuration = 0.2f;
  static constexpr float JumpDuration = 1.5f;
  static constexpr float CopySpriteAlpha = 0.3f;
  static constexpr float CopyMeshAlpha = 0.75f;

  // Puts the net at its shore place and shows it, and fills it: a copy of
  // the creature template at each of its places, in order.
  VelmoraCountSeaCreaturesPackController(Eng::Handle<VelmoraCountSeaCreaturesPackHierarchy> hierarchy,
                                         Eng::Transform* place,
                                         const Eng::Handle<VelmoraCountSeaCreaturesAnimalHierarchy>& animal,
                                         bool isTarget, Eng::Handle<Eng::Camera> camera);

  PackEvent TakenLate;
  PackEvent Taken;
  PackEvent Dropped;
  PackEvent FishReleased;

  bool IsTarget() const { return _isTarget; }
  bool Completed() const { return _completed; }
  bool Locked() const { return _locked; }
  // Between a press that took the net and its release.
  bool Held() const { return _held; }
  // The creatures have landed in the water.
  bool Released() const { return _released; }
  bool IsDragDisabled() const override { return _isDragDisabled; }
  void SetIsDragDisabled(bool value) override { _isDragDisabled = value; }
  Eng::Transform* Transform() const { return _transform.Get(); }
  Eng::Vector3 Position() const { return _transform ? _transform->Position() : Eng::Vector3(); }
  Eng::Vector3 StartPosition() const { return _startPosition; }
  int BaseOrder() const { return _baseOrder; }
  int SortingOrder() const;
  const std::vector<AnimalPtr>& Animals() const { return _animals; }
  const Eng::Handle<VelmoraCountSeaCreaturesPackHierarchy>& Hierarchy() const { return _hierarchy; }
  // The creature template that filled the net.
  const std::string& AnimalName() const { return _animalName; }

  // Locks or unlocks the net for the activity (a net sliding back stays
  // locked until it is at its place).
  void SetLocked(bool locked);

  // --- IDraggableController (world points, the pointer-up's on screen) ---
  void OnHandlePointerDown(Eng::Vector3 position) override;
  void OnHandleBeginDrag(Eng::Vector3 position) override;
  void OnHandleDrag(Eng::Vector3 position) override;
  void OnHandleEndDrag(Eng::Vector3 position) override;
  void OnHandlePointerUp(Eng::Vector3 position, bool isDragging) override;

  void MoveBack();
  void ReleaseFish(const std::vector<Eng::Handle<Eng::Transform>>& places);
  // An opening that still runs ends at once, with its FishReleased.
  void FinishOpening();
  void MoveOut();
  void PlayFinishAnimation();
  Eng::Handle<Eng::SceneObject> GetCopy() const;
  static void DoFade(const Eng::Handle<Eng::SceneObject>& copy, float t);

 private:
  Eng::Vector3 WorldPoint(const Eng::PointerEventDataPtr& e) const;
  void HandlePointerDown(const Eng::PointerEventDataPtr& e);
  void HandleBeginDrag(const Eng::PointerEventDataPtr& e);
  void HandleDrag(const Eng::PointerEventDataPtr& e);
  void HandleEndDrag(const Eng::PointerEventDataPtr& e);
  void HandlePointerUp(const Eng::PointerEventDataPtr& e);
  void Take(Eng::Vector3 position);
  void FollowTake();
  void InstallDragHandlers();
  void RemoveDragHandlers();
  void SetSortingOrder(int order);

  Eng::Handle<VelmoraCountSeaCreaturesPackHierarchy> _hierarchy;
  Eng::Handle<Eng::Transform> _transform;
  std::vector<AnimalPtr> _animals;
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> _draggableBehaviour;
  Eng::Vector3 _startPosition;
  int _baseOrder = 0;
  Eng::Handle<Eng::Camera> _camera;
  Quarn::Disposable::DisposableToken<> _move;
  Tweening::TweenPtr _opening;
  Eng::Vector3 _lastPosition;
  Eng::Vector3 _pressPosition;
  std::string _animalName;
  bool _locked = false;
  bool _lockedByActivity = false;
  bool _slidingBack = false;
  bool _held = false;
  bool _isTarget;
  bool _completed = false;
  bool _released = false;
  bool _isDragDisabled = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Halcyra::Velmora::Math::Activities::CountSeaCreatures
