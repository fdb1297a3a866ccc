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
//
// BM_Ratio_Client_vs_Probe: the real program, lesson-client as a teacher
// against a relay on a loopback port (served from this process), from the
// fork to its transcript's line of the teacher's pick of the first card,
// launched alternately with the probe: the medians' ratio (wall time to
// the pick against the probe's to the selection), and the client's CPU
// time to its exit (killed at the pick) beside it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/room/loopback.h"

namespace {

struct Launch {
  double ready = 0;     // seconds to the first line (or to the exit, without one)
  double wall = 0;      // seconds
  double cpu = 0;       // seconds, user + system
  double peakRss = 0;   // bytes
  bool ok = false;
};

// Runs the program with the arguments; it is ready at its first line, or
// at the first line holding `marker` when one is given (the program is then
// killed there, and a kill counts as a good end).
Launch Run(const std::filesystem::path& program, const std::vector<std::string>& arguments = {},
           const std::string& marker = {}) {
  Launch out;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return out;
  const std::string path = program.string();
  std::vector<std::string> words{path};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> args;
  for (auto& word : words) args.push_back(word.data());
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    execv(path.c_str(), args.data());
    _exit(127);
  }
  close(pipeFds[1]);
  if (pid < 0) {
    close(pipeFds[0]);
    return out;
  }
  // The first line (holding the marker), or the end of the output.
  std::string line;
  bool found = false;
  for (char c = 0; !found && read(pipeFds[0], &c, 1) == 1;) {
    if (c != '\n') {
      line += c;
      continue;
    }
    found = marker.empty() || line.find(marker) != std::string::npos;
    line.clear();
  }
  out.ready = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (found && !marker.empty()) kill(pid, SIGKILL);
  char c = 0;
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
  out.ok = found && !marker.empty() ? WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                                    : WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

void BM_Ratio_Client_vs_Probe(benchmark::State& state) {
  const auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  const auto probe = dir / "startup-probe";
  const auto client = std::filesystem::path(LESSON_CLIENT_PATH);
  Net::LoopbackServer server;
  server.Start();
  const std::vector<std::string> arguments{"--port", std::to_string(server.Port()), "--address",
                                           "lessons://app/?playerType=TEACHER", "--name", "teacher",
                                           "--activity", "MathChooseTenFrameVoiceNumber"};
  std::vector<double> clientReady, clientCpu, probeReady;
  for (auto _ : state) {
    if (!Run(probe).ok || !Run(client, arguments, ": picks ").ok) {
      state.SkipWithError("startup-probe or lesson-client did not reach its mark");
      server.Stop();
      return;
    }
    for (int i = 0; i < kRuns; ++i) {
      const Launch p = Run(probe), c = Run(client, arguments, ": picks ");
      if (!p.ok || !c.ok) {
        state.SkipWithError("a launch failed");
        server.Stop();
        return;
      }
      probeReady.push_back(p.ready);
      clientReady.push_back(c.ready);
      clientCpu.push_back(c.cpu);
    }
  }
  server.Stop();
  const double pr = Median(probeReady), cr = Median(clientReady);
  state.counters["client to the pick ms"] = cr * 1e3;
  state.counters["probe to the selection ms"] = pr * 1e3;
  state.counters["ratio"] = pr > 0 ? cr / pr : 0;
  state.counters["client cpu ms"] = Median(clientCpu) * 1e3;
}
BENCHMARK(BM_Ratio_Client_vs_Probe)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
