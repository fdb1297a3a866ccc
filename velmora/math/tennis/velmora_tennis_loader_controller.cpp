/*
 * Moves one ball machine through its turn, from the tap through loading and firing to sinking
 * away. A tap raises Tapping, then Selected, and starts the loading sequence, which ends by
 * raising Loaded; the owner then calls ShowCannon, LaunchBall for each ball, and Hide. Machines
 * that were not tapped get MoveOut and perhaps MoveBack instead. The running tweens are kept so
 * that the owner can land them early, and the _alive token tells late callbacks whether the
 * machine has been disposed.
 */
#include "velmora/math/tennis/velmora_tennis_loader_controller.h"

#include <cmath>

#include "platform/engine/render/renderer.h"
#include "platform/engine/ui/event_system.h"
#include "platform/runtime/exceptions.h"
#include "platform/tween/tweens.h"
#include "velmora/core/activities/velmora_catch_up.h"

namespace Halcyra::Velmora::Math::Activities::Tennis {

namespace {
// A missing animator is skipped, so a machine without one still loads and fires.
void Trigger(const Eng::Handle<Eng::Animator>& animator, const char* name) {
  if (animator) animator->SetTrigger(name);
}
}  // namespace

std::int32_t VelmoraTennisLoaderController::Speed() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Speed");
  return hash;
}

VelmoraTennisLoaderController::VelmoraTennisLoaderController(Eng::Handle<VelmoraTennisLoaderHierarchy> hierarchy,
                                                             Eng::Handle<VelmoraTennisBallPackHierarchy> pack,
                                                             bool isTarget, float speed)
    : _hierarchy(std::move(hierarchy)), _pack(std::move(pack)), _speed(speed), _isTarget(isTarget) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  _transform = _hierarchy->GetTransform();
  if (_pack) {
    // The owner has hidden every pack beforehand, so only the packs that were dealt become
    // visible. The pack is placed at the centre and then parented to it, so it travels with the
    // machine.
    _pack->GetSceneObject()->SetActive(true);
    if (const auto& center = _hierarchy->PackCenter) {
      auto packTransform = _pack->GetTransform();
      packTransform->SetPosition(center->Position());
      packTransform->SetParent(center, true);
    }
  }
  // Every roll and the drive to the middle are computed from this point, so it has to be read
  // before the first move.
  _startPosition = _transform->Position();
  Listen();
  // The token goes first, so that a callback arriving during or after disposal finds it expired
  // and Listen can no longer attach a handler.
  AddDisposable([this] {
    _alive.reset();
    StopListening();
  });
}

// Called at construction and again when a roll back ends. The handler holds a plain this, so it
// checks the token before using it.
void VelmoraTennisLoaderController::Listen() {
  const auto& button = _hierarchy->LoadButton;
  if (!button || !_alive) return;
  std::weak_ptr<bool> alive = _alive;
  button->PointerUp.Assign([this, alive](const Eng::PointerEventDataPtr& e) {
    if (!alive.expired()) HandlePointerUp(e);
  });
  _listening = true;
}

void VelmoraTennisLoaderController::StopListening() {
  if (_listening && _hierarchy->LoadButton) _hierarchy->LoadButton->PointerUp.Clear();
  _listening = false;
}

// The disabled check applies only to pointer events from the button; a direct call to
// OnHandlePointerUp passes it by. Without event data the position is the default one and the
// release does not count as a drag.
void VelmoraTennisLoaderController::HandlePointerUp(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled()) return;
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  OnHandlePointerUp(Eng::Vector3(p.x, p.y, 0.0f), e && e->Dragging());
}

// The machine takes no press, begin, drag or end: nothing raises them.
void VelmoraTennisLoaderController::OnHandlePointerDown(Eng::Vector3) {
  IgnoreUnraisedReplay("VelmoraTennisLoaderController", "A ball machine raises no pointer-down.");
}
void VelmoraTennisLoaderController::OnHandleBeginDrag(Eng::Vector3) {
  IgnoreUnraisedReplay("VelmoraTennisLoaderController", "A ball machine raises no begin-drag.");
}
void VelmoraTennisLoaderController::OnHandleDrag(Eng::Vector3) {
  IgnoreUnraisedReplay("VelmoraTennisLoaderController", "A ball machine raises no drag.");
}
void VelmoraTennisLoaderController::OnHandleEndDrag(Eng::Vector3) {
  IgnoreUnraisedReplay("VelmoraTennisLoaderController", "A ball machine raises no end-drag.");
}

