/*
 * Maps resource paths to files on disk and hands out each file's JSON. The first lookup walks the
 * folder tree through ListFolder and fills two views of it: a map from extensionless key to the
 * preferred file, and a flat list of the regular files found. Find normalises its path and reads
 * the map, FilesEndingWith filters and sorts the list, and ParsedOf stores its result inside the
 * File it is given. The walk and each parse sit behind their own once flag, which lets const
 * methods fill in this state on first use.
 */
#include "platform/engine/assets/content_pack.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include <dirent.h>
#include <sys/stat.h>

#include "platform/engine/assets/content_json.h"

namespace Eng {

namespace fs = std::filesystem;

namespace detail {

// A file that fails to open adds nothing to the buffer, so the result is an empty string, which
// the parser in ParsedOf then reports as malformed.
std::string ReadFileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::string StripBom(std::string text) {
  // The size test guards the three reads, and the casts are needed because plain char may be
  // signed, in which case 0xEF would compare as a negative number.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
      static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
    text.erase(0, 3);
  return text;
}

Content::FileKind KindOfJson(const nlohmann::ordered_json& j) {
  // The size test also protects the key access below: an empty object has no first key. An object
  // with "template" and a second key counts as Text.
  if (!j.is_object() || j.size() != 1) return Content::FileKind::Text;
  const auto& key = j.begin().key();
  if (key == "template") return Content::FileKind::Template;
  if (key == "scene") return Content::FileKind::Scene;
  if (key == "dataAsset") return Content::FileKind::DataAsset;
  return Content::FileKind::Text;
}

}  // namespace detail

struct ContentPack::Index {
  // By "<folder>/<name without extension>" ("<name>" in the root).
  std::unordered_map<std::string, std::unique_ptr<File>> byPath;
  // One entry per regular file, including those that lose their key to a preferred extension or
  // have no extension at all.
  struct Listed {
    std::string path;
    std::string name;
    bool foreign;  // below a folder with a project table of its own
  };
  std::vector<Listed> files;
};

namespace {

// Whether a file of extension `a` is preferred to one of extension `b` for
// the same resource path: ".json" first, then by extension.
bool Prefer(const std::string& a, const std::string& b) {
  // With neither or both being ".json" the extensions compare as strings, so ".clip" beats ".txt".
  const bool ja = a == ".json", jb = b == ".json";
  if (ja != jb) return ja;
  return a < b;
}

// A folder's entries: regular files (links to them included) and folders
// (not links to them), without "." and "..".
struct Entry {
  std::string name;
  bool folder;
};
std::vector<Entry> ListFolder(const std::string& folder) {
  std::vector<Entry> out;
  // A folder that cannot be opened reads as empty, so a pack over a missing root simply finds
  // nothing.
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return out;
  while (const dirent* d = ::readdir(dir)) {
    const std::string_view name(d->d_name);
    if (name == "." || name == "..") continue;
    bool isFolder = d->d_type == DT_DIR, isFile = d->d_type == DT_REG;
    // Some file systems leave the type unknown, so it is asked for here. lstat comes first so that
    // a link to a folder is not taken for a folder; stat then follows links and accepts just those
    // ending at a regular file. Not entering linked folders keeps the walk from going round in a
    // cycle.
    if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
      const std::string full = folder + "/" + std::string(name);
      struct stat seen {};
      if (d->d_type == DT_UNKNOWN && ::lstat(full.c_str(), &seen) == 0 && S_ISDIR(seen.st_mode)) {
        isFolder = true;
      } else if (::stat(full.c_str(), &seen) == 0) {
        isFile = S_ISREG(seen.st_mode);
      }
    }
    if (isFolder || isFile) out.push_back({std::string(name), isFolder});
  }
  ::closedir(dir);
  return out;
}

}  // namespace

ContentPack::ContentPack(fs::path root) : _root(std::move(root)) {}
ContentPack::~ContentPack() = default;

