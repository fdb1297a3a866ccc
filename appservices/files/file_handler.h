#pragma once
// File handlers: one remote or build-local file that the application wants
// on the device. A handler downloads the file once into a cache folder
// (first into "<cache file>.tmp", moved into place when complete), keeps it
// there across runs, loads it from the cache while somebody uses it (Start)
// and frees the loaded data when the last user lets go (MarkUnused).
//
//   NotStarted -(Start)-> Started -> Caching -> Cached -(a user waits)->
//   Processing -> Ready;  Cache() stops at Cached when nobody started it;
//   Check() jumps NotStarted -> Cached when the file is already there;
//   CancelCache() goes Caching -> NotStarted; the last MarkUnused takes
//   Ready back to Cached.
//
// Every step logs "[FileHandler][<url>] <text>" at info level. A failed
// download raises NetworkErrorOccured and is tried again after a pause that
// doubles from 1 s up to 60 s, until it succeeds or CancelCache() is called.
//
// Everything runs on the device's main thread: downloads report and loads
// resume in the Dispatch phase.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/downloads.h"
#include "platform/engine/assets/asset_bundle.h"
#include "platform/runtime/disposable.h"
#include "platform/runtime/event.h"
#include "platform/tween/tween.h"
#include "platform/web/web_request.h"

namespace Halcyra::Gamelib::Core::Files {

class IFileHandler;

// A ready action; compared by identity (Unsubscribe), none is skipped.
using ReadyAction = std::shared_ptr<std::function<void(IFileHandler&)>>;
inline ReadyAction MakeReadyAction(std::function<void(IFileHandler&)> action) {
  return std::make_shared<std::function<void(IFileHandler&)>>(std::move(action));
}

class IFileHandler {
 public:
  virtual ~IFileHandler() = default;
  virtual float CachingProgress() const = 0;
  virtual System::Event<IFileHandler&, float>& CachingProgressChanged() = 0;
  // Raised each time the file has become available in the cache (a
  // listener may start the handler: the file is then read once).
  virtual System::Event<IFileHandler&>& Cached() = 0;
  virtual System::Event<IFileHandler&, const std::string&>& NetworkErrorOccured() = 0;
  virtual bool IsNotStarted() const = 0;
  virtual bool IsCached() const = 0;
  virtual bool IsReady() const = 0;
  virtual void Start(ReadyAction ready) = 0;
  virtual void Cache() = 0;
  virtual void CancelCache() = 0;
  virtual void Check() = 0;
  virtual void MarkUnused() = 0;
};

class IAssetBundleFileHandler : public virtual IFileHandler {
 public:
  // The loaded bundle, or none.
  virtual Eng::Handle<Eng::AssetBundle> AssetBundle() const = 0;
  virtual bool ContainsAssetWithName(const std::string& assetPath) const = 0;
  // The asset at the path (none without a loaded bundle).
  virtual Eng::Handle<Eng::Object> LoadAssetObject(const std::string& path) = 0;
  template <class T>
  Eng::Handle<T> LoadAsset(const std::string& path) {
    return Eng::Handle<T>(dynamic_cast<T*>(LoadAssetObject(path).Get()));
  }
};

class FileHandler : public virtual IFileHandler,
                    public System::IDisposable,
                    public std::enable_shared_from_this<FileHandler> {
 public:
  enum class FileReadyStage { NotStarted = 0, Started = 1, Caching = 2, Cached = 3, Processing = 4, Ready = 5 };
  // The first retry waits this long; each further one twice the last, at
  // most kMaxRetryDelaySeconds.
  static constexpr float kFirstRetryDelaySeconds = 1;
  static constexpr float kMaxRetryDelaySeconds = 60;

  FileHandler() = default;
  ~FileHandler() override;

  // Sets the address and the cache file (the folder joined with
  // CreateLocalFileName). Called once by the storage after creation.
  void Init(const std::string& url, const std::string& cacheDirectory, const std::optional<std::string>& hash);

  // The cache file's name from the last path component of the address
  // (query and fragment dropped, percent escapes decoded): the component
  // without a hash; "<component>_<hash>" when it has no extension;
  // "<name>_<hash><.ext>" otherwise. A result that is empty, "." or "..",
  // or holds a separator or a control character, becomes
  // "file-<16 hex digits of a hash of address and hash>".
  static std::string CreateLocalFileName(const std::string& url, const std::optional<std::string>& hash);

  float CachingProgress() const override { return _cachingProgress; }
  System::Event<IFileHandler&, float>& CachingProgressChanged() override { return _cachingProgressChanged; }
  System::Event<IFileHandler&>& Cached() override { return _cached; }
  System::Event<IFileHandler&, const std::string&>& NetworkErrorOccured() override { return _networkErrorOccured; }
  bool IsNotStarted() const override { return _readyStage == FileReadyStage::NotStarted; }
  bool IsCached() const override {
    return _readyStage == FileReadyStage::Cached || _readyStage == FileReadyStage::Processing ||
           _readyStage == FileReadyStage::Ready;
  }
  bool IsReady() const override { return _readyStage == FileReadyStage::Ready; }
  bool IsLocalBuildBundle() const { return false; }

  // One more user; `ready` runs (with this handler) once the file is loaded,
  // at once when it already is.
  void Start(ReadyAction ready) override;
  // Downloads into the cache without loading; only from NotStarted.
  void Cache() override;
  // Only while Caching: stops the download (or the pause before a retry)
  // and returns to NotStarted.
  void CancelCache() override;
  // Only from NotStarted: a build-local address or an existing cache file
  // makes the stage Cached (nothing is raised).
  void Check() override;
  // One user fewer; at zero the loaded data is freed and Ready goes back
  // to Cached.
  void MarkUnused() override;
  void Unsubscribe(const ReadyAction& ready);
  void Dispose() override {}

  const std::string& Url() const { return _url; }
  const std::string& LocalFileName() const { return _localFileName; }
  // "file://..." and "jar:..." addresses are build-local: never downloaded.
  bool IsLocalFile() const;
  FileReadyStage ReadyStage() const { return _readyStage; }
  int UsageCounter() const { return _usageCounter; }

 protected:
  virtual void OnCachingCompleted() { InvokeReadyActions(); }
  virtual void OnBecomeUnused() {}
  void InvokeReadyActions();
  void Log(const std::string& text) const;
  // Where a loader reads the file: the address when build-local, else
  // "file://" + the cache file.
  std::string LoadSource() const;

 private:
  void Process();
  void StartCachingIfNeeded();
  void OnDownloadEnd(const std::optional<std::string>& error);
  void CachingCompleted();
  void SetCachingProgress(float progress);
  void StopRetry();

  System::Event<IFileHandler&, float> _cachingProgressChanged;
  System::Event<IFileHandler&> _cached;
  System::Event<IFileHandler&, const std::string&> _networkErrorOccured;
  std::vector<ReadyAction> _readyActions;
  std::string _localFileName;
  std::optional<std::string> _tempFileName;
  float _cachingProgress = 0;
  int _usageCounter = 0;
  FileReadyStage _readyStage = FileReadyStage::NotStarted;
  std::shared_ptr<::Assets::Code::Core::Model::ICurrentDownloadOperationState> _downloader;
  System::SubscriptionPtr _progressSubscription;
  std::string _url;
  Tweening::TweenPtr _retry;
  float _nextRetryDelay = kFirstRetryDelaySeconds;
};

// Loads the cached file's bytes.
class BinaryFileHandler : public FileHandler {
 public:
  // The loaded contents, none while not loaded.
  const std::optional<::Web::Bytes>& Data() const { return _data; }

