#pragma once
#include "platform/runtime/type_registry.h"

namespace GameLib::Code::UI::Carousel::detail {

// The carousel's components with their template fields (module
// "Quarn.AppServices").
void RegisterCarouselTypes(System::ModuleBuilder& module);

}  // namespace GameLib::Code::UI::Carousel::detail
