#pragma once
// The index of a read-only content folder: every file under it found by its
// resource path (content-relative, '/'-separated, without extension), made
// by one walk of the folder the first time anything is looked up, and the
// JSON of each file parsed at most once. A pack is immutable once made (the
// walk and each parse happen once, whichever thread asks first), so the
// devices that read the same content share one (DeviceOptions::contentPack,
// the room harness's devices, the demo's lessons); a device given none makes
// its own. Files added to the folder after the walk are not seen: content
// does not change while devices read it.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Eng {

class ContentPack {
 public:
  // What the JSON of a content file holds (content_json.h): its kind and its
  // tree, or why it is not JSON.
  struct Parsed;

  struct File {
    std::string path;       // the file itself
    std::string extension;  // ".json", ".png", ...

   private:
    friend class ContentPack;
    mutable std::once_flag _parseOnce;
    mutable std::shared_ptr<const Parsed> _parsed;
  };

  explicit ContentPack(std::filesystem::path root);
  ~ContentPack();
  ContentPack(const ContentPack&) = delete;
  ContentPack& operator=(const ContentPack&) = delete;

  const std::filesystem::path& Root() const { return _root; }

  // The file a valid resource path names: of the files in its folder whose
  // name without extension is the path's last part (and that have an
  // extension), the ".json" one, else the first by extension; none when
  // there is none.
  const File* Find(const std::string& resourcePath) const;

  // The regular files whose names end with `suffix` (and are longer), in
  // path order, leaving out the folders below the root that hold a
  // "project.json" (another application's content root) with everything in
  // them.
  std::vector<std::filesystem::path> FilesEndingWith(std::string_view suffix) const;

  // The file's JSON, parsed on the first call (content.cpp reads it).
  const Parsed& ParsedOf(const File& file) const;

 private:
  struct Index;
  const Index& Walked() const;

  std::filesystem::path _root;
  mutable std::once_flag _walkOnce;
  mutable std::unique_ptr<const Index> _index;
};

}  // namespace Eng
