#pragma once
// The missing number: a ten frame of groves should hold a fixed number of
// crystals (the template's total) but only some are there; the child turns
// a drum of its own (the drum rules, without moving on from the chosen
// number) to the number missing, the task's number. After a right answer
// the missing crystals appear one by one in red, counted aloud, and the
// equation known + missing = total pulses before the gates open.
//
// Every device draws the three frames from the task and keeps them out of
// the synchroniser; the drum's scroll and cells stay in it, so a watcher's
// scroll end selects its own number.
#include <cstdint>
#include <string>
#include <vector>

#include "appservices/numbers/composite_numbers.h"
#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/activities/numbers/number_drum/drum_rules.h"
#include "classroom/framework/props/number_sounds.h"
#include "classroom/framework/widgets/scroll_2d.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/scene_rich_text.h"

namespace Halcyra::App::Classroom::Activities {

class MathChooseNumberMissingWithCounterActivity : public MathNumberGatesActivity {
  SYSTEM_CLASS(MathChooseNumberMissingWithCounterActivity,
               "Halcyra.App.Classroom.Activities.MathChooseNumberMissingWithCounterActivity", MathNumberGatesActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathChooseNumberMissingWithCounter",
                                           "Classroom/Activities/Numbers/MathChooseNumberMissingWithCounter"};

  using TenFrame = Halcyra::Gamelib::Numbers::TenFrame;

  static void Describe(auto& t) {
    using C = MathChooseNumberMissingWithCounterActivity;
    t.Field("_grovesTenFrame", &C::_grovesTenFrame)
        .Field("_redCrystalsTenFrame", &C::_redCrystalsTenFrame)
        .Field("_crystalsTenFrame", &C::_crystalsTenFrame)
        .Field("_crystalLightings", &C::_crystalLightings)
        .Field("_maxCrystalsCount", &C::_maxCrystalsCount)
        .Field("_numberPrefab", &C::_numberPrefab)
        .Field("_numbersLayout", &C::_numbersLayout)
        .Field("_numbersScroll", &C::_numbersScroll)
        .Field("_text", &C::_text)
        .Field("_gatesHighlight", &C::_gatesHighlight)
        .Field("_firstFailExplanationPhrase1", &C::_firstFailExplanationPhrase1)
        .Field("_firstFailExplanationPhrase2", &C::_firstFailExplanationPhrase2)
        .Field("_secondFailExplanationPhrases", &C::_secondFailExplanationPhrases)
        .Field("_numberSounds", &C::_numberSounds)
        .Field("_numbersCount", &C::_numbersCount);
  }

  // --- overrides, in slot order ---
  void Activate() override;
  void Deactivate() override;
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  Eng::Routine DuringRewindRoutine() override;
  Eng::Routine TutorialCoroutine() override;
  void ResetStateInternal() override;
  Eng::Routine AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  // None: the success phrase comes from the success ending, a failure has
  // no result phrase.
  void PlayResultPhrase(ResultType) override {}
  void GetProperties() override;
  // The task and the answer, the label's text ("text") and the number in
  // the drum's middle ("centred", -1 for none).
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Read by tests and the scripted child.
  std::int32_t MaxCrystalsCount() const { return _maxCrystalsCount; }
  const Eng::Handle<TenFrame>& GrovesTenFrame() const { return _grovesTenFrame; }
  const Eng::Handle<TenFrame>& RedCrystalsTenFrame() const { return _redCrystalsTenFrame; }
  const Eng::Handle<TenFrame>& CrystalsTenFrame() const { return _crystalsTenFrame; }
  const std::vector<Eng::Handle<Eng::SpriteRenderer>>& CrystalLightings() const { return _crystalLightings; }
  const Eng::Handle<Eng::SceneRichTextLabel>& Text() const { return _text; }
  const Eng::Handle<Eng::SpriteRenderer>& GatesHighlight() const { return _gatesHighlight; }
  const Drum::Cells& Numbers() const { return _numbers; }
  const Eng::Handle<UI2D::Scroll2D>& NumbersScroll() const { return _numbersScroll; }
  const Eng::Handle<UI2D::HorizontalLoopLayoutGroup2D>& NumbersLayout() const { return _numbersLayout; }
  bool IsDrumMoving() const { return _isDrumMoving; }

 protected:
  void Awake() override;

 private:
  void NumberClickHandler(Drum::Cell* cell);
  void OnScroll();
  void EndScroll(int child);
  void NumberPositionChanged(int child, bool left);
  void SetLight(std::int32_t index, bool shown);
  // Sets the groves and the red crystals to `count`.
  void ShowGroves(std::int32_t count);
  Eng::Routine Say(std::string key);
  Eng::Routine SayNumber(std::int32_t number);
  std::string Phrase(std::size_t index) const;

  Eng::Handle<TenFrame> _grovesTenFrame;
  Eng::Handle<TenFrame> _redCrystalsTenFrame;
  Eng::Handle<TenFrame> _crystalsTenFrame;
  std::vector<Eng::Handle<Eng::SpriteRenderer>> _crystalLightings;
  std::int32_t _maxCrystalsCount = 0;
  Eng::Handle<Eng::SceneObject> _numberPrefab;
  Eng::Handle<UI2D::HorizontalLoopLayoutGroup2D> _numbersLayout;
  Eng::Handle<UI2D::Scroll2D> _numbersScroll;
  Eng::Handle<Eng::SceneRichTextLabel> _text;
  Eng::Handle<Eng::SpriteRenderer> _gatesHighlight;
  std::string _firstFailExplanationPhrase1;
  std::string _firstFailExplanationPhrase2;
  std::vector<std::string> _secondFailExplanationPhrases;
  Eng::Handle<NumberSounds> _numberSounds;
  std::int32_t _numbersCount = 3;
  Drum::Cells _numbers;
  bool _isDrumMoving = false;

  Drum::Listeners _drumListeners;
};

}  // namespace Halcyra::App::Classroom::Activities
