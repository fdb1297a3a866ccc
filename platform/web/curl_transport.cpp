/*
 * Carries out HTTP requests with libcurl, either on one worker thread that drives many transfers
 * at once or blocking on the caller's thread. Send puts a job in a list under a mutex and wakes
 * the worker, which creates the job's handle, collects headers and body, and posts each event to
 * the main thread, where the callbacks run. Abort reaches the worker the same way through a second
 * list. On destruction the worker is joined before the remaining jobs and the multi handle are
 * released.
 */
#include "platform/web/curl_transport.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/device/device.h"
#include "platform/engine/device/main_thread_queue.h"
#include "platform/web/curl_library.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/string_util.h"

namespace Web {

namespace {

std::string Trim(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' ||
                           text.back() == '\t'))
    text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  return text.substr(start);
}

// What one easy handle collects on the thread that drives it.
struct Collector {
  const Request* request = nullptr;
  Response response;
  bool sawStatus = false;
  std::string pending;  // streamed bytes not yet handed on
  // Called with complete fragments (streamed) and with the headers once.
  std::function<void(const Response&)> headersReady;
  std::function<void(Bytes)> fragmentReady;
  bool headersPosted = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  void OnHeaderLine(std::string line) {
    line = Trim(std::move(line));
    if (line.starts_with("HTTP/")) {
      // A new response (after a redirect or "100 Continue"): start over.
      response.headers.clear();
      response.statusMessage.clear();
      sawStatus = true;
      auto first = line.find(' ');
      if (first != std::string::npos) {
        auto second = line.find(' ', first + 1);
        // "HTTP/1.1 404 Not Found" gives first = 8, second = 12, code 404 and message "Not Found".
        // With no second space, as in "HTTP/2 200", the count passed to substr runs past the end
        // and is cut there, and the message stays empty.
        response.statusCode = std::atoi(line.substr(first + 1, second - first - 1).c_str());
        if (second != std::string::npos) response.statusMessage = line.substr(second + 1);
      }
      return;
    }
    if (line.empty()) return;
    auto colon = line.find(':');
    if (colon == std::string::npos) return;
    response.headers.push_back({Trim(line.substr(0, colon)), Trim(line.substr(colon + 1))});
  }

  // Waits for the first body bytes or the end of the transfer, not for the blank line after the
  // headers: that line may close a redirect or an interim response whose headers are about to be
  // replaced.
  void PostHeaders() {
    if (headersPosted || !sawStatus) return;
    headersPosted = true;
    if (headersReady) headersReady(response);
  }

  void OnBody(const char* data, std::size_t size) {
    PostHeaders();
    if (!request->streaming) {
      response.body.append(data, size);
      return;
    }
    pending.append(data, size);
    // A size of 0 would keep the loop below from ever advancing. With fragments of 4, 10 bytes
    // arriving give two fragments and leave 2 pending, which FlushRest hands on at the end if no
    // more arrive.
    const std::size_t fragment = std::max<std::size_t>(request->fragmentSize, 1);
    std::size_t at = 0;
    while (pending.size() - at >= fragment) {
      if (fragmentReady) fragmentReady(Bytes(pending.begin() + at, pending.begin() + at + fragment));
      at += fragment;
    }
    pending.erase(0, at);
  }

  void FlushRest() {
    PostHeaders();
    if (!pending.empty() && fragmentReady) fragmentReady(Bytes(pending.begin(), pending.end()));
    pending.clear();
  }
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<Collector*>(user)->OnBody(data, size * count);
  // libcurl takes a smaller count as a write error and ends the transfer, so the full size is
  // reported.
  return size * count;
}

std::size_t WriteHeader(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<Collector*>(user)->OnHeaderLine(std::string(data, size * count));
  return size * count;
}

// Rounds to the nearest millisecond: 0.25 gives 250. Zero and negative seconds give 0, which
// MakeEasy reads as no limit given.
long Millis(double seconds) { return seconds > 0 ? static_cast<long>(seconds * 1000.0 + 0.5) : 0; }

