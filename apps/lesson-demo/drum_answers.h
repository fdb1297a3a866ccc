/*
 * Builds the scripted child's answers as lists of gestures paired with a transcript sentence.
 * RegisterDrumAnswers hands ChildAnswers one lambda per activity type; each lambda takes the live
 * activity and a right-or-wrong flag, reads the expected number from the activity, picks a target
 * and returns the drags or taps that reach it. The helpers in DrumAnswer are shared by these
 * lambdas: Wrong picks the target of a wrong answer, Turn makes the drag and Says words it.
 * Gesture and sentence are worked out separately from the same inputs, so a change to how a target
 * is chosen has to reach both.
 */
#pragma once
// How the demo's scripted child answers the drum activities: it turns the
// drum (or both drums) to the answer, or one number further on a wrong
// answer, and counts the crystals where there are crystals to count; on the
// number path it slides the handle to the dice's number (or the next one).
#include <optional>
#include <string>

#include "classroom/activities/numbers/choose_by_crystals_counter/math_choose_number_by_crystals_counter_activity.h"
#include "classroom/activities/numbers/choose_sum_with_counter/math_number_bonds_choose_sum_with_counter_activity.h"
#include "classroom/activities/numbers/choose_terms_with_counter/math_number_bonds_choose_terms_with_counter_activity.h"
#include "classroom/activities/numbers/dice_number_path/math_choose_number_by_dice_number_path_activity.h"
#include "classroom/activities/numbers/left_after_subtraction_with_counter/math_choose_number_left_after_subtraction_with_counter_activity.h"
#include "classroom/activities/numbers/missing_with_counter/math_choose_number_missing_with_counter_activity.h"
#include "classroom/activities/numbers/number_drum/drum_rules.h"
#include "lessons/games/demo/scripted_child.h"

