#pragma once
// Summative, block one, by amount: the block-one plate with as many lights
// as the asked number. The lights can be dragged onto a house (they stay
// where they are released there); that changes nothing in the result.
#include <vector>

#include "classroom/activities/assessment/block_one/math_summative_block1_activity.h"

namespace Halcyra::App::Classroom::Activities {

class MathSummativeChoosePlateWithAmountActivity : public MathSummativeBlock1Activity {
  SYSTEM_CLASS(MathSummativeChoosePlateWithAmountActivity,
               "Halcyra.App.Classroom.Activities.MathSummativeChoosePlateWithAmountActivity",
               MathSummativeBlock1Activity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathSummativeChoosePlateWithAmount",
                                           "Classroom/Activities/Assessment/MathSummativeChoosePlateWithAmount"};

  static void Describe(auto& t) {
    using C = MathSummativeChoosePlateWithAmountActivity;
    t.Field("_lights", &C::_lights)
        .Field("_house", &C::_house)
        .Field("_lightTakeSound", &C::_lightTakeSound)
        .Field("_lightPutSound", &C::_lightPutSound);
  }

  void ResetStateInternal() override;
  void SetUp() override;

  const std::vector<Eng::Handle<Draggable>>& Lights() const { return _lights; }
  const Eng::Handle<Eng::Collider2D>& House() const { return _house; }

 private:
  std::vector<Eng::Handle<Draggable>> _lights;
  Eng::Handle<Eng::Collider2D> _house;
  Eng::Handle<Sound> _lightTakeSound;
  Eng::Handle<Sound> _lightPutSound;
  Eng::Handle<DragAndDropLogic> _lightsDragAndDropLogic;
};

}  // namespace Halcyra::App::Classroom::Activities