// The handle keeps pointers to the collector, the request body and the header list, so these must
// stay in place until it is cleaned up. On return the caller owns both the handle and the list.
CURL* MakeEasy(const CurlApi& curl, const Request& request, Collector& collector, curl_slist*& headerList) {
  CURL* easy = curl.easy_init();
  if (!easy) throw System::InvalidOperationException("The HTTP client could not be created.");
  collector.request = &request;
  curl.easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl.easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, collector.errorBuffer);
  curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl.easy_setopt(easy, CURLOPT_WRITEDATA, &collector);
  curl.easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WriteHeader);
  curl.easy_setopt(easy, CURLOPT_HEADERDATA, &collector);
  if (long ms = Millis(request.timeoutSeconds)) curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms);
  long connectMs = Millis(request.connectTimeoutSeconds);
  if (!connectMs) connectMs = Millis(request.timeoutSeconds);
  if (connectMs) curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
  if (System::EqualsIgnoreCase(request.method, "HEAD")) {
    curl.easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (System::EqualsIgnoreCase(request.method, "POST")) {
    curl.easy_setopt(easy, CURLOPT_POST, 1L);
    // The size is given because the body may contain zero bytes; libcurl reads the body in place,
    // without a copy.
    curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl.easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
  } else if (!System::EqualsIgnoreCase(request.method, "GET")) {
    curl.easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  headerList = nullptr;
  for (const auto& h : request.headers)
    headerList = curl.slist_append(headerList, (h.name + ": " + h.value).c_str());
  if (!request.caching) headerList = curl.slist_append(headerList, "Cache-Control: no-cache");
  if (headerList) curl.easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
  return easy;
}

TransferResult ResultOf(const CurlApi& curl, CURL* easy, CURLcode code, Collector& collector) {
  TransferResult result;
  // A copy, because Run may still post the collector's headers after this call.
  result.response = collector.response;
  if (code == CURLE_OK) {
    result.end = TransferEnd::Finished;
    return result;
  }
  result.response.body.clear();
  std::string detail = collector.errorBuffer[0] ? collector.errorBuffer : curl.easy_strerror(code);
  if (code == CURLE_OPERATION_TIMEDOUT) {
    curl_off_t connected = 0;
    // Has to be asked before the handle is cleaned up. A connect time above zero means the
    // connection was made, so the limit ran out after that.
    curl.easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connected);
    result.end = connected > 0 ? TransferEnd::ProcessingTimedOut : TransferEnd::ConnectionTimedOut;
  } else {
    result.end = TransferEnd::ConnectionError;
  }
  result.error = detail;
  return result;
}

}  // namespace

// ------------------------------------------------------------------ worker

struct Job {
  Request request;
  TransferCallbacks callbacks;  // main thread only
  bool aborted = false;         // main thread only
  bool finished = false;        // main thread only
  // worker only
  Collector collector;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
};

// State shared by the transport, its transfers and the worker. The mutex guards incoming,
// cancelled and stopping; running belongs to the worker until it has been joined. curl and multi
// are set before the worker starts.
struct CurlTransport::Impl {
  std::shared_ptr<Eng::MainThreadQueue> queue;
  std::mutex mutex;
  std::vector<std::shared_ptr<Job>> incoming;
  std::vector<std::shared_ptr<Job>> cancelled;
  bool stopping = false;
  std::string library;             // the libcurl to load
  const CurlApi* curl = nullptr;   // loaded by the first Send
  CURLM* multi = nullptr;
  std::thread worker;
  std::vector<std::shared_ptr<Job>> running;  // worker only

  void Wake() {
    if (multi) curl->multi_wakeup(multi);
  }

  void Post(std::function<void()> action) { queue->Post(std::move(action)); }

