#pragma once
// The bases of the number-answer activities.
//
// MathNumberActivity: the task's two numbers ("number", the right answer of
// the standard test, and "maxNumber"), the child's answer in
// _selectedNumber (-1: nothing chosen; every reset clears it), the standard
// check and the mascot's endings, and a small kit that moves objects by
// tween. MathNumberGatesActivity: gates that open on a right answer and
// shake on a wrong one, with a hook for extra work after the shake.
#include <cstdint>
#include <optional>
#include <string>
#include <functional>
#include <vector>

#include "classroom/framework/level/view/classroom_activity_base.h"
#include "engine/sound/sound.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/routine.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"

namespace Halcyra::Lib::Util {
class BaseDraggableObject;
}

namespace Halcyra::App::Classroom::Activities {

class MathNumberActivity : public Level::View::ClassroomActivityBase {
  SYSTEM_CLASS(MathNumberActivity, "Halcyra.App.Classroom.Activities.MathNumberActivity",
               Level::View::ClassroomActivityBase)

 public:
  static void Describe(auto& t) {
    t.Field("_maxNumber", &MathNumberActivity::_maxNumber)
        .Field("_currentNumber", &MathNumberActivity::_currentNumber)
        .Field("_selectedNumber", &MathNumberActivity::_selectedNumber);
  }

  using Sound = Quarn::Sound::Sound;
  using Tweens = std::vector<Tweening::TweenPtr>;
  using Routines = std::vector<Eng::RoutineHandle>;

  // --- overrides of the activity base ---
  void OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
              const std::shared_ptr<Data::ClassroomActivityData>& data) override;
  void ResetState(ResultType result) override;
  void ResetStateInternal() override;
  ResultType CheckResult() override;
  void UpdateResult(Action onComplete) override;
  // The task's numbers and the child's answer ("number", "maxNumber",
  // "selected").
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // --- new virtual operations, in slot order ---
  // Reads the task ("number" and "maxNumber", 0 when missing or no integer).
  virtual void GetProperties();
  // The answer test: the task's number was chosen.
  virtual bool IsCompleted();
  // The success ending: result Completed, the mascot's happy ending, then
  // onComplete.
  virtual void Complete(Action onComplete);
  // The failure ending: result Failed, the mascot's sad ending, then
  // onComplete when given.
  virtual void Fail(Action onComplete);
  // Moves the object to endPosition (local or world) in `duration` s, ease
  // in-out cubic, the tween kept in (*moveTweens)[index]; then the end of
  // the frame, putSound, onComplete. The tween array must outlive the
  // routine's first step (it is written there); an index outside it keeps
  // no tween. The tween is a running move; started with StartMoveRoutine, so is
  // the routine (a landing puts the object there and runs what follows).
  virtual Eng::Routine Move(Eng::Handle<Eng::Transform> objectTransform, std::int32_t index, Tweens* moveTweens,
                            Eng::Vector3 endPosition, bool localMove, Eng::Handle<Sound> putSound, float duration,
                            Action onComplete);
  // Stops the slot's routine and kills its tween (copies of the entries:
  // the arrays keep them). An index outside an array reads none there.
  virtual bool StopMove(std::int32_t index, const Routines* moveCoroutines, const Tweens* moveTweens,
                        bool checkCoroutine);
  // Stops the routine (clearing the handle); without one, and with
  // checkCoroutine, returns false and leaves the tween; else kills the
  // tween when active, clears it and returns true.
  virtual bool StopMove(Eng::RoutineHandle& moveCoroutine, Tweening::TweenPtr& moveTween, bool checkCoroutine);

  // A dragged object back on its own render layers, then sorting layers.
  static void RestoreLayers(Halcyra::Lib::Util::BaseDraggableObject* draggableObject);

  // Read by tests and the scripted child.
  std::int32_t MaxNumber() const { return _maxNumber; }
  std::int32_t CurrentNumber() const { return _currentNumber; }
  std::int32_t SelectedNumber() const { return _selectedNumber; }

 protected:
  // Whether the voice now playing is the phrase of `key` (its clip); the
  // tutorials that start with a phrase wait for it.
  static bool IsPhrasePlaying(const std::optional<std::string>& key);

  std::int32_t _maxNumber = 3;
  std::int32_t _currentNumber = 2;
  std::int32_t _selectedNumber = -1;
};

class MathNumberGatesActivity : public MathNumberActivity {
  SYSTEM_CLASS(MathNumberGatesActivity, "Halcyra.App.Classroom.Activities.MathNumberGatesActivity",
               MathNumberActivity)

 public:
  static void Describe(auto& t) {
    t.Field("_gates", &MathNumberGatesActivity::_gates)
        .Field("_gatesOpenSound", &MathNumberGatesActivity::_gatesOpenSound)
        .Field("_gatesTrembleFailSound", &MathNumberGatesActivity::_gatesTrembleFailSound);
  }

  void ResetStateInternal() override;
  Eng::Routine AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  Eng::Routine AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  // Extra work after the gates shook, before the mascot's sad ending; none
  // (an empty routine) here.
  virtual Eng::Routine AfterGateWrong();

  const Eng::Handle<Eng::Animator>& Gates() const { return _gates; }

 protected:
  Eng::Handle<Eng::Animator> _gates;
  Eng::Handle<Sound> _gatesOpenSound;
  Eng::Handle<Sound> _gatesTrembleFailSound;
};

}  // namespace Halcyra::App::Classroom::Activities
