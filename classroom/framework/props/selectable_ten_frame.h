#pragma once
// A ten frame of crystal sprites that the child picks by tapping it: its
// crystals show the frame's number, a selection frame marks the pick, and
// its 2-D button (whose onButtonClick the view template wires to
// ButtonClickHandler) tells the activity through OnTenFrameClick. The
// synchroniser's button item replays that button's clicks on a watching
// device, which runs the same wiring there.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/component.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom::Activities {

class SelectableTenFrame : public Eng::Behaviour {
  SYSTEM_CLASS(SelectableTenFrame, "Halcyra.App.Classroom.Activities.SelectableTenFrame", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_crystals", &SelectableTenFrame::_crystals)
        .Field("_tenFrame", &SelectableTenFrame::_tenFrame)
        .Field("_selectedTenFrame", &SelectableTenFrame::_selectedTenFrame)
        .Method("ButtonClickHandler", &SelectableTenFrame::ButtonClickHandler);
  }

  SelectableTenFrame() { SetReceivesFrameCalls(false); }

  // One handler (the activity sets it).
  std::function<void(SelectableTenFrame*)> OnTenFrameClick;

  const std::vector<Eng::Handle<Eng::SpriteRenderer>>& Crystals() const { return _crystals; }
  const Eng::Handle<Eng::SpriteRenderer>& SelectedTenFrame() const { return _selectedTenFrame; }
  // -1 until first set. A value equal to the current one, negative or above
  // the number of crystals is ignored; otherwise crystals 0 .. value - 1 show
  // and the others hide.
  std::int32_t CurrentNumber() const { return _currentNumber; }
  void SetCurrentNumber(std::int32_t value);
  // Shows or hides the selection frame's object.
  void Select(bool selected);
  // The button's click: raises OnTenFrameClick(this).
  void ButtonClickHandler();

 private:
  std::vector<Eng::Handle<Eng::SpriteRenderer>> _crystals;
  Eng::Handle<Eng::SpriteRenderer> _tenFrame;
  Eng::Handle<Eng::SpriteRenderer> _selectedTenFrame;
  std::int32_t _currentNumber = -1;
};

}  // namespace Halcyra::App::Classroom::Activities
