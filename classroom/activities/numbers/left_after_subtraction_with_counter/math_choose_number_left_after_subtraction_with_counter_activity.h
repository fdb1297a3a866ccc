#pragma once
// Take away on the drum: a chameleon among flies catches them one by one
// until the task's number is left, and the child turns a drum of its own
// (the drum rules, without moving on from the chosen number) to the number
// of flies left. A right answer writes the take-away sum out before the
// gates open. The walkthroughs have the child count the flies left by
// tapping them in order.
//
// Every device runs the catch and both walkthroughs itself; the flies'
// frames are kept out of the synchroniser, the drum is mirrored except
// during the second walkthrough's scripted turns. The eating sounds and the
// decoy of the second walkthrough are drawn from the shared generator.
#include <cstdint>
#include <string>
#include <vector>

#include "appservices/numbers/composite_numbers.h"
#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/activities/numbers/number_drum/drum_rules.h"
#include "classroom/framework/props/number_sounds.h"
#include "classroom/framework/widgets/scroll_2d.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/scene_rich_text.h"

namespace Halcyra::App::Classroom::Activities {

class MathChooseNumberLeftAfterSubtractionWithCounterActivity : public MathNumberGatesActivity {
  SYSTEM_CLASS(MathChooseNumberLeftAfterSubtractionWithCounterActivity,
               "Halcyra.App.Classroom.Activities.MathChooseNumberLeftAfterSubtractionWithCounterActivity",
               MathNumberGatesActivity)

 public:
  static constexpr ActivityInfo kCatalogue{
      "MathChooseNumberLeftAfterSubtractionWithCounter",
      "Classroom/Activities/Numbers/MathChooseNumberLeftAfterSubtractionWithCounter"};

  using TenFrame = Halcyra::Gamelib::Numbers::TenFrame;

  static void Describe(auto& t) {
    using C = MathChooseNumberLeftAfterSubtractionWithCounterActivity;
    t.Field("_flies", &C::_flies)
        .Field("_highlightFlies", &C::_highlightFlies)
        .Field("_flyColliders", &C::_flyColliders)
        .Field("_subtraction", &C::_subtraction)
        .Field("_subtractionMaterial", &C::_subtractionMaterial)
        .Field("_chameleon", &C::_chameleon)
        .Field("_numberPrefab", &C::_numberPrefab)
        .Field("_numbersLayout", &C::_numbersLayout)
        .Field("_numbersScroll", &C::_numbersScroll)
        .Field("_chameleonEatSounds", &C::_chameleonEatSounds)
        .Field("_chameleonTapSound", &C::_chameleonTapSound)
        .Field("_catchDelay", &C::_catchDelay)
        .Field("_gatesHighlight", &C::_gatesHighlight)
        .Field("_numberSounds", &C::_numberSounds)
        .Field("_firstFailExplanationPhrase1", &C::_firstFailExplanationPhrase1)
        .Field("_firstFailExplanationPhrase2", &C::_firstFailExplanationPhrase2)
        .Field("_secondFailExplanationPhrase1", &C::_secondFailExplanationPhrase1)
        .Field("_secondFailExplanationPhrase2", &C::_secondFailExplanationPhrase2)
        .Field("_numbersCount", &C::_numbersCount)
        .Method("ChameleonTapHandler", &C::ChameleonTapHandler)
        .Method("FlyTapHandler", &C::FlyTapHandler);
  }

  // A redrawn decoy gives up after this many draws (then keeps the last).
  static constexpr std::int32_t kMaxDraws = 200;

  // --- overrides, in slot order ---
  void Activate() override;
  void Deactivate() override;
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  Eng::Routine DuringRewindRoutine() override;
  std::int32_t MaxTutorialFailureCount() const override { return 1; }
  Eng::Routine TutorialCoroutine() override;
  void ResetStateInternal() override;
  Eng::Routine AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  void GetProperties() override;
  // The task and the answer, the take-away sum written on success
  // ("subtraction") and the number in the drum's middle ("centred", -1 for
  // none).
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Bound by the view template to taps on the chameleon and on the flies.
  void ChameleonTapHandler();
  void FlyTapHandler();

  // Read by tests and the scripted child.
  std::int32_t FliesCount() const { return _fliesCount; }
  const Eng::Handle<TenFrame>& Flies() const { return _flies; }
  const Eng::Handle<TenFrame>& HighlightFlies() const { return _highlightFlies; }
  const std::vector<Eng::Handle<Eng::Collider2D>>& FlyColliders() const { return _flyColliders; }
  const Eng::Handle<Eng::SceneRichTextLabel>& Subtraction() const { return _subtraction; }
  const Eng::Handle<Eng::Animator>& Chameleon() const { return _chameleon; }
  const Drum::Cells& Numbers() const { return _numbers; }
  const Eng::Handle<UI2D::Scroll2D>& NumbersScroll() const { return _numbersScroll; }
  const Eng::Handle<UI2D::HorizontalLoopLayoutGroup2D>& NumbersLayout() const { return _numbersLayout; }
  const Eng::Handle<Eng::SceneObject>& GatesHighlight() const { return _gatesHighlight; }
  bool IsCatching() const { return _chameleonCoroutine && _chameleonCoroutine.IsRunning(); }

 protected:
  void Awake() override;

 private:
  void NumberClickHandler(Drum::Cell* cell);
  void OnScroll() { _isDrumMoving = true; }
  void EndScroll(int child);
  void NumberPositionChanged(int child, bool left);
  Eng::Routine ChameleonCoroutine();
  Eng::Routine HighlightFlyCoroutine(std::int32_t number);
  void SetFlyCollider(std::int32_t fly, bool enabled);
  void MoveDrumToNumber(std::int32_t number);
  Eng::Routine Say(std::string key);

  Eng::Handle<TenFrame> _flies;
  Eng::Handle<TenFrame> _highlightFlies;
  std::vector<Eng::Handle<Eng::Collider2D>> _flyColliders;
  Eng::Handle<Eng::SceneRichTextLabel> _subtraction;
  Eng::Handle<Eng::Material> _subtractionMaterial;
  Eng::Handle<Eng::Animator> _chameleon;
  Eng::Handle<Eng::SceneObject> _numberPrefab;
  Eng::Handle<UI2D::HorizontalLoopLayoutGroup2D> _numbersLayout;
  Eng::Handle<UI2D::Scroll2D> _numbersScroll;
  std::vector<Eng::Handle<Sound>> _chameleonEatSounds;
  Eng::Handle<Sound> _chameleonTapSound;
  float _catchDelay = 0.33f;
  Eng::Handle<Eng::SceneObject> _gatesHighlight;
  Eng::Handle<NumberSounds> _numberSounds;
  std::string _firstFailExplanationPhrase1;
  std::string _firstFailExplanationPhrase2;
  std::string _secondFailExplanationPhrase1;
  std::string _secondFailExplanationPhrase2;
  std::int32_t _fliesCount = 0;
  std::int32_t _numbersCount = 3;
  Drum::Cells _numbers;
  Eng::RoutineHandle _chameleonCoroutine;
  bool _flyTapped = false;
  bool _isRewind = false;
  bool _isDrumMoving = false;

  Drum::Listeners _drumListeners;
};

}  // namespace Halcyra::App::Classroom::Activities
