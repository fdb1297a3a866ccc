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
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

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

// A folder of this process's own for the files a target's devices keep, on
// the memory file system when the machine has one (/dev/shm: the real file
// writer runs, but its flushes cost nothing, so a run is not paced by the
// disk), else under the temp folder. Made on first use, removed with
// everything in it when the process ends.
inline const std::filesystem::path& ScratchFolder() {
  struct Folder {
    std::filesystem::path path;
    Folder() {
      std::error_code ec;
      std::filesystem::path base("/dev/shm");
      if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path(ec);
      path = base / ("fuzz-" + std::to_string(::getpid()));
      std::filesystem::remove_all(path, ec);
      std::filesystem::create_directories(path, ec);
      if (ec) Fail("a scratch folder", path.string() + ": " + ec.message());
    }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
  };
  static const Folder folder;
  return folder.path;
}

// Takes out everything in a folder, keeping the folder.
inline void EmptyFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace Fuzz

// Seeds built from the project's own messages (optional, see above).
std::vector<Fuzz::Bytes> FuzzSeeds();
