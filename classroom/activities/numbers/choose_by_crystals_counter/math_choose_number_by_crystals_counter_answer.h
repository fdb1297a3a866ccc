#pragma once
// The scripted child turns the drum to the crystals left (a wrong answer: the
// next number), then counts the crystals. The drum first: counted first with
// the drum off the answer, the tutorial turns the drum itself.
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/numbers/choose_by_crystals_counter/math_choose_number_by_crystals_counter_activity.h"
#include "classroom/activities/numbers/number_drum/drum_answer.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathChooseNumberByCrystalsCounterActivity>, MathChooseNumberByCrystalsCounterActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  ChildAnswer answer{{DrumAnswer::Turn(a, a.CurrentNumber(), right)},
                     DrumAnswer::Says("the crystals", a.CurrentNumber(), right, a.MaxNumber()) + ", then counts the crystals"};
  for (std::int32_t i = 0; i < a.CurrentNumber() && static_cast<std::size_t>(i) < a.Crystals().size(); ++i)
    if (const auto& crystal = a.Crystals()[static_cast<std::size_t>(i)])
      answer.gestures.push_back(Gesture::Tap(crystal->GetTransform()->Position()));
  return answer;
}

}  // namespace Halcyra::App::Classroom::Activities
