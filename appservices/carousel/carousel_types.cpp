/*
 * Adds the carousel and the base of its items to the given module's types.
 */
#include "appservices/carousel/carousel_types.h"

#include "appservices/carousel/ui_carousel.h"

namespace GameLib::Code::UI::Carousel::detail {

void RegisterCarouselTypes(System::ModuleBuilder& module) {
  module.Types<UICarouselItemBase, UICarousel>();
}

}  // namespace GameLib::Code::UI::Carousel::detail