// Tapping must come before StopListening: its handler may land a roll back, which makes this
// machine listen again. The dragging flag is only passed on, so a release after a drag counts as a
// tap too.
void VelmoraTennisLoaderController::OnHandlePointerUp(Eng::Vector3 position, bool isDragging) {
  _pointerUpEvent.Raise(position, isDragging);
  _tapping.Raise(*this);
  StopListening();
  _selected.Raise(*this);
  PlayOneShot(_isTarget ? _hierarchy->CorrectAudioClip : _hierarchy->WrongAudioClip);
  LoadBalls();
}

void VelmoraTennisLoaderController::PlayOneShot(const Eng::Handle<Eng::AudioClip>& clip) {
  if (clip && _hierarchy->AudioSource) _hierarchy->AudioSource->PlayOneShot(clip);
}

// Queues one jump per ball and then the drive. The running time "at" is the start of the current
// jump, so the third ball's loading trigger falls at 2 * JumpDuration + LoadingAt. Null balls are
// skipped without adding time, which keeps the triggers in step with the jumps.
void VelmoraTennisLoaderController::LoadBalls() {
  auto sequence = Tweening::NewSequence();
  // Read once at the tap, which suffices because the machine does not drive off until the last
  // ball is in.
  const Eng::Vector3 mouth = _hierarchy->BallPosition ? _hierarchy->BallPosition->Position() : Position();
  std::weak_ptr<bool> alive = _alive;
  float at = 0.0f;
  if (_pack) {
    for (const auto& ball : _pack->Balls) {
      if (!ball) continue;
      sequence->Append(Tweening::Jump(ball.Get(), mouth, JumpPower, 1, JumpDuration));
      sequence->InsertCallback(at + LoadingAt, [this, alive] {
        if (alive.expired()) return;
        Trigger(_hierarchy->Animator, "Loading");
        PlayOneShot(_hierarchy->LoadBallAudioClip);
      });
      sequence->AppendCallback([ball] {
        if (ball) ball->GetSceneObject()->SetActive(false);
      });
      at += JumpDuration;
    }
  }
  const Eng::Vector3 middle(0.0f, _startPosition.y, _startPosition.z);
  // The distance to x = 0 sets the duration, so machines drive at one pace: from x = -6 it takes 6
  // / DriveSpeed. The absolute value keeps the duration from going negative on the left side.
  sequence->Append(Tweening::Move(_transform.Get(), middle, std::fabs(_startPosition.x) / DriveSpeed));
  sequence->AppendCallback([this, alive] {
    if (alive.expired()) return;
    if (_hierarchy->Animator) _hierarchy->Animator->SetFloat(Speed(), _speed);
    _loaded.Raise(*this);
  });
  AddDisposable(Tweening::TweenPtr(sequence));
  _loading = sequence;
  // Set at the tap rather than at the end of loading, so the machine already counts as used while
  // its balls jump in.
  _isCompleted = true;
}

void VelmoraTennisLoaderController::FinishLoading() { LandNow(_loading); }

// The roll back lands last because both moves set the same transform, and the starting place has
// to win.
void VelmoraTennisLoaderController::FinishMoves() {
  LandNow(_moveOut);
  LandNow(_moveBack);
}

void VelmoraTennisLoaderController::ShowCannon() { Trigger(_hierarchy->Animator, "ShowGun"); }

