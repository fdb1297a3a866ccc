#pragma once
// The classroom activities of this build that the demo's scripted child can
// play, beyond the lessons' own drag-to-target activity: their types, and
// how the child answers each (the gestures of a right or a wrong answer).
// Shared by lesson-demo, lesson-client and the lesson benchmark; a new
// activity joins the demo with its catalogue row, its content and one
// answer here.
#include <optional>
#include <string>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/choose_ten_frame_voice_number/math_choose_ten_frame_voice_number_activity.h"
#include "classroom/activities/numbers/choose_terms/math_number_bonds_choose_terms_activity.h"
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
  // Drag two stones onto the two places: a pair that makes the sum (or not).
  using Stones = Halcyra::App::Classroom::Activities::MathNumberBondsChooseTermsActivity;
  ChildAnswers::Add<Stones>([](Stones& activity, bool right) -> std::optional<ChildAnswer> {
    const auto& stones = activity.Stones();
    const auto& places = activity.Places();
    if (places.size() < 2) return std::nullopt;
    for (std::size_t i = 0; i < stones.size(); ++i)
      for (std::size_t j = i + 1; j < stones.size(); ++j) {
        if ((stones[i]->CurrentNumber() + stones[j]->CurrentNumber() == activity.Sum()) != right) continue;
        auto drag = [](Eng::Vector3 from, Eng::Vector3 to) {
          std::vector<Eng::Vector3> path;
          for (int k = 0; k <= 8; ++k) path.push_back(from + (to - from) * (static_cast<float>(k) / 8.0f));
          return Gesture::Drag(std::move(path));
        };
        return ChildAnswer{{drag(stones[i]->Position(), places[0]->Position()),
                            drag(stones[j]->Position(), places[1]->Position())},
                           "puts the stones " + std::to_string(stones[i]->CurrentNumber()) + " and " +
                               std::to_string(stones[j]->CurrentNumber()) + " for " + std::to_string(activity.Sum())};
      }
    return std::nullopt;
  });
}

}  // namespace Demo
