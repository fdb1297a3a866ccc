#pragma once
// The base of every number the maths activities show (a digit sprite, a
// label, dice pips, a ten frame, fingers, plates): it holds the shown
// integer, decides which values a form accepts, draws an accepted value
// through one overridable step and announces every accepted change.
//
// Setting CurrentNumber is the activities' entry: CheckNumber(value) decides,
// SetNumber(value) draws and stores (each form stores last), and Changed is
// raised after that with the new value. A refused value changes nothing and
// raises nothing.
#include <string>
#include <vector>

#include "platform/engine/scene/component.h"
#include "platform/engine/math/vector3.h"
#include "platform/runtime/event.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::Numbers {

class NumberBase : public Eng::Behaviour {
  SYSTEM_CLASS(NumberBase, "Halcyra.Gamelib.Numbers.NumberBase", Eng::Behaviour)

 public:
  static void Describe(auto& t) { t.Abstract(); }

  // (the number visual, its new value)
  System::Event<NumberBase*, int> Changed;

  virtual int CurrentNumber() const { return _currentNumber; }
  virtual void SetCurrentNumber(int value);

  // The smallest value the form accepts.
  int MinValue() const { return _minValue(); }

 protected:
  NumberBase() { SetReceivesFrameCalls(false); }

  // The smallest accepted value (1 unless a form says otherwise).
  virtual int _minValue() const { return 1; }
  // Whether the value is accepted: it differs from the shown one and is not
  // below the minimum.
  virtual bool CheckNumber(int value);
  // Draws the value and stores it (the base only stores).
  virtual void SetNumber(int value);

  // The sprite name at `index` of a sprite table; an index outside the
  // table is an IndexOutOfRangeException (raised before anything changes).
  static const std::string& SpriteAt(const std::vector<std::string>& table, int index);

  int _currentNumber = -1;
};

// A number whose world position the activities read (to fly something to
// it, or to point at it).
class INumberWithPosition {
  SYSTEM_INTERFACE(INumberWithPosition, "Halcyra.Gamelib.Numbers.INumberWithPosition")

 public:
  virtual ~INumberWithPosition() = default;
  virtual int CurrentNumber() const = 0;
  virtual void SetCurrentNumber(int value) = 0;
  virtual Eng::Vector3 Position() const = 0;
};

}  // namespace Halcyra::Gamelib::Numbers
