/*
 * Sends web requests on behalf of the current device, choosing the route by address. A "file"
 * address is read from disk straight away and shaped like an HTTP answer; other addresses go to
 * the transport kept in the device's slot. For an asynchronous file request the result is ready
 * before Send returns, but its callbacks wait in the main thread queue. A blocking file request
 * returns the same result directly.
 */
#include "platform/web/web_transport.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/engine/device/device.h"
#include "platform/engine/device/main_thread_queue.h"
#include "platform/runtime/string_util.h"
#include "platform/web/curl_transport.h"

namespace Web {

namespace {

// A type of its own, because the device's slot is looked up by type.
struct TransportSlot {
  std::shared_ptr<IWebTransport> transport;
};

bool IsFileAddress(const std::string& url) {
  return url.size() >= 7 && System::EqualsIgnoreCase(url.substr(0, 7), "file://");
}

// Returns -1 for a non-hex character, which FilePathOf uses to tell a real escape from a plain
// percent sign.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string FilePathOf(const std::string& url) {
  std::string rest = url.substr(7);
  if (rest.starts_with("localhost/")) rest = rest.substr(9);
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 &&
        HexValue(rest[i + 2]) >= 0) {
      path += static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
      i += 2;
    } else {
      path += rest[i];
    }
  }
  return path;
}

// On failure the status code stays 0 and the headers stay empty; only end and error tell what
// happened.
TransferResult ReadFileAddress(const Request& request) {
  TransferResult result;
  const std::string path = FilePathOf(request.url);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    result.end = TransferEnd::ConnectionError;
    result.error = "Cannot open the file '" + path + "'";
    return result;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  result.response.statusCode = 200;
  result.response.statusMessage = "OK";
  result.response.body = buffer.str();
  result.response.headers.push_back({"Content-Length", std::to_string(result.response.body.size())});
  return result;
}

// A "file" transfer: everything is known at once, delivered at the next
// dispatch like any other answer.
class FileTransfer : public Transfer, public std::enable_shared_from_this<FileTransfer> {
 public:
  // The object must already be owned by a shared_ptr, or shared_from_this throws; so this work
  // can't move into the constructor.
  void Start(const Request& request, TransferCallbacks callbacks) {
    auto result = ReadFileAddress(request);
    // The queued task doesn't keep the transfer alive: if the caller drops its pointer first, no
    // callback runs.
    std::weak_ptr<FileTransfer> weak = shared_from_this();
    Eng::MainThreadQueue::Current()->Post([weak, result, callbacks, request]() mutable {
      auto self = weak.lock();
      if (!self || self->_aborted) return;
      // Set before the callbacks, so IsFinished is already true inside them.
      self->_finished = true;
      if (result.end == TransferEnd::Finished) {
        if (callbacks.onHeaders) callbacks.onHeaders(result.response);
        if (request.streaming) {
          const std::string body = std::move(result.response.body);
          result.response.body.clear();
          // A fragment size of 0 would never advance the loop, hence at least 1. With 131072, a
          // body of 300000 bytes arrives as 131072, 131072 and 37856.
          const std::size_t size = std::max<std::size_t>(request.fragmentSize, 1);
          for (std::size_t at = 0; at < body.size() && !self->_aborted; at += size) {
            auto piece = body.substr(at, size);
            if (callbacks.onData) callbacks.onData(Bytes(piece.begin(), piece.end()));
          }
          // onData may have called Abort, after which onComplete must not run.
          if (self->_aborted) return;
        }
      }
      if (callbacks.onComplete) callbacks.onComplete(result);
    });
  }
  void Abort() override { _aborted = true; }
  bool IsFinished() const override { return _finished || _aborted; }

 private:
  bool _aborted = false;
  bool _finished = false;
};

}  // namespace

std::optional<std::string> Response::Header(const std::string& name) const {
  for (const auto& h : headers)
    if (System::EqualsIgnoreCase(h.name, name)) return h.value;
  return std::nullopt;
}

const char* TransferEndName(TransferEnd end) {
  switch (end) {
    case TransferEnd::Finished: return "Finished";
    case TransferEnd::ConnectionError: return "ConnectionError";
    case TransferEnd::ConnectionTimedOut: return "ConnectionTimedOut";
    case TransferEnd::ProcessingTimedOut: return "ProcessingTimedOut";
    case TransferEnd::Aborted: return "Aborted";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

IWebTransport& WebTransport::Current() {
  auto& device = Eng::Device::Current();
  auto& slot = device.Slot<TransportSlot>();
  if (!slot.transport) slot.transport = std::make_shared<CurlTransport>(device);
  return *slot.transport;
}

// Passing null makes the next Current() create a CurlTransport again. The slot gives up its old
// transport, so a reference from Current() shouldn't be kept across this call.
void WebTransport::Set(std::shared_ptr<IWebTransport> transport) {
  Eng::Device::Current().Slot<TransportSlot>().transport = std::move(transport);
}

std::shared_ptr<Transfer> WebTransport::Send(const Request& request, TransferCallbacks callbacks) {
  if (IsFileAddress(request.url)) {
    auto transfer = std::make_shared<FileTransfer>();
    transfer->Start(request, std::move(callbacks));
    return transfer;
  }
  return Current().Send(request, std::move(callbacks));
}

TransferResult WebTransport::SendBlocking(const Request& request) {
  // The streaming flag is ignored here: the body comes back whole.
  if (IsFileAddress(request.url)) return ReadFileAddress(request);
  return Current().SendBlocking(request);
}

}  // namespace Web
