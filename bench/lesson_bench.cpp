// The whole classroom lesson's cost per device frame and its memory per
// device, with 1, 5 and 30 lessons side by side in one process (each lesson
// a teacher's device and its pupil's device on the in-process room relay,
// the lesson demo's scripted participants and child, the catalogue's first
// classroom activity, right answers, transcripts off).
//
// One iteration plays every lesson from start-up to the teacher's change of
// game. Each device frame is timed on its own (from the first hook of its
// frame begin to the last of its flush) and counted in the part of the
// lesson the device is in once the frame is over:
//   start-up   until the teacher's lesson selection, or the pupil's lobby
//   load       from there (the teacher's pick, the pupil's lobby) until the
//              activity's level view is shown: the activity's load
//   play       every frame after that (the level, its goodbye, the victory
//              view, the change of game): steady play
// Counters:
//   play_us_per_device_frame    steady play, per device frame
//   load_ms_per_device          one activity's load on one device, whole
//   startup_ms_per_device       a device's start-up, whole
//   ms_per_device_frame         everything together (the relay, the
//                               participants and every device frame) over
//                               global frames x devices
//   budget_ratio                steady play against the 60 fps budget of
//                               16.7 ms (1 = a device frame's whole budget)
//   peak_heap_MB_per_device     the malloc heap in use at its highest during
//                               the run, above what it was before, per device
//   peak_rss_MB_per_device      the same for the process's resident set
//   process_heap_MB_per_device  what one device's own process would hold:
//                               its peak heap, plus what the process keeps
//                               after the first lesson (type tables, the
//                               content pack's index and parsed files,
//                               which the lessons of a process share)
// Only the frames are timed (the memory samples between them are not).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "classroom/activities/classroom_activities_types.h"
#include "lessons/games/classroom/online/classroom_lesson.h"
#include "lessons/games/demo/demo_steps.h"
#include "lessons/games/demo/lesson_demo_run.h"
#include "lessons/games/demo/partner_steps.h"
#include "lessons/games/partner/velmora_lesson_online_game_state.h"
#include "velmora/math/math_activities.h"

namespace {

using Clock = std::chrono::steady_clock;

double HeapInUseBytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

// The process's resident set now (VmRSS), in bytes; 0 when unknown.
double ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) * 1024.0;
  return 0;
}

constexpr double kMB = 1024.0 * 1024.0;
constexpr double kBudgetUs = 1e6 / 60.0;
// Memory is sampled every so many global frames (outside the timing).
constexpr int kSampleEvery = 10;

Lessons::Games::Demo::DemoRunOptions Options(std::int32_t lessons) {
  Lessons::Games::Demo::DemoRunOptions options;
  options.Lessons = lessons;
  options.Plan.Answers = Lessons::Games::Demo::AnswerMode::Right;
  options.Plan.Transcript = false;
  options.Register = Halcyra::App::Classroom::Activities::RegisterActivitiesWithAnswers;
  return options;
}

// The heap the process keeps after its first lesson, above what it held
// before: one lesson, once per process before anything is measured (what
// the first run in a process builds once, content the process keeps and
// code paged in, is not any lesson's own).
double KeptHeapBytes() {
  static const double kept = [] {
    malloc_trim(0);
    const double before = HeapInUseBytes();
    {
      Lessons::Games::Demo::InProcessDemo demo(Options(1));
      demo.Run();
    }
    malloc_trim(0);
    return std::max(0.0, HeapInUseBytes() - before);
  }();
  return kept;
}

enum class Part { StartUp, Load, Play, Count };

// One device's frames, timed by hooks at the very start and end of its frame.
struct DeviceTimes {
  Eng::Device* device = nullptr;
  Part part = Part::StartUp;
  Clock::time_point frameStart;
  double seconds[static_cast<int>(Part::Count)] = {0, 0, 0};
  double frames[static_cast<int>(Part::Count)] = {0, 0, 0};
  double lastFrame = 0;

  void Attach(Eng::Device& d) {
    device = &d;
    d.AddPhaseHook(Eng::FramePhase::FrameBegin, [this](Eng::Device&) { frameStart = Clock::now(); },
                   std::numeric_limits<int>::min());
    d.AddPhaseHook(Eng::FramePhase::Flush,
                   [this](Eng::Device&) { lastFrame = std::chrono::duration<double>(Clock::now() - frameStart).count(); },
                   std::numeric_limits<int>::max());
  }
  // After the device's frame: where it is now decides the frame's part.
  void Count() {
    Eng::Device::Scope scope(*device);
    if (part == Part::StartUp &&
        (Lessons::Games::Demo::InLessonSelection() || Lessons::Games::Demo::ClassroomCreationView()))
      part = Part::Load;
    const Part counted = part;
    if (part == Part::Load && Lessons::Games::Demo::LevelViewShown()) part = Part::Play;
    seconds[static_cast<int>(counted)] += lastFrame;
    frames[static_cast<int>(counted)] += 1;
    lastFrame = 0;
  }
};

