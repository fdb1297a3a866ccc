// The files of the three stores a device keeps (the player preferences, a
// file storage and the secure store) met damaged on the disk: a text that
// does not read is reported by the position where it fails, never by what it
// holds; a symbolic link in a store file's place is not read and is set
// aside like a corrupt file; the copies of successive corruptions are kept
// side by side up to a bound, the oldest going first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "appservices/account/secure_storage_service.h"
#include "engine/storage/file_storage_service.h"
#include "platform/engine/assets/atomic_file.h"
#include "platform/engine/assets/player_prefs.h"
#include "platform/engine/device/device.h"

namespace Halcyra::Gamelib::Account {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class TempFolder {
 public:
  TempFolder() {
    static int counter = 0;
    _path = fs::temp_directory_path() /
            ("store-files-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::create_directories(_path);
  }
  ~TempFolder() { fs::remove_all(_path); }
  const fs::path& Get() const { return _path; }

 private:
  fs::path _path;
};

// One store: its file, how a good file of it holds the entry "k", and how a
// device that starts on the folder reads "k" and then writes "k" = "new".
struct Store {
  const char* name;
  const char* fileName;
  std::string goodFile;  // holds "k" = "outside"
  // Reads "k" (empty when absent), writes "k" = "new" and saves.
  std::function<std::string()> readThenWrite;
  // The line a text that fails at byte `at` gives (level and text).
  std::function<std::string(const fs::path& file, int at)> parseFailure;
  Eng::LogType parseLevel;
  std::string linkWarning;
};

std::vector<Store> Stores() {
  return {
      {"player preferences", Eng::PlayerPrefs::kFileName,
       R"({"entries": [{"key": "k", "string": "outside"}]})",
       [] {
         std::string v = Eng::PlayerPrefs::GetString("k");
         Eng::PlayerPrefs::SetString("k", "new");
         Eng::PlayerPrefs::Save();
         return v;
       },
       [](const fs::path& file, int at) {
         return "The player preferences file '" + file.string() +
                "' is corrupt and was ignored: System.FormatException: The text is not JSON (at byte " +
                std::to_string(at) + ").";
       },
       Eng::LogType::Error, "is a symbolic link; it was not read and is set aside."},
      {"file storage", "store.json", R"({"k": "outside"})",
       [] {
         Code::Lib::Quarn::Storage::FileStorageService store("store.json");
         std::string v = store.Exists("k") ? store.Get("k") : "";
         store.Set("k", "new");
         store.Save();
         return v;
       },
       [](const fs::path&, int at) {
         return "[FileStorageService] Error reading FileStorageService file store.json. Exception: "
                "System.FormatException: The text is not JSON (at byte " +
                std::to_string(at) + ").";
       },
       Eng::LogType::Error,
       "[FileStorageService] The FileStorageService file store.json is a symbolic link; it was not read and "
       "is set aside."},
      {"secure store", SecureStorageService::kDefaultFileName, R"({"k": "outside"})",
       [] {
         SecureStorageService store(nullptr);
         std::string v = store.Get("k");
         store.Set("k", "new");
         store.Save();
         return v;
       },
       // The secure store names no position either: only its file.
       [](const fs::path&, int) {
         return std::string("[SecureStorage] The file 'secure_settings.json' does not read; it starts empty.");
       },
       Eng::LogType::Error,
       "[SecureStorage] The file 'secure_settings.json' is a symbolic link; it was not read and is set aside."},
  };
}

// A device on the folder for one step: what it logged, all levels.
struct Step {
  explicit Step(const fs::path& folder) : device(Options(folder)), scope(device) {}
  static Eng::DeviceOptions Options(const fs::path& folder) {
    Eng::DeviceOptions o;
    o.persistentDataPath = folder;
    return o;
  }
  std::vector<std::string> Lines(Eng::LogType type) { return device.Log().Messages(type); }
  std::vector<std::string> AllLines() {
    std::vector<std::string> all;
    for (auto type : {Eng::LogType::Log, Eng::LogType::Warning, Eng::LogType::Error})
      for (auto& l : Lines(type)) all.push_back(l);
    return all;
  }
  Eng::Device device;
  Eng::Device::Scope scope;
};

TEST(StoreFilesTest, ATextThatDoesNotReadIsReportedByItsPositionNeverByWhatItHolds) {
  // {"k": "secret   : 13 characters, the string never closed; the reader
  // stops at the end of the text, its 14th read.
  // {"k": x}        : the 7th character is no JSON value.
  struct Text {
    const char* text;
    int failsAt;
  };
  const std::vector<Text> texts{{R"({"k": "secret)", 14}, {R"({"k": x})", 7}};
  for (const auto& store : Stores()) {
    for (const auto& t : texts) {
      SCOPED_TRACE(std::string(store.name) + ": " + t.text);
      TempFolder folder;
      const fs::path file = folder.Get() / store.fileName;
      WriteFile(file, t.text);
      Step step(folder.Get());
      EXPECT_EQ(store.readThenWrite(), "");
      EXPECT_EQ(step.Lines(store.parseLevel), std::vector<std::string>{store.parseFailure(file, t.failsAt)});
      for (const auto& line : step.AllLines()) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
      EXPECT_EQ(ReadFile(Eng::CorruptCopyName(file.string(), 0)), t.text);
    }
  }
}

TEST(StoreFilesTest, ALinkInAStoreFilesPlaceIsNotReadAndIsSetAsideAtTheNextWrite) {
  for (const auto& store : Stores()) {
    SCOPED_TRACE(store.name);
    TempFolder folder;
    const fs::path outside = folder.Get() / "elsewhere.json";
    WriteFile(outside, store.goodFile);
    const fs::path file = folder.Get() / store.fileName;
    fs::create_symlink(outside, file);
    {
      Step step(folder.Get());
      EXPECT_EQ(store.readThenWrite(), "") << "what the link points at is not the store's";
      const auto warnings = step.Lines(Eng::LogType::Warning);
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_TRUE(warnings[0].ends_with(store.linkWarning)) << warnings[0];
      EXPECT_TRUE(step.Lines(Eng::LogType::Error).empty());
    }
    // The link itself moved aside, the file it points at untouched, and the
    // store's file is a file of its own holding the new entry.
    const fs::path aside = Eng::CorruptCopyName(file.string(), 0);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(aside)));
    EXPECT_EQ(fs::read_symlink(aside), outside);
    EXPECT_EQ(ReadFile(outside), store.goodFile);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    Step again(folder.Get());
    EXPECT_EQ(store.readThenWrite(), "new");
    EXPECT_TRUE(again.Lines(Eng::LogType::Warning).empty());
  }
}

TEST(StoreFilesTest, CopiesOfSuccessiveCorruptionsAreKeptSideBySideTheOldestGoingFirst) {
  static_assert(Eng::kKeptCorruptCopies == 3);
  for (const auto& store : Stores()) {
    SCOPED_TRACE(store.name);
    TempFolder folder;
    const fs::path file = folder.Get() / store.fileName;
    for (const char* broken : {"[1", "[2", "[3", "[4"}) {
      WriteFile(file, broken);
      Step step(folder.Get());
      store.readThenWrite();
    }
    // The newest under ".corrupt", then ".corrupt.1" and ".corrupt.2";
    // the first one went when the fourth came.
    EXPECT_EQ(ReadFile(file.string() + ".corrupt"), "[4");
    EXPECT_EQ(ReadFile(file.string() + ".corrupt.1"), "[3");
    EXPECT_EQ(ReadFile(file.string() + ".corrupt.2"), "[2");
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt.3"));
    std::size_t copies = 0;
    for (const auto& entry : fs::directory_iterator(folder.Get()))
      if (entry.path().filename().string().find(".corrupt") != std::string::npos) ++copies;
    EXPECT_EQ(copies, 3u);
  }
}

}  // namespace
}  // namespace Halcyra::Gamelib::Account
