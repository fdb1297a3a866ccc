#pragma once
// The real HTTP transport over libcurl. Transfers run on one worker thread
// per transport (libcurl's multi interface); every event is posted to the
// device's main-thread queue and delivered in its Dispatch phase.
//
// Safe defaults: server certificates and host names are always verified
// (the system's certificate store), only http and https are spoken, also
// after redirects (which are followed).
#include <memory>

#include "platform/web/web_transport.h"

namespace Eng {
class Device;
}

namespace Web {

class CurlTransport : public IWebTransport {
 public:
  explicit CurlTransport(Eng::Device& device);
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