// One whole run of the lessons side by side: its frames' times by part,
// the global frames, and the heap and resident set at their highest above
// where they were at its start.
struct LessonsRun {
  double seconds = 0, frames = 0, devices = 0, peakHeap = 0, peakResident = 0;
  double partSeconds[3] = {0, 0, 0}, partFrames[3] = {0, 0, 0}, partDevices = 0;
  std::string problem;  // why the lessons did not end well
  double PlayUs() const { return partSeconds[2] * 1e6 / std::max(partFrames[2], 1.0); }
};

LessonsRun PlayLessons(std::int32_t lessons) {
  LessonsRun run;
  malloc_trim(0);
  const double heapBefore = HeapInUseBytes();
  const double residentBefore = ResidentBytes();
  double heapHigh = heapBefore, residentHigh = residentBefore;
  std::int64_t frame = 0;
  {
    // The hooks' records outlive the devices.
    std::vector<std::unique_ptr<DeviceTimes>> times;
    auto start = Clock::now();
    Lessons::Games::Demo::InProcessDemo demo(Options(lessons));
    bool running = true;
    while (running) {
      // Devices started by the last frame are timed from their first one.
      while (times.size() < demo.Harness().Count()) {
        times.push_back(std::make_unique<DeviceTimes>());
        times.back()->Attach(demo.Harness().Device(times.size() - 1));
      }
      running = demo.Step();
      run.seconds += std::chrono::duration<double>(Clock::now() - start).count();
      for (auto& t : times) t->Count();
      if (++frame % kSampleEvery == 0 || !running) {
        heapHigh = std::max(heapHigh, HeapInUseBytes());
        residentHigh = std::max(residentHigh, ResidentBytes());
      }
      start = Clock::now();
    }
    const auto outcome = demo.Outcome();
    if (!outcome.Ok()) {
      run.problem = outcome.Problems.front();
      return run;
    }
    run.devices = static_cast<double>(demo.DeviceCount());
    for (auto& t : times)
      for (int p = 0; p < 3; ++p) {
        run.partSeconds[p] += t->seconds[p];
        run.partFrames[p] += t->frames[p];
      }
    run.partDevices = static_cast<double>(times.size());
  }
  run.frames = static_cast<double>(frame);
  run.peakHeap = heapHigh - heapBefore;
  run.peakResident = residentHigh - residentBefore;
  return run;
}

void BM_ClassroomLessons(benchmark::State& state) {
  const double kept = KeptHeapBytes();
  const auto lessons = static_cast<std::int32_t>(state.range(0));
  double stepSeconds = 0, frames = 0, devices = 0, peakHeap = 0, peakResident = 0;
  double partSeconds[3] = {0, 0, 0}, partFrames[3] = {0, 0, 0}, partDevices = 0;
  for (auto _ : state) {
    const LessonsRun run = PlayLessons(lessons);
    if (!run.problem.empty()) {
      state.SkipWithError(("the lessons did not end well: " + run.problem).c_str());
      return;
    }
    devices = run.devices;
    for (int p = 0; p < 3; ++p) {
      partSeconds[p] += run.partSeconds[p];
      partFrames[p] += run.partFrames[p];
    }
    partDevices += run.partDevices;
    state.SetIterationTime(run.seconds);
    stepSeconds += run.seconds;
    frames += run.frames;
    peakHeap = std::max(peakHeap, run.peakHeap);
    peakResident = std::max(peakResident, run.peakResident);
  }
  const auto iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const double perDeviceFrameMs = stepSeconds * 1000.0 / std::max(frames * devices, 1.0);
  const double playUs = partSeconds[2] * 1e6 / std::max(partFrames[2], 1.0);
  state.counters["devices"] = devices;
  state.counters["frames"] = frames / iterations;
  state.counters["play_frames_per_device"] = partFrames[2] / std::max(partDevices, 1.0);
  state.counters["play_us_per_device_frame"] = playUs;
  state.counters["load_ms_per_device"] = partSeconds[1] * 1e3 / std::max(partDevices, 1.0);
  state.counters["startup_ms_per_device"] = partSeconds[0] * 1e3 / std::max(partDevices, 1.0);
  state.counters["ms_per_device_frame"] = perDeviceFrameMs;
  state.counters["budget_ratio"] = playUs / kBudgetUs;
  state.counters["peak_heap_MB_per_device"] = peakHeap / kMB / std::max(devices, 1.0);
  state.counters["peak_rss_MB_per_device"] = peakResident / kMB / std::max(devices, 1.0);
  state.counters["process_heap_MB_per_device"] = (kept + peakHeap / std::max(devices, 1.0)) / kMB;
}
// A whole run per iteration: few iterations keep the program short.
BENCHMARK(BM_ClassroomLessons)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassroomLessons)->Arg(5)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassroomLessons)->Arg(30)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Steady play with 30 lessons side by side against 1 lesson alone, the two
// run in turn three times in one process: the median of each one's steady
// play per device frame, and their ratio.
void BM_Ratio_Lessons30_vs_1(benchmark::State& state) {
  (void)KeptHeapBytes();
  std::vector<double> one, thirty;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round)
      for (std::int32_t lessons : {1, 30}) {
        const LessonsRun run = PlayLessons(lessons);
        if (!run.problem.empty()) {
          state.SkipWithError(("the lessons did not end well: " + run.problem).c_str());
          return;
        }
        (lessons == 1 ? one : thirty).push_back(run.PlayUs());
      }
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  };
  const double a = median(one), b = median(thirty);
  state.counters["play_us_per_device_frame@1"] = a;
  state.counters["play_us_per_device_frame@30"] = b;
  state.counters["ratio"] = a > 0 ? b / a : 0;
}
BENCHMARK(BM_Ratio_Lessons30_vs_1)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- every card ---------------------------------------------------------------

