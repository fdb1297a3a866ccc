#pragma once
// The storages of file handlers: one handler per address and hash, all
// caching into one folder, which lies inside the device's persistent data
// folder.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "appservices/files/file_handler.h"

namespace Halcyra::Gamelib::Core::Files {

class RemoteFileStorage {
 public:
  // A relative folder is taken inside the persistent data folder; an
  // absolute one must lie inside it (ArgumentException otherwise). The
  // folder is made when it does not exist.
  explicit RemoteFileStorage(const std::string& cacheDirectory);
  virtual ~RemoteFileStorage() = default;

  // The handler under the key url + hash (url alone without a hash): the
  // stored one when it is a TFileHandler (none when it is another kind), else
  // a new TFileHandler, initialised and stored. Handlers are never removed.
  template <class TFileHandler>
  std::shared_ptr<TFileHandler> GetFile(const std::string& url, const std::optional<std::string>& hash) {
    static_assert(std::is_base_of_v<FileHandler, TFileHandler>);
    const std::string key = hash ? url + *hash : url;
    if (auto found = _handlers.find(key); found != _handlers.end())
      return std::dynamic_pointer_cast<TFileHandler>(found->second);
    auto handler = std::make_shared<TFileHandler>();
    handler->Init(url, _cacheDirectory, hash);
    _handlers.emplace(key, handler);
    _order.push_back(handler);
    return handler;
  }

  const std::string& CacheDirectory() const { return _cacheDirectory; }
  // The handlers in the order of their creation.
  const std::vector<std::shared_ptr<FileHandler>>& Handlers() const { return _order; }

 private:
  std::map<std::string, std::shared_ptr<FileHandler>> _handlers;
  std::vector<std::shared_ptr<FileHandler>> _order;
  std::string _cacheDirectory;
};

class RemoteBundleStorage : public RemoteFileStorage {
 public:
  using RemoteFileStorage::RemoteFileStorage;

  // Through the bundle handlers with a loaded bundle, in creation order: the
  // first asset of that type at the path; none when no bundle has one.
  template <class TAssetType>
  Eng::Handle<TAssetType> LoadAsset(const std::string& path) {
    for (const auto& handler : Handlers()) {
      auto bundle = std::dynamic_pointer_cast<AssetBundleFileHandler>(handler);
      if (!bundle || !bundle->AssetBundle()) continue;
      if (auto asset = bundle->AssetBundle()->template LoadAsset<TAssetType>(path)) return asset;
    }
    return nullptr;
  }
};

}  // namespace Halcyra::Gamelib::Core::Files
