// Part of the engine integration layer's registration (module
// "Quarn.Engine", engine_integration_types.cpp calls the parts in order).
#include "engine/engine_integration_parts.h"

#include "engine/assets/asset_catalog_loader.h"
#include "engine/assets/asset_reference.h"
#include "engine/assets/data_assets.h"
#include "engine/assets/downloads.h"
#include "engine/assets/precacher.h"
#include "engine/storage/file_storage_service.h"
#include "engine/storage/storage_service.h"
#include "engine/storage/stored_setting.h"
#include "engine/util/device_util.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine::detail {

// Extends the builder it is given, so the caller decides when in the module these entries appear.
void RegisterStorageTypes(System::ModuleBuilder& module) {
  // Storage and stored settings.
  module.Types<Quarn::Storage::IStorageService, Quarn::Storage::StorageService,
               Code::Lib::Quarn::Storage::FileStorageService, Settings::IStoredSetting>();
  // A C++ template has no single type to pass to Types, so the generic is entered by name. The
  // number after the backtick counts its type parameters, here one.
  module.Add(System::DescribeGenericDefinition("Quarn.Engine.Settings.StoredSetting`1"));
}

void RegisterAssetTypes(System::ModuleBuilder& module) {
  // The catalogue loader, asset references, data assets, the version record,
  // downloads and warm-up.
  module.Types<Quarn::Assets::AssetCatalogLoader, Quarn::Assets::AssetCatalogLoaderInformer>();
  // The compiler does not check these strings against the templates, so a renamed template needs
  // its string changed by hand.
  module.GenericDefinition("Quarn.Assets.AssetReferenceField`1");
  // The empty argument list names one real class, which Types can take. The form with a parameter
  // is entered by name on the next line.
  module.Types<AssetReference<>>();
  module.GenericDefinition("Quarn.Engine.AssetReference`1");
  module.Types<SceneObjectReference, AudioClipReference, MaterialReference, TextAssetReference,
               TextureReference, Texture2DReference, SpriteReference, DataAssetReference,
               SceneReference>();
  module.GenericDefinition("Quarn.Engine.DataAssetSingleton`1");
  module.Types<DataAssetLocationAware>();
  // The enum carries no description of its own, so its registered name and members are spelled out
  // here. A new enumerator in data_assets.h needs a row here too.
  module.Enum<SearchOption>("System.IO.SearchOption",
                            {{"TopDirectoryOnly", SearchOption::TopDirectoryOnly},
                             {"AllDirectories", SearchOption::AllDirectories}});
  module.GenericDefinition("Quarn.Engine.AssetsFolderCollector`1");
  module.Types<SceneObjectAssetCollector, TextAssetsCollector, DataAssetWithChildren,
               ChildAssetProperty<>>();
  module.GenericDefinition("Quarn.Engine.ChildAssetProperty`1");
  // In C++ this is one variadic template, but each parameter count is a separate registered name.
  // Only one to three are entered, so a use with four arguments would compile without having a
  // definition here.
  module.GenericDefinition("Quarn.Engine.EventChildAssetProperty`1");
  module.GenericDefinition("Quarn.Engine.EventChildAssetProperty`2");
  module.GenericDefinition("Quarn.Engine.EventChildAssetProperty`3");
  module.GenericDefinition("Quarn.Engine.BaseChildAssetEvent`1");
  // ChildAsset and ParentAsset<> are ordinary classes. ParentAsset<T> derives from the latter and
  // is entered by name below.
  module.Types<Halcyra::Lib::DataAssets::ChildAsset, Halcyra::Lib::DataAssets::ParentAsset<>>();
  module.GenericDefinition("Halcyra.Lib.DataAssets.ParentAsset`1");
  module.Types<Halcyra::Lib::Util::SpriteRef, Halcyra::Lib::Util::AudioClipRef,
               Halcyra::Lib::Util::SpriteReplacer, Halcyra::Core::Lib::Util::BundleReference,
               VersionInfo::RevisionInfo, VersionInfo, Mirovast::Lib::Localization::LocalizedFlags,
               Quarn::Components::Services::AssetDownloaderComponent::AssetEntry,
               Quarn::Components::Services::AssetDownloaderComponent, Quarn::IPrecachable,
               Quarn::PrecachableDataAsset, Quarn::Precacher>();
}

}  // namespace Quarn::Engine::detail
