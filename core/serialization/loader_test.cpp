/*
 * Checks the loader against real files, with a temporary content folder and a device made current
 * for each test. Files are written through the loader and compared byte for byte through Raw, or
 * written with plain streams and read back through the loader. That way a mark wrongly written and
 * then wrongly skipped cannot cancel out. The cases cover the data folder, binary data, encodings
 * with their byte-order marks, and text assets.
 */
#include "core/serialization/loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Serialization {
namespace {

// The UTF-8 byte-order mark, put before expected bytes wherever a write should add it.
const std::string kBom = "\xEF\xBB\xBF";

// A content folder holding one text asset, removed with the fixture.
struct ContentFolder {
  std::filesystem::path root;
  ContentFolder() {
    // The object's address hash and the clock reading together keep fixtures, including those of
    // test processes running at once, from sharing a folder.
    root = std::filesystem::temp_directory_path() /
           ("loader-content-" + std::to_string(std::hash<const void*>()(this)) + "-" +
            std::to_string(std::filesystem::file_time_type::clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(root / "Data");
    // The mark and the \r\n are there on purpose: the asset test expects the mark gone and the
    // line end kept. The temporary stream closes at the end of the statement, so the file is
    // complete before the device starts.
    std::ofstream(root / "Data" / "Greeting.txt", std::ios::binary) << kBom << "hello\r\nthere";
  }
  ~ContentFolder() {
    // The overload with an error code reports a failed removal without throwing; an exception
    // leaving a destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  Eng::DeviceOptions Options() const {
    Eng::DeviceOptions options;
    options.contentPath = root;
    return options;
  }
};

class LoaderTest : public ::testing::Test {
 protected:
  // Binary mode keeps marks and line ends as they are on disk. A file that cannot be opened gives
  // the empty text.
  static std::string Raw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The order of these three members matters. The folder must exist before the device receives its
  // path, and the device before the scope that uses it; destruction runs backwards, so the folder
  // is removed last.
  ContentFolder content;
  Eng::Device device{content.Options()};
  Eng::Device::Scope scope{device};
};

TEST_F(LoaderTest, TextFilesInTheDataFolder) {
  EXPECT_EQ(Loader::UserDataPath(), device.PersistentDataPath().string());
  EXPECT_EQ(Loader::GetSaveDataPath("a/b.txt"), Loader::UserDataPath() + "/a/b.txt");
  EXPECT_EQ(Loader::VersionControlRootPath(), "");

  Loader::SaveTextFileToSaveDataFolder("notes", "héllo");
  EXPECT_EQ(Raw(Loader::GetSaveDataPath("notes.txt")), kBom + "héllo");
  EXPECT_EQ(Loader::LoadTextFile("notes.txt", Loader::PathType::Relative), "héllo");
  EXPECT_EQ(Loader::LoadTextFile(Loader::GetSaveDataPath("notes.txt"), Loader::PathType::Absolute),
            "héllo");
  // The name is passed without ".txt" because IsValidPath appends it; after the delete below, the
  // same call must turn false.
  EXPECT_TRUE(Loader::IsValidPath(Loader::GetSaveDataPath("notes")));
  Loader::DeleteFileInSaveDataFolder("notes");
  EXPECT_EQ(Loader::LoadTextFile("notes.txt", Loader::PathType::Relative), std::nullopt);
  EXPECT_FALSE(Loader::IsValidPath(Loader::GetSaveDataPath("notes")));
  Loader::DeleteFileInSaveDataFolder("notes");  // nothing to delete

  // Neither "downloads" nor "downloads/sub" exists yet, so this also checks that parents are
  // created.
  Loader::SaveFileInUserFolder("downloads/sub/Config.csv", "a,b\r\n1,2");
  EXPECT_EQ(Raw(Loader::GetSaveDataPath("downloads/sub/Config.csv")), kBom + "a,b\r\n1,2");
  EXPECT_EQ(Loader::LoadTextFileFromUserFolder("downloads/sub/Config.csv"), "a,b\r\n1,2");
  EXPECT_EQ(Loader::LoadTextFileFromUserFolder("downloads/none.csv"), std::nullopt);

  // Reading skips one mark and keeps text without one.
  std::ofstream(Loader::GetSaveDataPath("plain.txt"), std::ios::binary) << "no mark";
  EXPECT_EQ(Loader::ReadAllText(Loader::GetSaveDataPath("plain.txt")), "no mark");
  Loader::WriteAllText(Loader::GetSaveDataPath("marked.txt"), "x");
  EXPECT_EQ(Raw(Loader::GetSaveDataPath("marked.txt")), kBom + "x");
  EXPECT_EQ(Loader::ReadAllText(Loader::GetSaveDataPath("marked.txt")), "x");
}

TEST_F(LoaderTest, BinaryFilesAndFolders) {
  Loader::CheckIfSaveDataFolderDirectoryExists("profiles/2");
  EXPECT_TRUE(Eng::Directory::Exists(Loader::GetSaveDataPath("profiles/2")));
  // A second call on an existing folder must pass without raising.
  Loader::CheckIfSaveDataFolderDirectoryExists("profiles/2");
  // The data holds a zero and the three bytes of the UTF-8 mark, which shows that binary writes
  // neither stop at a zero nor treat a mark specially. The explicit length 4 below is needed
  // because the literal starts with a zero.
  Loader::SaveBinaryFileToSaveDataFolder("profiles/2/data.bin", {0, 0xEF, 0xBB, 0xBF});
  EXPECT_EQ(Raw(Loader::GetSaveDataPath("profiles/2/data.bin")), std::string("\0\xEF\xBB\xBF", 4));
  Loader::WriteAllBytes(Loader::GetSaveDataPath("raw.bin"), {1, 2});
  EXPECT_EQ(Raw(Loader::GetSaveDataPath("raw.bin")), "\x01\x02");
  // A path that is a folder is a file-system failure for the caller.
  EXPECT_THROW(Loader::SaveFileInUserFolder("profiles", "x"), System::IOException);
  // SaveTextFileToSaveDataFolder creates no folders, so a missing parent is a failure.
  EXPECT_THROW(Loader::SaveTextFileToSaveDataFolder("missing/notes", "x"), System::IOException);
}

// The text "café€" separates the encodings: é exists in Latin-1 but not in ASCII, and € in
// neither, so ASCII gives two question marks and Latin-1 one. In UTF-16 the five characters take
// 10 bytes, 12 with the mark.
TEST_F(LoaderTest, TextFilesInAnEncoding) {
  using System::Text::Encoding;
  struct Case {
    const char* name;
    std::optional<Encoding> encoding;
    std::string bytes;  // of "café€"
  } cases[] = {
      {"none: UTF-8 with its mark", std::nullopt, kBom + "caf\xC3\xA9\xE2\x82\xAC"},
      {"UTF8", Encoding::UTF8(), kBom + "caf\xC3\xA9\xE2\x82\xAC"},
      {"UTF8WithoutBom", Encoding::UTF8WithoutBom(), "caf\xC3\xA9\xE2\x82\xAC"},
      {"Unicode", Encoding::Unicode(), std::string("\xFF\xFE" "c\0a\0f\0\xE9\0\xAC\x20", 12)},
      {"BigEndianUnicode", Encoding::BigEndianUnicode(), std::string("\xFE\xFF\0c\0a\0f\0\xE9\x20\xAC", 12)},
      {"ASCII", Encoding::ASCII(), "caf??"},
      {"Latin1", Encoding::Latin1(), "caf\xE9?"},
  };
  const std::string path = Loader::GetSaveDataPath("encoded.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Loader::WriteAllText(path, "caf\xC3\xA9\xE2\x82\xAC", c.encoding);
    EXPECT_EQ(Raw(path), c.bytes);
  }

  // Reading: the encoding asked for, unless the file starts with a mark.
  struct Read {
    // A lone E9 byte is é in Latin-1 but an incomplete sequence in UTF-8, where it reads as the
    // replacement character EF BF BD. In the mark cases the file's own mark wins over the encoding
    // passed in.
    const char* name;
    std::string bytes;
    std::optional<Encoding> encoding;
    std::string text;
  } reads[] = {
      {"Latin-1 bytes read as Latin-1", "caf\xE9", Encoding::Latin1(), "caf\xC3\xA9"},
      {"Latin-1 bytes read as UTF-8", "caf\xE9", std::nullopt, "caf\xEF\xBF\xBD"},
      {"ASCII", "caf\xE9", Encoding::ASCII(), "caf?"},
      {"a UTF-16 mark read with none", std::string("\xFF\xFE" "A\0", 4), std::nullopt, "A"},
      {"a UTF-8 mark read as Latin-1", kBom + "\xC3\xA9", Encoding::Latin1(), "\xC3\xA9"},
      {"an empty file", "", Encoding::Unicode(), ""},
  };
  for (const auto& r : reads) {
    SCOPED_TRACE(r.name);
    // Written with a plain stream so that the input does not depend on WriteAllText.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << r.bytes;
    EXPECT_EQ(Loader::ReadAllText(path, r.encoding), r.text);
  }

  // An empty text still gets the mark; an encoding without one writes nothing.
  Loader::WriteAllText(path, "", Encoding::Unicode());
  EXPECT_EQ(Raw(path), "\xFF\xFE");
  Loader::WriteAllText(path, "", Encoding::ASCII());
  EXPECT_EQ(Raw(path), "");
  // ReadAllText has no existence check, so a missing file raises instead of giving none.
  EXPECT_THROW(Loader::ReadAllText(Loader::GetSaveDataPath("none.txt"), Encoding::Latin1()),
               System::IOException);
}

TEST_F(LoaderTest, TextAssetsOfTheContent) {
  EXPECT_FALSE(Loader::HasResource(""));
  EXPECT_TRUE(Loader::HasResource("Data/Greeting"));
  EXPECT_FALSE(Loader::HasResource("Data/Greeting.txt"));
  EXPECT_FALSE(Loader::HasResource("Data/Missing"));
  EXPECT_EQ(Loader::LoadTextFile("Data/Greeting.txt", Loader::PathType::Resource),
            "hello\r\nthere");
  // Works without an extension too, and passing true for the last parameter changes nothing.
  EXPECT_EQ(Loader::LoadTextFile("Data/Greeting", Loader::PathType::Resource, true),
            "hello\r\nthere");
  EXPECT_EQ(Loader::LoadTextFile("Data/Missing.txt", Loader::PathType::Resource), std::nullopt);
  EXPECT_TRUE(Loader::IsValidPath(std::string()));
  EXPECT_TRUE(Loader::IsValidPath(std::nullopt));
  // No .json file exists; the extension is dropped and the asset "Data/Greeting" makes the path
  // valid.
  EXPECT_TRUE(Loader::IsValidPath("Data/Greeting.json"));
  // Fails both checks: there is no asset "Data/Missing" and no file "Data/Missing.json.txt".
  EXPECT_FALSE(Loader::IsValidPath("Data/Missing.json"));
}

}  // namespace
}  // namespace Quarn::Serialization
