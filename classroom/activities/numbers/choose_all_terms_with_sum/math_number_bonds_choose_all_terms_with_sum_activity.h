#pragma once
// Number bonds, all pairs with the sum: a row of windows, each with a parrot
// and a fixed left sash carrying a number, and an inventory of number
// sashes, one per window. The child drags a sash into a window's empty
// right-sash place (or taps it to send it to the first free window) until
// every window holds one; the answer is right when every window's two
// numbers make the sum.
//
// The sum comes from the view template. Every reset deals the numbers anew
// from the shared generator (window, sash, window, sash, ...): the windows'
// left numbers are 1..n for an even sum and 0..n-1 for an odd one, the
// sashes 0..n-1. The windows, the number parts, the ten frame and the
// drag-and-drop component stay out of the synchroniser; the sashes'
// draggable parts carry the play.
#include <cstdint>
#include <string>
#include <vector>

#include "appservices/numbers/composite_numbers.h"
#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/framework/dragdrop/drag_and_drop_logic.h"
#include "classroom/framework/props/activity_props.h"
#include "platform/engine/math/color.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/scene_rich_text.h"

namespace Halcyra::App::Classroom::Activities {

class MathNumberBondsChooseAllTermsWithSumActivity : public MathNumberActivity {
  SYSTEM_CLASS(MathNumberBondsChooseAllTermsWithSumActivity,
               "Halcyra.App.Classroom.Activities.MathNumberBondsChooseAllTermsWithSumActivity", MathNumberActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathNumberBondsChooseAllTermsWithSum",
                                           "Classroom/Activities/Numbers/MathNumberBondsChooseAllTermsWithSum"};
  using Sash = Numbers::DraggableTextNumberWithOutline;
  // The sashes' moves.
  static constexpr float kSashMoveDuration = 0.6f;

  static void Describe(auto& t) {
    using C = MathNumberBondsChooseAllTermsWithSumActivity;
    t.Field("_sum", &C::_sum)
        .Field("_sumText", &C::_sumText)
        .Field("_inventory", &C::_inventory)
        .Field("_windows", &C::_windows)
        .Field("_sashTakeSound", &C::_sashTakeSound)
        .Field("_sashPutSound", &C::_sashPutSound)
        .Field("_parrot\u0421rySound", &C::_parrotСrySound)
        .Field("_parrotTapSound", &C::_parrotTapSound)
        .Field("_parrotSleepSound", &C::_parrotSleepSound)
        .Field("_tenFrameSpriteRenderer", &C::_tenFrameSpriteRenderer)
        .Field("_tenFrame", &C::_tenFrame)
        .Field("_green", &C::_green)
        .Field("_magenta", &C::_magenta)
        .Field("_firstFailExplanationPhrase", &C::_firstFailExplanationPhrase)
        .Field("_classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_Mis2", &C::_classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_Mis2)
        .Field("_classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_Mis2_1", &C::_classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_Mis2_1)
        .Field("_classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_Mis2_2", &C::_classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_Mis2_2)
        .Field("_classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_Mis2_3", &C::_classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_Mis2_3)
        .Field("_classroom_Math_Block2_NumberBonds_Choose_Terms_WithSum_Mis2_4", &C::_classroom_Math_Block2_NumberBonds_Choose_Terms_WithSum_Mis2_4)
        .Field("_classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_Mis2_4", &C::_classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_Mis2_4)
        .Field("_classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_5_Mis2_1n", &C::_classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_5_Mis2_1n)
        .Method("SashTapHandler", &C::SashTapHandler);
  }

  // --- overrides, in slot order ---
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  Eng::Routine TutorialCoroutine() override;
  void ResetState(ResultType result) override;
  void ResetStateInternal() override;
  Eng::Routine AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  Eng::Routine AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  bool IsCompleted() override;
  // The sum every window must make ("sum") and, per window, the number of
  // the sash it holds ("window[i]", "-" while empty).
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Bound by the view template: a tap on inventory sash `index`.
  void SashTapHandler(std::int32_t index);

  // The walkthrough's and the endings' helpers.
  Eng::Routine MoveSash(Eng::Handle<Sash> sash, std::int32_t index, Eng::Vector3 endPosition, bool localMove,
                        float duration, Action onComplete);
  void StopMoveSash(Sash* sash, std::int32_t index, bool restoreLayers);
  void HideTenframe();
  void WindowAnimations();

