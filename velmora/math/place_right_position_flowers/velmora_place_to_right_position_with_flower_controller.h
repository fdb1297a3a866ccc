#pragma once
// The place-to-the-right-position activity with flowers: its controller,
// the flowers and its state.
//
// The controller is the base kind's (set-up, items, places, drops, hints,
// mistakes, the finish's phrase, cheer, ready-to-complete and the
// completion 6 s later) with its three hooks taken:
//
//   place set up    a flower for it (in set-up order): its number's picture
//                   on the renderer, the renderer off, its scale kept and
//                   set to zero
//   place filled    when the item has arrived (after the correct sound):
//                   "Fill_leaf" on
//   finish          in place of the items' "Final": every flower opens at
//                   once (the picture on and scaled up in 0.3 s, out-back;
//                   "OpenFlower"; the label faded out in 0.1 s); 2 s later,
//                   smallest number first (equal numbers in set-up order),
//                   each number spoken while its picture jumps (1 unit
//                   right and back, 0.2 s each way, with the jump sound),
//                   then 0.5 s: the numbers come 2 s, 2.9 s, 3.8 s ... after
//                   the finish starts. Each spoken number stops the
//                   conversation still playing.
//
// It draws nothing beyond the base kind's draws. Its timed steps run on
// unscaled time and are owned by the controller or the flower.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/disposable/disposable_base.h"
#include "platform/engine/math/vector3.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"
#include "velmora/math/place_right_position/velmora_place_to_right_position_controller.h"
#include "velmora/math/place_right_position_flowers/velmora_place_to_right_position_with_flowers_activity.h"

namespace Halcyra::Velmora::Math::Activities::PlaceToRightPositionWithFlower {

using PlaceToRightPosition::VelmoraPlaceToRightPositionPlaceController;

class VelmoraPlaceToRightPositionWithFlowerFlowerController final : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(VelmoraPlaceToRightPositionWithFlowerFlowerController,
               "Halcyra.Velmora.Math.Activities.PlaceToRightPositionWithFlower."
               "VelmoraPlaceToRightPositionWithFlowerFlowerController",
               Quarn::Disposable::DisposableBase)

 public:
  static constexpr float OpenDuration = 0.3f;
  static constexpr float LabelFadeDuration = 0.1f;
  static constexpr float JumpDistance = 1.0f;
  static constexpr float JumpHalfDuration = 0.2f;
  static std::int32_t FillLeaf();
  static std::int32_t OpenFlower();

  // The flower of the place: the component beside its hierarchy. A number
  // without a picture leaves the renderer's sprite as the template has it.
  VelmoraPlaceToRightPositionWithFlowerFlowerController(
      std::shared_ptr<VelmoraPlaceToRightPositionPlaceController> place,
      Eng::Handle<VelmoraPlaceToRightPositionWithFlowerFlowerHierarchy> hierarchy);

  const std::shared_ptr<VelmoraPlaceToRightPositionPlaceController>& Place() const { return _place; }
  const Eng::Handle<VelmoraPlaceToRightPositionWithFlowerFlowerHierarchy>& Hierarchy() const { return _hierarchy; }
  std::int32_t Target() const { return _place->Target(); }
  Eng::Vector3 SavedScale() const { return _savedScale; }
  bool IsLeafFilled() const { return _leafFilled; }
  bool IsOpen() const { return _open; }

  void ShowLeaf();
  void Open();
  // The jump sound, then 1 unit right and back to where the picture is
  // now, 0.2 s each way (not started: the caller places it).
  Tweening::SequencePtr Jump();

 private:
  std::shared_ptr<VelmoraPlaceToRightPositionPlaceController> _place;
  Eng::Handle<VelmoraPlaceToRightPositionWithFlowerFlowerHierarchy> _hierarchy;
  Eng::Handle<Eng::Transform> _numberSpriteTransform;
  Eng::Vector3 _savedScale;
  bool _leafFilled = false;
  bool _open = false;
};

class VelmoraPlaceToRightPositionWithFlowerController final
    : public PlaceToRightPosition::VelmoraPlaceToRightPositionController {
  SYSTEM_CLASS(VelmoraPlaceToRightPositionWithFlowerController,
               "Halcyra.Velmora.Math.Activities.PlaceToRightPositionWithFlower."
               "VelmoraPlaceToRightPositionWithFlowerController",
               PlaceToRightPosition::VelmoraPlaceToRightPositionController)

 public:
  using FlowerPtr = std::shared_ptr<VelmoraPlaceToRightPositionWithFlowerFlowerController>;
  static constexpr float CountingDelay = 2.0f;
  static constexpr float CountingGap = 0.5f;

  using VelmoraPlaceToRightPositionController::VelmoraPlaceToRightPositionController;

  // Each place with its flower, in set-up order.
  const std::vector<std::pair<PlacePtr, FlowerPtr>>& Flowers() const { return _flowers; }
  FlowerPtr FlowerOf(const VelmoraPlaceToRightPositionPlaceController& place) const;
  // The numbers spoken at the finish so far, in order.
  const std::vector<std::int32_t>& SpokenNumbers() const { return _spoken; }

 protected:
  void OnPlaceInitialized(VelmoraPlaceToRightPositionPlaceController& place) override;
  void OnPlaceCompleted(VelmoraPlaceToRightPositionPlaceController& place) override;
  void OnPlayFinishAnimation() override;
  // The base kind's fields, then each flower's number and picture.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  void SpeakNumber(std::int32_t number);

  std::vector<std::pair<PlacePtr, FlowerPtr>> _flowers;
  std::vector<std::int32_t> _spoken;
};

class VelmoraPlaceToRightPositionWithFlowersActivityState final
    : public VelmoraActivityStateBase<VelmoraPlaceToRightPositionWithFlowersActivity> {
  SYSTEM_CLASS(VelmoraPlaceToRightPositionWithFlowersActivityState,
               "Halcyra.Velmora.Math.Activities.PlaceToRightPositionWithFlower."
               "VelmoraPlaceToRightPositionWithFlowersActivityState",
               VelmoraActivityStateBase<VelmoraPlaceToRightPositionWithFlowersActivity>)
  static void Describe(auto& t) { DescribeState<VelmoraPlaceToRightPositionWithFlowersActivityState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;

  const std::shared_ptr<VelmoraPlaceToRightPositionWithFlowerController>& FlowerController() const {
    return _controller;
  }

  void Start() override;

 private:
  std::shared_ptr<VelmoraPlaceToRightPositionWithFlowerController> _controller;
};

// The folder's classes, in the registry (after the base kind's).
void RegisterPlaceToRightPositionWithFlowerTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Math::Activities::PlaceToRightPositionWithFlower
