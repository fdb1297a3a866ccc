#pragma once
// The paint pot of the colouring activity: a selectable number whose paint
// sprite carries the pot's colour. On creation it shows its number.
#include <cstdint>

#include "appservices/numbers/simple_numbers.h"
#include "platform/engine/math/color.h"
#include "platform/engine/render/renderer.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom::Activities {

class PaintNumber : public Halcyra::Gamelib::Numbers::SelectableTextNumber {
  SYSTEM_CLASS(PaintNumber, "Halcyra.App.Classroom.Activities.PaintNumber",
               Halcyra::Gamelib::Numbers::SelectableTextNumber)

 public:
  static void Describe(auto& t) { t.Field("_paint", &PaintNumber::_paint).Field("_number", &PaintNumber::_number); }

  Eng::Color Color() const { return _paint ? _paint->Color() : Eng::Color::White(); }
  void SetColor(Eng::Color color) {
    if (_paint) _paint->SetColor(color);
  }

 protected:
  void Awake() override {
    SelectableTextNumber::Awake();
    SetCurrentNumber(_number);
  }

 private:
  Eng::Handle<Eng::SpriteRenderer> _paint;
  std::int32_t _number = 0;
};

}  // namespace Halcyra::App::Classroom::Activities
