#pragma once
// Biggest or smallest tray: a row of labelled trays of apples and a monkey
// beside one empty place. The child drags onto the place the tray with the
// most apples, or in the other mode the one with the fewest. The task's
// "minNumber" selects the biggest mode (the other trays drawn below the
// answer); without it the task asks for the smallest.
#include <optional>
#include <string>

#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/choose_and_rods/choose_trays_base/math_choose_trays_base.h"
#include "platform/engine/math/vector3.h"

namespace Halcyra::App::Classroom::Activities {

class MathChooseTraysBiggestSmallest : public MathChooseTraysBase {
  SYSTEM_CLASS(MathChooseTraysBiggestSmallest, "Halcyra.App.Classroom.Activities.MathChooseTraysBiggestSmallest",
               MathChooseTraysBase)

 public:
  static constexpr ActivityInfo kCatalogue{"MathChooseTraysBiggestSmallest",
                                           "Classroom/Activities/Choose/MathChooseTraysBiggestSmallest"};
  // The monkey's scale in the smallest mode, of its own.
  static constexpr float kSmallMonkey = 0.66f;

  static void Describe(auto& t) {
    using C = MathChooseTraysBiggestSmallest;
    t.Field("_monkey1", &C::_monkey1)
        .Field("_trayPlace1", &C::_trayPlace1)
        .Field("_handTargetLeft", &C::_handTargetLeft)
        .Field("_handTargetRight", &C::_handTargetRight)
        .Field("_placeTrayWithBiggestNumberAudioName", &C::_placeTrayWithBiggestNumberAudioName)
        .Field("_placeTrayWithSmallestNumberAudioName", &C::_placeTrayWithSmallestNumberAudioName)
        .Field("_lookTrayWithBiggestNumberAudioName", &C::_lookTrayWithBiggestNumberAudioName)
        .Field("_lookTrayWithSmallestNumberAudioName", &C::_lookTrayWithSmallestNumberAudioName)
        .Field("_letsCountApplesTogetherAudioName", &C::_letsCountApplesTogetherAudioName)
        .Field("_correctAnswer", &C::_correctAnswer)
        .Field("_minNumber", &C::_minNumber)
        .Field("_maxNumber", &C::_maxNumber)
        .Field("_localScale", &C::_localScale)
        .Property("IsBiggest", &C::IsBiggest);
  }

  bool IsBiggest() const { return _minNumber.has_value(); }

  // --- overrides, in slot order ---
  void OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
              const std::shared_ptr<Data::ClassroomActivityData>& data) override;
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  Eng::Routine DuringRewindRoutine() override;
  bool IsTutorialWaitExplanation() const override { return false; }
  Eng::Routine TutorialCoroutine() override;
  bool StopTutorialCoroutine() override;
  bool OmitWelcomingAndExplanationsPhrase() const override { return FailureCounter() > 1; }
  void ResetStateInternal() override;
  ResultType CheckResult() override;
  void UpdateResult(Action onComplete) override;
  void OnTrayPlacedCorrectPosition() override;

  // Read by tests and the demo's child.
  int CorrectAnswer() const { return _correctAnswer; }
  const std::optional<int>& MinNumber() const { return _minNumber; }
  const std::optional<int>& MaxNumber() const { return _maxNumber; }
  const Eng::Handle<Eng::Transform>& TrayPlace() const { return _trayPlace1; }
  const Eng::Handle<Eng::Animator>& Monkey() const { return _monkey1; }

 protected:
  void Awake() override;

 private:
  Eng::Routine Say(const std::string& key);
  Eng::Routine Explanation(int run);
  Eng::Routine CompletedEnding(Action onComplete);
  Eng::Routine FailedEnding(Action onComplete);

  Eng::Handle<Eng::Animator> _monkey1;
  Eng::Handle<Eng::Transform> _trayPlace1;
  Eng::Handle<Eng::Transform> _handTargetLeft;
  Eng::Handle<Eng::Transform> _handTargetRight;
  std::string _placeTrayWithBiggestNumberAudioName = "Classroom_Math_Block1_Choose_Tray_Biggest_Mis1";
  std::string _placeTrayWithSmallestNumberAudioName;
  std::string _lookTrayWithBiggestNumberAudioName = "Classroom_Math_Block1_Choose_Tray_Biggest_Mis2";
  std::string _lookTrayWithSmallestNumberAudioName;
  std::string _letsCountApplesTogetherAudioName = "Classroom_Math_Block1_Choose_Number_ByBubble_Box_Mis2";
  int _correctAnswer = 0;
  std::optional<int> _minNumber;
  std::optional<int> _maxNumber;
  Eng::Vector3 _localScale{1.0f, 1.0f, 1.0f};
  // The explanations of this tutorial run (the hand's start alternates).
  int _explanationRuns = 0;
};

}  // namespace Halcyra::App::Classroom::Activities
