#pragma once
// Which ten frame holds more (or fewer) animals: the parrots' frame shows
// the task's "number", the monkeys' frame its "number2"; the child taps the
// parrots' or the monkeys' button and the comparison sign between the
// frames points the way the answer says. The task asks for more when its
// Config contains "Biggest", for fewer otherwise: the activity has two
// descriptors on one view, MathChooseBiggestByTenFrame and
// MathChooseSmallestByTenFrame.
//
// The sign reads "parrots more than monkeys" unmirrored; mirrored, the
// other way. The walkthrough counts both frames along one or two number
// paths. Nothing of its own is kept out of the synchroniser beyond the
// frames; the buttons are mirrored.
#include <cstdint>
#include <string>

#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/ten_frame_choice/math_choose_by_ten_frame_activity.h"
#include "classroom/framework/numberpath/mathpath.h"

namespace Halcyra::App::Classroom::Activities {

class MathChooseBiggestSmallestByTenFrameActivity : public MathChooseByTenFrameActivity {
  SYSTEM_CLASS(MathChooseBiggestSmallestByTenFrameActivity,
               "Halcyra.App.Classroom.Activities.MathChooseBiggestSmallestByTenFrameActivity",
               MathChooseByTenFrameActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathChooseBiggestByTenFrame",
                                           "Classroom/Activities/Numbers/MathChooseBiggestSmallestByTenFrame"};
  // The fewer-animals descriptor on the same view.
  static constexpr const char* kSmallestId = "MathChooseSmallestByTenFrame";

  static void Describe(auto& t) {
    using C = MathChooseBiggestSmallestByTenFrameActivity;
    t.Field("_moreOrLess", &C::_moreOrLess)
        .Field("_mathpath", &C::_mathpath)
        .Field("_mathpath2", &C::_mathpath2)
        .Field("_parrotsButtonHighlight", &C::_parrotsButtonHighlight)
        .Field("_monkeysButtonHighlight", &C::_monkeysButtonHighlight)
        .Field("_countAndTellMoreAudioName", &C::_countAndTellMoreAudioName)
        .Field("_countAndTellLessAudioName", &C::_countAndTellLessAudioName)
        .Field("_letsCountAnimalsTogetherAudioName", &C::_letsCountAnimalsTogetherAudioName)
        .Field("_thereAreMoreParrotsAudioName", &C::_thereAreMoreParrotsAudioName)
        .Field("_thereAreMoreMonkeysAudioName", &C::_thereAreMoreMonkeysAudioName)
        .Field("_duration", &C::_duration)
        .Method("ParrotButtonClickHandler", &C::ParrotButtonClickHandler)
        .Method("MonkeyButtonClickHandler", &C::MonkeyButtonClickHandler);
  }

  // --- overrides, in slot order ---
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  bool IsTutorialWaitExplanation() const override { return false; }
  Eng::Routine TutorialCoroutine() override;
  bool StopTutorialCoroutine() override;
  void ResetState(ResultType result) override;
  void ResetStateInternal() override;
  bool IsCompleted() override;
  // The frames' task, whether more is asked ("more") and which way the sign
  // points ("sign": "parrots" more than the monkeys, "monkeys", "-" while
  // hidden).
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // --- the two buttons of the view template ---
  void ParrotButtonClickHandler();
  void MonkeyButtonClickHandler();

  // Read by tests.
  bool IsMore() const { return _isMore; }
  const Eng::Handle<Eng::SpriteRenderer>& MoreOrLess() const { return _moreOrLess; }
  const Eng::Handle<Mathpath>& NumberPath() const { return _mathpath; }
  const Eng::Handle<Mathpath>& NumberPath2() const { return _mathpath2; }
  const Eng::Handle<Eng::SpriteRenderer>& ParrotsButtonHighlight() const { return _parrotsButtonHighlight; }
  const Eng::Handle<Eng::SpriteRenderer>& MonkeysButtonHighlight() const { return _monkeysButtonHighlight; }
  const Crosses& CrossesShown() const { return _crosses; }

 private:
  using MathChooseByTenFrameActivity::TutorialHelpHandCoroutine;
  Eng::Routine SpriteBlink(Eng::Handle<Eng::SpriteRenderer> spriteRenderer);
  Eng::Routine TutorialHelpHandCoroutine();
  Eng::Routine ShowNumberPaths();
  Eng::Routine Rewind();
  const std::string& FirstFailPhrase() const {
    return _isMore ? _countAndTellMoreAudioName : _countAndTellLessAudioName;
  }
  void ShowSign(bool mirrored);

  Eng::Handle<Eng::SpriteRenderer> _moreOrLess;
  Eng::Handle<Mathpath> _mathpath;
  Eng::Handle<Mathpath> _mathpath2;
  Eng::Handle<Eng::SpriteRenderer> _parrotsButtonHighlight;
  Eng::Handle<Eng::SpriteRenderer> _monkeysButtonHighlight;
  std::string _countAndTellMoreAudioName = "Classroom_Math_Block1_Choose_BiggestSmallest_ByTenFrame_Mis1";
  std::string _countAndTellLessAudioName = "Classroom_Math_Block1_Choose_BiggestSmallest_ByTenFrame_Mis2";
  std::string _letsCountAnimalsTogetherAudioName = "Classroom_Math_Block1_Choose_BiggestSmallest_ByTenFrame_Mis1_2";
  std::string _thereAreMoreParrotsAudioName = "Classroom_Math_Block1_Choose_BiggestSmallest_ByTenFrame_More2";
  std::string _thereAreMoreMonkeysAudioName = "Classroom_Math_Block1_Choose_BiggestSmallest_ByTenFrame_More3";
  bool _isMore = false;
  bool _isButtonCliked = false;
  Tweening::TweenPtr _tween;
  Eng::Handle<Eng::SpriteRenderer> _spriteRenderer;
  float _duration = 1.5f;

  // The walkthrough's crosses, until its rewind destroys them.
  Crosses _crosses;
};

}  // namespace Halcyra::App::Classroom::Activities
