/*
 * Brings a file into a cache folder, loads it from there and calls back those who wait for it,
 * with _readyStage deciding what each call may do. Start and Cache both enter Process, which finds
 * the file present or downloads it under a temporary name; OnDownloadEnd then moves it into place
 * or plans a retry. CachingCompleted is where the paths meet, and it begins a load only while the
 * usage count is above zero. The loading subclasses fetch the file in OnCachingCompleted and
 * finish with InvokeReadyActions. Callbacks hold weak pointers, so a handler must be owned by a
 * shared_ptr, and Init must come before any other use.
 */
#include "appservices/files/file_handler.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>

#include "platform/engine/device/engine_log.h"
#include "platform/engine/assets/file_system.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/uri.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Gamelib::Core::Files {

namespace {

// Returns -1 for anything that is not a hex digit, which PercentDecode uses to recognise a broken
// escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes in a single pass, so "%252F" becomes "%2F" and not a slash. Incomplete or malformed
// escapes are copied as they stand.
std::string PercentDecode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Refuses names that would point outside the cache folder or hold control characters. The loop
// reads unsigned bytes, so UTF-8 bytes from 0x80 up pass instead of counting as negative values
// below 0x20.
bool IsSafeFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  return true;
}

// Depends on nothing but its arguments, so a later run computes the same name and finds the cached
// file again.
std::string HashName(const std::string& url, const std::optional<std::string>& hash) {
  std::uint64_t value = 14695981039346656037ull;  // FNV-1a
  auto add = [&](unsigned char c) {
    value ^= c;
    value *= 1099511628211ull;
  };
  for (unsigned char c : url) add(c);
  if (hash) {
    // The zero byte marks where the address ends: address "ab" with hash "c" feeds other bytes
    // than "a" with "bc", and an empty hash differs from none.
    add(0);
    for (unsigned char c : *hash) add(c);
  }
  // Sixteen hex digits and the terminating null.
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
  return std::string("file-") + buffer;
}

}  // namespace

// ------------------------------------------------------------ FileHandler

FileHandler::~FileHandler() {
  if (_retry) _retry->Kill();
  if (_downloader) {
    // The callback is removed before the cancel, so an end reported by the cancel itself reaches
    // nobody.
    _downloader->SetOnEndDownload(nullptr);
    _downloader->CancelDownloadAsync();  // its partial file goes with it
  }
}

void FileHandler::Init(const std::string& url, const std::string& cacheDirectory,
                       const std::optional<std::string>& hash) {
  _url = url;
  _localFileName = Eng::Path::Combine(cacheDirectory, CreateLocalFileName(url, hash));
}

std::string FileHandler::CreateLocalFileName(const std::string& url, const std::optional<std::string>& hash) {
  // The query and fragment go before the last slash is looked for, because they may hold slashes:
  // "a.bundle?sig=abc/def" must give "a.bundle", not "def". Decoding comes after the split, so an
  // escaped slash stays in the component and is caught by the check at the end.
  std::string path = url.substr(0, url.find_first_of("?#"));
  const auto slash = path.find_last_of('/');
  std::string component = PercentDecode(slash == std::string::npos ? path : path.substr(slash + 1));
  std::string name = component;
  if (hash) {
    const std::string extension = Eng::Path::GetExtension(component);
    if (extension.empty())
      name = component + "_" + *hash;
    else
      name = component.substr(0, component.size() - extension.size()) + "_" + *hash + extension;
  }
  // Checking the final name alone is not enough: an empty component with hash "h1" would give
  // "_h1", which looks like a valid name.
  if (!IsSafeFileName(component) || !IsSafeFileName(name)) return HashName(url, hash);
  return name;
}

bool FileHandler::IsLocalFile() const { return _url.starts_with("file://") || _url.starts_with("jar:"); }

void FileHandler::Log(const std::string& text) const { Eng::Debug::Log("[FileHandler][" + _url + "] " + text); }

std::string FileHandler::LoadSource() const { return IsLocalFile() ? _url : "file://" + _localFileName; }

void FileHandler::Start(ReadyAction ready) {
  Log("Start");
  // Counted before the switch, because CachingCompleted starts a load only when the count is above
  // zero.
  ++_usageCounter;
  _readyActions.push_back(std::move(ready));
  switch (_readyStage) {
    case FileReadyStage::NotStarted:
      _readyStage = FileReadyStage::Started;
      Process();
      break;
    case FileReadyStage::Cached:
      // Goes through CachingCompleted again, so Cached is raised once more before the load begins.
      CachingCompleted();
      break;
    case FileReadyStage::Ready:
      InvokeReadyActions();
      break;
    default:
      break;  // the action waits
  }
}

void FileHandler::Cache() {
  if (_readyStage != FileReadyStage::NotStarted) return;
  _readyStage = FileReadyStage::Started;
  Process();
}

