/*
 * Turns a transport's callbacks into the states and response of one request. Send copies the
 * settings into a transport request and registers callbacks that fill in the response, move the
 * state and reach the user through Call. The caller must keep the shared pointer until the end,
 * because releasing the last one aborts the transfer. Nothing returns the state to Initial, so an
 * object sends at most once.
 */
#include "platform/web/http_request.h"

#include "platform/engine/device/main_thread_queue.h"
#include "platform/runtime/string_util.h"

namespace Web {

const char* HttpRequestStateName(HttpRequestStates state) {
  switch (state) {
    case HttpRequestStates::Initial: return "Initial";
    case HttpRequestStates::Queued: return "Queued";
    case HttpRequestStates::Processing: return "Processing";
    case HttpRequestStates::Finished: return "Finished";
    case HttpRequestStates::Error: return "Error";
    case HttpRequestStates::Aborted: return "Aborted";
    case HttpRequestStates::ConnectionTimedOut: return "ConnectionTimedOut";
    case HttpRequestStates::TimedOut: return "TimedOut";
  }
  return "?";
}

std::vector<Bytes> HttpResponse::GetStreamedFragments() {
  // Swapping hands the buffers over without copying them and leaves the list empty for the next
  // batch.
  std::vector<Bytes> out;
  out.swap(_fragments);
  return out;
}

std::shared_ptr<HttpRequest> HttpRequest::Create(std::string uri, OnRequestFinished callback) {
  // The constructor is private, which rules out make_shared. Send, Call and Abort use
  // shared_from_this, so the object must be owned by a shared pointer.
  return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(uri), std::move(callback)));
}

HttpRequest::HttpRequest(std::string uri, OnRequestFinished callback)
    : _uri(std::move(uri)), _callback(std::move(callback)) {}

HttpRequest::~HttpRequest() {
  if (_transfer && !_transfer->IsFinished()) _transfer->Abort();
}

void HttpRequest::SetHeader(const std::string& name, std::string value) {
  // A replaced header keeps its place and its first spelling: "X-A" set to 1 and then "x-a" set to
  // 2 leaves "X-A" with 2.
  for (auto& header : _headers)
    if (System::EqualsIgnoreCase(header.name, name)) {
      header.value = std::move(value);
      return;
    }
  _headers.push_back({name, std::move(value)});
}

void HttpRequest::Call() {
  if (!_callback) return;
  // The callback may release the last outside reference; this one keeps the object alive until the
  // call returns.
  auto keep = shared_from_this();
  auto callback = _callback;  // the callback may replace itself
  callback(*this, Response());
}

void HttpRequest::Send() {
  if (_state != HttpRequestStates::Initial) return;
  Request request;
  request.method = _method;
  request.url = _uri;
  request.headers = _headers;
  request.body = _rawData;
  request.caching = !_disableCache;
  request.streaming = _useStreaming;
  request.fragmentSize = _fragmentSize;
  // The transport's limit covers the whole transfer; the connection has its
  // own, never longer.
  request.timeoutSeconds = _timeout;
  // With a whole limit of 10 s, a connection limit of 20 or 0 becomes 10; with 60, a limit of 20
  // stays. A whole limit of 0 or less leaves the connection limit as set.
  request.connectTimeoutSeconds =
      _timeout > 0 && (_connectTimeout <= 0 || _connectTimeout > _timeout) ? _timeout : _connectTimeout;
  // Set before the transport is called, so that a state set by its callbacks is not overwritten.
  _state = HttpRequestStates::Queued;
  // The request owns the transfer, so callbacks holding the request strongly could form a cycle
  // and keep both alive.
  std::weak_ptr<HttpRequest> weak = shared_from_this();
  TransferCallbacks callbacks;
  callbacks.onHeaders = [weak](const Web::Response& response) {
    auto self = weak.lock();
    if (!self) return;
    // Headers alone change no state and do not run the user's callback.
    self->_response._response = response;
    self->_hasResponse = true;
    self->_streamBody = self->_useStreaming && response.IsSuccess();
  };
  callbacks.onData = [weak](Bytes bytes) {
    auto self = weak.lock();
    if (!self) return;
    if (!self->_streamBody) {
      self->_response._data.insert(self->_response._data.end(), bytes.begin(), bytes.end());
      return;
    }
    self->_response._fragments.push_back(std::move(bytes));
    self->_state = HttpRequestStates::Processing;
    self->Call();
  };
  callbacks.onComplete = [weak](const TransferResult& result) {
    auto self = weak.lock();
    if (!self) return;
    switch (result.end) {
      case TransferEnd::Finished:
        self->_response._response = result.response;
        self->_hasResponse = true;
        // A streamed request's unsuccessful body was gathered by onData and the final result may
        // carry none, so an empty body must not erase it.
        if (!result.response.body.empty())
          self->_response._data.assign(result.response.body.begin(), result.response.body.end());
        self->_response._streamingFinished = true;
        self->_state = HttpRequestStates::Finished;
        break;
      case TransferEnd::ConnectionTimedOut:
        self->_state = HttpRequestStates::ConnectionTimedOut;
        self->_exception = result.error;
        break;
      case TransferEnd::ProcessingTimedOut:
        self->_state = HttpRequestStates::TimedOut;
        self->_exception = result.error;
        break;
      case TransferEnd::Aborted:
        self->_state = HttpRequestStates::Aborted;
        break;
      case TransferEnd::ConnectionError:
        // Headers received before the failure stay, so Response() can be non-null in this state.
        self->_state = HttpRequestStates::Error;
        self->_exception = result.error;
        break;
    }
    // Dropped before the callback, so a request released there has no transfer left to abort.
    self->_transfer.reset();
    self->Call();
  };
  _transfer = WebTransport::Send(request, std::move(callbacks));
}

// The state changes at once, but the callback is posted and so runs after the caller has returned,
// if the request still exists then. Needs a current MainThreadQueue. Before Send it does nothing,
// and the request can still be sent.
void HttpRequest::Abort() {
  if (_state != HttpRequestStates::Queued && _state != HttpRequestStates::Processing) return;
  if (_transfer) _transfer->Abort();
  _transfer.reset();
  _state = HttpRequestStates::Aborted;
  std::weak_ptr<HttpRequest> weak = shared_from_this();
  Eng::MainThreadQueue::Current()->Post([weak] {
    if (auto self = weak.lock()) self->Call();
  });
}

}  // namespace Web
