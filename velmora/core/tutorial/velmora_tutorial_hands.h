#pragma once
// The partner course's hint hands: a hand that taps, drags, turns an object
// about its own position, or traces contours. The activity decides when a
// hint starts (it makes an animator and calls Show) and when it stops (it
// disposes the animator, which stops the hint at once and destroys what the
// animator made); a new hint is a new animator.
//
//   tap    Show: [delay] hand 1.5 s, again and again (a new hand each
//          time); ShowOnce: one cycle
//   drag   [delay] 0.5 s, a 2 s move to the target, 0.5 s, hidden;
//          the next cycle `repeatAfter` s after the end
//   turn   as drag; the underline object turns about its position with
//          the hand
//   trace  [delay] 0.5 s, contour by contour at `speed` (0.2 s and a jump
//          between contours, 0.5 s after each), hidden; then as drag
//
// Timings are tween time (the tweening library's per-frame update).
#include <functional>
#include <memory>
#include <vector>

#include "core/disposable/disposable_base.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tween.h"

namespace Halcyra::Velmora::Core::Activities {

class VelmoraClickTutorialHandController : public Quarn::Disposable::DisposableBase {
 public:
  explicit VelmoraClickTutorialHandController(Eng::Handle<Eng::SceneObject> prefab);

  // Endless hint at a world position.
  void Show(Eng::Vector3 position, float delay);
  // Endless hint on a transform: each hand is made at the transform's
  // position and then follows it.
  void Show(Eng::Transform* transform, float delay);
  // One hint at a world position.
  void ShowOnce(Eng::Vector3 position, float delay);

 private:
  Tweening::SequencePtr Cycle(std::function<Eng::Handle<Eng::SceneObject>()> makeHand, float delay);

  Eng::Handle<Eng::SceneObject> _prefab;
};

// What the drag and the turn hints share: one hand, shown for a cycle and
// hidden between cycles, and an optional underline object shown and hidden
// with the hand through the caller's callbacks.
class VelmoraHandHintBase : public Quarn::Disposable::DisposableBase {
 public:
  using UnderlineGetter = std::function<Eng::Handle<Eng::SceneObject>()>;
  using UnderlineFade = std::function<void(const Eng::Handle<Eng::SceneObject>&, float)>;

  void Show(float delay);
  const Eng::Handle<Eng::SceneObject>& Hand() const { return _tutorialHand; }
  const Eng::Handle<Eng::SceneObject>& UnderlineObject() const { return _underlineSceneObject; }

 protected:
  VelmoraHandHintBase(Eng::Handle<Eng::SceneObject> prefab, float repeatAfter, std::function<Eng::Vector3()> from,
                      Eng::Vector3 to);
  void StoreUnderline(UnderlineGetter getter, UnderlineFade showing, UnderlineFade hiding);
  void Restart() { Show(_repeatAfter); }
  // The cycle's start (the hand placed there).
  virtual void OnCycleStart(Eng::Vector3) {}
  // The step that obtains the underline object (once per animator).
  virtual void TakeUnderlineObject() = 0;
  // Steps after the underline object is obtained, every cycle.
  virtual void AppendUnderlineShown(Tweening::Sequence&) {}
  // The 2 s move of the hand to the target.
  virtual Tweening::TweenPtr MoveHand();

  float _repeatAfter;
  Eng::Handle<Eng::SceneObject> _prefab;
  std::function<Eng::Vector3()> _from;
  Eng::Vector3 _to;
  Eng::Handle<Eng::SceneObject> _tutorialHand;
  Tweening::TweenPtr _tutorialSequence;
  UnderlineGetter _getUnderlineObject;
  UnderlineFade _showing;
  UnderlineFade _hiding;
  Eng::Handle<Eng::SceneObject> _underlineSceneObject;
};

class VelmoraDragTutorialController final : public VelmoraHandHintBase {
 public:
  VelmoraDragTutorialController(Eng::Handle<Eng::SceneObject> prefab, float repeatAfter, Eng::Vector3 from,
                                Eng::Vector3 to);
  // The start is the transform's world position at the start of each cycle.
  VelmoraDragTutorialController(Eng::Handle<Eng::SceneObject> prefab, float repeatAfter, Eng::Transform* from,
                                Eng::Vector3 to);

  // Before Show; returns this animator, to chain Show.
  VelmoraDragTutorialController& AppendUnderlineObject(UnderlineGetter getUnderlineObject, UnderlineFade showing,
                                                       UnderlineFade hiding);

 protected:
  // The object becomes a child of the hand (keeping its world position).
  void TakeUnderlineObject() override;
};

class VelmoraRotateTutorialController final : public VelmoraHandHintBase {
 public:
  VelmoraRotateTutorialController(Eng::Handle<Eng::SceneObject> prefab, float repeatAfter, Eng::Vector3 from,
                                  Eng::Vector3 to);

  void AppendUnderlineObject(UnderlineGetter getUnderlineObject, UnderlineFade showing, UnderlineFade hiding);
  // Turns the underline object about its own position by the angle the hand
  // has swept (seen from the object) since the cycle's start.
  void RotateToHand();

 protected:
  void OnCycleStart(Eng::Vector3 start) override { _startPosition = start; }
  // The object stays where the getter put it and is owned by the animator.
  void TakeUnderlineObject() override;
  // The object turned to the hand at every cycle's start.
  void AppendUnderlineShown(Tweening::Sequence& sequence) override;
  Tweening::TweenPtr MoveHand() override;

 private:
  Eng::Handle<Eng::Transform> _underlineSceneObjectTransform;
  Eng::Vector3 _startPosition{};
  float _startAngle = 0.0f;
};

namespace Tutorial {

class VelmoraDrawPathTutorialController final : public Quarn::Disposable::DisposableBase {
 public:
  // startFromContour must index a contour whose contours from there on
  // have a point each (ArgumentOutOfRangeException at Show otherwise).
  VelmoraDrawPathTutorialController(std::vector<std::vector<Eng::Vector3>> contours,
                                    Eng::Handle<Eng::SceneObject> tutorialHandPrefab, int startFromContour,
                                    float repeatAfter);

  // World units a second, for the cycles built from now on (0.1 at first).
  void SetSpeed(float speed) { _speed = speed; }
  // Seconds each move lasts whatever its length, for the cycles built from
  // now on, in place of the speed (0: moves follow the speed again).
  void SetMoveDuration(float seconds) { _moveDuration = seconds; }
  void Show(float delay);
  const Eng::Handle<Eng::SceneObject>& Hand() const { return _tutorialHand; }

 private:
  void Restart() { Show(_repeatAfter); }

  std::vector<std::vector<Eng::Vector3>> _contours;
  Eng::Handle<Eng::SceneObject> _tutorialHandPrefab;
  float _repeatAfter;
  int _startFromContour;
  Tweening::TweenPtr _tutorialSequence;
  Eng::Handle<Eng::SceneObject> _tutorialHand;
  float _speed = 0.1f;
  float _moveDuration = 0.0f;
};

}  // namespace Tutorial

}  // namespace Halcyra::Velmora::Core::Activities
