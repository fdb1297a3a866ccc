/*
 * Declares a two-rope counting activity whose state is mostly two abacus rows and a wanted number.
 * Describe binds the scene's objects, clips and phrase names to the private members, while the
 * task's own values sit in plain members outside that binding. Ending the task explanation brings
 * up the bubble, and from then on the left counts of the two rows are what an answer is made of.
 * Small helpers take the rope as an argument, so the tutorial and failure routines can work on
 * either one. Read-only accessors expose the same state to the scripted child, which computes a
 * split from it.
 */
#pragma once
// Two apple ropes: a monkey wants as many apples as its bubble says (a
// numeral, or a ten frame, hands or dice card). The child slides apples to
// the left ends of two ropes; a badge beside each rope shows its left count.
// Right when the left counts add up to the number (and, when both ropes are
// required, each rope holds an apple on the left). Task variants: number
// patterns in the bubble, both ropes, apples given at the start.
//
// Every device runs the same handlers on its mirrored ropes; the draws (card
// form, the answer, the split of the given apples) come from the shared
// generator.
#include <cstdint>
#include <string>
#include <vector>

#include "classroom/activities/activity_catalogue.h"
#include "classroom/framework/abacus/abacus_row.h"
#include "classroom/framework/level/view/classroom_activity_base.h"
#include "classroom/framework/numberpath/number_props.h"
#include "classroom/framework/props/activity_props.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/render/scene_rich_text.h"

namespace Halcyra::App::Classroom::Activities {

class MathMoveApplesTwoRopes : public Level::View::ClassroomActivityBase {
  // The quoted name spells out the namespace and class with dots and is plain text to the
  // compiler, so renaming or moving the class means editing it by hand.
  SYSTEM_CLASS(MathMoveApplesTwoRopes, "Halcyra.App.Classroom.Activities.MathMoveApplesTwoRopes",
               Level::View::ClassroomActivityBase)

 public:
  // The online test starts the activity through this entry's id, so changing the first string
  // changes what that test looks up.
  static constexpr ActivityInfo kCatalogue{"MathMoveApplesTwoRopes",
                                           "Classroom/Activities/OrderMathrackTrays/MathMoveApplesTwoRopes"};
  using Kind = Halcyra::Gamelib::Numbers::MixedNumber::Type;
  // Two ropes give 20 apples in all. The scripted child has 10 and 20 written out as literals: for
  // 14 it puts min(14, 10) = 10 on the upper rope and 4 on the lower. Changing this constant means
  // changing those literals too.
  static constexpr int kApplesPerRope = 10;

