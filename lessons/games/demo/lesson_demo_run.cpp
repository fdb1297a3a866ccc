/*
 * Runs whole lessons as devices in one process and judges how they ended. The constructor starts
 * one teacher device per lesson, and Step advances the room harness by a frame, steps each
 * participant on its own device and starts a lesson's pupils when its teacher has a link. The list
 * of seats ties these together: a seat holds a participant and the index of its device in the
 * harness. Anything that reads device state first enters that device's scope. When Step returns
 * false, Outcome gathers a summary per device and FindProblems compares them, so Outcome belongs
 * after the run.
 */
#include "lessons/games/demo/lesson_demo_run.h"

#include <algorithm>
#include <set>

#include "lessons/games/lesson_games_setup.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/startup/dedoreruz_specific_config.h"
#include "platform/engine/assets/content_pack.h"
#include "platform/engine/device/application_state.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/scene.h"
#include "platform/room/room_client.h"
#include "platform/runtime/exceptions.h"

namespace Lessons::Games::Demo {

namespace {

constexpr const char* kTeacherAddress = "lessons://app/?playerType=TEACHER";

}  // namespace

// The path is worked out once, through a short-lived probe device, and made absolute so a later
// change of working directory does not move it.
std::filesystem::path DemoContentPath() {
  static const std::filesystem::path root = [] {
    Eng::Device probe;
    return std::filesystem::absolute(probe.ContentPath() / "Dedoreruz");
  }();
  return root;
}

// The pack is built at the first call and shared by the devices of every InProcessDemo, so the
// content is indexed once per process.
std::shared_ptr<const Eng::ContentPack> DemoContentPack() {
  static const auto pack = std::make_shared<const Eng::ContentPack>(DemoContentPath());
  return pack;
}

// Must run inside the scope of the device being started, since the content path is taken from the
// current device. The library is installed before the caller's own registrations, and the
// catalogue address and launch address are in place before the scene is loaded.
void StartDemoDevice(const std::string& launchAddress, const std::function<void()>& registerMore) {
  InstallLessonGames();
  if (registerMore) registerMore();
  auto* config = Dedoreruz::AppContext::SpecificConfig();
  if (!config) throw System::InvalidOperationException("The content has no environment configuration.");
  // The catalogue comes from the pack's own file (no catalogue server here).
  const std::string catalogue = "file://" + (Eng::Device::Current().ContentPath() / "Catalogue" / "Config.csv").string();
  // The members are looked up by their text names, so renaming one in the config class breaks this
  // at run time and not at compile time.
  for (const char* field : {"_classroomConfigOnlineUrl", "_classroomConfigOnlineUrlTest"})
    System::TypeOf<Dedoreruz::DedoreruzSpecificConfig>().FindMember(field)->SetValue(config, std::any(catalogue));
  Eng::ApplicationState::SetAbsoluteURL(launchAddress);
  Eng::SceneManager::LoadScene("Scenes/Start");
}

std::string PupilName(std::int32_t lesson, std::int32_t k) {
  return "pupil " + std::to_string(lesson) + (k > 1 ? "." + std::to_string(k) : std::string());
}

// Reports the first failed device in list order; who keeps its old value when the answer is false.
bool LessonFailed(const std::vector<DeviceSummary>& devices, std::int32_t lesson, std::string* who) {
  for (const auto& device : devices)
    if (device.Lesson == lesson && device.Failure) {
      if (who) *who = device.Name;
      return true;
    }
  return false;
}

// Works in three passes: each device alone, then each pupil against its teacher's results and
// answers, then against its teacher's digests. The first chain adds at most one line per device
// (failed, stopped, hangs or wrong count), while the digest and text checks can add theirs on top.
// A levels of 0 turns the count check off.
std::vector<std::string> FindProblems(const std::vector<DeviceSummary>& devices, std::size_t levels) {
  std::vector<std::string> problems;
  for (const auto& device : devices) {
    std::string failed;
    if (device.Failure) {
      problems.push_back(device.Name + " failed: " + *device.Failure);
    } else if (!device.Finished && LessonFailed(devices, device.Lesson, &failed)) {
      // The condition above has filled in the name of the failed partner, so the reader is pointed
      // to the cause and this device is not listed as hanging.
      problems.push_back(device.Name + " stopped: " + failed + " of its lesson failed");
    } else if (!device.Finished) {
      problems.push_back(device.Name + " hangs: waiting for " + device.Waiting +
                         (device.State.empty() ? "" : " (state " + device.State + ")"));
    } else if (levels && device.Results.size() != levels) {
      problems.push_back(device.Name + " has " + std::to_string(device.Results.size()) + " results of " +
                         std::to_string(levels));
    }
    // Every judged answer is an accept whose activity digest the device
    // recorded first: a shorter list leaves accepts uncompared.
    std::size_t accepts = 0;
    for (const auto& level : device.Levels) accepts += level.Judged.size();
    if (device.Digests.size() < accepts)
      problems.push_back(device.Name + " recorded " + std::to_string(device.Digests.size()) +
                         " activity digests for its " + std::to_string(accepts) + " accepts");
    if (!device.EmptyTexts.empty()) {
      std::string keys;
      for (const auto& key : device.EmptyTexts) keys += (keys.empty() ? "" : ", ") + key;
      problems.push_back(device.Name + " showed texts its language has no text for: " + keys);
    }
  }
  for (const auto& pupil : devices) {
    if (pupil.Role != DemoParticipant::Role::Pupil) continue;
    for (const auto& teacher : devices) {
      if (teacher.Role != DemoParticipant::Role::Teacher || teacher.Lesson != pupil.Lesson) continue;
      auto join = [](const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& line : lines) text += (text.empty() ? "" : " | ") + line;
        return text.empty() ? std::string("none") : text;
      };
      // The lists must match line by line, in order and in length, so a pupil one level short of
      // its teacher already disagrees.
      if (teacher.Results != pupil.Results) {
        problems.push_back(pupil.Name + " disagrees with " + teacher.Name + ": " + join(pupil.Results) + " vs " +
                           join(teacher.Results));
        // With different results the answers on the way are not compared, which keeps it to one
        // line for the pair.
        continue;
      }
      // The same results; the answers judged on the way, level by level.
      for (std::size_t i = 0; i < pupil.Levels.size() && i < teacher.Levels.size(); ++i) {
        if (pupil.Levels[i].SameAnswers(teacher.Levels[i])) continue;
        auto answers = [&join](const LevelRecord& level) {
          auto texts = [](const std::vector<Judgement>& list) {
            std::vector<std::string> lines;
            for (const auto& j : list)
              lines.push_back(std::string(Halcyra::App::Classroom::Data::ToString(j.Result)) +
                              (j.Details.empty() ? "" : ": " + j.Details));
            return lines;
          };
          return "judged " + join(texts(level.Judged)) + "; kept " + join(texts(level.Results));
        };
        problems.push_back(pupil.Name + " disagrees with " + teacher.Name + " on the answers judged in " +
                           pupil.Levels[i].Card + " " + pupil.Levels[i].Detail + ": " + answers(pupil.Levels[i]) +
                           " vs " + answers(teacher.Levels[i]));
        // Only the first level that differs is named for a pair.
        break;
      }
    }
  }
  for (const auto& pupil : devices) {
    if (pupil.Role != DemoParticipant::Role::Pupil) continue;
    for (const auto& teacher : devices) {
      if (teacher.Role != DemoParticipant::Role::Teacher || teacher.Lesson != pupil.Lesson) continue;
      // Accepts are paired by position, over the part both devices have: with 5 and 3 digests the
      // first 3 are compared.
      const std::size_t accepts = std::min(pupil.Digests.size(), teacher.Digests.size());
      for (std::size_t i = 0; i < accepts; ++i) {
        const auto& p = pupil.Digests[i];
        const auto& t = teacher.Digests[i];
        if (auto difference = Dedoreruz::Classroom::StateDigest::FirstDifference(p.Digest, t.Digest)) {
          problems.push_back(pupil.Name + " and " + teacher.Name + " judged different copies at accept " +
                             std::to_string(i + 1) + " (" + p.Activity + ", frames " + std::to_string(p.Frame) + " and " +
                             std::to_string(t.Frame) + "): " + Dedoreruz::Classroom::StateDigest::Describe(*difference));
          // Stops at the first accept that differs, as later ones may only carry the same
          // difference on.
          break;
        }
      }
    }
  }
  return problems;
}

