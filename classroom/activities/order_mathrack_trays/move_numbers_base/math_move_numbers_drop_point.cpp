/*
 * Turns a step's value into its label text and a row of that many crystals when the step wakes.
 */
#include "classroom/activities/order_mathrack_trays/move_numbers_base/math_move_numbers_drop_point.h"

#include <string>

#include "platform/engine/scene/instantiate.h"

namespace Halcyra::App::Classroom::Activities {

void MathMoveNumbersDropPoint::Awake() {
  if (Number) Number->SetText(std::to_string(_value));
  InstantiateCrystals(_value);
}

void MathMoveNumbersDropPoint::InstantiateCrystals(std::int32_t count) {
  if (!CrystalsLayout) return;
  // The old crystals go first, so building again replaces the row instead of adding to it.
  for (auto& crystal : _crystals)
    if (crystal) Eng::Object::Destroy(crystal->Owner());
  _crystals.clear();
  if (!_crystalPrefab) return;
  for (std::int32_t i = 0; i < count; ++i) {
    auto copy = Eng::Instantiate(*_crystalPrefab->Owner(), CrystalsLayout.Get(), false);
    if (!copy) continue;
    auto t = copy->GetTransform();
    // At a spacing of 0.3, three crystals lie at 0, 0.3 and 0.6.
    t->SetLocalPosition(Eng::Vector3(static_cast<float>(i) * _crystalStep, 0.0f, 0.0f));
    _crystals.push_back(t);
  }
}

}  // namespace Halcyra::App::Classroom::Activities
