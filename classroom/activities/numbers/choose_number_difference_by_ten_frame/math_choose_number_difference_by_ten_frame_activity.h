/*
 * Declares a variation on the two-frame drum activity: the base class supplies the frames, the
 * drum and the judging, and the overrides here change the expected number and the two failure
 * responses. The phrases are clip names with built-in defaults, registered as fields under their
 * own names. State added by this class is limited to those names and the list of crosses, which
 * the second failure fills and the private rewind empties.
 */
#pragma once
// How many more animals one ten frame holds than the other: the parrots'
// frame shows the task's "number", the monkeys' frame its "number2", and
// the child answers |number - number2| on the drum. The walkthrough counts
// each frame, then both in step, and crosses the difference.
#include <cstdint>
#include <string>

#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/ten_frame_choice/math_choose_by_ten_frame_activity.h"

namespace Halcyra::App::Classroom::Activities {

// The override of CorrectAnswerNumber is what turns the shared activity into a difference task; a
// change to it also changes the drum's numbering, since the drum is laid out around the answer.
class MathChooseNumberDifferenceByTenFrameActivity : public MathChooseNumberByTenFrameActivity {
  SYSTEM_CLASS(MathChooseNumberDifferenceByTenFrameActivity,
               "Halcyra.App.Classroom.Activities.MathChooseNumberDifferenceByTenFrameActivity",
               MathChooseNumberByTenFrameActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathChooseNumberDifferenceByTenFrame",
                                           "Classroom/Activities/Numbers/MathChooseNumberDifferenceByTenFrame"};

  static void Describe(auto& t) {
    using C = MathChooseNumberDifferenceByTenFrameActivity;
    // The strings are the field names under which the members are registered, so renaming a member
    // means keeping its string in step with whatever refers to it.
    t.Field("_countAndTellDifferenceAudioName", &C::_countAndTellDifferenceAudioName)
        .Field("_letsCountParrotsAudioName", &C::_letsCountParrotsAudioName)
        .Field("_letsCountMonkeysAudioName", &C::_letsCountMonkeysAudioName)
        .Field("_letsCompareAudioName", &C::_letsCompareAudioName)
        .Field("_parrotsMoreThanMonkeysAudioNameTemplate", &C::_parrotsMoreThanMonkeysAudioNameTemplate)
        .Field("_parrotsLessThanMonkeysAudioNameTemplate", &C::_parrotsLessThanMonkeysAudioNameTemplate)
        .Field("_nowFindThisNumberAudioName", &C::_nowFindThisNumberAudioName);
  }

  // Three cells on the drum, for example 10 1 2 when the answer is 4 and the largest number is 10.
  MathChooseNumberDifferenceByTenFrameActivity() { _numbersCount = 3; }

  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  void ResetStateInternal() override;
  std::int32_t CorrectAnswerNumber() const override;
  // Names the same clip that OnFirstFail plays, so the two stay in agreement when the field is
  // changed.
  std::string TaskExplanationFail1Phrase() const override { return _countAndTellDifferenceAudioName; }

  // Refers to the live list: it has entries while the walkthrough waits for the child and is empty
  // again after the rewind.
  const Crosses& CrossesShown() const { return _crosses; }

 private:
  // Handed by OnSecondFail to TryWithoutMeAndRewind, which runs it as the closing part of the
  // walkthrough.
  Eng::Routine Rewind();

  std::string _countAndTellDifferenceAudioName = "Classroom_Math_Block1_Choose_Number_Difference_ByTenFrame_Mis1";
  std::string _letsCountParrotsAudioName = "Classroom_Math_Block1_Choose_Number_Difference_ByTenFrame_Mis1_2";
  std::string _letsCountMonkeysAudioName = "Classroom_Math_Block1_Choose_Number_Difference_ByTenFrame_Mis1_3";
  std::string _letsCompareAudioName = "Classroom_Math_Block1_Choose_Number_Difference_ByTenFrame_Mis1_4";
  // {0} is replaced by the number of crosses, so a difference of 4 selects the clip ending in
  // 4more.
  std::string _parrotsMoreThanMonkeysAudioNameTemplate =
      "Classroom_Math_Block1_Choose_Number_Difference_ByTenFrame_{0}more";
  std::string _parrotsLessThanMonkeysAudioNameTemplate =
      "Classroom_Math_Block1_Choose_Number_Difference_ByTenFrame_{0}more";
  std::string _nowFindThisNumberAudioName = "Classroom_Math_Block1_Choose_Number_Difference_ByTenFrame_Mis1_5";

  // The walkthrough's crosses, until its rewind destroys them.
  Crosses _crosses;
};

}  // namespace Halcyra::App::Classroom::Activities
