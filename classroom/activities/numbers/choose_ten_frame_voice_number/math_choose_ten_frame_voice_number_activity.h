#pragma once
// Ten frame of the spoken number: four frames of crystals, one of them
// holding the task's number; the child hears the number and taps the frame
// with that many crystals. A right answer shows the numeral.
//
// Every device draws the four counts itself from the shared generator at
// each reset (correct place first, then the wrong counts frame by frame);
// nothing is kept out of the synchroniser and nothing is sent.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/framework/props/selectable_ten_frame.h"

namespace Halcyra::App::Classroom::Activities {

class MathChooseTenFrameVoiceNumberActivity : public MathNumberGatesActivity {
  SYSTEM_CLASS(MathChooseTenFrameVoiceNumberActivity,
               "Halcyra.App.Classroom.Activities.MathChooseTenFrameVoiceNumberActivity", MathNumberGatesActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathChooseTenFrameVoiceNumber",
                                           "Classroom/Activities/Numbers/MathChooseTenFrameVoiceNumber"};
  static constexpr std::int32_t kTenFramesCount = 4;
  // A wrong count is drawn at most this many times; then the frame keeps
  // the last draw and the error names the task property.
  static constexpr std::int32_t kMaxDraws = 200;

  static void Describe(auto& t) {
    using C = MathChooseTenFrameVoiceNumberActivity;
    t.Field("_tenFrames", &C::_tenFrames)
        .Field("_numbers", &C::_numbers)
        .Field("_tenFrameTapSound", &C::_tenFrameTapSound)
        .Field("_numberSound", &C::_numberSound)
        .Field("_bubblePosition", &C::_bubblePosition)
        .Field("_letsListenWhantNumberAudioName", &C::_letsListenWhantNumberAudioName)
        .Field("_letsCountThemTogetherAudioName", &C::_letsCountThemTogetherAudioName);
  }

  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  bool IsTutorialAfterWorkOnMistakes() const override { return true; }
  Eng::Routine TutorialCoroutine() override;
  bool StopTutorialCoroutine() override;
  void ResetState(ResultType result) override;
  void UpdateResult(Action onComplete) override;
  void GetProperties() override;
  // The task and the answer, each frame's crystals ("frame[i]"), the frame
  // tapped ("tapped", -1 for none) and the numeral shown after a right
  // answer ("numeral", "-" while hidden).
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  const std::vector<Eng::Handle<SelectableTenFrame>>& TenFrames() const { return _tenFrames; }
  const Eng::Handle<SelectableTenFrame>& SelectedTenFrame() const { return _selectedSelectableTenFrame; }
  const Eng::Handle<Eng::Animator>& Numeral() const { return _numbers; }

 private:
  void TenFrameClickHandler(SelectableTenFrame* frame);
  void TenFramesBlink();
  void StopTenFramesBlink();
  void StopTenFrameBlink(SelectableTenFrame* frame);
  Eng::Routine SayTaskNumberInBubble();
  Eng::Routine HideCountedOutlines(Eng::Handle<SelectableTenFrame> frame, std::int32_t counted);

  std::vector<Eng::Handle<SelectableTenFrame>> _tenFrames;
  Eng::Handle<Eng::Animator> _numbers;
  Eng::Handle<Sound> _tenFrameTapSound;
  Eng::Handle<Sound> _numberSound;
  Eng::Handle<Eng::Transform> _bubblePosition;
  std::string _letsListenWhantNumberAudioName = "Classroom_Math_Block1_Choose_TenFrame_VoiceNumber_Mis1";
  std::string _letsCountThemTogetherAudioName = "Classroom_Math_Block1_Choose_TenFrame_VoiceNumber_Mis2";

  Eng::Handle<SelectableTenFrame> _selectedSelectableTenFrame;
  bool _tenFrameClicked = false;
  std::array<Tweening::TweenPtr, kTenFramesCount> _tweens;
};

}  // namespace Halcyra::App::Classroom::Activities