  // Being a template over t, this must stay in the header, where whoever passes a describer can
  // instantiate it. It is a member, so it may take pointers to the private fields.
  static void Describe(auto& t) {
    using C = MathMoveApplesTwoRopes;
    // Each string has to stay equal to the name of the member beside it. The compiler checks the
    // member pointer but not the text, so a rename that misses the string still builds.
    t.Field("_animator", &C::_animator)
        .Field("_abacusRowUpper", &C::_abacusRowUpper)
        .Field("_abacusRowLower", &C::_abacusRowLower)
        .Field("_apples", &C::_apples)
        .Field("_appleBasketPositions", &C::_appleBasketPositions)
        .Field("_patterns", &C::_patterns)
        .Field("_roundNumberUpper", &C::_roundNumberUpper)
        .Field("_roundNumberTextUpper", &C::_roundNumberTextUpper)
        .Field("_roundNumberLower", &C::_roundNumberLower)
        .Field("_roundNumberTextLower", &C::_roundNumberTextLower)
        .Field("_roundNumberActiveColor", &C::_roundNumberActiveColor)
        .Field("_bubblePoint", &C::_bubblePoint)
        .Field("_cardPrefab", &C::_cardPrefab)
        .Field("_handStart", &C::_handStart)
        .Field("_handTarget", &C::_handTarget)
        .Field("_monkeyFunClip", &C::_monkeyFunClip)
        .Field("_monkeySadClip", &C::_monkeySadClip)
        .Field("_appleFallBagClip", &C::_appleFallBagClip)
        .Field("_appleFallAwayClip", &C::_appleFallAwayClip)
        .Field("_numberFlipClip", &C::_numberFlipClip)
        .Field("_appleOutlineClip", &C::_appleOutlineClip)
        .Field("_moveHowManyApplesMoneyWantsAudioName", &C::_moveHowManyApplesMoneyWantsAudioName)
        .Field("_howDoYouThinkAudioName", &C::_howDoYouThinkAudioName)
        .Field("_letsUseBothRopesAudioName", &C::_letsUseBothRopesAudioName)
        .Field("_monkeyNeedsApplesAudioName", &C::_monkeyNeedsApplesAudioName)
        .Field("_moveApplesToTheLeftAudioName", &C::_moveApplesToTheLeftAudioName)
        .Field("_moveApplesToTheRightAudioName", &C::_moveApplesToTheRightAudioName)
        .Field("_excellentThisIsRightNumberOfApplesAudioName", &C::_excellentThisIsRightNumberOfApplesAudioName)
        .Field("_fourPlusOneIsFiveAudioName", &C::_fourPlusOneIsFiveAudioName)
        .Field("_twoPlusThreeIsFiveAudioName", &C::_twoPlusThreeIsFiveAudioName)
        .Field("_canWeRemoveFromUpperAudioName", &C::_canWeRemoveFromUpperAudioName)
        .Field("_ofCourseWeCanAudioName", &C::_ofCourseWeCanAudioName)
        .Field("_goodJobNowAddOnLowerRopeAudioName", &C::_goodJobNowAddOnLowerRopeAudioName)
        .Field("_thatAllSimpleNowTryWithoutMeAudioName", &C::_thatAllSimpleNowTryWithoutMeAudioName)
        .Field("_letsCountApplesTogetherAudioName", &C::_letsCountApplesTogetherAudioName)
        .Field("_howManyApplesTillFiveAudioName", &C::_howManyApplesTillFiveAudioName)
        .Field("_lessThanFiveAudioName", &C::_lessThanFiveAudioName)
        .Field("_moreThanFiveRemoveByOneAudioName", &C::_moreThanFiveRemoveByOneAudioName)
        .Field("_letsAddApplesOnAnyRopeOneAudioName", &C::_letsAddApplesOnAnyRopeOneAudioName)
        .Field("_letsCountHowManyApplesWeAddedAudioName", &C::_letsCountHowManyApplesWeAddedAudioName)
        .Field("_howManyApplesWereAtBeginningAudioName", &C::_howManyApplesWereAtBeginningAudioName)
        .Field("_howManyApplesWeAddedAudioName", &C::_howManyApplesWeAddedAudioName)
        .Field("_andTogetherTheyAreFiveAudioName", &C::_andTogetherTheyAreFiveAudioName);
  }

  MathMoveApplesTwoRopes();

  // --- overrides, in slot order ---
  void OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
              const std::shared_ptr<Data::ClassroomActivityData>& data) override;
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  Eng::Routine DuringRewindRoutine() override;
  Eng::Routine TutorialCoroutine() override;
  bool StopTutorialCoroutine() override;
  // Turns true at the second failure: a count of 1 gives 1 > 1, which is false, and a count of 2
  // gives true.
  bool OmitWelcomingAndExplanationsPhrase() const override { return FailureCounter() > 1; }
  void ResetStateInternal() override;
  ResultType CheckResult() override;
  void UpdateResult(Action onComplete) override;
  // The bubble is tied to the end of the explanation, so the wanted number is not brought up by
  // this hook while the explanation is still running.
  void OnTaskExplanationCompleted() override { ShowBubble(); }
  void OnCloseAndDestroy() override;

