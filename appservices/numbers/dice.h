#pragma once
// Dice pips laid out in groups of five. Pips are clones of a pip template
// made on demand under the dice and kept for its life: a smaller number
// hides the pips it does not use, and a later larger number shows them
// again. A pip destroyed from outside is replaced on the next drawing.
#include <map>
#include <vector>

#include "appservices/numbers/number_base.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/scene/object.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"
#include "platform/engine/scene/engine_value_kinds.h"

namespace Halcyra::Gamelib::Numbers {

class Dice : public NumberBase {
  SYSTEM_CLASS(Dice, "Halcyra.Gamelib.Numbers.Dice", NumberBase)

 public:
  static void Describe(auto& t) {
    t.Field("_sizeX", &Dice::_sizeX)
        .Field("_sizeY", &Dice::_sizeY)
        .Field("_spacing", &Dice::_spacing)
        .Field("_type", &Dice::_type)
        .Field("_prefab", &Dice::_prefab)
        .Field("_items", &Dice::_items);
  }

  // The direction in which groups follow each other.
  enum class Type { Horizontal = 0, Vertical = 1 };
  // A pip's place within its group.
  enum class Position { LeftUp = 0, RightUp = 1, Center = 2, LeftDown = 3, RightDown = 4 };

  static constexpr int _maxNumber = 5;  // pips per full group

  Dice();

  // The pips in layout order (a copy made on each read).
  std::vector<Eng::Handle<Eng::Transform>> Items() const { return _items; }
  Eng::Handle<Eng::SceneObject> Prefab() const { return _prefab; }

  // Shows the first hidden pip of the list (or clones a new one, unnamed and
  // where the clone puts it, at the end) and returns it; the number becomes
  // max(number, 0) + 1. No layout, no Changed.
  Eng::Handle<Eng::Transform> AddItem();
  // Takes the pip off the list (it is neither destroyed nor hidden) and
  // counts the number down. No Changed.
  void RemoveItem(const Eng::Handle<Eng::Transform>& item);
  // Draws `number` as SetNumber does, but pips already in the list move to
  // their places through a tween of their local position over
  // `animationDuration` seconds (new pips are placed at once). No acceptance
  // check and no Changed; the number is stored.
  void SetNumberAnimated(int number, float animationDuration = 1.0f);
  // Lays the current number out again, animated.
  void SetNumberAnimated(float animationDuration = 1.0f) { SetNumberAnimated(_currentNumber, animationDuration); }
  // The local position of pip `index` when `number` is shown; zero for an
  // index outside 0 to number - 1.
  Eng::Vector3 GetLocalPositionForItem(int number, int index) const;

 protected:
  float _sizeX = 0;    // horizontal distance of a corner pip from its group's centre
  float _sizeY = 0;    // vertical distance of a corner pip from its group's centre
  float _spacing = 0;  // distance between the centres of neighbouring groups
  Type _type = Type::Horizontal;
  Eng::Handle<Eng::SceneObject> _prefab;
  std::vector<Eng::Handle<Eng::Transform>> _items;

  int _minValue() const override { return 0; }
  void SetNumber(int value) override;

 private:
  void Draw(int number, bool animated, float duration);
  Eng::Handle<Eng::Transform> ClonePip();

  std::map<int, std::vector<Position>> _patterns;  // a group's pip count -> its places
  std::map<Position, Eng::Vector2> _positions;  // a place -> its offset
};

}  // namespace Halcyra::Gamelib::Numbers
