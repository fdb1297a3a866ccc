#pragma once
// Summative, make a plate: the child drags a number of its own choice from
// a plain column onto the plate, then fills the plate's pattern spots with
// patterns (a number as a ten frame, hands or dice) from a looping strip of
// the thirty patterns of 1 .. 10 in a shuffled order. Right when at least
// one spot is filled and every filled spot shows the plate's number,
// whatever the form. One attempt: the accept writes the chosen number's
// entry (none with an empty plate) and the level moves on at once, without
// the mascot's ending.
//
// The numbers offered are the task's "numbers" without every number an
// earlier activity of the level asked: the keys of the Details of the
// results the level runner gives before the showing (the value under a key
// and the activity that wrote it do not matter). The column shows the
// numbers offered, one a cell, and keeps its cells in place; while a number
// lies on the plate its cell is left out and the last cell is hidden.
//
// The pattern strip is a ring of cells over the ring of patterns; reading
// the cells in order, their patterns follow one another, skipping every
// pattern lying on a spot. Its moves are built for seven cells: the centre
// and two on each side in view, one hidden at each end.
//
// Online, every device runs both drag logics on the mirrored drags of the
// cells' draggables and deals the strip from the shared generator; the
// pattern scroll, the cells', plate's and spots' numbers are mirrored.
#include <cstdint>
#include <memory>
#include <vector>

#include "appservices/numbers/composite_numbers.h"
#include "classroom/activities/assessment/block_one/math_summative_block1_activity.h"

namespace Halcyra::App::Classroom::Activities {

class MathSummativeMakePlateWithNumberActivity : public MathSummativeBlock1Activity {
  SYSTEM_CLASS(MathSummativeMakePlateWithNumberActivity,
               "Halcyra.App.Classroom.Activities.MathSummativeMakePlateWithNumberActivity", MathSummativeBlock1Activity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathSummativeMakePlateWithNumber",
                                           "Classroom/Activities/Assessment/MathSummativeMakePlateWithNumber"};
  using MixedNumber = Halcyra::Gamelib::Numbers::MixedNumber;
  using PatternCell = Halcyra::Gamelib::Numbers::MaskInteractiveMixedNumber;
  using Type = MixedNumber::Type;
  using Results = std::vector<std::shared_ptr<Data::ClassroomActivityResult>>;

  // One pattern of the strip: a form and a number (1 to 10).
  struct Pattern {
    Type type = Type::TenFrame;
    std::int32_t number = 0;
    Pattern() = default;
    Pattern(Type t, std::int32_t n) : type(t), number(n) {}
  };

  static void Describe(auto& t) {
    using C = MathSummativeMakePlateWithNumberActivity;
    t.Field("_patternDropPoints", &C::_patternDropPoints)
        .Field("_draggablePatternPrefab", &C::_draggablePatternPrefab)
        .Field("_patternsLayoutGroup", &C::_patternsLayoutGroup)
        .Field("_patternsScroll", &C::_patternsScroll)
        .Field("_patternPlateAnimators", &C::_patternPlateAnimators)
        .Field("_patternTakeSound", &C::_patternTakeSound)
        .Field("_patternPutSound", &C::_patternPutSound)
        .Method("ScrollPatternsUp", &C::ScrollPatternsUp)
        .Method("ScrollPatternsDown", &C::ScrollPatternsDown)
        .Method("PatternPlateClickHandler", &C::PatternPlateClickHandler);
  }

  // --- overrides, in slot order ---
  void Activate() override;
  void Deactivate() override;
  void SetPreviousActivitiesResults(const Results& results) override;
  void ResetStateInternal() override;
  void GetProperties() override;
  bool IsCompleted() override;
  void Complete(Action onComplete) override;
  void Fail(Action onComplete) override;
  std::int32_t NumberValuesCount() const override { return _numberValuesCount; }
  void UpdateResultDetails() override;
  void UpdateNumbers() override;
  void SetUp() override;
  Eng::Routine MoveCoroutine(std::int32_t cell, Eng::Handle<Cell> number) override;
  Eng::Routine MoveOnPlateClickCoroutine() override;

  // --- the view template's controls ---
  void ScrollPatternsUp();
  void ScrollPatternsDown();
  void PatternClickHandler(PatternCell* pattern);
  void PatternPlateClickHandler(std::int32_t spot);

  // The pattern index `step` places from `index` (up: lower), passing every
  // pattern lying on a spot other than `spot` (-1 passes them all).
  std::int32_t GetNewPatternIndex(std::int32_t index, bool up, std::int32_t step, std::int32_t spot) const;

