// The scripted child (scripted_child.h).
#include <sstream>

#include "classroom/framework/testing/scripted_child.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/event_system.h"

namespace Tests::Classroom {

namespace {
// Joins the result names with commas for the report; an empty list gives an empty text.
std::string ResultsText(const std::vector<ResultType>& results) {
  std::string text;
  for (auto r : results) text += std::string(text.empty() ? "" : ",") + Halcyra::App::Classroom::Data::ToString(r);
  return text;
}
}  // namespace

// Builds one complete device: the device itself first, then its services, event system and a
// runner with a single task. The device is made in the initialiser list because the body needs it
// to open a scope.
ScriptedChildLesson::Seat::Seat(const std::string& name, const Options& options)
    : device([&] {
        auto deviceOptions = Eng::Testing::FixedStepOptions(name);
        deviceOptions.contentPath = options.contentPath;
        return deviceOptions;
      }()) {
  // Makes this device the current one for the rest of the constructor, so the services and scene
  // objects below land on it and not on the other seat's device.
  Eng::Device::Scope scope(device);
  service = InstallTestClassroomService(options.content);
  if (options.onDeviceReady) options.onDeviceReady();
  // The pointer reaches the activity's 2-D colliders through the event
  // system and the activity camera's raycaster.
  if (!Eng::EventSystem::Current()) {
    auto events = Eng::SceneObject::Create("EventSystem");
    events->AddComponent<Eng::EventSystem>();
  }
  auto data = std::make_shared<ClassroomActivityData>();
  data->Config = options.activityId;
  data->Properties = Halcyra::App::Classroom::Data::NewPropertyDictionary(true);
  for (const auto& [key, value] : options.properties) data->Properties->Set(key, value);
  runner = std::make_unique<TestLevelRunner>(std::vector<std::shared_ptr<ClassroomActivityData>>{data}, &log);
  // The hook outlives this constructor, so it captures a copy of the seed instead of a reference
  // to the options.
  const std::int32_t seed = options.seed;
  // Seeding just before Show discards any draws made during set-up, so both devices start the task
  // from the same point of the sequence.
  runner->beforeShow = [seed](ClassroomActivityBase&) { Eng::Device::Current().Random().InitState(seed); };
}

ScriptedChildLesson::ScriptedChildLesson(Options options) : _options(std::move(options)) {
  _pupil = std::make_unique<Seat>("pupil", _options);
  _teacher = std::make_unique<Seat>("teacher", _options);
}

// The runner is reset inside its device's scope because its destructor kills a pending glow check,
// which belongs to that device.
ScriptedChildLesson::~ScriptedChildLesson() {
  // Each device tears its scene down as the current device.
  for (Seat* seat : {_teacher.get(), _pupil.get()}) {
    if (!seat) continue;
    Eng::Device::Scope scope(seat->device);
    seat->runner.reset();
  }
}

// Steps the devices in turn, frame by frame, so neither gets more than one frame ahead here.
void ScriptedChildLesson::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    _pupil->device.StepFrame();
    _teacher->device.StepFrame();
  }
}

// Converts seconds to frames of 0.02 s, rounded to the nearest: 1 second gives 50 frames.
void ScriptedChildLesson::Advance(float seconds) {
  Step(static_cast<int>(seconds / 0.02f + 0.5f));
}

// Starts both runners, then steps until neither device is speaking. The default 12 seconds allow
// up to 600 frames; reaching the limit is not reported.
void ScriptedChildLesson::Start(float settleSeconds) {
  for (Seat* seat : {_pupil.get(), _teacher.get()}) {
    Eng::Device::Scope scope(seat->device);
    seat->runner->Start();
  }
  // The welcome and the explanation play before the child acts.
  const int frames = static_cast<int>(settleSeconds / 0.02f);
  for (int i = 0; i < frames; ++i) {
    Step(1);
    bool speaking = false;
    for (Seat* seat : {_pupil.get(), _teacher.get()}) {
      Eng::Device::Scope scope(seat->device);
      speaking = speaking || ClassroomActivityBase::CurrentAudioInfoIsPlaying();
    }
    // Silence is ignored at first, because speech may not have begun yet. The earliest exit is at
    // i = 11, after 12 frames.
    if (!speaking && i > 10) break;
  }
}

