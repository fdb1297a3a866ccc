/*
 * Builds bundles from ready assets or from JSON bytes, finds entries by path and destroys them on
 * unload. LoadFromMemory walks the entries twice: the first pass validates them and loads the
 * referenced content, the second makes the text assets and passes the full list to Create. It also
 * records which objects came from content, and Unload reads that record to decide what to spare.
 */
#include "platform/engine/assets/asset_bundle.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine/assets/content.h"
#include "platform/engine/assets/file_system.h"
#include "platform/engine/device/device.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/assets/text_asset.h"
#include "platform/engine/scene/world.h"

namespace Eng {

Handle<AssetBundle> AssetBundle::Create(std::string name, std::vector<Entry> assets) {
  auto bundle = std::make_shared<AssetBundle>();
  bundle->SetName(std::move(name));
  bundle->_assets = std::move(assets);
  return Handle<AssetBundle>(static_cast<AssetBundle*>(World::Current().AdoptAsset(std::move(bundle))));
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  for (const auto& [path, asset] : _assets) names.push_back(path);
  return names;
}

Handle<AssetBundle> AssetBundle::LoadFromMemory(const std::string& bytes) {
  // With exceptions off, a syntax error gives a discarded value instead of a throw. The ordered
  // type keeps the file's key order, which GetAllAssetNames then reports.
  const auto json = nlohmann::ordered_json::parse(bytes, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return nullptr;
  const auto name = json.find("name");
  const auto assets = json.find("assets");
  if (name == json.end() || !name->is_string() || assets == json.end() || !assets->is_object()) return nullptr;
  // Everything is checked (and the content looked up) before anything is made.
  std::vector<Handle<Object>> content(assets->size());
  // Counts entries in step with the loop, so each content object lands in its entry's slot; a text
  // entry leaves its slot null.
  std::size_t index = 0;
  for (const auto& [path, value] : assets->items()) {
    if (value.is_object()) {
      const auto reference = value.find("content");
      if (value.size() != 1 || reference == value.end() || !reference->is_string()) return nullptr;
      const auto resourcePath = reference->get<std::string>();
      if (!Content::IsValidPath(resourcePath)) return nullptr;
      // Content that does not read is no better than content that is not
      // there: the bundle is refused, never thrown at the caller.
      try {
        content[index] = Resources::Load(resourcePath);
      } catch (const ContentError& e) {
        Device::Current().Log().Write(LogType::Warning,
                                      std::string("An asset bundle names content that does not load: ") + e.what());
        return nullptr;
      }
      // A null slot must mean text from here on: the second pass would otherwise ask this JSON
      // object for a string, which throws.
      if (!content[index]) return nullptr;
    } else if (!value.is_string()) {
      return nullptr;
    }
    ++index;
  }
  std::vector<Entry> entries;
  std::vector<const Object*> borrowed;
  index = 0;
  for (const auto& [path, value] : assets->items()) {
    // The index advances inside the condition, so it moves on for text entries as well as for
    // content.
    if (auto& object = content[index++]) {
      borrowed.push_back(object.Get());
      entries.emplace_back(path, object);
      continue;
    }
    auto asset = std::make_shared<TextAsset>(value.get<std::string>());
    asset->SetName(Path::GetFileNameWithoutExtension(path));
    entries.emplace_back(path, Handle<Object>(World::Current().AdoptAsset(std::move(asset))));
  }
  auto bundle = Create(name->get<std::string>(), std::move(entries));
  bundle->_borrowed = std::move(borrowed);
  return bundle;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  // Borrowed objects are recognised by address, not by path.
  if (unloadAllLoadedObjects)
    for (const auto& [path, asset] : _assets)
      if (std::find(_borrowed.begin(), _borrowed.end(), asset.Get()) == _borrowed.end()) Object::Destroy(asset.Get());
  Object::Destroy(this);
}

Object* AssetBundle::Find(const std::string& path) const {
  for (const auto& [assetPath, asset] : _assets)
    if (assetPath == path) return asset.Get();
  return nullptr;
}

}  // namespace Eng
