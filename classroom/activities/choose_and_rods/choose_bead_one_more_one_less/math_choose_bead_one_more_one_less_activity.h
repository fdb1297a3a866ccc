#pragma once
// One more or one less bead: a bear lady threads a necklace of three
// places; two hold numbered beads in counting order and one an empty bead
// outline (the right end for one more, the left end for one less). The
// child drags the coloured bead with the task's number into the outline;
// on success the beads fly onto the bear lady's own necklace.
//
// Every device clones the beads at its reset from the shared seed: old
// beads go to NetworkIgnoreSync before they are destroyed, the new
// necklace beads right after creation; the new choice beads are mirrored.
#include <string>
#include <utility>
#include <vector>

#include "appservices/numbers/dice.h"
#include "classroom/activities/activity_catalogue.h"
#include "classroom/framework/choice/math_choose_variant_activity.h"
#include "engine/sound/sound.h"

namespace Halcyra::App::Classroom::Activities {

class MathChooseBeadOneMoreOneLessActivity : public MathChooseVariantActivity {
  SYSTEM_CLASS(MathChooseBeadOneMoreOneLessActivity,
               "Halcyra.App.Classroom.Activities.MathChooseBeadOneMoreOneLessActivity", MathChooseVariantActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathChooseBeadOneMoreOneLess",
                                           "Classroom/Activities/Choose/MathChooseBeadOneMoreOneLess"};
  using Sound = Quarn::Sound::Sound;
  static constexpr float kShadowAlpha = 161.0f / 255.0f;

  static void Describe(auto& t) {
    using C = MathChooseBeadOneMoreOneLessActivity;
    t.Field("_animator", &C::_animator)
        .Field("_beadContour", &C::_beadContour)
        .Field("_beadPrefabs", &C::_beadPrefabs)
        .Field("_choicePositions", &C::_choicePositions)
        .Field("_variants", &C::_variants)
        .Field("_bearessBeads", &C::_bearessBeads)
        .Field("_moveHandStart", &C::_moveHandStart)
        .Field("_bubblePoint", &C::_bubblePoint)
        .Field("_beadTakeClip", &C::_beadTakeClip)
        .Field("_beadPutClip", &C::_beadPutClip)
        .Field("_bearWomanHappy", &C::_bearWomanHappy)
        .Field("_bearWomanAngry", &C::_bearWomanAngry)
        .Field("_bearCount", &C::_bearCount)
        .Field("_crystalDicePrefab", &C::_crystalDicePrefab)
        .Field("_crystalDicePositions", &C::_crystalDicePositions)
        .Field("_letsUnderstandWhatOneMoreMeansAudioName", &C::_letsUnderstandWhatOneMoreMeansAudioName)
        .Field("_letsUnderstandWhatOneLessMeansAudioName", &C::_letsUnderstandWhatOneLessMeansAudioName)
        .Field("_andOneMoreAudioName", &C::_andOneMoreAudioName)
        .Field("_andOneLessAudioName", &C::_andOneLessAudioName)
        .Field("_thisIsCorrectBeadAudioName", &C::_thisIsCorrectBeadAudioName)
        .Field("_nowPlaceTheCorrectBeadAudioName", &C::_nowPlaceTheCorrectBeadAudioName)
        .Field("_isOneLess", &C::_isOneLess)
        .Field("_correctPlaceIndex", &C::_correctPlaceIndex);
  }

  // --- overrides, in slot order ---
  void OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
              const std::shared_ptr<Data::ClassroomActivityData>& data) override;
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  bool IsTutorialWaitExplanation() const override { return false; }
  Eng::Routine TutorialCoroutine() override;
  bool StopTutorialCoroutine() override;
  bool OmitWelcomingAndExplanationsPhrase() const override { return FailureCounter() > 1; }
  void ResetStateInternal() override;
  ResultType CheckResult() override;
  void UpdateResult(Action onComplete) override;
  void OnTaskExplanationCompleted() override;

  // A bead template not used in this round yet, else any.
  Eng::Handle<Eng::SceneObject> GetNewVariant();

