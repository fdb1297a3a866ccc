#pragma once
// The device's HTTP transport. A request goes out, and its response comes
// back on the device's main thread: every callback runs in the Dispatch phase
// of a later frame (never inside Send), in the order the events happened.
//
// The real transport (CurlTransport) does its network work on a worker
// thread and validates server certificates; tests install a FakeTransport
// with scripted answers. Addresses with the "file" scheme are served from the
// file system by WebTransport::Send itself, whatever transport is installed.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Web {

using Bytes = std::vector<std::uint8_t>;

struct HttpHeader {
  std::string name;
  std::string value;
};

struct Request {
  std::string method = "GET";  // GET, POST, HEAD
  std::string url;             // absolute
  std::vector<HttpHeader> headers;
  std::string body;
  // The whole transfer's limit in seconds (0: none), and the limit for the
  // connection to be made (0: the transfer's limit).
  double timeoutSeconds = 0;
  double connectTimeoutSeconds = 0;
  // Streamed: the body arrives in fragments of fragmentSize bytes (the last
  // may be shorter) through onData, and the final response has no body.
  bool streaming = false;
  std::size_t fragmentSize = 131072;
  bool caching = false;  // kept for the callers' sake; nothing is cached
};

struct Response {
  int statusCode = 0;
  std::string statusMessage;  // "OK", "Not Found", ...
  std::vector<HttpHeader> headers;
  std::string body;  // empty for streamed requests
  // The first value of a header, names compared ignoring case.
  std::optional<std::string> Header(const std::string& name) const;
  bool IsSuccess() const { return statusCode >= 200 && statusCode < 300; }
};

// How a transfer ended.
enum class TransferEnd {
  Finished,            // a response arrived (any status code)
  ConnectionError,     // could not connect, broken or truncated transfer, TLS failure
  ConnectionTimedOut,  // no connection within the limit
  ProcessingTimedOut,  // connected, but the transfer did not end within the limit
  Aborted,
};
const char* TransferEndName(TransferEnd end);

struct TransferResult {
  TransferEnd end = TransferEnd::Finished;
  Response response;  // status and headers as far as they came
  std::string error;  // empty when Finished
};

struct TransferCallbacks {
  // The status line and headers of the final response (once, before data).
  std::function<void(const Response&)> onHeaders;
  // Streamed requests: each fragment of the body, in order.
  std::function<void(Bytes)> onData;
  // Once, after everything else; never after Abort().
  std::function<void(const TransferResult&)> onComplete;
};

// A request on its way. Main thread only.
class Transfer {
 public:
  virtual ~Transfer() = default;
  // Stops the transfer; no callback runs after the call.
  virtual void Abort() = 0;
  virtual bool IsFinished() const = 0;
};

class IWebTransport {
 public:
  virtual ~IWebTransport() = default;
  virtual std::shared_ptr<Transfer> Send(const Request& request, TransferCallbacks callbacks) = 0;
  // Runs the request to its end on the calling thread (the body in full).
  virtual TransferResult SendBlocking(const Request& request) = 0;
};

// The current device's transport: a CurlTransport made on first use unless
// a test installed another. "file" addresses are read from the disk here.
struct WebTransport {
  static IWebTransport& Current();
  static void Set(std::shared_ptr<IWebTransport> transport);
  static std::shared_ptr<Transfer> Send(const Request& request, TransferCallbacks callbacks);
  static TransferResult SendBlocking(const Request& request);
};

}  // namespace Web
