#pragma once
// Number bonds, two kinds of crystals: two dice of crystals show the task's
// two numbers and a label their sum; the child drags number plates onto two
// slots, the first for the first die and the second for the second. A
// plate dropped on a slot stamps its number there and jumps back into the
// row, so plates can be used again and a slot overwritten. The gates open
// when both slots are right.
//
// "number" is the first number, "number2" the second. Every device builds
// the dice and stamps the slots itself: the slots, dice, plates' numbers and
// the drag-and-drop component stay out of the synchroniser, the plates'
// draggable parts carry the play.
#include <cstdint>
#include <string>
#include <vector>

#include "appservices/numbers/dice.h"
#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/framework/dragdrop/drag_and_drop_logic.h"
#include "classroom/framework/numberpath/number_props.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/scene_rich_text.h"

namespace Halcyra::App::Classroom::Activities {

class MathNumberBondsMakeNumberBondTwoTypesCrystalsActivity : public MathNumberGatesActivity {
  SYSTEM_CLASS(MathNumberBondsMakeNumberBondTwoTypesCrystalsActivity,
               "Halcyra.App.Classroom.Activities.MathNumberBondsMakeNumberBondTwoTypesCrystalsActivity",
               MathNumberGatesActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathNumberBondsMakeNumberBondTwoTypesCrystals",
                                           "Classroom/Activities/Numbers/MathNumberBondsMakeNumberBondTwoTypesCrystals"};

  static void Describe(auto& t) {
    using C = MathNumberBondsMakeNumberBondTwoTypesCrystalsActivity;
    t.Field("_sumText", &C::_sumText)
        .Field("_number1Dice", &C::_number1Dice)
        .Field("_number2Dice", &C::_number2Dice)
        .Field("_number1", &C::_number1)
        .Field("_number2", &C::_number2)
        .Field("_inventoryPlates", &C::_inventoryPlates)
        .Field("_plateTakeSound", &C::_plateTakeSound)
        .Field("_platePutSound", &C::_platePutSound)
        .Field("_firstFailExplanationPhrase", &C::_firstFailExplanationPhrase)
        .Field("_classroom_Math_Block2_NumberBonds_Make_NumberBond_TwoTypesCrystals_Mis2",
               &C::_classroom_Math_Block2_NumberBonds_Make_NumberBond_TwoTypesCrystals_Mis2)
        .Field("_classroom_Math_Block2_NumberBonds_Make_NumberBond_TwoTypesCrystals_Mis2_1",
               &C::_classroom_Math_Block2_NumberBonds_Make_NumberBond_TwoTypesCrystals_Mis2_1)
        .Field("_classroom_Math_Block2_NumberBonds_Make_NumberBond_TwoTypesCrystals_Mis2_2",
               &C::_classroom_Math_Block2_NumberBonds_Make_NumberBond_TwoTypesCrystals_Mis2_2)
        .Field("_classroom_Math_Block2_NumberBonds_Make_NumberBond_TwoTypesCrystals_Mis2_3",
               &C::_classroom_Math_Block2_NumberBonds_Make_NumberBond_TwoTypesCrystals_Mis2_3);
  }

  // --- overrides, in slot order ---
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  Eng::Routine TutorialCoroutine() override;
  void ResetStateInternal() override;
  void GetProperties() override;
  bool IsCompleted() override;
  // The two numbers and their sum ("number", "number2", "sum") and what
  // each slot shows ("slot1", "slot2": the plate's number, "-" while
  // empty), what the check reads.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Read by tests.
  std::int32_t Number2() const { return _currentNumber2; }
  std::int32_t Sum() const { return _sum; }
  const Eng::Handle<Eng::SceneRichTextLabel>& SumText() const { return _sumText; }
  const Eng::Handle<Numbers::Dice>& Number1Dice() const { return _number1Dice; }
  const Eng::Handle<Numbers::Dice>& Number2Dice() const { return _number2Dice; }
  const Eng::Handle<PlateNumber>& Slot1() const { return _number1; }
  const Eng::Handle<PlateNumber>& Slot2() const { return _number2; }
  const std::vector<Eng::Handle<PlateNumber>>& Plates() const { return _inventoryPlates; }
  const Eng::Handle<DragAndDropLogic>& Logic() const { return _inventoryDragAndDropLogic; }
  const std::vector<Eng::Handle<Eng::SpriteRenderer>>& Number1DiceOutlines() const { return _number1DiceOutlines; }
  const std::vector<Eng::Handle<Eng::SpriteRenderer>>& Number2DiceOutlines() const { return _number2DiceOutlines; }

 protected:
  void Awake() override;

 private:
  void BeginDrag(std::int32_t index);
  void DropPointFound(std::int32_t index, std::int32_t point);
  void EndDrag(std::int32_t index);
  void StopHighlight();
  bool Shows(const Eng::Handle<PlateNumber>& slot, std::int32_t number) const;
  void GlowCrystal(bool first, std::int32_t k);
  void GlowPlate(std::int32_t number);
  Eng::Routine Say(const std::string& key);
  Eng::Routine CountDie(bool first, std::int32_t from);

  Eng::Handle<Eng::SceneRichTextLabel> _sumText;
  Eng::Handle<Numbers::Dice> _number1Dice;
  Eng::Handle<Numbers::Dice> _number2Dice;
  Eng::Handle<PlateNumber> _number1;
  Eng::Handle<PlateNumber> _number2;
  std::vector<Eng::Handle<PlateNumber>> _inventoryPlates;
  Eng::Handle<Sound> _plateTakeSound;
  Eng::Handle<Sound> _platePutSound;
  std::string _firstFailExplanationPhrase = "Classroom_Math_Block2_NumberBonds_Make_NumberBond_TwoTypesCrystals_Mis1";
  std::string _classroom_Math_Block2_NumberBonds_Make_NumberBond_TwoTypesCrystals_Mis2 =
      "Classroom_Math_Block2_NumberBonds_Make_NumberBond_TwoTypesCrystals_Mis2";
  std::string _classroom_Math_Block2_NumberBonds_Make_NumberBond_TwoTypesCrystals_Mis2_1 =
      "Classroom_Math_Block2_NumberBonds_Make_NumberBond_TwoTypesCrystals_Mis2_1";
  // These two keys begin with the Cyrillic capital Es (U+0421), as recorded.
  std::string _classroom_Math_Block2_NumberBonds_Make_NumberBond_TwoTypesCrystals_Mis2_2 =
      "\u0421lassroom_Math_Block2_NumberBonds_Make_NumberBond_TwoTypesCrystals_Mis2_2";
  std::string _classroom_Math_Block2_NumberBonds_Make_NumberBond_TwoTypesCrystals_Mis2_3 =
      "\u0421lassroom_Math_Block2_NumberBonds_Make_NumberBond_TwoTypesCrystals_Mis2_3";

  std::int32_t _currentNumber2 = 0;
  std::int32_t _sum = 0;
  Eng::Handle<DragAndDropLogic> _inventoryDragAndDropLogic;
  bool _isPointFoundTutorial = false;
  bool _isBeginDragTutorial = false;
  std::vector<Eng::Handle<Eng::SpriteRenderer>> _number1DiceOutlines;
  std::vector<Eng::Handle<Eng::SpriteRenderer>> _number2DiceOutlines;
  Tweens _number1DiceOutlineTweens;
  Tweens _number2DiceOutlineTweens;
  Tweens _inventoryOutlineTweens;
  Tweening::TweenPtr _sumTween;
};

}  // namespace Halcyra::App::Classroom::Activities
