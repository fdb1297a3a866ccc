#pragma once
// A drum cell for two drums laid over each other: the drum that turns goes
// behind the other by sorting order. On creation the cell takes its
// background's sorting order minus 2 as its base; at the back the
// background sits at the base and the label one above, in front two and
// three above. A new cell counts as in front.
#include "appservices/numbers/simple_numbers.h"
#include "platform/engine/render/renderer.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom::Activities {

class TwoDrumsLightableTextNumber : public Halcyra::Gamelib::Numbers::LightableTextNumber {
  SYSTEM_CLASS(TwoDrumsLightableTextNumber, "Halcyra.App.Classroom.Activities.TwoDrumsLightableTextNumber",
               Halcyra::Gamelib::Numbers::LightableTextNumber)

 public:
  static void Describe(auto& t) { t.Field("_background", &TwoDrumsLightableTextNumber::_background); }

  bool IsBack() const { return _isBack; }
  int BaseOrder() const { return _baseOrder; }
  // Only when in front: to the back.
  void MoveBack();
  // Only when at the back: to the front.
  void MoveForward();

 protected:
  void Awake() override;

 private:
  void SetOrders(int background, int label);

  Eng::Handle<Eng::SpriteRenderer> _background;
  int _baseOrder = 0;
  bool _isBack = false;
};

}  // namespace Halcyra::App::Classroom::Activities
