// Registrations of the task test kinds (a test source: nothing else needs them).
#include "engine/tasks/task_test_support.h"

namespace Vimo::Testing {

SYSTEM_TYPE_REGISTRATION(RegisterTaskTestTypes, "EngineLayerTests", module,
                         Quarn::Engine::RegisterEngineIntegrationTypes) {
  module.Class<Recorder, Task>("EngineLayerTests.Recorder");
  module.Class<Probe, DurationTask>("EngineLayerTests.Probe");
}

}  // namespace Vimo::Testing
