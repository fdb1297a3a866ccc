// The launch address and deep links: whatever address the device is started
// with or handed later, read through the address helper the start-up code
// uses (its query parameters, the address without them) and through the
// lower-level decoders.
//
// Properties:
// - reading the current address never throws, whatever it is (a malformed
//   one reads as having no parameters);
// - the simple decoder gives each key once, in order of first appearance;
// - the web-query decoders (UrlDecode, HtmlDecode, ParseQueryString) never
//   throw; decoding an ASCII text with nothing to decode gives it unchanged
//   (other bytes are read as UTF-8).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "core/uri_helper.h"
#include "fuzz/fuzz.h"
#include "platform/engine/device/device.h"

namespace {

using Quarn::Uri::UriHelper;

void CurrentAddress(const std::string& url) {
  UriHelper::SetDummyUrlString(url);
  // The start-up code's names, in any case.
  for (const char* name : {"lessonId", "LESSONID", "region", "playerType", "debugPanel", ""}) {
    (void)UriHelper::TryGetUrlQueryParameter(name);
    (void)UriHelper::TryGetUrlQueryParameter(name, UriHelper::ParameterSplitters);
  }
  (void)UriHelper::GetURLWithoutParameters();
  (void)UriHelper::GetURLFromPage();
  UriHelper::SetDummyUrlString(std::nullopt);
}

void Decoders(const std::string& text) {
  const auto pairs = UriHelper::DecodeQueryParameters(text);
  std::set<std::string> keys;
  for (const auto& [key, value] : pairs)
    Fuzz::Require(keys.insert(key).second, "each key is given once", key);
  (void)UriHelper::ParseQueryString(text);
  (void)UriHelper::HtmlDecode(text);
  const std::string decoded = UriHelper::UrlDecode(text);
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii && text.find_first_of("%+") == std::string::npos)
    Fuzz::Require(decoded == text, "an ASCII text with nothing to decode is unchanged");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One device for the run: the address is the only state, and it is reset.
  static Eng::Device device;
  static Eng::Device::Scope scope(device);
  device.Log().SetLimit(256);  // what the readers log stays bounded over the run
  const std::string text(reinterpret_cast<const char*>(data), size);
  CurrentAddress(text);
  Decoders(text);
  return 0;
}