  // Read by tests and the scripted child.
  const std::vector<std::int32_t>& NumbersParameters() const { return _numbersParameters; }
  const std::vector<Pattern>& PatternValues() const { return _patternValues; }
  const std::vector<std::int32_t>& PatternIndexes() const { return _patternIndexes; }
  const std::vector<std::int32_t>& PatternsSelectedIndexes() const { return _patternsSelectedIndexes; }
  const std::vector<Eng::Handle<PatternCell>>& Patterns() const { return _patterns; }
  const std::vector<Eng::Handle<MixedNumber>>& PatternSpots() const { return _patternDropPoints; }
  std::int32_t PatternsCenteredChildIndex() const { return _patternsCenteredChildIndex; }
  bool SpotShown(std::int32_t spot) const;
  Eng::Vector3 PatternCellAnchor(std::int32_t cell) const;
  const Eng::Handle<UI2D::Scroll2D>& PatternsScroll() const { return _patternsScroll; }
  bool IsPatternBusy() const;
  const std::vector<Eng::Handle<Eng::Animator>>& PatternPlateAnimators() const { return _patternPlateAnimators; }

 protected:
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  std::int32_t PatternCellCount() const { return static_cast<std::int32_t>(_patterns.size()); }
  std::int32_t SpotCount() const { return static_cast<std::int32_t>(_patternDropPoints.size()); }
  void SetPattern(std::int32_t cell, std::int32_t index, const Eng::Handle<MixedNumber>& visual, bool save);
  void ShowPatternOnSpot(std::int32_t spot, std::int32_t index);
  void MovePattern(std::int32_t cell, bool up, bool animated, std::int32_t spot);
  void StopPatternMove(std::int32_t cell);
  Eng::Handle<Eng::Transform> PatternTransform(std::int32_t cell) const;
  void DealPatterns();
  void ScrollToPattern(std::int32_t cell);
  void StopSpotsAttention();
  Eng::Routine SpotsAttentionRoutine();
  void PatternBeginDrag(int cell);
  void PatternDropPointFound(int cell, int spot);
  void PatternEndDrag(int cell);
  void PatternEndDragState(std::int32_t cell);
  Eng::Routine PatternMoveCoroutine(std::int32_t k, std::int32_t q, Eng::Handle<PatternCell> pattern);
  Eng::Routine ReturnPatternCoroutine(std::int32_t k, std::int32_t old, std::int32_t q, std::int32_t m, bool up,
                                      bool fake, bool move, bool animated);
  Eng::Routine FinishPatternMove(std::int32_t cell);
  Eng::Routine MoveOnPatternPlateClickCoroutine(std::int32_t spot);
  Eng::Routine ReturnOnPatternPlateClickCoroutine(std::int32_t cell, std::int32_t spot, std::int32_t old,
                                                  bool change);
  // The numbers column's own moves.
  Eng::Routine ScalePlateNumber(float scale, float duration);
  Eng::Routine ReturnIntoColumn(std::int32_t r, std::int32_t t, std::int32_t selected);

  // Template.
  std::vector<Eng::Handle<MixedNumber>> _patternDropPoints;
  Eng::Handle<Eng::SceneObject> _draggablePatternPrefab;
  Eng::Handle<UI2D::VerticalLoopLayoutGroup2D> _patternsLayoutGroup;
  Eng::Handle<UI2D::Scroll2D> _patternsScroll;
  std::vector<Eng::Handle<Eng::Animator>> _patternPlateAnimators;
  Eng::Handle<Sound> _patternTakeSound;
  Eng::Handle<Sound> _patternPutSound;

  // The numbers.
  std::vector<std::int32_t> _numbersParameters;
  std::int32_t _numberValuesCount = 0;
  Results _previousActivitiesResults;

  // The pattern strip.
  std::vector<Eng::Handle<Draggable>> _patternDraggableObjects;
  std::vector<Eng::Handle<PatternCell>> _patterns;
  Tweens _patternMoveTweens;
  Routines _patternMoveCoroutines;
  Eng::Handle<DragAndDropLogic> _patternsDragAndDropLogic;
  std::vector<Pattern> _patternValues;
  std::int32_t _patternValuesCount = 0;
  std::vector<std::int32_t> _patternIndexes;
  std::vector<std::int32_t> _patternsSelectedIndexes;
  std::int32_t _patternsCenteredChildIndex = 3;
  bool _isPatternPlateAnimationsPlaying = false;
  Eng::RoutineHandle _patternPlateAnimationsCoroutine;
  Tweening::TweenPtr _plateNumberScaleTween;
  System::SubscriptionPtr _patternsEndScrollSubscription;
  System::SubscriptionPtr _patternPositionChangedSubscription;
  std::vector<System::SubscriptionPtr> _patternClickSubscriptions;
  bool _patternsSetUp = false;
};

}  // namespace Halcyra::App::Classroom::Activities
