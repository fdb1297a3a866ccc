#pragma once
// Downloads: text documents kept current in the user folder, and file
// downloads with progress, status and an end callback.
//
// Text documents: the downloaded text's line endings become "\r\n"; when the
// caller asks, it is compared with the file already at the path and the
// caller hears either that the copy is up to date or that there is new text
// (the callbacks decide what is written; the user-folder form writes it).
//
// File downloads stream into "<path>.part" and rename it to the path only
// once the whole body has arrived, so a failed, truncated or cancelled
// download never leaves a file that a later check takes for a complete one.
// Addresses reach the log, and the error texts built from them, without
// their query and fragment (signed links carry their keys there); the
// request itself uses the whole address.
//
// Local images load into textures through the engine's texture request.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component_singleton.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/routine.h"
#include "platform/runtime/event.h"
#include "platform/runtime/uri.h"
#include "platform/web/http_request.h"
#include "platform/web/web_client.h"

namespace Assets::Code::Core::Model {

class ICurrentDownloadOperationState {
 public:
  enum class OperationStatus { Unknown = 0, Downloading = 1, Done = 2, Error = 3, Canceled = 4 };
  // The end callback gets the error text, none on success.
  using EndCallback = std::function<void(const std::optional<std::string>&)>;

  virtual ~ICurrentDownloadOperationState() = default;
  virtual System::Event<float>& ProgressChanged() = 0;
  virtual float Progress() const = 0;
  virtual OperationStatus Status() const = 0;
  virtual const std::string& Error() const = 0;
  virtual std::string Url() const = 0;
  virtual const std::string& FilePath() const = 0;
  virtual float DownloadTime() const = 0;
  virtual const EndCallback& OnEndDownload() const = 0;
  virtual void SetOnEndDownload(EndCallback callback) = 0;
  virtual std::int64_t DownloadedBites() const = 0;
  virtual ICurrentDownloadOperationState& Init(const System::Uri& uri, const std::string& filePath) = 0;
  virtual void DownloadAsync() = 0;
  virtual void CancelDownloadAsync() = 0;
};

class CurrentDownloadOperationStateBase
    : public ICurrentDownloadOperationState,
      public std::enable_shared_from_this<CurrentDownloadOperationStateBase> {
 public:
  System::Event<float>& ProgressChanged() override { return _progressChanged; }
  float Progress() const override { return _progress; }
  OperationStatus Status() const override { return _status; }
  const std::string& Error() const override { return _error; }
  // The address's absolute text.
  std::string Url() const override;
  const std::string& FilePath() const override { return _filePath; }
  float DownloadTime() const override { return _downloadTime; }
  const EndCallback& OnEndDownload() const override { return _onEndDownload; }
  void SetOnEndDownload(EndCallback callback) override { _onEndDownload = std::move(callback); }
  std::int64_t DownloadedBites() const override { return _downloadedBites; }
  // Progress 0, Error "", Status Unknown, the path, no bytes.
  ICurrentDownloadOperationState& Init(const System::Uri& uri, const std::string& filePath) override;
  void InvokeProgressChanged() { _progressChanged.Raise(_progress); }

 protected:
  System::Event<float> _progressChanged;
  float _progress = 0;
  OperationStatus _status = OperationStatus::Unknown;
  std::string _error;
  std::string _filePath;
  EndCallback _onEndDownload;
  std::int64_t _downloadedBites = 0;
  float _downloadTime = 0;
  std::optional<System::Uri> _uri;
};

// The streamed HTTP download (the one the application uses).
class CurrentDownloadOperationStateHttpStream : public CurrentDownloadOperationStateBase {
 public:
  static constexpr std::size_t kFragmentSize = 131072;
  static constexpr double kTimeoutSeconds = 30;

  // Downloading; any old file at the path and any partial file are deleted;
  // the body streams into "<path>.part", renamed to the path when complete.
  void DownloadAsync() override;
  // Stops a running request: no end callback follows and the status stays;
  // the partial file is deleted.
  void CancelDownloadAsync() override;

  const std::shared_ptr<Web::HttpRequest>& WebClient() const { return _webClient; }
  std::string PartPath() const { return _filePath + ".part"; }
  // Handles one state callback of the request (the request's own callback
  // calls it; tests may drive it with a scripted response).
  void OnRequest(Web::HttpRequest& request, Web::HttpResponse* response);

 private:
  void ProcessFragments(std::vector<Web::Bytes> fragments);
  void EndDownloadWithError(const std::string& error);

  std::shared_ptr<Web::HttpRequest> _webClient;
  std::int64_t _downloadedBytes = 0;
  std::int64_t _totalBytes = 0;
  float _startDownloadTime = 0;
  bool _ended = false;
};

}  // namespace Assets::Code::Core::Model

namespace Halcyra::App {

// The runtime web client's file download (nothing in the application makes
// one).
class CurrentDownloadOperationState : public ::Assets::Code::Core::Model::CurrentDownloadOperationStateBase {
 public:
  // Also makes the client.
  ICurrentDownloadOperationState& Init(const System::Uri& uri, const std::string& filePath) override;
  void DownloadAsync() override;
  void CancelDownloadAsync() override;
  const std::shared_ptr<Web::WebClient>& WebClient() const { return _webClient; }