 protected:
  void OnCachingCompleted() override;
  void OnBecomeUnused() override;
  virtual void FileLoadCompleted();

 private:
  std::optional<::Web::Bytes> _data;
  std::shared_ptr<::Web::WebRequest> _request;
};

// Loads the cached file as an engine asset bundle.
class AssetBundleFileHandler : public FileHandler, public virtual IAssetBundleFileHandler {
 public:
  Eng::Handle<Eng::AssetBundle> AssetBundle() const override { return _assetBundle; }
  bool ContainsAssetWithName(const std::string& assetPath) const override;
  Eng::Handle<Eng::Object> LoadAssetObject(const std::string& path) override;

 protected:
  void OnCachingCompleted() override;
  void OnBecomeUnused() override;

 private:
  Eng::Handle<Eng::AssetBundle> _assetBundle;
  std::shared_ptr<::Web::WebRequest> _request;
};

// A bundle handler that loads nothing and is cached and ready at once.
class FakeAssetBundleFileHandler : public virtual IAssetBundleFileHandler, public System::IDisposable {
 public:
  float CachingProgress() const override { return 1; }
  System::Event<IFileHandler&, float>& CachingProgressChanged() override { return _cachingProgressChanged; }
  System::Event<IFileHandler&>& Cached() override { return _cached; }
  System::Event<IFileHandler&, const std::string&>& NetworkErrorOccured() override { return _networkErrorOccured; }
  bool IsNotStarted() const override { return false; }
  bool IsCached() const override { return true; }
  bool IsReady() const override { return _isReady; }
  void Start(ReadyAction ready) override;
  void Cache() override { _cached.Raise(*this); }
  void CancelCache() override {}
  void Check() override {}
  void MarkUnused() override;
  void Dispose() override {}
  Eng::Handle<Eng::AssetBundle> AssetBundle() const override { return nullptr; }
  bool ContainsAssetWithName(const std::string&) const override { return true; }
  // NotSupportedException "Not supported".
  Eng::Handle<Eng::Object> LoadAssetObject(const std::string& path) override;

 private:
  System::Event<IFileHandler&, float> _cachingProgressChanged;
  System::Event<IFileHandler&> _cached;
  System::Event<IFileHandler&, const std::string&> _networkErrorOccured;
  bool _isReady = false;
  int _counter = 0;
};

}  // namespace Halcyra::Gamelib::Core::Files