// ------------------------------------------------------------------ in process

// A lesson's two activity digests and how long each has not changed.
struct InProcessDemo::Rest {
  Dedoreruz::Classroom::StateDigest Pupil, Teacher;
  std::int32_t PupilFrames = 0, TeacherFrames = 0;
  // Set once the present rest has been compared, so a pair that stays still is not compared again
  // every frame; a change on either side clears it.
  bool Compared = false;
  // Differences reported for the lesson over the whole run; it survives the resets of the other
  // fields.
  std::int32_t Reported = 0;
};

// Device is the index in the harness. PupilStarted is used on a teacher's seat and makes its link
// start the pupils only once.
struct InProcessDemo::Seat {
  std::size_t Device = 0;
  std::int32_t Lesson = 0;
  std::unique_ptr<DemoParticipant> Participant;
  bool PupilStarted = false;
};

InProcessDemo::InProcessDemo(DemoRunOptions options)
    : _options(std::move(options)), _harness([] {
        Net::RoomHarness::Options harness;
        harness.contentPath = DemoContentPath();
        harness.contentPack = DemoContentPack();
        return harness;
      }()) {
  // The limit is counted at 60 frames a second: 1200 seconds give 72000 frames.
  _maxFrames = static_cast<std::int64_t>(_options.MaxSeconds * 60.0);
  if (_options.Behind) {
    _behind.emplace(*_options.Behind);
    // At rest means the device behind has had its last burst.
    if (_options.Behind->BurstFrames > 1) _options.RestFrames += _options.Behind->BurstFrames;
  }
  // Only teachers start here, so they take device indices 0 to Lessons - 1 and pupils get the ones
  // after; DeviceBehind counts in this order.
  for (std::int32_t lesson = 1; lesson <= _options.Lessons; ++lesson)
    StartDevice("teacher " + std::to_string(lesson), DemoParticipant::Role::Teacher, lesson, kTeacherAddress);
}

