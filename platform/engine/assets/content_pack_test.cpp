// The content pack: resource paths to files by one walk of the folder, the
// files a table reader collects, and each JSON file parsed once for every
// device that shares the pack.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/assets/content.h"
#include "platform/engine/assets/content_json.h"
#include "platform/engine/assets/content_pack.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/assets/text_asset.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/scene_object.h"

namespace Eng {
namespace {

namespace fs = std::filesystem;

// Gives each test a temporary folder with the test's name in it, so tests of one run do not share
// files. The folder comes into being with the first Write and is removed after the test.
class ContentPackTest : public ::testing::Test {
 protected:
  fs::path root = fs::temp_directory_path() /
                  ("content_pack_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());

  void Write(const std::string& relative, const std::string& text) {
    const auto path = root / relative;
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so it is closed at the end of the statement and the bytes can be
    // read by whatever comes next.
    std::ofstream(path, std::ios::binary) << text;
  }
  // Gives the found file relative to the root with '/' separators, or "none", so that the cases
  // can compare plain strings.
  std::string FoundName(const ContentPack& pack, const std::string& path) {
    const ContentPack::File* file = pack.Find(path);
    return file ? fs::relative(file->path, root).generic_string() : "none";
  }
  void TearDown() override { fs::remove_all(root); }
};

TEST_F(ContentPackTest, AResourcePathNamesTheJsonFileOfItsNameElseTheFirstByExtension) {
  // The contents are not JSON on purpose: a lookup goes by file names and does not parse.
  for (const char* file : {"Voice/Hello.clip", "Voice/Hello.json", "Voice/Bye.txt", "Voice/Bye.clip",
                           "Voice/Plain", "Data/Table.v2.json", "Data/Deep/Leaf.png", "Top.txt"})
    Write(file, "x");
  fs::create_directories(root / "Voice/Folder.json");  // a folder, not a file
  const ContentPack pack(root);
  // Only the last dot splits off the extension: "Data/Table.v2.json" has the key "Data/Table.v2",
  // so "Data/Table" finds nothing. "Voice/Bye" has no ".json" file and gets ".clip", which sorts
  // before ".txt".
  const struct {
    const char* path;
    const char* file;
  } cases[] = {
      {"Voice/Hello", "Voice/Hello.json"},
      {"Voice/Bye", "Voice/Bye.clip"},
      {"Voice//Hello", "Voice/Hello.json"},
      {"Data/Table.v2", "Data/Table.v2.json"},
      {"Data/Deep/Leaf", "Data/Deep/Leaf.png"},
      {"Top", "Top.txt"},
      {"Voice/Plain", "none"},  // no extension: no resource
      {"Voice/Folder", "none"},
      {"Voice/", "none"},
      {"Voice", "none"},
      {"Hello", "none"},
      {"Data/Table", "none"},
      {"Missing/Hello", "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(FoundName(pack, c.path), c.file) << c.path;
  EXPECT_EQ(pack.Find("Voice/Hello")->extension, ".json");

  // The folder is walked once: what is added later is not part of the pack.
  Write("Voice/Late.json", "{}");
  EXPECT_EQ(FoundName(pack, "Voice/Late"), "none");
  EXPECT_EQ(FoundName(ContentPack(root), "Voice/Late"), "Voice/Late.json") << "a new pack sees it";
}

TEST_F(ContentPackTest, TableFilesInPathOrderLeavingOutOtherApplicationsRoots) {
  // Besides the plain matches there is a name with the suffix in its middle, a name that is
  // nothing but the suffix, and files in and below a folder with its own project table. These must
  // all stay out of the result.
  for (const char* file : {"b/voice.sounds.json", "a/effects.sounds.json", "a/effects.sounds.json.bak",
                           ".sounds.json", "App/project.json", "App/own.sounds.json", "App/Deep/x.sounds.json",
                           "a-b/more.sounds.json", "top.sounds.json"})
    Write(file, "{}");
  Write("project.json", "{}");  // the root's own table does not hide it
  const ContentPack pack(root);
  std::vector<std::string> names;
  for (const auto& file : pack.FilesEndingWith(".sounds.json"))
    names.push_back(fs::relative(file, root).generic_string());
  // Path order compares folder by folder: "a/..." before "a-b/...".
  EXPECT_EQ(names, (std::vector<std::string>{"a/effects.sounds.json", "a-b/more.sounds.json",
                                             "b/voice.sounds.json", "top.sounds.json"}));
  // A root that does not exist gives an empty list, not an exception.
  EXPECT_TRUE(ContentPack(root / "nowhere").FilesEndingWith(".sounds.json").empty());
}

TEST_F(ContentPackTest, DevicesSharingAPackParseEachFileOnceAndEachMakeTheirOwnObjects) {
  // One good template, one JSON text behind a byte order mark and one truncated template. The mark
  // must not stop the parse, yet must still be there in the loaded text asset.
  Write("Things/Box.json", R"({"template": {"name": "Box"}})");
  Write("Things/Note.json", "\xEF\xBB\xBF" R"({"words": ["a", "b"]})");
  Write("Things/Broken.json", R"({"template": {"name": )");
  auto pack = std::make_shared<const ContentPack>(root);
  DeviceOptions options = Testing::FixedStepOptions();
  options.contentPack = pack;
  Device first(options), second(options);
  EXPECT_EQ(first.ContentPath(), root);
  EXPECT_EQ(&first.Pack(), &second.Pack());

  Handle<SceneObject> boxes[2];
  Device* devices[2] = {&first, &second};
  for (int i = 0; i < 2; ++i) {
    // The static Content and Resources calls below act on the device whose scope is open, so each
    // pass loads into a different device.
    Device::Scope scope(*devices[i]);
    EXPECT_EQ(Content::KindOf("Things/Box"), Content::FileKind::Template);
    EXPECT_EQ(Content::KindOf("Things/Note"), Content::FileKind::Text) << "JSON that is no content object";
    EXPECT_EQ(Content::KindOf("Things/Broken"), Content::FileKind::Text) << "not JSON at all";
    EXPECT_EQ(Content::KindOf("Things/None"), Content::FileKind::None);
    boxes[i] = Resources::Load<SceneObject>("Things/Box");
    ASSERT_TRUE(boxes[i]);
    EXPECT_EQ(boxes[i]->Name(), "Box");
    auto note = Resources::Load<TextAsset>("Things/Note");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->Bytes(), "\xEF\xBB\xBF" R"({"words": ["a", "b"]})") << "a text asset keeps its bytes";
    try {
      Content::LoadTemplate("Things/Broken");
      ADD_FAILURE() << "a malformed template loads";
    } catch (const ContentError& e) {
      // The error names the content-relative file, and its problem text is the one the pack stored
      // when the parse failed.
      EXPECT_EQ(e.File(), "content/Things/Broken.json");
      EXPECT_EQ(e.Problem().rfind("malformed JSON: ", 0), 0u) << e.Problem();
    }
  }
  // The parsed tree is shared, but the objects built from it are not.
  EXPECT_NE(boxes[0].Get(), boxes[1].Get()) << "each device has its own template";

  // Once parsed, a file's tree is the pack's: a later change of the file is
  // not read again.
  const ContentPack::File* box = pack->Find("Things/Box");
  // Comparing addresses shows that the second call returns the stored result; comparing values
  // could not tell it from a fresh parse.
  const ContentPack::Parsed* parsed = &pack->ParsedOf(*box);
  Write("Things/Box.json", R"({"template": {"name": "Crate"}})");
  EXPECT_EQ(&pack->ParsedOf(*box), parsed);
  DeviceOptions third = Testing::FixedStepOptions();
  third.contentPack = pack;
  Device late(third);
  Device::Scope scope(late);
  // The file now says "Crate", but a device created after the change still builds from the pack's
  // tree and gets "Box".
  EXPECT_EQ(Resources::Load<SceneObject>("Things/Box")->Name(), "Box");
}

TEST_F(ContentPackTest, APackOfAnotherFolderThanTheDevicesIsRefused) {
  DeviceOptions options;
  // Neither folder exists. That is fine here, because making a pack only stores its root and the
  // walk waits for a lookup.
  options.contentPack = std::make_shared<const ContentPack>(root / "one");
  options.contentPath = root / "two";
  // With both options set the two folders must agree, and a mismatch is refused in the device's
  // constructor. Equal paths are accepted below.
  EXPECT_THROW(Device device(options), System::ArgumentException);
  options.contentPath = root / "one";
  Device device(options);
  EXPECT_EQ(device.ContentPath(), root / "one");
}

}  // namespace
}  // namespace Eng
