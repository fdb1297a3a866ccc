#pragma once
// The scripted child taps the ten frame that holds the spoken number (a
// wrong answer: another one).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/numbers/choose_ten_frame_voice_number/math_choose_ten_frame_voice_number_activity.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathChooseTenFrameVoiceNumberActivity>, MathChooseTenFrameVoiceNumberActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  for (const auto& frame : a.TenFrames())
    if (frame && (frame->CurrentNumber() == a.CurrentNumber()) == right)
      return ChildAnswer{{Gesture::Tap(Answers::At(*frame))},
                         "taps the ten frame of " + std::to_string(frame->CurrentNumber()) + " for " +
                             std::to_string(a.CurrentNumber())};
  return std::nullopt;
}

}  // namespace Halcyra::App::Classroom::Activities
