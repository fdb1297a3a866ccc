// The device value that the maker's applications share on one device: the
// vendor id in the file "files/shared" of the sibling package
// "com.mirovast.idfv_value", which any of them may have written. The file
// is read as the account layer reads it (KeyChain, DeviceIdHelper).
//
// Input: one byte saying what stands in the file's place (0: a file, 1: a
// link to a file elsewhere, 2: a folder), then the file's bytes.
//
// Properties:
// - nothing escapes a read;
// - a file of at most 4096 bytes reads as its bytes, a bigger one as
//   nothing; a link or a folder reads as nothing;
// - the value never reaches the log: every line is one of the reader's own
//   fixed texts;
// - a value read empty is replaced by the device's own (empty here), so the
//   file then holds nothing.
//
// One device for the run; the sibling's folder is the scratch folder's,
// cleared before each input.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "appservices/account/account_test_support.h"
#include "appservices/account/device_id_helper.h"
#include "fuzz/fuzz.h"
#include "platform/engine/device/android_bridge.h"

namespace {

namespace fs = std::filesystem;
using namespace Halcyra::Gamelib::Account;

const char* const kPackage = "com.mirovast.idfv_value";

class SiblingPackages : public Eng::Android::IPackageManager {
 public:
  explicit SiblingPackages(fs::path dir) : _dir(std::move(dir)) {}
  bool HasLaunchIntent(const std::string&) override { return false; }
  void StartLaunchIntent(const std::string&) override {}
  std::string GetApplicationDataDir(const std::string& packageName, int) override {
    if (packageName != kPackage)
      throw std::runtime_error("android.content.pm.PackageManager$NameNotFoundException: " + packageName);
    return _dir.string();
  }

 private:
  fs::path _dir;
};

struct Fixture {
  Testing::AccountDevice device;
  fs::path sibling = Fuzz::ScratchFolder() / "sibling";
  fs::path file = sibling / "files" / "shared";
  fs::path outside = Fuzz::ScratchFolder() / "outside";
  Fixture() {
    device.Log().SetLimit(64);
    Eng::Android::Bridge::SetPackageManager(std::make_shared<SiblingPackages>(sibling));
  }
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::set<std::string>& FixedLines() {
  static const std::set<std::string> lines{
      "GetSharedString idfv_value", "SetSharedString idfv_value",
      std::string("GetSharedString ") + kPackage + ": the file is a symbolic link; it is not read.",
      std::string("GetSharedString ") + kPackage + " failed: it is not a regular file",
      std::string("GetSharedString ") + kPackage + " failed: the file is larger than 4096 bytes"};
  return lines;
}

}  // namespace

std::vector<Fuzz::Bytes> FuzzSeeds() {
  return {Fuzz::FromText(std::string(1, '\0') + "8c1f3a52-0d7e-4b6a-9f3e-2a1b4c5d6e7f"),
          Fuzz::FromText(std::string(1, '\1') + "vendor-elsewhere"), Fuzz::FromText(std::string(1, '\2')),
          Fuzz::FromText(std::string(1, '\0')), Fuzz::FromText(std::string(1, '\0') + std::string(4097, 'v')),
          Fuzz::FromText(std::string(1, '\0') + "\xff\xfe\0not text")};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture f;
  if (size == 0) return 0;
  const int kind = data[0] % 3;
  const std::string value(reinterpret_cast<const char*>(data + 1), size - 1);
  std::error_code ec;
  fs::remove_all(f.sibling, ec);
  fs::remove_all(f.outside, ec);
  fs::create_directories(f.file.parent_path());
  if (kind == 0) {
    std::ofstream(f.file, std::ios::binary) << value;
  } else if (kind == 1) {
    std::ofstream(f.outside, std::ios::binary) << value;
    fs::create_symlink(f.outside, f.file);
  } else {
    fs::create_directories(f.file);
  }
  f.device.Log().Clear();

  const std::string read = DeviceIdHelper::GetIdfvFromKeyChain();
  const bool readable = kind == 0 && value.size() <= AndroidSharedDataAccessor::kMaxSharedValueBytes;
  Fuzz::Require(read == (readable ? value : std::string()), "the value reads as the file's bytes or as nothing");
  const std::string idfv = DeviceIdHelper::GetIdfv();
  Fuzz::Require(idfv == read, "the vendor id is the shared value, or the device's own (empty)");
  if (read.empty() && kind != 2) {
    Fuzz::Require(ReadFile(f.file).empty(), "an empty value is replaced by the device's own");
    Fuzz::Require(!fs::is_symlink(fs::symlink_status(f.file)), "a link is replaced, not written through");
    if (kind == 1) Fuzz::Require(ReadFile(f.outside) == value, "what a link points at is never written");
  }
  // A folder in the file's place also fails the write of the device's own
  // value (the folder holds nothing of the input).
  const std::string folderWrite = std::string("SetSharedString ") + kPackage +
                                  " failed: System.IO.IOException: Cannot replace the file '" + f.file.string() + "': ";
  for (auto type : {Eng::LogType::Log, Eng::LogType::Warning, Eng::LogType::Error})
    for (const auto& line : f.device.Messages(type))
      Fuzz::Require(FixedLines().count(line) == 1 || (kind == 2 && line.rfind(folderWrite, 0) == 0),
                    "every log line is one of the reader's own texts", line);
  return 0;
}
