/*
 * Turns sideways drags on a touch area into the swing of an animated cup and decides when the
 * shaking is over. The constructor wires the area's pointer events to the OnHandle methods, which
 * can also be called directly to replay another device's input; Start then sets the hint and the
 * timer going. A drag step passes through OnHandleDrag and StartMoveTo into a short tween, whose
 * HandleUpdatePosition drives the animator and then the followers. A release, the timer or an
 * outside caller ends it in FinishShake.
 */
#include "velmora/math/dice_cup/glass_shaker_controller.h"

#include <algorithm>

#include "core/log_util.h"
#include "engine/animation/animator_state_behaviours.h"
#include "platform/engine/device/device.h"
#include "platform/engine/ui/event_system.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora::Math::Activities::FindNumbersCubes {

namespace {
// The side of the middle an offset is on: 0 counts as the right side.
int SideOf(float offset) { return offset >= 0.0f ? 1 : -1; }
}  // namespace

std::int32_t GlassShakerController::PositionParameter() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Position");
  return hash;
}
std::int32_t GlassShakerController::ShakeTrigger() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Shake");
  return hash;
}
std::int32_t GlassShakerController::OutTrigger() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Out");
  return hash;
}

GlassShakerController::GlassShakerController(Setup setup) : _setup(std::move(setup)) {
  if (!_setup.zone) throw System::ArgumentNullException("zone");
  // The callbacks hold weak copies of _alive that expire on this reset, so it comes first: one
  // that fires during the rest of the teardown returns before it touches a member.
  AddDisposable([this] {
    _alive.reset();
    if (_positionTween) _positionTween->Kill();
    if (_autoShake) _autoShake->Kill();
    DisposeHint();
    if (_setup.zone) {
      _setup.zone->PointerClick.Clear();
      _setup.zone->PointerDown.Clear();
      _setup.zone->BeginDrag.Clear();
      _setup.zone->Drag.Clear();
      _setup.zone->EndDrag.Clear();
    }
  });
  std::weak_ptr<bool> alive = _alive;
  auto screen = [](const Eng::PointerEventDataPtr& e) {
    const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
    return Eng::Vector3(p.x, p.y, 0.0f);
  };
  auto& zone = *_setup.zone;
  zone.PointerClick.Assign([this, alive, screen](const Eng::PointerEventDataPtr& e) {
    if (alive.expired() || IsClickDisabled()) return;
    OnHandlePointerClick(screen(e));
  });
  zone.PointerDown.Assign([this, alive, screen](const Eng::PointerEventDataPtr& e) {
    if (alive.expired() || IsDragDisabled()) return;
    OnHandlePointerDown(screen(e));
  });
  // One handler serves BeginDrag and Drag, so the first drag step already moves the cup. The event
  // is raised here and not in OnHandleDrag, because OnHandleEndDrag calls that method too and
  // would otherwise raise Drag on a release.
  auto drag = [this, alive, screen](const Eng::PointerEventDataPtr& e) {
    if (alive.expired() || IsDragDisabled()) return;
    const auto p = screen(e);
    _dragEvent.Raise(p);
    OnHandleDrag(p);
  };
  zone.BeginDrag.Assign(drag);
  zone.Drag.Assign(drag);
  zone.EndDrag.Assign([this, alive, screen](const Eng::PointerEventDataPtr& e) {
    if (alive.expired() || IsDragDisabled()) return;
    const auto p = screen(e);
    _endDragEvent.Raise(p);
    OnHandleEndDrag(p);
  });
  if (_setup.animator)
    for (const auto& reactor : _setup.animator->GetBehaviours<Halcyra::Lib::Animation::AnimatorStateReactorBehaviour>())
      if (reactor->Tag() == "PlayCube")
        AddDisposable(reactor->InRange.Subscribe([this, alive](const Eng::AnimatorStateInfo&) {
          if (!alive.expired()) PlayRandomShort();
        }));
}

void GlassShakerController::Start() {
  if (_started || _finished) return;
  _started = true;
  ShowZone(true);
  StartTutorial(0.0f);
  ScheduleAutoShake(AutoShakeDelay);
}

Eng::Vector3 GlassShakerController::World(Eng::Vector3 screen) const {
  return _setup.camera ? _setup.camera->ScreenToWorldPoint(screen) : screen;
}

// Also true while a self-shake runs, since StartAutoShake keeps its finishing call in the same
// field.
bool GlassShakerController::AutoShakeArmed() const { return _autoShake && _autoShake->IsActive(); }

void GlassShakerController::ShowZone(bool shown) {
  if (_setup.zone) _setup.zone->Owner()->SetActive(shown);
}

void GlassShakerController::DisposeHint() {
  if (_hint) _hint->Dispose();
  _hint = nullptr;
}

void GlassShakerController::PlayRandomShort() {
  if (_setup.shortSounds.empty()) return;
  // This device's own draw: rattles come at moments of its own animation.
  const auto& clip = _setup.shortSounds[static_cast<std::size_t>(
      Eng::Device::Current().VisualRandom().Range(0, static_cast<std::int32_t>(_setup.shortSounds.size())))];
  // Counts the draw even when the source or the clip is missing.
  ++_rattles;
  if (_setup.sound && clip) _setup.sound->PlayOneShot(clip);
}

void GlassShakerController::OnHandlePointerDown(Eng::Vector3 position) {
  _pointerDownEvent.Raise(position);
  if (_finished) {
    // A watching device whose own clock finished the shake before the
    // playing device's input arrived still counts that input's crossings.
    if (FollowsAfterFinish()) {
      _pointerDownPosition = World(position);
      _lastSign = SideOf(_target);
    }
    return;
  }
  _pointerDownPosition = World(position);
  if (_positionTween) _positionTween->Kill();
  _positionTween = nullptr;
  if (_autoShake) _autoShake->Kill();
  _autoShake = nullptr;
  DisposeHint();
  // The side comes from the last offset asked, not from the press. After a drag that ended at -0.6
  // it is -1, so a new drag whose first offset is 0.1 counts a crossing on that step.
  _lastSign = SideOf(_target);
}