  // Read by tests.
  std::int32_t Sum() const { return _sum; }
  const Eng::Handle<Eng::SceneRichTextLabel>& SumText() const { return _sumText; }
  const std::vector<Eng::Handle<Sash>>& Inventory() const { return _inventory; }
  const std::vector<Eng::Handle<Window>>& Windows() const { return _windows; }
  const Eng::Handle<Numbers::TenFrame>& TenFrame() const { return _tenFrame; }
  const Eng::Handle<DragAndDropLogic>& Logic() const { return _dragAndDropLogic; }
  bool IsWalkthrough() const { return _isWOM2; }
  std::int32_t GuidedWindow() const { return _windowIndex; }

 protected:
  void Awake() override;

 private:
  void BeginDrag(std::int32_t index);
  bool SkipDropPoint(std::int32_t index, std::int32_t pointIndex) const;
  void DropPointFound(std::int32_t index, std::int32_t pointIndex);
  void EndDrag(std::int32_t index);
  Sash* SashAt(std::int32_t index) const;
  Window* WindowAt(std::int32_t index) const;
  void StartMove(Sash* sash, std::int32_t slot, Eng::Vector3 end, bool local, Action onComplete);
  Eng::Routine Say(const std::string& key, bool interrupt = false, bool repeat = false);
  void Glow(const Eng::Handle<Eng::SpriteRenderer>& sprite, Tweens& tweens, std::size_t index);
  static void StopBlink(const Eng::Handle<Eng::SpriteRenderer>& sprite, Tweens& tweens, std::size_t index,
                        bool hide);
  Eng::Routine PutSash(std::int32_t iteration);
  Eng::Routine WaitPutSash();
  Eng::Routine GlowSelectedSash(Eng::Handle<Window> window, std::int32_t index, std::int32_t term);
  Eng::Routine HandRoutine();
  Eng::Routine Ending(bool right, Eng::Handle<Eng::Animator> animator, Action onComplete);

  std::int32_t _sum = 5;
  Eng::Handle<Eng::SceneRichTextLabel> _sumText;
  std::vector<Eng::Handle<Sash>> _inventory;
  std::vector<Eng::Handle<Window>> _windows;
  Eng::Handle<Sound> _sashTakeSound;
  Eng::Handle<Sound> _sashPutSound;
  Eng::Handle<Sound> _parrotСrySound;
  Eng::Handle<Sound> _parrotTapSound;
  Eng::Handle<Sound> _parrotSleepSound;
  Eng::Handle<Eng::SpriteRenderer> _tenFrameSpriteRenderer;
  Eng::Handle<Numbers::TenFrame> _tenFrame;
  Eng::Color32 _green{0, 200, 80, 255};
  Eng::Color32 _magenta{220, 0, 200, 255};
  std::string _firstFailExplanationPhrase = "Classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_5_Mis1";
  std::string _classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_Mis2 =
      "Classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_5_Mis2";
  std::string _classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_Mis2_1 =
      "Classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_5_Mis2_1";
  std::string _classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_Mis2_2 =
      "Classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_5_Mis2_2";
  std::string _classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_Mis2_3 =
      "Classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_5_Mis2_3";
  std::string _classroom_Math_Block2_NumberBonds_Choose_Terms_WithSum_Mis2_4 =
      "Classroom_Math_Block2_NumberBonds_Choose_Terms_WithSum_Mis2_4";
  std::string _classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_Mis2_4 =
      "Classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_5_Mis2_4";
  std::string _classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_5_Mis2_1n =
      "Classroom_Math_Block2_NumberBonds_Choose_AllTerms_WithSum_5_Mis2_1n";

  Eng::Handle<DragAndDropLogic> _dragAndDropLogic;
  Tweens _moveTweens;
  Routines _moveCoroutines;
  bool _isPointFound = false;
  bool _isBeginDrag = false;
  std::int32_t _draggingSashCount = 0;
  bool _isWOM2 = false;
  Eng::Handle<Sash> _selectedSash;
  std::int32_t _windowIndex = -1;
  Tweens _inventoryTweens;
  Tweens _windowLeftTweens;
  Tweens _windowRightTweens;
  Tweens _tenframeTweens;
  Eng::RoutineHandle _waitPutSashCoroutine;
  Eng::RoutineHandle _handRoutine;
};

}  // namespace Halcyra::App::Classroom::Activities
