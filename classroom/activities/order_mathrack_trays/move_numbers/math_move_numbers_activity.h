#pragma once
// The stairs: numbered boxes go onto the stair steps in order (some may
// start on theirs); on accept the mascot climbs, over the sixth box and
// back along the example row on a complete staircase, or falls from the
// first wrong step. The work on mistakes counts each step out with its
// crystals (or the number path) and waits for the right box on each step.
//
// The boxes and steps are one choice set, handed to the synchroniser on
// every reset; the box numbers come from the shared generator.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/order_mathrack_trays/move_numbers_base/math_move_numbers_base_activity.h"
#include "classroom/activities/order_mathrack_trays/move_numbers_base/math_move_numbers_drop_point.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/render/rich_text.h"
#include "platform/tween/tween.h"

namespace Halcyra::App::Classroom::Activities {

class MathMoveNumbersActivity : public MathMoveNumbersBaseActivity {
  SYSTEM_CLASS(MathMoveNumbersActivity, "Halcyra.App.Classroom.Activities.MathMoveNumbersActivity",
               MathMoveNumbersBaseActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathMoveNumbers",
                                           "Classroom/Activities/OrderMathrackTrays/MathMoveNumbers"};
  static constexpr float kCollisionDistance = 1.1f;
  static constexpr float kHomeDuration = 0.4f;

  static void Describe(auto& t) {
    using C = MathMoveNumbersActivity;
    t.Field("_dragBoxes", &C::_dragBoxes)
        .Field("_dropPoints", &C::_dropPoints)
        .Field("_exampleBoxes", &C::_exampleBoxes)
        .Field("_dragHandStart", &C::_dragHandStart)
        .Field("_dragHandTarget", &C::_dragHandTarget)
        .Field("_finishWinPoint", &C::_finishWinPoint)
        .Field("_letsPlaceNumbersInOrderAudioName", &C::_letsPlaceNumbersInOrderAudioName)
        .Field("_lookAtNumbersOrderAudioName", &C::_lookAtNumbersOrderAudioName)
        .Field("_letsFindStepWithSameNumberAudioName", &C::_letsFindStepWithSameNumberAudioName)
        .Field("_andOneMoreAudioName", &C::_andOneMoreAudioName)
        .Method("TobbleJumpAnimationCallback", &C::TobbleJumpAnimationCallback)
        .Method("TobbleFallAnimationCallback", &C::TobbleFallAnimationCallback)
        .Method("TobbleFallStepAnimationCallback", &C::TobbleFallStepAnimationCallback)
        .Method("TobbleHappyAnimationCallback", &C::TobbleHappyAnimationCallback);
  }

  MathMoveNumbersActivity();

  // --- overrides, in slot order ---
  void OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
              const std::shared_ptr<Data::ClassroomActivityData>& data) override;
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  bool IsTutorialWaitExplanation() const override { return false; }
  Eng::Routine TutorialCoroutine() override;
  bool StopTutorialCoroutine() override;
  void ResetStateInternal() override;
  ResultType CheckResult() override;
  void UpdateResult(Action onComplete) override;
  void PlayResultPhrase(ResultType) override {}
  std::string InteractionState() const override { return "Idle"; }

  // --- bound by the mascot's animation clips ---
  void TobbleJumpAnimationCallback();
  void TobbleFallAnimationCallback();
  void TobbleFallStepAnimationCallback();
  void TobbleHappyAnimationCallback();

  // The boxes and the steps (which box each step carries, which take
  // drops).
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Read by tests and the demo's child.
  const ChoiceObjects& Boxes() const { return _dragBoxes; }
  const std::vector<Eng::Handle<MathMoveNumbersDropPoint>>& Steps() const { return _dropPoints; }
  const std::vector<Eng::Handle<Eng::RichTextLabel>>& ExampleBoxes() const { return _exampleBoxes; }
  const std::shared_ptr<ChoiceSet>& Choices() const { return _choiceSet; }
  std::int32_t StartDroppedNumbers() const { return _startDroppedNumbers; }
  // The number each box carries (choice order).
  std::int32_t BoxNumber(std::size_t box) const;

 protected:
  void Awake() override;

 private:
  void ResetVariants(ChoiceSet& choiceSet, const ChoiceObjects& boxes);
  MathMoveNumbersDropPoint* Step(std::size_t k) const;
  bool StepIsRight(std::size_t k) const;
  Eng::Transform* Mascot() const;

  Eng::Routine AfterCompletedCoroutineJumpSuccess(Eng::Handle<Eng::Animator> animator, Action onComplete);
  Eng::Routine AfterCompletedCoroutineJumpFail(Eng::Handle<Eng::Animator> animator, Action onComplete);
  Eng::Routine JumpTobble(Eng::Vector3 position, Action jumpEndCallback);
  Eng::Routine FallTobble();
  Eng::Routine FallStepsTobble(std::int32_t index, Eng::Vector3 finishPosition);
  Eng::Routine Hop(Eng::Vector3 position, float power, float durationFactor);
  void PingHelpNumber(Eng::Transform* object, std::int32_t number);
  Eng::Routine UpdateCrystalsRoutine(MathMoveNumbersDropPoint* step, std::int32_t number);
  Eng::Routine DuringRewind();
  Eng::Routine TutorialExplanation();
  Eng::Routine Say(const std::string& key);
  void SetExampleMaterial(std::size_t index, const Eng::Handle<Eng::Material>& material);

  ChoiceObjects _dragBoxes;
  std::vector<Eng::Handle<MathMoveNumbersDropPoint>> _dropPoints;
  std::vector<Eng::Handle<Eng::RichTextLabel>> _exampleBoxes;
  Eng::Handle<Eng::Transform> _dragHandStart;
  Eng::Handle<Eng::Transform> _dragHandTarget;
  Eng::Handle<Eng::Transform> _finishWinPoint;
  std::shared_ptr<ChoiceSet> _choiceSet;
  std::string _letsPlaceNumbersInOrderAudioName = "Classroom_Math_Block1_Move_Numbers_1_6_Mis1";
  std::string _lookAtNumbersOrderAudioName = "Classroom_Math_Block1_Move_Numbers_1_6_Mis2";
  std::string _letsFindStepWithSameNumberAudioName = "Classroom_Math_Block1_Move_Numbers_1_6_Mis2_2";
  std::string _andOneMoreAudioName = "Classroom_Math_Block1_Choose_Bead_OneMoreOneLess_Mis1_2";
  std::int32_t _startDroppedNumbers = 0;
  Tweening::TweenPtr _tobbleJumpTween;
  Eng::Vector3 _startPoint;

  bool _explanationDone = false;
  std::vector<Tweening::TweenPtr> _glowTweens;
};

}  // namespace Halcyra::App::Classroom::Activities
