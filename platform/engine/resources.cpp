/*
 * Finds content by path and keeps the results per device, so that loads of the same path share one
 * object. Load asks the registered objects, then the cache, then the content files, where the
 * extension picks the way to load. LoadAsync only queues a request; a hook that State installs on
 * first use completes the queue when a frame begins. A device must therefore be current when these
 * functions are called.
 */
#include "platform/engine/resources.h"

#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "platform/engine/data_asset.h"
#include "platform/engine/text_asset.h"
#include "platform/engine/world.h"

namespace Engine {

namespace {

struct ResourceState {
  std::unordered_map<std::string, Handle<Object>> cache;
  std::unordered_map<std::string, Handle<Object>> registered;
  std::map<std::string, Resources::Loader> loaders;
  std::vector<std::shared_ptr<ResourceRequest>> pending;
  // Keeps the frame hook from being added again each time State is called.
  bool hooked = false;
};

void CompletePending(Device& device);

ResourceState& State() {
  Device& device = Device::Current();
  auto& state = device.Slot<ResourceState>();
  if (!state.hooked) {
    state.hooked = true;
    device.AddPhaseHook(FramePhase::FrameBegin, [](Device& d) { CompletePending(d); });
  }
  return state;
}

// Works on the device the hook passes in, which need not be the current one.
void CompletePending(Device& device) {
  auto& state = device.Slot<ResourceState>();
  // Takes the queue first, so a request made while these load waits for the next frame and can't
  // disturb the loop.
  auto pending = std::move(state.pending);
  state.pending.clear();
  for (auto& request : pending) {
    try {
      request->Asset();
    } catch (const std::exception& e) {
      device.Log().Write(LogType::Exception, System::ExceptionTypeName(e) + ": " + e.what());
      // Marks the failed request done with an empty asset, so callers stop waiting and the load
      // isn't tried again.
      request->Complete();
    }
  }
}

Handle<Object> LoadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  auto asset = std::make_shared<TextAsset>(buffer.str());
  asset->SetName(file.stem().string());
  return Handle<Object>(World::Current().AdoptAsset(std::move(asset)));
}

}  // namespace

Handle<Object> Resources::Load(const std::string& path) {
  auto& state = State();
  // An entry whose handle has become empty doesn't count, and the search goes on.
  if (auto it = state.registered.find(path); it != state.registered.end() && it->second)
    return it->second;
  if (auto it = state.cache.find(path); it != state.cache.end() && it->second) return it->second;
  auto file = Content::FindFile(path);
  if (!file) return nullptr;
  Handle<Object> loaded;
  const std::string extension = file->extension().string();
  // Tested before the loaders, so a loader registered for ".json" is not used.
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
        return nullptr;
      case Content::FileKind::Text:
        loaded = LoadText(*file);
        break;
    }
  } else if (auto it = state.loaders.find(extension); it != state.loaders.end()) {
    loaded = it->second(*file);
  } else {
    loaded = LoadText(*file);
  }
  // Failures aren't cached, so a file added later can still be found.
  if (loaded) state.cache[path] = loaded;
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
  State().pending.push_back(request);
  return request;
}

// Asking before the frame begins loads at once; the queued request is then already done when its
// turn comes.
Handle<Object> ResourceRequest::Asset() {
  if (!IsDone()) {
    _asset = Resources::Load(_path);
    Complete();
  }
  return _asset;
}

void Resources::Register(const std::string& path, Handle<Object> object) {
  State().registered[path] = std::move(object);
}

// The extension includes its dot, as in ".jpg", since it is compared with what the file path's
// extension() returns.
void Resources::RegisterLoader(const std::string& extension, Loader loader) {
  State().loaders[extension] = std::move(loader);
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
  auto op = std::make_shared<AsyncOperation>();
  op->Complete();
  return op;
}

}  // namespace Engine
