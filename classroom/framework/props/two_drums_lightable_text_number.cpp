/*
 * Moves a cell between a back and a front pair of sorting orders, both counted from the base that
 * Awake computes, so Awake has to run before any move.
 */
#include "classroom/framework/props/two_drums_lightable_text_number.h"

#include "platform/engine/render/scene_rich_text.h"

namespace Halcyra::App::Classroom::Activities {

void TwoDrumsLightableTextNumber::Awake() {
  LightableTextNumber::Awake();
  // A background at order 10 gives base 8: back is 8 and 9, front 10 and 11.
  _baseOrder = _background ? _background->SortingOrder() - 2 : -2;
}

void TwoDrumsLightableTextNumber::SetOrders(int background, int label) {
  if (_background) _background->SetSortingOrder(background);
  if (_text && _text->GetRenderer()) _text->GetRenderer()->SetSortingOrder(label);
}

void TwoDrumsLightableTextNumber::MoveBack() {
  if (_isBack) return;
  _isBack = true;
  SetOrders(_baseOrder, _baseOrder + 1);
}

void TwoDrumsLightableTextNumber::MoveForward() {
  if (!_isBack) return;
  _isBack = false;
  SetOrders(_baseOrder + 2, _baseOrder + 3);
}

}  // namespace Halcyra::App::Classroom::Activities
