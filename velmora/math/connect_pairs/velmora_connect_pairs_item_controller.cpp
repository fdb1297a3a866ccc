/*
 * Ties one picture to one slot: hit tests and the selected state go through the slot, the position
 * and figure animation through the picture, and completion closes the hit test for good.
 */
#include "velmora/math/connect_pairs/velmora_connect_pairs_item_controller.h"

#include <utility>

#include "platform/engine/device/engine_random.h"

namespace Halcyra::Velmora::Math::Activities::ConnectPairs {

std::int32_t VelmoraConnectPairsItemController::Selected() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Selected");
  return hash;
}

std::int32_t VelmoraConnectPairsItemController::Action() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Action");
  return hash;
}

VelmoraConnectPairsItemController::VelmoraConnectPairsItemController(
    Eng::Handle<VelmoraConnectionPairsItemHierarchy> item, Eng::Handle<VelmoraConnectionPairsPlaceHierarchy> place,
    std::int32_t group)
    : _itemHierarchy(std::move(item)), _placeHierarchy(std::move(place)), _group(group) {
  // Both handles are checked here because the other methods dereference them unchecked.
  if (!_itemHierarchy) throw System::ArgumentNullException("item");
  if (!_placeHierarchy) throw System::ArgumentNullException("place");
  auto transform = _itemHierarchy->GetTransform();
  // With false the picture keeps its local rotation and scale, so it takes on the slot's.
  transform->SetParent(_placeHierarchy->Root, false);
  transform->SetLocalPosition(Eng::Vector3());
}

Eng::Vector3 VelmoraConnectPairsItemController::Position() const { return _itemHierarchy->GetTransform()->Position(); }

bool VelmoraConnectPairsItemController::HasPoint(Eng::Vector3 position) const {
  if (_isCompleted) return false;
  const auto& collider = _placeHierarchy->Collider2D;
  // A slot without a collider is never hit.
  return collider && collider->OverlapPoint(Eng::Vector2(position.x, position.y));
}

void VelmoraConnectPairsItemController::SetSelected(bool selected) {
  // The flag is kept even when the slot has no animator.
  _isSelected = selected;
  if (const auto& animator = _placeHierarchy->Animator) animator->SetBool(Selected(), selected);
}

void VelmoraConnectPairsItemController::SetCompleted() {
  // Set before the event, so handlers already see this picture as completed.
  _isCompleted = true;
  for (const auto& animator : _itemHierarchy->Animators) {
    if (!animator) continue;
    animator->SetBool(Action(), true);
    // A missing animator uses up no draw; a draw of 0.5 advances its figure by 0.1 s.
    animator->Update(Eng::Random::Value() * ActionSpread);
  }
  _completed.Raise(*this);
}

}  // namespace Halcyra::Velmora::Math::Activities::ConnectPairs
