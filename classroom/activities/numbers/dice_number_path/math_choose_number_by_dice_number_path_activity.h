#pragma once
// Dice on the number path: a dice lies on a plate by the gates; below runs
// a path of numbered cells 1 .. numbersCount and a slider the child drags
// along it. Every cell up to the slider's rounded value is lit, so the path
// shows the choice as a lit run from 1; the answer is right when that value
// is the dice's number (the task's number).
//
// Every device draws the dice and the path from the task and keeps them out
// of the synchroniser; the slider is mirrored, and a watcher's handle glides
// to the received place raising the same value changes, so each device
// lights the same cells and selects the same number. The second
// walkthrough's slides run on every device.
#include <cstdint>
#include <string>
#include <vector>

#include "appservices/numbers/dice.h"
#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/framework/props/activity_props.h"
#include "classroom/framework/widgets/horizontal_slider_2d.h"
#include "platform/engine/render/renderer.h"

namespace Halcyra::App::Classroom::Activities {

class MathChooseNumberByDiceNumberPathActivity : public MathNumberGatesActivity {
  SYSTEM_CLASS(MathChooseNumberByDiceNumberPathActivity,
               "Halcyra.App.Classroom.Activities.MathChooseNumberByDiceNumberPathActivity", MathNumberGatesActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathChooseNumberByDiceNumberPath",
                                           "Classroom/Activities/Numbers/MathChooseNumberByDiceNumberPath"};

  using Dice = Halcyra::Gamelib::Numbers::Dice;

  static void Describe(auto& t) {
    using C = MathChooseNumberByDiceNumberPathActivity;
    t.Field("_plate", &C::_plate)
        .Field("_plateSquare", &C::_plateSquare)
        .Field("_plateRectangular", &C::_plateRectangular)
        .Field("_dice", &C::_dice)
        .Field("_numberPrefab", &C::_numberPrefab)
        .Field("_numbersLayout", &C::_numbersLayout)
        .Field("_slider", &C::_slider)
        .Field("_gatesHighlight", &C::_gatesHighlight)
        .Field("_gatesHighlightRectangular", &C::_gatesHighlightRectangular)
        .Field("_numbersSound", &C::_numbersSound)
        .Field("_lookHowManyCrystalAreOnGateAudioName", &C::_lookHowManyCrystalAreOnGateAudioName)
        .Field("_moveTurtleToNumberAudioName", &C::_moveTurtleToNumberAudioName)
        .Field("_letsCountCrystalsTogetherAudioName", &C::_letsCountCrystalsTogetherAudioName)
        .Field("_numbersCount", &C::_numbersCount)
        .Method("NumberChangedHandler", &C::NumberChangedHandler);
  }

  // --- overrides, in slot order ---
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  bool IsTutorialWaitExplanation() const override { return false; }
  Eng::Routine TutorialCoroutine() override;
  void ResetStateInternal() override;
  void GetProperties() override;
  // The task and the answer, and which cells of the path are lit ("lit",
  // one 0 or 1 a cell).
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Bound by the view template to the slider's value change; the reset
  // calls it too. The value rounded to the nearest whole number is the
  // choice; the cells up to it are lit.
  void NumberChangedHandler(float value);
  // Slides from the chosen number to `number` in 0.4 s, each step setting
  // the slider's value.
  void MoveSliderToNumber(std::int32_t number);

  // Read by tests and the scripted child.
  const Eng::Handle<Dice>& DiceNumber() const { return _dice; }
  const Eng::Handle<Eng::SpriteRenderer>& Plate() const { return _plate; }
  const Eng::Handle<UI2D::HorizontalSlider2D>& Slider() const { return _slider; }
  const std::vector<Eng::Handle<ColorNumber>>& PathNumbers() const { return _numbers; }
  const Eng::Handle<Eng::SceneObject>& GatesHighlight() const { return _gatesHighlight; }
  const Eng::Handle<Eng::SceneObject>& GatesHighlightRectangular() const { return _gatesHighlightRectangular; }
  std::int32_t NumbersCount() const { return _numbersCount; }
  // Whether path cell `index` is lit (the last colour it was given).
  bool IsLit(std::size_t index) const { return index < _lit.size() && _lit[index]; }

 private:
  void SetCell(std::int32_t index, bool lit);
  const Eng::Handle<Eng::SceneObject>& Highlight() const;
  Eng::Routine RewindRoutine(Eng::Handle<Eng::SceneObject> highlight);
  Eng::Routine Say(std::string key);

  Eng::Handle<Eng::SpriteRenderer> _plate;
  std::string _plateSquare;
  std::string _plateRectangular;
  Eng::Handle<Dice> _dice;
  Eng::Handle<Eng::SceneObject> _numberPrefab;
  Eng::Handle<UI2D::HorizontalLayoutGroup2D> _numbersLayout;
  Eng::Handle<UI2D::HorizontalSlider2D> _slider;
  Eng::Handle<Eng::SceneObject> _gatesHighlight;
  Eng::Handle<Eng::SceneObject> _gatesHighlightRectangular;
  std::vector<Eng::Handle<Sound>> _numbersSound;
  std::string _lookHowManyCrystalAreOnGateAudioName = "Classroom_Math_Block1_Choose_Number_ByDice_NumberPath_Mis1";
  std::string _moveTurtleToNumberAudioName = "Classroom_Math_Block1_Choose_Number_ByDice_NumberPath_1";
  std::string _letsCountCrystalsTogetherAudioName = "Classroom_Math_Block1_Choose_Number_ByDice_NumberPath_Mis2";
  std::int32_t _numbersCount = 10;
  std::vector<Eng::Handle<ColorNumber>> _numbers;
  bool _muteNumberSound = false;
  bool _isNumberChanged = false;
  std::vector<bool> _lit;
  Tweening::TweenPtr _sliderTween;
};

}  // namespace Halcyra::App::Classroom::Activities