  void Start(const std::shared_ptr<Job>& job) {
    // Posted events hold the job, so a caller may drop its transfer handle
    // and still be called back.
    auto& c = job->collector;
    // The job owns the collector and so these closures; a shared pointer in them would make the
    // job keep itself alive. Find turns the raw pointer back into a shared one for each posted
    // event.
    Job* raw = job.get();
    c.headersReady = [this, raw](const Response& response) {
      auto j = Find(raw);
      Post([j, response] {
        if (!j->aborted && j->callbacks.onHeaders) j->callbacks.onHeaders(response);
      });
    };
    c.fragmentReady = [this, raw](Bytes bytes) {
      auto j = Find(raw);
      Post([j, bytes = std::move(bytes)]() mutable {
        if (!j->aborted && j->callbacks.onData) j->callbacks.onData(std::move(bytes));
      });
    };
    try {
      job->easy = MakeEasy(*curl, job->request, c, job->headerList);
    } catch (const std::exception& e) {
      TransferResult result;
      result.end = TransferEnd::ConnectionError;
      result.error = e.what();
      PostComplete(job, result);
      return;
    }
    curl->easy_setopt(job->easy, CURLOPT_PRIVATE, job.get());
    running.push_back(job);
    curl->multi_add_handle(multi, job->easy);
  }

  std::shared_ptr<Job> Find(Job* raw) {
    for (auto& j : running)
      if (j.get() == raw) return j;
    return nullptr;
  }

  void PostComplete(const std::shared_ptr<Job>& job, TransferResult result) {
    Post([j = job, result = std::move(result)] {
      if (j->aborted) return;
      // Set before the callback, so an Abort from inside onComplete returns at once and does not
      // clear the callbacks while that one is running.
      j->finished = true;
      if (j->callbacks.onComplete) j->callbacks.onComplete(result);
      j->callbacks = {};
    });
  }

  void Release(Job& job) {
    if (job.easy) {
      // The order matters to libcurl: out of the multi handle first, then cleaned up, and the
      // header list freed only when no handle uses it.
      curl->multi_remove_handle(multi, job.easy);
      curl->easy_cleanup(job.easy);
      job.easy = nullptr;
    }
    if (job.headerList) curl->slist_free_all(job.headerList);
    job.headerList = nullptr;
  }

  void Drop(Job* job) {
    for (auto it = running.begin(); it != running.end(); ++it)
      if (it->get() == job) {
        Release(**it);
        running.erase(it);
        return;
      }
  }

  void Run() {
    for (;;) {
      std::vector<std::shared_ptr<Job>> starting, stopping_;
      {
        std::lock_guard lock(mutex);
        if (stopping) break;
        // The lists are swapped out so that the lock is not held during network work. stopping_
        // holds the cancelled jobs and is not the stopping flag.
        starting.swap(incoming);
        stopping_.swap(cancelled);
      }
      // Starting comes before dropping: a job aborted right after Send can be in both lists, and
      // if dropped first it would not be found and would then run to its end.
      for (auto& job : starting) Start(job);
      for (auto& job : stopping_) Drop(job.get());
      int active = 0;
      curl->multi_perform(multi, &active);
      int left = 0;
      while (CURLMsg* message = curl->multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        Job* raw = nullptr;
        curl->easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
        std::shared_ptr<Job> job;
        for (auto& j : running)
          if (j.get() == raw) job = j;
        if (!job) continue;
        // Copied now, because removing the handle in Drop invalidates the message.
        const CURLcode code = message->data.result;
        // Posts the headers, if still due, and the last short fragment ahead of the completion.
        // After a failure the pending bytes are not handed on.
        if (code == CURLE_OK) job->collector.FlushRest();
        TransferResult result = ResultOf(*curl, job->easy, code, job->collector);
        if (code != CURLE_OK && job->collector.sawStatus) job->collector.PostHeaders();
        PostComplete(job, std::move(result));
        Drop(raw);
      }
      // Sleeps until there is network activity, a Wake, or 200 ms have passed. A wake-up sent just
      // before the call is not lost: it ends the poll at once.
      curl->multi_poll(multi, nullptr, 0, 200, nullptr);
    }
    for (auto& job : running) Release(*job);
    std::lock_guard lock(mutex);
    // Jobs that never started join the running ones, so the destructor finds them in one list and
    // lets their callbacks go on its own thread.
    for (auto& job : incoming) running.push_back(job);
    incoming.clear();
  }
};

