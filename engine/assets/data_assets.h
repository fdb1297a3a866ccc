#pragma once
// Data-asset bases: the data-asset singleton, the location-aware data asset
// and its folder collectors, data assets with children, child-asset lists and
// child-asset event lists; the utility library's parent and child assets and
// its editor-only holders.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/util/inspector_attributes.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/create_asset_menu.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/engine/device/device.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/serialized_property.h"
#include "platform/engine/assets/text_asset.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine {

// One asset per class, loaded on first use from the resource path its
// asset-creation attribute names (per device). A class without the attribute,
// or nothing stored there, gives none; a failed load is tried again on the
// next access, and an asset the engine let go is loaded again.
template <class T>
class DataAssetSingleton : public Eng::DataAsset {
 public:
  static Eng::Handle<T> Instance() {
    auto& instance = Eng::Device::Current().Slot<Slot>().instance;
    if (instance) return instance;
    const System::TypeInfo* type = System::TypeRegistry::Instance().Find(typeid(T));
    const auto* menu = type ? type->GetAttribute<Eng::CreateAssetMenuAttribute>() : nullptr;
    if (!menu) return nullptr;
    instance = Eng::Resources::Load<T>(menu->fileName);
    return instance;
  }

 protected:
  DataAssetSingleton() = default;

 private:
  struct Slot {
    Eng::Handle<T> instance;
  };
};

// A data asset that knows where it is stored (set by the tools).
class DataAssetLocationAware : public Eng::DataAsset {
  SYSTEM_CLASS(DataAssetLocationAware, "Quarn.Engine.DataAssetLocationAware", Eng::DataAsset)
  static void Describe(auto& t) {
    t.Field("_assetPath", &DataAssetLocationAware::_assetPath, ReadOnlyMember());
  }

 public:
  const std::string& AssetPath() const { return _assetPath; }

 protected:
  // Called when the asset is enabled (loaded); nothing here.
  virtual void OnEnabled() {}
  void OnEnable() override { OnEnabled(); }

 private:
  std::string _assetPath;
};

enum class SearchOption { TopDirectoryOnly = 0, AllDirectories = 1 };

// The assets of a content folder, listed by the tools; read at run time only.
template <class T>
class AssetsFolderCollector : public DataAssetLocationAware {
 public:
  // The listed assets as T (a listed asset of another type is an
  // InvalidCastException; none stays none).
  std::vector<Eng::Handle<T>> Assets() const {
    std::vector<Eng::Handle<T>> out;
    out.reserve(_assets.size());
    for (const auto& asset : _assets) {
      if (!asset) {
        out.emplace_back();
        continue;
      }
      auto typed = asset.template As<T>();
      if (!typed)
        throw System::InvalidCastException("The collected asset '" + asset->Name() + "' is not a " +
                                           System::TypeNameOf(typeid(T)) + ".");
      out.push_back(typed);
    }
    return out;
  }

  std::string _subFolder;
  SearchOption _searchOption = SearchOption::TopDirectoryOnly;
  std::vector<Eng::Handle<Eng::Object>> _assets;

 protected:
  // The fields each collector lists as its own (this generic base is not a
  // registered class).
  static void DescribeCollector(auto& t) {
    t.Field("_subFolder", &AssetsFolderCollector::_subFolder)
        .Field("_searchOption", &AssetsFolderCollector::_searchOption)
        .Field("_assets", &AssetsFolderCollector::_assets, ReadOnlyMember());
  }
};

class SceneObjectAssetCollector : public AssetsFolderCollector<Eng::SceneObject> {
  SYSTEM_CLASS(SceneObjectAssetCollector, "Quarn.Engine.SceneObjectAssetCollector",
               DataAssetLocationAware)
  static void Describe(auto& t) { DescribeCollector(t); }
};
class TextAssetsCollector : public AssetsFolderCollector<Eng::TextAsset> {
  SYSTEM_CLASS(TextAssetsCollector, "Quarn.Engine.TextAssetsCollector", DataAssetLocationAware)
  static void Describe(auto& t) { DescribeCollector(t); }
};

