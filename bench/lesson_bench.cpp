// The whole classroom lesson's cost per device frame and its memory per
// device, with 1, 5 and 30 lessons side by side in one process (each lesson
// a teacher's device and its pupil's device on the in-process room relay,
// the lesson demo's scripted participants and child, the catalogue's first
// classroom activity, right answers, transcripts off).
//
// One iteration plays every lesson from start-up to the teacher's change of
// game. Only the frames are timed (the memory samples between them are
// not):
//   ms_per_device_frame  step time / (global frames x devices)
//   budget_ratio         that against the 60 fps budget of 16.7 ms (1 = the
//                        whole budget of a device's frame)
//   peak_heap_MB_per_device  the malloc heap in use at its highest during the
//                        run, above what it was before, per device
//   peak_rss_MB_per_device   the same for the process's resident set
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "classroom/activities/classroom_activities_types.h"
#include "lessons/games/demo/lesson_demo_run.h"

namespace {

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
constexpr double kBudgetMs = 1000.0 / 60.0;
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

// One lesson, once per process before anything is measured: what the first
// run in a process builds once (content the process keeps, code paged in)
// is not any lesson's own.
void WarmUp() {
  static const bool done = [] {
    Lessons::Games::Demo::InProcessDemo demo(Options(1));
    demo.Run();
    return true;
  }();
  (void)done;
}

void BM_ClassroomLessons(benchmark::State& state) {
  WarmUp();
  const auto lessons = static_cast<std::int32_t>(state.range(0));
  double stepSeconds = 0, frames = 0, devices = 0, peakHeap = 0, peakResident = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const double heapBefore = HeapInUseBytes();
    const double residentBefore = ResidentBytes();
    double heapHigh = heapBefore, residentHigh = residentBefore;
    double seconds = 0;
    std::int64_t frame = 0;
    {
      auto start = std::chrono::steady_clock::now();
      Lessons::Games::Demo::InProcessDemo demo(Options(lessons));
      bool running = true;
      while (running) {
        running = demo.Step();
        if (++frame % kSampleEvery == 0 || !running) {
          seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
          heapHigh = std::max(heapHigh, HeapInUseBytes());
          residentHigh = std::max(residentHigh, ResidentBytes());
          start = std::chrono::steady_clock::now();
        }
      }
      const auto outcome = demo.Outcome();
      if (!outcome.Ok()) {
        state.SkipWithError(("the lessons did not end well: " + outcome.Problems.front()).c_str());
        return;
      }
      devices = static_cast<double>(demo.DeviceCount());
    }
    state.SetIterationTime(seconds);
    stepSeconds += seconds;
    frames += static_cast<double>(frame);
    peakHeap = std::max(peakHeap, heapHigh - heapBefore);
    peakResident = std::max(peakResident, residentHigh - residentBefore);
  }
  const double perDeviceFrameMs = stepSeconds * 1000.0 / std::max(frames * devices, 1.0);
  state.counters["devices"] = devices;
  state.counters["frames"] = frames / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["ms_per_device_frame"] = perDeviceFrameMs;
  state.counters["budget_ratio"] = perDeviceFrameMs / kBudgetMs;
  state.counters["peak_heap_MB_per_device"] = peakHeap / kMB / std::max(devices, 1.0);
  state.counters["peak_rss_MB_per_device"] = peakResident / kMB / std::max(devices, 1.0);
}
// A whole run per iteration: few iterations keep the program short.
BENCHMARK(BM_ClassroomLessons)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassroomLessons)->Arg(5)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassroomLessons)->Arg(30)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
