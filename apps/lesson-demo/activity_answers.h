#pragma once
// The classroom activities of this build that the demo's scripted child can
// play: their types, and how the child answers each (the gestures of a
// right or a wrong answer), registered on the current device. Shared by
// lesson-demo, lesson-client, the classroom scenarios and the lesson
// benchmark; a new activity joins the demo with its catalogue row, its
// content and one answer here.
#include <optional>
#include <string>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/choose_ten_frame_voice_number/math_choose_ten_frame_voice_number_activity.h"
#include "apps/lesson-demo/drum_answers.h"
#include "apps/lesson-demo/number_bonds_answers.h"
#include "lessons/games/demo/scripted_child.h"

namespace Demo {

inline void RegisterActivityAnswers() {
  using namespace Lessons::Games::Demo;
  using TenFrames = Halcyra::App::Classroom::Activities::MathChooseTenFrameVoiceNumberActivity;
  Halcyra::App::Classroom::Activities::RegisterClassroomActivitiesTypes();
  // Tap the ten frame that holds the spoken number (or another one).
  ChildAnswers::Add<TenFrames>([](TenFrames& activity, bool right) -> std::optional<ChildAnswer> {
    for (const auto& frame : activity.TenFrames())
      if (frame && (frame->CurrentNumber() == activity.CurrentNumber()) == right)
        return ChildAnswer{{Gesture::Tap(frame->Owner()->TransformPtr()->Position())},
                           "taps the ten frame of " + std::to_string(frame->CurrentNumber()) + " for " +
                               std::to_string(activity.CurrentNumber())};
    return std::nullopt;
  });
  RegisterDrumAnswers();
  RegisterNumberBondsAnswers();
}

}  // namespace Demo
