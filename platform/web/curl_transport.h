#pragma once
// The real HTTP transport over libcurl (loaded on the first request, see
// curl_library.h). Transfers run on one worker thread per transport
// (libcurl's multi interface); every event is posted to the device's
// main-thread queue and delivered in its Dispatch phase.
//
// Safe defaults: server certificates and host names are always verified
// (the system's certificate store), only http and https are spoken, also
// after redirects (which are followed).
#include <memory>
#include <string>

#include "platform/web/web_transport.h"

namespace Eng {
class Device;
}

namespace Web {

class CurlTransport : public IWebTransport {
 public:
  // The shared object the system's libcurl is loaded from.
  static constexpr const char* kDefaultLibrary = "libcurl.so.4";

  // `library`: the libcurl to load on the first request (a file name the
  // dynamic loader searches for, or a path); a request made while it cannot
  // be loaded ends in ConnectionError with the loader's message.
  explicit CurlTransport(Eng::Device& device, std::string library = kDefaultLibrary);
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  std::shared_ptr<Transfer> Send(const Request& request, TransferCallbacks callbacks) override;
  TransferResult SendBlocking(const Request& request) override;

  struct Impl;

 private:
  std::shared_ptr<Impl> _impl;
};

}  // namespace Web
