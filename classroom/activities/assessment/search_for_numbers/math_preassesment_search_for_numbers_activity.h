#pragma once
// Pre-assessment, search for numbers: numbers are hidden in a picture; the
// child taps each one found, which is voiced, plays its animation and flies
// into its cell of the scale under the picture. One attempt: the accept
// writes one entry per hidden number in use (its label -> whether it was
// found) and is right only when all were found; a failure with a number
// found still ends with the mascot's happy animation. No result or goodbye
// phrases. With the task property "tutorial" a guided tutorial first
// introduces the level screen's question and accept buttons.
//
// "numbers" lists the 0-based indexes of the hidden numbers in use (empty:
// all). A list naming no hidden number at all is reported and plays every
// hidden number (an empty set in use would be judged completed untouched).
//
// Online, the taps reach the watching devices as clicks of the hidden
// numbers' buttons; nothing is kept out of the synchroniser.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "appservices/services/scalers/scalers.h"
#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/framework/props/activity_props.h"
#include "classroom/framework/props/number_sounds.h"
#include "platform/engine/render/renderer.h"

namespace Halcyra::App::Classroom::Activities {

class MathPreassesmentSearchForNumbersActivity : public MathNumberActivity {
  SYSTEM_CLASS(MathPreassesmentSearchForNumbersActivity,
               "Halcyra.App.Classroom.Activities.MathPreassesmentSearchForNumbersActivity", MathNumberActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathPreassesmentSearchForNumbers",
                                           "Classroom/Activities/Assessment/MathPreassesmentSearchForNumbers"};
  using EventsHandler = GameLib::UI::Components::UIBehaviorEventsHandler;

  static void Describe(auto& t) {
    using C = MathPreassesmentSearchForNumbersActivity;
    t.Field("_hiddenObjects", &C::_hiddenObjects)
        .Field("_numberSounds", &C::_numberSounds)
        .Field("_scaleCellsEventsHandler", &C::_scaleCellsEventsHandler)
        .Field("_scaleCells", &C::_scaleCells)
        .Field("_scaleShadow", &C::_scaleShadow)
        .Field("_firstTipTutorialPhrase", &C::_firstTipTutorialPhrase)
        .Field("_clickOnQuestionTutorialPhrase", &C::_clickOnQuestionTutorialPhrase)
        .Field("_tryToFindHiddenNumbersTutorialPhrase", &C::_tryToFindHiddenNumbersTutorialPhrase)
        .Field("_clickOnQuestionAlwaysTutorialPhrase", &C::_clickOnQuestionAlwaysTutorialPhrase)
        .Field("_acceptTutorialPhrase", &C::_acceptTutorialPhrase);
  }

  // --- overrides ---
  bool CanBeFailedComplete() const override { return true; }
  bool IsTutorialWaitExplanation() const override { return !_tutorialEnable; }
  bool OmitWelcomingAndExplanationsPhrase() const override;
  void GetProperties() override;
  void OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
              const std::shared_ptr<Data::ClassroomActivityData>& data) override;
  void ResetState(ResultType result) override;
  bool IsCompleted() override;
  void UpdateResult(Action onComplete) override;
  void Fail(Action onComplete) override;
  Eng::Routine TutorialCoroutine() override;
  bool StopTutorialCoroutine() override;
  void PlayResultPhrase(ResultType) override {}
  void PlayGoodbyePhrase(Action) override {}

  // --- own operations ---
  void NumberFoundHandler(HiddenObject* hidden);
  void SetHiddenObjectsInteractable(bool interactable);
  void OnScaleCellsRectTransformDimensionsChange();

  // Read by tests and the scripted child.
  const std::vector<Eng::Handle<LiveHiddenObject>>& HiddenObjects() const { return _hiddenObjects; }
  const std::vector<Eng::Handle<LiveHiddenObject>>& UsedHiddenObjects() const { return _usedHiddenObjects; }
  const std::vector<Eng::Handle<Eng::Transform>>& ScaleCells() const { return _scaleCells; }
  const Eng::Handle<Eng::SpriteRenderer>& ScaleShadow() const { return _scaleShadow; }
  bool TutorialEnabled() const { return _tutorialEnable; }
  // The number a hidden number's label shows, none when it is no number.
  static std::optional<std::int32_t> LabelNumber(const LiveHiddenObject& hidden);

 protected:
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  Eng::Routine FullTutorialCoroutine();
  // Points at the first hidden number in use not found yet after 10 s
  // without a find, until one is found.
  Eng::Routine FirstNotFoundHelpHandRoutine();
  Eng::Vector3 PositionOf(const Eng::Handle<LiveHiddenObject>& hidden) const;

  std::vector<Eng::Handle<LiveHiddenObject>> _hiddenObjects;
  Eng::Handle<NumberSounds> _numberSounds;
  Eng::Handle<EventsHandler> _scaleCellsEventsHandler;
  std::vector<Eng::Handle<Eng::Transform>> _scaleCells;
  Eng::Handle<Eng::SpriteRenderer> _scaleShadow;
  std::string _firstTipTutorialPhrase = "PC_Tutorial_1";
  std::string _clickOnQuestionTutorialPhrase = "Classroom_Tutorial_2";
  std::string _tryToFindHiddenNumbersTutorialPhrase = "PC_Tutorial_2";
  std::string _clickOnQuestionAlwaysTutorialPhrase = "Classroom_Tutorial_4";
  std::string _acceptTutorialPhrase = "PC_Tutorial_3";

  std::vector<std::int32_t> _numbers;
  bool _tutorialEnable = false;
  std::vector<Eng::Handle<LiveHiddenObject>> _usedHiddenObjects;
  bool _isFound = false;
  float _lastFoundObjectTime = 0.0f;
  std::vector<System::SubscriptionPtr> _foundSubscriptions;
  std::vector<System::SubscriptionPtr> _sizeSubscriptions;
  Eng::RoutineHandle _helpHandRoutine;
};

}  // namespace Halcyra::App::Classroom::Activities
