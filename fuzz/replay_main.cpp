// The replay driver: runs a fuzz target over every file of its corpus
// folders (and over single files named on the command line), so every
// build, with any compiler, checks that each checked-in input still passes.
// A broken property aborts, which fails the test; an empty corpus fails too.
//
//   fuzz_replay_<target> CORPUS_DIR_OR_FILE...
//   fuzz_replay_<target> --write-seeds DIR    (the target's FuzzSeeds into DIR)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));
std::vector<Fuzz::Bytes> FuzzSeeds() __attribute__((weak));

namespace {

namespace fs = std::filesystem;

int WriteSeeds(const fs::path& folder) {
  if (!FuzzSeeds) {
    std::fprintf(stderr, "this target makes no seeds\n");
    return 2;
  }
  fs::create_directories(folder);
  int n = 0;
  for (const auto& seed : FuzzSeeds()) {
    char name[32];
    std::snprintf(name, sizeof name, "seed-%03d", n++);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
  }
  std::printf("wrote %d seeds into %s\n", n, folder.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--write-seeds") return WriteSeeds(argv[2]);
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    fs::path p(argv[i]);
    if (fs::is_directory(p)) {
      for (const auto& e : fs::recursive_directory_iterator(p))
        if (e.is_regular_file()) inputs.push_back(e.path());
    } else if (fs::is_regular_file(p)) {
      inputs.push_back(p);
    } else {
      std::fprintf(stderr, "no such corpus: %s\n", argv[i]);
      return 2;
    }
  }
  std::sort(inputs.begin(), inputs.end());
  if (inputs.empty()) {
    std::fprintf(stderr, "the corpus is empty\n");
    return 2;
  }
  for (const auto& path : inputs) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    static std::uint8_t none = 0;  // libFuzzer never passes a null pointer
    LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
  }
  std::printf("replayed %zu inputs\n", inputs.size());
  return 0;
}