// The card the current device plays in steady play now: a classroom card
// while its level view is shown, a partner activity while its controller
// runs; empty otherwise.
std::string CardInPlay() {
  namespace Demo = Lessons::Games::Demo;
  if (Demo::LevelViewShown()) {
    auto lesson = Demo::ClassroomLessonObject();
    auto settings = lesson ? lesson->Settings() : nullptr;
    if (settings && settings->ActivityData && settings->ActivityData->Id) return *settings->ActivityData->Id;
  }
  if (Demo::PartnerController())
    if (auto state = Demo::PartnerLessonState(); state && state->CurrentActivityData())
      return "partner " + state->CurrentActivityData()->Name();
  return {};
}

struct CardTimes {
  double seconds = 0, frames = 0;
};

// Plays every card of one lesson kind on one lesson (a teacher and its
// pupil), each of its difficulties in turn, and adds each card's device
// frames in steady play to the table: the frames after the first one its
// level (or partner activity) is shown in, on either device.
bool PlayEveryCard(bool partner, std::map<std::string, CardTimes>& cards, std::string& problem) {
  auto options = Options(1);
  options.Plan.Activities = {"all"};
  options.Plan.Partner = partner;
  // As the programs do: the classroom activities and the partner course's
  // kinds, with the child's answers to each.
  options.Register = [] {
    Halcyra::App::Classroom::Activities::RegisterActivitiesWithAnswers();
    Halcyra::Velmora::RegisterVelmoraCourseActivitiesWithAnswers();
  };
  std::vector<std::unique_ptr<DeviceTimes>> times;
  std::vector<std::string> shown;  // per device: the card of its last frame
  Lessons::Games::Demo::InProcessDemo demo(options);
  bool running = true;
  while (running) {
    while (times.size() < demo.Harness().Count()) {
      times.push_back(std::make_unique<DeviceTimes>());
      times.back()->Attach(demo.Harness().Device(times.size() - 1));
      shown.emplace_back();
    }
    running = demo.Step();
    for (std::size_t i = 0; i < times.size(); ++i) {
      Eng::Device::Scope scope(*times[i]->device);
      const std::string card = CardInPlay();
      // The first frame a card is shown in is its load's last.
      if (!card.empty() && card == shown[i]) {
        cards[card].seconds += times[i]->lastFrame;
        cards[card].frames += 1;
      }
      shown[i] = card;
      times[i]->lastFrame = 0;
    }
  }
  const auto outcome = demo.Outcome();
  if (!outcome.Ok()) problem = outcome.Problems.front();
  return outcome.Ok();
}

// Every classroom card and every partner activity of the course, each on a
// lesson of its own kind (one iteration: all of them once): each card's
// steady play per device frame, the worst card's and the median over the
// cards. The label names the five slowest.
void BM_EveryCardSteadyPlay(benchmark::State& state) {
  std::map<std::string, CardTimes> cards;
  for (auto _ : state) {
    std::string problem;
    for (bool partner : {false, true})
      if (!PlayEveryCard(partner, cards, problem)) {
        state.SkipWithError(("a lesson did not end well: " + problem).c_str());
        return;
      }
  }
  std::vector<std::pair<double, std::string>> us;
  double classroom = 0, partner = 0;
  for (const auto& [card, t] : cards) {
    if (t.frames <= 0) continue;
    us.emplace_back(t.seconds * 1e6 / t.frames, card);
    (card.rfind("partner ", 0) == 0 ? partner : classroom) += 1;
  }
  if (us.empty()) {
    state.SkipWithError("no card was played");
    return;
  }
  std::sort(us.begin(), us.end());
  const std::size_t n = us.size();
  state.counters["cards"] = static_cast<double>(n);
  state.counters["classroom_cards"] = classroom;
  state.counters["partner_cards"] = partner;
  state.counters["worst_card_us_per_device_frame"] = us.back().first;
  state.counters["median_card_us_per_device_frame"] =
      n % 2 ? us[n / 2].first : (us[n / 2 - 1].first + us[n / 2].first) / 2;
  // The slowest five, slowest first: "<card> <us>, ...".
  std::string label;
  for (std::size_t i = n; i-- > 0 && i + 5 >= n;) {
    char us_text[32];
    std::snprintf(us_text, sizeof us_text, " %.0f", us[i].first);
    label += (label.empty() ? "" : ", ") + us[i].second + us_text;
  }
  state.SetLabel("slowest us: " + label);
}
BENCHMARK(BM_EveryCardSteadyPlay)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
