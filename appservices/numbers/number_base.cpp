/*
 * Takes a new value through check, drawing and announcement, in that order; listeners are called
 * only after SetNumber has returned.
 */
#include "appservices/numbers/number_base.h"

namespace Halcyra::Gamelib::Numbers {

void NumberBase::SetCurrentNumber(int value) {
  if (!CheckNumber(value)) return;
  SetNumber(value);
  Changed.Raise(this, value);
}

bool NumberBase::CheckNumber(int value) { return value != _currentNumber && value >= _minValue(); }

void NumberBase::SetNumber(int value) { _currentNumber = value; }

const std::string& NumberBase::SpriteAt(const std::vector<std::string>& table, int index) {
  // The sign is tested first because a negative index would become a huge std::size_t in the cast.
  if (index < 0 || static_cast<std::size_t>(index) >= table.size()) throw System::IndexOutOfRangeException();
  return table[static_cast<std::size_t>(index)];
}

}  // namespace Halcyra::Gamelib::Numbers
