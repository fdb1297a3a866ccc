/*
 * Gathers the registrations of the library's parts behind one function. Each part's own function
 * adds its types to the same module builder, so types from several namespaces end up together in
 * "Quarn.AppServices", and a new part becomes known by adding its call to the list.
 */
#include "appservices/app_services_types.h"

#include "appservices/account/account_base.h"
#include "appservices/carousel/carousel_types.h"
#include "appservices/config/config.h"
#include "appservices/controllers/controller_types.h"
#include "appservices/controllers/video_records.h"
#include "appservices/data/data_types.h"
#include "appservices/files/asset_bundles.h"
#include "appservices/files/sprite_atlas_types.h"
#include "appservices/numbers/number_types.h"
#include "appservices/paginator/paginators.h"
#include "appservices/remote/remote_types.h"
#include "appservices/services/services_types.h"
#include "platform/runtime/type_registry.h"
#include "ui/ui_types.h"

namespace Quarn::AppServices {

SYSTEM_TYPE_REGISTRATION(RegisterAppServicesTypes, "Quarn.AppServices", module,
                         Quarn::UI::RegisterUiTypes) {
  Halcyra::Gamelib::Controllers::detail::RegisterControllerTypes(module);
  // Needs no longer name because lookup starts in Quarn::AppServices, the namespace of this
  // function; the other parts live elsewhere and are named in full.
  detail::RegisterServicesTypes(module);
  Halcyra::Gamelib::Numbers::detail::RegisterNumberTypes(module);
  Halcyra::Gamelib::Data::detail::RegisterDataTypes(module);
  Halcyra::Gamelib::Video::detail::RegisterVideoTypes(module);
  Halcyra::Gamelib::SpriteAtlas::detail::RegisterSpriteAtlasTypes(module);
  Halcyra::Gamelib::AssetBundles::detail::RegisterAssetBundleTypes(module);
  Halcyra::Core::detail::RegisterConfigTypes(module);
  Halcyra::Gamelib::Account::detail::RegisterAccountTypes(module);
  Halcyra::Gamelib::RemoteServices::detail::RegisterRemoteTypes(module);
  // Brings in UICarouselItemBase and UICarousel with their template fields.
  GameLib::Code::UI::Carousel::detail::RegisterCarouselTypes(module);
  Halcyra::Gamelib::UI::Slider::detail::RegisterPaginatorTypes(module);
}

}  // namespace Quarn::AppServices
