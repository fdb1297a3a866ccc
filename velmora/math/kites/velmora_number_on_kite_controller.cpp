/*
 * Drives one kite from its first tap to the end of its flight. The constructor wires the button,
 * and a release travels through HandlePointerUp and OnHandlePointerUp to the Selected listeners,
 * which receive the kite itself. Mark, FlyAway and MoveToCenter are the outside calls that animate
 * it; each builds one tween sequence on the shared _transform and hands it to AddDisposable.
 * Callbacks that touch the kite first check a weak copy of _alive, which disposal resets, so a
 * late callback does nothing.
 */
#include "velmora/math/kites/velmora_number_on_kite_controller.h"

#include "platform/anim/skeleton.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/math/engine_math.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/ui/event_system.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora::Math::Activities::Kites {

// The hash is computed on the first call and kept in a function-local static, so nothing runs
// during static initialisation; the other three ids work the same way.
std::int32_t VelmoraNumberOnKiteController::ColorId() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Color");
  return hash;
}
std::int32_t VelmoraNumberOnKiteController::SelectionId() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Selection");
  return hash;
}
std::int32_t VelmoraNumberOnKiteController::OnKiteId() {
  static const std::int32_t hash = Eng::Animator::StringToHash("OnKite");
  return hash;
}
std::int32_t VelmoraNumberOnKiteController::MouthOpenedId() {
  static const std::int32_t hash = Eng::Animator::StringToHash("MouthOpened");
  return hash;
}

VelmoraNumberOnKiteController::VelmoraNumberOnKiteController(Eng::Handle<VelmoraNumberOnKiteHierarchy> hierarchy,
                                                             std::int32_t number, bool target)
    : _hierarchy(std::move(hierarchy)), _number(number), _target(target) {
  // Tests the member, because the parameter has already been moved from; everything below
  // dereferences it.
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  _transform = _hierarchy->GetTransform();
  if (_hierarchy->Text) _hierarchy->Text->SetText(VelmoraActivityHelper::ConvertIntToSpriteSequence(number));
  if (const auto& button = _hierarchy->Button) {
    std::weak_ptr<bool> alive = _alive;
    button->PointerUp.Assign([this, alive](const Eng::PointerEventDataPtr& e) {
      if (!alive.expired()) HandlePointerUp(e);
    });
    // Set only when a handler was really attached, so Reacts() stays false for a kite without a
    // button.
    _reacts = true;
  }
  // Drawn after the number, per kite in set-up order.
  const std::int32_t color = Eng::Random::Range(1, 7);
  // The draw above happens even without an animator, so a kite lacking one still uses up one value
  // of the generator.
  if (_hierarchy->Animator) _hierarchy->Animator->SetInteger(ColorId(), color);
  // The token goes first: from then on the guarded callbacks find it expired, and the handlers are
  // removed after that.
  AddDisposable([this] {
    _alive.reset();
    RemoveHandlers();
  });
}

void VelmoraNumberOnKiteController::HandlePointerUp(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled()) return;
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  OnHandlePointerUp(Eng::Vector3(p.x, p.y, 0.0f), e && e->Dragging());
}

// Can be called repeatedly: after the first call _reacts is false and the button is left alone. It
// clears the whole PointerUp event, including handlers added by others.
void VelmoraNumberOnKiteController::RemoveHandlers() {
  if (_reacts && _hierarchy->Button) _hierarchy->Button->PointerUp.Clear();
  _reacts = false;
}

// The kite takes no press, begin, drag or end: nothing raises them.
void VelmoraNumberOnKiteController::OnHandlePointerDown(Eng::Vector3) {}
void VelmoraNumberOnKiteController::OnHandleBeginDrag(Eng::Vector3) {}
void VelmoraNumberOnKiteController::OnHandleDrag(Eng::Vector3) {}
void VelmoraNumberOnKiteController::OnHandleEndDrag(Eng::Vector3) {}