 private:
  std::shared_ptr<Web::WebClient> _webClient;
  std::vector<System::SubscriptionPtr> _subscriptions;
};

}  // namespace Halcyra::App

namespace Quarn::Downloading {

struct AssetDownloaderUtil {
  using UpdateCallback = std::function<void(bool existed, const std::string& text)>;

  // Downloads the text inside the call (transfer and file failures are
  // thrown). An empty document does nothing. The folder of the path is made;
  // with checkWithExisting and a file there whose text equals the new text,
  // onUpToDate(); otherwise onUpdate(existed, text). Nothing is written here.
  static void DownloadTextDocument(const std::string& url, const std::string& path, UpdateCallback onUpdate,
                                   std::function<void()> onUpToDate, bool checkWithExisting);
  // The same as a routine over the engine's web request: progress 0, then 1
  // once the request succeeded; a failed request gives onError(its error
  // text). onUpToDate gets the text.
  static Eng::Routine DownloadTextDocumentRoutine(std::string url, std::string path, UpdateCallback onUpdate,
                                                       std::function<void(const std::string&)> onUpToDate,
                                                       std::function<void(float)> onProgressChanged,
                                                       std::function<void(const std::string&)> onError,
                                                       bool checkWithExisting);
  // The path is the persistent data folder joined with the file name; new
  // text is saved there (UTF-8, folder made, the old file replaced as a
  // whole) before onUpdate is called.
  static Eng::Routine DownloadTextDocumentInUserFolderRoutine(
      std::string url, std::string fileName, UpdateCallback onUpdate,
      std::function<void(const std::string&)> onUpToDate, std::function<void(float)> onProgressChanged,
      std::function<void(const std::string&)> onError, bool checkWithExisting);

  // The text with "\r\n", "\n\r" and lone "\r" made "\n", then every "\n"
  // made "\r\n".
  static std::string NormalizeLineEndings(const std::string& text);
  // Writes UTF-8 text (with a byte-order mark) at the path, making its folder
  // and replacing an old file as a whole.
  static void SaveTextInUserFolder(const std::string& path, const std::string& text);
};

struct DownloadUtils {
  using CompleteCallback = std::function<void(const std::optional<std::string>&)>;

  // Into the persistent data folder's `folder` (made when missing), under
  // the file name of the address (see SafeFileName); onPathCreated gets the
  // path first.
  static void DownloadFile(const std::string& url, const std::string& folder,
                           std::function<void(const std::string&)> onPathCreated,
                           CompleteCallback onDownloadComplete);
  // Logs the path and the address. An empty or malformed address (or one
  // that is not absolute), or an existing file when checkForExist, ends at
  // once with onDownloadComplete(none), as a success does: callers that must
  // tell them apart check the file. Otherwise a streamed HTTP download;
  // returns its state (none when nothing started).
  static std::shared_ptr<::Assets::Code::Core::Model::CurrentDownloadOperationStateHttpStream> DownloadFile(
      const std::string& url, const std::string& filePath, bool checkForExist, CompleteCallback onDownloadComplete);

  // The local file name for an address: the last segment of its path,
  // without query or fragment; an empty name, ".", "..", or one holding a
  // separator, a ':' or a control character is replaced by
  // "download-<16 hex digits of a hash of the address>".
  static std::string SafeFileName(const std::string& url);
  // The runtime's well-formed test for absolute or relative addresses.
  static bool IsWellFormedUriString(const std::string& url);

  // The device's image file at the path, through the engine's texture
  // request for "file://" + path: onComplete gets the texture, or none when
  // the request fails (its error text goes to the info log).
  static Eng::Routine LoadTexture(std::string path,
                                       std::function<void(Eng::Handle<Eng::Texture2D>)> onComplete);
  // The same, putting the texture (none after a failure) on the view while
  // the view is alive.
  static Eng::Routine LoadTexture(std::string path, Eng::Handle<Eng::RawImage> rawImage);
};

}  // namespace Quarn::Downloading

namespace Quarn::Components::Services {

// Refreshes its configured text files when its scene starts.
class AssetDownloaderComponent : public ComponentSingleton<AssetDownloaderComponent> {
  SYSTEM_CLASS(AssetDownloaderComponent, "Quarn.Components.Services.AssetDownloaderComponent",
               Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_assetEntries", &AssetDownloaderComponent::_assetEntries);
  }

 public:
  struct AssetEntry {
    SYSTEM_STRUCT(AssetEntry, "Quarn.Components.Services.AssetEntry")
    static void Describe(auto& t) {
      t.Field("_assetPath", &AssetEntry::_assetPath)
          .Field("_url", &AssetEntry::_url);
    }

    std::string _assetPath;
    std::string _url;
    const std::string& AssetPath() const { return _assetPath; }
    const std::string& Url() const { return _url; }
  };
  const std::vector<AssetEntry>& AssetEntries() const { return _assetEntries; }
  // Each entry in order: the persistent data folder / "Data" / its path,
  // downloaded inside the call and saved when it changed.
  void DownloadAll();

 protected:
  void Start() override { DownloadAll(); }

 private:
  std::vector<AssetEntry> _assetEntries;
};

}  // namespace Quarn::Components::Services
