/*
 * Turns a content path into an object and hands out the same handle for as long as that object
 * lives. A load asks the registered objects first, then the cache, and then the content folder,
 * where the file's extension picks the loader. Asynchronous requests wait in a queue and run that
 * same synchronous load at the next frame begin, or sooner when their result is read. All of this
 * state sits in one ResourceState in the current device's slot, so the result depends on which
 * device is current.
 */
#include "platform/engine/assets/resources.h"

#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <sstream>
#include <unordered_map>

#include "platform/engine/audio/audio_clip_table.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/engine/assets/text_asset.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/world.h"

namespace Eng {

namespace {

// An entry can outlive its object: the handle then tests false while the key is still there.
// Readers therefore check the handle as well as the key.
struct ResourceState {
  std::unordered_map<std::string, Handle<Object>> cache;
  std::unordered_map<std::string, std::vector<Handle<Object>>> subAssets;
  std::unordered_map<std::string, Handle<Object>> registered;
  std::map<std::string, Resources::Loader> loaders;
  std::vector<std::shared_ptr<ResourceRequest>> pending;
  bool hooked = false;
};

void CompletePending(Device& device);

ResourceState& State() {
  Device& device = Device::Current();
  auto& state = device.Slot<ResourceState>();
  // The flag keeps the hook to one per device; the queue is emptied only through it.
  if (!state.hooked) {
    state.hooked = true;
    device.AddPhaseHook(FramePhase::FrameBegin, [](Device& d) { CompletePending(d); });
  }
  return state;
}

void CompletePending(Device& device) {
  auto& state = device.Slot<ResourceState>();
  // The list is moved out before the loop because a load may itself call LoadAsync. Such a request
  // lands in the emptied list and waits for the next run of the hook.
  auto pending = std::move(state.pending);
  state.pending.clear();
  for (auto& request : pending) {
    // When the load throws, Asset() does not reach its own Complete(). The request is completed
    // here with an empty asset, so nobody waits on it forever.
    if (!Guard(device.Log(), [&] { request->Asset(); })) request->Complete();
  }
}

// A ".clip" file names one clip of the content's sound table (its text,
// surrounding white space ignored); an unknown name loads nothing.
Handle<Object> LoadClipFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string name((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // For " boom\r\n" the first kept position is 1 and the last is 4, so substr(1, 4) gives "boom".
  // Text of white space alone has no first position and loads nothing.
  const auto first = name.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return nullptr;
  name = name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
  return AudioClipTable::Find(name);
}

Handle<Object> LoadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  auto asset = std::make_shared<TextAsset>(buffer.str());
  // The object is named after the file without its extension: "notes.txt" gives "notes".
  asset->SetName(file.stem().string());
  return Handle<Object>(World::Current().AdoptAsset(std::move(asset)));
}

bool IsImage(const std::string& extension) {
  return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

// The texture, and its sprite of the whole image as the sub-asset.
Handle<Object> LoadImageFile(const std::filesystem::path& file, const std::string& path,
                             std::vector<Handle<Object>>& subAssets) {
  std::ifstream in(file, std::ios::binary);
  const std::string raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto texture = std::make_shared<Texture2D>();
  if (!texture->LoadImage(std::span(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size())))
    throw ContentError("content/" + path + file.extension().string(), "", "not a PNG or JPEG image");
  // The world adopts the texture before the sprite is made, because the sprite is built from a
  // handle to it. Both carry the file's stem as their name.
  const std::string name = file.stem().string();
  texture->SetName(name);
  Handle<Texture2D> handle(static_cast<Texture2D*>(World::Current().AdoptAsset(std::move(texture))));
  auto sprite = Sprite::Create(handle, Rect(0, 0, static_cast<float>(handle->Width()),
                                            static_cast<float>(handle->Height())),
                               Vector2(0.5f, 0.5f));
  sprite->SetName(name);
  subAssets.push_back(sprite);
  return handle;
}

}  // namespace

std::vector<Handle<Object>> Resources::SubAssets(const std::string& path) {
  auto& state = State();
  // A live registered object hides the file's sub-assets too, so a sprite from the content folder
  // is not mixed with an object that replaced its image.
  if (auto reg = state.registered.find(path); reg != state.registered.end() && reg->second) return {};
  auto it = state.subAssets.find(path);
  if (it == state.subAssets.end()) return {};
  std::vector<Handle<Object>> alive;
  for (const auto& sub : it->second)
    if (sub) alive.push_back(sub);
  return alive;
}

Handle<Object> Resources::Load(const std::string& path) {
  auto& state = State();
  if (auto it = state.registered.find(path); it != state.registered.end() && it->second)
    return it->second;
  // A cached handle whose object is gone falls through, and the file is loaded again.
  if (auto it = state.cache.find(path); it != state.cache.end() && it->second) return it->second;
  auto file = Content::FindFile(path);
  if (!file) return nullptr;
  Handle<Object> loaded;
  std::vector<Handle<Object>> subAssets;
  const std::string extension = file->extension().string();
  if (extension == ".json") {
    switch (Content::KindOf(path)) {
      case Content::FileKind::Template:
        loaded = Content::LoadTemplate(path);
        break;
      case Content::FileKind::DataAsset:
        loaded = Content::LoadDataAsset(path);
        break;
      case Content::FileKind::Scene:
      case Content::FileKind::None:
        // Scenes are not handed out as resources; Exists() leaves them out as well.
        return nullptr;
      case Content::FileKind::Text:
        loaded = LoadText(*file);
        break;
    }
  } else if (auto it = state.loaders.find(extension); it != state.loaders.end()) {
    // Registered loaders are asked before the clip, image and text branches, so one registered for
    // ".png" replaces the built-in image loading.
    loaded = it->second(*file);
  } else if (extension == ".clip") {
    loaded = LoadClipFile(*file);
  } else if (IsImage(extension)) {
    loaded = LoadImageFile(*file, path, subAssets);
  } else {
    loaded = LoadText(*file);
  }
  // An empty result is not cached, so the next Load tries the file again. The sub-assets are
  // replaced together with the main object, which drops those of an earlier load.
  if (loaded) {
    state.cache[path] = loaded;
    state.subAssets[path] = std::move(subAssets);
  }
  return loaded;
}

bool Resources::Exists(const std::string& path) {
  auto& state = State();
  if (auto it = state.registered.find(path); it != state.registered.end() && it->second)
    return true;
  auto file = Content::FindFile(path);
  return file && Content::KindOf(path) != Content::FileKind::Scene;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(const std::string& path) {
  auto request = std::make_shared<ResourceRequest>();
  request->_path = path;
  // The queue shares ownership, so the load still runs when the caller lets go of the request.
  State().pending.push_back(request);
  return request;
}

Handle<Object> ResourceRequest::Asset() {
  if (!IsDone()) {
    // Complete() comes after the load: if Load throws, the request stays open and the next read
    // tries again. Once done, later reads return the stored handle without loading.
    _asset = Resources::Load(_path);
    Complete();
  }
  return _asset;
}

void Resources::Register(const std::string& path, Handle<Object> object) {
  // Registering a path again replaces its object, and an empty handle makes lookups go back to the
  // cache and the content folder.
  State().registered[path] = std::move(object);
}

void Resources::RegisterLoader(const std::string& extension, Loader loader) {
  State().loaders[extension] = std::move(loader);
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
  auto op = std::make_shared<AsyncOperation>();
  op->Complete();
  return op;
}

}  // namespace Eng