// The handlers go before Selected is raised, so a listener already sees Reacts() as false.
void VelmoraNumberOnKiteController::OnHandlePointerUp(Eng::Vector3 position, bool isDragging) {
  _pointerUpEvent.Raise(position, isDragging);
  RemoveHandlers();
  _selected.Raise(*this);
}

void VelmoraNumberOnKiteController::Mark() {
  _marked = true;
  if (!_target) {
    FlyAway(WrongFlyAwayDelay);
    return;
  }
  auto sequence = Tweening::NewSequence();
  sequence->Append(Tweening::Scale(_transform.Get(), MarkScale, MarkGrowDuration));
  if (_hierarchy->Text)
    sequence->Join(Tweening::ColorTo(_hierarchy->Text.Get(), _hierarchy->RightAnswerTextColor, MarkColorDuration));
  sequence->Append(Tweening::Scale(_transform.Get(), 1.0f, MarkShrinkDuration));
  sequence->SetUpdate(true);
  AddDisposable(Tweening::TweenPtr(sequence));
  if (_hierarchy->Animator) _hierarchy->Animator->SetInteger(SelectionId(), GreenSelection);
}

// With a delay of 0 the shake, the text colour, the red selection and FlyAwayStarted are all
// skipped, and the kite leaves at once.
void VelmoraNumberOnKiteController::FlyAway(float delay) {
  auto sequence = Tweening::NewSequence();
  const Eng::Vector3 start = _transform->Position();
  if (delay > 0.0f) {
    sequence->Append(
        Tweening::PunchPosition(_transform.Get(), Eng::Vector3(-PushDistance, 0.0f, 0.0f), delay, PushVibrato, 0.0f));
    if (_hierarchy->Text)
      sequence->Join(Tweening::ColorTo(_hierarchy->Text.Get(), _hierarchy->WrongAnswerTextColor, delay));
    std::weak_ptr<bool> alive = _alive;
    sequence->AppendCallback([this, alive] {
      if (!alive.expired()) _flyAwayStarted.Raise();
    });
    if (_hierarchy->Animator) _hierarchy->Animator->SetInteger(SelectionId(), RedSelection);
  }
  // Uses the x read before the shake, so the push does not alter the target. A kite at x = 1.5
  // heads for (15, 10, 0), one at x = -0.4 for (-4, 10, 0).
  sequence->Append(
      Tweening::Move(_transform.Get(), Eng::Vector3(FlyAwayFactor * start.x, FlyAwayFactor, 0.0f), FlyAwayDuration));
  sequence->Join(Tweening::Scale(_transform.Get(), 0.0f, FlyAwayDuration));
  sequence->SetUpdate(true);
  AddDisposable(Tweening::TweenPtr(sequence));
}

// Moves the kite by the tween's 0 to 1 value and turns it along the step just made. A null path
// leaves it in place while the tween still lasts its full duration.
Tweening::TweenPtr VelmoraNumberOnKiteController::FollowPath(const Eng::Handle<Eng::BezierCurve>& path,
                                                             bool turnOnFirstUpdate) {
  Eng::Transform* transform = _transform.Get();
  // Held by shared pointer so that the non-mutable lambda can change it and copies of the lambda
  // share one flag.
  auto first = std::make_shared<bool>(true);
  auto tween = Tweening::Virtual(0.0f, 1.0f, FinalPathDuration, [transform, path, first, turnOnFirstUpdate](float value) {
    const Eng::Vector3 before = transform->Position();
    const Eng::Vector3 point = path ? path->GetPointAt(value) : before;
    transform->SetPosition(point);
    const bool turn = turnOnFirstUpdate || !*first;
    *first = false;
    // A zero-length step has no direction, and the last update keeps the heading already reached.
    if (!turn || value >= 1.0f || point == before) return;
    // The kite's up direction along the movement.
    const float degrees =
        Eng::EngineMath::Atan2(point.y - before.y, point.x - before.x) * Eng::EngineMath::Rad2Deg - 90.0f;
    // A step to the right gives 0 - 90 = -90 degrees, so the kite's top points right; a step
    // straight up gives 90 - 90 = 0.
    transform->SetEulerAngles(Eng::Vector3(0.0f, 0.0f, degrees));
  });
  tween->SetEase(Tweening::Ease::Linear);
  return tween;
}

