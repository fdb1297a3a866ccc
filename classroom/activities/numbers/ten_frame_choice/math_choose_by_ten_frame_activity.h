#pragma once
// The two-ten-frame bases: a frame of parrots showing the task's "number"
// and a frame of monkeys showing its "number2", side by side, with gates.
//
// MathChooseByTenFrameActivity holds the frames and the count-along that
// counts both frames aloud in step, crossing each cell where one frame has
// no animal. MathChooseNumberByTenFrameActivity adds a small number drum to
// answer on (the drum rules of number_drum/drum_rules.h; a tap on the
// chosen cell keeps it), the expected answer its children define, the
// tutorial with its highlight frames, and that answer as the integer
// result of the phrase conditions.
//
// Online, every device shows the frames (and the highlight frames) from its
// own task data, so they stay out of the synchroniser; the drum's cell
// buttons are kept out and switched off on a watching device, while the
// scroll and the cells' numbers are mirrored.
//
// The ten-frame counting helpers below are shared by every activity that
// counts the cells of a frame aloud.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "appservices/numbers/composite_numbers.h"
#include "appservices/numbers/simple_numbers.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/activities/numbers/number_drum/drum_rules.h"
#include "classroom/framework/activities/level_descriptors.h"
#include "classroom/framework/widgets/scroll_2d.h"
#include "platform/runtime/event.h"

namespace Halcyra::App::Classroom::Activities {

// Counting the cells of a ten frame (or any row of cell sprites) aloud.
namespace TenFrames {
using Cells = std::vector<Eng::Handle<Eng::SpriteRenderer>>;
// The cell's scene object, or none past the cells.
Eng::SceneObject* CellObject(const Cells& cells, std::int32_t index);
// Pings each of the first `count` cells with its "Outline" child shown and
// says its number (first + the cell's place) after it.
Eng::Routine CountCells(Level::View::ClassroomActivityBase& activity, Cells cells, std::int32_t count,
                        std::int32_t first = 1);
// Hides the "Outline" child of the first `count` cells, from the last to
// the first, `gap` seconds apart.
Eng::Routine HideOutlines(Cells cells, std::int32_t count, float gap);
}  // namespace TenFrames

class MathChooseByTenFrameActivity : public MathNumberGatesActivity {
  SYSTEM_CLASS(MathChooseByTenFrameActivity, "Halcyra.App.Classroom.Activities.MathChooseByTenFrameActivity",
               MathNumberGatesActivity)

 public:
  using TenFrame = Halcyra::Gamelib::Numbers::TenFrame;
  using Crosses = std::vector<Eng::Handle<Eng::SceneObject>>;

  static void Describe(auto& t) {
    using C = MathChooseByTenFrameActivity;
    t.Abstract()
        .Field("_parrots", &C::_parrots)
        .Field("_monkeys", &C::_monkeys)
        .Field("_crossPrefab", &C::_crossPrefab)
        .Field("_currentNumber2", &C::_currentNumber2);
  }

  void ResetState(ResultType result) override;
  void ResetStateInternal() override;
  void GetProperties() override;
  // The task (the parrots' "number", the monkeys' "number2") and the answer.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  std::int32_t CurrentNumber2() const { return _currentNumber2; }
  const Eng::Handle<TenFrame>& Parrots() const { return _parrots; }
  const Eng::Handle<TenFrame>& Monkeys() const { return _monkeys; }

 protected:
  // Counts both frames aloud in step, up to the larger number: a cell with
  // an animal is pinged with its outline, one without gets a cross (kept in
  // `crosses`, which must outlive the routine); `onHighlight(i)` after each
  // pair, then the spoken i + 1.
  Eng::Routine HighlightMonkeysAndParrots(Crosses* crosses, std::function<void(std::int32_t)> onHighlight);
  // Hides the "Outline" child of every cell the count-along outlined.
  void HideCountedOutlines();
  // Destroys the crosses one by one, `gap` seconds apart.
  Eng::Routine DestroyCrosses(Crosses* crosses, float gap);

