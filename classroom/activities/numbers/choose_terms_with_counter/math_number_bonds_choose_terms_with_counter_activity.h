#pragma once
// Number bonds, the terms on two drums: a sum written as a number and two
// dice of pips; the child sets the first drum to the first die's number and
// the second drum to the second's. The drums overlap: the one that turns
// goes behind the other. The second failure counts the dice aloud and waits
// twice for the child, first for the first drum, then for the second.
//
// Online, the first drum's cell buttons are kept out of the synchroniser
// (the drum's rule); the second drum's are mirrored as ordinary buttons, so
// a watcher replays the playing device's taps. The sum label and the dice
// are drawn by every device and kept out after the first reset.
#include <cstdint>
#include <string>
#include <vector>

#include "classroom/activities/numbers/number_drum/drum_rules.h"
#include "classroom/activities/numbers/number_drum/math_number_gates_with_counter_activity.h"
#include "classroom/framework/props/two_drums_lightable_text_number.h"
#include "platform/engine/render/renderer.h"

namespace Halcyra::App::Classroom::Activities {

class MathNumberBondsChooseTermsWithCounterActivity : public MathNumberGatesWithCounterActivity {
  SYSTEM_CLASS(MathNumberBondsChooseTermsWithCounterActivity,
               "Halcyra.App.Classroom.Activities.MathNumberBondsChooseTermsWithCounterActivity",
               MathNumberGatesWithCounterActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathNumberBondsChooseTermsWithCounter",
                                           "Classroom/Activities/Numbers/MathNumberBondsChooseTermsWithCounter"};

  using Dice = Halcyra::Gamelib::Numbers::Dice;

  static void Describe(auto& t) {
    using C = MathNumberBondsChooseTermsWithCounterActivity;
    t.Field("_numbers2Layout", &C::_numbers2Layout)
        .Field("_numbers2Scroll", &C::_numbers2Scroll)
        .Field("_sumText", &C::_sumText)
        .Field("_number1Dice", &C::_number1Dice)
        .Field("_number2Dice", &C::_number2Dice)
        .Field("_gatesHighlight2", &C::_gatesHighlight2)
        .Field("_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2",
               &C::_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2)
        .Field("_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_1",
               &C::_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_1)
        .Field("_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_2",
               &C::_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_2)
        .Field("_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_3",
               &C::_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_3)
        .Field("_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_4",
               &C::_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_4)
        .Field("_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_5",
               &C::_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_5);
  }

  // --- overrides, in slot order ---
  void Activate() override;
  void Deactivate() override;
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  Eng::Routine DuringRewindRoutine() override;
  Eng::Routine TutorialCoroutine() override;
  void ResetState(ResultType result) override;
  void ResetStateInternal() override;
  void GetProperties() override;
  bool IsCompleted() override;
  void OnScroll() override;
  void EndScroll(int child) override;
  // The first drum's fields, then the second term ("number2"), the sum
  // shown ("sum"), the second drum's choice ("selected2") and the number in
  // its middle ("centred2", -1 for none).
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  std::int32_t Sum() const { return _sum; }
  std::int32_t CurrentNumber2() const { return _currentNumber2; }
  std::int32_t SelectedNumber2() const { return _selectedNumber2; }
  bool IsDrum2Moving() const { return _isDrum2Moving; }
  const std::vector<Eng::Handle<LightableTextNumber>>& Numbers2() const { return _numbers2; }
  const Eng::Handle<UI2D::Scroll2D>& Numbers2Scroll() const { return _numbers2Scroll; }
  const Eng::Handle<UI2D::HorizontalLoopLayoutGroup2D>& Numbers2Layout() const { return _numbers2Layout; }
  const Eng::Handle<LightableTextNumber>& SumText() const { return _sumText; }
  const Eng::Handle<Dice>& Number1Dice() const { return _number1Dice; }
  const Eng::Handle<Dice>& Number2Dice() const { return _number2Dice; }
  const Eng::Handle<Eng::SceneObject>& GatesHighlight2() const { return _gatesHighlight2; }

 private:
  void NumberClickHandler2(LightableTextNumber* cell);
  void OnScroll2();
  void EndScroll2(int child);
  void NumberPositionChanged2(int child, bool left);
  void StopHighlight();
  void Glow(bool first, std::int32_t pip);
  void GlowAll(bool first);
  Eng::Routine GlowAndSay(bool first, std::int32_t pip, std::int32_t number);
  static void MoveCells(const std::vector<Eng::Handle<LightableTextNumber>>& cells, bool back);
  static bool IsBack(const std::vector<Eng::Handle<LightableTextNumber>>& cells);

  Eng::Handle<UI2D::HorizontalLoopLayoutGroup2D> _numbers2Layout;
  Eng::Handle<UI2D::Scroll2D> _numbers2Scroll;
  Eng::Handle<LightableTextNumber> _sumText;
  Eng::Handle<Dice> _number1Dice;
  Eng::Handle<Dice> _number2Dice;
  Eng::Handle<Eng::SceneObject> _gatesHighlight2;
  std::string _classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2 =
      "Classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2";
  std::string _classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_1 =
      "Classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_1";
  std::string _classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_2 =
      "Classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_2";
  std::string _classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_3 =
      "Classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_3";
  std::string _classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_4 =
      "Classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_4";
  std::string _classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_5 =
      "Classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_5";
  std::int32_t _currentNumber2 = 0;
  std::int32_t _sum = 0;
  bool _outlinesMade = false;
  std::vector<Eng::Handle<Eng::SpriteRenderer>> _number1DiceOutlines;
  std::vector<Eng::Handle<Eng::SpriteRenderer>> _number2DiceOutlines;
  std::vector<Tweening::TweenPtr> _number1DiceOutlineTweens;
  std::vector<Tweening::TweenPtr> _number2DiceOutlineTweens;
  std::vector<Eng::Handle<LightableTextNumber>> _numbers2;
  bool _isDrum2Moving = false;
  std::int32_t _selectedNumber2 = 0;

  Drum::Listeners _drum2Listeners;
};

}  // namespace Halcyra::App::Classroom::Activities
