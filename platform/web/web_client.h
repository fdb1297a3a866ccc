#pragma once
// The runtime's web client: a blocking text download, and an asynchronous
// file download with percentage progress and a completion event.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/event.h"
#include "platform/runtime/exceptions.h"
#include "platform/web/web_transport.h"

namespace Web {

// A failed transfer of the web client.
class WebException : public System::InvalidOperationException {
 public:
  explicit WebException(std::string message) : InvalidOperationException(std::move(message)) {}
  const char* TypeName() const noexcept override { return "System.Net.WebException"; }
};

struct DownloadProgressChangedEventArgs {
  int ProgressPercentage = 0;
  std::int64_t BytesReceived = 0;
  std::int64_t TotalBytesToReceive = -1;  // -1 when the server did not say
};

struct AsyncCompletedEventArgs {
  bool Cancelled = false;
  // The failure's full text; none on success and when cancelled.
  std::optional<std::string> Error;
};

class WebClient : public std::enable_shared_from_this<WebClient> {
 public:
  static std::shared_ptr<WebClient> Create();
  ~WebClient();
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  // Runs the transfer to its end inside the call. A transfer that fails, or
  // an answer with an error status, is a WebException ("The remote server
  // returned an error: (404) Not Found.", "The operation has timed out.",
  // or the transport's text).
  std::string DownloadString(const std::string& address);

  // Downloads into the file (replacing it only once the whole body has
  // arrived; a failed or cancelled download leaves no file behind). Events
  // run on the device's main thread.
  void DownloadFileAsync(const std::string& address, const std::string& fileName);
  void CancelAsync();
  bool IsBusy() const { return _transfer != nullptr; }
  void Dispose() { CancelAsync(); }

  System::Event<const DownloadProgressChangedEventArgs&> DownloadProgressChanged;
  System::Event<const AsyncCompletedEventArgs&> DownloadFileCompleted;

 private:
  WebClient() = default;
  void Complete(AsyncCompletedEventArgs args);

  std::shared_ptr<Transfer> _transfer;
  std::string _fileName;
  std::string _partName;
  std::int64_t _received = 0;
  std::int64_t _total = -1;
};

}  // namespace Web