namespace {
class CurlTransfer : public Transfer {
 public:
  CurlTransfer(std::shared_ptr<CurlTransport::Impl> impl, std::shared_ptr<Job> job)
      : _impl(std::move(impl)), _job(std::move(job)) {}
  void Abort() override {
    if (_job->aborted || _job->finished) return;
    _job->aborted = true;
    // Cleared here on the main thread, so that what the callbacks hold is not released by the
    // worker.
    _job->callbacks = {};
    {
      std::lock_guard lock(_impl->mutex);
      _impl->cancelled.push_back(_job);
    }
    _impl->Wake();
  }
  bool IsFinished() const override { return _job->finished || _job->aborted; }

 private:
  std::shared_ptr<CurlTransport::Impl> _impl;
  std::shared_ptr<Job> _job;
};
}  // namespace

CurlTransport::CurlTransport(Eng::Device& device, std::string library) : _impl(std::make_shared<Impl>()) {
  _impl->library = std::move(library);
  _impl->queue = Eng::MainThreadQueue::Of(device);
}

CurlTransport::~CurlTransport() {
  if (_impl->worker.joinable()) {
    {
      std::lock_guard lock(_impl->mutex);
      _impl->stopping = true;
    }
    _impl->Wake();
    _impl->worker.join();
  }
  // Callbacks may hold their transfer (and so the job): let go of them here.
  for (auto& job : _impl->running) job->callbacks = {};
  _impl->running.clear();
  if (_impl->multi) _impl->curl->multi_cleanup(_impl->multi);
  // A transfer may outlive the transport and still call Abort; with multi null, Wake does nothing.
  _impl->multi = nullptr;
}

std::shared_ptr<Transfer> CurlTransport::Send(const Request& request, TransferCallbacks callbacks) {
  auto job = std::make_shared<Job>();
  // Copied, since libcurl reads the body from the job after Send has returned.
  job->request = request;
  job->callbacks = std::move(callbacks);
  if (!_impl->multi) {
    try {
      _impl->curl = &CurlLibrary::Load(_impl->library);
    } catch (const std::exception& e) {
      // No HTTP client in this process: this request fails as a
      // connection error (in a later Dispatch phase); the next one tries
      // to load the library again.
      TransferResult result;
      result.end = TransferEnd::ConnectionError;
      result.error = e.what();
      _impl->PostComplete(job, std::move(result));
      return std::make_shared<CurlTransfer>(_impl, job);
    }
    _impl->multi = _impl->curl->multi_init();
    if (!_impl->multi) throw System::InvalidOperationException("The HTTP client could not be created.");
    auto impl = _impl.get();
    _impl->worker = std::thread([impl] { impl->Run(); });
  }
  {
    std::lock_guard lock(_impl->mutex);
    _impl->incoming.push_back(job);
  }
  _impl->Wake();
  return std::make_shared<CurlTransfer>(_impl, job);
}

TransferResult CurlTransport::SendBlocking(const Request& request) {
  Request whole = request;
  // No fragment callback is set here, so the whole body must be collected in the response.
  whole.streaming = false;
  const CurlApi* curl = nullptr;
  try {
    curl = &CurlLibrary::Load(_impl->library);
  } catch (const std::exception& e) {
    TransferResult result;
    result.end = TransferEnd::ConnectionError;
    result.error = e.what();
    return result;
  }
  Collector collector;
  curl_slist* headerList = nullptr;
  CURL* easy = MakeEasy(*curl, whole, collector, headerList);
  const CURLcode code = curl->easy_perform(easy);
  // Comes before the clean-up, as telling the two kinds of timeout apart means asking the handle.
  TransferResult result = ResultOf(*curl, easy, code, collector);
  curl->easy_cleanup(easy);
  if (headerList) curl->slist_free_all(headerList);
  return result;
}

}  // namespace Web
