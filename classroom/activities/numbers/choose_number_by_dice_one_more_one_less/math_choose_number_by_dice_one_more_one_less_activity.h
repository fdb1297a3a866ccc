#pragma once
// One more or one less than the dice: the child taps a box that drops one
// or two dice cubes showing the task's number (one cube up to 5, two above
// 5, the first showing 5), then picks, among five number buttons, the
// number one more (task "more" true) or one less than the dice. A right
// answer writes the relation as text.
//
// Every device deals the five numbers itself from the shared generator, so
// the buttons' number visuals stay out of the synchroniser; their presses
// and the box's are mirrored.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "appservices/numbers/simple_numbers.h"
#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/framework/numberpath/mathpath.h"
#include "platform/engine/render/scene_rich_text.h"
#include "platform/runtime/event.h"

namespace Halcyra::App::Classroom::Activities {

class MathChooseNumberByDiceOneMoreOneLessActivity : public MathNumberGatesActivity {
  SYSTEM_CLASS(MathChooseNumberByDiceOneMoreOneLessActivity,
               "Halcyra.App.Classroom.Activities.MathChooseNumberByDiceOneMoreOneLessActivity",
               MathNumberGatesActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathChooseNumberByDiceOneMoreOneLess",
                                           "Classroom/Activities/Numbers/MathChooseNumberByDiceOneMoreOneLess"};
  using SelectableTextNumber = Halcyra::Gamelib::Numbers::SelectableTextNumber;
  static constexpr std::int32_t kNumbersCount = 5;
  static constexpr const char* kOneMoreThan = "one_more_than";
  static constexpr const char* kOneLessThan = "one_less_than";
  static constexpr const char* kMoreHint = "Classroom_Math_Block1_Make_Mathrack_OneMoreOneLess_Activity_More1";
  static constexpr const char* kLessHint = "Classroom_Math_Block1_Make_Mathrack_OneMoreOneLess_Activity_Less1";
  // A wrong number is drawn at most this many times; then the button keeps
  // the last draw and the error names the task property.
  static constexpr std::int32_t kMaxDraws = 200;

  static void Describe(auto& t) {
    using C = MathChooseNumberByDiceOneMoreOneLessActivity;
    t.Field("_numbers", &C::_numbers)
        .Field("_text", &C::_text)
        .Field("_cube1", &C::_cube1)
        .Field("_cube2", &C::_cube2)
        .Field("_cubeButton", &C::_cubeButton)
        .Field("_taskExplanationPhrase2More", &C::_taskExplanationPhrase2More)
        .Field("_taskExplanationPhrase2Less", &C::_taskExplanationPhrase2Less)
        .Field("_mathPath", &C::_mathPath)
        .Field("_diceHighlightsRoot", &C::_diceHighlightsRoot)
        .Field("_diceHighlights", &C::_diceHighlights)
        .Field("_numberButtonSound", &C::_numberButtonSound)
        .Field("_diceSound", &C::_diceSound)
        .Field("_clickBoxWithOneMoreAudioName", &C::_clickBoxWithOneMoreAudioName)
        .Field("_clickBoxWithOneLessAudioName", &C::_clickBoxWithOneLessAudioName)
        .Field("_clickBoxAndLetsSeeWhatNumberAudioName", &C::_clickBoxAndLetsSeeWhatNumberAudioName)
        .Field("_letsCountDotsTogetherAudioName", &C::_letsCountDotsTogetherAudioName)
        .Field("_thisNumberOneMoreAudioName", &C::_thisNumberOneMoreAudioName)
        .Field("_thisNumberOneLessAudioName", &C::_thisNumberOneLessAudioName)
        .Field("_soHereItIsAudioName", &C::_soHereItIsAudioName)
        .Field("_andOneMore", &C::_andOneMore)
        .Method("CubeButtonClickHandler", &C::CubeButtonClickHandler);
  }

  // --- overrides, in slot order ---
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  bool IsTutorialWaitExplanation() const override { return false; }
  Eng::Routine TutorialCoroutine() override;
  bool StopTutorialCoroutine() override;
  void ResetStateInternal() override;
  void UpdateResult(Action onComplete) override;
  void GetProperties() override;
  bool IsCompleted() override;
  // The task and the answer, whether one more is asked ("more"), whether
  // the cubes have been dropped ("dropped"), the number tapped ("tapped",
  // its place among the numbers, -1 for none) and the sentence written
  // ("text"; empty while it is the tutorial's hint, which each device's
  // tutorial shows on its own clock).
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // The box's tap (the view template binds it).
  void CubeButtonClickHandler();

