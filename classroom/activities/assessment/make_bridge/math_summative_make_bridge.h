#pragma once
// Summative, the bridge: S + 1 bridge plates are to be built from halves
// that add up to the sum S. The left column holds left halves showing 0 .. S
// and the right column right halves showing 0 .. S, each column dealt in its
// own random order (draws alternate left, right). A left half goes only onto
// a free left slot, a right half only onto a free right slot; a half on the
// bridge is taken off again by a drag, or sent home by a tap. The bridge
// passes with at most one plate wrong or incomplete.
//
// Unlike the other assessments it writes no Details and may be retried: a
// failed bridge is dealt anew and played again until its third failure of
// the showing, after which the level moves on. The failures are counted by
// the bridge itself, from the showing on: every reset of this application
// returns the framework's failure counter to 0 (it never works on
// mistakes), so the base rule alone would retry a failed bridge for ever.
//
// Online, every device deals the columns from the shared generator, so the
// drag logic and the columns' numbers stay out of the synchroniser; the
// halves' draggables and tap buttons are mirrored and replay the moves, the
// bridge plates' numbers are mirrored as number visuals.
#include <cstdint>
#include <vector>

#include "appservices/numbers/plate.h"
#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/framework/dragdrop/drag_and_drop_logic.h"
#include "platform/engine/render/scene_rich_text.h"

namespace Halcyra::App::Classroom::Activities {

class MathSummativeMakeBridge : public MathNumberActivity {
  SYSTEM_CLASS(MathSummativeMakeBridge, "Halcyra.App.Classroom.Activities.MathSummativeMakeBridge",
               MathNumberActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathSummativeMakeBridge",
                                           "Classroom/Activities/Assessment/MathSummativeMakeBridge"};
  using Plate = Halcyra::Gamelib::Numbers::Plate;
  using PlatePart = Halcyra::Gamelib::Numbers::PlatePart;
  using Info = PlatePart::Info;
  using Side = PlatePart::Side;
  using Draggable = DragAndDropLogic::Draggable;
  // A half tapped off the bridge flies home in this time.
  static constexpr float kTapBackDuration = 0.6f;
  // Failures of one showing after which the bridge is no longer retried.
  static constexpr std::int32_t kFailuresBeforeMovingOn = 3;

  static void Describe(auto& t) {
    using C = MathSummativeMakeBridge;
    t.Field("_sum", &C::_sum)
        .Field("_sumText", &C::_sumText)
        .Field("_bridgePlates", &C::_bridgePlates)
        .Field("_leftPlateParts", &C::_leftPlateParts)
        .Field("_rightPlateParts", &C::_rightPlateParts)
        .Field("_completeFx", &C::_completeFx)
        .Field("_plateTakeSound", &C::_plateTakeSound)
        .Field("_platePutSound", &C::_platePutSound)
        .Field("_bridgeDestroySound", &C::_bridgeDestroySound)
        .Field("_bridgeDoneSound", &C::_bridgeDoneSound)
        .Method("PlateTapHandler", &C::PlateTapHandler);
  }

  // --- overrides, in slot order ---
  bool CanBeFailedComplete() const override {
    return MathNumberActivity::CanBeFailedComplete() || _failedTries >= kFailuresBeforeMovingOn;
  }
  void OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
              const std::shared_ptr<Data::ClassroomActivityData>& data) override;
  Eng::Routine TutorialCoroutine() override;
  void ResetState(ResultType result) override;
  void ResetStateInternal() override;
  Eng::Routine AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  Eng::Routine AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  bool IsCompleted() override;
  void Fail(Action onComplete) override;
  Eng::Routine Move(Eng::Handle<Eng::Transform> objectTransform, std::int32_t index, Tweens* moveTweens,
                    Eng::Vector3 endPosition, bool localMove, Eng::Handle<Sound> putSound, float duration,
                    Action onComplete) override;
  bool StopMove(std::int32_t index, const Routines* moveCoroutines, const Tweens* moveTweens,
                bool checkCoroutine) override;
  using MathNumberActivity::StopMove;

  // --- the view template's control: a tap on a half (its index) ---
  void PlateTapHandler(std::int32_t half);

  // Read by tests and the scripted child.
  std::int32_t Sum() const { return _sum; }
  std::int32_t HalvesPerColumn() const { return _sum + 1; }
  std::int32_t FailedTries() const { return _failedTries; }
  const std::vector<Eng::Handle<Plate>>& BridgePlates() const { return _bridgePlates; }
  // Half i <= S is left half i, i > S right half i - S - 1.
  const Eng::Handle<PlatePart>& Half(std::int32_t i) const;
  // Whether the half lies on the bridge (its piece hidden).
  bool IsOnBridge(std::int32_t i) const;
  // Slot p < S + 1 is bridge plate p's left slot, p >= S + 1 the right slot
  // of plate p - S - 1.
  Eng::Vector3 SlotPosition(std::int32_t slot) const;
  // Where half i's draggable rests in its column.
  Eng::Vector3 HalfHome(std::int32_t i) const;
  bool IsMoving(std::int32_t i) const;

 protected:
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  void SetUp();
  void BeginDrag(int half);
  bool SkipDropPoint(int half, int slot) const;
  void DropPointFound(int half, int slot);
  void EndDrag(int half);
  // Takes the half's number off the bridge (the first plate showing it on
  // its side); false when no plate does.
  bool TakeOffBridge(std::int32_t half);
  Side SideOf(std::int32_t half) const { return half <= _sum ? Side::Left : Side::Right; }
  std::int32_t HalfCount() const { return static_cast<std::int32_t>(_draggableObjects.size()); }

  std::int32_t _sum = 5;
  Eng::Handle<Eng::SceneRichTextLabel> _sumText;
  std::vector<Eng::Handle<Plate>> _bridgePlates;
  std::vector<Eng::Handle<PlatePart>> _leftPlateParts;
  std::vector<Eng::Handle<PlatePart>> _rightPlateParts;
  Eng::Handle<Eng::SceneObject> _completeFx;
  Eng::Handle<Sound> _plateTakeSound;
  Eng::Handle<Sound> _platePutSound;
  Eng::Handle<Sound> _bridgeDestroySound;
  Eng::Handle<Sound> _bridgeDoneSound;

  std::vector<Eng::Handle<Draggable>> _draggableObjects;
  std::vector<Eng::Handle<PlatePart>> _halves;
  Tweens _moveTweens;
  Routines _moveCoroutines;
  Eng::Handle<DragAndDropLogic> _dragAndDropLogic;
  bool _isBeginDrag = false;
  bool _isPointFound = false;
  bool _setUp = false;
  std::int32_t _failedTries = 0;
};

}  // namespace Halcyra::App::Classroom::Activities
