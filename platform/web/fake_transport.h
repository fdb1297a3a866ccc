#pragma once
// A scripted transport for tests: answers by (method, address), every request
// recorded. Answers arrive in the Dispatch phase, at the earliest in the
// frame after the request (plus the answer's delay in frames); a streamed
// answer brings one fragment per frame, the last one with the completion.
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/web/web_transport.h"

namespace Eng {
class Device;
}

namespace Web {

struct FakeAnswer {
  int status = 200;
  std::string message = "OK";
  std::vector<HttpHeader> headers;  // "Content-Length" is added unless omitted
  std::string body;
  int delayFrames = 0;
  bool omitContentLength = false;
  // A failure instead of a response (with its error text).
  std::optional<TransferEnd> failure;
  std::string error;
  // The body stops after this many bytes and the transfer fails as a
  // truncated transfer does (ConnectionError).
  std::optional<std::size_t> cutAfter;

  static FakeAnswer Text(std::string body, int status = 200, std::string message = "OK");
  static FakeAnswer Failure(TransferEnd end, std::string error, int delayFrames = 0);
};

class FakeTransport : public IWebTransport {
 public:
  explicit FakeTransport(Eng::Device& device);
  ~FakeTransport() override;

  // Answers for a method and an address, used in order; the last one keeps
  // answering. Unscripted addresses get 404 "Not Found".
  void Script(const std::string& method, const std::string& url, std::vector<FakeAnswer> answers);
  void Script(const std::string& url, FakeAnswer answer) { Script("GET", url, {std::move(answer)}); }

  const std::vector<Request>& Requests() const { return _requests; }
  std::size_t ActiveCount() const;

  std::shared_ptr<Transfer> Send(const Request& request, TransferCallbacks callbacks) override;
  TransferResult SendBlocking(const Request& request) override;

  struct Pending;

 private:
  FakeAnswer Next(const Request& request);
  void Deliver();

  Eng::Device& _device;
  int _hookId = 0;
  std::map<std::pair<std::string, std::string>, std::deque<FakeAnswer>> _script;
  std::vector<Request> _requests;
  std::vector<std::shared_ptr<Pending>> _pending;
};

}  // namespace Web
