#include "platform/engine/assets/content_pack.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/engine/assets/content_json.h"

namespace Eng {

namespace fs = std::filesystem;

namespace detail {

std::string ReadFileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::string StripBom(std::string text) {
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
      static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
    text.erase(0, 3);
  return text;
}

Content::FileKind KindOfJson(const nlohmann::ordered_json& j) {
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
  struct Listed {
    fs::path path;
    std::string name;
    bool foreign;  // below a folder with a project table of its own
  };
  std::vector<Listed> files;
};

namespace {

// Whether a file of extension `a` is preferred to one of extension `b` for
// the same resource path: ".json" first, then by extension.
bool Prefer(const std::string& a, const std::string& b) {
  const bool ja = a == ".json", jb = b == ".json";
  if (ja != jb) return ja;
  return a < b;
}

}  // namespace

ContentPack::ContentPack(fs::path root) : _root(std::move(root)) {}
ContentPack::~ContentPack() = default;

const ContentPack::Index& ContentPack::Walked() const {
  std::call_once(_walkOnce, [this] {
    auto index = std::make_unique<Index>();
    struct Folder {
      fs::path path;
      std::string key;  // "" for the root, else "a/b/"
      bool foreign;
    };
    std::vector<Folder> folders{{_root, "", false}};
    std::error_code ec;
    if (!fs::is_directory(_root, ec)) folders.clear();
    while (!folders.empty()) {
      Folder folder = std::move(folders.back());
      folders.pop_back();
      std::vector<Folder> below;
      for (auto it = fs::directory_iterator(folder.path, ec); !ec && it != fs::directory_iterator();
           it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        std::error_code entryError;
        const fs::path& path = entry.path();
        const std::string name = path.filename().string();
        if (entry.is_directory(entryError)) {
          // Folders are walked, not the links to them.
          if (entry.is_symlink(entryError)) continue;
          const bool foreign = folder.foreign || fs::exists(path / "project.json", entryError);
          below.push_back({path, folder.key + name + "/", foreign});
          continue;
        }
        if (!entry.is_regular_file(entryError)) continue;
        index->files.push_back({path, name, folder.foreign});
        if (!path.has_extension()) continue;
        const std::string key = folder.key + path.stem().string();
        std::string extension = path.extension().string();
        auto& slot = index->byPath[key];
        if (slot && !Prefer(extension, slot->extension)) continue;
        slot = std::make_unique<File>();
        slot->path = path;
        slot->extension = std::move(extension);
      }
      ec.clear();
      for (auto& f : below) folders.push_back(std::move(f));
    }
    _index = std::move(index);
  });
  return *_index;
}

const ContentPack::File* ContentPack::Find(const std::string& resourcePath) const {
  if (resourcePath.empty() || resourcePath.back() == '/') return nullptr;
  // Empty parts ("a//b") name the same folder as single slashes do.
  std::string key;
  key.reserve(resourcePath.size());
  std::size_t start = 0;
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
      out.push_back(file.path);
  std::sort(out.begin(), out.end());
  return out;
}

const ContentPack::Parsed& ContentPack::ParsedOf(const File& file) const {
  std::call_once(file._parseOnce, [&file] {
    auto parsed = std::make_shared<Parsed>();
    try {
      parsed->root = nlohmann::ordered_json::parse(detail::StripBom(detail::ReadFileBytes(file.path)));
      parsed->kind = detail::KindOfJson(parsed->root);
    } catch (const nlohmann::ordered_json::exception& e) {
      parsed->root = nullptr;
      parsed->kind = Content::FileKind::Text;
      parsed->error = std::string("malformed JSON: ") + e.what();
    }
    file._parsed = std::move(parsed);
  });
  return *file._parsed;
}

}  // namespace Eng
