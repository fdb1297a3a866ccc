#include "engine/engine_integration_types.h"

#include "core/core_types.h"
#include "engine/engine_time_helper.h"
#include "platform/engine/engine_types.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine {

void RegisterStorageTypes(System::ModuleBuilder& module);

SYSTEM_TYPE_REGISTRATION(RegisterEngineIntegrationTypes, "Quarn.Engine", module,
                         ::Engine::RegisterEngineTypes, Quarn::RegisterCoreTypes) {
  module.Class<Halcyra::Lib::Util::EngineTimeHelper, ::Engine::Behaviour>(
      "Halcyra.Lib.Util.EngineTimeHelper");
  module.Class<Halcyra::Lib::Util::EndOfFrameWait, ::Engine::Behaviour>(
      "Halcyra.Lib.Util.EndOfFrameWait");
  RegisterStorageTypes(module);
}

}  // namespace Quarn::Engine
