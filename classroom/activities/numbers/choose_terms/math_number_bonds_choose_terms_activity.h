#pragma once
// Number bonds, choose the terms: two empty places wait for stepping
// stones; the child drags (or taps) numbered stones into them so that their
// numbers add up to the sum shown. On accept the mascot jumps and lands
// happy or sad.
//
// Stone i shows the task's "number<i+1>" (default i + 1); "sum" is the sum.
// Every device builds its stones, places and sum label from the task, so
// those number parts stay out of the synchroniser; the stones' draggable
// parts and the drag-and-drop component carry the play, and every device
// runs the same callbacks.
#include <cstdint>
#include <string>
#include <vector>

#include "appservices/numbers/composite_numbers.h"
#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/framework/dragdrop/drag_and_drop_logic.h"
#include "classroom/framework/props/activity_props.h"
#include "platform/engine/math/color.h"
#include "platform/engine/render/renderer.h"

namespace Halcyra::App::Classroom::Activities {

class MathNumberBondsChooseTermsActivity : public MathNumberActivity {
  SYSTEM_CLASS(MathNumberBondsChooseTermsActivity, "Halcyra.App.Classroom.Activities.MathNumberBondsChooseTermsActivity",
               MathNumberActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathNumberBondsChooseTerms",
                                           "Classroom/Activities/Numbers/MathNumberBondsChooseTerms"};
  // A tap move's glide.
  static constexpr float kTapMoveDuration = 0.4f;

  static void Describe(auto& t) {
    using C = MathNumberBondsChooseTermsActivity;
    t.Field("_sumNumber", &C::_sumNumber)
        .Field("_draggableStones", &C::_draggableStones)
        .Field("_dropPointStones", &C::_dropPointStones)
        .Field("_stoneTapSound", &C::_stoneTapSound)
        .Field("_stoneDropSound", &C::_stoneDropSound)
        .Field("_jumpSound", &C::_jumpSound)
        .Field("_stepsSound", &C::_stepsSound)
        .Field("_jumpWrongSound", &C::_jumpWrongSound)
        .Field("_tenFrameSpriteRenderer", &C::_tenFrameSpriteRenderer)
        .Field("_tenFrame", &C::_tenFrame)
        .Field("_yellow", &C::_yellow)
        .Field("_firstFailExplanationPhrase1", &C::_firstFailExplanationPhrase1)
        .Field("_classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2",
               &C::_classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2)
        .Field("_classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2_1",
               &C::_classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2_1)
        .Field("_classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2_2",
               &C::_classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2_2)
        .Field("_classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2_3",
               &C::_classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2_3)
        .Field("_classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2_4",
               &C::_classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2_4)
        .Method("StoneTapHandler", &C::StoneTapHandler)
        .Method("JumpHandler", &C::JumpHandler)
        .Method("StepsHandler", &C::StepsHandler)
        .Method("JumpWrongHandler", &C::JumpWrongHandler)
        .Method("HappyHandler", &C::HappyHandler)
        .Method("SadHandler", &C::SadHandler);
  }

  // --- overrides, in slot order ---
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  Eng::Routine TutorialCoroutine() override;
  void ResetState(ResultType result) override;
  void ResetStateInternal() override;
  Eng::Routine AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  Eng::Routine AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  std::string InteractionState() const override { return "Idle_start"; }
  void GetProperties() override;
  bool IsCompleted() override;

  // --- bound by the view template ---
  // A tap on stone `index`: home when it lies on a place, else onto the
  // first free place.
  void StoneTapHandler(std::int32_t index);
  // The mascot's animation events.
  void JumpHandler();
  void StepsHandler();
  void JumpWrongHandler();
  void HappyHandler();
  void SadHandler();

  // Read by tests.
  std::int32_t Sum() const { return _sum; }
  const std::vector<Eng::Handle<Stone>>& Stones() const { return _draggableStones; }
  const std::vector<Eng::Handle<DropPointStone>>& Places() const { return _dropPointStones; }
  const Eng::Handle<Numbers::LightableTextNumber>& SumNumber() const { return _sumNumber; }
  const Eng::Handle<Numbers::TenFrame>& TenFrame() const { return _tenFrame; }
  const Eng::Handle<DragAndDropLogic>& Logic() const { return _dragAndDropLogic; }
  // The walkthrough's pairing: each stone's partner (-1: none), the first
  // free partner in stone order, each stone paired once at most.
  static std::vector<std::int32_t> PairTerms(const std::vector<std::int32_t>& numbers, std::int32_t sum);
  // The sum asked, each place's stone (its number, "-" while free).
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 protected:
  void Awake() override;

 private:
  // The drag steps; BeginStep returns whether the stone came from a place.
  bool BeginStep(std::int32_t index);
  void DropStep(std::int32_t index, std::int32_t place);
  void EndStep(std::int32_t index);
  Eng::Routine TapMove(std::int32_t index, bool fromPlace);
  void StopTapMove(std::int32_t index);
  bool IsTaken(std::int32_t place) const;
  Stone* StoneAt(std::int32_t index) const;
  DropPointStone* PlaceAt(std::int32_t place) const;
  void Glow(const Eng::Handle<Eng::SpriteRenderer>& outline, Tweens& tweens, std::size_t index);
  static void StopStoneBlink(const Eng::Handle<Eng::SpriteRenderer>& outline, std::size_t index, Tweens& tweens);
  Eng::Routine Say(const std::string& key);
  Eng::Routine JumpEnding(bool right, Action onComplete);
  Eng::Routine Rewind(std::vector<std::int32_t> coloured, Eng::Color colour);

  Eng::Handle<Numbers::LightableTextNumber> _sumNumber;
  std::vector<Eng::Handle<Stone>> _draggableStones;
  std::vector<Eng::Handle<DropPointStone>> _dropPointStones;
  Eng::Handle<Sound> _stoneTapSound;
  Eng::Handle<Sound> _stoneDropSound;
  Eng::Handle<Sound> _jumpSound;
  Eng::Handle<Sound> _stepsSound;
  Eng::Handle<Sound> _jumpWrongSound;
  Eng::Handle<Eng::SpriteRenderer> _tenFrameSpriteRenderer;
  Eng::Handle<Numbers::TenFrame> _tenFrame;
  Eng::Color32 _yellow{255, 235, 4, 255};
  std::string _firstFailExplanationPhrase1 = "Classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis1";
  std::string _classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2 =
      "Classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2";
  std::string _classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2_1 =
      "Classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2_1";
  std::string _classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2_2 =
      "Classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2_2";
  std::string _classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2_3 =
      "Classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2_3";
  std::string _classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2_4 =
      "Classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2_4";

  std::int32_t _sum = 0;
  Eng::Handle<DragAndDropLogic> _dragAndDropLogic;
  Tweens _movingTweens;
  Routines _movingCoroutines;
  bool _isStoneMoved = false;
  bool _isPointFound = false;
  Tweens _blinkTweens;
  Tweens _dropPointBlinkTweens;
};

}  // namespace Halcyra::App::Classroom::Activities
