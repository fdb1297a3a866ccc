/*
 * Fetches text, files and textures over the web and puts the first two on disk. A file download is
 * a state object: Init sets address and target, DownloadAsync starts it, and the end callback gets
 * nothing on success or the error text. The streaming state collects the body in a part file and
 * renames it when complete, while the other state leaves the writing to a WebClient. The text
 * helpers normalise line endings, compare with the stored file and hand changed text to a callback
 * that does the saving.
 */
#include "engine/assets/downloads.h"

#include <cctype>
#include <cstdio>
#include <fstream>

#include "core/text_util.h"
#include "platform/engine/assets/atomic_file.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/assets/file_system.h"
#include "platform/runtime/format.h"
#include "platform/runtime/number_parse.h"
#include "platform/web/web_request.h"

namespace {
// An address as the log shows it: without its query and fragment, which may
// carry signatures or tokens.
std::string AddressForLog(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }
}  // namespace

namespace Assets::Code::Core::Model {

namespace {
// A missing file is fine, so callers can clean up without knowing how far a transfer got.
void RemoveFile(const std::string& path) {
  if (Eng::File::Exists(path)) Eng::File::Delete(path);
}
}  // namespace

// Empty before Init. The query and fragment are included because the request needs them, so log
// messages pass the result through AddressForLog.
std::string CurrentDownloadOperationStateBase::Url() const {
  if (!_uri) return "";
  return _uri->GetLeftPartPath() + _uri->Query() + _uri->Fragment();
}

// Clears the results of an earlier run but leaves the end callback alone. It only resets fields
// and does not stop a transfer, so call it while none is running. Returns the state itself so that
// calls can be chained.
ICurrentDownloadOperationState& CurrentDownloadOperationStateBase::Init(const System::Uri& uri,
                                                                        const std::string& filePath) {
  _uri = uri;
  _progress = 0;
  _error = "";
  _status = OperationStatus::Unknown;
  _filePath = filePath;
  _downloadedBites = 0;
  return *this;
}

// Needs Init first, and the state must be owned by a shared_ptr because shared_from_this is used
// below.
void CurrentDownloadOperationStateHttpStream::DownloadAsync() {
  _status = OperationStatus::Downloading;
  _startDownloadTime = Eng::Time::RealtimeSinceStartup();
  _ended = false;
  _downloadedBytes = 0;
  // Zero means the size is not known yet; OnRequest fills it in from the response header.
  _totalBytes = 0;
  auto self = std::static_pointer_cast<CurrentDownloadOperationStateHttpStream>(shared_from_this());
  // The request's callback holds the state until the transfer ends (the
  // request is let go then).
  _webClient = Web::HttpRequest::Create(Url(), [self](Web::HttpRequest& request, Web::HttpResponse* response) {
    self->OnRequest(request, response);
  });
  // The old target goes first, so a failed transfer cannot leave a stale file that looks like the
  // new one. The part file must go because ProcessFragments appends to it.
  RemoveFile(_filePath);
  RemoveFile(PartPath());
  _webClient->SetDisableCache(true);
  // With streaming the body arrives in fragments while the request is still running, so a large
  // file need not fit in memory. These options have to be set before Send.
  _webClient->SetUseStreaming(true);
  _webClient->SetStreamFragmentSize(kFragmentSize);
  _webClient->SetTimeout(kTimeoutSeconds);
  _webClient->Send();
}

// Runs many times per transfer: repeatedly while data arrives, then for the final state. Each
// ending sets _ended, which makes the guard below drop what comes later.
void CurrentDownloadOperationStateHttpStream::OnRequest(Web::HttpRequest& request, Web::HttpResponse* response) {
  if (_ended) return;  // one end per transfer: later callbacks are ignored
  using States = Web::HttpRequestStates;
  switch (request.State()) {
    case States::Processing: {
      if (!response) return;
      // The header is read until a size above zero is known. A missing, unreadable or negative
      // length ends the download, because progress is worked out from it. A length of 0 is
      // accepted and simply read again next time.
      if (_totalBytes == 0) {
        auto length = response->GetFirstHeaderValue("content-length");
        std::optional<std::int64_t> total;
        if (length) total = System::TryParseInt64(*length);
        if (!total || *total < 0) {
          EndDownloadWithError("DownloadError: Url doesn't contain content-length URl: " +
                               AddressForLog(Url()));
          return;
        }
        _totalBytes = *total;
      }
      ProcessFragments(response->GetStreamedFragments());
      break;
    }
    case States::Finished: {
      if (response && response->IsSuccess()) {
        // Fragments may still be waiting when the request finishes, so they are written before the
        // rename.
        ProcessFragments(response->GetStreamedFragments());
        // Writing or a progress handler may have ended the transfer. A stream that is not finished
        // leaves the state open for another callback.
        if (_ended || !response->IsStreamingFinished()) return;
        // The part file exists only if at least one fragment arrived.
        if (Eng::File::Exists(PartPath())) {
          // The target name appears only once the whole body is on disk. DownloadAsync removed any
          // old target, so this does not depend on rename replacing an existing file.
          if (std::rename(PartPath().c_str(), _filePath.c_str()) != 0) {
            EndDownloadWithError("Cannot move the downloaded file to '" + _filePath + "'.");
            return;
          }
        } else {
          Eng::File::WriteAllBytes(_filePath, {});  // an empty body
        }
        _ended = true;
        _webClient = nullptr;
        _status = OperationStatus::Done;
        _downloadTime = Eng::Time::RealtimeSinceStartup() - _startDownloadTime;
        // Called last, so the handler sees the final status and time. It runs from a copy, so a
        // handler that sets a new callback does not destroy the one being run.
        if (auto callback = _onEndDownload) callback(std::nullopt);
      } else {
        // The transfer completed but the status is not a success. A 404 with the message Not Found
        // reads "Status Code: 404-Not Found"; with no response the code is 0 and both texts are
        // empty.
        EndDownloadWithError(System::Format(
            "Request finished Successfully, but the server sent an error. Status Code: {0}-{1} Message: {2}",
            response ? response->StatusCode() : 0, response ? response->Message() : std::string(),
            response ? response->DataAsText() : std::string()));
      }
      break;
    }
    case States::Error: {
      std::string detail = request.Exception() ? *request.Exception() + "\n" : std::string("No Exception");
      EndDownloadWithError("Request Finished with Error! " + detail);
      break;
    }
    // Reached by aborts made elsewhere, since this class detaches the callback before its own. The
    // end callback is not run; only the status tells.
    case States::Aborted:
      _ended = true;
      _webClient = nullptr;
      _status = OperationStatus::Canceled;
      RemoveFile(PartPath());
      break;
    case States::ConnectionTimedOut:
      EndDownloadWithError("Connection Timed Out!");
      break;
    case States::TimedOut:
      EndDownloadWithError("Processing the request Timed Out!");
      break;
    // The remaining states, such as waiting in the queue, need no action.
    default:
      break;
  }
}

// Writes all fragments first and counts them afterwards, so progress never reports bytes that were
// not handed to the file.
void CurrentDownloadOperationStateHttpStream::ProcessFragments(std::vector<Web::Bytes> fragments) {
  // Returning here keeps an empty call from creating the part file, whose absence tells OnRequest
  // that the body was empty.
  if (fragments.empty()) return;
  {
    // Append mode adds to what earlier calls wrote. The enclosing block closes the stream before
    // progress handlers run and before OnRequest renames the file.
    std::ofstream out(PartPath(), std::ios::binary | std::ios::app);
    for (const auto& block : fragments)
      out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
    if (!out) {
      EndDownloadWithError("Cannot write the file '" + PartPath() + "'.");
      return;
    }
  }
  for (const auto& block : fragments) {
    // With a total of 1000 and three blocks of 400, progress goes 0.4, 0.8 and then 1, as 1.2 is
    // capped.
    _downloadedBytes += static_cast<std::int64_t>(block.size());
    _downloadedBites = _downloadedBytes;
    // Never divided by zero, never above 1.
    _progress = _totalBytes > 0
                    ? std::min(1.0f, static_cast<float>(_downloadedBytes) / static_cast<float>(_totalBytes))
                    : 0.0f;
    InvokeProgressChanged();
    // A progress handler may cancel the download, and the remaining blocks are then not reported.
    if (_ended) return;
  }
}

// The shared way out for failures. The first error wins: once _ended is set, later ones are
// neither logged nor reported.
void CurrentDownloadOperationStateHttpStream::EndDownloadWithError(const std::string& error) {
  if (_ended) return;
  _ended = true;
  Eng::Debug::LogError(
      System::Format("DownloadAsync.Error = {0} URl: {1}", error, AddressForLog(Url())));
  // The callback is detached before Abort, so the abort does not come back into OnRequest as a
  // cancellation. The local pointer keeps the request alive while the member is already empty.
  if (auto request = std::move(_webClient)) {
    request->SetCallback(nullptr);
    request->Abort();
  }
  _webClient = nullptr;
  RemoveFile(PartPath());
  _status = OperationStatus::Error;
  _error = error;
  if (auto callback = _onEndDownload) callback(error);
}

// Does nothing before the start or after the end. The end callback is not run for a cancellation.
void CurrentDownloadOperationStateHttpStream::CancelDownloadAsync() {
  if (!_webClient) return;
  const auto state = _webClient->State();
  // A request in any other state has already ended, and that ending is left to OnRequest.
  if (state != Web::HttpRequestStates::Initial && state != Web::HttpRequestStates::Queued &&
      state != Web::HttpRequestStates::Processing)
    return;
  // Set before Abort so that a callback still on its way is ignored.
  _ended = true;
  auto request = std::move(_webClient);
  _webClient = nullptr;
  request->SetCallback(nullptr);
  request->Abort();
  RemoveFile(PartPath());
}

}  // namespace Assets::Code::Core::Model

