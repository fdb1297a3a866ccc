/*
 * Shows a number as the leading crystals of a frame and reports taps to one callback. A tap does
 * not mark the frame itself; that takes a call to Select.
 */
#include "classroom/framework/props/selectable_ten_frame.h"

#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Classroom::Activities {

void SelectableTenFrame::SetCurrentNumber(std::int32_t value) {
  if (value == _currentNumber || value < 0 || value > static_cast<std::int32_t>(_crystals.size())) return;
  _currentNumber = value;
  // For value 3, crystals 0, 1 and 2 are enabled.
  for (std::size_t i = 0; i < _crystals.size(); ++i)
    if (_crystals[i]) _crystals[i]->SetEnabled(static_cast<std::int32_t>(i) < value);
}

void SelectableTenFrame::Select(bool selected) {
  if (_selectedTenFrame) _selectedTenFrame->Owner()->SetActive(selected);
}

void SelectableTenFrame::ButtonClickHandler() {
  if (OnTenFrameClick) OnTenFrameClick(this);
}

}  // namespace Halcyra::App::Classroom::Activities