// The base of data assets that own child data assets in the same file.
class DataAssetWithChildren : public Eng::DataAsset {
  SYSTEM_CLASS(DataAssetWithChildren, "Quarn.Engine.DataAssetWithChildren", Eng::DataAsset)

 protected:
  // When the asset is made by the tools; nothing here.
  virtual void OnCreated() {}
};

// A list of child data assets (a serialised nested object {"_items": [...]}).
// ChildAssetProperty<> holds them as data assets, ChildAssetProperty<T>
// gives them as T.
template <class T = void>
class ChildAssetProperty;

template <>
class ChildAssetProperty<void> {
  SYSTEM_CLASS(ChildAssetProperty, "Quarn.Engine.ChildAssetProperty", System::Object)
  static void Describe(auto& t) {
    t.Abstract().Property(
        "_items", &ChildAssetProperty::SerializedItems, &ChildAssetProperty::SetSerializedItems,
        System::MemberOptions{System::MemberAccess::Public,
                              {System::MakeAttribute<Eng::SerializedPropertyAttribute>()}});
  }

 public:
  virtual ~ChildAssetProperty() = default;
  // None, or the list (possibly empty).
  const std::optional<std::vector<Eng::Handle<Eng::DataAsset>>>& Items() const {
    return _items;
  }
  void SetItems(std::optional<std::vector<Eng::Handle<Eng::DataAsset>>> items) {
    _items = std::move(items);
  }
  // The serialised form (none reads as an empty list).
  std::vector<Eng::Handle<Eng::DataAsset>> SerializedItems() const {
    return _items ? *_items : std::vector<Eng::Handle<Eng::DataAsset>>{};
  }
  void SetSerializedItems(std::vector<Eng::Handle<Eng::DataAsset>> items) {
    _items = std::move(items);
  }

 protected:
  ChildAssetProperty() = default;

 private:
  std::optional<std::vector<Eng::Handle<Eng::DataAsset>>> _items;
};

template <class T>
class ChildAssetProperty : public ChildAssetProperty<> {
 public:
  // None when the list is none; else a new list with every element as T (an
  // element of another type is an InvalidCastException).
  std::optional<std::vector<Eng::Handle<T>>> Items() const {
    const auto& items = ChildAssetProperty<>::Items();
    if (!items) return std::nullopt;
    std::vector<Eng::Handle<T>> out;
    for (const auto& item : *items) {
      if (!item) {
        out.emplace_back();
        continue;
      }
      auto* typed = dynamic_cast<T*>(item.Get());
      if (!typed)
        throw System::InvalidCastException("The child asset '" + item->Name() + "' is not a " +
                                           System::TypeNameOf(typeid(T)) + ".");
      out.emplace_back(typed);
    }
    return out;
  }
};

template <class... Args>
class IEventCallback {
 public:
  virtual ~IEventCallback() = default;
  virtual void Invoke(Args... args) = 0;
};

// A list of child assets that are callbacks: Invoke calls each element that
// is not none, in order (nothing when the list is none).
template <class... Args>
class EventChildAssetProperty : public ChildAssetProperty<> {
 public:
  void Invoke(Args... args) {
    const auto& items = Items();
    if (!items) return;
    const auto copy = *items;
    for (const auto& item : copy) {
      if (!item) continue;
      auto* callback = dynamic_cast<IEventCallback<Args...>*>(item.Get());
      if (!callback)
        throw System::InvalidCastException("The child asset '" + item->Name() + "' is not an event callback.");
      callback->Invoke(args...);
    }
  }
};

template <class T>
class BaseChildAssetEvent : public EventChildAssetProperty<T> {};

}  // namespace Quarn::Engine

namespace Halcyra::Lib::DataAssets {

class ChildAsset : public Eng::DataAsset {
  SYSTEM_CLASS(ChildAsset, "Halcyra.Lib.DataAssets.ChildAsset", Eng::DataAsset)
  static void Describe(auto& t) { t.Abstract(); }

