#include "velmora/engines/velmora_engines_types.h"

#include "lessons/games/lessons_games_types.h"
#include "platform/runtime/type_registry.h"
#include "velmora/engines/draw_path/velmora_draw_path_controller.h"

namespace Halcyra::Velmora {

SYSTEM_TYPE_REGISTRATION(RegisterVelmoraEnginesTypes, "Halcyra.Velmora.Engines", module,
                         ::Lessons::Games::RegisterLessonsGamesTypes) {
  // The path drawing engine.
  Core::Activities::DrawPath::RegisterDrawPathTypes(module);
}

}  // namespace Halcyra::Velmora
