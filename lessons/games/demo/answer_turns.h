#pragma once
// One showing's answer as a scripted child plays it, alike for the
// classroom's child and the partner lessons': the script's answer taken a
// turn at a time, the turn's gestures given out one at a time, and why the
// child stops when the script has no answer or the answer never ends.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "classroom/framework/answers/child_answers.h"

namespace Lessons::Games::Demo {

class AnswerTurns {
 public:
  using Report = std::function<void(const std::string& line)>;

  // A new showing, answered right or wrong.
  void Begin(bool right) {
    _right = right;
    _turns = 0;
  }
  bool Right() const { return _right; }

  // Takes the script's answer for the next turn of `activity` (its class
  // name; `known`: it registered an answer). False when there is none or
  // the turns are more than `maxTurns`: Unanswerable() then says why, and
  // the report hears it; otherwise the report hears the turn's description.
  bool Take(std::optional<Halcyra::App::Classroom::Answers::ChildAnswer> answer, const std::string& activity,
            bool known, std::int32_t maxTurns, const Report& report);
  // The turn's next gesture (none once all are given).
  const Halcyra::App::Classroom::Answers::Gesture* NextGesture();
  // The answer goes on with another turn.
  bool More() const { return _answer.more; }
  // The turn only waits: no gesture, a next turn to look for.
  bool OnlyWaits() const { return _answer.gestures.empty() && _answer.more; }
  const std::optional<std::string>& Unanswerable() const { return _unanswerable; }

 private:
  Halcyra::App::Classroom::Answers::ChildAnswer _answer;
  bool _right = true;
  std::int32_t _turns = 0;
  std::size_t _nextGesture = 0;
  std::optional<std::string> _unanswerable;
};

}  // namespace Lessons::Games::Demo