  // Read by tests.
  bool IsOneMore() const { return _isOneMore; }
  std::int32_t RightNumber() const { return _rightNumber; }
  bool IsCubeDropped() const { return _isCubeDropped; }
  const std::vector<Eng::Handle<SelectableTextNumber>>& NumberButtons() const { return _numbers; }
  const Eng::Handle<Eng::SceneRichTextLabel>& Text() const { return _text; }
  const Eng::Handle<Eng::Animator>& Cube1() const { return _cube1; }
  const Eng::Handle<Eng::Animator>& Cube2() const { return _cube2; }
  const Eng::Handle<Eng::Animator>& CubeButton() const { return _cubeButton; }
  const Eng::Handle<Mathpath>& NumberPath() const { return _mathPath; }
  const Eng::Handle<Eng::SceneObject>& DiceHighlight() const { return _diceHighlight; }

 private:
  Eng::Routine DropCubesCoroutine();
  void NumberClickHandler(SelectableTextNumber* button);
  void NumbersBlink();
  void StopNumbersBlink();
  void SetButtonsColliders(bool enabled);
  void SetBoxCollider(bool enabled);
  const std::string& FirstFailPhrase() const {
    return _isOneMore ? _clickBoxWithOneMoreAudioName : _clickBoxWithOneLessAudioName;
  }
  Eng::Routine Rewind();

  std::vector<Eng::Handle<SelectableTextNumber>> _numbers;
  Eng::Handle<Eng::SceneRichTextLabel> _text;
  Eng::Handle<Eng::Animator> _cube1;
  Eng::Handle<Eng::Animator> _cube2;
  Eng::Handle<Eng::Animator> _cubeButton;
  std::string _taskExplanationPhrase2More;
  std::string _taskExplanationPhrase2Less;
  Eng::Handle<Mathpath> _mathPath;
  Eng::Handle<Eng::SceneObject> _diceHighlightsRoot;
  std::vector<Eng::Handle<Eng::SceneObject>> _diceHighlights;
  Eng::Handle<Sound> _numberButtonSound;
  Eng::Handle<Sound> _diceSound;
  std::string _clickBoxWithOneMoreAudioName = "Classroom_Math_Block1_Choose_Number_ByDice_OneMoreOneLess_Mis1";
  std::string _clickBoxWithOneLessAudioName = "Classroom_Math_Block1_Choose_Number_ByDice_OneMoreOneLess_Mis1_1";
  std::string _clickBoxAndLetsSeeWhatNumberAudioName =
      "Classroom_Math_Block1_Choose_Number_ByDice_OneMoreOneLess_Mis2";
  std::string _letsCountDotsTogetherAudioName = "Classroom_Math_Block1_Choose_Number_ByDice_OneMoreOneLess_Mis2_2";
  std::string _thisNumberOneMoreAudioName = "Classroom_Math_Block1_Choose_Number_ByDice_OneMoreOneLess_Mis2_3";
  std::string _thisNumberOneLessAudioName = "Classroom_Math_Block1_Choose_Number_ByDice_OneMoreOneLess_Mis2_5";
  std::string _soHereItIsAudioName = "Classroom_Math_Block1_Choose_Number_ByDice_OneMoreOneLess_Mis2_4";
  std::string _andOneMore = "Classroom_Math_Block1_Choose_Bead_OneMoreOneLess_Mis1_2";

  bool _isOneMore = false;
  Eng::Handle<SelectableTextNumber> _selectedTextNumber;
  bool _isCubeDropped = false;
  std::int32_t _rightNumber = 0;
  bool _isNumberSelected = false;
  // The label holds the tutorial's hint.
  bool _isHintShown = false;
  std::vector<Tweening::TweenPtr> _tweens = std::vector<Tweening::TweenPtr>(kNumbersCount);
  // The walkthrough's dot highlight, until its rewind destroys it.
  Eng::Handle<Eng::SceneObject> _diceHighlight;
};

}  // namespace Halcyra::App::Classroom::Activities
