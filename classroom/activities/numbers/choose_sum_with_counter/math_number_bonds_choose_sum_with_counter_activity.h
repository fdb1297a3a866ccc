#pragma once
// Number bonds, the sum on the drum: two numbers, each written and drawn as
// a die of pips; the child turns the drum to their sum. The second failure
// counts the pips aloud, each die from one, then the first die and on
// through the second, and waits for the child to set the sum.
//
// The sum is worked out after the framework's reset, so the first drum of
// an activity object is numbered for a sum of 0. Online, the labels and the
// dice are drawn by every device from the task and kept out of the
// synchroniser; the drum follows the drum's rules.
#include <cstdint>
#include <string>
#include <vector>

#include "appservices/numbers/dice.h"
#include "classroom/activities/numbers/number_drum/math_number_gates_with_counter_activity.h"
#include "platform/engine/render/renderer.h"

namespace Halcyra::App::Classroom::Activities {

class MathNumberBondsChooseSumWithCounterActivity : public MathNumberGatesWithCounterActivity {
  SYSTEM_CLASS(MathNumberBondsChooseSumWithCounterActivity,
               "Halcyra.App.Classroom.Activities.MathNumberBondsChooseSumWithCounterActivity",
               MathNumberGatesWithCounterActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathNumberBondsChooseSumWithCounter",
                                           "Classroom/Activities/Numbers/MathNumberBondsChooseSumWithCounter"};

  using Dice = Halcyra::Gamelib::Numbers::Dice;

  static void Describe(auto& t) {
    using C = MathNumberBondsChooseSumWithCounterActivity;
    t.Field("_number1Text", &C::_number1Text)
        .Field("_number2Text", &C::_number2Text)
        .Field("_number1Dice", &C::_number1Dice)
        .Field("_number2Dice", &C::_number2Dice)
        .Field("_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2",
               &C::_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2)
        .Field("_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_4",
               &C::_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_4)
        .Field("_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_5",
               &C::_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_5)
        .Field("_classroom_Math_Block2_NumberBonds_Choose_Sum_WithCounter_Mis2",
               &C::_classroom_Math_Block2_NumberBonds_Choose_Sum_WithCounter_Mis2);
  }

  Eng::Routine OnSecondFail() override;
  void ResetState(ResultType result) override;
  void ResetStateInternal() override;
  void GetProperties() override;
  std::int32_t RightNumber() override;
  // The drum's fields, then the second number ("number2") and the sum asked
  // ("sum").
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  std::int32_t Sum() const { return _sum; }
  std::int32_t CurrentNumber2() const { return _currentNumber2; }
  const Eng::Handle<Dice>& Number1Dice() const { return _number1Dice; }
  const Eng::Handle<Dice>& Number2Dice() const { return _number2Dice; }
  const Eng::Handle<LightableTextNumber>& Number1Text() const { return _number1Text; }
  const Eng::Handle<LightableTextNumber>& Number2Text() const { return _number2Text; }
  const std::vector<Eng::Handle<Eng::SpriteRenderer>>& Number1DiceOutlines() const { return _number1DiceOutlines; }
  const std::vector<Eng::Handle<Eng::SpriteRenderer>>& Number2DiceOutlines() const { return _number2DiceOutlines; }

 private:
  void StopHighlight();
  Eng::Routine GlowAndSay(bool first, std::int32_t pip, std::int32_t number);
  void GlowAll(bool first);
  void Glow(bool first, std::int32_t pip);

  Eng::Handle<LightableTextNumber> _number1Text;
  Eng::Handle<LightableTextNumber> _number2Text;
  Eng::Handle<Dice> _number1Dice;
  Eng::Handle<Dice> _number2Dice;
  std::string _classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2 =
      "Classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2";
  std::string _classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_4 =
      "Classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_4";
  std::string _classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_5 =
      "Classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_5";
  std::string _classroom_Math_Block2_NumberBonds_Choose_Sum_WithCounter_Mis2 =
      "Classroom_Math_Block2_NumberBonds_Choose_Sum_WithCounter_Mis2";
  std::int32_t _currentNumber2 = 0;
  std::int32_t _sum = 0;
  bool _outlinesMade = false;
  std::vector<Eng::Handle<Eng::SpriteRenderer>> _number1DiceOutlines;
  std::vector<Eng::Handle<Eng::SpriteRenderer>> _number2DiceOutlines;
  std::vector<Tweening::TweenPtr> _number1DiceOutlineTweens;
  std::vector<Tweening::TweenPtr> _number2DiceOutlineTweens;
};

}  // namespace Halcyra::App::Classroom::Activities