 protected:
  ChildAsset() = default;
};

// ParentAsset<> keeps the children; ParentAsset<T> gives them as T.
template <class T = void>
class ParentAsset;

template <>
class ParentAsset<void> : public Eng::DataAsset {
  SYSTEM_CLASS(ParentAsset, "Halcyra.Lib.DataAssets.ParentAsset", Eng::DataAsset)
  static void Describe(auto& t) { t.Field("Children", &ParentAsset::Children); }

 public:
  // A new read-only copy of the children.
  std::vector<Eng::Handle<ChildAsset>> Items() const { return Children; }
  // The name the tools give a new child.
  virtual std::string DefaultChildName() const = 0;
  std::vector<Eng::Handle<ChildAsset>> Children;

 protected:
  ParentAsset() = default;
};

template <class T>
class ParentAsset : public ParentAsset<> {
 public:
  // The children as T (another type is an InvalidCastException).
  std::vector<Eng::Handle<T>> Items() const {
    std::vector<Eng::Handle<T>> out;
    for (const auto& child : Children) {
      if (!child) {
        out.emplace_back();
        continue;
      }
      auto* typed = dynamic_cast<T*>(child.Get());
      if (!typed)
        throw System::InvalidCastException("The child '" + child->Name() + "' is not a " +
                                           System::TypeNameOf(typeid(T)) + ".");
      out.emplace_back(typed);
    }
    return out;
  }
};

}  // namespace Halcyra::Lib::DataAssets

namespace Halcyra::Lib::Util {

// Paths the tools keep; nothing reads them at run time.
class SpriteRef {
  SYSTEM_CLASS(SpriteRef, "Halcyra.Lib.Util.SpriteRef", System::Object)
  static void Describe(auto& t) { t.Field("_spritePath", &SpriteRef::_spritePath); }

 public:
  SpriteRef() = default;
  explicit SpriteRef(std::string path) : _spritePath(std::move(path)) {}
  const std::string& SpritePath() const { return _spritePath; }
  void SetSpritePath(std::string path) { _spritePath = std::move(path); }

 private:
  std::string _spritePath;
};

class AudioClipRef {
  SYSTEM_CLASS(AudioClipRef, "Halcyra.Lib.Util.AudioClipRef", System::Object)
  static void Describe(auto& t) { t.Field("_audioClipPath", &AudioClipRef::_audioClipPath); }

 public:
  AudioClipRef() = default;
  explicit AudioClipRef(std::string sceneObjectPath) : _audioClipPath(std::move(sceneObjectPath)) {}
  const std::string& AudioClipPath() const { return _audioClipPath; }
  void SetAudioClipPath(std::string path) { _audioClipPath = std::move(path); }

 private:
  std::string _audioClipPath;
};

// Sprite pairs the tools use (sprites are named by text in this engine).
class SpriteReplacer : public Eng::Behaviour {
  SYSTEM_CLASS(SpriteReplacer, "Halcyra.Lib.Util.SpriteReplacer", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("SourceSprites", &SpriteReplacer::SourceSprites)
        .Field("DestinationSprites", &SpriteReplacer::DestinationSprites)
        .Field("ReplaceSprites", &SpriteReplacer::ReplaceSprites);
  }

 public:
  std::vector<std::string> SourceSprites;
  std::vector<std::string> DestinationSprites;
  bool ReplaceSprites = false;
};

}  // namespace Halcyra::Lib::Util

namespace Halcyra::Core::Lib::Util {

class BundleReference : public Eng::DataAsset {
  SYSTEM_CLASS(BundleReference, "Halcyra.Core.Lib.Util.BundleReference", Eng::DataAsset)
  static void Describe(auto& t) {
    t.Field("LinkedObjects", &BundleReference::LinkedObjects)
        .AddAttribute(System::MakeAttribute<Eng::CreateAssetMenuAttribute>(Filename, Menuname));
  }

 public:
  static constexpr const char* Filename = "BundleReference";
  static constexpr const char* Menuname = "Data/BundleReference";
  std::vector<Eng::Handle<Eng::Object>> LinkedObjects;
};

}  // namespace Halcyra::Core::Lib::Util
