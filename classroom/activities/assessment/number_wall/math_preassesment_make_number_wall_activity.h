#pragma once
// Pre-assessment, number wall: every wall plate is to be built from a left
// and a right half that add up to the sum above the wall. A conveyor carries
// halves (every number 0 .. sum once per side, dealt in a shuffled queue)
// from right to left, endlessly; the child drags halves onto wall slots of
// the same side and between wall slots. A half that displaces another sends
// the displaced value back to the conveyor (onto the half that carried it,
// or a free one, or a fake half that writes the value back into the queue).
// One attempt: the accept writes "mistakes" (the plates not whole and right).
//
// Online, both drag logics stay out of the synchroniser: every device replays
// the mirrored drags of the halves and runs the same queue changes. Only the
// playing device moves the conveyor; its scroll is mirrored, and a watching
// device's conveyor wraps and renumbers its halves as the playing device's
// did (its loop layout follows the mirrored positions).
#include <cstdint>
#include <set>
#include <vector>

#include "appservices/numbers/plate.h"
#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/framework/dragdrop/drag_and_drop_logic.h"
#include "classroom/framework/widgets/scroll_2d.h"

namespace Halcyra::App::Classroom::Activities {

class MathPreassesmentMakeNumberWallActivity : public MathNumberGatesActivity {
  SYSTEM_CLASS(MathPreassesmentMakeNumberWallActivity,
               "Halcyra.App.Classroom.Activities.MathPreassesmentMakeNumberWallActivity", MathNumberGatesActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathPreassesmentMakeNumberWall",
                                           "Classroom/Activities/Assessment/MathPreassesmentMakeNumberWall"};
  using Plate = Halcyra::Gamelib::Numbers::Plate;
  using PlatePart = Halcyra::Gamelib::Numbers::PlatePart;
  using Info = PlatePart::Info;
  using Side = PlatePart::Side;
  // World units per second the conveyor moves to the left.
  static constexpr float kConveyorSpeed = 3.0f;

  static void Describe(auto& t) {
    using C = MathPreassesmentMakeNumberWallActivity;
    t.Field("_conveyorPlatePartPrefab", &C::_conveyorPlatePartPrefab)
        .Field("_conveyorPlatePartsLayout", &C::_conveyorPlatePartsLayout)
        .Field("_conveyorItemPrefab", &C::_conveyorItemPrefab)
        .Field("_conveyorItemsLayout", &C::_conveyorItemsLayout)
        .Field("_conveyorScroll", &C::_conveyorScroll)
        .Field("_sum", &C::_sum)
        .Field("_sumText", &C::_sumText)
        .Field("_wallPlates", &C::_wallPlates)
        .Field("_fakePlatePart", &C::_fakePlatePart)
        .Field("_completed", &C::_completed)
        .Field("_plateTakeSound", &C::_plateTakeSound)
        .Field("_platePutSound", &C::_platePutSound)
        .Field("_conveyorItemCount", &C::_conveyorItemCount);
  }

  // --- overrides ---
  bool CanBeFailedComplete() const override { return true; }
  void Activate() override;
  void Deactivate() override;
  void ResetStateInternal() override;
  bool IsCompleted() override;
  void UpdateResult(Action onComplete) override;
  Eng::Routine AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  Eng::Routine TutorialCoroutine() override;

  // Read by tests and the scripted child.
  std::int32_t Sum() const { return _sum; }
  std::int32_t Mistakes() const { return _mistakes; }
  const std::vector<Info>& Queue() const { return _plateParts; }
  const std::vector<Eng::Handle<PlatePart>>& ConveyorHalves() const { return _numbers; }
  const std::vector<Eng::Handle<Plate>>& WallPlates() const { return _wallPlates; }
  // Wall slot k < p: plate k's left half; p + k: its right half.
  const std::vector<Eng::Handle<PlatePart>>& WallSlots() const { return _wallNumbers; }
  Eng::Vector3 WallSlotPosition(std::int32_t slot) const;
  bool IsConveyorStopped() const { return !_conveyorMovingBlocks.empty(); }
  bool IsConveyorEmpty() const { return _isConveyorEmpty; }
  const Eng::Handle<PlatePart>& FakeHalf() const { return _fakePlatePart; }

