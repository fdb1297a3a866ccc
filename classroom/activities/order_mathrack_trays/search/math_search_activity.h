#pragma once
// Search for hidden objects: numbers hidden in a picture; a tap on one marks
// it found and says its number. Right when every object is found. It is
// never repeated: a wrong answer ends it as failed at once and the level
// moves on. A talking character introduces the task and talks through the
// result phrase.
#include <cstdint>
#include <vector>

#include "classroom/activities/activity_catalogue.h"
#include "classroom/framework/level/view/classroom_activity_base.h"
#include "classroom/framework/props/activity_props.h"
#include "classroom/framework/props/number_sounds.h"
#include "platform/engine/animation/animator.h"

namespace Halcyra::App::Classroom::Activities {

class MathSearchActivity : public Level::View::ClassroomActivityBase {
  SYSTEM_CLASS(MathSearchActivity, "Halcyra.App.Classroom.Activities.MathSearchActivity",
               Level::View::ClassroomActivityBase)

 public:
  static constexpr ActivityInfo kCatalogue{"MathSearch", "Classroom/Activities/OrderMathrackTrays/MathSearch"};

  static void Describe(auto& t) {
    using C = MathSearchActivity;
    t.Field("_animator", &C::_animator).Field("_hiddenObjects", &C::_hiddenObjects).Field("_numberSounds", &C::_numberSounds);
  }

  MathSearchActivity() = default;

  // --- overrides, in slot order ---
  bool CanBeFailedComplete() const override { return true; }
  Eng::Routine TutorialCoroutine() override;
  void ResetState(ResultType result) override;
  ResultType CheckResult() override;
  void UpdateResult(Action onComplete) override;
  Eng::Routine AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  Eng::Routine AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  void PlayExplanationsPhrase(Action onComplete) override;
  void OnTaskExplanationCompleted() override;
  void PlayResultPhrase(ResultType result) override;
  void PlayGoodbyePhrase(Action onEnd) override;
  // --- new virtual operations ---
  virtual bool IsCompleted();
  virtual void Complete(Action onComplete);
  virtual void Fail(Action onComplete);

  void NumberFoundHandler(HiddenObject* number);

  // Which hidden objects are found.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Read by tests and the scripted child.
  const std::vector<Eng::Handle<HiddenObject>>& HiddenObjects() const { return _hiddenObjects; }

 private:
  Eng::Routine TalkCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete);

  Eng::Handle<Eng::Animator> _animator;
  std::vector<Eng::Handle<HiddenObject>> _hiddenObjects;
  Eng::Handle<NumberSounds> _numberSounds;
  bool _isFound = false;
  float _delay = 5.0f;
};

}  // namespace Halcyra::App::Classroom::Activities
