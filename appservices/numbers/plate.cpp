/*
 * Switches a plate between one whole sprite and two half sprites. Plate decides from the
 * visibility of its two parts, and PlatePart shows the side and number of its current info. Ending
 * a drag feeds that same info back through SetInfo, so joining has a single code path.
 */
#include "appservices/numbers/plate.h"

#include <cmath>

namespace Halcyra::Gamelib::Numbers {

void PlatePart::Awake() {
  DoubleNumber::Awake();
  // Shares the default info object and draws nothing; the number appears with the first SetInfo.
  _currentInfo = _defaultInfo;
  _defaultPosition = _part->Position();
  _defaultLocalPosition = _part->LocalPosition();
}

void PlatePart::SetInfo(const InfoPtr& info) {
  _currentInfo = info;
  _platePart->SetSprite(SpriteAt(_sprites, static_cast<int>(info->Side)));
  SetCurrentNumber(info->Number);
  Eng::Vector3 position = _root->LocalPosition();
  // Taking the absolute value first makes repeats harmless: for the left side both 0.75 and -0.75
  // give -0.75.
  position.x = info->Side == Side::Right ? std::fabs(position.x) : -std::fabs(position.x);
  _root->SetLocalPosition(position);
}

void Plate::SetInfo(const PlatePart::InfoPtr& info) {
  const auto& part = PartOf(info->Side);
  const auto& other = OtherOf(info->Side);
  part->SetVisible(true);
  part->SetInfo(info);
  if (!other->Visible()) {
    part->SetPlatePartVisible(true);
  } else {
    _plate->SetEnabled(true);
    _left->SetPlatePartVisible(false);
    _right->SetPlatePartVisible(false);
  }
}

void Plate::PartBeginDrag(PlatePartSide side) {
  if (!OtherOf(side)->Visible()) return;
  _plate->SetEnabled(false);
  _left->SetPlatePartVisible(true);
  _right->SetPlatePartVisible(true);
}

void Plate::PartEndDrag(PlatePartSide side) { SetInfo(PartOf(side)->CurrentInfo()); }

void Plate::SetPartUnvisible(PlatePartSide side) {
  PartOf(side)->SetVisible(false);
  const auto& other = OtherOf(side);
  if (!other->Visible()) return;
  _plate->SetEnabled(false);
  other->SetPlatePartVisible(true);
}

void Plate::Reset() {
  _plate->SetEnabled(false);
  _left->SetVisible(false);
  _right->SetVisible(false);
  _plus->SetEnabled(false);
}

}  // namespace Halcyra::Gamelib::Numbers
