// Stored settings and the secure store read back whatever is on the disk:
// the same bytes are put in the player preferences file, the secure store's
// file and a file storage's file of a fresh device, and each is read, then
// written. Every input's device keeps its files in the same folder (the
// process's scratch folder, emptied first), so each starts from a folder
// holding only those three files, and no input pays for making and removing
// a folder.
//
// Properties:
// - reading never throws: a file that does not read gives an empty store
//   (and an error line); only asking for an entry as the wrong kind throws
//   (InvalidCastException, the file storage's documented answer), and
//   asking for a stored number beyond an int's range as an int
//   (OverflowException, the same);
// - after a write, a new reader of each file finds what was written;
// - a file that did not read is never lost: it is kept as "<name>.corrupt",
//   byte for byte, when the new file is written; a file that is not even
//   JSON (and not empty) always counts as one that did not read;
// - the secure store's file is the owner's alone (mode 0600).
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "appservices/account/secure_storage_service.h"
#include "engine/storage/file_storage_service.h"
#include "engine/storage/storage_service.h"
#include "fuzz/fuzz.h"
#include "platform/engine/assets/player_prefs.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace {

namespace fs = std::filesystem;
using Halcyra::Gamelib::Account::SecureStorageService;
using FileStore = Code::Lib::Quarn::Storage::FileStorageService;

const char* const kStoreFile = "fuzz_store.json";
const std::vector<std::string> kKeys{"Account.RefreshToken", "volume", "a", ""};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Each kind of read of every key; only the documented exception may come.
void ReadEvery(Quarn::Storage::IStorageService& store) {
  for (const auto& key : kKeys) {
    (void)store.Exists(key);
    try { (void)store.Get(key); } catch (const System::InvalidCastException&) {}
    try { (void)store.GetInt(key); } catch (const System::InvalidCastException&) {} catch (const System::OverflowException&) {}
    try { (void)store.GetFloat(key); } catch (const System::InvalidCastException&) {}
    try { (void)store.GetBool(key); } catch (const System::InvalidCastException&) {}
  }
}

// The file was rewritten; when it had not read, its bytes are kept aside.
void RequireKeptAside(const fs::path& file, const std::string& original, const char* which) {
  const fs::path corrupt = file.string() + ".corrupt";
  if (fs::exists(corrupt)) {
    Fuzz::Require(ReadFile(corrupt) == original, "a file that did not read is kept byte for byte", which);
  } else if (!original.empty()) {  // an empty file may read as an empty store
    Fuzz::Require(nlohmann::json::accept(original), "a file that is not JSON is kept aside", which);
  }
}

}  // namespace

std::vector<Fuzz::Bytes> FuzzSeeds() {
  // The files as the stores themselves write them.
  Eng::Device device;
  Eng::Device::Scope scope(device);
  const fs::path dir = device.PersistentDataPath();
  Eng::PlayerPrefs::SetString("Account.RefreshToken", "old-secret");
  Eng::PlayerPrefs::SetInt("volume", 7);
  Eng::PlayerPrefs::SetFloat("a", 0.5f);
  Eng::PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  Eng::PlayerPrefs::Save();
  SecureStorageService secure(nullptr);
  secure.Set("Account.RefreshToken", "secret");
  secure.SetInt("volume", 3);
  secure.Save();
  FileStore store(kStoreFile);
  store.Set("Account.RefreshToken", "x");
  store.SetBool("a", true);
  store.SetInt("volume", 2);
  store.SetFloat("f", 1.25f);
  store.Save();
  return {Fuzz::FromText(ReadFile(dir / Eng::PlayerPrefs::kFileName)),
          Fuzz::FromText(ReadFile(secure.FilePath())), Fuzz::FromText(ReadFile(store.FilePath())),
          Fuzz::FromText(R"({"entries":[{"key":"a","float":1e300},{"key":"b","int":4294967296}]})"),
          Fuzz::FromText(R"({"a":18446744073709551615,"b":-1e400,"c":null,"d":[1,{}]})")};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string original(reinterpret_cast<const char*>(data), size);
  static const fs::path dir = Fuzz::ScratchFolder() / "device";
  fs::create_directories(dir);
  Fuzz::EmptyFolder(dir);  // the last input's files, ".corrupt" ones included
  Eng::DeviceOptions options;
  options.persistentDataPath = dir;
  Eng::Device device(options);
  Eng::Device::Scope scope(device);
  const fs::path prefsFile = dir / Eng::PlayerPrefs::kFileName;
  const fs::path secureFile = dir / SecureStorageService::kDefaultFileName;
  const fs::path storeFile = dir / kStoreFile;
  for (const auto& f : {prefsFile, secureFile, storeFile}) WriteFile(f, original);

  // Read.
  auto general = std::make_shared<Quarn::Storage::StorageService>();
  ReadEvery(*general);
  SecureStorageService secure(general);
  ReadEvery(secure);
  FileStore store(kStoreFile);
  ReadEvery(store);

  // Write, then read back with new readers.
  general->Set("volume", "loud");
  general->Save();
  secure.Set("Account.RefreshToken", "s3cret");
  secure.Save();
  store.SetInt("volume", 9);
  store.Save();
  RequireKeptAside(prefsFile, original, "player preferences");
  RequireKeptAside(secureFile, original, "secure store");
  RequireKeptAside(storeFile, original, "file storage");
  Fuzz::Require((fs::status(secureFile).permissions() & fs::perms::all) ==
                    (fs::perms::owner_read | fs::perms::owner_write),
                "the secure file is the owner's alone");
  Fuzz::Require(SecureStorageService(nullptr).Get("Account.RefreshToken") == "s3cret",
                "the secure store reads back what it wrote");
  Fuzz::Require(FileStore(kStoreFile).GetInt("volume") == 9, "the file storage reads back what it wrote");
  return 0;
}
