/*
 * Fetches text in one blocking call, or downloads a file in the background. The file download
 * appends each fragment to a ".part" file beside the target, renames it on success and then raises
 * the completion event. _transfer marks the client as busy, and _partName names the file still to
 * be cleaned up; Complete, CancelAsync and the destructor all deal with both. The transfer's
 * callbacks hold the client weakly, so dropping it ends the download without an event.
 */
#include "platform/web/web_client.h"

#include <cstdio>
#include <fstream>

#include "platform/engine/device/main_thread_queue.h"
#include "platform/runtime/number_parse.h"

namespace Web {

namespace {

std::string Failure(const TransferResult& result) {
  switch (result.end) {
    // Both callers pass Finished only with an error status, so this text is never built for a
    // successful answer.
    case TransferEnd::Finished:
      return "The remote server returned an error: (" + std::to_string(result.response.statusCode) +
             ") " + result.response.statusMessage + ".";
    case TransferEnd::ConnectionTimedOut:
    case TransferEnd::ProcessingTimedOut:
      return "The operation has timed out.";
    case TransferEnd::Aborted:
      return "The request was aborted: The request was canceled.";
    case TransferEnd::ConnectionError:
      return result.error;
  }
  return result.error;
}

}  // namespace

// make_shared could not reach the private constructor.
std::shared_ptr<WebClient> WebClient::Create() { return std::shared_ptr<WebClient>(new WebClient()); }

WebClient::~WebClient() {
  if (_transfer) _transfer->Abort();
  if (!_partName.empty()) std::remove(_partName.c_str());
}

std::string WebClient::DownloadString(const std::string& address) {
  Request request;
  request.url = address;
  TransferResult result = WebTransport::SendBlocking(request);
  if (result.end != TransferEnd::Finished || !result.response.IsSuccess())
    throw WebException(Failure(result));
  return result.response.body;
}

void WebClient::DownloadFileAsync(const std::string& address, const std::string& fileName) {
  // _partName and the byte counts describe a single download, so a second one must wait.
  if (_transfer) throw System::NotSupportedException("WebClient does not support concurrent I/O operations.");
  _fileName = fileName;
  _partName = fileName + ".part";
  _received = 0;
  _total = -1;
  {
    // Truncating matters because onData appends: bytes left by an earlier attempt would stand in
    // front of the new ones.
    std::ofstream create(_partName, std::ios::binary | std::ios::trunc);
    if (!create) {
      auto self = shared_from_this();
      // Nothing was created, so the destructor must find nothing to remove.
      _partName.clear();
      Eng::MainThreadQueue::Current()->Post([self, fileName] {
        AsyncCompletedEventArgs args;
        args.Error = "Could not find a part of the path '" + fileName + "'.";
        self->DownloadFileCompleted.Raise(args);
      });
      return;
    }
  }
  Request request;
  request.url = address;
  request.streaming = true;
  request.fragmentSize = 65536;
  std::weak_ptr<WebClient> weak = shared_from_this();
  TransferCallbacks callbacks;
  callbacks.onHeaders = [weak](const Response& response) {
    auto self = weak.lock();
    if (!self) return;
    if (auto length = response.Header("content-length"))
      if (auto n = System::TryParseInt64(*length)) self->_total = *n;
  };
  callbacks.onData = [weak](Bytes bytes) {
    auto self = weak.lock();
    if (!self || !self->_transfer) return;
    std::ofstream out(self->_partName, std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      AsyncCompletedEventArgs args;
      args.Error = "Cannot write the file '" + self->_fileName + "'.";
      self->_transfer->Abort();
      self->Complete(std::move(args));
      return;
    }
    self->_received += static_cast<std::int64_t>(bytes.size());
    DownloadProgressChangedEventArgs progress;
    progress.BytesReceived = self->_received;
    progress.TotalBytesToReceive = self->_total;
    // 50000 of 200000 bytes gives 25. An unknown or zero total gives 0, which also avoids a
    // division by zero; the cap holds when more arrives than was announced.
    progress.ProgressPercentage =
        self->_total > 0 ? static_cast<int>(std::min<std::int64_t>(100, self->_received * 100 / self->_total))
                         : 0;
    self->DownloadProgressChanged.Raise(progress);
  };
  callbacks.onComplete = [weak](const TransferResult& result) {
    auto self = weak.lock();
    if (!self) return;
    AsyncCompletedEventArgs args;
    if (result.end != TransferEnd::Finished || !result.response.IsSuccess()) {
      args.Error = Failure(result);
    } else if (std::rename(self->_partName.c_str(), self->_fileName.c_str()) != 0) {
      args.Error = "Cannot replace the file '" + self->_fileName + "'.";
    } else {
      // The part file now bears its final name; with _partName empty, Complete deletes nothing.
      self->_partName.clear();
    }
    self->Complete(std::move(args));
  };
  _transfer = WebTransport::Send(request, std::move(callbacks));
}

void WebClient::CancelAsync() {
  if (!_transfer) return;
  // The aborted transfer reports no completion of its own, so the Cancelled event is posted from
  // here, with self keeping the client alive until it runs.
  _transfer->Abort();
  auto self = shared_from_this();
  Eng::MainThreadQueue::Current()->Post([self] {
    AsyncCompletedEventArgs args;
    args.Cancelled = true;
    self->DownloadFileCompleted.Raise(args);
  });
  _transfer.reset();
  if (!_partName.empty()) std::remove(_partName.c_str());
  _partName.clear();
}

// Releases the transfer and the part file before raising the event, so a handler may start the
// next download from inside it.
void WebClient::Complete(AsyncCompletedEventArgs args) {
  _transfer.reset();
  if (!_partName.empty()) std::remove(_partName.c_str());
  _partName.clear();
  DownloadFileCompleted.Raise(args);
}

}  // namespace Web
