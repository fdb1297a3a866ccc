/*
 * Plays hint hands as tween sequences registered with the animator, so disposing it ends them. The
 * tap hint makes a new hand on each pass, while drag, turn and trace keep a single hand, hide it
 * at the end of a cycle and build the next sequence from OnComplete through Restart and Show. The
 * drag and turn hints share one cycle and differ in the hooks that take and move the underline
 * object. The callbacks hold a plain this, so no sequence may outlive its animator.
 */
#include "velmora/core/tutorial/velmora_tutorial_hands.h"

#include <string>

#include "engine/tween_util.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/exceptions.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora::Core::Activities {

using Quarn::Disposable::CompositeDisposable;

namespace {

constexpr float kTapShown = 1.5f;
constexpr float kFade = 0.5f;
constexpr float kMove = 2.0f;
constexpr float kBetweenContours = 0.2f;

// An empty prefab throws here. The tap hints call this from a sequence callback, so there the
// exception comes when the hand is due and not from Show.
Eng::Handle<Eng::SceneObject> MakeHand(const Eng::Handle<Eng::SceneObject>& prefab, Eng::Vector3 position) {
  if (!prefab) throw System::ArgumentNullException("prefab");
  return Eng::Instantiate(*prefab, position, Eng::Quaternion::Identity());
}

}  // namespace

// ---- tap ----

VelmoraClickTutorialHandController::VelmoraClickTutorialHandController(Eng::Handle<Eng::SceneObject> prefab)
    : _prefab(std::move(prefab)) {}

// Builds one pass and leaves looping and killing to the caller. makeHand runs inside the callback,
// so each pass makes its own hand at that moment. The token sits behind a shared pointer because
// two stored callbacks need it: the first fills it, the second disposes what it finds.
Tweening::SequencePtr VelmoraClickTutorialHandController::Cycle(
    std::function<Eng::Handle<Eng::SceneObject>()> makeHand, float delay) {
  auto sequence = Tweening::NewSequence();
  // The interval is part of the sequence, so an endless hint waits again before every hand: a
  // delay of 1 s gives a period of 1 + 1.5 = 2.5 s.
  if (delay > 0.0f) sequence->AppendInterval(delay);
  // The token of the hand shown in this cycle.
  auto token = std::make_shared<std::shared_ptr<CompositeDisposable::DisposableSceneObject>>();
  sequence->AppendCallback([this, token, makeHand] { *token = AddDisposable(makeHand()); });
  sequence->AppendInterval(kTapShown);
  sequence->AppendCallback([token] {
    if (*token) (*token)->Dispose();
    token->reset();
  });
  return sequence;
}

void VelmoraClickTutorialHandController::Show(Eng::Vector3 position, float delay) {
  auto sequence = Cycle([this, position] { return MakeHand(_prefab, position); }, delay);
  sequence->SetLoops(-1, Tweening::LoopType::Restart);
  AddDisposable([sequence] { sequence->Kill(); });
}

// The position is read when a hand is made, so a target that has moved since the last pass gets
// the next hand at its new place. An empty target gives a hand at the origin with no parent.
void VelmoraClickTutorialHandController::Show(Eng::Transform* transform, float delay) {
  Eng::Handle<Eng::Transform> target(transform);
  auto sequence = Cycle(
      [this, target] {
        auto hand = MakeHand(_prefab, target ? target->Position() : Eng::Vector3{});
        if (target) hand->TransformPtr()->SetParent(target, true);
        return hand;
      },
      delay);
  sequence->SetLoops(-1, Tweening::LoopType::Restart);
  AddDisposable([sequence] { sequence->Kill(); });
}

void VelmoraClickTutorialHandController::ShowOnce(Eng::Vector3 position, float delay) {
  auto sequence = Cycle([this, position] { return MakeHand(_prefab, position); }, delay);
  AddDisposable([sequence] { Quarn::Engine::TweenUtil::TryKill(sequence); });
}

