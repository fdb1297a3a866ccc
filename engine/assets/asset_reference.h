#pragma once
// References to assets of the build's resources (content): serialised
// pointers by name, guid and project path ("Assets/Resources/Sounds/a.wav"),
// resolved on demand. In content they are nested objects
// {"_name": .., "_guid": .., "_path": .., "_cachedObject": {"asset": ..}}.
#include <optional>
#include <string>

#include <type_traits>

#include "platform/engine/audio/audio.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/engine/render/material.h"
#include "platform/engine/scene/object.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/assets/text_asset.h"
#include "platform/engine/render/texture.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine {

// AssetReference<> is the untyped reference; AssetReference<T> loads a T.
template <class T = void>
class AssetReference;

template <>
class AssetReference<void> {
  SYSTEM_CLASS(AssetReference, "Quarn.Engine.AssetReference", System::Object)
  static void Describe(auto& t) {
    t.Field("_name", &AssetReference::_name)
        .Field("_guid", &AssetReference::_guid)
        .Field("_path", &AssetReference::_path)
        .Field("_cachedObject", &AssetReference::_cachedObject);
  }

 public:
  virtual ~AssetReference() = default;
  const std::string& Guid() const { return _guid; }
  const std::string& Path() const { return _path; }
  const std::string& Name() const { return _name; }
  bool IsNull() const { return _path.empty(); }
  // Equal paths and equal guids (ordinal).
  bool Equals(const AssetReference& reference) const {
    return _path == reference._path && _guid == reference._guid;
  }

  // The resource path of _path (after "Resources/", without extension);
  // none, with the warning "No assetReference linked to this
  // AssetReference", when _path is empty.
  std::optional<std::string> GetResourceRelativePath() const;

  // Public while code outside this library still writes them directly; the
  // registered fields are the way in (System::DescribedField).
  std::string _name;
  std::string _guid;
  std::string _path;
  Eng::Handle<Eng::Object> _cachedObject;
};

template <class T>
class AssetReference : public AssetReference<> {
 public:
  // The cached object when it is alive (of another type: an
  // InvalidCastException); else the resource at the relative path, or none.
  Eng::Handle<T> LoadFromResources() const {
    if (_cachedObject) {
      auto typed = _cachedObject.template As<T>();
      if constexpr (std::is_base_of_v<Eng::Component, T>) {
        if (!typed)
          if (auto root = _cachedObject.template As<Eng::SceneObject>())
            throw System::InvalidCastException("'" + root->Name() + "' is a scene object, not a component.");
      }
      if (!typed) throw System::InvalidCastException("The cached object '" + _cachedObject->Name() +
                                                     "' is not a " + System::TypeNameOf(typeid(T)) + ".");
      return typed;
    }
    auto path = GetResourceRelativePath();
    if (!path || path->empty()) return nullptr;
    return Eng::Resources::Load<T>(*path);
  }
};

class SceneObjectReference : public AssetReference<Eng::SceneObject> {
  SYSTEM_CLASS(SceneObjectReference, "Quarn.Engine.SceneObjectReference", AssetReference<>)
};
class AudioClipReference : public AssetReference<Eng::AudioClip> {
  SYSTEM_CLASS(AudioClipReference, "Quarn.Engine.AudioClipReference", AssetReference<>)
};
class MaterialReference : public AssetReference<Eng::Material> {
  SYSTEM_CLASS(MaterialReference, "Quarn.Engine.MaterialReference", AssetReference<>)
};
class TextAssetReference : public AssetReference<Eng::TextAsset> {
  SYSTEM_CLASS(TextAssetReference, "Quarn.Engine.TextAssetReference", AssetReference<>)
};
class TextureReference : public AssetReference<Eng::Texture> {
  SYSTEM_CLASS(TextureReference, "Quarn.Engine.TextureReference", AssetReference<>)
};
class Texture2DReference : public AssetReference<Eng::Texture2D> {
  SYSTEM_CLASS(Texture2DReference, "Quarn.Engine.Texture2DReference", AssetReference<>)
};
// An image's sprite (the sub-asset of its path).
class SpriteReference : public AssetReference<Eng::Sprite> {
  SYSTEM_CLASS(SpriteReference, "Quarn.Engine.SpriteReference", AssetReference<>)
};
class DataAssetReference : public AssetReference<Eng::DataAsset> {
  SYSTEM_CLASS(DataAssetReference, "Quarn.Engine.DataAssetReference", AssetReference<>)
};
// A scene named by its path and name; nothing is loaded through it.
class SceneReference : public AssetReference<> {
  SYSTEM_CLASS(SceneReference, "Quarn.Engine.SceneReference", AssetReference<>)
};

}  // namespace Quarn::Engine
