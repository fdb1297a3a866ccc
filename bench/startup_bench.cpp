// Start-up as whole processes: the application from its first scene (the
// Starter) to the teacher's lesson selection with the content pack
// (startup-probe), against an empty program compiled and linked the same
// way (startup-empty), each launched (fork, exec, wait) many times,
// alternately. The probe's time is from the fork to its line on reaching
// the selection (read from a pipe); the empty program's from the fork to
// its exit. Reports the medians of those wall times and their ratio, the
// probe's whole process (to its exit, its device torn down) beside it, the
// medians of both programs' CPU time (user + system, from wait4, whole
// processes) and their ratio, and the probe's peak resident set. The goal is
// stated in wall time; CPU time is the steadier figure on a shared machine.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Launch {
  double ready = 0;     // seconds to the first line (or to the exit, without one)
  double wall = 0;      // seconds
  double cpu = 0;       // seconds, user + system
  double peakRss = 0;   // bytes
  bool ok = false;
};

Launch Run(const std::filesystem::path& program) {
  Launch out;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return out;
  const std::string path = program.string();
  char* const args[] = {const_cast<char*>(path.c_str()), nullptr};
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    execv(path.c_str(), args);
    _exit(127);
  }
  close(pipeFds[1]);
  if (pid < 0) {
    close(pipeFds[0]);
    return out;
  }
  // The first line, or the end of the output.
  char c = 0;
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n') {
  }
  out.ready = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  while (read(pipeFds[0], &c, 1) == 1) {
  }
  close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return out;
  out.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  out.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  out.peakRss = static_cast<double>(usage.ru_maxrss) * 1024.0;
  out.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return out;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

constexpr int kRuns = 15;

void BM_Ratio_StartUp_vs_Empty(benchmark::State& state) {
  const auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  const auto probe = dir / "startup-probe", empty = dir / "startup-empty";
  std::vector<double> probeReady, probeWall, probeCpu, emptyWall, emptyCpu;
  double peakRss = 0;
  for (auto _ : state) {
    // One launch of each first, so both have their pages in the cache.
    if (!Run(empty).ok || !Run(probe).ok) {
      state.SkipWithError("startup-probe or startup-empty failed (is the content pack there?)");
      return;
    }
    for (int i = 0; i < kRuns; ++i) {
      const Launch e = Run(empty), p = Run(probe);
      if (!e.ok || !p.ok) {
        state.SkipWithError("a launch failed");
        return;
      }
      emptyWall.push_back(e.wall);
      emptyCpu.push_back(e.cpu);
      probeReady.push_back(p.ready);
      probeWall.push_back(p.wall);
      probeCpu.push_back(p.cpu);
      peakRss = std::max(peakRss, p.peakRss);
    }
  }
  const double pr = Median(probeReady), pw = Median(probeWall), ew = Median(emptyWall);
  const double pc = Median(probeCpu), ec = Median(emptyCpu);
  state.counters["start-up ms"] = pr * 1e3;
  state.counters["empty ms"] = ew * 1e3;
  state.counters["ratio"] = ew > 0 ? pr / ew : 0;
  state.counters["whole process ms"] = pw * 1e3;
  state.counters["whole process ratio"] = ew > 0 ? pw / ew : 0;
  state.counters["start-up cpu ms"] = pc * 1e3;
  state.counters["empty cpu ms"] = ec * 1e3;
  state.counters["cpu ratio"] = ec > 0 ? pc / ec : 0;
  state.counters["start-up peak RSS MB"] = peakRss / (1024.0 * 1024.0);
}
BENCHMARK(BM_Ratio_StartUp_vs_Empty)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