namespace Demo {

namespace DrumAnswer {
using Lessons::Games::Demo::ChildAnswer;
using Lessons::Games::Demo::Gesture;

// The number a wrong answer turns to: the next one on the loop.
inline std::int32_t Wrong(std::int32_t answer, std::int32_t maxNumber) {
  // The remainder wraps the last number to the first: with maxNumber 10, 4 gives 5 and 10 gives 1.
  // From two numbers up the result differs from the answer. The test on maxNumber also keeps a
  // zero out of the division.
  return maxNumber > 0 ? answer % maxNumber + 1 : answer + 1;
}

// One drag of a drum activity's own drum to the answer (or the wrong one).
template <class A>
Gesture Turn(A& activity, std::int32_t answer, bool right) {
  namespace Drum = Halcyra::App::Classroom::Activities::Drum;
  const std::int32_t target = right ? answer : Wrong(answer, activity.MaxNumber());
  // The scroll and the layout are dereferenced unchecked, so the activity must have built its drum
  // before an answer is asked for.
  return Gesture::Drag(
      Drum::DragPath(*activity.NumbersScroll(), *activity.NumbersLayout(), activity.Numbers(), activity.MaxNumber(), target));
}

// Must be given the same answer, flag and maximum as Turn, or the transcript names another number
// than the drag reaches. A wrong answer to the sum 10 on a drum of 10 reads "turns the drum to 1
// for the sum 10".
inline std::string Says(const char* what, std::int32_t answer, bool right, std::int32_t maxNumber) {
  return std::string("turns the drum to ") + std::to_string(right ? answer : Wrong(answer, maxNumber)) + " for " +
         what + " " + std::to_string(answer);
}
}  // namespace DrumAnswer

// The lambdas capture nothing and read the activity when they are called, so each answer follows
// the task on show at that moment.
inline void RegisterDrumAnswers() {
  using namespace Halcyra::App::Classroom::Activities;
  using Lessons::Games::Demo::ChildAnswer;
  using Lessons::Games::Demo::ChildAnswers;
  using Lessons::Games::Demo::Gesture;
  ChildAnswers::Add<MathNumberGatesWithCounterActivity>(
      [](MathNumberGatesWithCounterActivity& a, bool right) -> std::optional<ChildAnswer> {
        return ChildAnswer{{DrumAnswer::Turn(a, a.CurrentNumber(), right)},
                           DrumAnswer::Says("the number", a.CurrentNumber(), right, a.MaxNumber())};
      });
  ChildAnswers::Add<MathNumberBondsChooseSumWithCounterActivity>(
      [](MathNumberBondsChooseSumWithCounterActivity& a, bool right) -> std::optional<ChildAnswer> {
        // The target here is Sum(), where the other drum activities use CurrentNumber().
        return ChildAnswer{{DrumAnswer::Turn(a, a.Sum(), right)},
                           DrumAnswer::Says("the sum", a.Sum(), right, a.MaxNumber())};
      });
  ChildAnswers::Add<MathNumberBondsChooseTermsWithCounterActivity>(
      [](MathNumberBondsChooseTermsWithCounterActivity& a, bool right) -> std::optional<ChildAnswer> {
        // Only the second drum goes wrong, which is enough to spoil the pair: for the terms 3 and
        // 4 on drums of 10, a wrong answer turns to 3 and 5.
        const std::int32_t second = right ? a.CurrentNumber2() : DrumAnswer::Wrong(a.CurrentNumber2(), a.MaxNumber());
        // Turn reads the first drum's accessors, so the second drum's drag is built here from its
        // own scroll, layout and numbers.
        return ChildAnswer{{DrumAnswer::Turn(a, a.CurrentNumber(), true),
                            Gesture::Drag(Drum::DragPath(*a.Numbers2Scroll(), *a.Numbers2Layout(), a.Numbers2(),
                                                         a.MaxNumber(), second))},
                           "turns the drums to " + std::to_string(a.CurrentNumber()) + " and " +
                               std::to_string(second) + " for the terms " + std::to_string(a.CurrentNumber()) +
                               " and " + std::to_string(a.CurrentNumber2())};
      });
  ChildAnswers::Add<MathChooseNumberLeftAfterSubtractionWithCounterActivity>(
      [](MathChooseNumberLeftAfterSubtractionWithCounterActivity& a, bool right) -> std::optional<ChildAnswer> {
        return ChildAnswer{{DrumAnswer::Turn(a, a.CurrentNumber(), right)},
                           DrumAnswer::Says("the flies left", a.CurrentNumber(), right, a.MaxNumber())};
      });
  ChildAnswers::Add<MathChooseNumberMissingWithCounterActivity>(
      [](MathChooseNumberMissingWithCounterActivity& a, bool right) -> std::optional<ChildAnswer> {
        return ChildAnswer{{DrumAnswer::Turn(a, a.CurrentNumber(), right)},
                           DrumAnswer::Says("the missing crystals", a.CurrentNumber(), right, a.MaxNumber())};
      });
  ChildAnswers::Add<MathChooseNumberByDiceNumberPathActivity>(
      [](MathChooseNumberByDiceNumberPathActivity& a, bool right) -> std::optional<ChildAnswer> {
        // Without a slider there is no answer to give; this has to come before the handle is read
        // below.
        if (!a.Slider()) return std::nullopt;
        // The path wraps at NumbersCount(), the count of its own numbers, so a wrong answer to the
        // last one slides back to 1.
        const std::int32_t target = right ? a.CurrentNumber() : DrumAnswer::Wrong(a.CurrentNumber(), a.NumbersCount());
        const Eng::Vector3 from = a.Slider()->HandlePosition();
        // Only x changes; y and z stay the handle's own, which keeps the drag level.
        const Eng::Vector3 to(a.Slider()->CalculatePositionX(static_cast<float>(target)), from.y, from.z);
        std::vector<Eng::Vector3> path;
        // Nine points in eight equal steps: i = 0 is the handle itself, i = 4 is halfway and i = 8
        // is the target. The division is done in floats, as whole numbers would give 0 until the
        // last step.
        for (int i = 0; i <= 8; ++i) path.push_back(from + (to - from) * (static_cast<float>(i) / 8.0f));
        return ChildAnswer{{Gesture::Drag(std::move(path))},
                           "slides to " + std::to_string(target) + " for the dice of " +
                               std::to_string(a.CurrentNumber())};
      });
  // The drum first: counted first with the drum off the answer, the
  // tutorial turns the drum itself.
  ChildAnswers::Add<MathChooseNumberByCrystalsCounterActivity>(
      [](MathChooseNumberByCrystalsCounterActivity& a, bool right) -> std::optional<ChildAnswer> {
        ChildAnswer answer{{DrumAnswer::Turn(a, a.CurrentNumber(), right)},
                           DrumAnswer::Says("the crystals", a.CurrentNumber(), right, a.MaxNumber()) +
                               ", then counts the crystals"};
        // The taps follow the true number even on a wrong answer: for 4 crystals the drum goes to
        // 5, yet four are tapped. The size check stops the loop when there are fewer crystals than
        // the number, and an empty slot is passed over without a tap in its place.
        for (std::int32_t i = 0; i < a.CurrentNumber() && static_cast<std::size_t>(i) < a.Crystals().size(); ++i)
          if (const auto& crystal = a.Crystals()[static_cast<std::size_t>(i)])
            answer.gestures.push_back(Gesture::Tap(crystal->GetTransform()->Position()));
        return answer;
      });
}

}  // namespace Demo
