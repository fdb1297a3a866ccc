/*
 * Tests storage on real files: preferences, atomic writes, the file, directory and path helpers,
 * and the device's folders. The preference calls are static and act on the current device, so a
 * test opens a Device::Scope before using them. Where a test uses both a TempFolder and a device,
 * the folder is declared first: it is then destroyed last, after the device has written its
 * preferences on quitting.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "platform/engine/device/device.h"
#include "platform/engine/assets/atomic_file.h"
#include "platform/engine/assets/file_system.h"
#include "platform/engine/assets/player_prefs.h"
#include "platform/runtime/exceptions.h"

namespace Eng {
namespace {

namespace fs = std::filesystem;

// A folder of its own per test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    static int counter = 0;
    // The process id keeps test processes running side by side apart, and the counter keeps
    // folders within one process apart: process 412 gets "engine-storage-412-1", then
    // "engine-storage-412-2".
    _path = fs::temp_directory_path() /
            ("engine-storage-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::create_directories(_path);
  }
  ~TempFolder() { fs::remove_all(_path); }
  const fs::path& Get() const { return _path; }
  std::string operator/(const std::string& name) const { return (_path / name).string(); }

 private:
  fs::path _path;
};

DeviceOptions OnFolder(const fs::path& folder) {
  DeviceOptions options;
  options.persistentDataPath = folder;
  return options;
}

TEST(PlayerPrefsTest, ValuesKeepTheirKindAndAWrongKindGivesTheDefault) {
  Device device;
  Device::Scope scope(device);
  PlayerPrefs::SetInt("count", 3);
  PlayerPrefs::SetFloat("volume", 0.25f);
  PlayerPrefs::SetString("name", "Ann");
  EXPECT_EQ(PlayerPrefs::GetInt("count"), 3);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Ann");
  EXPECT_EQ(PlayerPrefs::GetInt("volume"), 0);
  // The 0 above could also come from cutting 0.25 down to an int. Asking with 7 as the default
  // shows that no conversion takes place.
  EXPECT_EQ(PlayerPrefs::GetInt("volume", 7), 7);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("count", 1.5f), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("count"), "");
  EXPECT_EQ(PlayerPrefs::GetString("missing", "none"), "none");
  PlayerPrefs::SetString("count", "three");  // a key can change kind
  // The string has replaced the int 3, so an int read now meets the wrong kind and gives its
  // default.
  EXPECT_EQ(PlayerPrefs::GetInt("count", -1), -1);
  EXPECT_TRUE(PlayerPrefs::HasKey("count"));
  PlayerPrefs::DeleteKey("count");
  EXPECT_FALSE(PlayerPrefs::HasKey("count"));
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("name"));
}

TEST(PlayerPrefsTest, SavedValuesSurviveARestartOnTheSameFolder) {
  TempFolder folder;
  {
    // The inner block ends this device before the second one opens the folder, which stands for a
    // restart.
    Device device(OnFolder(folder.Get()));
    Device::Scope scope(device);
    PlayerPrefs::SetInt("Account.Level", 12);
    PlayerPrefs::SetFloat("tiny", 1e-7f);
    // JSON has no number for infinity, so this value needs a form of its own in the file to come
    // back.
    PlayerPrefs::SetFloat("odd", std::numeric_limits<float>::infinity());
    // Text that is itself JSON must come back as a string, with its quotes intact, and not as a
    // parsed object.
    PlayerPrefs::SetString("json", "{\"on\":true}");
    PlayerPrefs::Save();
    EXPECT_TRUE(File::Exists(folder / PlayerPrefs::kFileName));
    EXPECT_TRUE(AtomicWriteLeftovers(folder / PlayerPrefs::kFileName).empty())
        << "written then renamed";
    // No Save() follows, so only the write made when the device quits can bring this value to the
    // second device.
    PlayerPrefs::SetString("late", "written at quit");
  }
  Device again(OnFolder(folder.Get()));
  Device::Scope scope(again);
  EXPECT_EQ(PlayerPrefs::GetInt("Account.Level"), 12);
  // EXPECT_EQ rather than EXPECT_FLOAT_EQ: the value must come back bit for bit, not merely close.
  EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), 1e-7f) << "floats round-trip exactly";
  EXPECT_EQ(PlayerPrefs::GetFloat("odd"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(PlayerPrefs::GetString("json"), "{\"on\":true}");
  EXPECT_EQ(PlayerPrefs::GetString("late"), "written at quit");
}

TEST(PlayerPrefsTest, EachDeviceHasItsOwnPreferences) {
  Device teacher;
  Device pupil;
  {
    Device::Scope scope(teacher);
    PlayerPrefs::SetString("role", "teacher");
    // Saving puts the value on disk, so the pupil's device would find it if the two shared a
    // folder.
    PlayerPrefs::Save();
  }
  Device::Scope scope(pupil);
  EXPECT_FALSE(PlayerPrefs::HasKey("role"));
  EXPECT_NE(teacher.PersistentDataPath(), pupil.PersistentDataPath());
}

TEST(PlayerPrefsTest, ACorruptFileIsLoggedIgnoredAndKeptAsideAtTheNextWrite) {
  TempFolder folder;
  // The text stops inside the array, with both the bracket and the brace left open, so it cannot
  // be parsed.
  File::WriteAllText(folder / PlayerPrefs::kFileName, "{\"entries\": [1, 2");
  Device device(OnFolder(folder.Get()));
  Device::Scope scope(device);
  // This first use is what loads the file, so the error is in the log only after it.
  EXPECT_FALSE(PlayerPrefs::HasKey("anything"));
  auto errors = device.Log().Messages(LogType::Error);
  ASSERT_EQ(errors.size(), 1u);
  // Only the start of the message is compared; the reason after the colon is left open.
  EXPECT_TRUE(errors[0].starts_with("The player preferences file '" +
                                    (folder.Get() / PlayerPrefs::kFileName).string() +
                                    "' is corrupt and was ignored: "))
      << errors[0];
  EXPECT_FALSE(File::Exists(folder / "preferences.json.corrupt")) << "nothing moves until a write";
  // A changed value gives Save() something to write; that write moves the unreadable file aside.
  PlayerPrefs::SetInt("fresh", 1);
  PlayerPrefs::Save();
  EXPECT_EQ(File::ReadAllText(folder / PlayerPrefs::kFileName).find("[1, 2"), std::string::npos);
  EXPECT_EQ(File::ReadAllText(folder / "preferences.json.corrupt"), "{\"entries\": [1, 2");
  PlayerPrefs::SetInt("fresh", 2);
  PlayerPrefs::Save();
  // A second save that moved the current file aside as well would have replaced the kept text with
  // the readable file from the first save.
  EXPECT_EQ(File::ReadAllText(folder / "preferences.json.corrupt"), "{\"entries\": [1, 2")
      << "only the file that did not read is kept";
}

// The temporary file has a new name each time and is created exclusively:
// a link planted under the old fixed name, or under any name, is never
// written through; leftovers of a killed write go after the next good one.
TEST(AtomicFileTest, ATemporaryNameIsNewAndExclusiveAndLeftoversAreSwept) {
  TempFolder folder;
  const std::string target = folder / "settings.json";
  const std::string outside = folder / "outside.txt";
  File::WriteAllText(outside, "not yours");
  // If the writer used the plain ".tmp" name, its text would go through this link into
  // outside.txt.
  fs::create_symlink(outside, target + ".tmp");
  Device device(OnFolder(folder.Get()));
  Device::Scope scope(device);
  WriteFileAtomically(target, "one", 0600);
  EXPECT_EQ(File::ReadAllText(target), "one");
  EXPECT_EQ(File::ReadAllText(outside), "not yours");
  // The mask keeps the nine read, write and execute bits, and 0600 leaves just the owner's read
  // and write among them.
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(AtomicWriteLeftovers(target).empty());

  AtomicWriteFaults::InterruptNextWriteAfter(1);
  EXPECT_THROW(WriteFileAtomically(target, "two"), System::IOException);
  // Set again because an interruption covers one write only; the write of "three" below goes
  // through without any reset.
  AtomicWriteFaults::InterruptNextWriteAfter(1);
  EXPECT_THROW(WriteFileAtomically(target, "two"), System::IOException);
  auto left = AtomicWriteLeftovers(target);
  // Two interrupted writes leave two temporary files. The check is an ASSERT because the next line
  // reads both entries.
  ASSERT_EQ(left.size(), 2u);
  EXPECT_NE(left[0], left[1]);
  // An interrupted write fails before the replacing step, so the target still holds the earlier
  // text.
  EXPECT_EQ(File::ReadAllText(target), "one");
  WriteFileAtomically(target, "three");
  EXPECT_EQ(File::ReadAllText(target), "three");
  EXPECT_TRUE(AtomicWriteLeftovers(target).empty());
  EXPECT_TRUE(fs::is_symlink(target + ".tmp")) << "not one of the writer's names: left alone";
}

TEST(FileTest, TextBytesAppendAndTheByteOrderMark) {
  TempFolder folder;
  const std::string plain = folder / "plain.txt";
  const std::string marked = folder / "marked.txt";
  File::WriteAllText(plain, "héllo");
  File::WriteAllText(marked, "héllo", true);
  // "é" takes two bytes in UTF-8, so the text is 1 + 2 + 3 = 6 bytes. The byte-order mark adds
  // three more, which makes 9, and starts with 0xEF.
  EXPECT_EQ(File::ReadAllBytes(plain).size(), 6u);
  EXPECT_EQ(File::ReadAllBytes(marked).size(), 9u);
  EXPECT_EQ(File::ReadAllBytes(marked)[0], 0xEF);
  EXPECT_EQ(File::ReadAllText(plain), "héllo");
  EXPECT_EQ(File::ReadAllText(marked), "héllo") << "a leading mark is skipped";
  // The first append creates the file and the second adds to its end.
  File::AppendAllBytes(folder / "part.bin", {1, 2});
  File::AppendAllBytes(folder / "part.bin", {3});
  EXPECT_EQ(File::ReadAllBytes(folder / "part.bin"), (Bytes{1, 2, 3}));
  EXPECT_EQ(File::Length(folder / "part.bin"), 3);
  File::AppendAllText(plain, "!");
  EXPECT_EQ(File::ReadAllText(plain), "héllo!");
}

TEST(FileTest, MissingFilesFoldersAndTargets) {
  TempFolder folder;
  const std::string missing = folder / "missing.txt";
  EXPECT_FALSE(File::Exists(missing));
  // Written as try and catch because the message is checked too; ADD_FAILURE covers the case where
  // nothing is thrown.
  try {
    File::ReadAllText(missing);
    ADD_FAILURE();
  } catch (const System::FileNotFoundException& e) {
    EXPECT_EQ(e.Message(), "Could not find file '" + missing + "'.");
  }
  // A missing parent folder has its own exception type, for reading and writing alike.
  EXPECT_THROW(File::ReadAllText(folder / "no/dir.txt"), System::DirectoryNotFoundException);
  EXPECT_THROW(File::WriteAllText(folder / "no/dir.txt", "x"), System::DirectoryNotFoundException);
  EXPECT_NO_THROW(File::Delete(missing)) << "deleting a missing file is no error";

  File::WriteAllText(folder / "a.txt", "a");
  File::WriteAllText(folder / "b.txt", "b");
  // Moving onto an existing file is refused and must leave the source in place, since the next
  // line moves it again.
  EXPECT_THROW(File::Move(folder / "a.txt", folder / "b.txt"), System::IOException);
  File::Move(folder / "a.txt", folder / "c.txt");
  EXPECT_FALSE(File::Exists(folder / "a.txt"));
  EXPECT_EQ(File::ReadAllText(folder / "c.txt"), "a");
  // Copy refuses an existing target in the same way until the third argument allows overwriting.
  EXPECT_THROW(File::Copy(folder / "c.txt", folder / "b.txt"), System::IOException);
  File::Copy(folder / "c.txt", folder / "b.txt", true);
  EXPECT_EQ(File::ReadAllText(folder / "b.txt"), "a");
  File::Delete(folder / "b.txt");
  EXPECT_FALSE(File::Exists(folder / "b.txt"));
}

TEST(FileTest, DirectoriesAreCreatedWithParentsAndListedInOrder) {
  TempFolder folder;
  const std::string deep = folder / "x/y/z";
  Directory::CreateDirectory(deep);
  // Creating a folder that already exists must pass quietly.
  Directory::CreateDirectory(deep);
  EXPECT_TRUE(Directory::Exists(deep));
  // b.csv is made before a.csv, so the expected order of a, then b, cannot come from the order of
  // creation.
  File::WriteAllText(folder / "x/b.csv", "");
  File::WriteAllText(folder / "x/a.csv", "");
  File::WriteAllText(folder / "x/a.txt", "");
  EXPECT_EQ(Directory::GetFiles(folder / "x", "*.csv"),
            (std::vector<std::string>{folder / "x/a.csv", folder / "x/b.csv"}));
  EXPECT_EQ(Directory::GetFiles(folder / "x", "a.*").size(), 2u);
  // The listing covers direct children only: "x/y" is there, "x/y/z" is not.
  EXPECT_EQ(Directory::GetDirectories(folder / "x"), (std::vector<std::string>{folder / "x/y"}));
  EXPECT_THROW(Directory::Delete(folder / "x"), System::IOException) << "not empty";
  Directory::Delete(folder / "x", true);
  EXPECT_FALSE(Directory::Exists(folder / "x"));
  EXPECT_THROW(Directory::GetFiles(folder / "x"), System::DirectoryNotFoundException);
}

TEST(FileTest, PathParts) {
  EXPECT_EQ(Path::Combine("a/b", "c.txt"), "a/b/c.txt");
  EXPECT_EQ(Path::Combine("a/b/", "c.txt"), "a/b/c.txt");
  // An absolute second part replaces the first one instead of being joined to it.
  EXPECT_EQ(Path::Combine("a", "/abs"), "/abs");
  EXPECT_EQ(Path::Combine("", "c"), "c");
  EXPECT_EQ(Path::Combine("a", "b", "c"), "a/b/c");
  EXPECT_EQ(Path::GetFileName("a/b/c.tar.gz"), "c.tar.gz");
  // Only the last extension counts, so "c.tar.gz" keeps its ".tar".
  EXPECT_EQ(Path::GetFileNameWithoutExtension("a/b/c.tar.gz"), "c.tar");
  EXPECT_EQ(Path::GetExtension("a/b/c.tar.gz"), ".gz");
  EXPECT_EQ(Path::GetExtension("a/b/c"), "");
  // The dot belongs to the folder's name, so the file has no extension.
  EXPECT_EQ(Path::GetExtension("a.d/c"), "");
  EXPECT_EQ(Path::ChangeExtension("a/b.txt", ".csv"), "a/b.csv");
  // An extension given without its dot gets one.
  EXPECT_EQ(Path::ChangeExtension("a/b", "csv"), "a/b.csv");
  EXPECT_EQ(Path::GetDirectoryName("a/b/c.txt"), "a/b");
  EXPECT_EQ(Path::GetDirectoryName("c.txt"), "");
  EXPECT_EQ(Path::GetFullPath("/a/b/../c"), "/a/c");
}

TEST(FileTest, TheDeviceFolders) {
  TempFolder folder;
  DeviceOptions options = OnFolder(folder.Get());
  // The path only has to be carried through to the getters; the test puts no files there.
  options.contentPath = "/content/root";
  Device device(options);
  Device::Scope scope(device);
  EXPECT_EQ(Application::PersistentDataPath(), folder.Get().string());
  EXPECT_EQ(Application::StreamingAssetsPath(), "/content/root/streaming");
  EXPECT_EQ(Application::DataPath(), "/content/root");
  EXPECT_TRUE(Directory::Exists(Application::TemporaryCachePath()));
  fs::remove_all(Application::TemporaryCachePath());
}

}  // namespace
}  // namespace Eng
