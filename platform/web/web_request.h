#pragma once
// The engine's web request: one request, sent once, awaited from a routine
// (co_await *request or co_await request->SendWebRequest()), then read.
//
//   auto request = Web::WebRequest::Get(url);
//   co_await request->SendWebRequest();
//   if (request->GetResult() != Web::WebRequest::Result::Success) Log(request->Error());
//
// Disposing (or dropping the last reference) stops a request that is still
// running; nothing is reported for it afterwards.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/scene/routine.h"
#include "platform/engine/render/texture.h"
#include "platform/web/web_transport.h"

namespace Web {

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

  static std::shared_ptr<WebRequest> Get(std::string url);
  static std::shared_ptr<WebRequest> Head(std::string url);
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body,
                                          std::string contentType = "application/octet-stream");
  // The texture request: a GET whose answer is read as a PNG or JPEG image
  // into a new Texture2D (see texture.h). An answer that is no such image
  // ends with DataProcessingError "Cannot decode the texture: not a PNG or
  // JPEG image".
  static std::shared_ptr<WebRequest> GetTexture(std::string url);
  // What a texture request makes of its answer's body: a new texture of the
  // size in the image's header (readable when it is a PNG that decodes), or
  // none when the bytes are no PNG or JPEG image with a size.
  static Eng::Handle<Eng::Texture2D> ReadTexture(std::span<const std::uint8_t> image);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& Url() const { return _request.url; }
  const std::string& Method() const { return _request.method; }
  void SetRequestHeader(const std::string& name, const std::string& value);
  // Whole seconds; 0 (the default) is no limit.
  int Timeout() const { return _timeoutSeconds; }
  void SetTimeout(int seconds) { _timeoutSeconds = seconds; }

  // Sends the request (once); the request itself is what a routine awaits.
  WebRequest& SendWebRequest();
  bool IsDone() const { return _done; }
  operator Eng::Wait() const;  // NOLINT: awaitable by design
  // Called once when the request is done (success, failure or Abort), after
  // its result is set; for code that waits without a routine. Set it before
  // the end; a later set replaces it, none removes it.
  void SetCompleted(std::function<void(WebRequest&)> completed) { _completed = std::move(completed); }

  Result GetResult() const { return _result; }
  // "HTTP/1.1 404 Not Found" for an answer with an error status, the
  // transport's text for a failed transfer, "Request timeout", "Request
  // aborted"; none while running or after success.
  const std::optional<std::string>& Error() const { return _error; }
  std::int64_t ResponseCode() const { return _response.statusCode; }
  std::optional<std::string> GetResponseHeader(const std::string& name) const {
    return _response.Header(name);
  }
  const std::string& Text() const { return _response.body; }
  Bytes Data() const { return Bytes(_response.body.begin(), _response.body.end()); }
  float DownloadProgress() const { return _done ? 1.0f : 0.0f; }
  // A texture request's texture once it succeeded; none otherwise.
  const Eng::Handle<Eng::Texture2D>& Texture() const { return _texture; }

  // Stops a running request: done, ConnectionError "Request aborted".
  void Abort();
  void Dispose();

 private:
  explicit WebRequest(Request request) : _request(std::move(request)) {}
  void Finish(const TransferResult& result);

  Request _request;
  bool _readsTexture = false;
  Eng::Handle<Eng::Texture2D> _texture;
  int _timeoutSeconds = 0;
  bool _sent = false;
  bool _done = false;
  std::shared_ptr<bool> _doneFlag = std::make_shared<bool>(false);
  Result _result = Result::InProgress;
  std::optional<std::string> _error;
  Response _response;
  std::shared_ptr<Transfer> _transfer;
  std::function<void(WebRequest&)> _completed;
};

}  // namespace Web
