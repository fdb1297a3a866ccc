#pragma once
// One stair step: the number that belongs on it, shown on its label, and
// the row of crystals that counts the number out during the work on
// mistakes (built once when the step wakes, under its crystals layout).
#include <cstdint>
#include <vector>

#include "platform/engine/render/rich_text.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom::Activities {

class MathMoveNumbersDropPoint : public Eng::Behaviour {
  SYSTEM_CLASS(MathMoveNumbersDropPoint, "Halcyra.App.Classroom.Activities.MathMoveNumbersDropPoint", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    using C = MathMoveNumbersDropPoint;
    t.Field("_value", &C::_value)
        .Field("_crystalPrefab", &C::_crystalPrefab)
        .Field("_crystalStep", &C::_crystalStep)
        .Field("HelpNumber", &C::HelpNumber)
        .Field("Number", &C::Number)
        .Field("StandPoint", &C::StandPoint)
        .Field("CrystalsLayout", &C::CrystalsLayout)
        .Field("FinishFallPoint", &C::FinishFallPoint)
        .Property("Value", &C::Value)
        .Property("Crystals", &C::Crystals);
  }

  MathMoveNumbersDropPoint() { SetReceivesFrameCalls(false); }

  std::int32_t Value() const { return _value; }
  const std::vector<Eng::Handle<Eng::Transform>>& Crystals() const { return _crystals; }

  Eng::Handle<Eng::SceneObject> HelpNumber;
  Eng::Handle<Eng::RichTextLabel> Number;
  Eng::Handle<Eng::Transform> StandPoint;
  Eng::Handle<Eng::Transform> CrystalsLayout;
  Eng::Handle<Eng::Transform> FinishFallPoint;

 protected:
  void Awake() override;

 private:
  void InstantiateCrystals(std::int32_t count);

  std::int32_t _value = 0;
  Eng::Handle<Eng::Transform> _crystalPrefab;
  float _crystalStep = 0.0f;
  std::vector<Eng::Handle<Eng::Transform>> _crystals;

  friend struct MathMoveNumbersDropPointTestAccess;
};

}  // namespace Halcyra::App::Classroom::Activities
