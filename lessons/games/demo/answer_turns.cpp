/*
 * Takes a scripted answer turn by turn and hands out its gestures one by one, noting why the child
 * stops when a turn cannot be taken.
 */
#include "lessons/games/demo/answer_turns.h"

namespace Lessons::Games::Demo {

bool AnswerTurns::Take(std::optional<Halcyra::App::Classroom::Answers::ChildAnswer> answer,
                       const std::string& activity, bool known, std::int32_t maxTurns, const Report& report) {
  const std::string how = _right ? "right" : "wrong";
  // A missing answer ends the test before the count goes up; with maxTurns at 3, the fourth answer
  // is refused.
  if (!answer || ++_turns > maxTurns) {
    _unanswerable = "the child does not know how to answer " + activity + " " + how +
                    (!known  ? ": the activity registered no answer"
                     : answer ? ": no end after " + std::to_string(maxTurns) + " turns"
                              : "");
    if (report) report("cannot answer: " + *_unanswerable);
    return false;
  }
  _answer = std::move(*answer);
  if (report && !_answer.description.empty()) report(_answer.description + " (" + how + ")");
  _nextGesture = 0;
  return true;
}

// The pointer aims into _answer, so use it before the next Take replaces that.
const Halcyra::App::Classroom::Answers::Gesture* AnswerTurns::NextGesture() {
  return _nextGesture < _answer.gestures.size() ? &_answer.gestures[_nextGesture++] : nullptr;
}

}  // namespace Lessons::Games::Demo