namespace Halcyra::App {

using ::Assets::Code::Core::Model::ICurrentDownloadOperationState;

// Makes a new client for each Init, so DownloadAsync must not be called without it.
ICurrentDownloadOperationState& CurrentDownloadOperationState::Init(const System::Uri& uri,
                                                                    const std::string& filePath) {
  _webClient = Web::WebClient::Create();
  return CurrentDownloadOperationStateBase::Init(uri, filePath);
}

// The handlers hold only a weak pointer, so unlike the streaming state this one is not kept alive
// by its transfer. The owner must hold it until the end; events arriving later are ignored.
void CurrentDownloadOperationState::DownloadAsync() {
  _status = OperationStatus::Downloading;
  std::weak_ptr<CurrentDownloadOperationStateBase> weak = shared_from_this();
  _subscriptions.push_back(_webClient->DownloadFileCompleted.Subscribe(
      [weak](const Web::AsyncCompletedEventArgs& e) {
        auto base = weak.lock();
        if (!base) return;
        auto* self = static_cast<CurrentDownloadOperationState*>(base.get());
        // Tested before the error, so a cancelled download is not reported as failed. The end
        // callback runs only for errors and success.
        if (e.Cancelled) {
          Eng::Debug::Log(System::Format("DownloadAsync.Canceled = {0}", true));
          self->_progress = 0;
          self->_status = OperationStatus::Canceled;
        } else if (e.Error) {
          Eng::Debug::LogError(System::Format("DownloadAsync.Error = {0}", *e.Error));
          self->_progress = 0;
          self->_error = *e.Error;
          self->_status = OperationStatus::Error;
          if (auto callback = self->_onEndDownload) callback(*e.Error);
        } else {
          self->_progress = 1;
          self->_status = OperationStatus::Done;
          if (auto callback = self->_onEndDownload) callback(std::nullopt);
        }
      }));
  // Turns a percentage into a fraction: 37 becomes 0.37.
  _subscriptions.push_back(_webClient->DownloadProgressChanged.Subscribe(
      [weak](const Web::DownloadProgressChangedEventArgs& e) {
        if (auto base = weak.lock()) {
          static_cast<CurrentDownloadOperationState*>(base.get())->_progress =
              static_cast<float>(e.ProgressPercentage) * 0.01f;
        }
      }));
  // Started after both subscriptions, so no event can be missed.
  _webClient->DownloadFileAsync(Url(), _filePath);
}

// Only asks the client to stop. The status changes when the completion event arrives.
void CurrentDownloadOperationState::CancelDownloadAsync() {
  if (_webClient && _webClient->IsBusy()) _webClient->CancelAsync();
}

}  // namespace Halcyra::App

