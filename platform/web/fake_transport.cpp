/*
 * Plays the part of a network by answering requests from a script. Send picks the answer at once
 * and queues it as a Pending; a hook in the device's Dispatch phase then walks the queue and
 * passes headers, body and completion to the request's callbacks. SendBlocking draws from the same
 * script but returns its result directly, without regard to delays. No lock guards the script or
 * the queue, so calls belong on the thread that runs the device's frames.
 */
#include "platform/web/fake_transport.h"

#include <algorithm>

#include "platform/engine/device/device.h"
#include "platform/runtime/string_util.h"

namespace Web {

// Shared between the caller, who sees it as a Transfer, and _pending. Setting done ends it;
// Deliver removes it from the list later.
struct FakeTransport::Pending : Transfer {
  Request request;
  TransferCallbacks callbacks;
  FakeAnswer answer;
  std::int64_t dueFrame = 0;
  bool headersSent = false;
  std::size_t sent = 0;  // body bytes handed on
  bool done = false;

  // Dropping the callbacks releases what they captured, and no onComplete follows an abort.
  void Abort() override {
    done = true;
    callbacks = {};
  }
  bool IsFinished() const override { return done; }
};

FakeAnswer FakeAnswer::Text(std::string body, int status, std::string message) {
  FakeAnswer answer;
  answer.body = std::move(body);
  answer.status = status;
  answer.message = std::move(message);
  return answer;
}

FakeAnswer FakeAnswer::Failure(TransferEnd end, std::string error, int delayFrames) {
  FakeAnswer answer;
  answer.failure = end;
  answer.error = std::move(error);
  answer.delayFrames = delayFrames;
  return answer;
}

FakeTransport::FakeTransport(Eng::Device& device) : _device(device) {
  _hookId = device.AddPhaseHook(Eng::FramePhase::Dispatch, [this](Eng::Device&) { Deliver(); },
                                Eng::Device::kEngineFirst + 1);
}

// The hook captures this, so it must not outlive the transport.
FakeTransport::~FakeTransport() { _device.RemovePhaseHook(_hookId); }

void FakeTransport::Script(const std::string& method, const std::string& url,
                           std::vector<FakeAnswer> answers) {
  // Upper-casing here and in Next lets "get" and "GET" share a key; the address must match
  // exactly. A second call for the same key appends to the answers still queued.
  auto& queue = _script[{System::ToUpperInvariant(method), url}];
  for (auto& a : answers) queue.push_back(std::move(a));
}

// Ended transfers stay in the list until the next sweep, so they are filtered out here.
std::size_t FakeTransport::ActiveCount() const {
  return static_cast<std::size_t>(std::count_if(_pending.begin(), _pending.end(),
                                                [](const auto& p) { return !p->done; }));
}

FakeAnswer FakeTransport::Next(const Request& request) {
  auto it = _script.find({System::ToUpperInvariant(request.method), request.url});
  if (it == _script.end() || it->second.empty()) return FakeAnswer::Text("", 404, "Not Found");
  // A copy, because pop_front destroys the front element. Answers A and B give A, B, B and so on.
  FakeAnswer answer = it->second.front();
  if (it->second.size() > 1) it->second.pop_front();
  // The length is that of the whole body even when cutAfter is set, so a cut answer announces more
  // than it delivers.
  if (!answer.omitContentLength && !answer.failure)
    answer.headers.push_back({"Content-Length", std::to_string(answer.body.size())});
  return answer;
}

std::shared_ptr<Transfer> FakeTransport::Send(const Request& request, TransferCallbacks callbacks) {
  _requests.push_back(request);
  auto pending = std::make_shared<Pending>();
  pending->request = request;
  pending->callbacks = std::move(callbacks);
  pending->answer = Next(request);
  // Sent in frame 10, an answer without delay is due in frame 11 and one with delay 3 in frame 14;
  // a negative delay counts as 0.
  pending->dueFrame = _device.Clock().FrameCount() + 1 + std::max(0, pending->answer.delayFrames);
  _pending.push_back(pending);
  return pending;
}

namespace {
Response ResponseOf(const FakeAnswer& answer) {
  Response response;
  response.statusCode = answer.status;
  response.statusMessage = answer.message;
  response.headers = answer.headers;
  return response;
}
std::string Truncation(std::size_t remaining) {
  return "transfer closed with " + std::to_string(remaining) + " bytes remaining to read";
}
}  // namespace

TransferResult FakeTransport::SendBlocking(const Request& request) {
  _requests.push_back(request);
  FakeAnswer answer = Next(request);
  TransferResult result;
  if (answer.failure) {
    result.end = *answer.failure;
    result.error = answer.error;
    return result;
  }
  result.response = ResponseOf(answer);
  // A cut at or beyond the end of the body is no cut. A real one keeps status and headers but
  // leaves the body empty.
  if (answer.cutAfter && *answer.cutAfter < answer.body.size()) {
    result.end = TransferEnd::ConnectionError;
    result.error = Truncation(answer.body.size() - *answer.cutAfter);
    return result;
  }
  result.response.body = answer.body;
  return result;
}

void FakeTransport::Deliver() {
  const auto frame = _device.Clock().FrameCount();
  // The copy keeps the loop valid while Send grows _pending. A request sent from a callback is due
  // next frame at the earliest, so this pass misses nothing.
  auto pending = _pending;  // callbacks may send more requests
  for (auto& p : pending) {
    if (p->done || frame < p->dueFrame) continue;
    const FakeAnswer& answer = p->answer;
    auto complete = [&](TransferResult result) {
      // Marked done before the callback runs, so IsFinished() is already true inside it.
      p->done = true;
      auto callbacks = std::move(p->callbacks);
      p->callbacks = {};
      if (callbacks.onComplete) callbacks.onComplete(result);
    };
    if (answer.failure) {
      TransferResult result;
      result.end = *answer.failure;
      result.error = answer.error;
      complete(std::move(result));
      continue;
    }
    const Response response = ResponseOf(answer);
    if (!p->headersSent) {
      p->headersSent = true;
      if (p->callbacks.onHeaders) p->callbacks.onHeaders(response);
      // The callback may have aborted the transfer.
      if (p->done) continue;
    }
    const std::size_t limit = answer.cutAfter ? std::min(*answer.cutAfter, answer.body.size())
                                              : answer.body.size();
    // With 10 bytes and a fragment size of 4, three frames bring 4, 4 and 2 bytes, and the third
    // also completes. A fragment size of 0 counts as 1.
    if (p->request.streaming) {
      if (p->sent < limit) {
        const std::size_t size =
            std::min(std::max<std::size_t>(p->request.fragmentSize, 1), limit - p->sent);
        Bytes fragment(answer.body.begin() + static_cast<std::ptrdiff_t>(p->sent),
                       answer.body.begin() + static_cast<std::ptrdiff_t>(p->sent + size));
        p->sent += size;
        if (p->callbacks.onData) p->callbacks.onData(std::move(fragment));
        if (p->done) continue;
      }
      if (p->sent < limit) continue;  // the next fragment in the next frame
    }
    TransferResult result;
    result.response = response;
    // A streamed result carries no body, since onData already delivered it.
    if (limit < answer.body.size()) {
      result.end = TransferEnd::ConnectionError;
      result.error = Truncation(answer.body.size() - limit);
    } else if (!p->request.streaming) {
      result.response.body = answer.body;
    }
    complete(std::move(result));
  }
  std::erase_if(_pending, [](const auto& p) { return p->done; });
}

}  // namespace Web