  Eng::Handle<TenFrame> _parrots;
  Eng::Handle<TenFrame> _monkeys;
  Eng::Handle<Eng::SceneObject> _crossPrefab;
  std::int32_t _currentNumber2 = 1;
};

class MathChooseNumberByTenFrameActivity : public MathChooseByTenFrameActivity,
                                           public virtual IHaveIntResultClassroomActivity {
  SYSTEM_CLASS(MathChooseNumberByTenFrameActivity,
               "Halcyra.App.Classroom.Activities.MathChooseNumberByTenFrameActivity", MathChooseByTenFrameActivity,
               IHaveIntResultClassroomActivity)

 public:
  using LightableTextNumber = Halcyra::Gamelib::Numbers::LightableTextNumber;
  using Cells = std::vector<Eng::Handle<LightableTextNumber>>;

  static void Describe(auto& t) {
    using C = MathChooseNumberByTenFrameActivity;
    t.Field("_numberPrefab", &C::_numberPrefab)
        .Field("_numbersLayout", &C::_numbersLayout)
        .Field("_numbersScroll", &C::_numbersScroll)
        .Field("_parrotsHighlight", &C::_parrotsHighlight)
        .Field("_monkeysHighlight", &C::_monkeysHighlight)
        .Field("_gatesHighlight", &C::_gatesHighlight)
        .Field("_numbersCount", &C::_numbersCount);
  }

  // --- overrides, in slot order ---
  void Activate() override;
  void Deactivate() override;
  bool IsTutorialWaitExplanation() const override { return false; }
  Eng::Routine TutorialCoroutine() override;
  bool StopTutorialCoroutine() override;
  void ResetStateInternal() override;
  bool IsCompleted() override;
  void GetProperties() override;
  // The frames' task, the answer asked ("answer") and chosen, and the
  // number in the drum's middle ("centred", -1 for none).
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;
  // The parrots' and the monkeys' highlights: the walkthrough counts them
  // up and fades them on each device's own clock.
  bool IsLocalAnimation(const Halcyra::Gamelib::Numbers::NumberBase& number) const override;

  // --- new operations ---
  std::int32_t Result() const override { return CorrectAnswerNumber(); }
  // The expected answer.
  virtual std::int32_t CorrectAnswerNumber() const = 0;
  // The first-fail explanation, which the tutorial also waits for.
  virtual std::string TaskExplanationFail1Phrase() const { return {}; }

  // Every cell of the array showing `number` takes its highlighted (default)
  // text material.
  static void HighlightNumber(const Cells& cells, std::int32_t number);
  static void UnhighlightNumber(const Cells& cells, std::int32_t number);

  // Read by tests and the scripted child.
  const Cells& Numbers() const { return _numbers; }
  const Eng::Handle<UI2D::Scroll2D>& NumbersScroll() const { return _numbersScroll; }
  const Eng::Handle<UI2D::HorizontalLoopLayoutGroup2D>& NumbersLayout() const { return _numbersLayout; }
  const Eng::Handle<TenFrame>& ParrotsHighlight() const { return _parrotsHighlight; }
  const Eng::Handle<TenFrame>& MonkeysHighlight() const { return _monkeysHighlight; }
  const Eng::Handle<Eng::SceneObject>& GatesHighlight() const { return _gatesHighlight; }

 protected:
  Eng::Routine HighlightCoroutine();
  void StopHighlight();
  void MoveDrumToNumber(std::int32_t number);

  Eng::Handle<Eng::SceneObject> _numberPrefab;
  Eng::Handle<UI2D::HorizontalLoopLayoutGroup2D> _numbersLayout;
  Eng::Handle<UI2D::Scroll2D> _numbersScroll;
  Eng::Handle<TenFrame> _parrotsHighlight;
  Eng::Handle<TenFrame> _monkeysHighlight;
  Eng::Handle<Eng::SceneObject> _gatesHighlight;
  std::int32_t _numbersCount = 3;
  Cells _numbers;
  bool _isDrumMoving = false;
  std::vector<Tweening::TweenPtr> _tweens;

 private:
  void NumberClickHandler(LightableTextNumber* cell);
  void EndScroll(int child);
  void OnScroll();
  void NumberPositionChanged(int child, bool left);
  // Fades the first `count` cells of a highlight frame out, last first.
  Eng::Routine FadeHighlight(Eng::Handle<TenFrame> frame, std::int32_t count);
  static void ClearHighlight(TenFrame* frame);

  Drum::Listeners _drumListeners;
};

}  // namespace Halcyra::App::Classroom::Activities