 protected:
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;
  // The conveyor halves ride on the moving belt: their points are left out
  // (a watcher sees the belt a tick behind), what they carry is the digest's.
  bool DigestsPointOf(const Halcyra::Lib::Util::BaseDraggableObject& draggable) const override;

 protected:
  void Awake() override;
  void FixedUpdate() override;

 private:
  // The wall plates with a half missing or halves not making the sum.
  std::int32_t CountMistakes() const;
  void InitConveyor();
  void NumberPositionChanged(int child, bool toLeftEnd);
  void ConveyorPlatePartBeginDrag(int i);
  bool ConveyorPlatePartSkipDropPoint(int i, int w) const;
  void ConveyorPlatePartPointFound(int i, int w);
  void ConveyorPlatePartEndDrag(int i);
  void WallPlatePartBeginDrag(int w);
  bool WallPlatePartSkipDropPoint(int w, int t) const;
  void WallPlatePartPointFound(int w, int t);
  void WallPlatePartEndDrag(int w);

  void HideConveyorHalf(std::int32_t i);
  Eng::Routine ReturnToConveyor(std::int32_t i);
  void StartReturn(std::int32_t i, const Info& value, std::int32_t fromSlot);
  void StartFakeReturn(const Info& value, std::int32_t fromSlot);
  Eng::Routine FakeReturn();
  void FinishFakeReturn();
  std::int32_t QueueIndexOf(const Info& value) const;
  std::int32_t ConveyorSlotShowing(const Info& value) const;
  std::int32_t LeftmostConveyorSlot(bool visibleOnly) const;
  std::int32_t PlateCount() const { return static_cast<std::int32_t>(_wallPlates.size()); }
  const Eng::Handle<Plate>& PlateOfSlot(std::int32_t w) const {
    return _wallPlates[static_cast<std::size_t>(w % PlateCount())];
  }

  Eng::Handle<Eng::SceneObject> _conveyorPlatePartPrefab;
  Eng::Handle<UI2D::HorizontalLoopLayoutGroup2D> _conveyorPlatePartsLayout;
  Eng::Handle<Eng::SceneObject> _conveyorItemPrefab;
  Eng::Handle<UI2D::HorizontalLoopLayoutGroup2D> _conveyorItemsLayout;
  Eng::Handle<UI2D::Scroll2D> _conveyorScroll;
  std::int32_t _sum = 10;
  Eng::Handle<Eng::SceneRichTextLabel> _sumText;
  std::vector<Eng::Handle<Plate>> _wallPlates;
  Eng::Handle<PlatePart> _fakePlatePart;
  Eng::Handle<Eng::SceneObject> _completed;
  Eng::Handle<Sound> _plateTakeSound;
  Eng::Handle<Sound> _platePutSound;
  std::int32_t _conveyorItemCount = 7;

  std::vector<Info> _plateParts;
  std::vector<Eng::Handle<PlatePart>> _numbers;
  std::vector<Eng::Handle<DragAndDropLogic::Draggable>> _conveyorDraggableObjects;
  std::vector<Eng::Handle<PlatePart>> _wallNumbers;
  Eng::Handle<DragAndDropLogic> _conveyorDragAndDropLogic;
  Eng::Handle<DragAndDropLogic> _wallDragAndDropLogic;
  Tweens _moveTweens;
  Routines _moveCoroutines;
  std::set<std::int32_t> _conveyorMovingBlocks;
  Eng::Vector3 _conveyorMovingDelta{};
  std::int32_t _mistakes = 0;
  bool _isBeginDrag = false;
  bool _isConveyorEmpty = false;
  bool _conveyorBuilt = false;
  bool _fakeReturnRunning = false;
  Info _savedInfo;
  System::SubscriptionPtr _positionChangedSubscription;
};

}  // namespace Halcyra::App::Classroom::Activities
