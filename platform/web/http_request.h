#pragma once
// The streamed HTTP client: a request with one callback that is called at
// every change of its state, on the device's main thread.
//
//   auto request = HttpRequest::Create(url, [](HttpRequest& r, HttpResponse* response) {
//     switch (r.State()) { case HttpRequestStates::Processing: ... }
//   });
//   request->SetUseStreaming(true);
//   request->Send();
//
// A request is a GET unless SetMethod says otherwise; SetHeader adds (or
// replaces, names compared ignoring case) a request header and SetRawData
// gives the body that a POST sends whole.
//
// States: Initial → Queued (sent) → Processing (streamed fragments arrive;
// the callback runs once per batch, GetStreamedFragments() takes them) →
// Finished (a response arrived, whatever its status), Error (no response:
// connection refused or broken, truncated body, certificate rejected; see
// Exception()), ConnectionTimedOut, TimedOut (processing), or Aborted. A
// streamed request streams only successful (2xx) bodies; other bodies are
// kept whole in Data().
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/web_transport.h"

namespace Web {

enum class HttpRequestStates { Initial, Queued, Processing, Finished, Error, Aborted, ConnectionTimedOut, TimedOut };
const char* HttpRequestStateName(HttpRequestStates state);

class HttpResponse {
 public:
  bool IsSuccess() const { return _response.IsSuccess(); }
  int StatusCode() const { return _response.statusCode; }
  const std::string& Message() const { return _response.statusMessage; }
  const Bytes& Data() const { return _data; }
  std::string DataAsText() const { return std::string(_data.begin(), _data.end()); }
  std::optional<std::string> GetFirstHeaderValue(const std::string& name) const {
    return _response.Header(name);
  }
  // The fragments received since the last call, in order (an empty list
  // when none).
  std::vector<Bytes> GetStreamedFragments();
  bool IsStreamingFinished() const { return _streamingFinished; }

 private:
  friend class HttpRequest;
  Response _response;
  Bytes _data;
  std::vector<Bytes> _fragments;
  bool _streamingFinished = false;
};

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
 public:
  using OnRequestFinished = std::function<void(HttpRequest&, HttpResponse*)>;

  static std::shared_ptr<HttpRequest> Create(std::string uri, OnRequestFinished callback);
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  const std::string& Uri() const { return _uri; }
  const std::string& Method() const { return _method; }
  void SetMethod(std::string method) { _method = std::move(method); }
  // Request headers in the order first set.
  const std::vector<HttpHeader>& Headers() const { return _headers; }
  void SetHeader(const std::string& name, std::string value);
  const std::string& RawData() const { return _rawData; }
  void SetRawData(std::string body) { _rawData = std::move(body); }
  bool DisableCache() const { return _disableCache; }
  void SetDisableCache(bool value) { _disableCache = value; }
  bool UseStreaming() const { return _useStreaming; }
  void SetUseStreaming(bool value) { _useStreaming = value; }
  std::size_t StreamFragmentSize() const { return _fragmentSize; }
  void SetStreamFragmentSize(std::size_t bytes) { _fragmentSize = bytes; }
  // Seconds for the whole transfer (default 60; TimedOut), and for the
  // connection to be made (default 20, never more than the whole;
  // ConnectionTimedOut).
  double Timeout() const { return _timeout; }
  void SetTimeout(double seconds) { _timeout = seconds; }
  double ConnectTimeout() const { return _connectTimeout; }
  void SetConnectTimeout(double seconds) { _connectTimeout = seconds; }

  // The state callback; none detaches it.
  const OnRequestFinished& Callback() const { return _callback; }
  void SetCallback(OnRequestFinished callback) { _callback = std::move(callback); }

  // Sends the request (once; a second call does nothing).
  void Send();
  // Stops a request that has not ended: the state becomes Aborted and the
  // callback (when still set) runs at the next dispatch.
  void Abort();

  HttpRequestStates State() const { return _state; }
  // The failure's text (Error and time-out states); none otherwise.
  const std::optional<std::string>& Exception() const { return _exception; }
  HttpResponse* Response() { return _hasResponse ? &_response : nullptr; }

 private:
  HttpRequest(std::string uri, OnRequestFinished callback);
  void Call();

  std::string _uri;
  std::string _method = "GET";
  std::vector<HttpHeader> _headers;
  std::string _rawData;
  OnRequestFinished _callback;
  bool _disableCache = false;
  bool _useStreaming = false;
  std::size_t _fragmentSize = 4096;
  double _timeout = 60;
  double _connectTimeout = 20;
  HttpRequestStates _state = HttpRequestStates::Initial;
  std::optional<std::string> _exception;
  HttpResponse _response;
  bool _hasResponse = false;
  bool _streamBody = false;
  std::shared_ptr<Transfer> _transfer;
};

}  // namespace Web
