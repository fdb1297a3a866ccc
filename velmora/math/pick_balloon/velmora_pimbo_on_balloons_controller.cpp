/*
 * Moves one mascot and its balloons from the circling flight to its exit, and turns taps on its
 * button into events without judging them. The constructor colours the balloons and hooks the
 * button, then MoveByTrajectory starts an endless loop along the curve. FlyAway and Jump each end
 * that loop and unhook the button before starting their own motion. Their sideways direction comes
 * from _previousPosition, which the last flight step leaves behind, so nothing should move the
 * transform between stopping the flight and reading it.
 */
#include "velmora/math/pick_balloon/velmora_pimbo_on_balloons_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/engine/device/engine_random.h"
#include "platform/engine/ui/event_system.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora::Math::Activities::PickBalloon {

// The name is hashed on the first call and the result reused, as in the three functions below.
std::int32_t VelmoraPimboOnBalloonsController::Color() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Color");
  return hash;
}
std::int32_t VelmoraPimboOnBalloonsController::Balloon() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Balloon");
  return hash;
}
std::int32_t VelmoraPimboOnBalloonsController::Fall() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Fall");
  return hash;
}
// The trigger's hash; the overload that takes a trampoline performs the jump.
std::int32_t VelmoraPimboOnBalloonsController::Jump() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Jump");
  return hash;
}

std::int32_t VelmoraPimboOnBalloonsController::BalloonColour(std::int32_t start, std::size_t j) {
  // The colours run on from the start and wrap once: 4 is taken off a sum of
  // 5 or more a single time, so a sixth balloon from start 4 shows 5.
  const std::int64_t sum = static_cast<std::int64_t>(start) + static_cast<std::int64_t>(j);
  // From start 3 the first four balloons show 3, 4, 1, 2. The sum is 64-bit, so a large index
  // cannot overflow it before the clamp below.
  const std::int64_t colour = sum >= 5 ? sum - 4 : sum;
  return static_cast<std::int32_t>(std::min<std::int64_t>(colour, std::numeric_limits<std::int32_t>::max()));
}

VelmoraPimboOnBalloonsController::VelmoraPimboOnBalloonsController(
    Eng::Handle<VelmoraPimboOnBalloonHierarchy> hierarchy, bool target)
    : _hierarchy(std::move(hierarchy)), _target(target) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  if (const auto& button = _hierarchy->Button) {
    // The handler dies with this controller: it holds it weakly.
    std::weak_ptr<bool> alive = _alive;
    button->PointerClick.Assign([this, alive](const Eng::PointerEventDataPtr& e) {
      if (!alive.expired()) HandleButtonClicked(e);
    });
    // Records that a handler was set here, so RemoveTapHandler leaves a button alone otherwise.
    _clickable = true;
  }
  // Drawn even for a mascot without balloons, so each one made uses exactly one draw.
  const std::int32_t start = Eng::Random::Range(1, 5);
  const auto& balloons = _hierarchy->Balloons;
  _colours.reserve(balloons.size());
  for (std::size_t j = 0; j < balloons.size(); ++j) {
    const auto colour = BalloonColour(start, j);
    // Stored even when the balloon or its animator is null, which keeps _colours aligned with
    // Balloons.
    _colours.push_back(colour);
    if (balloons[j] && balloons[j]->Animator) balloons[j]->Animator->SetInteger(Color(), colour);
  }
  const auto& pimbo = _hierarchy->Pimbo;
  if (!balloons.empty() && pimbo && pimbo->Animator) pimbo->Animator->SetBool(Balloon(), true);
  // Resetting the flag first makes the click handler do nothing, even if the button still holds
  // it.
  AddDisposable([this] {
    _alive.reset();
    RemoveTapHandler();
  });
}

void VelmoraPimboOnBalloonsController::HandleButtonClicked(const Eng::PointerEventDataPtr& e) {
  // The flag blocks clicks from the button only; a direct call of OnHandlePointerClick raises both
  // events regardless.
  if (_isClickDisabled) return;
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  OnHandlePointerClick(Eng::Vector3(p.x, p.y, 0.0f));
}

void VelmoraPimboOnBalloonsController::OnHandlePointerClick(Eng::Vector3 position) {
  _click.Raise(position);
  _selected.Raise(*this);
}

// Offsets of 1 and above wrap round the path: 0.75 + 0.5 becomes 0.25. The old position is saved
// before the move for DirectionOfTravel, and depth grows by a tenth of the height, so y = 3 adds
// 0.3 to z.
void VelmoraPimboOnBalloonsController::SetPositionOnTrajectory(const Eng::BezierCurve& curve, float offset) {
  while (offset >= 1.0f) offset -= 1.0f;
  const auto transform = _hierarchy->GetTransform();
  _previousPosition = transform->Position();
  const Eng::Vector3 point = curve.GetPointAt(offset);
  transform->SetPosition(Eng::Vector3(point.x, point.y, point.z + 0.1f * point.y));
}

