#pragma once
// The device's content: JSON files under the content folder holding object
// templates, scenes and data assets, plus text files. Format in
// docs/ARCHITECTURE.md ("Templates and content"). Everything loaded is cached
// per device, so each device has its own copies (run-time fields of a data
// asset may differ between devices).
//
// Loading is all or nothing: a malformed file, or one that names a field,
// type or reference that does not exist, throws ContentError naming the file
// and the field, and leaves no object of it behind.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/scene/object.h"
#include "platform/runtime/exceptions.h"

namespace System {
class TypeInfo;
}

namespace Eng {

class DataAsset;
class SceneObject;

class ContentError : public System::FormatException {
 public:
  ContentError(std::string file, std::string where, std::string problem);
  // The file as "content/<path>.json", the node/field path, the problem.
  const std::string& File() const noexcept { return _file; }
  const std::string& Where() const noexcept { return _where; }
  const std::string& Problem() const noexcept { return _problem; }
  const char* TypeName() const noexcept override { return "Engine.ContentError"; }

 private:
  std::string _file;
  std::string _where;
  std::string _problem;
};

namespace Content {

// A resource path is relative to the content folder, '/'-separated, without
// extension ("Configs/Config"). Paths that climb out of the folder ("..", an
// absolute path, a backslash) name nothing.
bool IsValidPath(const std::string& path);
// The file a resource path names, preferring ".json"; none when absent.
std::optional<std::filesystem::path> FindFile(const std::string& path);

// What a content JSON file holds.
enum class FileKind { None, Template, Scene, DataAsset, Text };
FileKind KindOf(const std::string& path);

// The template at a path: its root, a template object (never active, runs no
// hooks; clone it to use it). Cached. Throws ContentError.
Handle<SceneObject> LoadTemplate(const std::string& path);
// The data asset at a path (OnEnable runs once it is loaded). Cached.
Handle<DataAsset> LoadDataAsset(const std::string& path);

// A new copy of the template (its root) or data asset at a path, made from
// the file's one parse and not cached, for owners that make and destroy
// copies of their own (the asset catalogue). None when the path holds no
// such file; a malformed one throws ContentError.
Handle<SceneObject> NewTemplate(const std::string& path);
Handle<DataAsset> NewDataAsset(const std::string& path);

// Parses a template from text, as if it were the file `fileLabel` (tests,
// code-made content). Not cached.
Handle<SceneObject> ParseTemplate(const std::string& json, const std::string& fileLabel);
Handle<DataAsset> ParseDataAsset(const std::string& json, const std::string& fileLabel);

// Builds the roots of a content scene into the scene being loaded (new
// objects go to the active creation scene). Throws ContentError.
void BuildScene(const std::string& path);
// Reads and checks a content scene without building it (cached).
void PrepareScene(const std::string& path);

// The content's project table (content/project.json): the scene list in
// build order and the layer names.
const std::vector<std::string>& SceneList();

// Extra reference forms in fields: {"<key>": value} resolved by a library
// (for instance catalogue keys). The resolver gets the value and the field's
// registered type and returns the object, or none to report "not found".
using ReferenceResolver =
    std::function<Handle<Object>(const std::string& value, const System::TypeInfo* type)>;
void RegisterReferenceResolver(const std::string& key, ReferenceResolver resolver);

}  // namespace Content

// Layer names and masks (content/project.json "layers": {"8": "Cargo", ...};
// layer 0 is "Default" unless the table says otherwise).
struct LayerMask {
  // -1 when no layer has that name.
  static int NameToLayer(const std::string& name);
  // "" for an unnamed layer.
  static std::string LayerToName(int layer);
  // The mask of the named layers (unknown names add nothing).
  static int GetMask(const std::vector<std::string>& names);
};

}  // namespace Eng
