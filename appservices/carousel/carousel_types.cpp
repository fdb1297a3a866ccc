#include "appservices/carousel/carousel_types.h"

#include "appservices/carousel/ui_carousel.h"

namespace GameLib::Code::UI::Carousel::detail {

void RegisterCarouselTypes(System::ModuleBuilder& module) {
  module.Class<UICarouselItemBase, Eng::Behaviour>("GameLib.Code.UI.Carousel.UICarouselItemBase", [](auto& t) {
    t.Field("_active", &UICarouselItemBase::_active);
  });
  module.Class<UICarousel, Eng::UIBehaviour>("GameLib.Code.UI.Carousel.UICarousel", [](auto& t) {
    t.Field("_content", &UICarousel::_content)
        .Field("_spasing", &UICarousel::_spasing)
        .Field("_elementWidth", &UICarousel::_elementWidth)
        .Field("_minElementsCount", &UICarousel::_minElementsCount)
        .Field("_smoothTime", &UICarousel::_smoothTime)
        .Field("_maxSpeed", &UICarousel::_maxSpeed)
        .Field("_delta", &UICarousel::_delta);
  });
}

}  // namespace GameLib::Code::UI::Carousel::detail
