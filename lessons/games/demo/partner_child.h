#pragma once
// The scripted child of partner activities (in a partner lesson, or wherever
// the activity on screen comes from). On the device that plays it waits
// until a partner activity is shown (its controller made, the loading view
// gone), looks at it for a moment, decides once whether it answers right
// this time, and plays the activity's answer turn by turn with the device's
// pointer (taps and drags at world points, seen through the course camera,
// as a finger would). A partner activity ends by itself: after the last
// turn the child waits until the activity is over (the next one shown, or
// none). A child shown an activity without an answer stops and says so.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lessons/games/demo/answer_turns.h"
#include "velmora/core/answers/partner_answers.h"

namespace Lessons::Games::Demo {

class PartnerChild {
 public:
  // Whether the child answers right, given the activities it has answered
  // before (0 for its first) and its wrong answers to this showing so far.
  using Decision = std::function<bool(std::int32_t answered, std::int32_t wrongSoFar)>;
  using Report = std::function<void(const std::string& line)>;
  // The activity on screen (none while nothing is shown); by default the
  // partner lesson's, once its loading view is gone.
  using Shown = std::function<std::shared_ptr<Halcyra::Velmora::VelmoraActivityControllerBase>()>;

  explicit PartnerChild(Decision decide, Report report = nullptr, Shown shown = nullptr);

  std::int32_t thinkFrames = 20;
  std::int32_t gestureFrames = 12;
  std::int32_t dragFramesPerSegment = 4;
  // Turns of one showing at most; an answer that never ends is unanswerable.
  std::int32_t maxTurns = 2000;

  // One frame of the child on the current device.
  void Step();
  std::int32_t Answered() const { return _answered; }
  const std::optional<std::string>& Unanswerable() const { return _turns.Unanswerable(); }

 private:
  enum class Phase { Waiting, Thinking, Gesturing, Done };
  bool Take(std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> answer,
            Halcyra::Velmora::VelmoraActivityControllerBase& controller);
  void Perform(const Dedoreruz::Velmora::Answers::Gesture& gesture,
               Halcyra::Velmora::VelmoraActivityControllerBase& controller);

  Decision _decide;
  Report _report;
  Shown _shown;
  Phase _phase = Phase::Waiting;
  std::int32_t _frames = 0;
  std::int32_t _answered = 0;
  // Held weakly: a later controller may take a gone one's address.
  std::weak_ptr<Halcyra::Velmora::VelmoraActivityControllerBase> _showing;
  AnswerTurns _turns;
};

}  // namespace Lessons::Games::Demo
