#pragma once
// Apples by the bubble on the mathrack: one rope of ten apples, all on the
// right, and a bubble with the task's number. The child slides that many
// apples to the left; the badge shows "?" until accept, then the left
// count. On success the counted apples are pushed left and fly into the
// basket; on failure the left apples fall off.
#include <cstdint>
#include <string>
#include <vector>

#include "classroom/activities/activity_catalogue.h"
#include "classroom/framework/abacus/abacus_row.h"
#include "classroom/framework/level/view/classroom_activity_base.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/render/scene_rich_text.h"

namespace Halcyra::App::Classroom::Activities {

class MathMoveApplesByBubbleMathrackActivity : public Level::View::ClassroomActivityBase {
  SYSTEM_CLASS(MathMoveApplesByBubbleMathrackActivity,
               "Halcyra.App.Classroom.Activities.MathMoveApplesByBubbleMathrackActivity",
               Level::View::ClassroomActivityBase)

 public:
  static constexpr ActivityInfo kCatalogue{"MathMoveApplesByBubbleMathrack",
                                           "Classroom/Activities/OrderMathrackTrays/MathMoveApplesByBubbleMathrack"};
  static constexpr int kApples = 10;
  // The success ending pushes the counted apples left of slot n this long
  // at most (an apple held by something else never gets there), then goes
  // on with a warning.
  static constexpr float kPushWait = 5.0f;

  static void Describe(auto& t) {
    using C = MathMoveApplesByBubbleMathrackActivity;
    t.Field("_animator", &C::_animator)
        .Field("_abacusRow", &C::_abacusRow)
        .Field("_applePrefabs", &C::_applePrefabs)
        .Field("_appleBasketPositions", &C::_appleBasketPositions)
        .Field("_roundNumber", &C::_roundNumber)
        .Field("_roundNumberText", &C::_roundNumberText)
        .Field("_roundNumberDefaultColor", &C::_roundNumberDefaultColor)
        .Field("_roundNumberActiveColor", &C::_roundNumberActiveColor)
        .Field("_bubblePoint", &C::_bubblePoint)
        .Field("_monkeyFunClip", &C::_monkeyFunClip)
        .Field("_monkeySadClip", &C::_monkeySadClip)
        .Field("_appleFallBagClip", &C::_appleFallBagClip)
        .Field("_appleFallAwayClip", &C::_appleFallAwayClip)
        .Field("_letsCountApplesTogetherAudioName", &C::_letsCountApplesTogetherAudioName)
        .Field("_nowLetsMoveThatAppleToTheLeftAudioName", &C::_nowLetsMoveThatAppleToTheLeftAudioName)
        .Field("_excellentThisIsRightNumberOfApplesAudioName", &C::_excellentThisIsRightNumberOfApplesAudioName);
  }

  // --- overrides, in slot order ---
  void OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
              const std::shared_ptr<Data::ClassroomActivityData>& data) override;
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  Eng::Routine DuringRewindRoutine() override;
  bool IsTutorialWaitExplanation() const override { return false; }
  Eng::Routine TutorialCoroutine() override;
  bool StopTutorialCoroutine() override;
  bool OmitWelcomingAndExplanationsPhrase() const override { return FailureCounter() > 1; }
  void ResetStateInternal() override;
  ResultType CheckResult() override;
  void UpdateResult(Action onComplete) override;
  void OnTaskExplanationCompleted() override { ShowBubble(); }
  void OnCloseAndDestroy() override;

  // The number, the rope (left count and apples) and the badge.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Read by tests and the scripted child.
  const Eng::Handle<AbacusRow>& Row() const { return _abacusRow; }
  std::int32_t CorrectAnswer() const { return _correctAnswer; }
  const Eng::Handle<Eng::SceneRichTextLabel>& Label() const { return _roundNumberText; }
  const std::vector<Eng::Handle<Eng::Transform>>& BasketPositions() const { return _appleBasketPositions; }

 protected:
  void Awake() override;

 private:
  void AbacusRowOnLeftCountChanged(AbacusRow* row, Quarn::ChangedEventArgument<int> change);
  void CreateApples();
  void ShowBubble();
  void ShowRoundNumber();
  void ThrowApples();
  // The base's two-argument form stays callable beside this one.
  using Level::View::ClassroomActivityBase::AfterCompletedCoroutine;
  Eng::Routine AfterCompletedCoroutine();
  void PlayClip(const Eng::Handle<Eng::AudioClip>& clip);
  Eng::SceneObject* Apple(int index) const;
  void MoveDown(Eng::SceneObject* apple);
  int Left() const { return _abacusRow ? _abacusRow->GetLeftCount() : 0; }

  Eng::Handle<Eng::Animator> _animator;
  Eng::Handle<AbacusRow> _abacusRow;
  std::vector<Eng::Handle<Eng::Collider2D>> _applePrefabs;
  std::vector<Eng::Handle<Eng::Transform>> _appleBasketPositions;
  Eng::Handle<Eng::Transform> _roundNumber;
  Eng::Handle<Eng::SceneRichTextLabel> _roundNumberText;
  Eng::Color _roundNumberDefaultColor = Eng::Color::White();
  Eng::Color _roundNumberActiveColor = Eng::Color::White();
  Eng::Handle<Eng::Transform> _bubblePoint;
  Eng::Handle<Eng::AudioClip> _monkeyFunClip;
  Eng::Handle<Eng::AudioClip> _monkeySadClip;
  Eng::Handle<Eng::AudioClip> _appleFallBagClip;
  Eng::Handle<Eng::AudioClip> _appleFallAwayClip;
  std::string _letsCountApplesTogetherAudioName = "Classroom_Math_Block1_Move_Apples_ByBubble_Mathrack_2";
  std::string _nowLetsMoveThatAppleToTheLeftAudioName = "Classroom_Math_Block1_Move_Apples_ByBubble_Mathrack_2";
  std::string _excellentThisIsRightNumberOfApplesAudioName = "Classroom_Math_Block1_Move_Apples_ByBubble_Mathrack_2";
  float _scaleXInitial = 1.0f;
  std::int32_t _correctAnswer = 0;
};

}  // namespace Halcyra::App::Classroom::Activities
