#pragma once
// Two ladders: the left one is built upwards from the start number, the
// right one downwards to one (5, 4, 3, 2, 1 from its first step); both box
// rows carry the same numbers in the same random order. On accept the
// mascot's animator climbs the left ladder, jumps over the top and climbs
// down the right one, or falls at the first wrong step ("FailIndex"). The
// work on mistakes counts each left step out with its crystals, then
// compares each right step with the one above it, one less each time.
//
// Every device builds the rows from the task and the shared seed; the two
// ladders' choice sets are handed to the synchroniser at every reset, left
// then right, so the playing device's drag times decide every tap.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/order_mathrack_trays/move_numbers_base/math_move_numbers_base_activity.h"

namespace Halcyra::App::Classroom::Activities {

class MathMoveNumbers5_1 : public MathMoveNumbersBaseActivity {
  SYSTEM_CLASS(MathMoveNumbers5_1, "Halcyra.App.Classroom.Activities.MathMoveNumbers5_1", MathMoveNumbersBaseActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathMoveNumbers5_1",
                                           "Classroom/Activities/OrderMathrackTrays/MathMoveNumbers5_1"};
  static constexpr float kCollisionDistance = 1.0f;
  static constexpr float kHomeDuration = 0.4f;
  // The right ladder counts down to one from this number.
  static constexpr std::int32_t kTop = 5;

  static void Describe(auto& t) {
    using C = MathMoveNumbers5_1;
    t.Field("_dragBoxesLeft", &C::_dragBoxesLeft)
        .Field("_dragBoxesRight", &C::_dragBoxesRight)
        .Field("_dropPointsLeft", &C::_dropPointsLeft)
        .Field("_dropPointsRight", &C::_dropPointsRight)
        .Field("_dragHandStart", &C::_dragHandStart)
        .Field("_dragHandTarget", &C::_dragHandTarget)
        .Field("_letsPlaceNumbersInOrderAudioName", &C::_letsPlaceNumbersInOrderAudioName)
        .Field("_lookAtNumbersOrderAudioName", &C::_lookAtNumbersOrderAudioName)
        .Field("_firstLetsBuildLadderToUpAudioName", &C::_firstLetsBuildLadderToUpAudioName)
        .Field("_nowLetsCompareAudioNameTemplate", &C::_nowLetsCompareAudioNameTemplate)
        .Field("_oneLessAudioNameTemplate", &C::_oneLessAudioNameTemplate)
        .Field("_letsFindStepWithSameNumberAudioName", &C::_letsFindStepWithSameNumberAudioName)
        .Field("_andOneMoreAudioName", &C::_andOneMoreAudioName)
        .Property("StartNumber", &C::StartNumber)
        .Method("LomiJumpAnimationCallback", &C::LomiJumpAnimationCallback)
        .Method("TobbleFallAnimationCallback", &C::TobbleFallAnimationCallback)
        .Method("TobbleFallStepAnimationCallback", &C::TobbleFallStepAnimationCallback)
        .Method("TobbleHappyAnimationCallback", &C::TobbleHappyAnimationCallback);
  }

  MathMoveNumbers5_1();

  // --- overrides, in slot order ---
  void OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
              const std::shared_ptr<Data::ClassroomActivityData>& data) override;
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  bool IsTutorialWaitExplanation() const override { return false; }
  Eng::Routine TutorialCoroutine() override;
  bool StopTutorialCoroutine() override;
  void ResetState(ResultType result) override;
  void ResetStateInternal() override;
  ResultType CheckResult() override;
  void UpdateResult(Action onComplete) override;
  std::string InteractionState() const override { return "Idle_Start"; }
  using ClassroomActivityBase::ResetState;

  // --- bound by the mascot's animation clips ---
  void LomiJumpAnimationCallback();
  void TobbleFallAnimationCallback();
  void TobbleFallStepAnimationCallback();
  void TobbleHappyAnimationCallback();

  std::int32_t StartNumber() const { return _correctAnswer; }
  // The right number of step k of a ladder.
  std::int32_t RightNumber(bool left, std::size_t k) const;

  // Both ladders' boxes and steps (which box each step carries, which take
  // drops).
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Read by tests and the demo's child.
  const ChoiceObjects& Boxes(bool left) const { return left ? _dragBoxesLeft : _dragBoxesRight; }
  const std::vector<Eng::Handle<Eng::Transform>>& Steps(bool left) const {
    return left ? _dropPointsLeft : _dropPointsRight;
  }
  const std::shared_ptr<ChoiceSet>& Choices(bool left) const { return left ? _choiceSetLeft : _choiceSetRight; }

 protected:
  void Awake() override;

 private:
  void Wire(bool left);
  void ResetVariants(ChoiceSet& choiceSet, const ChoiceObjects& boxes, std::int32_t start, bool drawSlots);
  bool StepIsRight(bool left, std::size_t k) const;
  static std::vector<Eng::Handle<Eng::Transform>> CrystalsOf(const Eng::Handle<Eng::Transform>& step);
  static Eng::SceneObject* CrystalsObject(const Eng::Handle<Eng::Transform>& step);

  Eng::Routine AfterCompletedCoroutineJumpSuccess(Eng::Handle<Eng::Animator> animator, Action onComplete);
  Eng::Routine AfterCompletedCoroutineJumpFail(Eng::Handle<Eng::Animator> animator, Action onComplete);
  Eng::Routine ShowCrystals(std::vector<Eng::Handle<Eng::Transform>> steps);
  Eng::Routine HideCrystals(std::vector<Eng::Handle<Eng::Transform>> steps);
  Eng::Routine DuringRewind();
  Eng::Routine Say(const std::string& key);
  void SetLabelMaterial(const Eng::Handle<Choice>& box, const Eng::Handle<Eng::Material>& material);
  void LockBoxOn(ChoiceSet& choiceSet, const ChoiceObjects& boxes, std::size_t k);

  ChoiceObjects _dragBoxesLeft;
  ChoiceObjects _dragBoxesRight;
  std::vector<Eng::Handle<Eng::Transform>> _dropPointsLeft;
  std::vector<Eng::Handle<Eng::Transform>> _dropPointsRight;
  Eng::Handle<Eng::Transform> _dragHandStart;
  Eng::Handle<Eng::Transform> _dragHandTarget;
  std::shared_ptr<ChoiceSet> _choiceSetLeft;
  std::shared_ptr<ChoiceSet> _choiceSetRight;
  std::string _letsPlaceNumbersInOrderAudioName = "Classroom_Math_Block2_Move_Numbers_5_1_Mis1";
  std::string _lookAtNumbersOrderAudioName = "Classroom_Math_Block1_Move_Numbers_1_6_Mis2";
  std::string _firstLetsBuildLadderToUpAudioName = "Classroom_Math_Block2_Move_Numbers_5_1_Mis2";
  std::string _nowLetsCompareAudioNameTemplate = "Classroom_Math_Block2_Move_Numbers_5_1_Mis2_{0}";
  std::string _oneLessAudioNameTemplate = "Classroom_Math_Block1_Make_Mathrack_OneMoreOneLess_Mis2_{0}";
  std::string _letsFindStepWithSameNumberAudioName = "Classroom_Math_Block1_Move_Numbers_1_6_Mis2_2";
  std::string _andOneMoreAudioName = "Classroom_Math_Block1_Choose_Bead_OneMoreOneLess_Mis1_2";

  std::vector<std::int32_t> _slots;
};

}  // namespace Halcyra::App::Classroom::Activities
