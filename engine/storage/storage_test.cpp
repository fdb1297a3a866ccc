/*
 * Exercises the preferences-backed store, the JSON file store, the path helper and the typed
 * settings that sit on top of a store. Nearly all storage tests make a StorageDevice first, which
 * supplies the preferences, the log and the persistent folder; restart tests make two of them in
 * turn over one TempFolder. The settings tests compare the raw JSON text in the store with the
 * typed value, and CountingStorage records the writes that a setting causes. Failures are provoked
 * by planting foreign text or by interrupting the next atomic write.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/services/service_container.h"
#include "engine/storage/file_storage_service.h"
#include "engine/storage/storage_service.h"
#include "engine/storage/stored_setting.h"
#include "engine/engine_integration_types.h"
#include "platform/engine/assets/atomic_file.h"
#include "platform/engine/device/device.h"
#include "platform/engine/assets/file_system.h"
#include "platform/engine/assets/player_prefs.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Storage {
namespace {

namespace fs = std::filesystem;
using Code::Lib::Quarn::Storage::FileStorageService;
using Code::Lib::Quarn::Storage::PathUtil;
using Engine::Settings::StoredSetting;

// A folder for one test, deleted with its contents when the object goes. Declare it before the
// devices that use it: it is then destroyed after them, and a device that writes as it goes still
// finds its folder.
class TempFolder {
 public:
  TempFolder() {
    static int counter = 0;
    // The process id keeps parallel runs apart and the counter keeps the folders of one run apart:
    // process 4711 gets quarn-storage-4711-1, then quarn-storage-4711-2.
    _path = fs::temp_directory_path() /
            ("quarn-storage-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::create_directories(_path);
  }
  ~TempFolder() { fs::remove_all(_path); }
  const fs::path& Get() const { return _path; }
  std::string operator/(const std::string& name) const { return (_path / name).string(); }

 private:
  fs::path _path;
};

Eng::DeviceOptions OnFolder(const fs::path& folder) {
  Eng::DeviceOptions options;
  options.persistentDataPath = folder;
  return options;
}

// A device whose permanent layer holds the storage service, as start-up
// leaves it.
struct StorageDevice {
  // An empty path leaves the default options in place; a given folder lets a second device read
  // what the first one left. The members are built in declaration order and destroyed in reverse,
  // so the scope starts after its device is complete and ends before the device goes.
  explicit StorageDevice(const fs::path& folder = {})
      : device(folder.empty() ? Eng::DeviceOptions{} : OnFolder(folder)), scope(device) {
    Quarn::Engine::RegisterEngineIntegrationTypes();
    storage = std::make_shared<StorageService>();
    Service::ServiceContainer::Add<IStorageService>(Service::ServiceContainer::PermanentLayerId,
                                                    storage);
  }
  Eng::Device device;
  Eng::Device::Scope scope;
  // The same object that the container holds, so a test can look at the raw text behind a setting.
  std::shared_ptr<StorageService> storage;
};

// Counts what reaches the store (a decorator over the real service).
class CountingStorage : public StorageService {
 public:
  // Records the text before passing it on. SetBool and SetFloat are recorded too, since the base
  // class routes them through Set; SetInt and Remove are not.
  void Set(const std::string& id, const std::string& val) override {
    writes.push_back(id + "=" + val);
    StorageService::Set(id, val);
  }
  // Overriding this overload alone hides the Clear() without arguments for calls through the
  // CountingStorage type; calls through the interface still reach both.
  void Clear(const std::string& id) override {
    writes.push_back("clear " + id);
    StorageService::Clear(id);
  }
  void Save() override {
    ++saves;
    StorageService::Save();
  }
  std::vector<std::string> writes;
  int saves = 0;
};

TEST(StorageServiceTest, BooleansFloatsAndTextsAsTheStoreKeepsThem) {
  StorageDevice d;
  StorageService& s = *d.storage;
  s.SetBool("on", true);
  s.SetBool("off", false);
  EXPECT_EQ(s.Get("on"), "1");
  EXPECT_EQ(s.Get("off"), "0");
  EXPECT_TRUE(s.GetBool("on"));
  EXPECT_FALSE(s.GetBool("off"));
  s.Set("word", "true");
  EXPECT_FALSE(s.GetBool("word")) << "only the text 1 reads as true";

  // The absent entry must count as zero without a warning, because the log check below expects
  // exactly one.
  EXPECT_EQ(s.GetFloat("absent"), 0.0f);
  s.SetFloat("half", 0.5f);
  EXPECT_EQ(s.Get("half"), "0.5");
  // One third is not exact in binary, so strict equality shows that the stored text carries enough
  // digits.
  s.SetFloat("third", 1.0f / 3.0f);
  EXPECT_EQ(s.GetFloat("third"), 1.0f / 3.0f) << "the float text reads back exactly";
  s.SetFloat("small", -1.5e-7f);
  EXPECT_EQ(s.Get("small"), "-1.5E-07");

  EXPECT_EQ(s.Get("absent"), "");
  EXPECT_FALSE(s.Exists("absent"));
  s.Set("empty", "");
  EXPECT_EQ(s.Get("empty"), "");
  // A stored empty text reads just like an absent entry; Exists tells the two apart.
  EXPECT_TRUE(s.Exists("empty"));
  EXPECT_EQ(s.GetFloat("empty"), 0.0f);

  s.SetInt("count", 7);
  EXPECT_EQ(s.GetInt("count"), 7);
  EXPECT_EQ(s.GetInt("absent"), 0);

  // Text another writer left that is not a number: 0, and one warning.
  s.Set("bad", "a,b");
  EXPECT_EQ(s.GetFloat("bad"), 0.0f);
  EXPECT_EQ(d.device.Log().Messages(Eng::LogType::Warning),
            (std::vector<std::string>{"[StorageService] The entry 'bad' is not a number; 0 is used."}));

  s.Remove("count");
  EXPECT_FALSE(s.Exists("count"));
  // The form with an id drops one entry; the form without, two lines on, drops the rest, for which
  // "half" stands.
  s.Clear("on");
  EXPECT_FALSE(s.Exists("on"));
  s.Clear();
  EXPECT_FALSE(s.Exists("half"));
  EXPECT_EQ(s.LogName(), "StorageService");
  EXPECT_FALSE(s.LogColor().has_value());
}

TEST(StorageServiceTest, FoundInThePermanentLayerUnderItsInterface) {
  StorageDevice d;
  auto found = Service::ServiceContainer::PermanentServices()->TryGetService<IStorageService>();
  // Compared as interface pointers: IStorageService is a virtual base, so its address may differ
  // from that of the whole StorageService.
  EXPECT_EQ(found.get(), static_cast<IStorageService*>(d.storage.get()));
  EXPECT_EQ(StorageUtil::GetPathInStorage("a/b.txt"),
            (d.device.PersistentDataPath() / "a/b.txt").string());
}

TEST(StorageServiceTest, ValuesSurviveARestartOfTheDevice) {
  TempFolder folder;
  {
    StorageDevice d(folder.Get());
    d.storage->SetBool("Account.IsMusicEnabled", false);
    d.storage->SetFloat("volume", 0.75f);
    d.storage->Save();
    // No Save follows. This entry reaches the file because the preferences are also written when
    // the device is destroyed at the end of the block.
    d.storage->Set("late", "written when the device goes");
  }
  StorageDevice again(folder.Get());
  // The raw text is checked because GetBool would give false for a missing entry as well.
  EXPECT_EQ(again.storage->Get("Account.IsMusicEnabled"), "0");
  EXPECT_EQ(again.storage->GetFloat("volume"), 0.75f);
  EXPECT_EQ(again.storage->Get("late"), "written when the device goes");
}

TEST(StorageServiceTest, AnInterruptedSaveLeavesTheLastCompleteFile) {
  TempFolder folder;
  const std::string file = folder / Eng::PlayerPrefs::kFileName;
  std::string before;
  {
    StorageDevice d(folder.Get());
    Eng::AtomicWriteFaults::Clear();  // the fault slot outlives the preferences
    d.storage->Set("kept", "old");
    d.storage->Save();
    before = Eng::File::ReadAllText(file);
    d.storage->Set("kept", "new value that never reaches the disk");
    // Makes the next atomic write stop part-way, as if the process had been killed during it.
    Eng::AtomicWriteFaults::InterruptNextWriteAfter(10);
    d.storage->Save();
    auto errors = d.device.Log().Messages(Eng::LogType::Error);
    // The preferences report a failed save in the log and return normally, so the caller sees no
    // exception.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("Cannot write the player preferences to")) << errors[0];
    EXPECT_EQ(Eng::File::ReadAllText(file), before);
    EXPECT_EQ(Eng::AtomicWriteLeftovers(file).size(), 1u) << "the killed write's leftover";
    // The process dies here: nothing is written at quit.
    d.storage->Clear();
    // The device writes its preferences once more as it goes. Arming the fault again makes that
    // write fail too; otherwise the emptied store would replace the file and "kept" would be lost.
    Eng::AtomicWriteFaults::InterruptNextWriteAfter(0);
  }
  StorageDevice again(folder.Get());
  EXPECT_EQ(again.storage->Get("kept"), "old");
  EXPECT_TRUE(again.device.Log().Messages(Eng::LogType::Error).empty());
  again.storage->Set("kept", "newer");
  again.storage->Save();
  // The leftover of the interrupted write is gone once a later save has completed.
  EXPECT_TRUE(Eng::AtomicWriteLeftovers(file).empty());
}

TEST(FileStorageServiceTest, EntriesKeepTheirKindsAndSurviveANewInstance) {
  // Needed although the entries do not go to the preferences: the device supplies the persistent
  // folder that the file lies in.
  StorageDevice d;
  {
    FileStorageService files("settings.json");
    files.SetInt("count", 3);
    files.SetFloat("ratio", 0.1f);
    files.SetBool("on", true);
    files.Set("name", "Ann");
    EXPECT_EQ(files.GetInt("count"), 3);
    // This store throws when the kind does not match, where StorageService would give a default.
    EXPECT_THROW(files.Get("count"), System::InvalidCastException);
    EXPECT_THROW(files.GetBool("name"), System::InvalidCastException);
    EXPECT_FALSE(Eng::File::Exists(files.FilePath())) << "nothing is written before Save";
    files.Save();
    // Entries stand in insertion order, and the float 0.1f is written as 0.1 and not with the
    // digits of its double.
    EXPECT_EQ(Eng::File::ReadAllText(files.FilePath()),
              "{\n  \"count\": 3,\n  \"ratio\": 0.1,\n  \"on\": true,\n  \"name\": \"Ann\"\n}");
  }
  // Read back, a number is a 64-bit integer or a double and no longer the int or float that was
  // set, so the reads below depend on conversion.
  FileStorageService again("settings.json");
  EXPECT_EQ(again.GetInt("count"), 3);
  EXPECT_EQ(again.GetFloat("count"), 3.0f) << "numbers convert to the kind asked for";
  EXPECT_EQ(again.GetFloat("ratio"), 0.1f);
  // The stored 0.1 is rounded to a whole number, here 0, and raises no error.
  EXPECT_EQ(again.GetInt("ratio"), 0);
  EXPECT_TRUE(again.GetBool("on"));
  EXPECT_EQ(again.Get("name"), "Ann");
  // An absent entry is not a mismatch: each kind gives its empty value and nothing is thrown.
  EXPECT_EQ(again.Get("absent"), "");
  EXPECT_EQ(again.GetInt("absent"), 0);
  EXPECT_FALSE(again.GetBool("absent"));
  again.Remove("name");
  again.Clear("on");
  EXPECT_FALSE(again.Exists("name"));
  EXPECT_FALSE(again.Exists("on"));
  again.Clear();
  EXPECT_FALSE(again.Exists("count"));
}

TEST(FileStorageServiceTest, NumbersBeyondAnIntReadAsAnIntAreAnOverflowNotACastError) {
  StorageDevice d;
  // Three numbers miss the range of an int in different ways. "huge" is 2^64 - 1, above even a
  // signed 64-bit integer; "long" is 2^32, which would become 0 if cut to 32 bits; "low" is a
  // double because of its exponent. "ok" is the smallest int and must still pass.
  Eng::File::WriteAllText(StorageUtil::GetPathInStorage("big.json"),
                          R"({"huge":18446744073709551615,"long":4294967296,"low":-5e10,"ok":-2147483648})");
  FileStorageService files("big.json");
  EXPECT_TRUE(d.device.Log().Messages(Eng::LogType::Error).empty());
  for (const char* id : {"huge", "long", "low"}) {
    EXPECT_THROW(files.GetInt(id), System::OverflowException) << id;
    // A float reaches these magnitudes, with some loss of digits, so the same entries stay
    // readable as floats.
    EXPECT_NO_THROW(files.GetFloat(id)) << id;
  }
  EXPECT_EQ(files.GetInt("ok"), -2147483648);
}

TEST(FileStorageServiceTest, NullArrayAndObjectEntriesAreKeptAsTheFileHasThem) {
  StorageDevice d;
  // Laid out as Save writes it, with two spaces for each level, so that the saved file can be
  // compared as one whole text.
  const std::string text =
      "{\n  \"none\": null,\n  \"list\": [\n    1,\n    \"two\"\n  ],\n"
      "  \"map\": {\n    \"a\": {\n      \"b\": false\n    }\n  },\n  \"n\": 2\n}";
  Eng::File::WriteAllText(StorageUtil::GetPathInStorage("kinds.json"), text);
  FileStorageService files("kinds.json");
  EXPECT_TRUE(d.device.Log().Messages(Eng::LogType::Error).empty());
  // An entry that holds null still exists, unlike one that was never in the file.
  for (const char* id : {"none", "list", "map", "n"}) EXPECT_TRUE(files.Exists(id)) << id;
  // None reads as the empty text and as no number or boolean.
  EXPECT_EQ(files.Get("none"), "");
  EXPECT_THROW(files.GetInt("none"), System::InvalidCastException);
  EXPECT_THROW(files.GetFloat("none"), System::InvalidCastException);
  EXPECT_THROW(files.GetBool("none"), System::InvalidCastException);
  // Arrays and objects are no text, number or boolean.
  for (const char* id : {"list", "map"}) {
    EXPECT_THROW(files.Get(id), System::InvalidCastException) << id;
    EXPECT_THROW(files.GetInt(id), System::InvalidCastException) << id;
    EXPECT_THROW(files.GetFloat(id), System::InvalidCastException) << id;
    EXPECT_THROW(files.GetBool(id), System::InvalidCastException) << id;
  }
  EXPECT_EQ(files.GetInt("n"), 2);
  // Saved back in their places and kinds, whatever was changed beside them.
  files.SetInt("n", 3);
  files.Save();
  std::string expected = text;
  // The six characters of "n": 2 are swapped for the new entry; the rest of the expected text
  // stays as it was read.
  expected.replace(expected.find("\"n\": 2"), 6, "\"n\": 3");
  EXPECT_EQ(Eng::File::ReadAllText(files.FilePath()), expected);
  files.Set("none", "now a text");
  EXPECT_EQ(files.Get("none"), "now a text");
}

TEST(FileStorageServiceTest, AnUnreadableFileGivesAnEmptyStoreAnErrorLineWithTheReasonAndIsKept) {
  StorageDevice d;
  const std::string path = StorageUtil::GetPathInStorage("broken.json");
  // Valid JSON, but an array: it parses and then fails because the file has to hold an object.
  Eng::File::WriteAllText(path, "[1, 2]");
  FileStorageService files("broken.json");
  EXPECT_FALSE(files.Exists("a"));
  auto errors = d.device.Log().Messages(Eng::LogType::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "[FileStorageService] Error reading FileStorageService file broken.json. Exception: "
            "System.FormatException: The file does not hold a JSON object.");
  files.SetInt("a", 1);
  files.Save();
  // The unreadable text has moved to the side file, so saving the new store did not destroy it.
  EXPECT_EQ(Eng::File::ReadAllText(path + ".corrupt"), "[1, 2]");
  // This temporary store reads the new file without an error; the count of two errors further down
  // relies on that.
  EXPECT_EQ(FileStorageService("broken.json").GetInt("a"), 1);

  Eng::File::WriteAllText(StorageUtil::GetPathInStorage("torn.json"), "{\"a\": ");
  FileStorageService torn("torn.json");
  errors = d.device.Log().Messages(Eng::LogType::Error);
  ASSERT_EQ(errors.size(), 2u);
  // Six characters, then the end of the text: the reader fails at its
  // seventh read, and that position is all the line tells of the text.
  EXPECT_EQ(errors[1],
            "[FileStorageService] Error reading FileStorageService file torn.json. Exception: "
            "System.FormatException: The text is not JSON (at byte 7).");

  Eng::File::WriteAllText(StorageUtil::GetPathInStorage("empty.json"), "");
  FileStorageService empty("empty.json");
  EXPECT_FALSE(empty.Exists("a"));
  EXPECT_EQ(d.device.Log().Messages(Eng::LogType::Error).size(), 2u)
      << "a text that parses to nothing is an empty store";
}

TEST(FileStorageServiceTest, AnInterruptedSaveKeepsTheOldFile) {
  StorageDevice d;
  FileStorageService files("settings.json");
  files.SetInt("level", 1);
  files.Save();
  const std::string before = Eng::File::ReadAllText(files.FilePath());
  files.SetInt("level", 2);
  Eng::AtomicWriteFaults::InterruptNextWriteAfter(5);
  // Here the caller learns of the failure through an exception, whereas StorageService::Save
  // leaves it to the log.
  EXPECT_THROW(files.Save(), System::IOException);
  EXPECT_EQ(Eng::File::ReadAllText(files.FilePath()), before);
  FileStorageService again("settings.json");
  // The 2 lived in the first instance's memory alone, so a new instance finds the 1 of the last
  // complete save.
  EXPECT_EQ(again.GetInt("level"), 1);
}

TEST(PathUtilTest, RelativePathDropsThePrefixAndOneSeparator) {
  // The prefix has three characters and the separator is a fourth, so the result starts at index
  // 4. With the empty prefix below, the one separator is still dropped.
  EXPECT_EQ(PathUtil::GetRelativePath("a/b", "a/b/c/d.txt"), "c/d.txt");
  EXPECT_EQ(PathUtil::GetRelativePath("", "/x"), "x");
  // The prefix takes five characters and the separator one, but the path has only three.
  EXPECT_THROW(PathUtil::GetRelativePath("a/b/c", "a/b"), System::ArgumentOutOfRangeException);
}

// ---------------------------------------------------------------- settings

enum class Quality { Low = 0, High = 2 };

TEST(StoredSettingTest, ABoolWithADefaultOnAnAbsentKey) {
  StorageDevice d;
  // Handed to the setting so that its writes are recorded. Where a test passes nullptr instead,
  // the setting uses the service in the permanent layer.
  auto counting = std::make_shared<CountingStorage>();
  StoredSetting<bool> music("Account.IsMusicEnabled", true, counting);
  std::vector<std::string> changes;
  music.OnChanged.Subscribe([&](StoredSetting<bool>& s, const ChangedEventArgument<bool>& c) {
    EXPECT_EQ(&s, &music);
    // std::to_string turns the booleans into 1 and 0, so a change from true to false is noted as
    // "1->0".
    changes.push_back(std::to_string(c.OldValue) + "->" + std::to_string(c.NewValue));
  });
  EXPECT_TRUE(music.Value());
  EXPECT_TRUE(counting->writes.empty()) << "a read writes nothing";
  music.SetValue(false);
  // A setting stores JSON, so the text is "false" and not the "0" of SetBool.
  // StorageService::GetBool is therefore no way to read this entry: it would give false for "true"
  // as well.
  EXPECT_EQ(counting->Get("Account.IsMusicEnabled"), "false");
  EXPECT_EQ(counting->saves, 1);
  // An equal value assigned again is neither written nor announced.
  music.SetValue(false);
  EXPECT_EQ(counting->writes.size(), 1u);
  EXPECT_EQ(changes, (std::vector<std::string>{"1->0"}));
  // Reset stores the default as an entry and raises the event, just as an assignment does; it does
  // not remove the key.
  music.Reset();
  EXPECT_EQ(counting->Get("Account.IsMusicEnabled"), "true");
  EXPECT_EQ(changes, (std::vector<std::string>{"1->0", "0->1"}));
}

TEST(StoredSettingTest, AFirstAssignmentAlwaysStoresAndNotifies) {
  StorageDevice d;
  // Written through d.storage to keep the recorder empty. Both objects work on the same device
  // preferences, so the setting still finds the 5.
  d.storage->Set("level", "5");
  auto counting = std::make_shared<CountingStorage>();
  StoredSetting<int> level("level", 0, counting);
  std::vector<std::pair<int, int>> changes;
  level.OnChanged.Subscribe([&](StoredSetting<int>&, const ChangedEventArgument<int>& c) {
    changes.emplace_back(c.OldValue, c.NewValue);
  });
  level.SetValue(5);
  // The old value is the stored 5 and not the default 0, so the entry was read before the
  // assignment took effect.
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{5, 5}}));
  EXPECT_EQ(counting->writes, (std::vector<std::string>{"level=5"}));
  // Raises the event without a change, with the current value as both old and new.
  level.InvokeChangedEvent();
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1], (std::pair<int, int>{5, 5}));
}

TEST(StoredSettingTest, AssignAndSaveWritesOnceUnchangedAndTwiceChanged) {
  StorageDevice d;
  auto counting = std::make_shared<CountingStorage>();
  StoredSetting<std::string> name("name", "Ann", counting);
  int events = 0;
  name.OnChanged.Subscribe([&](auto&, const auto&) { ++events; });
  EXPECT_EQ(name.Value(), "Ann");
  // Equal to the value just read, so there is no event, but the text is still written once; the
  // default gets its entry this way.
  name.AssignAndSave("Ann");
  EXPECT_EQ(counting->writes, (std::vector<std::string>{"name=\"Ann\""}));
  EXPECT_EQ(events, 0);
  counting->writes.clear();
  name.AssignAndSave("Bea");
  // A changed value reaches the store twice with the same text, yet raises a single event.
  EXPECT_EQ(counting->writes, (std::vector<std::string>{"name=\"Bea\"", "name=\"Bea\""}));
  EXPECT_EQ(events, 1);
}

TEST(StoredSettingTest, ANoneValueHasNoEntryAndTheNextRunGetsTheDefault) {
  TempFolder folder;
  {
    StorageDevice d(folder.Get());
    // The default is a text and not none, so the second run can show that an assigned none was not
    // remembered.
    StoredSetting<std::optional<std::string>> token("Account.Token", std::string("guest"), nullptr);
    token.SetValue(std::string("abc"));
    EXPECT_EQ(d.storage->Get("Account.Token"), "\"abc\"");
    // None is kept by removing the entry. Nothing on the disk then tells it from a key that was
    // never set, so the next run falls back to "guest".
    token.SetValue(std::nullopt);
    EXPECT_FALSE(d.storage->Exists("Account.Token"));
  }
  StorageDevice again(folder.Get());
  StoredSetting<std::optional<std::string>> token("Account.Token", std::string("guest"), nullptr);
  EXPECT_EQ(token.Value(), std::optional<std::string>("guest"));
}

TEST(StoredSettingTest, TheFactoryRunsOnlyForAnAbsentKeyOnTheFirstRead) {
  StorageDevice d;
  int calls = 0;
  // Numbers its results, so a second run of the factory would show up as "generated-2".
  auto make = [&] {
    ++calls;
    return std::optional<std::string>("generated-" + std::to_string(calls));
  };
  StoredSetting<std::optional<std::string>> id("Account.Id", make, nullptr);
  EXPECT_EQ(*id.Value(), "generated-1");
  EXPECT_EQ(*id.Value(), "generated-1");
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(d.storage->Exists("Account.Id")) << "not stored until assigned";
  id.Reset();  // T's default (none), not the factory's value
  EXPECT_FALSE(id.Value().has_value());
  EXPECT_FALSE(d.storage->Exists("Account.Id"));

  // The inner quotes belong to the stored JSON; the bare word would not parse.
  d.storage->Set("Account.Other", "\"stored\"");
  StoredSetting<std::optional<std::string>> other("Account.Other", make, nullptr);
  EXPECT_EQ(*other.Value(), "stored");
  // The count is still 1: the existing entry was used and the factory did not run for it.
  EXPECT_EQ(calls, 1);
}

TEST(StoredSettingTest, JsonFormsOfTheValueKinds) {
  StorageDevice d;
  StoredSetting<float> volume("volume", 1.0f, nullptr);
  volume.SetValue(0.1f);
  EXPECT_EQ(d.storage->Get("volume"), "0.1");
  volume.SetValue(3.0f);
  // A whole number keeps its ".0", so the entry still parses as a floating-point number.
  EXPECT_EQ(d.storage->Get("volume"), "3.0");
  StoredSetting<Quality> quality("quality", Quality::Low, nullptr);
  quality.SetValue(Quality::High);
  // The number of the enumerator is stored, not its name or position: High is second in the list
  // but has the value 2. Renumbering the enumeration would change what existing entries mean.
  EXPECT_EQ(d.storage->Get("quality"), "2");
  StoredSetting<std::vector<int>> list("list", {}, nullptr);
  list.SetValue({1, 2, 3});
  EXPECT_EQ(d.storage->Get("list"), "[1,2,3]");
  StoredSetting<std::map<std::string, bool>> seen("seen", {}, nullptr);
  seen.SetValue({{"intro", true}, {"outro", false}});
  EXPECT_EQ(d.storage->Get("seen"), "{\"intro\":true,\"outro\":false}");
  StoredSetting<Eng::Vector3> where("where", {}, nullptr);
  where.SetValue(Eng::Vector3(1.5f, -2.0f, 0.1f));
  EXPECT_EQ(d.storage->Get("where"), "{\"x\":1.5,\"y\":-2.0,\"z\":0.1}");

  // Fresh settings on the same keys have no value in memory, so the reads below must parse the
  // stored texts. The defaults differ from the stored values, so a failed read could not pass
  // unnoticed.
  StoredSetting<float> volumeAgain("volume", 1.0f, nullptr);
  EXPECT_EQ(volumeAgain.Value(), 3.0f);
  StoredSetting<std::vector<int>> listAgain("list", {}, nullptr);
  EXPECT_EQ(listAgain.Value(), (std::vector<int>{1, 2, 3}));
  StoredSetting<std::map<std::string, bool>> seenAgain("seen", {}, nullptr);
  EXPECT_TRUE(seenAgain.Value().at("intro"));
  StoredSetting<Eng::Vector3> whereAgain("where", {}, nullptr);
  EXPECT_TRUE(whereAgain.Value().Equals(Eng::Vector3(1.5f, -2.0f, 0.1f)));
  StoredSetting<Quality> qualityAgain("quality", Quality::Low, nullptr);
  EXPECT_EQ(qualityAgain.Value(), Quality::High);
}

TEST(StoredSettingTest, ForeignTextReadsAsTheSettingsOwnDefaultWithOneWarning) {
  StorageDevice d;
  d.storage->Set("count", "not json");
  StoredSetting<int> count("count", 9, nullptr);
  EXPECT_EQ(count.Value(), 9);
  // The second read must not warn again: the log check below expects a single line for "count".
  EXPECT_EQ(count.Value(), 9);
  // Valid JSON of the wrong kind, a text where a boolean is due. FromJsonText throws a
  // FormatException for this just as for text that is not JSON.
  d.storage->Set("flag", "\"text\"");
  StoredSetting<bool> flag("flag", true, nullptr);
  EXPECT_TRUE(flag.Value());
  // An array that breaks off after its first element.
  d.storage->Set("made", "[1,");
  StoredSetting<std::vector<int>> made("made", [] { return std::vector<int>{4}; }, nullptr);
  EXPECT_EQ(made.Value(), (std::vector<int>{4})) << "as for an absent entry";
  EXPECT_EQ(d.device.Log().Messages(Eng::LogType::Warning),
            (std::vector<std::string>{"The stored setting 'count' cannot be read; its default is used.",
                                      "The stored setting 'flag' cannot be read; its default is used.",
                                      "The stored setting 'made' cannot be read; its default is used."}));
  EXPECT_EQ(d.storage->Get("count"), "not json") << "reading writes nothing";
  count.SetValue(3);
  EXPECT_EQ(d.storage->Get("count"), "3");
}

TEST(StoredSettingTest, WithoutAStorageServiceTheFirstUseFails) {
  // A bare device is used in place of StorageDevice, so no storage service is added to the
  // permanent layer.
  Eng::Device device;
  Eng::Device::Scope scope(device);
  Quarn::Engine::RegisterEngineIntegrationTypes();
  // Making the setting succeeds without a service; the failure comes with the first read.
  StoredSetting<int> orphan("x", 1, nullptr);
  EXPECT_THROW(orphan.Value(), System::NullReferenceException);
}

TEST(StoredSettingTest, SettingsSurviveARestart) {
  TempFolder folder;
  {
    StorageDevice d(folder.Get());
    StoredSetting<std::vector<std::string>> words("words", {}, nullptr);
    // SetValue is enough for the list to outlive the device; the test makes no save call of its
    // own.
    words.SetValue({"one", "two"});
  }
  StorageDevice again(folder.Get());
  StoredSetting<std::vector<std::string>> words("words", {}, nullptr);
  EXPECT_EQ(words.Value(), (std::vector<std::string>{"one", "two"}));
}

// A class that lists its settings as registered properties.
class SoundSettings {
 public:
  // With nullptr each setting relies on the service of the permanent layer, so a StorageDevice has
  // to be there before the settings are used.
  SoundSettings()
      : _music(std::make_shared<StoredSetting<bool>>("Sound.Music", true, nullptr)),
        _volume(std::make_shared<StoredSetting<float>>("Sound.Volume", 1.0f, nullptr)) {}
  virtual ~SoundSettings() = default;
  std::shared_ptr<StoredSetting<bool>> Music() const { return _music; }
  std::shared_ptr<StoredSetting<float>> Volume() const { return _volume; }
  // Public so that a test can subscribe to the settings directly and can empty the pointer behind
  // a registered property.
  std::shared_ptr<StoredSetting<bool>> _music;
  std::shared_ptr<StoredSetting<float>> _volume;
};
class AccountSettings : public SoundSettings {
 public:
  AccountSettings()
      : _name(std::make_shared<StoredSetting<std::string>>("Account.Name", "Guest", nullptr)) {}
  std::shared_ptr<StoredSetting<std::string>> Name() const { return _name; }
  // Not a setting: as a registered property it checks that a value of another type is passed over.
  int Plain() const { return 1; }
  std::shared_ptr<StoredSetting<std::string>> _name;
};

SYSTEM_TYPE_REGISTRATION(RegisterSettingsTestTypes, "Tests.Settings", module,
                         Quarn::Engine::RegisterEngineIntegrationTypes) {
  module.Class<SoundSettings>("Tests.SoundSettings", [](auto& t) {
    t.Property("Music", &SoundSettings::Music).Property("Volume", &SoundSettings::Volume);
  });
  // Names SoundSettings as the base and registers only its own properties; Music and Volume are
  // reached up the chain.
  module.Class<AccountSettings, SoundSettings>("Tests.AccountSettings", [](auto& t) {
    // Plain comes before Name, so the walk has to skip it and go on. Name is registered as private
    // and must be reset all the same.
    t.Property("Plain", &AccountSettings::Plain)
        .Property("Name", &AccountSettings::Name, System::MemberOptions{System::MemberAccess::Private});
  });
}

TEST(StoredSettingUtilTest, ResetAllSettingsResetsEverySettingPropertyUpTheChain) {
  StorageDevice d;
  // Has to run before the reset, which finds the settings through these registered properties.
  RegisterSettingsTestTypes();
  auto account = std::make_shared<AccountSettings>();
  std::vector<std::string> order;
  account->_music->OnChanged.Subscribe([&](auto&, const auto&) { order.push_back("music"); });
  account->_volume->OnChanged.Subscribe([&](auto&, const auto&) { order.push_back("volume"); });
  account->_name->OnChanged.Subscribe([&](auto&, const auto&) { order.push_back("name"); });
  // Moves each setting off its default, so that the reset is a real change for all three and each
  // raises its event.
  account->_music->SetValue(false);
  account->_volume->SetValue(0.25f);
  account->_name->SetValue("Ann");
  // Drops the events of the assignments above; what is collected from here on comes from the
  // reset.
  order.clear();
  Engine::Settings::StoredSettingUtil::ResetAllSettings(account);
  // The derived class comes first and then its base, each with its properties in the order of
  // registration.
  EXPECT_EQ(order, (std::vector<std::string>{"name", "music", "volume"}));
  EXPECT_TRUE(account->_music->Value());
  EXPECT_EQ(account->_volume->Value(), 1.0f);
  EXPECT_EQ(d.storage->Get("Account.Name"), "\"Guest\"");

  // A registered setting property that holds no setting makes the reset throw; it is not skipped
  // like Plain.
  account->_volume.reset();
  EXPECT_THROW(Engine::Settings::StoredSettingUtil::ResetAllSettings(account),
               System::NullReferenceException);
}

}  // namespace
}  // namespace Quarn::Storage