// Defined here because destroying the lists of Seat and Rest pointers needs both types complete,
// and the header only declares them.
InProcessDemo::~InProcessDemo() = default;

// Adds a device with its seat and brings it to its first scene; returns the device index. The
// start ticks grow by 7919 per device index, so no two devices of one run start on the same tick,
// and each step of Seed moves all of them by 100,070,000,000 ticks.
std::size_t InProcessDemo::StartDevice(const std::string& name, DemoParticipant::Role role, std::int32_t lesson,
                                       const std::string& address) {
  auto& device = _harness.AddDevice(name);
  auto seat = std::make_unique<Seat>();
  seat->Device = _harness.Count() - 1;
  seat->Lesson = lesson;
  seat->Participant = std::make_unique<DemoParticipant>(name, role, _options.Plan);
  // The seed moves every clock: the teachers' seeds are read from them.
  device.Clock().SetStartTicks(Eng::DeviceClock::kDefaultStartTicks +
                               static_cast<std::int64_t>(_options.Seed) * 10'007 * 10'000'000 +
                               static_cast<std::int64_t>(seat->Device) * 7'919);
  {
    // The generator seed, the nickname and the start-up all act on this device. Each device of a
    // run gets the same generator seed.
    Eng::Device::Scope scope(device);
    Eng::Random::InitState(_options.Seed);
    Net::RoomClient::Of(device).SetNickName(name);
    StartDemoDevice(address, _options.Register);
  }
  _participants.push_back(std::move(seat));
  return _participants.back()->Device;
}

// The odd multiplier gives every seed its own starting state, spread far apart for neighbouring
// seeds; the product wraps as unsigned arithmetic does.
BehindSchedule::BehindSchedule(DeviceBehind behind)
    : _behind(behind), _draws(behind.Seed * 0x9E3779B97F4A7C15ULL + 1) {}

// With BurstFrames 4, frames 0, 1 and 2 get 2, 1 and 0 extra and are all due at frame 2; frames 3
// to 6 get 3, 2, 1 and 0 and are all due at frame 6. A burst of 1 or less holds nothing back.
int BehindSchedule::ExtraLatency(std::int64_t globalFrame) const {
  const std::int32_t burst = _behind.BurstFrames;
  if (burst <= 1) return 0;
  return static_cast<int>(burst - 1 - (globalFrame + 1) % burst);
}

// Adds to a pause already running; a negative count adds nothing.
void BehindSchedule::PauseFor(std::int32_t frames) { _pauseLeft += std::max(frames, 0); }

// A pause in progress comes first, whether asked for or drawn, so PauseFor also works when
// PauseFrames is 0.
bool BehindSchedule::Steps() {
  if (_pauseLeft > 0) {
    --_pauseLeft;
    ++_paused;
    return false;
  }
  if (_behind.PauseFrames <= 0) return true;
  // 0..bound, from the seed's own sequence (the same on every platform).
  const auto draw = [this](std::int32_t bound) {
    // A linear congruential step that wraps at 64 bits. The result is taken from the upper bits
    // because the low bits of such a generator repeat in short cycles.
    _draws = _draws * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::int32_t>((_draws >> 33) % (static_cast<std::uint64_t>(std::max(bound, 0)) + 1));
  };
  // A _runLeft of -1 means no run has been drawn. If 3 is drawn, three calls return true and the
  // fourth finds 0 and begins the pause; a drawn 0 pauses at once.
  if (_runLeft < 0) _runLeft = draw(_behind.PauseEvery);
  if (_runLeft > 0) {
    --_runLeft;
    return true;
  }
  // The run is over: a pause of 1 to PauseFrames frames, this one included.
  _pauseLeft = draw(_behind.PauseFrames - 1);
  // Back to undrawn, so the first call after the pause draws a new run.
  _runLeft = -1;
  ++_paused;
  return false;
}

// The harness moves first, then the participants act on what the frame brought. Whether anything
// is still running is worked out afresh each frame from devices that are neither finished nor
// failed and whose lesson has no failure.
bool InProcessDemo::Step() {
  bool behindSteps = true;
  // The device count stands for no device behind. An index not yet started, such as a pupil's
  // before its link is out, is also left alone, and its schedule does not advance.
  const std::size_t behind = _behind ? _behind->Behind().Device : _harness.Count();
  if (behind < _harness.Count()) {
    _harness.Transport(behind).SetExtraLatency(_behind->ExtraLatency(_harness.Frame()));
    // Asked once and kept, because the result is used for the harness and again for the seats, and
    // each call to Steps uses up a frame of the schedule.
    behindSteps = _behind->Steps();
  }
  const auto steps = [&](std::size_t device) { return behindSteps || device != behind; };
  // The global frame, with the device behind left out while it pauses.
  _harness.StepFrame(steps);
  ++_frames;
  bool running = false;
  // Counted before the loop, since StartDevice appends to the list inside it; new pupils take
  // their first step in the next frame. The seats are held by pointer, so the reference to the
  // current one survives the list growing.
  const std::size_t seats = _participants.size();
  // A lesson one of whose devices failed does not go on.
  std::set<std::int32_t> failed;
  // Collected before anyone steps, so a failure in this frame stops its lesson partners from
  // counting as running in the next.
  for (const auto& seat : _participants)
    if (seat->Participant->Failure()) failed.insert(seat->Lesson);
  for (std::size_t i = 0; i < seats; ++i) {
    auto& seat = *_participants[i];
    if (!steps(seat.Device)) {
      // A paused device still counts as running; otherwise the run could end in the middle of its
      // pause.
      if (!seat.Participant->Finished() && !seat.Participant->Failure() && !failed.count(seat.Lesson)) running = true;
      continue;
    }
    {
      Eng::Device::Scope scope(_harness.Device(seat.Device));
      seat.Participant->Step();
    }
    auto& participant = *seat.Participant;
    if (participant.GetRole() == DemoParticipant::Role::Teacher) {
      // The class: the pupil that has recorded the fewest levels.
      std::optional<std::size_t> fewest;
      // With pupils at 2 and 1 results the teacher is told 1. StepGameLesson holds the teacher at
      // the victory view while this is below its own count, so the slowest pupil sets the pace.
      for (const auto& other : _participants)
        if (other->Lesson == seat.Lesson && other->Participant->GetRole() == DemoParticipant::Role::Pupil)
          fewest = std::min(fewest.value_or(other->Participant->Results().size()), other->Participant->Results().size());
      if (fewest) participant.SetPupilResults(*fewest);
    }
    if (!participant.Finished() && !participant.Failure() && !failed.count(seat.Lesson)) running = true;
    // The pupils open the teacher's link once there is one.
    if (participant.GetRole() == DemoParticipant::Role::Teacher && !_options.Plan.TeacherAlone && !seat.PupilStarted &&
        participant.Link()) {
      seat.PupilStarted = true;
      const std::string link = *participant.Link();
      const std::int32_t lesson = seat.Lesson;
      for (std::int32_t k = 1; k <= PupilsOf(_options.Plan.Kind); ++k)
        StartDevice(PupilName(lesson, k), DemoParticipant::Role::Pupil, lesson, link);
      // The pupils just added lie beyond this loop's count, so they are reported as running here.
      running = true;
    }
  }
  if (_options.CompareAtRest && _options.Plan.Kind == LessonKind::Classroom) CompareAtRest();
  // Stopping at the time limit leaves unfinished devices, which FindProblems then lists as hanging
  // or stopped.
  return running && _frames < _maxFrames;
}

// Follows one teacher and one pupil per lesson and compares their activity digests once both have
// stood still long enough. It has to run once per global frame, since the rest is measured by
// counting calls.
void InProcessDemo::CompareAtRest() {
  for (std::int32_t lesson = 1; lesson <= _options.Lessons; ++lesson) {
    const Seat* teacher = nullptr;
    const Seat* pupil = nullptr;
    for (const auto& seat : _participants)
      if (seat->Lesson == lesson)
        (seat->Participant->GetRole() == DemoParticipant::Role::Pupil ? pupil : teacher) = seat.get();
    if (!teacher || !pupil) continue;
    // Lessons count from 1 and the list from 0; the entries are created when a lesson first has
    // both devices.
    if (_rests.size() < static_cast<std::size_t>(lesson)) _rests.resize(static_cast<std::size_t>(lesson));
    auto& rest = _rests[static_cast<std::size_t>(lesson - 1)];
    if (!rest) rest = std::make_unique<Rest>();
    // The current activity is looked up in the seat's own device scope. No activity, or one whose
    // owner is inactive, gives no digest.
    auto digestOn = [&](const Seat& seat) -> std::optional<Dedoreruz::Classroom::StateDigest> {
      Eng::Device::Scope scope(_harness.Device(seat.Device));
      auto activity = CurrentActivity();
      if (!activity || !activity->Owner()->ActiveInHierarchy()) return std::nullopt;
      return activity->Digest();
    };
    auto p = digestOn(*pupil);
    auto t = digestOn(*teacher);
    // With nothing to compare on one side the rest begins again from empty digests; only the
    // report count is carried over, so the limit per lesson holds.
    if (!p || !t) {
      *rest = Rest{{}, {}, 0, 0, false, rest->Reported};
      continue;
    }
    // Counts the frames in a row with an unchanged digest and returns true when it has just
    // changed. With RestFrames 30, a change sets 0 and the thirtieth equal digest after it reaches
    // the limit.
    auto settle = [](Dedoreruz::Classroom::StateDigest& last, std::int32_t& frames, Dedoreruz::Classroom::StateDigest now) {
      frames = now == last ? frames + 1 : 0;
      last = std::move(now);
      return frames == 0;
    };
    // Both settle every frame (neither call may be skipped).
    const bool pupilMoved = settle(rest->Pupil, rest->PupilFrames, std::move(*p));
    const bool teacherMoved = settle(rest->Teacher, rest->TeacherFrames, std::move(*t));
    if (pupilMoved || teacherMoved) rest->Compared = false;
    if (rest->Compared || rest->PupilFrames < _options.RestFrames || rest->TeacherFrames < _options.RestFrames) continue;
    // Marked even when the digests agree, so the same rest is not looked at again.
    rest->Compared = true;
    auto difference = Dedoreruz::Classroom::StateDigest::FirstDifference(rest->Pupil, rest->Teacher);
    // A few differences per lesson name the fault; more would repeat it.
    if (!difference || rest->Reported >= 3) continue;
    ++rest->Reported;
    _restProblems.push_back(pupil->Participant->Name() + " and " + teacher->Participant->Name() +
                            " differ at rest at frame " + std::to_string(_frames) + ": " +
                            Dedoreruz::Classroom::StateDigest::Describe(*difference));
  }
}

void InProcessDemo::Run() {
  while (Step()) {
  }
}

// Reads each participant and its device into a summary, then judges them together.
DemoOutcome InProcessDemo::Outcome() {
  DemoOutcome outcome;
  outcome.Frames = _frames;
  std::size_t levels = 0;
  for (auto& seat : _participants) {
    auto& participant = *seat->Participant;
    DeviceSummary summary;
    summary.Name = participant.Name();
    summary.Role = participant.GetRole();
    summary.Lesson = seat->Lesson;
    summary.Finished = participant.Finished();
    summary.Failure = participant.Failure();
    summary.Waiting = participant.Waiting();
    summary.Transcript = participant.Transcript();
    summary.Results = participant.Results();
    summary.Levels = participant.Levels();
    summary.EmptyTexts = participant.EmptyTexts();
    {
      // The accept digests and the state machine are those of the current device, so both are read
      // in this seat's scope.
      Eng::Device::Scope scope(_harness.Device(seat->Device));
      summary.Digests = Dedoreruz::Classroom::AcceptDigests::Current();
      if (const auto& state = ::Lessons::AppController::SMachine().State()) summary.State = System::TypeNameOf(*state);
    }
    // Every device is measured against the largest plan among them; if all report 0, the count
    // check is off.
    levels = std::max(levels, participant.PlannedLevels());
    outcome.Devices.push_back(std::move(summary));
  }
  // Lesson by lesson, the teacher first.
  std::stable_sort(outcome.Devices.begin(), outcome.Devices.end(), [](const auto& a, const auto& b) {
    // The order within a lesson follows the declared order of Role. The sort is stable, so pupils
    // of one lesson stay in the order they were started.
    return a.Lesson != b.Lesson ? a.Lesson < b.Lesson : a.Role < b.Role;
  });
  for (std::int32_t lesson = 1; lesson <= _options.Lessons; ++lesson) {
    const bool hasPupil = std::any_of(outcome.Devices.begin(), outcome.Devices.end(), [lesson](const auto& d) {
      return d.Lesson == lesson && d.Role == DemoParticipant::Role::Pupil;
    });
    // The comparisons in FindProblems work on pairs and would pass over a lesson without a pupil,
    // so it is reported here.
    if (!_options.Plan.TeacherAlone && !hasPupil)
      outcome.Problems.push_back("pupil " + std::to_string(lesson) + " never started: its teacher gave no lesson link");
  }
  auto problems = FindProblems(outcome.Devices, levels);
  outcome.Problems.insert(outcome.Problems.end(), problems.begin(), problems.end());
  outcome.Problems.insert(outcome.Problems.end(), _restProblems.begin(), _restProblems.end());
  return outcome;
}

}  // namespace Lessons::Games::Demo
