#pragma once
// The stickers, the places and the paws of the number stickers activity.
//
// A sticker is a draggable controller with screen positions: its handlers
// raise the pointer's screen point, and every device converts it through its
// own course camera, so the sticker keeps its offset from the finger.
//
//   press     PointerDown; the drag begun, the pointer remembered, drawn at
//             its order + 10; Taken. What the sticker's own clock still runs
//             for it (a watching device's later clock: its glide, the paws'
//             turn on it, the scratches' fade, the return to the sheet) ends
//             at once first, the paws' part through Pressing
//   drag      BeginDrag / Drag; while dragged, moved by the pointer's
//             movement in world units; Moved
//   release   EndDrag; while dragged: the last move, Dropped, drawn at its
//             order + 5, the drag over. Pointer-up is never raised: its
//             replay entry fails
//   judged    JudgedOnto: the activity's verdict on the drop (the place's
//             index, -1 for none), raised as DropJudged; the sticker's own
//             sync item (sticker_drop_sync_item.h) carries it to watching
//             devices, which judge the drop by it (TakePlayerVerdict)
//   MoveToPlace  not draggable; the place busy; a straight glide there at
//             5 units a second; its order back
//   MoveBack  not draggable; back to the sheet in 0.5 s (out-back); its
//             order back; draggable again
//   HideScratchesAndMoveBack  both scratch marks fade out in 0.5 s, then
//             MoveBack
//   Attach    stuck on for good: the stuck look of its back; Placed
//   GetCopy   the hint's ghost: a clone that cannot be grabbed, drawn at
//             order 500; DoFade gives its label and back alpha 0.75 x v
//
// The paws press a dropped sticker on (a right place) or scratch it off (a
// wrong one), one drop after another from their queue; each cycle takes
// 1.2 s:
//   right  the paw to the place in 0.1 s, "StickOn", 0.5 s, both paws
//          lowered and the sticker attached, 0.5 s, the paw back in 0.1 s
//   wrong  the place freed at once, the paw to it in 0.1 s, "Scratch",
//          0.2 s, both lowered and the paw's scratch mark at alpha 0.5,
//          0.2 s, alpha 1, 0.1 s, the sticker scratched off and sent back,
//          0.5 s, the paw back in 0.1 s
// The paw is the left one (index 0) for a place left of x = 0, else the
// right one. Between drops the paw on the dragged sticker's side is raised.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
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
#include "velmora/core/activities/velmora_sync_item_attribute.h"
#include "velmora/math/number_stickers/velmora_find_number_on_sticker_activity.h"

namespace Halcyra::Velmora::Math::Activities::FindNumberOnSticker {

class VelmoraStickerPlaceController final {
 public:
  // Shows the number on the label as a sprite sequence.
  VelmoraStickerPlaceController(Eng::Handle<VelmoraStickerPlaceHierarchy> hierarchy, std::int32_t number,
                                bool isTarget);

  const Eng::Handle<VelmoraStickerPlaceHierarchy>& Hierarchy() const { return _hierarchy; }
  std::int32_t Number() const { return _number; }
  bool IsTarget() const { return _isTarget; }
  // A sticker lies on it or is on its way there.
  bool IsBusy() const { return _isBusy; }
  void SetBusy(bool value) { _isBusy = value; }
  Eng::Vector3 Position() const;

 private:
  Eng::Handle<VelmoraStickerPlaceHierarchy> _hierarchy;
  std::int32_t _number;
  bool _isTarget;
  bool _isBusy = false;
};

class VelmoraStickerController final : public Quarn::Disposable::DisposableBase, public DraggableControllerEvents {
  SYSTEM_CLASS(VelmoraStickerController,
               "Halcyra.Velmora.Math.Activities.FindNumberOnSticker.VelmoraStickerController",
               Quarn::Disposable::DisposableBase, IDraggableController)
  // Its own sync item (sticker_drop_sync_item.h).
  static void Describe(auto& t);