  // The answer and the bubble's card, both ropes (left counts and apples)
  // and both badges.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Read by tests and the scripted child.
  const Eng::Handle<AbacusRow>& Upper() const { return _abacusRowUpper; }
  const Eng::Handle<AbacusRow>& Lower() const { return _abacusRowLower; }
  // The scripted child derives its wrong answer from this value: 7 becomes 8, but 20 becomes 19,
  // because the two ropes have no twenty-first apple to slide.
  std::int32_t CorrectAnswer() const { return _correctAnswer; }
  // With this set, the scripted child keeps one apple back for the lower rope: 5 is split as
  // min(4, 10) = 4 and 1, and 12 as 10 and 2. Without it, 5 goes as 5 and 0. A total of 1 cannot
  // be shared, so it stays 1 and 0 either way.
  bool UseBothRopes() const { return _useBothRopes; }
  bool UseNumberPatterns() const { return _useNumberPatterns; }
  std::int32_t LeftSideStartMax() const { return _leftSideStartMax; }
  Kind PatternType() const { return _pattenType; }
  // Returns a reference to the live vector, so a caller that holds on to it sees later changes,
  // and its iterators can be invalidated by them.
  const std::vector<Eng::Handle<Card>>& Cards() const { return _dices; }
  const std::vector<Eng::Handle<Eng::Transform>>& BasketPositions() const { return _appleBasketPositions; }
  const Eng::Handle<Eng::SceneRichTextLabel>& UpperLabel() const { return _roundNumberTextUpper; }
  const Eng::Handle<Eng::SceneRichTextLabel>& LowerLabel() const { return _roundNumberTextLower; }

 protected:
  void Awake() override;

 private:
  using Row = Eng::Handle<AbacusRow>;
  // The row arrives with the event, so one handler can serve both ropes and tell which of them
  // moved.
  void AbacusRowOnLeftCountChanged(AbacusRow* row, Quarn::ChangedEventArgument<int> change);
  void ShowNumberUpper();
  void ShowNumberLower();
  // Count, badge and label all come in as arguments, which leaves this step independent of the
  // rope it is showing.
  void ShowRoundNumber(int count, const Eng::Handle<Eng::Transform>& badge,
                       const Eng::Handle<Eng::SceneRichTextLabel>& label);
  void CreateApples();
  void ShowBubble();
  void HideBubble();
  // The base's two-argument form stays callable beside this one.
  using Level::View::ClassroomActivityBase::AfterCompletedCoroutine;
  // A call with one argument lands here, one with two goes to the base's form. onComplete is taken
  // by value, so the routine has its own copy and does not depend on the caller's still existing.
  Eng::Routine AfterCompletedCoroutine(Action onComplete);
  Eng::Routine AfterFailedCoroutine(Action onComplete);
  void ThrowApples();
  Eng::Routine CountLeftApples();
  void DeactivateLeftApplesOutline();
  void DeactivateApplesOutline();
  void SetDragActive(const Row& row, bool on);
  // Keep all three arguments when addressing a single apple: SetDragActive(row, 3) also compiles,
  // with 3 converted to true, and picks the form without an index.
  void SetDragActive(const Row& row, int index, bool on);
  // The index comes first here, whereas SetDragActive, Ping, Glow and HideOutline take the rope
  // first.
  void AllowDragPingAndOutline(int index, const Row& row);
  void AllowDragPingAndOutlineFromLeft(const Row& row);
  void AllowDragPingAndOutlineFromLeftForBoth();
  // This and the next two routines take no parameters, so the ropes, the answer and the variant
  // have to be in the members before one is started.
  Eng::Routine OnSecondFailTwoRopesWithNumbers();
  Eng::Routine OnSecondFailDifferentOptions();
  Eng::Routine OnSecondFailWithGivenApples();