namespace Quarn::Downloading {

using ::Assets::Code::Core::Model::CurrentDownloadOperationStateHttpStream;

std::string AssetDownloaderUtil::NormalizeLineEndings(const std::string& text) {
  return TextUtil::NormalizeLineEndings(text);
}

// A bare file name has no folder part, so there is nothing to create.
void AssetDownloaderUtil::SaveTextInUserFolder(const std::string& path, const std::string& text) {
  const std::string folder = Eng::Path::GetDirectoryName(path);
  if (!folder.empty() && !Eng::Directory::Exists(folder)) Eng::Directory::CreateDirectory(folder);
  // The leading bytes are the UTF-8 byte order mark. Compare tests against text without it, so a
  // saved file counts as unchanged only if reading leaves the mark out.
  Eng::WriteFileAtomically(path, "\xEF\xBB\xBF" + text);
}

namespace {
// Expects text with normalised line endings. Without checkWithExisting the file is not read and
// upToDate stays false, but existed is still reported.
void Compare(const std::string& path, const std::string& text, bool checkWithExisting, bool& existed,
             bool& upToDate) {
  existed = Eng::File::Exists(path);
  upToDate = checkWithExisting && existed && Eng::File::ReadAllText(path) == text;
}
void MakeFolderOf(const std::string& path) {
  const std::string folder = Eng::Path::GetDirectoryName(path);
  if (!folder.empty() && !Eng::Directory::Exists(folder)) Eng::Directory::CreateDirectory(folder);
}
}  // namespace

// Blocks the caller until the reply is in. It creates the folder but does not write the file;
// onUpdate must save the text. An empty reply ends it with neither callback.
void AssetDownloaderUtil::DownloadTextDocument(const std::string& url, const std::string& path,
                                               UpdateCallback onUpdate, std::function<void()> onUpToDate,
                                               bool checkWithExisting) {
  auto client = Web::WebClient::Create();
  std::string text = client->DownloadString(url);
  client->Dispose();
  if (text.empty()) return;
  MakeFolderOf(path);
  // Done before the comparison, so a server that changes only its line endings does not cause an
  // update.
  text = NormalizeLineEndings(text);
  bool existed = false, upToDate = false;
  Compare(path, text, checkWithExisting, existed, upToDate);
  if (upToDate) {
    if (onUpToDate) onUpToDate();
  } else if (onUpdate) {
    onUpdate(existed, text);
  }
}

// Strings and callbacks are taken by value because the routine outlives the call that made it.
// Progress is reported only as 0 at the start and 1 on success. An empty reply then ends it
// without a further callback.
Eng::Routine AssetDownloaderUtil::DownloadTextDocumentRoutine(
    std::string url, std::string path, UpdateCallback onUpdate, std::function<void(const std::string&)> onUpToDate,
    std::function<void(float)> onProgressChanged, std::function<void(const std::string&)> onError,
    bool checkWithExisting) {
  if (onProgressChanged) onProgressChanged(0);
  // Disposed when the routine ends, also when it is stopped.
  auto request = Web::WebRequest::Get(url);
  request->SendWebRequest();
  co_await *request;
  if (request->GetResult() != Web::WebRequest::Result::Success) {
    if (onError) onError(request->Error().value_or(""));
    co_return;
  }
  if (onProgressChanged) onProgressChanged(1);
  std::string text = request->Text();
  if (text.empty()) co_return;
  MakeFolderOf(path);
  text = NormalizeLineEndings(text);
  bool existed = false, upToDate = false;
  Compare(path, text, checkWithExisting, existed, upToDate);
  if (upToDate) {
    if (onUpToDate) onUpToDate(text);
  } else if (onUpdate) {
    onUpdate(existed, text);
  }
}

Eng::Routine AssetDownloaderUtil::DownloadTextDocumentInUserFolderRoutine(
    std::string url, std::string fileName, UpdateCallback onUpdate,
    std::function<void(const std::string&)> onUpToDate, std::function<void(float)> onProgressChanged,
    std::function<void(const std::string&)> onError, bool checkWithExisting) {
  const std::string globalPath = Eng::Path::Combine(Eng::Application::PersistentDataPath(), fileName);
  // Saves before the caller is told, so its onUpdate can already read the new file. When the text
  // is up to date nothing is written.
  UpdateCallback save = [globalPath, onUpdate](bool existed, const std::string& text) {
    SaveTextInUserFolder(globalPath, text);
    if (onUpdate) onUpdate(existed, text);
  };
  // Made before the wait: temporaries inside a co_await expression are not
  // safe with every compiler.
  auto inner = DownloadTextDocumentRoutine(url, globalPath, save, onUpToDate, onProgressChanged, onError,
                                           checkWithExisting);
  co_await std::move(inner);
}

// ------------------------------------------------------------ files

bool DownloadUtils::IsWellFormedUriString(const std::string& url) {
  // The checks work on bytes, and those above 0x7F are accepted.
  if (url.empty()) return false;
  for (std::size_t i = 0; i < url.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (c <= 0x20 || c == 0x7F || c == '\\' || c == '"' || c == '<' || c == '>' || c == '{' || c == '}' ||
        c == '|' || c == '^' || c == '`')
      return false;
    // A percent sign needs two hex digits after it: "%2F" passes, while "%zz" or a "%2" at the
    // very end does not.
    if (c == '%' && (i + 2 >= url.size() || !std::isxdigit(static_cast<unsigned char>(url[i + 1])) ||
                     !std::isxdigit(static_cast<unsigned char>(url[i + 2]))))
      return false;
  }
  // "scheme:" in front makes it an absolute address, which must parse.
  auto colon = url.find(':');
  auto slash = url.find_first_of("/?#");
  if (colon != std::string::npos && (slash == std::string::npos || colon < slash) && colon > 0 &&
      std::isalpha(static_cast<unsigned char>(url[0])))
    return System::Uri::TryCreate(url).has_value();
  return true;
}

std::string DownloadUtils::SafeFileName(const std::string& url) {
  std::string path = url;
  if (auto uri = System::Uri::TryCreate(url)) path = uri->AbsolutePath();
  path = path.substr(0, path.find_first_of("?#"));
  std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  // An address ending in a slash leaves an empty name, and the dot names would point at a folder.
  bool bad = name.empty() || name == "." || name == "..";
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') bad = true;
  if (!bad) return name;
  // Hashes the whole address with its query, so the same address gives the same name each time and
  // an existing file is found again. Overflow of the unsigned product is part of the method.
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : url) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  // Sixteen zero-padded hex digits and the terminating null.
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
  return std::string("download-") + buffer;
}

