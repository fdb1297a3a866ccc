// Registered types of the asset references, the catalogue loader, the data
// asset bases, the downloads, the warm-up and the version record (part of
// the "Quarn.Engine" module).
#include "engine/assets/asset_catalog_loader.h"
#include "engine/assets/asset_reference.h"
#include "engine/assets/data_assets.h"
#include "engine/assets/downloads.h"
#include "engine/assets/precacher.h"
#include "engine/util/device_util.h"
#include "engine/util/inspector_attributes.h"
#include "platform/engine/scene/create_asset_menu.h"
#include "platform/engine/scene/serialized_property.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine {

namespace {
template <class C, class V, class B>
V C::*AsMember(V B::*member) {
  return static_cast<V C::*>(member);
}
System::MemberOptions ReadOnly() {
  return System::MemberOptions{System::MemberAccess::Public, {System::MakeAttribute<ReadOnlyAttribute>()}};
}
}  // namespace

void RegisterAssetTypes(System::ModuleBuilder& module) {
  // The catalogue loader and its infos.
  module.Class<Assets::AssetCatalogLoader, Service::ServiceBase>("Quarn.Assets.AssetCatalogLoader");
  module.Class<Assets::AssetCatalogLoaderInformer, Eng::Behaviour>("Quarn.Assets.AssetCatalogLoaderInformer");
  module.GenericDefinition("Quarn.Assets.AssetReferenceField`1");

  // Build-resources references (the typed kinds are listed under the
  // untyped reference).
  module.Class<AssetReference<>>("Quarn.Engine.AssetReference", [](auto& t) {
    t.Field("_name", &AssetReference<>::_name)
        .Field("_guid", &AssetReference<>::_guid)
        .Field("_path", &AssetReference<>::_path)
        .Field("_cachedObject", &AssetReference<>::_cachedObject);
  });
  module.GenericDefinition("Quarn.Engine.AssetReference`1");
  module.Class<SceneObjectReference, AssetReference<>>("Quarn.Engine.SceneObjectReference");
  module.Class<AudioClipReference, AssetReference<>>("Quarn.Engine.AudioClipReference");
  module.Class<MaterialReference, AssetReference<>>("Quarn.Engine.MaterialReference");
  module.Class<TextAssetReference, AssetReference<>>("Quarn.Engine.TextAssetReference");
  module.Class<TextureReference, AssetReference<>>("Quarn.Engine.TextureReference");
  module.Class<Texture2DReference, AssetReference<>>("Quarn.Engine.Texture2DReference");
  module.Class<SpriteReference, AssetReference<>>("Quarn.Engine.SpriteReference");
  module.Class<DataAssetReference, AssetReference<>>("Quarn.Engine.DataAssetReference");
  module.Class<SceneReference, AssetReference<>>("Quarn.Engine.SceneReference");

  // Data-asset bases.
  module.GenericDefinition("Quarn.Engine.DataAssetSingleton`1");
  module.Class<DataAssetLocationAware, Eng::DataAsset>("Quarn.Engine.DataAssetLocationAware", [](auto& t) {
    t.Field("_assetPath", &DataAssetLocationAware::_assetPath, ReadOnly());
  });
  module.Enum<SearchOption>("System.IO.SearchOption", {{"TopDirectoryOnly", SearchOption::TopDirectoryOnly},
                                                       {"AllDirectories", SearchOption::AllDirectories}});
  module.GenericDefinition("Quarn.Engine.AssetsFolderCollector`1");
  module.Class<SceneObjectAssetCollector, DataAssetLocationAware>(
      "Quarn.Engine.SceneObjectAssetCollector", [](auto& t) {
        using C = SceneObjectAssetCollector;
        using B = AssetsFolderCollector<Eng::SceneObject>;
        t.Field("_subFolder", AsMember<C>(&B::_subFolder))
            .Field("_searchOption", AsMember<C>(&B::_searchOption))
            .Field("_assets", AsMember<C>(&B::_assets), ReadOnly());
      });
  module.Class<TextAssetsCollector, DataAssetLocationAware>("Quarn.Engine.TextAssetsCollector", [](auto& t) {
    using C = TextAssetsCollector;
    using B = AssetsFolderCollector<Eng::TextAsset>;
    t.Field("_subFolder", AsMember<C>(&B::_subFolder))
        .Field("_searchOption", AsMember<C>(&B::_searchOption))
        .Field("_assets", AsMember<C>(&B::_assets), ReadOnly());
  });
  module.Class<DataAssetWithChildren, Eng::DataAsset>("Quarn.Engine.DataAssetWithChildren");
  module.Class<ChildAssetProperty<>>("Quarn.Engine.ChildAssetProperty", [](auto& t) {
    t.Abstract().Property("_items", &ChildAssetProperty<>::SerializedItems,
                          &ChildAssetProperty<>::SetSerializedItems,
                          System::MemberOptions{System::MemberAccess::Public,
                                                {System::MakeAttribute<Eng::SerializedPropertyAttribute>()}});
  });
  module.GenericDefinition("Quarn.Engine.ChildAssetProperty`1");
  module.GenericDefinition("Quarn.Engine.EventChildAssetProperty`1");
  module.GenericDefinition("Quarn.Engine.EventChildAssetProperty`2");
  module.GenericDefinition("Quarn.Engine.EventChildAssetProperty`3");
  module.GenericDefinition("Quarn.Engine.BaseChildAssetEvent`1");

  module.Class<Halcyra::Lib::DataAssets::ChildAsset, Eng::DataAsset>("Halcyra.Lib.DataAssets.ChildAsset",
                                                                           [](auto& t) { t.Abstract(); });
  module.Class<Halcyra::Lib::DataAssets::ParentAsset<>, Eng::DataAsset>(
      "Halcyra.Lib.DataAssets.ParentAsset",
      [](auto& t) { t.Field("Children", &Halcyra::Lib::DataAssets::ParentAsset<>::Children); });
  module.GenericDefinition("Halcyra.Lib.DataAssets.ParentAsset`1");
  module.Class<Halcyra::Lib::Util::SpriteRef>("Halcyra.Lib.Util.SpriteRef", [](auto& t) {
    t.Field("_spritePath", &Halcyra::Lib::Util::SpriteRef::_spritePath);
  });
  module.Class<Halcyra::Lib::Util::AudioClipRef>("Halcyra.Lib.Util.AudioClipRef", [](auto& t) {
    t.Field("_audioClipPath", &Halcyra::Lib::Util::AudioClipRef::_audioClipPath);
  });
  module.Class<Halcyra::Lib::Util::SpriteReplacer, Eng::Behaviour>("Halcyra.Lib.Util.SpriteReplacer",
                                                                         [](auto& t) {
    using C = Halcyra::Lib::Util::SpriteReplacer;
    t.Field("SourceSprites", &C::SourceSprites)
        .Field("DestinationSprites", &C::DestinationSprites)
        .Field("ReplaceSprites", &C::ReplaceSprites);
  });
  module.Class<Halcyra::Core::Lib::Util::BundleReference, Eng::DataAsset>(
      "Halcyra.Core.Lib.Util.BundleReference", [](auto& t) {
        t.Field("LinkedObjects", &Halcyra::Core::Lib::Util::BundleReference::LinkedObjects)
            .AddAttribute(System::MakeAttribute<Eng::CreateAssetMenuAttribute>(
                Halcyra::Core::Lib::Util::BundleReference::Filename,
                Halcyra::Core::Lib::Util::BundleReference::Menuname));
      });

  // The version record.
  module.Struct<VersionInfo::RevisionInfo>("Quarn.Engine.VersionInfo+RevisionInfo", [](auto& t) {
    using R = VersionInfo::RevisionInfo;
    t.Field("Sha", &R::Sha)
        .Field("BranchName", &R::BranchName)
        .Field("DateTimeUtcLong", &R::DateTimeUtcLong)
        .Field("IsDirty", &R::IsDirty)
        .Field("BuildTimeUtcLong", &R::BuildTimeUtcLong);
  });
  module.Class<VersionInfo, Eng::DataAsset>("Quarn.Engine.VersionInfo", [](auto& t) {
    t.Field("VersionNumber", &VersionInfo::VersionNumber)
        .Field("BuildNumber", &VersionInfo::BuildNumber)
        .Field("RevisionVersion", &VersionInfo::RevisionVersion)
        .AddAttribute(System::MakeAttribute<Eng::CreateAssetMenuAttribute>("VersionInfo", "Data/VersionInfo"));
  });
  module.Struct<Mirovast::Lib::Localization::LocalizedFlags>("Mirovast.Lib.Localization.LocalizedFlags",
                                                             [](auto& t) {
    t.Field("Language", &Mirovast::Lib::Localization::LocalizedFlags::Language)
        .Field("Sprite", &Mirovast::Lib::Localization::LocalizedFlags::Sprite);
  });

  // Downloads and warm-up.
  using Entry = Components::Services::AssetDownloaderComponent::AssetEntry;
  module.Struct<Entry>("Quarn.Components.Services.AssetEntry", [](auto& t) {
    t.Field("_assetPath", &Entry::_assetPath).Field("_url", &Entry::_url);
  });
  module.Class<Components::Services::AssetDownloaderComponent, Eng::Behaviour>(
      "Quarn.Components.Services.AssetDownloaderComponent", [](auto& t) {
        t.Field("_assetEntries", &Components::Services::AssetDownloaderComponent::_assetEntries);
      });
  module.Interface<IPrecachable>("Quarn.IPrecachable");
  module.Class<PrecachableDataAsset, Eng::DataAsset, IPrecachable>("Quarn.PrecachableDataAsset",
                                                                        [](auto& t) { t.Abstract(); });
  module.Class<Precacher, Eng::DataAsset>("Quarn.Precacher",
                                              [](auto& t) { t.Field("Materials", &Precacher::Materials); });
}

}  // namespace Quarn::Engine
