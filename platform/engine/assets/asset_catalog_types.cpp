// Registered types of the asset catalogue (module "Engine.AssetCatalog").
#include "platform/engine/assets/asset_catalog.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

SYSTEM_TYPE_REGISTRATION(RegisterAssetCatalogTypes, "Engine.AssetCatalog", module, RegisterEngineTypes) {
  module.Class<CatalogReference>("Engine.CatalogReference",
                                 [](auto& t) { t.Field("m_AssetGUID", &CatalogReference::m_AssetGUID); });
}

}  // namespace Eng