void FileHandler::CancelCache() {
  if (_readyStage != FileReadyStage::Caching) return;
  // The stage changes before the cancel, so that OnDownloadEnd, if the cancel reports an error,
  // sees NotStarted and neither raises the event nor plans a retry.
  _readyStage = FileReadyStage::NotStarted;
  StopRetry();
  if (_downloader) _downloader->CancelDownloadAsync();
}

void FileHandler::Check() {
  if (_readyStage != FileReadyStage::NotStarted) return;
  if (IsLocalFile() || Eng::File::Exists(_localFileName)) _readyStage = FileReadyStage::Cached;
}

void FileHandler::MarkUnused() {
  --_usageCounter;
  // Extra calls end at zero, so the next Start counts from one. If the last user leaves while
  // Caching, the download goes on and stops at Cached.
  if (_usageCounter > 0) return;
  _usageCounter = 0;
  OnBecomeUnused();
  if (_readyStage == FileReadyStage::Ready) _readyStage = FileReadyStage::Cached;
}

void FileHandler::Unsubscribe(const ReadyAction& ready) {
  std::erase(_readyActions, ready);
}

void FileHandler::Process() {
  if (_readyStage != FileReadyStage::Started) return;
  Log("Process");
  _readyStage = FileReadyStage::Caching;
  StartCachingIfNeeded();
}

void FileHandler::StartCachingIfNeeded() {
  // A file under the final name counts as complete, since downloads are written under the
  // temporary name until they succeed.
  if (IsLocalFile() || Eng::File::Exists(_localFileName)) {
    CachingCompleted();
    return;
  }
  _tempFileName = _localFileName + ".tmp";
  if (Eng::File::Exists(*_tempFileName)) {
    Log("Delete existing temp file " + *_tempFileName);
    Eng::File::Delete(*_tempFileName);
  }
  Log("Start caching");
  std::weak_ptr<FileHandler> weak = weak_from_this();
  auto downloader = std::make_shared<::Assets::Code::Core::Model::CurrentDownloadOperationStateHttpStream>();
  _downloader = downloader;
  auto uri = System::Uri::TryCreate(_url);
  if (!uri) {
    // Not an address the download can use: it fails as a download does.
    _downloader = nullptr;
    OnDownloadEnd("Invalid address '" + _url + "'");
    return;
  }
  downloader->Init(*uri, *_tempFileName);
  _progressSubscription = downloader->ProgressChanged().Subscribe([weak](float progress) {
    if (auto self = weak.lock()) self->SetCachingProgress(progress);
  });
  // The raw pointer serves only for comparison: the end of a downloader that has since been
  // replaced must not be taken for the current one's.
  downloader->SetOnEndDownload([weak, raw = downloader.get()](const std::optional<std::string>& error) {
    auto self = weak.lock();
    if (!self || self->_downloader.get() != raw) return;
    self->OnDownloadEnd(error);
  });
  downloader->DownloadAsync();
}

void FileHandler::OnDownloadEnd(const std::optional<std::string>& error) {
  if (error) {
    Log("Downloading completed with error='" + *error + "'");
    if (_readyStage == FileReadyStage::NotStarted) return;  // cancelled
    _networkErrorOccured.Raise(*this, *error);
    if (_readyStage != FileReadyStage::Caching) return;  // a listener cancelled
    // Tried again after a pause, so that a lasting failure does not become
    // a stream of requests.
    const float delay = _nextRetryDelay;
    _nextRetryDelay = std::min(kMaxRetryDelaySeconds, _nextRetryDelay * 2);
    std::weak_ptr<FileHandler> weak = weak_from_this();
    _retry = Tweening::DelayedCall(delay, [weak] {
      auto self = weak.lock();
      if (!self) return;
      self->_retry = nullptr;
      if (self->_readyStage == FileReadyStage::Caching) self->StartCachingIfNeeded();
    });
    return;
  }
  _nextRetryDelay = kFirstRetryDelaySeconds;
  if (_tempFileName) {
    // A file that has appeared under the final name in the meantime gives way to the fresh
    // download.
    if (Eng::File::Exists(_localFileName)) Eng::File::Delete(_localFileName);
    Eng::File::Move(*_tempFileName, _localFileName);
    Log("Moved temp file '" + *_tempFileName + "' to '" + _localFileName + "'");
    _tempFileName.reset();
  }
  CachingCompleted();
}

void FileHandler::CachingCompleted() {
  Log("Caching completed successful");
  _readyStage = FileReadyStage::Cached;
  SetCachingProgress(1);
  // A listener that calls Start here enters this method again through the Cached case, so the
  // event is raised a second time inside the first.
  _cached.Raise(*this);
  // A listener that started the handler has moved it on already: its load
  // is under way, and a second one would read the file again.
  if (_readyStage != FileReadyStage::Cached) return;
  if (_usageCounter > 0) {
    // Set before the load begins, so a Start during the load only queues its action.
    _readyStage = FileReadyStage::Processing;
    OnCachingCompleted();
  }
}