// ---- drag and turn ----

VelmoraHandHintBase::VelmoraHandHintBase(Eng::Handle<Eng::SceneObject> prefab, float repeatAfter,
                                         std::function<Eng::Vector3()> from, Eng::Vector3 to)
    : _repeatAfter(repeatAfter), _prefab(std::move(prefab)), _from(std::move(from)), _to(to) {}

// Has to run before the cycle is built: Show tests _getUnderlineObject to choose between fades and
// plain pauses. Either fade callback may be empty; its time then passes without a call.
void VelmoraHandHintBase::StoreUnderline(UnderlineGetter getter, UnderlineFade showing, UnderlineFade hiding) {
  _getUnderlineObject = std::move(getter);
  _showing = std::move(showing);
  _hiding = std::move(hiding);
}

Tweening::TweenPtr VelmoraHandHintBase::MoveHand() { return Tweening::Move(_tutorialHand->TransformPtr(), _to, kMove); }

// A positive delay builds a sequence that only waits and then calls Show(0), so the start position
// is read after the wait. The disposed check keeps a late restart from making new objects.
void VelmoraHandHintBase::Show(float delay) {
  if (IsDisposed()) return;
  if (delay > 0.0f) {
    auto wait = Tweening::NewSequence();
    wait->AppendInterval(delay);
    wait->AppendCallback([this] { Show(0.0f); });
    _tutorialSequence = wait;
    AddDisposable(_tutorialSequence);
    return;
  }
  if (!_tutorialHand) {
    _tutorialHand = MakeHand(_prefab, _from());
    AddDisposable(_tutorialHand);
  }
  _tutorialHand->SetActive(true);
  // Asked again in every cycle, because the start may be a transform that has moved.
  const Eng::Vector3 start = _from();
  _tutorialHand->TransformPtr()->SetPosition(start);
  OnCycleStart(start);
  auto sequence = Tweening::NewSequence();
  _tutorialSequence = sequence;
  AddDisposable(_tutorialSequence);
  // Both callbacks receive a value rising from 0 to 1, so the hiding one has to treat 1 as fully
  // hidden. The callback and the object are looked up on each update, which lets the tween see an
  // object that TakeUnderlineObject obtains earlier in the same sequence.
  const auto fade = [this](UnderlineFade VelmoraHandHintBase::*callback) {
    return Tweening::Virtual(0.0f, 1.0f, kFade, [this, callback](float value) {
      if (this->*callback) (this->*callback)(_underlineSceneObject, value);
    });
  };
  if (_getUnderlineObject) {
    // Decided while the cycle is built. A getter that returned nothing is asked again in the next
    // cycle.
    if (!_underlineSceneObject) sequence->AppendCallback([this] { TakeUnderlineObject(); });
    AppendUnderlineShown(*sequence);
    sequence->Append(fade(&VelmoraHandHintBase::_showing));
  } else {
    sequence->AppendInterval(kFade);
  }
  sequence->Append(MoveHand());
  if (_getUnderlineObject) sequence->Append(fade(&VelmoraHandHintBase::_hiding));
  else sequence->AppendInterval(kFade);
  sequence->AppendCallback([this] {
    if (_tutorialHand) _tutorialHand->SetActive(false);
  });
  // A cycle lasts 0.5 + 2 + 0.5 = 3 s, so with _repeatAfter 2 a new one starts every 5 s; with 0
  // the next one is built at once.
  sequence->OnComplete([this] { Restart(); });
}

VelmoraDragTutorialController::VelmoraDragTutorialController(Eng::Handle<Eng::SceneObject> prefab, float repeatAfter,
                                                             Eng::Vector3 from, Eng::Vector3 to)
    : VelmoraHandHintBase(std::move(prefab), repeatAfter, [from] { return from; }, to) {}

