#include "platform/engine/ui/ui_canvas_scaler.h"

namespace Eng::detail {

void RegisterCanvasScalerTypes(System::ModuleBuilder& module) {
  module.Class<CanvasScaler, Behaviour>("Engine.UI.CanvasScaler", [](auto& t) {
    t.Field("m_ReferenceResolution", &CanvasScaler::m_ReferenceResolution)
        .Field("m_MatchWidthOrHeight", &CanvasScaler::m_MatchWidthOrHeight);
  });
}

}  // namespace Eng::detail
