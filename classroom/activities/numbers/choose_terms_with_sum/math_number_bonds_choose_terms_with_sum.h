#pragma once
// Number bonds, terms with a given sum: numbered coconuts hang on a palm and
// a stone shows the sum; the child taps two coconuts whose numbers make it.
// On accept the mascot throws a boomerang, the chosen coconuts fall onto the
// bridge and, on success, a plus sign shows between them.
//
// "number" is the sum (5 by default); "numbers" may list the coconuts'
// numbers, else two pairs and one repeat are drawn from the sum at the first
// reset and kept. Every reset shuffles them with the shared generator, so
// every device labels the coconuts alike; the coconuts are plain buttons
// that the synchroniser mirrors.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/framework/numberpath/mathpath.h"
#include "classroom/framework/widgets/button_2d.h"
#include "platform/engine/render/scene_rich_text.h"

namespace Halcyra::App::Classroom::Activities {

class MathNumberBondsChooseTermsWithSum : public MathNumberActivity {
  SYSTEM_CLASS(MathNumberBondsChooseTermsWithSum, "Halcyra.App.Classroom.Activities.MathNumberBondsChooseTermsWithSum",
               MathNumberActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathNumberBondsChooseTermsWithSum",
                                           "Classroom/Activities/Numbers/MathNumberBondsChooseTermsWithSum"};
  static constexpr std::int32_t PressedCoconutsMaxCount = 2;
  // The generation's draws of a first term.
  static constexpr std::int32_t kMaxDraws = 1001;

  static void Describe(auto& t) {
    using C = MathNumberBondsChooseTermsWithSum;
    t.Field("_palmCoconuts", &C::_palmCoconuts)
        .Field("_termsPosition", &C::_termsPosition)
        .Field("_stoneText", &C::_stoneText)
        .Field("_plusText", &C::_plusText)
        .Field("_handPosition", &C::_handPosition)
        .Field("_mathpath", &C::_mathpath)
        .Field("_coconutTapSound", &C::_coconutTapSound)
        .Field("_boomerangFlightSound", &C::_boomerangFlightSound)
        .Field("_coconutFall1Sound", &C::_coconutFall1Sound)
        .Field("_coconutFall2Sound", &C::_coconutFall2Sound)
        .Field("_chooseTwoCoconutsAudioName", &C::_chooseTwoCoconutsAudioName)
        .Field("_thisTaskCanBeSolvedInManyWaysAudioName", &C::_thisTaskCanBeSolvedInManyWaysAudioName)
        .Field("_letSeeWhichCoconutsAudioName", &C::_letSeeWhichCoconutsAudioName)
        .Field("_lookAtTheNumbersOnThisCoconutsAudioName", &C::_lookAtTheNumbersOnThisCoconutsAudioName)
        .Field("_thisNumbersJoinedGives5AudioName", &C::_thisNumbersJoinedGives5AudioName)
        .Field("_aaandAudioName", &C::_aaandAudioName)
        .Field("_andNowPressAnyPairOfCoconutsAudioName", &C::_andNowPressAnyPairOfCoconutsAudioName);
  }

  // --- overrides, in slot order ---
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  Eng::Routine DuringRewindRoutine() override;
  bool IsTutorialWaitExplanation() const override { return false; }
  bool IsTutorialAfterWorkOnMistakes() const override { return true; }
  Eng::Routine TutorialCoroutine() override;
  bool StopTutorialCoroutine() override;
  void ResetStateInternal() override;
  Eng::Routine AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  Eng::Routine AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  void GetProperties() override;
  bool IsCompleted() override;
  // The sum on the stone ("sum", "stone": the label), each coconut's number
  // and whether it is chosen ("coconut[k]": "3", "3 chosen"), and whether
  // the plus sign shows ("plus").
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // The tap on coconut k (bound to its button's click on creation).
  void CoconutTapHandler(std::int32_t k);
  // The right pair search of the walkthrough: the first coconut i (the
  // first `skip` passed over) with a first partner j, i itself included.
  std::pair<std::int32_t, std::int32_t> GetCorrectTermsIndexes(std::int32_t skip) const;

  // Read by tests.
  std::int32_t CorrectAnswer() const { return _correctAnswer; }
  const std::vector<std::int32_t>& CoconutsNumbers() const { return _coconutsNumbers; }
  const std::vector<bool>& SelectedCoconuts() const { return _selectedCoconuts; }
  const std::vector<Eng::Handle<UI2D::Button2D>>& Coconuts() const { return _palmCoconuts; }
  const Eng::Handle<Mathpath>& Path() const { return _mathpath; }
  const Eng::Handle<Eng::SceneRichTextLabel>& PlusText() const { return _plusText; }
  const Eng::Handle<Eng::SceneRichTextLabel>& StoneText() const { return _stoneText; }

 protected:
  void Awake() override;

 private:
  void Generate();
  Eng::Routine Say(const std::string& key);
  Eng::Routine PathSteps(std::int32_t count);
  Eng::Routine ShowRightTerms(std::int32_t left, std::int32_t right);
  Eng::Routine BoomerangEnding(bool right, Action onComplete);
  Eng::SceneObject* CoconutObject(std::int32_t k) const;

  std::vector<Eng::Handle<UI2D::Button2D>> _palmCoconuts;
  std::vector<Eng::Handle<Eng::Transform>> _termsPosition;
  Eng::Handle<Eng::SceneRichTextLabel> _stoneText;
  Eng::Handle<Eng::SceneRichTextLabel> _plusText;
  Eng::Handle<Eng::Transform> _handPosition;
  Eng::Handle<Mathpath> _mathpath;
  Eng::Handle<Sound> _coconutTapSound;
  Eng::Handle<Sound> _boomerangFlightSound;
  Eng::Handle<Sound> _coconutFall1Sound;
  Eng::Handle<Sound> _coconutFall2Sound;
  std::string _chooseTwoCoconutsAudioName = "Classroom_Math_Block2_NumberBonds_Choose_Terms_WithSum_Mis1";
  std::string _thisTaskCanBeSolvedInManyWaysAudioName = "Classroom_Math_Block2_NumberBonds_Choose_Terms_WithSum_Mis2";
  std::string _letSeeWhichCoconutsAudioName = "Classroom_Math_Block2_NumberBonds_Choose_Terms_WithSum_Mis2_1";
  std::string _lookAtTheNumbersOnThisCoconutsAudioName = "Classroom_Math_Block2_NumberBonds_Choose_Terms_WithSum_Mis2_2";
  std::string _thisNumbersJoinedGives5AudioName = "Classroom_Math_Block2_NumberBonds_Choose_Terms_WithSum_Mis2_3";
  std::string _aaandAudioName = "Classroom_Math_Block2_NumberBonds_Choose_Terms_WithSum_Mis2_4";
  std::string _andNowPressAnyPairOfCoconutsAudioName = "Classroom_Math_Block2_NumberBonds_Choose_Terms_WithSum_Mis2_5";

  std::int32_t _correctAnswer = 5;
  std::int32_t _pressedCoconutsCount = 0;
  std::vector<bool> _selectedCoconuts;
  std::vector<std::int32_t> _coconutsNumbers;
  std::vector<Eng::Vector3> _coconutsInitialPositions;
  std::array<Tweening::TweenPtr, 2> _cocoTweens;
  std::vector<System::SubscriptionPtr> _taps;
};

}  // namespace Halcyra::App::Classroom::Activities
