/*
 * Lays out, clones, shows and hides the pips that stand for a number. SetNumber and
 * SetNumberAnimated both go through Draw, which takes the places from GetLocalPositionForItem,
 * reuses the pips in _items and fills gaps with ClonePip. Draw compares the old _currentNumber
 * with the new one to know which pips to switch on or off, so it stores the new number last.
 */
#include "appservices/numbers/dice.h"

#include <string>

#include "engine/engine_util.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Gamelib::Numbers {

using Eng::Handle;
using Eng::Transform;
using Eng::Vector2;
using Eng::Vector3;

Dice::Dice() {
  using P = Position;
  _patterns = {{1, {P::Center}},
               {2, {P::LeftUp, P::RightDown}},
               {3, {P::LeftUp, P::Center, P::RightDown}},
               {4, {P::LeftUp, P::RightUp, P::LeftDown, P::RightDown}},
               {5, {P::LeftUp, P::RightUp, P::Center, P::LeftDown, P::RightDown}}};
  _positions = {{P::LeftUp, Vector2(-1, 1)},
                {P::RightUp, Vector2(1, 1)},
                {P::Center, Vector2(0, 0)},
                {P::LeftDown, Vector2(-1, -1)},
                {P::RightDown, Vector2(1, -1)}};
}

Vector3 Dice::GetLocalPositionForItem(int number, int index) const {
  // Past this check number is at least 1, so count below lies in 1 to 5 and both map lookups find
  // an entry.
  if (index < 0 || index >= number) return Vector3(0, 0, 0);
  const int groups = (number + _maxNumber - 1) / _maxNumber;
  const int group = index / _maxNumber;
  const int inGroup = index % _maxNumber;
  // A multiple of five ends in a full group: 10 gives 5, where the bare remainder 0 has no
  // pattern.
  const int lastCount = number % _maxNumber == 0 ? _maxNumber : number % _maxNumber;
  const int count = group < groups - 1 ? _maxNumber : lastCount;
  const Vector2 direction = _type == Type::Horizontal ? Vector2(1, 0) : Vector2(0, -1);
  // Centres the row of groups on the origin: 7 pips with spacing 2 make 2 groups, at -1 and +1.
  const Vector2 centre = direction * _spacing * (static_cast<float>(group) - static_cast<float>(groups - 1) * 0.5f);
  const Vector2 offset = _positions.at(_patterns.at(count)[static_cast<std::size_t>(inGroup)]);
  return Vector3(centre.x + offset.x * _sizeX, centre.y + offset.y * _sizeY, 0);
}

Handle<Transform> Dice::ClonePip() {
  return Quarn::Engine::EngineUtil::Clone(*_prefab, GetTransform().Get())->GetTransform();
}

void Dice::Draw(int number, bool animated, float duration) {
  const int previous = _currentNumber;
  const std::size_t startLength = _items.size();
  for (int k = 0; k < number; ++k) {
    const auto index = static_cast<std::size_t>(k);
    const Vector3 position = GetLocalPositionForItem(number, k);
    if (index < startLength && _items[index]) {
      Transform* pip = _items[index].Get();
      if (animated)
        Tweening::LocalMove(pip, position, duration);
      else
        pip->SetLocalPosition(position);
      // Pips below the previous number are not switched on here, so one hidden by other code stays
      // hidden.
      if (k >= previous) pip->GetSceneObject()->SetActive(true);
      continue;
    }
    Handle<Transform> pip = ClonePip();
    pip->GetSceneObject()->SetName(_prefab->Name() + "_" + std::to_string(k % _maxNumber + 1));
    pip->SetLocalPosition(position);
    if (index < startLength)
      _items[index] = pip;
    else
      _items.push_back(pip);
  }
  // Going from 5 to 3 hides indices 3 and 4; a first drawing starts from -1 and hides nothing.
  for (int k = number; k < previous; ++k) {
    const auto index = static_cast<std::size_t>(k);
    if (index < _items.size() && _items[index]) _items[index]->GetSceneObject()->SetActive(false);
  }
  _currentNumber = number;
}

void Dice::SetNumber(int value) { Draw(value, false, 0); }

void Dice::SetNumberAnimated(int number, float animationDuration) { Draw(number, true, animationDuration); }

Handle<Transform> Dice::AddItem() {
  Handle<Transform> item;
  for (const auto& pip : _items) {
    if (pip && !pip->GetSceneObject()->ActiveSelf()) {
      item = pip;
      break;
    }
  }
  if (item) {
    item->GetSceneObject()->SetActive(true);
  } else {
    item = ClonePip();
    _items.push_back(item);
  }
  // Before the first drawing the number is -1, which has to count as 0 for the first added pip to
  // give 1.
  _currentNumber = std::max(_currentNumber, 0) + 1;
  return item;
}

void Dice::RemoveItem(const Handle<Transform>& item) {
  for (auto it = _items.begin(); it != _items.end(); ++it) {
    if (it->Get() == item.Get()) {
      _items.erase(it);
      break;
    }
  }
  --_currentNumber;
}

}  // namespace Halcyra::Gamelib::Numbers