VelmoraDragTutorialController::VelmoraDragTutorialController(Eng::Handle<Eng::SceneObject> prefab, float repeatAfter,
                                                             Eng::Transform* from, Eng::Vector3 to)
    : VelmoraHandHintBase(
          std::move(prefab), repeatAfter,
          [start = Eng::Handle<Eng::Transform>(from)] { return start ? start->Position() : Eng::Vector3{}; }, to) {}

VelmoraDragTutorialController& VelmoraDragTutorialController::AppendUnderlineObject(UnderlineGetter getUnderlineObject,
                                                                                    UnderlineFade showing,
                                                                                    UnderlineFade hiding) {
  StoreUnderline(std::move(getUnderlineObject), std::move(showing), std::move(hiding));
  return *this;
}

// As a child of the hand the object follows the move without a tween of its own. It is not
// registered for disposal separately, unlike in the turn hint.
void VelmoraDragTutorialController::TakeUnderlineObject() {
  _underlineSceneObject = _getUnderlineObject();
  if (_underlineSceneObject && _tutorialHand)
    _underlineSceneObject->TransformPtr()->SetParent(_tutorialHand->TransformPtr(), true);
}

VelmoraRotateTutorialController::VelmoraRotateTutorialController(Eng::Handle<Eng::SceneObject> prefab,
                                                                 float repeatAfter, Eng::Vector3 from, Eng::Vector3 to)
    : VelmoraHandHintBase(std::move(prefab), repeatAfter, [from] { return from; }, to) {}

void VelmoraRotateTutorialController::AppendUnderlineObject(UnderlineGetter getUnderlineObject, UnderlineFade showing,
                                                            UnderlineFade hiding) {
  StoreUnderline(std::move(getUnderlineObject), std::move(showing), std::move(hiding));
}

void VelmoraRotateTutorialController::TakeUnderlineObject() {
  _underlineSceneObject = _getUnderlineObject();
  if (!_underlineSceneObject) return;
  _underlineSceneObjectTransform = Eng::Handle<Eng::Transform>(_underlineSceneObject->TransformPtr());
  // Read when the object is obtained. Later cycles turn from this same angle, so the rotation does
  // not add up from cycle to cycle.
  _startAngle = _underlineSceneObjectTransform->LocalEulerAngles().z;
  AddDisposable(_underlineSceneObject);
}

// The hand stands at the start here, so the swept angle is 0 and the object returns to
// _startAngle; otherwise it would fade in still turned as the last cycle left it.
void VelmoraRotateTutorialController::AppendUnderlineShown(Tweening::Sequence& sequence) {
  sequence.AppendCallback([this] { RotateToHand(); });
}

Tweening::TweenPtr VelmoraRotateTutorialController::MoveHand() {
  auto move = VelmoraHandHintBase::MoveHand();
  move->OnUpdate([this] { RotateToHand(); });
  return move;
}

void VelmoraRotateTutorialController::RotateToHand() {
  if (!_underlineSceneObjectTransform || !_tutorialHand) return;
  const Eng::Vector3 pivot = _underlineSceneObjectTransform->Position();
  const Eng::Vector3 hand = _tutorialHand->TransformPtr()->Position();
  // The angle is measured from the cycle's start each time, not added to the last one. With the
  // pivot at (0, 0), the start at (1, 0) and the hand at (0, 1) it is 90, so a _startAngle of 30
  // gives 120. The local x and y angles are set to 0.
  const float angle = Eng::Vector3::SignedAngle(_startPosition - pivot, hand - pivot, Eng::Vector3::Forward());
  _underlineSceneObjectTransform->SetLocalEulerAngles(Eng::Vector3{0.0f, 0.0f, _startAngle + angle});
}

// ---- trace ----

