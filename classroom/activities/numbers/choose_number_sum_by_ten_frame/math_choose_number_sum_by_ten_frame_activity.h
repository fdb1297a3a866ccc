#pragma once
// How many animals the two ten frames hold together: the parrots' frame
// shows the task's "number", the monkeys' frame its "number2", an equation
// reads "number+number2=" and the child answers the sum on the drum; a
// right answer completes the equation. The walkthrough counts on along a
// number path and turns the drum itself (the drum is switched out of the
// synchroniser meanwhile, so every device turns its own).
#include <cstdint>
#include <string>

#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/ten_frame_choice/math_choose_by_ten_frame_activity.h"
#include "classroom/framework/numberpath/mathpath.h"
#include "platform/engine/render/scene_rich_text.h"

namespace Halcyra::App::Classroom::Activities {

class MathChooseNumberSumByTenFrameActivity : public MathChooseNumberByTenFrameActivity {
  SYSTEM_CLASS(MathChooseNumberSumByTenFrameActivity,
               "Halcyra.App.Classroom.Activities.MathChooseNumberSumByTenFrameActivity",
               MathChooseNumberByTenFrameActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathChooseNumberSumByTenFrame",
                                           "Classroom/Activities/Numbers/MathChooseNumberSumByTenFrame"};

  static void Describe(auto& t) {
    using C = MathChooseNumberSumByTenFrameActivity;
    t.Field("_equation", &C::_equation)
        .Field("_mathpath", &C::_mathpath)
        .Field("_letsCountThemTogetherAudioName", &C::_letsCountThemTogetherAudioName)
        .Field("_soThisIsHowManySumAudioName", &C::_soThisIsHowManySumAudioName);
  }

  MathChooseNumberSumByTenFrameActivity() { _numbersCount = 3; }

  Eng::Routine OnSecondFail() override;
  bool OmitWelcomingAndExplanationsPhrase() const override { return FailureCounter() > 1; }
  void ResetState(ResultType result) override;
  void UpdateResult(Action onComplete) override;
  std::int32_t CorrectAnswerNumber() const override { return _currentNumber + _currentNumber2; }
  void GetProperties() override;
  // The frames, the answer on the drum, and the equation written
  // ("equation").
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  const Eng::Handle<Eng::SceneRichTextLabel>& Equation() const { return _equation; }
  const Eng::Handle<Mathpath>& NumberPath() const { return _mathpath; }

 protected:
  void Awake() override;

 private:
  // The frame cell the walkthrough counts as number i + 1: the parrots'
  // cells first, then the monkeys'.
  Eng::SceneObject* CountedCell(std::int32_t i) const;
  void SetDrumSynced(bool enabled);
  Eng::Routine Rewind(std::int32_t counted);

  Eng::Handle<Eng::SceneRichTextLabel> _equation;
  Eng::Handle<Mathpath> _mathpath;
  std::string _letsCountThemTogetherAudioName = "Classroom_Math_Block1_Choose_BiggestSmallest_ByTenFrame_Mis1_2";
  std::string _soThisIsHowManySumAudioName = "Classroom_Math_Block1_Choose_Number_Sum_ByTenFrame_Mis2";
};

}  // namespace Halcyra::App::Classroom::Activities
