#pragma once
// Equal trays: a row of trays of apples (no labels), two monkeys and two
// empty places with an equal sign between them. Exactly two trays hold the
// task's number of apples, every other tray a different count; the child
// drags two trays of equal count onto the places. Accept compares the two
// placed trays with each other; on success the equal sign shows.
//
// This activity's reset does not run the base reset: its trays' dice stay
// with the synchroniser (the watchers receive the counts they drew
// themselves from the shared seed).
#include <string>
#include <vector>

#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/choose_and_rods/choose_trays_base/math_choose_trays_base.h"
#include "platform/engine/render/renderer.h"

namespace Halcyra::App::Classroom::Activities {

class MathChooseTraysEqual : public MathChooseTraysBase {
  SYSTEM_CLASS(MathChooseTraysEqual, "Halcyra.App.Classroom.Activities.MathChooseTraysEqual", MathChooseTraysBase)

 public:
  static constexpr ActivityInfo kCatalogue{"MathChooseTraysEqual", "Classroom/Activities/Choose/MathChooseTraysEqual"};
  using ObjectCallback = MathChooseVariantActivity::ObjectCallback;

  static void Describe(auto& t) {
    using C = MathChooseTraysEqual;
    t.Field("_monkey1", &C::_monkey1)
        .Field("_monkey2", &C::_monkey2)
        .Field("_equalSign", &C::_equalSign)
        .Field("_trayPlace1", &C::_trayPlace1)
        .Field("_trayPlace2", &C::_trayPlace2)
        .Field("_leftPlaceOutline", &C::_leftPlaceOutline)
        .Field("_rightPlaceOutline", &C::_rightPlaceOutline)
        .Field("_findTwoTraysWithEqualCountAudioName", &C::_findTwoTraysWithEqualCountAudioName)
        .Field("_letsCountApplesTogetherAudioName", &C::_letsCountApplesTogetherAudioName)
        .Field("_hereTheyAreAudioName", &C::_hereTheyAreAudioName)
        .Field("_onTheseTraysApplesAreEqualAudioName", &C::_onTheseTraysApplesAreEqualAudioName)
        .Field("_correctAnswer", &C::_correctAnswer)
        .Field("_minNumber", &C::_minNumber)
        .Field("_maxNumber", &C::_maxNumber);
  }

  // --- overrides, in slot order ---
  void OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
              const std::shared_ptr<Data::ClassroomActivityData>& data) override;
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  Eng::Routine DuringRewindRoutine() override;
  bool IsTutorialWaitExplanation() const override { return false; }
  Eng::Routine TutorialCoroutine() override;
  bool StopTutorialCoroutine() override;
  void ResetStateInternal() override;
  ResultType CheckResult() override;
  void UpdateResult(Action onComplete) override;
  void OnTrayPlacedCorrectPosition() override;

  // Two choices (drawn with the shared generator) get the choice set's
  // CorrectAnswer; each other choice the first of up to 100 draws in
  // [minNumber, maxNumber] not used yet (it keeps its variant and look when
  // every draw is used). CorrectAnswerIndex is left as it is.
  static void ResetVariantsDouble(ChoiceSet& choiceSet, const std::vector<Eng::Handle<Tray>>& choiceObjects,
                                  int minNumber, int maxNumber, const ObjectCallback& setDataCallback,
                                  const ObjectCallback& resetCallback, std::vector<int>* usedNumbers);

  // The trays' fields, then the equal sign.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Read by tests and the demo's child.
  int CorrectAnswer() const { return _correctAnswer; }
  int MinNumber() const { return _minNumber; }
  int MaxNumber() const { return _maxNumber; }
  const Eng::Handle<Eng::SceneObject>& EqualSign() const { return _equalSign; }
  const Eng::Handle<Eng::Transform>& TrayPlace(int place) const { return place == 0 ? _trayPlace1 : _trayPlace2; }
  const Eng::Handle<Eng::Animator>& Monkey(int monkey) const { return monkey == 0 ? _monkey1 : _monkey2; }

 private:
  Eng::Routine Say(const std::string& key);
  Eng::Routine Explanation();
  Eng::Routine CompletedEnding(Action onComplete);
  Eng::Routine FailedEnding(Action onComplete);
  static void GlowPlace(const Eng::Handle<Eng::Transform>& place);

  Eng::Handle<Eng::Animator> _monkey1;
  Eng::Handle<Eng::Animator> _monkey2;
  Eng::Handle<Eng::SceneObject> _equalSign;
  Eng::Handle<Eng::Transform> _trayPlace1;
  Eng::Handle<Eng::Transform> _trayPlace2;
  Eng::Handle<Eng::SpriteRenderer> _leftPlaceOutline;
  Eng::Handle<Eng::SpriteRenderer> _rightPlaceOutline;
  std::string _findTwoTraysWithEqualCountAudioName;
  std::string _letsCountApplesTogetherAudioName = "Classroom_Math_Block1_Choose_Trays_Equal_Mis2";
  std::string _hereTheyAreAudioName = "Classroom_Math_Block1_Choose_Trays_Equal_Mis2_2";
  std::string _onTheseTraysApplesAreEqualAudioName = "Classroom_Math_Block1_Choose_Trays_Equal_Mis2_3";
  int _correctAnswer = 0;
  int _minNumber = 0;
  int _maxNumber = 0;
};

}  // namespace Halcyra::App::Classroom::Activities