namespace Tutorial {

VelmoraDrawPathTutorialController::VelmoraDrawPathTutorialController(
    std::vector<std::vector<Eng::Vector3>> contours, Eng::Handle<Eng::SceneObject> tutorialHandPrefab,
    int startFromContour, float repeatAfter)
    : _contours(std::move(contours)),
      _tutorialHandPrefab(std::move(tutorialHandPrefab)),
      _repeatAfter(repeatAfter),
      _startFromContour(startFromContour) {}

// Checks the contours before making a hand, so a throw on the first call leaves nothing behind.
// Contours before _startFromContour are neither checked nor traced.
void VelmoraDrawPathTutorialController::Show(float delay) {
  if (IsDisposed()) return;
  if (_startFromContour < 0 || static_cast<std::size_t>(_startFromContour) >= _contours.size())
    throw System::ArgumentOutOfRangeException("startFromContour", "no contour " + std::to_string(_startFromContour));
  for (std::size_t c = static_cast<std::size_t>(_startFromContour); c < _contours.size(); ++c)
    if (_contours[c].empty())
      throw System::ArgumentOutOfRangeException("contours", "contour " + std::to_string(c) + " has no point");
  const auto& first = _contours[static_cast<std::size_t>(_startFromContour)];
  // Made even when there is a delay, and hidden below until the delay ends, so Hand() is filled as
  // soon as Show returns.
  if (!_tutorialHand) {
    _tutorialHand = MakeHand(_tutorialHandPrefab, first.front());
    AddDisposable(_tutorialHand);
  } else if (delay <= 0.0f) {
    // A cycle that follows at once: the hand the last cycle hid shows again
    // at the start.
    _tutorialHand->TransformPtr()->SetPosition(first.front());
    _tutorialHand->SetActive(true);
  }
  auto sequence = Tweening::NewSequence();
  _tutorialSequence = sequence;
  AddDisposable(_tutorialSequence);
  auto* hand = _tutorialHand->TransformPtr();
  const auto jumpTo = [this](Eng::Vector3 point) {
    return [this, point] {
      if (_tutorialHand) _tutorialHand->TransformPtr()->SetPosition(point);
    };
  };
  // Here the wait is part of the cycle's own sequence and the moves are timed before it starts, so
  // SetSpeed or SetMoveDuration called during the wait counts from the next cycle.
  if (delay > 0.0f) {
    sequence->AppendInterval(delay);
    _tutorialHand->SetActive(false);
    sequence->AppendCallback([this, start = first.front()] {
      if (!_tutorialHand) return;
      _tutorialHand->TransformPtr()->SetPosition(start);
      _tutorialHand->SetActive(true);
    });
  }
  for (std::size_t c = static_cast<std::size_t>(_startFromContour); c < _contours.size(); ++c) {
    const auto& contour = _contours[c];
    if (c == static_cast<std::size_t>(_startFromContour)) {
      sequence->AppendInterval(kFade);
    } else {
      // Follows the 0.5 s pause that ends each contour, so the hand rests 0.7 s in total before it
      // jumps.
      sequence->AppendInterval(kBetweenContours);
      sequence->AppendCallback(jumpTo(contour.front()));
    }
    // Speed-based: each move lasts its length divided by the speed, or the
    // move duration when one is set (the hand stands on the previous point
    // when it starts).
    for (std::size_t i = 1; i < contour.size(); ++i) {
      const float length = (contour[i] - contour[i - 1]).Magnitude();
      // A segment 0.5 long at speed 0.1 takes 5 s, or 2 s with _moveDuration 2. With neither above
      // 0 the move has no duration.
      const float duration = _moveDuration > 0.0f ? _moveDuration : _speed > 0.0f ? length / _speed : 0.0f;
      auto move = Tweening::Move(hand, contour[i], duration);
      move->SetEase(Tweening::Ease::Linear);
      sequence->Append(move);
    }
    sequence->AppendInterval(kFade);
  }
  sequence->AppendCallback([this] {
    if (_tutorialHand) _tutorialHand->SetActive(false);
  });
  sequence->OnComplete([this] { Restart(); });
}

}  // namespace Tutorial

}  // namespace Halcyra::Velmora::Core::Activities