 public:
  using StickerEvent = System::Event<VelmoraStickerController&>;
  static constexpr int TakenOrder = 10;
  static constexpr int DroppedOrder = 5;
  static constexpr int CopyOrder = 500;
  static constexpr float PlaceSpeed = 5.0f;
  static constexpr float MoveBackTime = 0.5f;
  static constexpr float ScratchFadeTime = 0.5f;
  static constexpr float CopyAlpha = 0.75f;

  // The loose look of the back at the back index, the scratch marks white
  // and invisible, the label "<sprite=N>" of the number; takes the pointer
  // and records where it lies and its draw order.
  VelmoraStickerController(Eng::Handle<VelmoraStickerHierarchy> hierarchy, std::int32_t targetNumber,
                           int backIndex, Eng::Handle<Eng::Camera> camera);

  StickerEvent Pressing;
  StickerEvent Taken;
  StickerEvent Moved;
  StickerEvent Dropped;
  StickerEvent Placed;
  System::Event<std::int32_t> DropJudged;

  const Eng::Handle<VelmoraStickerHierarchy>& Hierarchy() const { return _hierarchy; }
  Eng::Vector3 Position() const { return _transform ? _transform->Position() : Eng::Vector3(); }
  Eng::Vector3 StartPosition() const { return _startPosition; }
  int BackIndex() const { return _backIndex; }
  int BaseSortingOrder() const { return _sortingOrder; }
  int SortingOrder() const;
  // Stuck on for good.
  bool IsPlaced() const { return _isPlaced; }
  // Between a press and its release.
  bool Dragging() const { return _dragNotLocked; }
  // The pointer handlers are set: the sticker can be grabbed.
  bool Listening() const { return _listening; }
  // A glide to a place, a scratch fade or a return is running.
  bool Moving() const { return _moving; }

  // The activity's verdict on the drop just made (see the file comment).
  void JudgedOnto(std::int32_t place) { DropJudged.Raise(place); }
  // On a watching device: the playing device's verdicts, in the order of
  // its drops (peer input: at most kMaxPlayerVerdicts wait, the oldest go
  // first); the oldest not taken yet (none when none came).
  static constexpr std::size_t kMaxPlayerVerdicts = 64;
  void AddPlayerVerdict(std::int32_t place);
  std::optional<std::int32_t> TakePlayerVerdict();
  // The glide, the scratches' fade and the return that still run end at
  // once, with what they bring.
  void FinishMoves();

  // --- IDraggableController (screen points) ---
  void OnHandlePointerDown(Eng::Vector3 position) override;
  void OnHandleBeginDrag(Eng::Vector3 position) override;
  void OnHandleDrag(Eng::Vector3 position) override;
  void OnHandleEndDrag(Eng::Vector3 position) override;
  void OnHandlePointerUp(Eng::Vector3 position, bool isDragging) override;

  void MoveToPlace(VelmoraStickerPlaceController& place);
  void MoveBack();
  void HideScratchesAndMoveBack();
  void AddScratch(int index, float alpha);
  void Attach();
  Eng::Handle<Eng::SceneObject> GetCopy() const;
  static void DoFade(const Eng::Handle<Eng::SceneObject>& copy, float value);

 private:
  void HandlePointerDown(const Eng::PointerEventDataPtr& e);
  void HandleBeginDrag(const Eng::PointerEventDataPtr& e);
  void HandleDrag(const Eng::PointerEventDataPtr& e);
  void HandleEndDrag(const Eng::PointerEventDataPtr& e);
  void Subscribe();
  void Unsubscribe();
  void DragTo(Eng::Vector3 position);
  void SetSortingOrder(int order);
  void SetScratchAlpha(int index, float alpha);
  void KeepMove(const Tweening::SequencePtr& sequence);
  Eng::Vector3 WorldPoint(Eng::Vector3 screen) const;