// The path is reported before the transfer starts, even if the file is already there and nothing
// is fetched. The returned state can be dropped because the running request holds it.
void DownloadUtils::DownloadFile(const std::string& url, const std::string& folder,
                                 std::function<void(const std::string&)> onPathCreated,
                                 CompleteCallback onDownloadComplete) {
  const std::string target = Eng::Path::Combine(Eng::Application::PersistentDataPath(), folder);
  if (!Eng::Directory::Exists(target)) Eng::Directory::CreateDirectory(target);
  const std::string path = Eng::Path::Combine(target, SafeFileName(url));
  if (onPathCreated) onPathCreated(path);
  DownloadFile(url, path, true, std::move(onDownloadComplete));
}

// Returns null when no transfer is started, and the completion callback has then already run.
// Callers that keep the state for progress or cancelling must check for this.
std::shared_ptr<CurrentDownloadOperationStateHttpStream> DownloadUtils::DownloadFile(
    const std::string& url, const std::string& filePath, bool checkForExist, CompleteCallback onDownloadComplete) {
  Eng::Debug::Log("DownloadFilePath: " + filePath);
  Eng::Debug::Log("DownloadFileUrl: " + AddressForLog(url));
  std::optional<System::Uri> uri;
  if (!url.empty() && IsWellFormedUriString(url)) uri = System::Uri::TryCreate(url);
  if (!uri || (checkForExist && Eng::File::Exists(filePath))) {
    if (onDownloadComplete) onDownloadComplete(std::nullopt);
    return nullptr;
  }
  auto state = std::make_shared<CurrentDownloadOperationStateHttpStream>();
  state->Init(*uri, filePath);
  // Set before the start so that an early end still reaches the caller.
  state->SetOnEndDownload(std::move(onDownloadComplete));
  state->DownloadAsync();
  return state;
}