// Both limits are strict: x = -1.5 shoots left, while x = 1 exactly shoots to the centre. The
// trigger and the sound come before the index check, so a missing ball still gives a visible and
// audible shot.
void VelmoraTennisLoaderController::LaunchBall(int currentBallIndex, Eng::Vector3 position, bool correct) {
  if (position.x < -1.0f)
    Trigger(_hierarchy->Animator, "ShootLeft");
  else if (position.x > 1.0f)
    Trigger(_hierarchy->Animator, "ShootRight");
  else
    Trigger(_hierarchy->Animator, "ShootCenter");
  PlayOneShot(_hierarchy->ShotAudioClip);
  if (!_pack || currentBallIndex < 0 || currentBallIndex >= _pack->Target()) return;
  const auto ball = _pack->Balls[static_cast<std::size_t>(currentBallIndex)];
  if (!ball) return;
  auto renderer = ball->GetSceneObject()->GetComponent<Eng::SpriteRenderer>();
  if (renderer) renderer->SetSortingOrder(BallSortingOrder);
  ball->GetSceneObject()->SetActive(true);
  const float s = _speed;
  const Eng::Vector3 start = ball->Position();
  auto sequence = Tweening::NewSequence();
  sequence->Append(Tweening::Move(ball.Get(), position, FlyDuration / s)->SetEase(Tweening::Ease::Linear));
  sequence->Join(Tweening::Scale(ball.Get(), FlyScale, FlyScaleDuration / s)->SetEase(Tweening::Ease::Linear));
  // The flight ends when its longer part (the scale) does.
  const float back = FlyScaleDuration / s;
  if (correct) {
    sequence->Append(Tweening::Move(ball.Get(), Eng::Vector3::Zero(), ReturnDuration / s));
    sequence->Join(Tweening::Scale(ball.Get(), ReturnScale, ReturnDuration / s));
    Eng::Transform* spun = ball.Get();
    // Holds the turn already applied. Updates at 90 and then 400 degrees add 90 and 310, so a ball
    // that began at 20 ends up turned to 420.
    auto turned = std::make_shared<float>(0.0f);
    sequence->Join(Tweening::Virtual(0.0f, ReturnSpin, ReturnDuration / s, [spun, turned](float degrees) {
      // Beyond 360 degrees: the turn so far is added to the ball's own.
      const float step = degrees - *turned;
      *turned = degrees;
      const Eng::Vector3 euler = spun->LocalEulerAngles();
      spun->SetLocalEulerAngles(Eng::Vector3(euler.x, euler.y, euler.z + step));
    }));
    if (renderer)
      sequence->Insert(back + ReturnFadeDelay / s, Tweening::Fade(renderer.Get(), 0.0f, ReturnFadeDuration / s));
  } else {
    // Carries on along the line of flight. From x = 1 to x = 3 the end is 1 + 2 * MissFactor, so a
    // factor above 1 takes the ball past its landing point.
    const Eng::Vector3 beyond = start + (position - start) * MissFactor;
    sequence->Append(Tweening::Move(ball.Get(), beyond, ReturnDuration / s)->SetEase(Tweening::Ease::Linear));
    sequence->Join(Tweening::Scale(ball.Get(), MissScale, ReturnDuration / s)->SetEase(Tweening::Ease::Linear));
    if (renderer) sequence->Join(Tweening::Fade(renderer.Get(), 0.0f, ReturnDuration / s));
  }
  sequence->AppendCallback([ball] {
    if (ball) ball->GetSceneObject()->SetActive(false);
  });
  AddDisposable(Tweening::TweenPtr(sequence));
}

void VelmoraTennisLoaderController::MoveOut(Eng::Vector3 from) {
  StopListening();
  // Machines left of the tapped one go further left, and those to its right, or level with it, go
  // right. The shift is added to the starting place, so repeated rolls do not add up.
  const float shift = _transform->Position().x < from.x ? -MoveOutDistance : MoveOutDistance;
  auto move = Tweening::Move(_transform.Get(), _startPosition + Eng::Vector3(shift, 0.0f, 0.0f), MoveDuration);
  AddDisposable(Tweening::TweenPtr(move));
  _moveOut = move;
}

void VelmoraTennisLoaderController::MoveBack() {
  auto move = Tweening::Move(_transform.Get(), _startPosition, MoveDuration);
  std::weak_ptr<bool> alive = _alive;
  // Listening resumes only when the roll has ended, so a machine still on its way back takes no
  // tap.
  move->OnComplete([this, alive] {
    if (!alive.expired()) Listen();
  });
  AddDisposable(Tweening::TweenPtr(move));
  _moveBack = move;
}

// Sinks from the current height, as the machine has already driven to the middle.
void VelmoraTennisLoaderController::Hide() {
  AddDisposable(Tweening::TweenPtr(
      Tweening::MoveY(_transform.Get(), _transform->Position().y - HideDistance, HideDuration)));
}

}  // namespace Halcyra::Velmora::Math::Activities::Tennis
