/*
 * Wraps one transfer as an object that a routine can await or that calls back at its end. The
 * factories fill in a Request, SendWebRequest hands it to WebTransport, and Finish turns the
 * outcome into result, error text and, for texture requests, a texture. Abort goes through Finish
 * too, while Dispose stops the transfer without it. Configuration must come before the send, and
 * results are read once the request is done.
 */
#include "platform/web/web_request.h"

#include <span>

namespace Web {

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  Request request;
  request.url = std::move(url);
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(request)));
}

std::shared_ptr<WebRequest> WebRequest::Head(std::string url) {
  Request request;
  request.method = "HEAD";
  request.url = std::move(url);
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(request)));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body,
                                             std::string contentType) {
  Request request;
  request.method = "POST";
  request.url = std::move(url);
  request.body = std::move(body);
  request.headers.push_back({"Content-Type", std::move(contentType)});
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(request)));
}

std::shared_ptr<WebRequest> WebRequest::GetTexture(std::string url) {
  auto request = Get(std::move(url));
  request->_readsTexture = true;
  return request;
}

WebRequest::~WebRequest() { Dispose(); }

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  // Appends without looking for an equal name, so setting a header twice leaves two entries.
  _request.headers.push_back({name, value});
}

WebRequest& WebRequest::SendWebRequest() {
  if (_sent) return *this;
  _sent = true;
  // The timeout is read here once; a later SetTimeout does not change this transfer.
  _request.timeoutSeconds = _timeoutSeconds;
  std::weak_ptr<WebRequest> weak = weak_from_this();
  TransferCallbacks callbacks;
  callbacks.onComplete = [weak](const TransferResult& result) {
    if (auto self = weak.lock()) self->Finish(result);
  };
  _transfer = WebTransport::Send(_request, std::move(callbacks));
  return *this;
}

// The wait shares the flag weakly instead of reading _done, because the request may be destroyed
// while a routine still waits. A vanished flag counts as done, so that routine goes on.
WebRequest::operator Eng::Wait() const {
  std::weak_ptr<bool> flag = _doneFlag;
  return Eng::WaitDone([flag] {
    auto f = flag.lock();
    return !f || *f;
  });
}

void WebRequest::Finish(const TransferResult& result) {
  _transfer.reset();
  _response = result.response;
  switch (result.end) {
    case TransferEnd::Finished:
      if (result.response.IsSuccess()) {
        _result = Result::Success;
      } else {
        _result = Result::ProtocolError;
        _error = "HTTP/1.1 " + std::to_string(result.response.statusCode) + " " +
                 result.response.statusMessage;
      }
      break;
    case TransferEnd::ConnectionTimedOut:
    case TransferEnd::ProcessingTimedOut:
      _result = Result::ConnectionError;
      _error = "Request timeout";
      break;
    case TransferEnd::Aborted:
      _result = Result::ConnectionError;
      _error = "Request aborted";
      break;
    case TransferEnd::ConnectionError:
      _result = Result::ConnectionError;
      _error = result.error;
      break;
  }
  // An error status never gets this far, so a 404 page is not decoded as an image. On a decoding
  // failure the body stays readable through Text().
  if (_readsTexture && _result == Result::Success) {
    _texture = ReadTexture(
        std::span(reinterpret_cast<const std::uint8_t*>(_response.body.data()), _response.body.size()));
    if (!_texture) {
      _result = Result::DataProcessingError;
      _error = "Cannot decode the texture: not a PNG or JPEG image";
    }
  }
  _done = true;
  *_doneFlag = true;
  // Moving the callback out first makes it run at most once and keeps the callable alive even if
  // the request goes away during the call.
  if (auto completed = std::move(_completed)) {
    _completed = nullptr;
    auto keep = weak_from_this().lock();  // the callback may drop the last reference
    completed(*this);
  }
}

Eng::Handle<Eng::Texture2D> WebRequest::ReadTexture(std::span<const std::uint8_t> image) {
  int width = 0, height = 0;
  if (!Eng::detail::ReadImageSize(image, width, height)) return nullptr;
  auto texture = Eng::Texture2D::Create(width, height);
  texture->LoadImage(image);
  return texture;
}

void WebRequest::Abort() {
  // A request that was never sent, or has already ended, keeps its state; a second Abort does
  // nothing.
  if (!_sent || _done) return;
  if (_transfer) _transfer->Abort();
  TransferResult aborted;
  aborted.end = TransferEnd::Aborted;
  Finish(aborted);
}

void WebRequest::Dispose() {
  if (_transfer && !_transfer->IsFinished()) _transfer->Abort();
  _transfer.reset();
}

}  // namespace Web
