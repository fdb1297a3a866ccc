/*
 * Opens libcurl by name at run time, fills a table of function pointers from it and keeps one
 * table for each name. Load looks in its map first; on a miss, Open loads the library, resolves
 * the symbols and runs the global set-up. A failure on the way closes the library again and
 * reaches the caller as an exception.
 */
#include "platform/web/curl_library.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/runtime/exceptions.h"

namespace Web {

namespace {

[[noreturn]] void Fail(const std::string& name, const std::string& reason) {
  throw System::InvalidOperationException("The HTTP client library '" + name +
                                          "' could not be loaded: " + reason + ".");
}

std::string LoaderError() {
  // dlerror clears the message it hands out, so it has to be read once, straight after the call
  // that failed.
  const char* text = ::dlerror();
  return text ? text : "unknown error";
}

// An old message is cleared before the lookup, so the text reported for a missing symbol belongs
// to this one. The cast takes its type from the slot, so each name must be paired with the
// matching field.
template <class F>
void Resolve(void* handle, const std::string& name, const char* symbol, F& slot) {
  ::dlerror();
  void* address = ::dlsym(handle, symbol);
  if (!address) Fail(name, "no function " + std::string(symbol) + " (" + LoaderError() + ")");
  slot = reinterpret_cast<F>(address);
}

CurlApi Open(const std::string& name) {
  void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) Fail(name, LoaderError());
  CurlApi api{};
  try {
    Resolve(handle, name, "curl_global_init", api.global_init);
    Resolve(handle, name, "curl_easy_init", api.easy_init);
    Resolve(handle, name, "curl_easy_setopt", api.easy_setopt);
    Resolve(handle, name, "curl_easy_perform", api.easy_perform);
    Resolve(handle, name, "curl_easy_getinfo", api.easy_getinfo);
    Resolve(handle, name, "curl_easy_strerror", api.easy_strerror);
    Resolve(handle, name, "curl_easy_cleanup", api.easy_cleanup);
    Resolve(handle, name, "curl_slist_append", api.slist_append);
    Resolve(handle, name, "curl_slist_free_all", api.slist_free_all);
    Resolve(handle, name, "curl_multi_init", api.multi_init);
    Resolve(handle, name, "curl_multi_add_handle", api.multi_add_handle);
    Resolve(handle, name, "curl_multi_remove_handle", api.multi_remove_handle);
    Resolve(handle, name, "curl_multi_perform", api.multi_perform);
    Resolve(handle, name, "curl_multi_info_read", api.multi_info_read);
    Resolve(handle, name, "curl_multi_poll", api.multi_poll);
    Resolve(handle, name, "curl_multi_wakeup", api.multi_wakeup);
    Resolve(handle, name, "curl_multi_cleanup", api.multi_cleanup);
    // Runs inside the try so that a failed set-up also closes the library; the error text is
    // copied into the message before that happens.
    if (CURLcode code = api.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
      Fail(name, "its set-up failed (" + std::string(api.easy_strerror(code)) + ")");
  } catch (...) {
    ::dlclose(handle);
    throw;
  }
  // Kept open for the rest of the process: its handles and its TLS library's
  // state live until the end.
  return api;
}

}  // namespace

const CurlApi& CurlLibrary::Load(const std::string& name) {
  // Never destroyed: a transfer thread may still use a table while the
  // process's statics go.
  static auto* mutex = new std::mutex;
  static auto* loaded = new std::map<std::string, std::unique_ptr<const CurlApi>>;
  std::lock_guard lock(*mutex);
  if (auto it = loaded->find(name); it != loaded->end()) return *it->second;
  // Runs under the lock, so two first callers cannot both set the library up. If Open throws,
  // nothing is stored.
  auto api = std::make_unique<const CurlApi>(Open(name));
  return *loaded->emplace(name, std::move(api)).first->second;
}

}  // namespace Web
