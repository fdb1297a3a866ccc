/*
 * Registers the types of three engines in one module. RegisterVelmoraCoreTypes is named as the
 * prerequisite, so the course's core types come first. Another engine's types would join the
 * module through a further call in this body.
 */
#include "velmora/engines/velmora_engines_types.h"

#include "platform/runtime/type_registry.h"
#include "velmora/core/velmora_core_types.h"
#include "velmora/engines/draw_by_contour/draw_by_contour_controller.h"
#include "velmora/engines/draw_path/velmora_draw_path_controller.h"
#include "velmora/engines/pencil_painting/pencil_painting.h"

namespace Halcyra::Velmora {

SYSTEM_TYPE_REGISTRATION(RegisterVelmoraEnginesTypes, "Halcyra.Velmora.Engines", module,
                         RegisterVelmoraCoreTypes) {
  // The path drawing engine.
  Core::Activities::DrawPath::RegisterDrawPathTypes(module);
  // The tracing engine.
  Core::Activities::DrawObject::RegisterDrawByContourTypes(module);
  // The pencil painting engine.
  English::Activities::PaintObjectWithPencil::RegisterPencilPaintingTypes(module);
}

}  // namespace Halcyra::Velmora
