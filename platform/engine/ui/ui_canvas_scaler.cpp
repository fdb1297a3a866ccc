#include "platform/engine/ui/ui_canvas_scaler.h"

namespace Eng::detail {

void RegisterCanvasScalerTypes(System::ModuleBuilder& module) {
  module.Types<CanvasScaler>();
}

}  // namespace Eng::detail