const ContentPack::Index& ContentPack::Walked() const {
  // Other threads wait here until the walk is done. If it throws, the flag stays unset and the
  // next caller walks again.
  std::call_once(_walkOnce, [this] {
    auto index = std::make_unique<Index>();
    struct Folder {
      std::string path;
      std::string key;  // "" for the root, else "a/b/"
      bool foreign;
    };
    std::vector<Folder> folders{{_root.string(), "", false}};
    while (!folders.empty()) {
      // Moved out of the vector before the loop below pushes subfolders, since a push may
      // reallocate and would leave a reference dangling.
      Folder folder = std::move(folders.back());
      folders.pop_back();
      std::vector<Entry> entries = ListFolder(folder.path);
      // A folder below the root with a project table of its own is another
      // application's content root.
      const bool foreign =
          folder.foreign || (!folder.key.empty() && std::any_of(entries.begin(), entries.end(), [](const Entry& e) {
                               return !e.folder && e.name == "project.json";
                             }));
      for (Entry& entry : entries) {
        std::string path = folder.path + "/" + entry.name;
        if (entry.folder) {
          folders.push_back({std::move(path), folder.key + entry.name + "/", foreign});
          continue;
        }
        // The name's extension: from its last dot, unless that is its first
        // character (".hidden" has none).
        const auto dot = entry.name.rfind('.');
        if (dot != std::string::npos && dot > 0) {
          std::string key = folder.key + entry.name.substr(0, dot);
          std::string extension = entry.name.substr(dot);
          // Files of a foreign folder get a key too, so Find reaches them; the mark matters to
          // FilesEndingWith. Replacing the slot by preference makes the result independent of the
          // order in which readdir lists the names.
          auto& slot = index->byPath[key];
          if (!slot || Prefer(extension, slot->extension)) {
            slot = std::make_unique<File>();
            slot->path = path;
            slot->extension = std::move(extension);
          }
        }
        index->files.push_back({std::move(path), std::move(entry.name), foreign});
      }
    }
    _index = std::move(index);
  });
  return *_index;
}

const ContentPack::File* ContentPack::Find(const std::string& resourcePath) const {
  // Without this test "Voice/Hello/" would be reduced to the key "Voice/Hello" and name a file.
  if (resourcePath.empty() || resourcePath.back() == '/') return nullptr;
  // Empty parts ("a//b") name the same folder as single slashes do.
  std::string key;
  key.reserve(resourcePath.size());
  std::size_t start = 0;
  // For "a//b" the parts are "a", an empty one that is skipped, and "b", giving the key "a/b". A
  // leading slash is dropped the same way.
  while (start <= resourcePath.size()) {
    auto slash = resourcePath.find('/', start);
    const std::size_t end = slash == std::string::npos ? resourcePath.size() : slash;
    if (end > start) {
      if (!key.empty()) key += '/';
      key.append(resourcePath, start, end - start);
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  const auto& byPath = Walked().byPath;
  auto it = byPath.find(key);
  return it == byPath.end() ? nullptr : it->second.get();
}

std::vector<fs::path> ContentPack::FilesEndingWith(std::string_view suffix) const {
  std::vector<fs::path> out;
  for (const auto& file : Walked().files)
    if (!file.foreign && file.name.size() > suffix.size() && file.name.ends_with(suffix))
      out.emplace_back(file.path);
  // The walk's order depends on the file system, so sorting is what makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

const ContentPack::Parsed& ContentPack::ParsedOf(const File& file) const {
  // The flag belongs to the file, so different files can be parsed at the same time while a second
  // caller for the same file waits.
  std::call_once(file._parseOnce, [&file] {
    auto parsed = std::make_shared<Parsed>();
    try {
      parsed->root = nlohmann::ordered_json::parse(detail::StripBom(detail::ReadFileBytes(file.path)));
      parsed->kind = detail::KindOfJson(parsed->root);
    } catch (const nlohmann::ordered_json::exception& e) {
      // A failed parse is stored like a good one, so a broken file is not read again and its error
      // stays available.
      parsed->root = nullptr;
      parsed->kind = Content::FileKind::Text;
      parsed->error = std::string("malformed JSON: ") + e.what();
    }
    file._parsed = std::move(parsed);
  });
  return *file._parsed;
}

}  // namespace Eng
