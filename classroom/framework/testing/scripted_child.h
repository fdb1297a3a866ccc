#pragma once
// The scripted child: plays one activity of a lesson on a teacher's and a
// pupil's device side by side, answers right or wrong through injected
// pointer input on the playing (pupil's) device, accepts, and reports what
// each device recorded, so a test can check that both agree.
//
// Both devices get the same task data and seed their shared generator with
// the lesson's seed right before each show, as the online lesson does, so
// they build the same task. The watching device mirrors the playing one:
// until the activity state synchroniser drives it, the mirror replays the
// playing device's pointer script on the watcher (both devices then judge
// the same input on the same task; nothing else crosses between them).
//
// The child answers with the activity's own answer (the one the lesson
// demo's child gives, from the device's child answers: see
// classroom/framework/answers/child_answers.h), turn by turn; a test that
// plants a particular move gives its own gestures instead. Optionally a
// text of the state that must be mirrored (the child's choice, say).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classroom/framework/answers/child_answers.h"
#include "classroom/framework/testing/classroom_test_support.h"
#include "platform/engine/device/device.h"
#include "platform/engine/math/vector3.h"

namespace Tests::Classroom {

using Halcyra::App::Classroom::Answers::ChildAnswer;
using Halcyra::App::Classroom::Answers::ChildAnswers;
using Halcyra::App::Classroom::Answers::Gesture;

class ScriptedChildLesson {
 public:
  // A test's own gestures for a right or a wrong answer (a planted move).
  using AnswerScript = std::function<std::vector<Gesture>(ClassroomActivityBase& activity, bool right)>;
  using StateText = std::function<std::string(ClassroomActivityBase& activity)>;

  struct Options {
    // The descriptor name the task's Config names.
    std::string activityId;
    std::int32_t seed = 1;
    // Task properties (name, value), in order.
    std::vector<std::pair<std::string, std::string>> properties;
    // The content root of both devices and where the classroom content is.
    std::filesystem::path contentPath;
    TestContent content;
    // Empty: the activity's own answer.
    AnswerScript answer;
    StateText state;
    // Extra set-up on each device after its services (registrations).
    std::function<void()> onDeviceReady;
  };

  explicit ScriptedChildLesson(Options options);
  ~ScriptedChildLesson();

  // One device of the lesson with its service and runner.
  struct Seat {
    Seat(const std::string& name, const Options& options);
    Eng::Device device;
    std::shared_ptr<TestClassroomService> service;
    std::unique_ptr<TestLevelRunner> runner;
    CallLog log;
  };
  Seat& Pupil() { return *_pupil; }
  Seat& Teacher() { return *_teacher; }

  // Shows the activity on both devices and steps until its welcome and
  // explanation are over (at most `settleSeconds`).
  void Start(float settleSeconds = 12.0f);
  // The child's answer on the pupil's device, mirrored on the teacher's;
  // false when the activity's answer found none.
  bool Answer(bool right);
  // Accept on both devices, then steps until both runners called back (at
  // most `maxSeconds`); false when one did not.
  bool AcceptAndWait(float maxSeconds = 20.0f);
  // Steps both devices the same number of frames.
  void Step(int frames);
  void Advance(float seconds);
  // The state text of each device's activity (empty without a StateText).
  std::string PupilState();
  std::string TeacherState();

  // The whole script: start, answer, accept; true when both devices
  // recorded the same results and mirrored the same state. The details go
  // to `report`.
  static bool Play(Options options, bool right, std::string* report = nullptr,
                   std::vector<ResultType>* results = nullptr);

 private:
  void Tap(Seat& seat, const std::vector<Gesture>& steps);
  Options _options;
  std::unique_ptr<Seat> _pupil;
  std::unique_ptr<Seat> _teacher;
};

}  // namespace Tests::Classroom