  Eng::Handle<VelmoraStickerHierarchy> _hierarchy;
  Eng::Handle<Eng::Transform> _transform;
  Eng::Handle<Eng::Camera> _camera;
  Eng::Vector3 _startPosition;
  int _sortingOrder = 0;
  int _backIndex = 0;
  bool _dragNotLocked = false;
  Eng::Vector3 _lastPointerPosition;
  bool _isPlaced = false;
  bool _listening = false;
  bool _moving = false;
  Quarn::Disposable::DisposableToken<> _moveSequence;
  Tweening::TweenPtr _running;
  std::deque<std::int32_t> _playerVerdicts;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class VelmoraFindNumberOnStickersPawsController final : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(VelmoraFindNumberOnStickersPawsController,
               "Halcyra.Velmora.Math.Activities.FindNumberOnSticker.VelmoraFindNumberOnStickersPawsController",
               Quarn::Disposable::DisposableBase)

 public:
  using StickerPtr = std::shared_ptr<VelmoraStickerController>;
  using PlacePtr = std::shared_ptr<VelmoraStickerPlaceController>;
  struct TargetParams {
    StickerPtr Sticker;
    PlacePtr Place;
  };
  static constexpr float PawMoveTime = 0.1f;
  static constexpr float StickOnWait = 0.5f;
  static constexpr float ScratchStep = 0.2f;
  static constexpr float ScratchEnd = 0.1f;
  static constexpr float HalfScratchAlpha = 0.5f;
  static constexpr float BeforeReturnWait = 0.5f;
  static std::int32_t Raised();
  static std::int32_t StickOn();
  static std::int32_t Scratch();

  // Records each paw's position.
  explicit VelmoraFindNumberOnStickersPawsController(std::vector<Eng::Handle<VelmoraFindNumberOnStickerPawHierarchy>> paws);

  // The paw on the sticker's side raised and the other lowered, unless
  // drops are waiting.
  void SetActive(const VelmoraStickerController& sticker);
  void Taken(const VelmoraStickerController& sticker) { SetActive(sticker); }
  void Moved(const VelmoraStickerController& sticker) { SetActive(sticker); }
  // The drop joins the queue; the paws start on it when they were idle.
  void OnPlace(StickerPtr sticker, PlacePtr place);
  // The paws' turns up to the last one on the sticker end at once, with
  // what they bring (a watching device whose clock runs behind, at the
  // sticker's next press: the pupil's paws were done with it).
  void FinishFor(const VelmoraStickerController& sticker);
  // Both paws lowered.
  void Dropped();

  const std::vector<Eng::Handle<VelmoraFindNumberOnStickerPawHierarchy>>& Paws() const { return _hierarchies; }
  const std::vector<Eng::Vector3>& StartPositions() const { return _startPositions; }
  // The drops waiting, the one being handled first.
  const std::deque<TargetParams>& Targets() const { return _targets; }
  bool Busy() const { return !_targets.empty(); }

 private:
  void ProcessNextTarget();
  void SetRaised(std::size_t paw, bool value);
  void LowerBoth();
  void SetTrigger(std::size_t paw, std::int32_t id);

  std::vector<Eng::Handle<VelmoraFindNumberOnStickerPawHierarchy>> _hierarchies;
  std::vector<Eng::Vector3> _startPositions;
  std::deque<TargetParams> _targets;
  Quarn::Disposable::DisposableToken<> _sequence;
  Tweening::TweenPtr _running;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The sticker's own sync item (sticker_drop_sync_item.h), for the partner
// synchroniser.
VelmoraSyncItemAttribute::Made MakeStickerSyncItem(
    const std::shared_ptr<IDraggableController>& sticker);

void VelmoraStickerController::Describe(auto& t) {
  t.AddAttribute(System::MakeAttribute<VelmoraSyncItemAttribute>(&MakeStickerSyncItem));
}

}  // namespace Halcyra::Velmora::Math::Activities::FindNumberOnSticker
