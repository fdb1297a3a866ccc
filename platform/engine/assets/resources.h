#pragma once
// Resources by path: the objects of the device's content, each loaded once
// per device and returned as the same instance on every load.
//
// A path (content-relative, no extension) can hold a template (Load gives
// its root, or the root's component of the asked type: clone it to use it),
// a data asset, an image (".png", ".jpg", ".jpeg": a Texture2D, with its
// Sprite as a sub-asset, see texture.h), a text asset (any other non-content
// file, and JSON files that are not templates, scenes or data assets), or
// a ".clip" file (its text names a clip of the sound table, see
// audio/audio_clip_table.h), or
// what a library's loader makes of a file extension (audio clips, ...; a
// library's loader wins over the built-in kinds). Load<T> gives the path's
// main object when it is a T, else its first sub-asset that is. A missing
// path, or one that holds another type, gives none; a malformed file throws
// ContentError.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/assets/content.h"
#include "platform/engine/scene/object.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/scene/scene_object.h"

namespace Eng {

class ResourceRequest : public AsyncOperation {
 public:
  // Reading the result completes the request at once.
  Handle<Object> Asset();
  template <class T>
  Handle<T> AssetAs() {
    return Asset().template As<T>();
  }

 private:
  friend class Resources;
  std::string _path;
  Handle<Object> _asset;
};

class Resources {
 public:
  // What the path holds: a template root, a data asset, a text asset, ...
  static Handle<Object> Load(const std::string& path);
  template <class T>
  static Handle<T> Load(const std::string& path) {
    Handle<Object> object = Load(path);
    if constexpr (std::is_base_of_v<Component, T>) {
      if (auto root = object.As<SceneObject>()) return root->GetComponent<T>();
    }
    if (!object) return nullptr;
    if (auto typed = object.As<T>()) return typed;
    for (const auto& sub : SubAssets(path))
      if (auto typed = sub.template As<T>()) return typed;
    return nullptr;
  }
  // The objects the path holds besides its main one (an image's sprite), in
  // the order its loader made them; empty when the path is not loaded.
  static std::vector<Handle<Object>> SubAssets(const std::string& path);
  static bool Exists(const std::string& path);

  // Done at the next frame begin.
  static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path);

  // Puts an object made by code at a path (it wins over the content folder).
  static void Register(const std::string& path, Handle<Object> object);
  // Makes objects of a file extension (".png"); the loader gets the file.
  using Loader = std::function<Handle<Object>(const std::filesystem::path& file)>;
  static void RegisterLoader(const std::string& extension, Loader loader);

  // Nothing to release in this engine: present for the callers' sake.
  static void UnloadAsset(Object*) {}
  static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
};

}  // namespace Eng
