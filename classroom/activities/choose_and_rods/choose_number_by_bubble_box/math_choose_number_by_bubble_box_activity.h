#pragma once
// Bubble boxes: a monkey's speech bubble pictures a number of apples, and
// closed boxes each hold a number of apples. The child drags onto the
// monkey the box that holds as many apples as the bubble shows. On the
// first try the bubble shows for a few seconds after the explanation; after
// a failure it stays; from the second failure on the boxes are open.
//
// The boxes are scene objects of the view, mirrored online; the bubble and
// its apples are each device's own, and so is the monkey's animation end.
#include <string>
#include <vector>

#include "classroom/activities/activity_catalogue.h"
#include "classroom/framework/choice/math_choose_variant_activity.h"
#include "classroom/framework/numberpath/number_props.h"
#include "engine/sound/sound.h"
#include "platform/engine/math/color.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/renderer.h"

namespace Halcyra::App::Classroom::Activities {

class MathChooseNumberByBubbleBoxActivity : public MathChooseVariantActivity {
  SYSTEM_CLASS(MathChooseNumberByBubbleBoxActivity,
               "Halcyra.App.Classroom.Activities.MathChooseNumberByBubbleBoxActivity", MathChooseVariantActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathChooseNumberByBubbleBox",
                                           "Classroom/Activities/Choose/MathChooseNumberByBubbleBox"};
  using Sound = Quarn::Sound::Sound;
  static constexpr float kColourDuration = 0.72f;

  static void Describe(auto& t) {
    using C = MathChooseNumberByBubbleBoxActivity;
    t.Field("_animator", &C::_animator)
        .Field("_boxes", &C::_boxes)
        .Field("_contourBox", &C::_contourBox)
        .Field("_monkeyCollider", &C::_monkeyCollider)
        .Field("_patterns", &C::_patterns)
        .Field("_bubblePoint", &C::_bubblePoint)
        .Field("_bubbleApplePrefab", &C::_bubbleApplePrefab)
        .Field("_bubbleSpriteAsset", &C::_bubbleSpriteAsset)
        .Field("_correctColor", &C::_correctColor)
        .Field("_wrongColor", &C::_wrongColor)
        .Field("_bubbleFontSize", &C::_bubbleFontSize)
        .Field("_boxTapClip", &C::_boxTapClip)
        .Field("_boxPlaceClip", &C::_boxPlaceClip)
        .Field("_monkeyFunClip", &C::_monkeyFunClip)
        .Field("_monkeySadClip", &C::_monkeySadClip)
        .Field("_nowMonkeyWillShowYouHowManyAudioName", &C::_nowMonkeyWillShowYouHowManyAudioName)
        .Field("_letsCountApplesTogetherAudioName", &C::_letsCountApplesTogetherAudioName)
        .Field("_nowFindBoxWithThisAppleCountAudioName", &C::_nowFindBoxWithThisAppleCountAudioName)
        .Field("_showTime", &C::_showTime)
        .Method("OnAnimationEnd", &C::OnAnimationEnd);
  }

  // --- overrides, in slot order ---
  void OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
              const std::shared_ptr<Data::ClassroomActivityData>& data) override;
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  bool IsTutorialWaitExplanation() const override { return false; }
  Eng::Routine TutorialCoroutine() override;
  void ResetStateInternal() override;
  ResultType CheckResult() override;
  void UpdateResult(Action onComplete) override;
  void OnTaskExplanationCompleted() override;

  void CloseBox(int index);
  void OpenBox(int index);
  void ShowBubble();
  void ShowTooltipBubbleWithAppleHighlight();
  void GlowBoxes();
  // The end of the monkey's result animation (an animation event).
  void OnAnimationEnd();
  // The endings wait for that event at most this long (a template whose
  // monkey never raises it would otherwise hold the lesson for ever).
  static constexpr float kMonkeyAnimationWait = 3.0f;

  // The choices, the box on the monkey, which boxes are open, the bubble's apples.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Read by tests and the demo's child.
  ChoiceSet& Choices() { return *_choiceSet; }
  const ChoiceSet& Choices() const { return *_choiceSet; }
  const std::vector<Eng::Handle<Choice>>& Boxes() const { return _boxes; }
  const std::vector<Eng::Handle<Eng::SceneObject>>& BubbleApples() const { return _bubbleApples; }
  const Eng::Handle<Eng::SpriteRenderer>& ContourBox() const { return _contourBox; }
  const Eng::Handle<Eng::Collider2D>& MonkeyCollider() const { return _monkeyCollider; }
  const Eng::Handle<Eng::Animator>& Monkey() const { return _animator; }
  float ShowTime() const { return _showTime; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Eng::Routine Say(const std::string& key);
  Eng::Routine SuccessWait(Action onComplete);
  Eng::Routine FailedEnding(Action onComplete);
  Eng::Routine WaitForMonkeyAnimation();
  Eng::Routine TutorialExplanation();
  void OnBoxDragStart(int index, Choice* box);
  void OnBoxPlaced(int index, Choice* box);
  void OnBoxReturned(int index, Choice* box);
  void ContourTo(Eng::Color colour);
  void HideBubble();

  Eng::Handle<Eng::Animator> _animator;
  std::vector<Eng::Handle<Choice>> _boxes;
  Eng::Handle<Eng::SpriteRenderer> _contourBox;
  Eng::Handle<Eng::Collider2D> _monkeyCollider;
  Eng::Handle<NumbersPattern> _patterns;
  Eng::Handle<Eng::Transform> _bubblePoint;
  Eng::Handle<Eng::SceneObject> _bubbleApplePrefab;
  Eng::Handle<Eng::Object> _bubbleSpriteAsset;
  Eng::Color _correctColor = Eng::Color::White();
  Eng::Color _wrongColor = Eng::Color::White();
  float _bubbleFontSize = 36.0f;
  Eng::Handle<Sound> _boxTapClip;
  Eng::Handle<Sound> _boxPlaceClip;
  Eng::Handle<Sound> _monkeyFunClip;
  Eng::Handle<Sound> _monkeySadClip;
  std::string _nowMonkeyWillShowYouHowManyAudioName = "Classroom_Math_Block1_Choose_Number_ByBubble_Box_Mis1";
  std::string _letsCountApplesTogetherAudioName = "Classroom_Math_Block1_Choose_Number_ByBubble_Box_Mis2";
  std::string _nowFindBoxWithThisAppleCountAudioName = "Classroom_Math_Block1_Choose_Number_ByBubble_Box_Mis2_2";
  // Held as the synchroniser takes it (handed over at every reset).
  std::shared_ptr<ChoiceSet> _choiceSet = std::make_shared<ChoiceSet>();
  Eng::Color _contourDefaultColor = Eng::Color::White();
  float _showTime = 2.0f;
  Tweening::TweenPtr _bubbleHideTween;
  std::vector<Eng::Handle<Eng::SceneObject>> _bubbleApples;
  bool _animationCompleted = false;
};

}  // namespace Halcyra::App::Classroom::Activities