void GlassShakerController::OnHandleDrag(Eng::Vector3 position) {
  if (_finished && !FollowsAfterFinish()) return;
  // With the press at world x 2.0, a pointer at 1.7 gives -0.3 and one at 3.4 gives 1.4, held to
  // 1.
  const float offset = std::clamp(World(position).x - _pointerDownPosition.x, -1.0f, 1.0f);
  // Once finished the cup stays put and silent; only the count follows.
  if (_finished) _target = offset;
  else StartMoveTo(offset);
  const int sign = SideOf(offset);
  // From the right side, the offsets 0.2, -0.3, -0.5, 0.1 add two crossings, at -0.3 and at 0.1. A
  // jump from 1 to -1 adds one.
  if (sign != _lastSign) {
    ++_counter;
    if (!_finished) PlayRandomShort();
  }
  _lastSign = sign;
}

void GlassShakerController::OnHandleEndDrag(Eng::Vector3 position) {
  OnHandleDrag(position);
  if (_finished) return;
  // The count is tested only on release, so a long drag does not end the shake midway. With 10
  // crossings the shake goes on; an 11th in a later drag finishes it at that release.
  if (_counter > CrossingsToFinish) {
    FinishShake();
    return;
  }
  StartTutorial(0.0f);
  ScheduleAutoShake(AutoShakeDelay);
}

void GlassShakerController::OnHandlePointerClick(Eng::Vector3 position) {
  _click.Raise(position);
  if (_finished) return;
  // The press before the tap stopped both the hint and the timer; without this restart the cup
  // would wait with neither.
  StartTutorial(0.0f);
  ScheduleAutoShake(AutoShakeDelay);
}

void GlassShakerController::OnHandleBeginDrag(Eng::Vector3) {
  IgnoreUnraisedReplay("GlassShakerController", "BeginDrag is not an input of the cup.");
}
void GlassShakerController::OnHandlePointerUp(Eng::Vector3, bool) {
  IgnoreUnraisedReplay("GlassShakerController", "PointerUp is not an input of the cup.");
}

// The new tween starts from the current _position, so a step that arrives during a move turns the
// cup from where it is. The old tween is killed first, or both would write _position.
void GlassShakerController::StartMoveTo(float offset) {
  _target = offset;
  if (_positionTween) _positionTween->Kill();
  std::weak_ptr<bool> alive = _alive;
  _positionTween = Tweening::To<float>(
                       [this, alive] { return alive.expired() ? 0.0f : _position; },
                       [this, alive](float value) {
                         if (!alive.expired()) HandleUpdatePosition(value);
                       },
                       offset, MoveTime)
                       ->SetEase(Tweening::Ease::Linear)
                       ->SetUpdate(Tweening::UpdateType::Fixed);
}

void GlassShakerController::HandleUpdatePosition(float value) {
  _position = value;
  if (_setup.animator) {
    // Maps -1..1 to the animator's 0..1: -1 gives 0, 0 gives 0.5 and -0.3 gives 0.35. The tiny
    // Update then applies the value at once, so the followers called after it meet the new pose.
    _setup.animator->SetFloat(PositionParameter(), (value + 1.0f) * 0.5f);
    _setup.animator->Update(AnimatorStep);
  }
  for (const auto& follower : _setup.followers)
    if (follower) follower->Follow();
}

void GlassShakerController::StartTutorial(float delay) {
  DisposeHint();
  const Eng::Vector3 at = _setup.zone->GetTransform()->Position();
  std::vector<Eng::Vector3> contour{at};
  // Points are offsets from the centre, not from each other: one unit left, one right, five times
  // over. With the centre at both ends that makes 12 points and 11 moves.
  for (int i = 0; i < 10; ++i) contour.push_back(at + Eng::Vector3(i % 2 == 0 ? -1.0f : 1.0f, 0.0f, 0.0f));
  contour.push_back(at);
  _hint = std::make_shared<Hint>(std::vector<std::vector<Eng::Vector3>>{contour}, _setup.dragHand, 0, HintRepeatAfter);
  _hint->SetMoveDuration(HintMoveDuration);
  _hint->Show(delay);
}

void GlassShakerController::ScheduleAutoShake(float delay) {
  // Killing the earlier call makes the wait start afresh and keeps a single one pending.
  if (_autoShake) _autoShake->Kill();
  std::weak_ptr<bool> alive = _alive;
  _autoShake = Tweening::DelayedCall(delay, [this, alive] {
    if (!alive.expired()) StartAutoShake();
  });
}

void GlassShakerController::StartAutoShake() {
  DisposeHint();
  ShowZone(false);
  if (_setup.animator) _setup.animator->SetTrigger(ShakeTrigger());
  std::weak_ptr<bool> alive = _alive;
  // The call running now is the one this replaces.
  _autoShake = Tweening::DelayedCall(AutoShakeTime, [this, alive] {
    if (!alive.expired()) FinishShake();
  });
}

void GlassShakerController::FinishShake() {
  if (_finished) return;
  // Set before the event is raised, so a subscriber that calls back in returns at the check above.
  _finished = true;
  ShowZone(false);
  DisposeHint();
  _shakeFinished.Raise();
  if (_setup.animator) _setup.animator->SetTrigger(OutTrigger());
}

}  // namespace Halcyra::Velmora::Math::Activities::FindNumbersCubes
