#include "engine/engine_integration_types.h"

#include "core/core_types.h"
#include "engine/behaviours/behaviour_types.h"
#include "engine/engine_time_helper.h"
#include "platform/engine/engine_types.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tweens.h"

namespace Quarn::Engine {

SYSTEM_TYPE_REGISTRATION(RegisterEngineIntegrationTypes, "Quarn.Engine", module,
                         ::Engine::RegisterEngineTypes, Quarn::RegisterCoreTypes,
                         Tweening::RegisterTweenTypes) {
  module.Class<Halcyra::Lib::Util::EngineTimeHelper, ::Engine::Behaviour>(
      "Halcyra.Lib.Util.EngineTimeHelper");
  module.Class<Halcyra::Lib::Util::EndOfFrameWait, ::Engine::Behaviour>(
      "Halcyra.Lib.Util.EndOfFrameWait");
  Halcyra::Lib::detail::RegisterInteractionBehaviourTypes(module);
}

}  // namespace Quarn::Engine
