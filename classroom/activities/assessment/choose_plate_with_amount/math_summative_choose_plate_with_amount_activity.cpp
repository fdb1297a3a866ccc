/*
 * Shows as many lights as the asked number beside the block-one plate, and gives them a drag logic
 * of their own whose callbacks only play sounds.
 */
#include "classroom/activities/assessment/choose_plate_with_amount/math_summative_choose_plate_with_amount_activity.h"

#include "engine/sound/sound_player.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
}  // namespace

void MathSummativeChoosePlateWithAmountActivity::SetUp() {
  MathSummativeBlock1Activity::SetUp();
  _lightsDragAndDropLogic = Owner()->AddComponent<DragAndDropLogic>();
  // The callbacks keep this handle and test it, so one called after the activity is gone plays
  // nothing.
  Eng::Handle<MathSummativeChoosePlateWithAmountActivity> self(this);
  _lightsDragAndDropLogic->Initialization(
      _lights, std::vector<Eng::Handle<Eng::Collider2D>>{_house}, false,
      [self](int) {
        if (self) Quarn::Sound::SoundUtil::PlayOnce(self->_lightTakeSound);
      },
      nullptr,
      [self](int, int) {
        if (self) Quarn::Sound::SoundUtil::PlayOnce(self->_lightPutSound);
      },
      [self](int) {
        if (self) Quarn::Sound::SoundUtil::PlayOnce(self->_lightPutSound);
      },
      false);
}

void MathSummativeChoosePlateWithAmountActivity::ResetStateInternal() {
  MathSummativeBlock1Activity::ResetStateInternal();
  // For 4 the lights at indices 0 to 3 go on and the others off; 0 turns all off.
  for (std::size_t i = 0; i < _lights.size(); ++i)
    if (_lights[i]) _lights[i]->Owner()->SetActive(static_cast<std::int32_t>(i) < _currentNumber);
}

}  // namespace Halcyra::App::Classroom::Activities