  // Shared steps.
  Eng::SceneObject* Apple(const Row& row, int index) const;
  void Ping(const Row& row, int index, bool clip);
  void Glow(const Row& row, int index, bool clip);
  void HideOutline(const Row& row, int index);
  void GlowBadge(const Eng::Handle<Eng::Transform>& badge);
  void PlayClip(const Eng::Handle<Eng::AudioClip>& clip);
  // A rope that is not set counts as 0, so adding both sides needs no null check: an unset upper
  // rope and 4 on the lower give 4.
  int Left(const Row& row) const { return row ? row->GetLeftCount() : 0; }
  float Now() const;
  void MoveDown(Eng::SceneObject* apple);

  Eng::Handle<Eng::Animator> _animator;
  Eng::Handle<AbacusRow> _abacusRowUpper;
  Eng::Handle<AbacusRow> _abacusRowLower;
  std::vector<Eng::Handle<Eng::Collider2D>> _apples;
  std::vector<Eng::Handle<Eng::Transform>> _appleBasketPositions;
  Eng::Handle<NumbersPattern> _patterns;
  Eng::Handle<Eng::Transform> _roundNumberUpper;
  Eng::Handle<Eng::SceneRichTextLabel> _roundNumberTextUpper;
  Eng::Handle<Eng::Transform> _roundNumberLower;
  Eng::Handle<Eng::SceneRichTextLabel> _roundNumberTextLower;
  Eng::Color _roundNumberActiveColor = Eng::Color::White();
  Eng::Handle<Eng::Transform> _bubblePoint;
  Eng::Handle<Card> _cardPrefab;
  Eng::Handle<Eng::Transform> _handStart;
  Eng::Handle<Eng::Transform> _handTarget;
  Eng::Handle<Eng::AudioClip> _monkeyFunClip;
  Eng::Handle<Eng::AudioClip> _monkeySadClip;
  Eng::Handle<Eng::AudioClip> _appleFallBagClip;
  Eng::Handle<Eng::AudioClip> _appleFallAwayClip;
  Eng::Handle<Eng::AudioClip> _numberFlipClip;
  Eng::Handle<Eng::AudioClip> _appleOutlineClip;
  // From here on the phrases are held as names, unlike the clips above, which are handles to the
  // audio itself.
  std::string _moveHowManyApplesMoneyWantsAudioName;
  std::string _howDoYouThinkAudioName;
  std::string _letsUseBothRopesAudioName;
  std::string _monkeyNeedsApplesAudioName;
  std::string _moveApplesToTheLeftAudioName;
  std::string _moveApplesToTheRightAudioName;
  std::string _excellentThisIsRightNumberOfApplesAudioName;
  std::string _fourPlusOneIsFiveAudioName;
  std::string _twoPlusThreeIsFiveAudioName;
  std::string _canWeRemoveFromUpperAudioName;
  std::string _ofCourseWeCanAudioName;
  std::string _goodJobNowAddOnLowerRopeAudioName;
  std::string _thatAllSimpleNowTryWithoutMeAudioName;
  std::string _letsCountApplesTogetherAudioName;
  std::string _howManyApplesTillFiveAudioName;
  std::string _lessThanFiveAudioName;
  std::string _moreThanFiveRemoveByOneAudioName;
  std::string _letsAddApplesOnAnyRopeOneAudioName;
  std::string _letsCountHowManyApplesWeAddedAudioName;
  std::string _howManyApplesWereAtBeginningAudioName;
  std::string _howManyApplesWeAddedAudioName;
  std::string _andTogetherTheyAreFiveAudioName;
  // This member and those below are not bound in Describe. The initialisers on the plain values
  // give them a defined state if they are read before a task has been set up.
  float _scaleXInitial = 1.0f;
  std::int32_t _leftSideStartMax = 0;
  bool _useBothRopes = false;
  bool _useNumberPatterns = false;
  std::int32_t _correctAnswer = 0;
  Kind _pattenType = Kind::TenFrame;
  std::vector<Eng::Handle<Card>> _dices;
};

}  // namespace Halcyra::App::Classroom::Activities
