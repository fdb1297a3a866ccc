// startup-probe: the application's start-up as one whole process, for
// bench_startup. A teacher's device with the content pack on the in-process
// room service (the lesson demo's), started from the first scene (its
// Starter), stepped on the fixed frame step until the teacher's lesson
// selection is shown. Then it writes "selection <frames> <heap bytes in
// use>" and a newline to its standard output (the moment bench_startup
// times) and exits 0, its device torn down as usual; 1 when no selection
// within a minute of device time.
#include <malloc.h>

#include <cstdio>

#include "classroom/activities/classroom_activities_types.h"
#include "lessons/games/demo/demo_steps.h"
#include "lessons/games/demo/lesson_demo_run.h"
#include "platform/engine/device/device.h"
#include "platform/room/room_harness.h"

int main() {
  Net::RoomHarness::Options options;
  options.contentPath = Eng::Device::DefaultContentPath() / "Dedoreruz";
  Net::RoomHarness harness(options);
  auto& device = harness.AddDevice("teacher");
  {
    Eng::Device::Scope scope(device);
    Lessons::Games::Demo::StartDemoDevice("lessons://app/?playerType=TEACHER", Halcyra::App::Classroom::Activities::RegisterActivitiesWithAnswers);
  }
  for (int frame = 1; frame <= 3600; ++frame) {
    harness.StepFrame();
    Eng::Device::Scope scope(device);
    if (Lessons::Games::Demo::InLessonSelection()) {
      const struct mallinfo2 heap = mallinfo2();
      std::printf("selection %d %zu\n", frame, heap.uordblks + heap.hblkhd);
      std::fflush(stdout);
      return 0;
    }
  }
  std::fprintf(stderr, "startup-probe: no lesson selection after 3600 frames\n");
  return 1;
}