void VelmoraPimboOnBalloonsController::MoveByTrajectory(const Eng::Handle<Eng::BezierCurve>& curve, float startOffset) {
  if (!curve) return;
  StopFlight();
  // Places the mascot at once instead of leaving it at its template position until the first tween
  // step.
  SetPositionOnTrajectory(*curve, startOffset);
  Eng::Handle<Eng::BezierCurve> path = curve;
  auto tween = Tweening::Virtual(0.0f, 1.0f, FlightDuration, [this, path, startOffset](float value) {
    if (path) SetPositionOnTrajectory(*path, startOffset + value);
  });
  tween->SetEase(Tweening::Ease::Linear);
  // The restart causes no leap: from offset 0.25, value 1 gives 1.25, which wraps to the same
  // point as value 0.
  tween->SetLoops(-1, Tweening::LoopType::Restart);
  tween->SetUpdate(true);
  const Tweening::Tween* identity = tween.get();
  // Clears the token only if it still refers to this tween, so killing an older flight cannot drop
  // a newer one.
  tween->OnKill([this, identity] {
    if (_moveTweenerToken.get() == identity) _moveTweenerToken = nullptr;
  });
  _moveTweenerToken = tween;
  AddDisposable(Tweening::TweenPtr(tween));
}

void VelmoraPimboOnBalloonsController::StopFlight() {
  if (auto running = std::exchange(_moveTweenerToken, nullptr)) running->Kill();
}

void VelmoraPimboOnBalloonsController::RemoveTapHandler() {
  if (_clickable && _hierarchy->Button) _hierarchy->Button->PointerClick.Clear();
  _clickable = false;
}

float VelmoraPimboOnBalloonsController::DirectionOfTravel() const {
  // A step from x = 2.0 to 1.9 gives -1; no sideways movement counts as rightward.
  return _hierarchy->GetTransform()->Position().x - _previousPosition.x < 0.0f ? -1.0f : 1.0f;
}

// As v runs from 0 to 1 the point rises 10 units and drifts one unit in the given direction,
// swaying 0.2 either way through five full waves. At v = 0.05 with direction 1 it is 0.25 to the
// right and 0.5 up.
Eng::Vector3 VelmoraPimboOnBalloonsController::FloatingAway(Eng::Vector3 start, float direction, float v) {
  const float sideways = 0.2f * std::sin(31.415928f * v) + direction * v;
  return start + Eng::Vector3::Right() * sideways + Eng::Vector3::Up() * (10.0f * v);
}

void VelmoraPimboOnBalloonsController::FlyAway(float duration) {
  StopFlight();
  RemoveTapHandler();
  _phase = Phase::FlyingAway;
  const auto transform = _hierarchy->GetTransform();
  // Start and direction are fixed here, so each step is computed from v alone and no error builds
  // up.
  const Eng::Vector3 start = transform->Position();
  const float direction = DirectionOfTravel();
  auto tween = Tweening::Virtual(0.0f, 1.0f, duration, [this, start, direction](float v) {
    _hierarchy->GetTransform()->SetPosition(FloatingAway(start, direction, v));
  });
  tween->SetEase(Tweening::Ease::Linear);
  tween->SetUpdate(true);
  AddDisposable(Tweening::TweenPtr(tween));
}

void VelmoraPimboOnBalloonsController::Jump(const Eng::Handle<VelmoraTrampolineHierarchy>& trampoline) {
  StopFlight();
  RemoveTapHandler();
  _phase = Phase::Jumping;
  const float direction = DirectionOfTravel();
  const auto& pimbo = _hierarchy->Pimbo;
  if (pimbo && pimbo->Animator) pimbo->Animator->SetTrigger(Fall());
  auto sequence = Tweening::NewSequence();
  // Only the mascot's own transform jumps; the parent that flew along the path stays where it
  // stopped.
  if (pimbo && pimbo->Transform && trampoline && trampoline->PointOnTrampoline) {
    auto jump = Tweening::Jump(pimbo->Transform.Get(), trampoline->PointOnTrampoline->Position(), JumpHeight, 1,
                               JumpDuration);
    jump->SetEase(Tweening::Ease::Linear);
    sequence->Append(jump);
  } else {
    // Without a mascot or landing point the same time still passes, so the completion event comes
    // no earlier.
    sequence->AppendInterval(JumpDuration);
  }
  sequence->AppendCallback([this] {
    const auto& mascot = _hierarchy->Pimbo;
    if (mascot && mascot->Animator) mascot->Animator->SetTrigger(Jump());
  });
  sequence->AppendInterval(AfterJump);
  sequence->AppendCallback([this] { _jumpCompleted.Raise(); });
  sequence->SetUpdate(true);
  AddDisposable(Tweening::TweenPtr(sequence));

  // The balloons float away meanwhile.
  std::vector<std::pair<Eng::Handle<Eng::Transform>, Eng::Vector3>> balloons;
  // Start positions are taken per balloon, so the bunch keeps its shape while it floats off.
  for (const auto& balloon : _hierarchy->Balloons)
    if (balloon) balloons.emplace_back(balloon->GetTransform(), balloon->GetTransform()->Position());
  // The jump sequence is already set up, so a mascot without balloons still reaches its completion
  // event.
  if (balloons.empty()) return;
  auto floating = Tweening::Virtual(0.0f, 1.0f, BalloonsFloatDuration, [balloons, direction](float v) {
    for (const auto& [transform, start] : balloons)
      if (transform) transform->SetPosition(FloatingAway(start, direction, v));
  });
  floating->SetEase(Tweening::Ease::Linear);
  floating->SetUpdate(true);
  AddDisposable(Tweening::TweenPtr(floating));
}

}  // namespace Halcyra::Velmora::Math::Activities::PickBalloon
