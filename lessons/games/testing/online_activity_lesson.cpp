#include "lessons/games/testing/online_activity_lesson.h"

namespace Lessons::Games::Testing {

Demo::DemoOutcome PlayOnline(const OnlineActivityOptions& options) {
  Demo::DemoRunOptions run;
  run.Plan.Activity = options.Activity;
  run.Plan.Answers = options.Answers;
  run.Seed = options.Seed;
  run.Register = options.Register;
  run.CompareAtRest = true;
  run.MaxSeconds = options.MaxSeconds;
  Demo::InProcessDemo demo(run);
  while (demo.Step())
    if (options.OnTeacherFrame && demo.DeviceCount() > 0) {
      Eng::Device::Scope scope(demo.Harness().Device(0));
      options.OnTeacherFrame();
    }
  return demo.Outcome();
}

std::string ProblemsText(const Demo::DemoOutcome& outcome) {
  std::string text;
  for (const auto& problem : outcome.Problems) text += problem + "\n";
  return text;
}

}  // namespace Lessons::Games::Testing
