#pragma once
// A loaded asset bundle, as a stand-in: a named set of assets under their
// asset paths (exact text). Code and tests make one from the assets it
// should hold (Create), or read a bundle file (LoadFromMemory): our own JSON
// {"name": text, "assets": {asset path: text | {"content": resource path}}}.
// A text is a TextAsset of the bundle named by the path's file name without
// extension; {"content": path} is the device's content object at that
// resource path (a template root, a data asset, a clip, ...), which the
// content cache owns: unloading the bundle with its objects leaves it alone.
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/scene/object.h"

namespace Eng {

class AssetBundle final : public Object {
 public:
  using Entry = std::pair<std::string, Handle<Object>>;
  // A new bundle named `name` holding the assets, owned by the current
  // device's world.
  static Handle<AssetBundle> Create(std::string name, std::vector<Entry> assets);

  AssetBundle() = default;
  // The asset at the path when it is a T; none when the path holds nothing
  // or another kind of asset.
  template <class T>
  Handle<T> LoadAsset(const std::string& path) const {
    return Handle<T>(dynamic_cast<T*>(Find(path)));
  }
  // The asset paths, in the bundle's order.
  std::vector<std::string> GetAllAssetNames() const;
  // True when an asset sits under exactly this path.
  bool Contains(const std::string& path) const { return Find(path) != nullptr; }

  // A bundle read from a bundle file's bytes, owned by the current device's
  // world; none when the bytes are not a bundle file or name content that
  // does not exist or does not load (logged; nothing of it is kept then).
  static Handle<AssetBundle> LoadFromMemory(const std::string& bytes);
  // Destroys the bundle (deferred, as Object::Destroy), and with
  // `unloadAllLoadedObjects` every asset it made itself too.
  void Unload(bool unloadAllLoadedObjects);

 private:
  Object* Find(const std::string& path) const;
  std::vector<Entry> _assets;
  // The content objects among the assets (not the bundle's to destroy).
  std::vector<const Object*> _borrowed;
};

}  // namespace Eng