void FileHandler::SetCachingProgress(float progress) {
  _cachingProgress = progress;
  _cachingProgressChanged.Raise(*this, progress);
}

void FileHandler::StopRetry() {
  if (_retry) _retry->Kill();
  _retry = nullptr;
  _nextRetryDelay = kFirstRetryDelaySeconds;
}

void FileHandler::InvokeReadyActions() {
  _readyStage = FileReadyStage::Ready;
  // The loop runs over a copy, because an action may change _readyActions by starting or
  // unsubscribing. Null entries come from users who count but want no call.
  const auto actions = _readyActions;
  for (const auto& action : actions)
    if (action && *action) (*action)(*this);
  _readyActions.clear();
}

// ------------------------------------------------------------ BinaryFileHandler

void BinaryFileHandler::OnCachingCompleted() {
  const std::string source = LoadSource();
  Log("Load bundle from '" + source + "'");
  _request = ::Web::WebRequest::Get(source);
  std::weak_ptr<FileHandler> weak = weak_from_this();
  _request->SetCompleted([weak, source](::Web::WebRequest& request) {
    auto self = std::static_pointer_cast<BinaryFileHandler>(weak.lock());
    // A request dropped by OnBecomeUnused, or replaced by a newer load, no longer matches _request
    // and is ignored. A failed load returns before FileLoadCompleted, so the handler stays in
    // Processing.
    if (!self || self->_request.get() != &request) return;
    Eng::Debug::Guard([&] {
      if (request.GetResult() != ::Web::WebRequest::Result::Success) {
        Eng::Debug::LogError("Error when loading file from cache '" + source + "' " +
                                  request.Error().value_or(""));
        return;
      }
      self->_data = request.Data();
      self->FileLoadCompleted();
    });
  });
  _request->SendWebRequest();
}

// An override has to end in InvokeReadyActions, or the handler never becomes Ready.
void BinaryFileHandler::FileLoadCompleted() {
  Log("File loaded");
  InvokeReadyActions();
}

void BinaryFileHandler::OnBecomeUnused() {
  if (auto request = std::move(_request)) {
    request->SetCompleted(nullptr);
    if (!request->IsDone()) request->Abort();
  }
  _request = nullptr;
  _data.reset();
}

// ------------------------------------------------------------ AssetBundleFileHandler

bool AssetBundleFileHandler::ContainsAssetWithName(const std::string& assetPath) const {
  return _assetBundle && _assetBundle->Contains(assetPath);
}

Eng::Handle<Eng::Object> AssetBundleFileHandler::LoadAssetObject(const std::string& path) {
  if (!_assetBundle) return nullptr;
  return _assetBundle->LoadAsset<Eng::Object>(path);
}

void AssetBundleFileHandler::OnCachingCompleted() {
  const std::string source = LoadSource();
  Log("Load bundle from '" + source + "'");
  _request = ::Web::WebRequest::Get(source);
  std::weak_ptr<FileHandler> weak = weak_from_this();
  _request->SetCompleted([weak](::Web::WebRequest& request) {
    auto self = std::static_pointer_cast<AssetBundleFileHandler>(weak.lock());
    if (!self || self->_request.get() != &request) return;
    Eng::Debug::Guard([&] {
      if (request.GetResult() != ::Web::WebRequest::Result::Success) {
        self->Log(request.Error().value_or(""));
        return;
      }
      auto bundle = Eng::AssetBundle::LoadFromMemory(request.Text());
      if (!bundle) {
        self->Log("Cannot decode the asset bundle");
        return;
      }
      // Stored before the ready actions run, so that they can already load assets from the bundle.
      self->_assetBundle = bundle;
      self->Log("Bundle loaded");
      self->InvokeReadyActions();
    });
  });
  _request->SendWebRequest();
}

void AssetBundleFileHandler::OnBecomeUnused() {
  if (auto request = std::move(_request)) {
    request->SetCompleted(nullptr);
    if (!request->IsDone()) request->Abort();
  }
  _request = nullptr;
  if (_assetBundle) {
    // Passing true also destroys the objects loaded from the bundle, so handles to them become
    // empty.
    _assetBundle->Unload(true);
    _assetBundle = nullptr;
    Log("Bundle unloaded");
  }
}

// ------------------------------------------------------------ FakeAssetBundleFileHandler

void FakeAssetBundleFileHandler::Start(ReadyAction ready) {
  // Nothing is queued: the action runs inside this call, and each Start needs its own MarkUnused
  // before the handler stops being ready.
  ++_counter;
  _isReady = true;
  if (ready && *ready) (*ready)(*this);
}

void FakeAssetBundleFileHandler::MarkUnused() {
  --_counter;
  if (_counter > 0) return;
  _isReady = false;
  _counter = 0;
}

Eng::Handle<Eng::Object> FakeAssetBundleFileHandler::LoadAssetObject(const std::string&) {
  throw System::NotSupportedException("Not supported");
}

}  // namespace Halcyra::Gamelib::Core::Files
