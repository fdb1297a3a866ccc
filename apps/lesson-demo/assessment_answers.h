#pragma once
// How the demo's scripted child answers the assessment activities. Each of
// them takes one attempt (the bridge up to three): a right answer completes
// the task, a wrong one leaves part of it undone or wrong, and the accept
// records the per-item outcomes and moves on either way.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/assessment/amount_digit/math_preassesment_amount_digit_activity.h"
#include "classroom/activities/assessment/coloring/math_preassesment_coloring_activity.h"
#include "classroom/activities/assessment/number_wall/math_preassesment_make_number_wall_activity.h"
#include "classroom/activities/assessment/choose_plate_with_amount/math_summative_choose_plate_with_amount_activity.h"
#include "classroom/activities/assessment/choose_plate_with_patterns/math_summative_choose_plate_with_patterns_activity.h"
#include "lessons/games/demo/scripted_child.h"

namespace Demo {

namespace AssessmentAnswer {
using Lessons::Games::Demo::Gesture;

inline Eng::Vector3 At(const Eng::Component& c) { return c.Owner()->TransformPtr()->Position(); }

inline Gesture DragFromTo(Eng::Vector3 from, Eng::Vector3 to) {
  std::vector<Eng::Vector3> path;
  for (int k = 0; k <= 8; ++k) path.push_back(from + (to - from) * (static_cast<float>(k) / 8.0f));
  return Gesture::Drag(std::move(path));
}

using Block1 = Halcyra::App::Classroom::Activities::MathSummativeBlock1Activity;

// The asked number brought to the centre with the arrows and dropped on
// the plate; a wrong answer drops a number next to it (or the centre's).
// After an arrow tap the child waits for the strip to settle on its new
// centre (a few looks at most) before looking again.
struct ArrowWait {
  const void* activity = nullptr;
  int centre = -1;
  int looks = 0;
};

inline std::optional<Lessons::Games::Demo::ChildAnswer> Block1Answer(Block1& a, bool right, ArrowWait& wait) {
  using Lessons::Games::Demo::ChildAnswer;
  if (wait.activity == &a && wait.centre == a.CenteredChildIndex() && wait.looks++ < 40) return ChildAnswer::Wait();
  wait = {};
  const auto& numbers = a.Numbers();
  const int n = static_cast<int>(numbers.size());
  if (n < 3 || !a.DropPointNumber()) return std::nullopt;
  if (a.IsBusy()) return ChildAnswer::Wait();
  const int asked = a.CurrentNumber();
  const bool onPlate = a.PlateShown();
  const int plateValue = onPlate ? a.DropPointNumber()->CurrentNumber() : -1;
  if (right && onPlate && plateValue == asked) return ChildAnswer{{}, "has " + std::to_string(asked) + " on the plate"};
  if (!right && onPlate && plateValue != asked)
    return ChildAnswer{{}, "leaves " + std::to_string(plateValue) + " on the plate for " + std::to_string(asked)};
  const int c = a.CenteredChildIndex();
  const Eng::Vector3 plate = a.DropPointNumber()->Owner()->TransformPtr()->Parent()->Position();
  auto drop = [&](int cell, const std::string& what) {
    return ChildAnswer{{DragFromTo(numbers[static_cast<std::size_t>(cell)]->Position(), plate)},
                       what + " " + std::to_string(numbers[static_cast<std::size_t>(cell)]->CurrentNumber()) +
                           " on the plate",
                       true};
  };
  if (!right) return drop(numbers[static_cast<std::size_t>(c)]->CurrentNumber() == asked ? Block1::GetNewIndex(c, false, 1, n) : c, "puts");
  for (int d : {0, 1, n - 1})
    if (numbers[static_cast<std::size_t>(Block1::GetNewIndex(c, false, d, n))]->CurrentNumber() == asked)
      return drop(Block1::GetNewIndex(c, false, d, n), "puts");
  // Not in view: the arrow towards it (up brings the next cells in).
  int distance = 1;
  for (int k = 0; k < n; ++k)
    if (numbers[static_cast<std::size_t>(k)]->CurrentNumber() == asked) distance = Block1::GetNewIndex(k - c, false, 0, n);
  const bool up = distance <= n / 2;
  auto arrow = a.GetTransform()->Find(up ? "ArrowUp" : "ArrowDown");
  if (!arrow) return std::nullopt;
  wait = {&a, c, 0};
  return ChildAnswer{{Gesture::Tap(arrow->Position())}, std::string("scrolls the numbers ") + (up ? "up" : "down"), true};
}

using NumberWall = Halcyra::App::Classroom::Activities::MathPreassesmentMakeNumberWallActivity;

// The wall built plate by plate from the halves in view: one that completes
// the plate begun, else one that begins the next empty plate; a wrong
// answer leaves the last plate empty. The child waits while the conveyor
// stands still (a half in flight) or no half in view fits.
inline std::optional<Lessons::Games::Demo::ChildAnswer> NumberWallAnswer(NumberWall& a, bool right) {
  using Lessons::Games::Demo::ChildAnswer;
  const std::size_t p = a.WallPlates().size();
  if (p == 0 || a.WallSlots().size() != 2 * p) return std::nullopt;
  auto slot = [&](std::size_t s) {
    const auto& half = a.WallSlots()[s];
    return half->Visible() ? half->CurrentInfo()->Number : -1;
  };
  const std::size_t plates = right ? p : p - 1;
  std::size_t whole = 0;
  int begun = -1;
  for (std::size_t k = 0; k < p; ++k) {
    if (slot(k) >= 0 && slot(p + k) >= 0) ++whole;
    if ((slot(k) < 0) != (slot(p + k) < 0)) begun = static_cast<int>(k);
  }
  if (whole >= plates && begun < 0)
    return ChildAnswer{{}, right ? "has built the whole wall" : "leaves the last plate of the wall empty"};
  if (a.IsConveyorStopped()) return ChildAnswer::Wait();
  for (const auto& half : a.ConveyorHalves()) {
    if (!half || !half->Visible()) continue;
    const Eng::Vector3 at = half->Part()->Position();
    if (at.x < -5.0f || at.x > 5.0f) continue;
    const auto info = *half->CurrentInfo();
    const std::size_t side = info.Side == NumberWall::Side::Left ? 0 : p;
    std::size_t target = 2 * p;
    if (begun >= 0) {
      const std::size_t k = static_cast<std::size_t>(begun);
      if (slot(side + k) < 0 && slot((side == 0 ? p : 0) + k) + info.Number == a.Sum()) target = side + k;
    } else {
      for (std::size_t k = 0; k < plates && target == 2 * p; ++k)
        if (slot(k) < 0 && slot(p + k) < 0) target = side + k;
    }
    if (target < 2 * p)
      return ChildAnswer{{DragFromTo(at, a.WallSlotPosition(static_cast<std::int32_t>(target)))},
                         "puts " + std::to_string(info.Number) + " on the wall", true};
  }
  return ChildAnswer::Wait();
}
}  // namespace AssessmentAnswer

inline void RegisterAssessmentAnswers() {
  using Lessons::Games::Demo::ChildAnswer;
  using Lessons::Games::Demo::ChildAnswers;
  using namespace AssessmentAnswer;
  using AmountDigit = Halcyra::App::Classroom::Activities::MathPreassesmentAmountDigitActivity;

  // A card at a time onto the plate under the ten frame of its number; a
  // wrong answer leaves the last plate empty.
  ChildAnswers::Add<AmountDigit>([](AmountDigit& a, bool right) -> std::optional<ChildAnswer> {
    if (a.Cards().size() < 3 || a.Plates().size() < 3 || a.TenFrames().size() < 3) return std::nullopt;
    for (int i = 0; i < 3; ++i)
      if (a.IsMoving(i)) return ChildAnswer::Wait();
    const int plates = right ? 3 : 2;
    for (int p = 0; p < plates; ++p) {
      const auto& frame = a.TenFrames()[static_cast<std::size_t>(p)];
      if (!frame || a.Plates()[static_cast<std::size_t>(p)]->CurrentNumber() == frame->CurrentNumber()) continue;
      for (const auto& card : a.Cards())
        if (card && card->CurrentNumber() == frame->CurrentNumber())
          return ChildAnswer{{DragFromTo(At(*card), a.PlatePosition(p))},
                             "puts " + std::to_string(card->CurrentNumber()) + " under its ten frame",
                             true};
    }
    return ChildAnswer{{}, right ? "has matched every ten frame" : "leaves the last plate empty"};
  });

  using Halcyra::App::Classroom::Activities::MathSummativeChoosePlateWithAmountActivity;
  using Halcyra::App::Classroom::Activities::MathSummativeChoosePlateWithPatternsActivity;
  // A pot, then a tap in the zone of each picture number; a wrong answer
  // paints the first numbered zone with another pot.
  using Coloring = Halcyra::App::Classroom::Activities::MathPreassesmentColoringActivity;
  ChildAnswers::Add<Coloring>([](Coloring& a, bool right) -> std::optional<ChildAnswer> {
    if (!a.Painter() || a.Paints().empty() || a.PictureNumbers().empty()) return std::nullopt;
    if (a.Painter()->IsFading()) return ChildAnswer::Wait();
    auto potFor = [&](std::int32_t number) -> Eng::Handle<Halcyra::App::Classroom::Activities::PaintNumber> {
      for (const auto& pot : a.Paints())
        if (pot && (right ? pot->CurrentNumber() == number : pot->CurrentNumber() != number)) return pot;
      return nullptr;
    };
    const auto& zones = a.NumberZones();
    for (std::size_t i = 0; i < zones.size() && i < a.PictureNumbers().size(); ++i) {
      const auto [zone, number] = zones[i];
      auto painted = a.ColoringZones().find(zone);
      const bool done = painted != a.ColoringZones().end() && (right ? painted->second == number : painted->second != number);
      if (done) {
        if (!right) return ChildAnswer{{}, "has painted the " + std::to_string(number) + " with another pot"};
        continue;
      }
      auto pot = potFor(number);
      if (!pot) return std::nullopt;
      if (a.SelectedPaint() != pot)
        return ChildAnswer{{Gesture::Tap(At(*pot))}, "takes the pot of " + std::to_string(pot->CurrentNumber()), true};
      return ChildAnswer{{Gesture::Tap(At(*a.PictureNumbers()[i]))},
                         "paints the zone of " + std::to_string(number) + " with " + std::to_string(pot->CurrentNumber()),
                         true};
    }
    return ChildAnswer{{}, "has painted every number with its pot"};
  });

  ChildAnswers::Add<NumberWall>([](NumberWall& a, bool right) { return NumberWallAnswer(a, right); });

  auto wait = std::make_shared<ArrowWait>();
  ChildAnswers::Add<Block1>([wait](Block1& a, bool right) { return Block1Answer(a, right, *wait); });
  ChildAnswers::Add<MathSummativeChoosePlateWithAmountActivity>(
      [wait](MathSummativeChoosePlateWithAmountActivity& a, bool right) { return Block1Answer(a, right, *wait); });
  ChildAnswers::Add<MathSummativeChoosePlateWithPatternsActivity>(
      [wait](MathSummativeChoosePlateWithPatternsActivity& a, bool right) { return Block1Answer(a, right, *wait); });
}

}  // namespace Demo
