#pragma once
// libcurl, loaded when the first HTTP request is made rather than linked:
// the library and the forty-odd libraries it pulls in (TLS, Kerberos, LDAP,
// SSH...) would otherwise be mapped and relocated at every launch, before
// main, also by processes that never speak HTTP. The library is opened once
// per process (dlopen, RTLD_NOW | RTLD_LOCAL), the functions the transport
// uses are looked up into a table, libcurl's global set-up runs once, and
// it stays loaded until the process ends. The curl headers still give the
// types and constants.
#include <string>

#include <curl/curl.h>

namespace Web {

// The libcurl functions the transport calls.
struct CurlApi {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
  CURLcode (*easy_perform)(CURL* easy);
  CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
  const char* (*easy_strerror)(CURLcode code);
  void (*easy_cleanup)(CURL* easy);
  curl_slist* (*slist_append)(curl_slist* list, const char* text);
  void (*slist_free_all)(curl_slist* list);
  CURLM* (*multi_init)();
  CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
  CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
  CURLMcode (*multi_perform)(CURLM* multi, int* running);
  CURLMsg* (*multi_info_read)(CURLM* multi, int* left);
  CURLMcode (*multi_poll)(CURLM* multi, curl_waitfd extra[], unsigned count, int timeoutMs, int* ready);
  CURLMcode (*multi_wakeup)(CURLM* multi);
  CURLMcode (*multi_cleanup)(CURLM* multi);
};

struct CurlLibrary {
  // The function table of the library `name` (a file name the dynamic
  // loader searches for, or a path), loaded and set up on the first call
  // for that name; later calls give the same table. Safe from any thread.
  // A library that does not load, lacks one of the functions or fails its
  // set-up throws System::InvalidOperationException "The HTTP client
  // library '<name>' could not be loaded: <reason>." (and is tried again
  // by the next call).
  static const CurlApi& Load(const std::string& name);
};

}  // namespace Web