// Plays the gestures on one device and steps that device alone, so Answer calls it for both seats
// with the same list. The seat's runner must have a current activity.
void ScriptedChildLesson::Tap(Seat& seat, const std::vector<Gesture>& steps) {
  Eng::Device::Scope scope(seat.device);
  auto& activity = *seat.runner->CurrentActivity();
  const auto& camera = activity.Camera();
  for (const auto& step : steps) {
    if (step.button != Halcyra::App::Classroom::Answers::LevelButton::None) {
      Halcyra::App::Classroom::Answers::PressLevelButton(activity, step.button);
      // The level screen answers a press with a short animation (a popup
      // opens or fades): the child looks again a gesture's time later.
      for (int frame = 0; frame < 12; ++frame) seat.device.StepFrame();
      continue;
    }
    std::vector<Eng::Vector2> screen;
    for (const auto& world : step.path) {
      // Paths are in world coordinates and pointer input is in screen coordinates. Without a
      // camera the points are used as they are.
      const Eng::Vector3 p = camera ? camera->WorldToScreenPoint(world) : world;
      screen.emplace_back(p.x, p.y);
    }
    // One point is a tap and several are a drag; an empty path sends no input but still takes a
    // frame below.
    if (screen.size() == 1)
      Eng::SimulatedInput::Tap(screen[0].x, screen[0].y);
    else if (screen.size() > 1)
      Eng::SimulatedInput::Drag(screen, 5);
    // Each gesture lands before the next one is scripted.
    while (Eng::SimulatedInput::Pending() > 0) seat.device.StepFrame();
    seat.device.StepFrame();
  }
}

// Asks the pupil's activity for gestures turn by turn and plays them on both devices. Gives false
// when a turn finds no answer; gestures from earlier turns stay played, and the devices still
// settle.
bool ScriptedChildLesson::Answer(bool right) {
  bool answered = true;
  // The activity's answer turn by turn (the test's gestures in one turn).
  for (int turn = 0; turn < 400; ++turn) {
    std::optional<ChildAnswer> answer;
    {
      // This scope closes before Tap, which opens its own for each seat.
      Eng::Device::Scope scope(_pupil->device);
      auto& activity = *_pupil->runner->CurrentActivity();
      if (_options.answer)
        answer = ChildAnswer{_options.answer(activity, right), {}, false};
      else
        answer = ChildAnswers::Answer(activity, right);
    }
    if (!answer) {
      answered = false;
      break;
    }
    // The mirror: the playing device's gestures replayed on the watcher.
    Tap(*_pupil, answer->gestures);
    Tap(*_teacher, answer->gestures);
    if (!answer->more) break;
    // A turn that only waits looks again a moment later.
    if (answer->gestures.empty()) Step(12);
  }
  // Both devices settle (drops and glides end).
  Advance(1.0f);
  return answered;
}

// Accepts on both devices and waits for each runner to record a result. Up to 20 seconds, or 1000
// frames, by default.
bool ScriptedChildLesson::AcceptAndWait(float maxSeconds) {
  // The lists grow with every accept, so the sizes before this one show when a new result arrives.
  // They are read before Accept in case a callback comes at once.
  std::size_t pupilBefore = _pupil->runner->AcceptResults().size();
  std::size_t teacherBefore = _teacher->runner->AcceptResults().size();
  for (Seat* seat : {_pupil.get(), _teacher.get()}) {
    Eng::Device::Scope scope(seat->device);
    seat->runner->Accept();
  }
  const int frames = static_cast<int>(maxSeconds / 0.02f);
  for (int i = 0; i < frames; ++i) {
    if (_pupil->runner->AcceptResults().size() > pupilBefore &&
        _teacher->runner->AcceptResults().size() > teacherBefore)
      return true;
    Step(1);
  }
  return false;
}

// Needs a current activity. Play reads the state before accepting, because finishing the last task
// clears the runner's activity.
std::string ScriptedChildLesson::PupilState() {
  if (!_options.state) return {};
  Eng::Device::Scope scope(_pupil->device);
  return _options.state(*_pupil->runner->CurrentActivity());
}

std::string ScriptedChildLesson::TeacherState() {
  if (!_options.state) return {};
  Eng::Device::Scope scope(_teacher->device);
  return _options.state(*_teacher->runner->CurrentActivity());
}

// Runs the whole lesson and compares the devices at three points: the task before the answer, the
// state after it, and the recorded results.
bool ScriptedChildLesson::Play(Options options, bool right, std::string* report,
                               std::vector<ResultType>* results) {
  ScriptedChildLesson lesson(std::move(options));
  lesson.Start();
  const std::string taskPupil = lesson.PupilState(), taskTeacher = lesson.TeacherState();
  const bool answered = lesson.Answer(right);
  const std::string pupilState = lesson.PupilState(), teacherState = lesson.TeacherState();
  const bool called = lesson.AcceptAndWait();
  const auto& pupil = lesson.Pupil().runner->AcceptResults();
  const auto& teacher = lesson.Teacher().runner->AcceptResults();
  // Copied out because the lesson and its runners are destroyed on return.
  if (results) *results = pupil;
  std::ostringstream text;
  text << "task pupil [" << taskPupil << "] teacher [" << taskTeacher << "]; answer pupil [" << pupilState
       << "] teacher [" << teacherState << "]; results pupil " << ResultsText(pupil) << " teacher "
       << ResultsText(teacher) << (called ? "" : "; accept did not call back") << (answered ? "" : "; the child found no answer");
  if (report) *report = text.str();
  // True means the devices agree, not that the answer was judged as intended: if both record
  // Failed for a right answer, this still holds, so a test checks the results too. Without a
  // StateText the state texts are empty and compare equal.
  return answered && called && pupil == teacher && pupilState == teacherState && taskPupil == taskTeacher;
}

}  // namespace Tests::Classroom