  // The choices, the bead on the outline, the mode, the necklace's place of the outline.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Read by tests and the demo's child.
  ChoiceSet& Choices() { return *_choiceSet; }
  const ChoiceSet& Choices() const { return *_choiceSet; }
  const std::vector<Eng::Handle<Choice>>& Beads() const { return _choices; }
  const std::vector<Eng::Handle<Eng::SceneObject>>& Necklace() const { return _necklaceBeadsMock; }
  const std::vector<std::pair<int, Eng::Handle<Eng::SceneObject>>>& UsedColorVariants() const {
    return _usedColorVariants;
  }
  bool IsOneLess() const { return _isOneLess; }
  int CorrectPlaceIndex() const { return _correctPlaceIndex; }
  const Eng::Handle<Eng::SceneObject>& CorrectObject() const { return _correctObject; }
  const Eng::Handle<Eng::Animator>& BearLady() const { return _animator; }
  const std::vector<Eng::Handle<Eng::Transform>>& BearLadyBeads() const { return _bearessBeads; }
  const std::vector<Eng::Handle<Gamelib::Numbers::Dice>>& WalkthroughDice() const { return _dice; }

 private:
  Eng::Routine Say(const std::string& key);
  Eng::Routine CountDice(Gamelib::Numbers::Dice* dice, int pips);
  Eng::Routine AfterCompletedCoroutineJumpSuccess(Eng::Handle<Eng::Animator> animator, Action onComplete);
  Eng::Routine FailedEnding(Action onComplete);
  Eng::Routine Rewind();
  Eng::Routine TutorialExplanation();
  void OnBeadDragStart(int index, Choice* bead);
  void OnBeadPlaced(int index, Choice* bead);
  void OnBeadReturned(int index, Choice* bead);
  void SetBearLadyCollider(bool enabled);
  void HideBubble();

  Eng::Handle<Eng::Animator> _animator;
  Eng::Handle<Eng::SceneObject> _beadContour;
  std::vector<Eng::Handle<Eng::SceneObject>> _beadPrefabs;
  std::vector<Eng::Handle<Eng::Transform>> _choicePositions;
  std::vector<Eng::Handle<Eng::Transform>> _variants;
  std::vector<Eng::Handle<Eng::Transform>> _bearessBeads;
  Eng::Handle<Eng::Transform> _moveHandStart;
  Eng::Handle<Eng::Transform> _bubblePoint;
  Eng::Handle<Sound> _beadTakeClip;
  Eng::Handle<Sound> _beadPutClip;
  Eng::Handle<Sound> _bearWomanHappy;
  Eng::Handle<Sound> _bearWomanAngry;
  Eng::Handle<Sound> _bearCount;
  Eng::Handle<Gamelib::Numbers::Dice> _crystalDicePrefab;
  std::vector<Eng::Handle<Eng::Transform>> _crystalDicePositions;
  std::string _letsUnderstandWhatOneMoreMeansAudioName = "Classroom_Math_Block1_Choose_Bead_OneMoreOneLess_Mis1";
  std::string _letsUnderstandWhatOneLessMeansAudioName = "Classroom_Math_Block1_Choose_Bead_OneMoreOneLess_Mis2";
  std::string _andOneMoreAudioName = "Classroom_Math_Block1_Choose_Bead_OneMoreOneLess_Mis1_2";
  std::string _andOneLessAudioName = "Classroom_Math_Block1_Choose_Bead_OneMoreOneLess_Mis2_1";
  std::string _thisIsCorrectBeadAudioName = "Classroom_Math_Block1_Choose_Bead_OneMoreOneLess_Mis1_3";
  std::string _nowPlaceTheCorrectBeadAudioName = "Classroom_Math_Block1_Choose_Bead_OneMoreOneLess_Mis1_4";
  std::vector<Eng::Handle<Choice>> _choices;
  std::vector<Eng::Handle<Eng::SceneObject>> _necklaceBeadsMock;
  std::vector<std::pair<int, Eng::Handle<Eng::SceneObject>>> _usedColorVariants;
  bool _isOneLess = false;
  int _correctPlaceIndex = 2;
  Eng::Handle<Eng::SceneObject> _correctObject;
  // Held as the synchroniser takes it (handed over at every reset).
  std::shared_ptr<ChoiceSet> _choiceSet = std::make_shared<ChoiceSet>();
  // The walkthrough's dice, in creation order.
  std::vector<Eng::Handle<Gamelib::Numbers::Dice>> _dice;
};

}  // namespace Halcyra::App::Classroom::Activities