// Straightens the kite before attaching the mascot. PimboOnKite is raised even when there is no
// mascot.
void VelmoraNumberOnKiteController::SeatPimbo(const Eng::Handle<VelmoraHeroHierarchy>& pimbo) {
  _transform->SetEulerAngles(Eng::Vector3::Zero());
  if (pimbo) {
    if (auto pimboTransform = pimbo->GetTransform()) {
      pimboTransform->SetParent(_hierarchy->PimboAnchorTransform ? _hierarchy->PimboAnchorTransform : _transform,
                                true);
      // Must follow SetParent, since the zero offset is relative to the new parent.
      pimboTransform->SetLocalPosition(Eng::Vector3::Zero());
    }
    if (pimbo->Animator) pimbo->Animator->SetTrigger(OnKiteId());
    if (auto renderer = pimbo->GetComponentInChildren<Anim::SkeletonRenderer>(true)) renderer->LateUpdateSkeleton();
  }
  _pimboOnKite.Raise();
}

void VelmoraNumberOnKiteController::MoveToCenter(float degrees,
                                                 const std::vector<Eng::Handle<Eng::BezierCurve>>& finalPaths,
                                                 const Eng::Handle<VelmoraHeroHierarchy>& pimbo) {
  // 0 degrees gives (0, 7, 0) and 90 degrees gives (-7, 0, 0).
  const Eng::Vector3 star = Eng::Quaternion::Euler(0.0f, 0.0f, degrees) * Eng::Vector3::Up() * StarRadius;
  auto sequence = Tweening::NewSequence();
  sequence->Append(Tweening::Move(_transform.Get(), star, StarDuration)->SetEase(Tweening::Ease::InCubic));
  sequence->Join(Tweening::Scale(_transform.Get(), StarScale, StarDuration));
  sequence->Append(Tweening::Move(_transform.Get(), Eng::Vector3::Zero(), GatherDuration)->SetEase(Tweening::Ease::Linear));
  sequence->Join(Tweening::Scale(_transform.Get(), 1.0f, GatherDuration));
  std::weak_ptr<bool> alive = _alive;
  if (!pimbo) {
    sequence->AppendCallback([this, alive] {
      if (!alive.expired()) _hierarchy->GetSceneObject()->SetActive(false);
    });
  } else {
    // A missing path becomes null, which FollowPath accepts, so the later steps still run in
    // order.
    const Eng::Handle<Eng::BezierCurve> first = finalPaths.size() > 0 ? finalPaths[0] : nullptr;
    const Eng::Handle<Eng::BezierCurve> second = finalPaths.size() > 1 ? finalPaths[1] : nullptr;
    sequence->AppendCallback([this, alive] {
      if (!alive.expired()) _kiteMerged.Raise();
    });
    sequence->Append(FollowPath(first, true));
    sequence->AppendCallback([this, alive, pimbo] {
      if (!alive.expired()) SeatPimbo(pimbo);
    });
    // SeatPimbo has just set the rotation to zero; passing false keeps the kite upright on the
    // first update, when it may jump from the end of the first path to the start of the second.
    sequence->Append(FollowPath(second, false));
    sequence->AppendCallback([alive, pimbo] {
      if (!alive.expired() && pimbo && pimbo->Animator) pimbo->Animator->SetBool(MouthOpenedId(), false);
    });
  }
  sequence->SetUpdate(true);
  AddDisposable(Tweening::TweenPtr(sequence));
}

}  // namespace Halcyra::Velmora::Math::Activities::Kites
