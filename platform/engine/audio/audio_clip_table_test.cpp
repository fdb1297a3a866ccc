// The sound table: clips by name with their lengths, read from the content's
// "*.sounds.json" files, and the {"clip": name} form of content fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/assets/content.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/audio/audio_clip_table.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/runtime/type_registry.h"

namespace Eng {
namespace {

// A minimal asset with one clip field, so that parsing content into it exercises the {"clip":
// name} form.
class ClipHolder : public DataAsset {
 public:
  Handle<AudioClip> _clip;
};

void RegisterClipHolder();
SYSTEM_TYPE_REGISTRATION(RegisterClipHolder, "Tests.ClipTable", module, Eng::RegisterEngineTypes) {
  module.Class<ClipHolder, DataAsset>("Tests.ClipHolder", [](auto& t) { t.Field("_clip", &ClipHolder::_clip); });
}

class AudioClipTableTest : public ::testing::Test {
 protected:
  // The seed and the test's name go into the folder name, so tests of this fixture do not read
  // each other's files.
  std::filesystem::path root = std::filesystem::temp_directory_path() /
                               ("clip_table_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());

  // Creates the parent folders first, since opening a stream does not. Tests write their files
  // before making the device, because the table is read once and would not pick up a later file.
  void Write(const std::string& relative, const std::string& text) {
    const auto path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  DeviceOptions Options() {
    DeviceOptions options = Testing::FixedStepOptions();
    options.contentPath = root;
    return options;
  }
  // Runs after the test body has returned, when the devices local to it are already gone.
  void TearDown() override { std::filesystem::remove_all(root); }
};

// B is written before A, yet A is read first: the order comes from the paths, not from when the
// files were made. TAP therefore keeps A's 0.1 s, and B's 9 s entry is only logged.
TEST_F(AudioClipTableTest, ClipsOfEveryTableFileInPathOrderTheFirstOfANameKept) {
  Write("B/voice.sounds.json",
        R"({"clips": [{"name": "HELLO", "length": 2.5}, {"name": "TAP", "length": 9}]})");
  Write("A/effects.sounds.json",
        R"({"clips": [{"name": "TAP", "length": 0.1, "channels": 2, "frequency": 22050}]})");
  Write("A/notes.json", R"({"clips": [{"name": "NOT_A_TABLE", "length": 1}]})");
  Device device(Options());
  Device::Scope scope(device);

  EXPECT_EQ(AudioClipTable::Names(), (std::vector<std::string>{"TAP", "HELLO"}));
  auto tap = AudioClipTable::Find("TAP");
  ASSERT_TRUE(tap);
  EXPECT_FLOAT_EQ(tap->Length(), 0.1f);
  EXPECT_EQ(tap->Channels(), 2);
  EXPECT_EQ(tap->Frequency(), 22050);
  EXPECT_EQ(AudioClipTable::Find("TAP").Get(), tap.Get());
  EXPECT_FLOAT_EQ(AudioClipTable::Find("HELLO")->Length(), 2.5f);
  // The notes file has the right JSON shape but not the ".sounds.json" ending, so its clip is
  // unknown.
  EXPECT_FALSE(AudioClipTable::Find("NOT_A_TABLE"));
  // Names are matched with their case.
  EXPECT_FALSE(AudioClipTable::Find("tap"));
  EXPECT_EQ(device.Log().Messages(LogType::Error),
            (std::vector<std::string>{
                "The sound table file 'content/B/voice.sounds.json' lists the clip 'TAP' again; the first "
                "one is kept."}));
}

// Both roots list HELLO with different lengths, so reading the inner file from the outer root
// would show up twice: APP would join the names and the repeated HELLO would log an error.
TEST_F(AudioClipTableTest, AnotherContentRootInsideIsNotRead) {
  Write("voice.sounds.json", R"({"clips": [{"name": "HELLO", "length": 1}]})");
  Write("App/project.json", R"({"scenes": []})");
  Write("App/Voice/voice.sounds.json", R"({"clips": [{"name": "HELLO", "length": 2}, {"name": "APP", "length": 1}]})");
  {
    // The block ends this device and its scope before the second device becomes current.
    Device device(Options());
    Device::Scope scope(device);
    EXPECT_EQ(AudioClipTable::Names(), (std::vector<std::string>{"HELLO"}));
    EXPECT_EQ(device.Log().Messages(LogType::Error), std::vector<std::string>{});
  }
  // That root's own devices read it.
  DeviceOptions options = Options();
  // The project file now lies in the root itself, which does not exclude it; only folders below
  // the root are skipped for having one. The length of 2 shows that HELLO comes from the inner
  // file.
  options.contentPath = root / "App";
  Device device(options);
  Device::Scope scope(device);
  EXPECT_EQ(AudioClipTable::Names(), (std::vector<std::string>{"HELLO", "APP"}));
  EXPECT_FLOAT_EQ(AudioClipTable::Find("HELLO")->Length(), 2.0f);
}

// OK is valid and stands before the faulty clip, yet it is missing from the names: one bad clip
// rejects its whole file, while the other file still loads.
TEST_F(AudioClipTableTest, AFileThatCannotBeReadIsReportedAndAddsNothing) {
  Write("bad.sounds.json", R"({"clips": [{"name": "OK", "length": 1}, {"name": "NO_LENGTH"}]})");
  Write("good.sounds.json", R"({"clips": [{"name": "GOOD", "length": 1}]})");
  Device device(Options());
  Device::Scope scope(device);

  EXPECT_EQ(AudioClipTable::Names(), (std::vector<std::string>{"GOOD"}));
  EXPECT_EQ(device.Log().Messages(LogType::Error),
            (std::vector<std::string>{"The sound table file 'content/bad.sounds.json' cannot be read: the clip "
                                      "'NO_LENGTH' needs a length of 0 or more seconds"}));
}

TEST_F(AudioClipTableTest, ContentFieldsNameATableClip) {
  // The type must be registered before the parser meets its name in the JSON.
  RegisterClipHolder();
  Write("voice.sounds.json", R"({"clips": [{"name": "HELLO", "length": 1.25}]})");
  Device device(Options());
  Device::Scope scope(device);

  auto holder = Content::ParseDataAsset(
                    R"({"dataAsset": {"type": "Tests.ClipHolder", "fields": {"_clip": {"clip": "HELLO"}}}})",
                    "content/holder.json")
                    .As<ClipHolder>();
  ASSERT_TRUE(holder);
  // Compares the objects and not just the names: the field shares the table's clip.
  EXPECT_EQ(holder->_clip.Get(), AudioClipTable::Find("HELLO").Get());

  // An unknown clip name has to end the parse with an error; a quietly empty field would reach
  // FAIL.
  try {
    Content::ParseDataAsset(
        R"({"dataAsset": {"type": "Tests.ClipHolder", "fields": {"_clip": {"clip": "MISSING"}}}})",
        "content/missing.json");
    FAIL() << "a missing clip is a content error";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.Problem(), "no clip \"MISSING\" in the sound table");
  }
}

// A ".clip" file holds just a table name, and loading it by its path without the ending gives the
// table's own object. The line break after HELLO does not spoil the match, and a file with only
// white space loads nothing.
TEST_F(AudioClipTableTest, AClipFileNamesATableClip) {
  Write("voice.sounds.json", R"({"clips": [{"name": "HELLO", "length": 1.25}]})");
  Write("Voice/English/Hello_English.clip", "HELLO\n");
  Write("Voice/English/Unknown.clip", "NOT_A_CLIP");
  Write("Voice/English/Blank.clip", " \n");
  Device device(Options());
  Device::Scope scope(device);
  EXPECT_EQ(Resources::Load<AudioClip>("Voice/English/Hello_English").Get(), AudioClipTable::Find("HELLO").Get());
  EXPECT_FALSE(Resources::Load("Voice/English/Unknown")) << "an unknown name loads nothing";
  EXPECT_FALSE(Resources::Load("Voice/English/Blank"));
}

}  // namespace
}  // namespace Eng
