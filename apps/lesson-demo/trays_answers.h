#pragma once
// How the demo's scripted child answers the tray, bead, turtle and bubble activities.
// Each drags choices of the activity's choice set onto its drop places: the
// right ones, or on a wrong answer one choice that does not fit.
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/choose_and_rods/choose_bead_one_more_one_less/math_choose_bead_one_more_one_less_activity.h"
#include "classroom/activities/choose_and_rods/choose_last_turtle/math_choose_last_turtle_activity.h"
#include "classroom/activities/choose_and_rods/choose_number_by_bubble_box/math_choose_number_by_bubble_box_activity.h"
#include "classroom/activities/choose_and_rods/choose_trays_biggest_smallest/math_choose_trays_biggest_smallest.h"
#include "classroom/activities/choose_and_rods/choose_trays_equal/math_choose_trays_equal.h"
#include "lessons/games/demo/scripted_child.h"

namespace Demo {

namespace TraysAnswer {
using Halcyra::App::Classroom::Activities::MathChooseVariantActivity;
using Lessons::Games::Demo::Gesture;

inline Eng::Vector3 At(const Eng::Component& c) { return c.Owner()->TransformPtr()->Position(); }

inline Gesture DragFromTo(Eng::Vector3 from, Eng::Vector3 to) {
  std::vector<Eng::Vector3> path;
  for (int k = 0; k <= 8; ++k) path.push_back(from + (to - from) * (static_cast<float>(k) / 8.0f));
  return Gesture::Drag(std::move(path));
}

// The first choice carrying the value (or, with carrying false, the first
// that does not), other than `skip`; -1 when there is none.
inline int ChoiceWith(const MathChooseVariantActivity::ChoiceSet& set, int value, bool carrying = true,
                      int skip = -1) {
  for (std::size_t i = 0; i < set.ChoiceVariants.size(); ++i)
    if (static_cast<int>(i) != skip && (set.ChoiceVariants[i] == value) == carrying) return static_cast<int>(i);
  return -1;
}
}  // namespace TraysAnswer

inline void RegisterTraysAnswers() {
  using namespace Halcyra::App::Classroom::Activities;
  using Lessons::Games::Demo::ChildAnswer;
  using Lessons::Games::Demo::ChildAnswers;
  using namespace TraysAnswer;

  // Two trays of the task's count onto the places, or one of them and another.
  ChildAnswers::Add<MathChooseTraysEqual>([](MathChooseTraysEqual& a, bool right) -> std::optional<ChildAnswer> {
    const auto& set = a.Choices();
    const auto& trays = a.Trays();
    const int first = ChoiceWith(set, a.CorrectAnswer());
    const int second = right ? ChoiceWith(set, a.CorrectAnswer(), true, first) : ChoiceWith(set, a.CorrectAnswer(), false);
    if (first < 0 || second < 0 || !trays[first] || !trays[second] || !a.TrayPlace(0) || !a.TrayPlace(1))
      return std::nullopt;
    const std::string n = std::to_string(a.CorrectAnswer());
    return ChildAnswer{{DragFromTo(At(*trays[first]), a.TrayPlace(0)->Position()),
                        DragFromTo(At(*trays[second]), a.TrayPlace(1)->Position())},
                       right ? "puts both trays of " + n + " apples on the places"
                             : "puts a tray of " + n + " apples beside one of " +
                                   std::to_string(set.ChoiceVariants[static_cast<std::size_t>(second)])};
  });

  // The tray of the task's count onto the monkey's place, or another.
  ChildAnswers::Add<MathChooseTraysBiggestSmallest>(
      [](MathChooseTraysBiggestSmallest& a, bool right) -> std::optional<ChildAnswer> {
        const auto& set = a.Choices();
        const int tray = ChoiceWith(set, a.CorrectAnswer(), right);
        if (tray < 0 || !a.Trays()[tray] || !a.TrayPlace()) return std::nullopt;
        return ChildAnswer{{DragFromTo(At(*a.Trays()[tray]), a.TrayPlace()->Position())},
                           std::string("gives the monkey the tray of ") +
                               std::to_string(set.ChoiceVariants[static_cast<std::size_t>(tray)]) + " apples (" +
                               (a.IsBiggest() ? "biggest" : "smallest") + " asked)"};
      });

  // The bead of the task's number into the outline, or another bead.
  ChildAnswers::Add<MathChooseBeadOneMoreOneLessActivity>(
      [](MathChooseBeadOneMoreOneLessActivity& a, bool right) -> std::optional<ChildAnswer> {
        const auto& set = a.Choices();
        const int bead = ChoiceWith(set, a.CorrectAnswer(), right);
        if (bead < 0 || !a.Beads()[bead] || !a.DropPoint()) return std::nullopt;
        return ChildAnswer{{DragFromTo(At(*a.Beads()[bead]), a.DropPoint()->Position())},
                           "threads the bead " + std::to_string(set.ChoiceVariants[static_cast<std::size_t>(bead)]) +
                               " for one " + (a.IsOneLess() ? "less" : "more")};
      });

  // The turtle with the next number onto the empty place, or another one.
  ChildAnswers::Add<MathChooseLastTurtleActivity>(
      [](MathChooseLastTurtleActivity& a, bool right) -> std::optional<ChildAnswer> {
        const auto& set = a.Choices();
        const int turtle = ChoiceWith(set, a.CorrectAnswer(), right);
        if (turtle < 0 || !a.Turtles()[turtle] || !a.DropPoint()) return std::nullopt;
        return ChildAnswer{{DragFromTo(At(*a.Turtles()[turtle]), a.DropPoint()->Position())},
                           "puts the turtle " + std::to_string(set.ChoiceVariants[static_cast<std::size_t>(turtle)]) +
                               " after " + std::to_string(a.CorrectAnswer() - 1)};
      });

  // The box holding the bubble's apples onto the monkey, or another box.
  ChildAnswers::Add<MathChooseNumberByBubbleBoxActivity>(
      [](MathChooseNumberByBubbleBoxActivity& a, bool right) -> std::optional<ChildAnswer> {
        const auto& set = a.Choices();
        const int box = ChoiceWith(set, a.CorrectAnswer(), right);
        if (box < 0 || !a.Boxes()[box] || !a.DropPoint()) return std::nullopt;
        return ChildAnswer{{DragFromTo(At(*a.Boxes()[box]), a.DropPoint()->Position())},
                           "gives the monkey the box of " +
                               std::to_string(set.ChoiceVariants[static_cast<std::size_t>(box)]) + " apples for " +
                               std::to_string(a.CorrectAnswer())};
      });
}

}  // namespace Demo
