#pragma once
// References to assets of the build's resources (content): serialised
// pointers by name, guid and project path ("Assets/Resources/Sounds/a.wav"),
// resolved on demand. In content they are nested objects
// {"_name": .., "_guid": .., "_path": .., "_cachedObject": {"asset": ..}}.
#include <optional>
#include <string>

#include <type_traits>

#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/data_asset.h"
#include "platform/engine/material.h"
#include "platform/engine/object.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/text_asset.h"
#include "platform/engine/texture.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine {

// AssetReference<> is the untyped reference; AssetReference<T> loads a T.
template <class T = void>
class AssetReference;

template <>
class AssetReference<void> {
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

  std::string _name;
  std::string _guid;
  std::string _path;
  ::Engine::Handle<::Engine::Object> _cachedObject;
};

template <class T>
class AssetReference : public AssetReference<> {
 public:
  // The cached object when it is alive (of another type: an
  // InvalidCastException); else the resource at the relative path, or none.
  ::Engine::Handle<T> LoadFromResources() const {
    if (_cachedObject) {
      auto typed = _cachedObject.template As<T>();
      if constexpr (std::is_base_of_v<::Engine::Component, T>) {
        if (!typed)
          if (auto root = _cachedObject.template As<::Engine::SceneObject>())
            throw System::InvalidCastException("'" + root->Name() + "' is a scene object, not a component.");
      }
      if (!typed) throw System::InvalidCastException("The cached object '" + _cachedObject->Name() +
                                                     "' is not a " + System::TypeNameOf(typeid(T)) + ".");
      return typed;
    }
    auto path = GetResourceRelativePath();
    if (!path || path->empty()) return nullptr;
    return ::Engine::Resources::Load<T>(*path);
  }
};

class SceneObjectReference : public AssetReference<::Engine::SceneObject> {};
class AudioClipReference : public AssetReference<::Engine::AudioClip> {};
class MaterialReference : public AssetReference<::Engine::Material> {};
class TextAssetReference : public AssetReference<::Engine::TextAsset> {};
class TextureReference : public AssetReference<::Engine::Texture> {};
class Texture2DReference : public AssetReference<::Engine::Texture2D> {};
// An image's sprite (the sub-asset of its path).
class SpriteReference : public AssetReference<::Engine::Sprite> {};
class DataAssetReference : public AssetReference<::Engine::DataAsset> {};
// A scene named by its path and name; nothing is loaded through it.
class SceneReference : public AssetReference<> {};

}  // namespace Quarn::Engine
