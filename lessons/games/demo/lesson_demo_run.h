#pragma once
// Whole classroom lessons side by side in one process: each lesson a
// teacher's device and its pupil's device (or the teacher alone) on the
// in-process room relay, a fixed frame step, the pupil started with the
// teacher's lesson link. The outcome names every device that did not end,
// failed or disagrees with its lesson partner.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lessons/games/classroom/online/accept_digests.h"
#include "lessons/games/demo/lesson_demo.h"
#include "platform/room/room_harness.h"

namespace Lessons::Games::Demo {

// A device whose frames run behind the others' (the tests' lagging and
// paused modes), in one process.
struct DeviceBehind {
  // The device, in the order they were started (0 the first teacher, then
  // its pupils once its link is out).
  std::size_t Device = 0;
  // Above 1: what the room sends it is held back and arrives in bursts,
  // everything of the last BurstFrames frames in one frame.
  std::int32_t BurstFrames = 0;
  // Above 0: its frames stop for 1 to PauseFrames frames after runs of 0 to
  // PauseEvery frames (drawn from Seed), while the room keeps delivering to
  // it; it takes what came at its next frame, its clock that much behind.
  std::int32_t PauseFrames = 0;
  std::int32_t PauseEvery = 0;
  std::uint64_t Seed = 1;
};

// When the device behind gets what the room sends it and when it steps,
// global frame by global frame.
class BehindSchedule {
 public:
  explicit BehindSchedule(DeviceBehind behind);
  const DeviceBehind& Behind() const { return _behind; }
  // The extra latency to give the device's deliveries before the global
  // frame (every delivery of a burst's window is due at the window's end;
  // the room keeps one link's order, so a later one is never earlier).
  int ExtraLatency(std::int64_t globalFrame) const;
  // Whether the device steps in the next global frame (call once a frame:
  // it draws the pauses).
  bool Steps();
  // The device's next `frames` frames do not step (a pause asked for, taken
  // before the drawn ones).
  void PauseFor(std::int32_t frames);
  // The frames it has not stepped so far.
  std::int64_t FramesPaused() const { return _paused; }

 private:
  DeviceBehind _behind;
  std::uint64_t _draws = 0;
  std::int32_t _pauseLeft = 0;
  std::int32_t _runLeft = -1;
  std::int64_t _paused = 0;
};

struct DemoRunOptions {
  std::int32_t Lessons = 1;
  DemoPlan Plan;
  // Varies the devices' clocks (the lessons' seeds come from the teachers'
  // clocks) and their generators.
  std::int32_t Seed = 1;
  // Device time after which a device that has not finished hangs (the
  // whole catalogue answered wrong takes longer than ten minutes).
  double MaxSeconds = 1200;
  // The program's own registrations (activity kinds, child answers), run
  // on every device before its start-up.
  std::function<void()> Register;
  // Besides the accepts, the pupil's and the teacher's activity digests are
  // compared whenever both have rested (no field changed) for RestFrames
  // frames: the watcher has applied every tick the player sent.
  bool CompareAtRest = false;
  std::int32_t RestFrames = 30;
  // A device behind the others, when any.
  std::optional<DeviceBehind> Behind;
};

// What one device did.
struct DeviceSummary {
  std::string Name;
  DemoParticipant::Role Role = DemoParticipant::Role::Teacher;
  std::int32_t Lesson = 0;
  bool Finished = false;
  std::optional<std::string> Failure;
  std::string Waiting;
  std::string State;
  std::vector<std::string> Transcript;
  std::vector<std::string> Results;
  std::vector<LevelRecord> Levels;
  std::vector<std::string> EmptyTexts;
  // The activity digest at each accept this device judged.
  std::vector<Dedoreruz::Classroom::AcceptDigest> Digests;
};

struct DemoOutcome {
  std::vector<DeviceSummary> Devices;
  // One line per device that hangs, failed or disagrees.
  std::vector<std::string> Problems;
  std::int64_t Frames = 0;
  bool Ok() const { return Problems.empty(); }
};

// The name of a lesson's k-th pupil ("pupil 2", then "pupil 2.2", ...).
std::string PupilName(std::int32_t lesson, std::int32_t k);
// Whether a device of the lesson failed (its name in who).
bool LessonFailed(const std::vector<DeviceSummary>& devices, std::int32_t lesson, std::string* who = nullptr);

// The problems of a set of devices: every device finished without failure
// (a device whose lesson partner failed is named as stopped), with as many
// results as the plan has levels (when known), every pupil with its
// teacher's levels (the same answers judged and results kept, level by
// level) and the same activity digests at every accept (the first field
// that differs is named; a device with fewer digests than accepts judged
// is named), and no device showed a text its language has none for.
std::vector<std::string> FindProblems(const std::vector<DeviceSummary>& devices, std::size_t levels);

class InProcessDemo {
 public:
  explicit InProcessDemo(DemoRunOptions options);
  ~InProcessDemo();

  // One global frame; false once every device has finished or failed, or
  // the time is up.
  bool Step();
  // Steps until Step is false.
  void Run();
  DemoOutcome Outcome();
  Net::RoomHarness& Harness() { return _harness; }
  std::size_t DeviceCount() const { return _participants.size(); }

 private:
  struct Seat;
  std::size_t StartDevice(const std::string& name, DemoParticipant::Role role, std::int32_t lesson,
                          const std::string& address);
  void CompareAtRest();
  struct Rest;
  DemoRunOptions _options;
  std::optional<BehindSchedule> _behind;
  Net::RoomHarness _harness;
  std::vector<std::unique_ptr<Seat>> _participants;
  std::int64_t _frames = 0;
  std::int64_t _maxFrames = 0;
  std::vector<std::unique_ptr<Rest>> _rests;
  std::vector<std::string> _restProblems;
};

// The application's content folder the demo's devices read, and its index
// with its parsed files, kept for the process: every lesson of every run
// reads the same read-only content.
std::filesystem::path DemoContentPath();
std::shared_ptr<const Eng::ContentPack> DemoContentPack();

// On the current device: this library installed, the program's
// registrations, the catalogue read from the content pack's own file, the
// launch address, and the first scene (its start-up runs in the next frame).
void StartDemoDevice(const std::string& launchAddress, const std::function<void()>& registerMore);

}  // namespace Lessons::Games::Demo
