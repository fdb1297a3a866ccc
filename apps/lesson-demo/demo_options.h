#pragma once
// The command line of lesson-demo and lesson-client: the options both take
// (what to play, how the child answers, the seed), declared once.
#include <cstdint>
#include <string>
#include <vector>

#include "apps/common/command_line.h"
#include "classroom/activities/classroom_activities_types.h"
#include "lessons/games/demo/demo_catalogue.h"
#include "lessons/games/demo/lesson_demo.h"
#include "velmora/english/english_activities.h"

namespace Demo {

using Lessons::Games::Demo::AnswerMode;

// The default lesson: a newcomer's first view of the classroom catalogue,
// short, with right and wrong answers (mixed: right, wrong, right, ... by
// level): the ten frame (its two difficulties), an assessment answered
// right and one answered wrong, the rods.
inline const std::vector<std::string>& ShortLesson() {
  static const std::vector<std::string> cards{"MathChooseTenFrameVoiceNumber", "MathPreassesmentAmountDigit",
                                              "MathSummativeChoosePlateWithAmount", "MathCuisenaireRodsCarChooseRod"};
  return cards;
}

// What the programs register on every device before its start-up: the
// classroom activities and the partner course's kinds, with the child's
// answers to each.
inline void RegisterEveryKind() {
  Halcyra::App::Classroom::Activities::RegisterActivitiesWithAnswers();
  Halcyra::Velmora::RegisterVelmoraActivitiesWithAnswers();
}

// What a lesson of the kind plays when no --activity is given: the short
// classroom lesson, or every built activity of the partner course.
inline std::vector<std::string> DefaultActivities(const Lessons::Games::Demo::DemoLessonKind& kind) {
  if (kind.CourseActivities) return {"all"};
  return ShortLesson();
}

struct Options {
  std::string lesson = Lessons::Games::Demo::DemoLessonKinds().front().Name;
  // Empty until given: the lesson kind's default then (DefaultActivities).
  std::vector<std::string> activities;
  std::int32_t seed = 1;
  AnswerMode answers = AnswerMode::Mixed;
  // lesson-demo only
  std::int32_t lessons = 1;
  bool processes = false;
  bool list = false;
  // lesson-client only
  std::string address;
  std::string name;
  std::uint16_t port = 0;
};

inline const std::vector<Apps::Choice<AnswerMode>>& AnswerChoices() {
  static const std::vector<Apps::Choice<AnswerMode>> choices{
      {"right", AnswerMode::Right}, {"wrong", AnswerMode::Wrong}, {"mixed", AnswerMode::Mixed}};
  return choices;
}

inline std::string AnswerModeName(AnswerMode mode) {
  for (const auto& choice : AnswerChoices())
    if (choice.value == mode) return choice.word;
  return "mixed";
}

inline std::string Joined(const std::vector<std::string>& words, const std::string& between) {
  std::string text;
  for (const auto& word : words) text += (text.empty() ? "" : between) + word;
  return text;
}

// --lesson, --activity, --seed and --answers.
inline void AddLessonOptions(CLI::App& app, Options& options) {
  std::vector<Apps::Choice<std::string>> kinds;
  std::string summaries;
  for (const auto& kind : Lessons::Games::Demo::DemoLessonKinds()) {
    kinds.push_back({kind.Name, kind.Name});
    summaries += "; " + kind.Name + ": " + kind.Summary;
  }
  Apps::AddChoice(app, "--lesson", options.lesson, kinds, "the kind of lesson to play" + summaries);
  app.add_option("--activity", options.activities,
                 "the catalogue cards to play, in turn, each with all its difficulties in turn; 'all' plays "
                 "every card of the lesson kind (--list shows them); default: classroom, a short lesson of " +
                     Joined(ShortLesson(), ", ") + "; partner, every built activity of the course")
      ->type_name("ID[,ID...]|all")
      ->delimiter(',');
  Apps::AddNumber(app, "--seed", options.seed, std::int32_t{0}, std::numeric_limits<std::int32_t>::max(),
                  "moves every device's clock and generator, and with them the tasks dealt", "S");
  Apps::AddChoice(app, "--answers", options.answers, AnswerChoices(),
                  "how the child answers: right, wrong, or mixed (right on the first, third, ... level, wrong on "
                  "the others); a child that may try again after a wrong answer answers right after three wrong "
                  "ones");
}

}  // namespace Demo
