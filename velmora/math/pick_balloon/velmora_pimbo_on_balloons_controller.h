#pragma once
// One mascot on its balloons in the pick-the-balloon activity: a tap item.
//
//   made       the button's click calls HandleButtonClicked; the balloons
//              coloured from one start colour drawn from the engine's
//              generator in [1, 5) (BalloonColour); "Balloon" set on the
//              mascot's animator when it holds any balloon
//   flight     MoveByTrajectory(curve, offset): at the offset at once, then
//              once round the curve every 15 s for ever (linear), each point
//              pushed back in depth by 0.1 x its height
//   tap        the pointer's screen position (z = 0) to OnHandlePointerClick
//              unless IsClickDisabled (set on watching devices)
//   replay     OnHandlePointerClick: Click(position), then Selected(mascot)
//   fly away   FlyAway(duration): the flight stopped, the tap handler gone;
//              up 10 units, swaying five times by 0.2 and drifting one unit
//              onwards (linear)
//   jump       Jump(trampoline): the flight stopped, the tap handler gone,
//              "Fall"; the mascot jumps onto the trampoline's point (height
//              2, one jump, 0.6 s, linear), "Jump", 5 s later JumpCompleted;
//              meanwhile its balloons float away as in FlyAway over 4 s
//
// Every tween is the mascot's own (unscaled time) and dies with it.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/disposable/disposable_base.h"
#include "platform/engine/math/vector3.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/math/pick_balloon/velmora_pick_balloon_activity.h"

namespace Halcyra::Velmora::Math::Activities::PickBalloon {

class VelmoraPimboOnBalloonsController final : public Quarn::Disposable::DisposableBase,
                                               public virtual IPointerClickController {
  SYSTEM_CLASS(VelmoraPimboOnBalloonsController,
               "Halcyra.Velmora.Math.Activities.PickBalloon.VelmoraPimboOnBalloonsController",
               Quarn::Disposable::DisposableBase, IPointerClickController)

 public:
  using SelectedEvent = System::Event<VelmoraPimboOnBalloonsController&>;
  using JumpCompletedEvent = System::Event<>;
  enum class Phase { Flying, FlyingAway, Jumping };

  static constexpr float FlightDuration = 15.0f;
  static constexpr float BalloonsFloatDuration = 4.0f;
  static constexpr float JumpHeight = 2.0f;
  static constexpr float JumpDuration = 0.6f;
  static constexpr float AfterJump = 5.0f;
  // The mascot's animator parameters, hashed once.
  static std::int32_t Color();
  static std::int32_t Balloon();
  static std::int32_t Fall();
  static std::int32_t Jump();
  // The colour of balloon j (0-based) for a start colour in 1..4: start + j,
  // less 4 when that is 5 or more. The colours wrap once after 4, so with
  // more than five balloons the values pass 4.
  static std::int32_t BalloonColour(std::int32_t start, std::size_t j);

  VelmoraPimboOnBalloonsController(Eng::Handle<VelmoraPimboOnBalloonHierarchy> hierarchy, bool target);

  bool Target() const { return _target; }
  bool IsClickDisabled() const override { return _isClickDisabled; }
  void SetIsClickDisabled(bool value) override { _isClickDisabled = value; }
  PositionEvent& Click() override { return _click; }
  SelectedEvent& Selected() { return _selected; }
  JumpCompletedEvent& JumpCompleted() { return _jumpCompleted; }
  void OnHandlePointerClick(Eng::Vector3 position) override;
  void HandleButtonClicked(const Eng::PointerEventDataPtr& e);

  void MoveByTrajectory(const Eng::Handle<Eng::BezierCurve>& curve, float startOffset);
  void FlyAway(float duration);
  void Jump(const Eng::Handle<VelmoraTrampolineHierarchy>& trampoline);

  // Where the hint hand is placed.
  Eng::Transform* HintTransform() const { return _hierarchy->GetTransform().Get(); }
  const Eng::Handle<VelmoraPimboOnBalloonHierarchy>& Hierarchy() const { return _hierarchy; }
  std::size_t BalloonCount() const { return _hierarchy->Balloons.size(); }
  // The colour given to each balloon, in array order.
  const std::vector<std::int32_t>& Colours() const { return _colours; }
  Phase CurrentPhase() const { return _phase; }
  // Whether the button's tap handler is installed.
  bool IsClickable() const { return _clickable; }
  bool IsMoving() const { return static_cast<bool>(_moveTweenerToken); }

 private:
  void SetPositionOnTrajectory(const Eng::BezierCurve& curve, float offset);
  void StopFlight();
  void RemoveTapHandler();
  float DirectionOfTravel() const;
  // start + right (0.2 sin(31.415928 v) + direction v) + up (10 v).
  static Eng::Vector3 FloatingAway(Eng::Vector3 start, float direction, float v);

  Eng::Handle<VelmoraPimboOnBalloonHierarchy> _hierarchy;
  bool _target;
  bool _isClickDisabled = false;
  bool _clickable = false;
  Phase _phase = Phase::Flying;
  std::vector<std::int32_t> _colours;
  Tweening::TweenPtr _moveTweenerToken;
  Eng::Vector3 _previousPosition{};
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  PositionEvent _click;
  SelectedEvent _selected;
  JumpCompletedEvent _jumpCompleted;
};

}  // namespace Halcyra::Velmora::Math::Activities::PickBalloon
