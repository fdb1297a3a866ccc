// How the demo sees a device process end: its own exit code, or 128 plus
// the signal that killed it (as a shell reports it), whether asked while it
// runs (Poll) or waited for (Wait).
#include "apps/lesson-demo/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace Demo {
namespace {

std::optional<int> PollUntilEnded(ChildProcess& process) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    if (auto code = process.Poll()) return code;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return std::nullopt;
}

TEST(ChildProcess, TheExitCodeIsTheProgramsOwnOr128PlusTheSignalThatKilledIt) {
  struct Case {
    const char* script;
    int code;
  } cases[] = {
      {"exit 0", 0},
      {"exit 3", 3},
      {"kill -KILL $$", 128 + SIGKILL},
      {"kill -TERM $$", 128 + SIGTERM},
      {"kill -SEGV $$", 128 + SIGSEGV},
  };
  for (const auto& c : cases) {
    {
      ChildProcess polled("/bin/sh", {"-c", c.script});
      ASSERT_TRUE(polled.Started()) << c.script;
      EXPECT_EQ(PollUntilEnded(polled), c.code) << c.script;
      EXPECT_EQ(polled.Poll(), c.code) << "asked again: " << c.script;
    }
    ChildProcess waited("/bin/sh", {"-c", c.script});
    ASSERT_TRUE(waited.Started()) << c.script;
    waited.Wait();
    EXPECT_EQ(waited.Poll(), c.code) << "waited for: " << c.script;
  }
}

TEST(ChildProcess, ARunningProcessHasNoCodeYetAndTerminateEndsItBySigterm) {
  ChildProcess process("/bin/sh", {"-c", "read line"});
  ASSERT_TRUE(process.Started());
  EXPECT_FALSE(process.Poll()) << "it waits for a line";
  process.Terminate();
  EXPECT_EQ(PollUntilEnded(process), 128 + SIGTERM);
}

}  // namespace
}  // namespace Demo
