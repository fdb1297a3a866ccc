#pragma once
// What every fuzz target shares. A target defines
//
//   extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
//
// (one input: it returns normally, whatever the bytes; a finding aborts)
// and may define FuzzSeeds(): inputs it builds from the project's own
// messages, which `fuzz_replay_<target> --write-seeds DIR` writes into its
// corpus folder. Fuzz::Require states a property: when it does not hold, the
// run stops there (a crash both libFuzzer and the replay driver report).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Fuzz {

using Bytes = std::vector<std::uint8_t>;

[[noreturn]] inline void Fail(const char* property, const std::string& detail = {}) {
  std::fprintf(stderr, "fuzz: property broken: %s%s%s\n", property, detail.empty() ? "" : ": ",
               detail.c_str());
  std::abort();
}

inline void Require(bool holds, const char* property, const std::string& detail = {}) {
  if (!holds) Fail(property, detail);
}

inline Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace Fuzz

// Seeds built from the project's own messages (optional, see above).
std::vector<Fuzz::Bytes> FuzzSeeds();