// Reads a local file through the web request. onComplete is called on failure too, with no
// texture, so a waiting caller is always answered.
Eng::Routine DownloadUtils::LoadTexture(std::string path,
                                            std::function<void(Eng::Handle<Eng::Texture2D>)> onComplete) {
  auto request = Web::WebRequest::GetTexture("file://" + path);
  request->SendWebRequest();
  co_await *request;
  if (request->GetResult() != Web::WebRequest::Result::Success) {
    Eng::Debug::Log(request->Error().value_or(""));
    if (onComplete) onComplete(nullptr);
    co_return;
  }
  if (onComplete) onComplete(request->Texture());
}

Eng::Routine DownloadUtils::LoadTexture(std::string path, Eng::Handle<Eng::RawImage> rawImage) {
  // The image may be gone by the time loading ends, hence the check. A failed load sets no
  // texture, which clears what the image showed.
  auto inner = LoadTexture(std::move(path), [rawImage](Eng::Handle<Eng::Texture2D> texture) {
    if (rawImage) rawImage->SetTexture(texture);
  });
  co_await std::move(inner);
}

}  // namespace Quarn::Downloading

namespace Quarn::Components::Services {

using Downloading::AssetDownloaderUtil;

// Fetches the entries one after another and blocks until the last is done. Existing files are
// compared first, so unchanged ones are not written again.
void AssetDownloaderComponent::DownloadAll() {
  const std::string data = Eng::Path::Combine(Eng::Application::PersistentDataPath(), "Data");
  for (const auto& entry : _assetEntries) {
    const std::string path = Eng::Path::Combine(data, entry.AssetPath());
    AssetDownloaderUtil::DownloadTextDocument(
        entry.Url(), path,
        [path](bool, const std::string& text) { AssetDownloaderUtil::SaveTextInUserFolder(path, text); },
        [] {}, true);
  }
}

}  // namespace Quarn::Components::Services
