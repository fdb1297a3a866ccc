#pragma once
// A plate made of two halves that each show a number and can be dragged
// apart: while both halves are visible and at rest one whole plate sprite
// shows; a drag splits it into its half-plate sprites.
#include <memory>
#include <string>
#include <vector>

#include "appservices/numbers/composite_numbers.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/math/vector3.h"
#include "platform/runtime/type_registry.h"
#include "platform/engine/scene/engine_value_kinds.h"

namespace Halcyra::Gamelib::Numbers {

enum class PlatePartSide { Left = 0, Right = 1 };

// The side and number of a plate half (a reference type: parts keep the
// object they are given).
class PlatePartInfo {
  SYSTEM_CLASS(PlatePartInfo, "Halcyra.Gamelib.Numbers.PlatePart+Info", System::Object)

 public:
  static void Describe(auto& t) { t.Field("Side", &PlatePartInfo::Side).Field("Number", &PlatePartInfo::Number); }

  PlatePartInfo() = default;
  PlatePartInfo(PlatePartSide side, int number) : Side(side), Number(number) {}
  PlatePartInfo(const PlatePartInfo& info) = default;
  PlatePartInfo& operator=(const PlatePartInfo& info) = default;

  PlatePartSide Side = PlatePartSide::Left;
  int Number = 0;
};

class PlatePart : public MaskInteractiveDoubleNumber {
  SYSTEM_CLASS(PlatePart, "Halcyra.Gamelib.Numbers.PlatePart", MaskInteractiveDoubleNumber)

 public:
  static void Describe(auto& t) {
    t.Field("_platePart", &PlatePart::_platePart)
        .Field("_sprites", &PlatePart::_sprites)
        .Field("_part", &PlatePart::_part)
        .Field("_root", &PlatePart::_root)
        .Field("_defaultInfo", &PlatePart::_defaultInfo)
        .Field("_collider", &PlatePart::_collider);
  }

  using Side = PlatePartSide;
  using Info = PlatePartInfo;
  using InfoPtr = std::shared_ptr<PlatePartInfo>;

  // Keeps `info` itself (not a copy), shows the half-plate sprite of its
  // side, shows its number and moves the root to that side (x = |x| on the
  // right, -|x| on the left).
  void SetInfo(const InfoPtr& info);
  // Whether the part's object is active.
  bool Visible() const { return _part->GetSceneObject()->ActiveSelf(); }
  void SetVisible(bool visible) { _part->GetSceneObject()->SetActive(visible); }
  void SetPlatePartVisible(bool visible) { _platePart->SetEnabled(visible); }
  void SetColliderEnabled(bool enabled) { _collider->SetEnabled(enabled); }

  PlatePartSide CurrentSide() const { return _currentInfo->Side; }
  const InfoPtr& CurrentInfo() const { return _currentInfo; }
  Eng::Handle<Eng::Transform> Part() const { return _part; }
  // The world and local position of the part's object, taken on awake.
  Eng::Vector3 DefaultPosition() const { return _defaultPosition; }
  Eng::Vector3 DefaultLocalPosition() const { return _defaultLocalPosition; }

 protected:
  Eng::Handle<Eng::SpriteRenderer> _platePart;
  std::vector<std::string> _sprites;  // half-plate sprites by side: 0 left, 1 right
  Eng::Handle<Eng::Transform> _part;
  Eng::Handle<Eng::Transform> _root;
  InfoPtr _defaultInfo;
  Eng::Handle<Eng::Collider2D> _collider;

  void Awake() override;

 private:
  InfoPtr _currentInfo;
  Eng::Vector3 _defaultPosition;
  Eng::Vector3 _defaultLocalPosition;
};

class Plate : public Eng::Behaviour {
  SYSTEM_CLASS(Plate, "Halcyra.Gamelib.Numbers.Plate", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_plate", &Plate::_plate).Field("_left", &Plate::_left).Field("_right", &Plate::_right).Field("_plus", &Plate::_plus);
  }

  Plate() { SetReceivesFrameCalls(false); }

  Eng::Handle<Eng::SpriteRenderer> PlateSprite() const { return _plate; }
  Eng::Handle<PlatePart> Left() const { return _left; }
  Eng::Handle<PlatePart> Right() const { return _right; }
  // Whether the plus label between the halves is enabled.
  bool Plus() const { return _plus->Enabled(); }
  void SetPlus(bool enabled) { _plus->SetEnabled(enabled); }

  // Shows the part of the info's side with the info: a half plate while the
  // other part is hidden, one whole plate when both are visible.
  void SetInfo(const PlatePart::InfoPtr& info);
  // Splits a whole plate into its halves (when the other part is visible).
  void PartBeginDrag(PlatePartSide side);
  // The plate is whole again when both parts are visible.
  void PartEndDrag(PlatePartSide side);
  // Hides the part; the other, when visible, shows as a half plate.
  void SetPartUnvisible(PlatePartSide side);
  // No plate sprite, both parts hidden, no plus.
  void Reset();

 private:
  Eng::Handle<Eng::SpriteRenderer> _plate;
  Eng::Handle<PlatePart> _left;
  Eng::Handle<PlatePart> _right;
  Eng::Handle<Eng::SceneRichTextLabel> _plus;

  const Eng::Handle<PlatePart>& PartOf(PlatePartSide side) const {
    return side == PlatePartSide::Left ? _left : _right;
  }
  const Eng::Handle<PlatePart>& OtherOf(PlatePartSide side) const {
    return side == PlatePartSide::Left ? _right : _left;
  }
};

}  // namespace Halcyra::Gamelib::Numbers
