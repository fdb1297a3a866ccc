#pragma once
// The number drum: the gates activity answered by turning a drum, a short
// row of number cells on an endless carousel inside a 2-D scroll. The
// number that comes to rest in the middle is the answer; tapping a cell
// brings it there, tapping the chosen number moves the drum on by one. With
// fewer cells than numbers, a cell that scrolls off one end comes back at
// the other with a new number, so the drum reads 1, 2, ..., max, 1, 2, ...
//
// On its own it asks for the task's number (RightNumber()); the drum
// activities derive from it and redefine the answer, their walkthroughs and
// their rewinds. Online, the cell buttons are kept out of the synchroniser
// and switched off on watching devices; the scroll and the cells' numbers
// are mirrored, and a watcher's scroll end selects its own number.
#include <cstdint>
#include <string>
#include <vector>

#include "appservices/numbers/dice.h"
#include "appservices/numbers/simple_numbers.h"
#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/activities/numbers/number_drum/drum_rules.h"
#include "classroom/framework/widgets/scroll_2d.h"
#include "platform/runtime/event.h"

namespace Halcyra::App::Classroom::Activities {

class MathNumberGatesWithCounterActivity : public MathNumberGatesActivity {
  SYSTEM_CLASS(MathNumberGatesWithCounterActivity,
               "Halcyra.App.Classroom.Activities.MathNumberGatesWithCounterActivity", MathNumberGatesActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathNumberGatesWithCounter",
                                           "Classroom/Activities/Numbers/MathNumberGatesWithCounter"};

  using LightableTextNumber = Halcyra::Gamelib::Numbers::LightableTextNumber;

  static void Describe(auto& t) {
    using C = MathNumberGatesWithCounterActivity;
    t.Field("_numberPrefab", &C::_numberPrefab)
        .Field("_numbersLayout", &C::_numbersLayout)
        .Field("_numbersScroll", &C::_numbersScroll)
        .Field("_gatesHighlight", &C::_gatesHighlight)
        .Field("_firstFailExplanationPhrase1", &C::_firstFailExplanationPhrase1)
        .Field("_numbersCount", &C::_numbersCount);
  }

  // --- overrides, in slot order ---
  void Activate() override;
  void Deactivate() override;
  Eng::Routine OnFirstFail() override;
  Eng::Routine DuringRewindRoutine() override;
  Eng::Routine TutorialCoroutine() override;
  void ResetStateInternal() override;
  bool IsCompleted() override;
  void GetProperties() override;
  // The task and the answer, then the number in the drum's middle
  // ("centred", -1 for none).
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // --- new virtual operations ---
  // The expected answer; here the task's number.
  virtual std::int32_t RightNumber();
  // Every movement of the scroll: the drum moved.
  virtual void OnScroll();
  // The scroll came to rest with the centred cell's index: its number is
  // the choice (another index changes nothing).
  virtual void EndScroll(int child);

  // Read by tests and the scripted child.
  const std::vector<Eng::Handle<LightableTextNumber>>& Numbers() const { return _numbers; }
  const Eng::Handle<UI2D::Scroll2D>& NumbersScroll() const { return _numbersScroll; }
  const Eng::Handle<UI2D::HorizontalLoopLayoutGroup2D>& NumbersLayout() const { return _numbersLayout; }
  const Eng::Handle<Eng::SceneObject>& GatesHighlight() const { return _gatesHighlight; }
  bool IsDrumMoving() const { return _isDrumMoving; }

 protected:
  void Awake() override;

  // Turns the drum to a number (the shorter way round).
  void MoveDrumToNumber(std::int32_t number);
  // The tutorial's moving hand over a scroll: 2 units left to 2 units right
  // of it, first pass after 5 s, passes of 3 s, 5 s apart, scale 0.7, until
  // the test holds.
  Eng::Routine DrumHandCoroutine(Eng::Handle<UI2D::Scroll2D> scroll, Predicate moved);
  // A wrapped cell's new number on the loop 1 .. max (drum_rules.h).
  std::int32_t WrappedNumber(std::int32_t number, bool left) const;
  // Builds one drum's cells on a carousel (AddChild, numbering, taps).
  void BuildDrum(const Eng::Handle<UI2D::HorizontalLoopLayoutGroup2D>& layout,
                 std::vector<Eng::Handle<LightableTextNumber>>& cells, std::int32_t answer,
                 const std::function<void(LightableTextNumber*)>& onClick, bool keepButtonsOut);
  // The task checks shared by the drum activities: the answer must be a
  // drum number (1 .. maxNumber, maxNumber at least 1). `property` names
  // the task property the answer comes from.
  void CheckAnswerOnDrum(std::int32_t answer, const std::string& property, const std::string& what);

  Eng::Handle<Eng::SceneObject> _numberPrefab;
  Eng::Handle<UI2D::HorizontalLoopLayoutGroup2D> _numbersLayout;
  Eng::Handle<UI2D::Scroll2D> _numbersScroll;
  Eng::Handle<Eng::SceneObject> _gatesHighlight;
  std::string _firstFailExplanationPhrase1;
  std::int32_t _numbersCount = 3;
  std::vector<Eng::Handle<LightableTextNumber>> _numbers;
  bool _isDrumMoving = false;

  // A tap on a cell: the chosen number moves the drum on by one, another
  // cell comes to the middle and is chosen at once.
  void NumberClickHandler(LightableTextNumber* cell);

 private:
  void NumberPositionChanged(int child, bool left);

  Drum::Listeners _drumListeners;
};

// The outline sprite of each of the first `count` pips of a die (the pip's
// first child), for the walkthroughs that count pips; entries past the
// die's pips stay none.
std::vector<Eng::Handle<Eng::SpriteRenderer>> PipOutlines(const Halcyra::Gamelib::Numbers::Dice* dice,
                                                          std::int32_t count);

}  // namespace Halcyra::App::Classroom::Activities
