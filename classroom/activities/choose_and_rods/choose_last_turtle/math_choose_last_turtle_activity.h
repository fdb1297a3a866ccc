#pragma once
// The last turtle: numbered turtles swim in a river in counting order and
// an empty place (a shadow) waits at the end of the row. The child drags
// the loose turtle with the next number onto the place; on accept the
// mascot jumps along the turtles, one number per step, and reaches the far
// bank over the right turtle or falls into the river.
//
// The mascot's animations raise the step, fall and happy handlers (bound
// by the view template). The turtles are scene objects of the view; their
// draggables are mirrored online and nothing is kept out of the
// synchroniser; the choice set is handed to it at every reset (the playing
// device's drag times decide a tap).
#include <string>
#include <vector>

#include "classroom/activities/activity_catalogue.h"
#include "classroom/framework/choice/math_choose_variant_activity.h"
#include "classroom/framework/numberpath/mathpath.h"
#include "engine/sound/sound.h"
#include "platform/engine/render/renderer.h"

namespace Halcyra::App::Classroom::Activities {

class MathChooseLastTurtleActivity : public MathChooseVariantActivity {
  SYSTEM_CLASS(MathChooseLastTurtleActivity, "Halcyra.App.Classroom.Activities.MathChooseLastTurtleActivity",
               MathChooseVariantActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathChooseLastTurtle", "Classroom/Activities/Choose/MathChooseLastTurtle"};
  using Sound = Quarn::Sound::Sound;

  static void Describe(auto& t) {
    using C = MathChooseLastTurtleActivity;
    t.Field("_turtles", &C::_turtles)
        .Field("_turtlesInRiver", &C::_turtlesInRiver)
        .Field("_turtleShadow", &C::_turtleShadow)
        .Field("_mathpath", &C::_mathpath)
        .Field("_shadowGlow", &C::_shadowGlow)
        .Field("_turleTake", &C::_turleTake)
        .Field("_turlePut", &C::_turlePut)
        .Field("_stepSound", &C::_stepSound)
        .Field("_fallSound", &C::_fallSound)
        .Field("_letsLookAtNumbersOnTurtlesAudioName", &C::_letsLookAtNumbersOnTurtlesAudioName)
        .Field("_whatNumberWillBeNextAudioName", &C::_whatNumberWillBeNextAudioName)
        .Field("_allNumbersGoInOrderAudioName", &C::_allNumbersGoInOrderAudioName)
        .Field("_nextNumberInThisOrderIsAudioName", &C::_nextNumberInThisOrderIsAudioName)
        .Field("_nowTryToPlaceCorrectTurtleAudioName", &C::_nowTryToPlaceCorrectTurtleAudioName)
        .Field("_soundIndex", &C::_soundIndex)
        .Method("TobbleOnTurtleAnimationCallback", &C::TobbleOnTurtleAnimationCallback)
        .Method("TobbleOnTurtleFallAnimationCallback", &C::TobbleOnTurtleFallAnimationCallback)
        .Method("TobbleHappyCallback", &C::TobbleHappyCallback);
  }

  MathChooseLastTurtleActivity();

  // --- overrides, in slot order ---
  void OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
              const std::shared_ptr<Data::ClassroomActivityData>& data) override;
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  Eng::Routine DuringRewindRoutine() override;
  bool IsTutorialWaitExplanation() const override { return false; }
  std::int32_t MaxTutorialFailureCount() const override { return _maxTutorialFailureCount; }
  Eng::Routine TutorialCoroutine() override;
  bool StopTutorialCoroutine() override;
  void ResetStateInternal() override;
  ResultType CheckResult() override;
  void UpdateResult(Action onComplete) override;
  // The jump speaks the result; no phrase before it.
  void PlayResultPhrase(ResultType) override {}
  std::string InteractionState() const override { return "Idle_Start"; }

  // The number river turtle `index` carries.
  int GetNumberForTurtleInRiver(int index) const;

  // --- the mascot's animation events (bound by the view template) ---
  void TobbleOnTurtleAnimationCallback();
  void TobbleOnTurtleFallAnimationCallback();
  void TobbleHappyCallback();

  // The choices, the turtle on the river's empty place, the river's turtles shown.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Read by tests and the demo's child.
  ChoiceSet& Choices() { return *_choiceSet; }
  const ChoiceSet& Choices() const { return *_choiceSet; }
  const std::vector<Eng::Handle<Choice>>& Turtles() const { return _turtles; }
  const std::vector<Eng::Handle<Eng::SceneObject>>& RiverTurtles() const { return _turtlesInRiver; }
  const Eng::Handle<Eng::Transform>& TurtleShadow() const { return _turtleShadow; }
  const Eng::Handle<Mathpath>& NumberPath() const { return _mathpath; }
  const Eng::Handle<Eng::SpriteRenderer>& ShadowGlow() const { return _shadowGlow; }
  const Eng::Handle<Eng::Animator>& Mascot() const { return _tobble; }

 protected:
  void Awake() override;

 private:
  Eng::Routine Say(const std::string& key);
  Eng::Routine AfterCompletedCoroutineJumpSuccess(Eng::Handle<Eng::Animator> animator, Action onComplete);
  Eng::Routine WaitFailCoroutine(Action onComplete);
  Eng::Routine TutorialExplanation();
  void OnTurtleDragStart(int index, Choice* turtle);
  void OnTurtlePlaced(int index, Choice* turtle);
  void OnTurtleReturned(int index, Choice* turtle);
  void ShowShadow(bool shown);

  std::vector<Eng::Handle<Choice>> _turtles;
  std::vector<Eng::Handle<Eng::SceneObject>> _turtlesInRiver;
  Eng::Handle<Eng::Transform> _turtleShadow;
  Eng::Handle<Mathpath> _mathpath;
  Eng::Handle<Eng::SpriteRenderer> _shadowGlow;
  Eng::Handle<Sound> _turleTake;
  Eng::Handle<Sound> _turlePut;
  Eng::Handle<Sound> _stepSound;
  Eng::Handle<Sound> _fallSound;
  std::string _letsLookAtNumbersOnTurtlesAudioName;
  std::string _whatNumberWillBeNextAudioName;
  std::string _allNumbersGoInOrderAudioName;
  std::string _nextNumberInThisOrderIsAudioName;
  std::string _nowTryToPlaceCorrectTurtleAudioName;
  // Held as the synchroniser takes it (handed over at every reset).
  std::shared_ptr<ChoiceSet> _choiceSet = std::make_shared<ChoiceSet>();
  int _soundIndex = 0;
  std::int32_t _maxTutorialFailureCount = 2;
};

}  // namespace Halcyra::App::Classroom::Activities
