#pragma once
// Asset reference infos: one record per asset of the asset catalogue, filled
// by the catalogue loader and kept in asset stages; views and services look
// their loaded assets up by key (CompareKey).
//
// IAssetReferenceInfo<> is the untyped record (its asset as an engine object:
// AssetObject()); IAssetReferenceInfo<T> adds the typed asset (Asset()).
// Keys are catalogue keys: a text (an address or a label) or a catalogue
// reference; anything else is none and matches nothing.
//
// The handle an info keeps (what must be released) is held in a std::any:
// a shared CombinedHandle (System::IDisposable), a single-asset catalogue
// operation (Engine::CatalogHandle), or nothing.
#include <any>
#include <memory>
#include <string>
#include <type_traits>

#include "core/log_util.h"
#include "platform/engine/assets/asset_catalog.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/object.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/disposable.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Assets {

using AssetKey = Eng::CatalogKey;

template <class T = void>
class IAssetReferenceInfo;

template <>
class IAssetReferenceInfo<void> {
 public:
  virtual ~IAssetReferenceInfo() = default;
  // The asset as an engine object.
  virtual Eng::Handle<Eng::Object> AssetObject() const = 0;
  virtual AssetKey Key() const = 0;
  // Called by the catalogue loader with the loaded object and what to release.
  virtual void OnLoaded(Eng::Handle<Eng::Object> sceneObject, std::any handle) = 0;
  virtual void Unload() = 0;
  virtual bool CompareKey(const AssetKey& key) const = 0;
};

template <class T>
class IAssetReferenceInfo : public virtual IAssetReferenceInfo<> {
 public:
  virtual Eng::Handle<T> Asset() const = 0;
};

namespace detail {
// "[<loader's log name>] <text>" through the loader instance.
void LogThroughLoader(const std::string& text);
// Releases what an info holds: a disposable, or a single-asset operation.
void ReleaseInfoHandle(std::any& handle);
bool CompareKeyText(const AssetKey& own, const AssetKey& key,
                    const Eng::Handle<Eng::Object>& asset);
}  // namespace detail

template <class T>
class AssetReferenceInfoBase : public virtual IAssetReferenceInfo<T> {
 public:
  Eng::Handle<T> Asset() const override { return _asset; }
  Eng::Handle<Eng::Object> AssetObject() const override { return _asset; }
  // The object the catalogue returned (the template for component infos).
  const Eng::Handle<Eng::Object>& LoadedAsset() const { return _loadedAsset; }
  const std::any& HandleObject() const { return _handle; }

  void OnLoaded(Eng::Handle<Eng::Object> sceneObject, std::any handle) override {
    _handle = std::move(handle);
    _loadedAsset = sceneObject;
    detail::LogThroughLoader("loaded " + LogUtil::Bold(sceneObject ? sceneObject->Name() : std::string()));
    if constexpr (std::is_base_of_v<Eng::Component, T>) {
      auto root = sceneObject.template As<Eng::SceneObject>();
      if (sceneObject && !root)
        throw System::InvalidCastException("The loaded asset '" + sceneObject->Name() +
                                           "' is not a scene object.");
      _asset = root ? root->template GetComponent<T>() : Eng::Handle<T>();
    } else {
      _asset = sceneObject.template As<T>();
    }
  }

  void Unload() override {
    if (_loadedAsset && _handle.has_value()) {
      detail::LogThroughLoader("unloaded " + LogUtil::Bold(_loadedAsset->Name()));
      detail::ReleaseInfoHandle(_handle);
      _handle.reset();
      _loadedAsset.Reset();
    }
    if (_loadedAsset) {
      detail::LogThroughLoader("unloaded " + LogUtil::Bold(_loadedAsset->Name()));
      Eng::AssetCatalog::Release(_loadedAsset.Get());
      _loadedAsset.Reset();
    }
  }

  bool CompareKey(const AssetKey& key) const override {
    return detail::CompareKeyText(this->Key(), key, _asset);
  }

 private:
  Eng::Handle<T> _asset;
  Eng::Handle<Eng::Object> _loadedAsset;
  std::any _handle;
};

// An info named by a catalogue address or label.
template <class T>
class AssetReferenceInfo : public AssetReferenceInfoBase<T> {
 public:
  explicit AssetReferenceInfo(std::string key) : _key(std::move(key)) {}
  AssetKey Key() const override { return AssetKey(_key); }

 private:
  std::string _key;
};

// An info named by a catalogue reference held as a serialised field
// ("_reference": {"m_AssetGUID": "..."} in content). Two field infos match
// when they wrap the same reference object. Closed types are
// "Quarn.Assets.AssetReferenceField`1[T]": name a closed type once
// (System::TypeOf) before registering a class that holds it as a field.
template <class T>
class AssetReferenceField : public AssetReferenceInfoBase<T> {
  SYSTEM_GENERIC_CLASS(AssetReferenceField, "Quarn.Assets.AssetReferenceField`1", System::Object)
  SYSTEM_TYPE_ARGUMENTS(T)
  static void Describe(auto& t) { t.Field("_reference", &AssetReferenceField::_reference); }

 public:
  AssetReferenceField() = default;
  explicit AssetReferenceField(std::shared_ptr<Eng::CatalogReference> reference)
      : _reference(std::move(reference)) {}
  AssetKey Key() const override { return AssetKey(_reference); }
  bool CompareKey(const AssetKey& key) const override {
    if (AssetReferenceInfoBase<T>::CompareKey(key)) return true;
    return key.IsReference() && _reference && key.Reference()->RuntimeKey() == _reference->RuntimeKey();
  }
  const std::shared_ptr<Eng::CatalogReference>& Reference() const { return _reference; }

 private:
  std::shared_ptr<Eng::CatalogReference> _reference;
};

}  // namespace Quarn::Assets
