/*
 * Turns JSON content into template objects, data assets and scenes for the current device, and
 * rejects anything it does not recognise with a ContentError that names the file and place. A load
 * looks in the device's cache, takes the parsed tree from the content pack, marks the path as
 * loading and hands the tree to a Reader. The Reader first builds the objects and afterwards fills
 * in their fields, because fields may refer to objects further down. A scene is read once into
 * prepared roots, which are cloned whenever it is built. Scene list, layer names and ignored
 * collisions come from the project file, read on first use.
 */
#include "platform/engine/assets/content.h"
#include "platform/engine/physics/layer_collisions_2d.h"

#include "platform/engine/audio/audio_clip_table.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/engine/device/engine_event.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/engine/math/value_types.h"
#include "platform/engine/assets/content_json.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/scene/scene_content.h"
#include "platform/engine/scene/serialized_fields.h"
#include "platform/engine/scene/world.h"

namespace Eng {

using json = nlohmann::ordered_json;
using System::MemberInfo;
using System::TypeInfo;
using System::ValueKind;

namespace {
// An empty side also drops its separator, so an error without a place reads "file: problem" and
// not "file: : problem".
std::string Join(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + ": " + b;
}
}  // namespace

// The base class is initialised before the members, so Join still reads the strings before they
// are moved away. File "content/a.json", place "P: tag" and problem "expected a string" give
// "content/a.json: P: tag: expected a string".
ContentError::ContentError(std::string file, std::string where, std::string problem)
    : System::FormatException(Join(Join(file, where), problem)),
      _file(std::move(file)),
      _where(std::move(where)),
      _problem(std::move(problem)) {}

namespace {

// --- per-device state ------------------------------------------------------

struct ContentState {
  // An entry counts as cached only while its handle still tests true; after that LoadTemplate
  // reads the file again and overwrites the entry. The data assets below work the same way.
  std::unordered_map<std::string, Handle<SceneObject>> templates;
  std::unordered_map<std::string, Handle<DataAsset>> dataAssets;
  // The prepared roots of each scene, which BuildScene clones. The presence of the key means
  // "prepared", even when the scene has no roots.
  std::unordered_map<std::string, std::vector<Handle<SceneObject>>> scenes;
  // Paths being read at this moment, nested loads included. LoadingGuard adds and removes them,
  // and a Reader looks here before it follows an asset reference.
  std::set<std::string> loading;
  bool projectLoaded = false;
  std::vector<std::string> sceneList;
  // Ordered by number, so a search by name meets the lowest layer first.
  std::map<int, std::string> layers;
  std::vector<std::pair<int, int>> ignoredLayerCollisions;
  // Further reference forms by their JSON key, tried when a reference is neither "ref", "asset"
  // nor "clip".
  std::map<std::string, Content::ReferenceResolver> resolvers;
};

ContentState& State() { return Device::Current().Slot<ContentState>(); }

// Keeps quoted JSON short in error messages: text over 40 bytes is cut to 37 and three dots, which
// makes 40 again.
std::string Describe(const json& j) {
  std::string text = j.dump();
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

void LoadProject() {
  auto& state = State();
  if (state.projectLoaded) return;
  // The flag is set before reading, so the file is read at most once per device. Without a file
  // the scene list stays empty and layer 0, "Default", is the only one named.
  state.projectLoaded = true;
  state.layers[0] = "Default";
  auto file = Device::Current().ContentPath() / "project.json";
  std::ifstream in(file, std::ios::binary);
  if (!in) return;
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string label = "content/project.json";
  json j;
  try {
    j = json::parse(buffer.str());
  } catch (const json::exception& e) {
    throw ContentError(label, "", std::string("malformed JSON: ") + e.what());
  }
  if (!j.is_object()) throw ContentError(label, "", "expected a JSON object");
  // Points into j, which lives until the end of the function, so the pairs can be read after the
  // loop.
  const json* ignored = nullptr;
  for (auto& [key, value] : j.items()) {
    if (key == "scenes") {
      if (!value.is_array()) throw ContentError(label, "scenes", "expected an array of paths");
      for (auto& s : value) {
        if (!s.is_string()) throw ContentError(label, "scenes", "expected an array of paths");
        state.sceneList.push_back(s.get<std::string>());
      }
    } else if (key == "layers") {
      if (!value.is_object()) throw ContentError(label, "layers", "expected an object");
      for (auto& [number, name] : value.items()) {
        // When stoi throws, the -1 stays, so a key that is no number ends in the same error as a
        // number outside 0 to 31.
        int layer = -1;
        try {
          layer = std::stoi(number);
        } catch (...) {
        }
        if (layer < 0 || layer > 31 || !name.is_string())
          throw ContentError(label, "layers." + number, "expected a layer 0 to 31 with a name");
        // A name given for layer 0 replaces "Default".
        state.layers[layer] = name.get<std::string>();
      }
    } else if (key == "ignoredLayerCollisions") {
      ignored = &value;
    } else {
      throw ContentError(label, key, "unknown key");
    }
  }
  // Read after the layers, whatever the order of the keys.
  if (!ignored) return;
  const std::string where = "ignoredLayerCollisions";
  if (!ignored->is_array()) throw ContentError(label, where, "expected an array of pairs of layer names");
  for (auto& pair : *ignored) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
      throw ContentError(label, where, "expected an array of pairs of layer names");
    int layers[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
      const std::string name = pair[static_cast<std::size_t>(i)].get<std::string>();
      for (auto& [number, layerName] : state.layers)
        if (layerName == name) layers[i] = number;
      if (layers[i] < 0) throw ContentError(label, where, "no layer is named '" + name + "'");
    }
    // Names are stored as numbers: with layer 8 named "Enemy", the pair ["Enemy", "Default"]
    // becomes (8, 0).
    state.ignoredLayerCollisions.emplace_back(layers[0], layers[1]);
  }
}

// --- files -----------------------------------------------------------------

// A content file as its one parse left it: the tree is the pack's, shared by
// every device of the pack (read only).
struct ContentFile {
  std::string path;
  std::string label;
  Content::FileKind kind = Content::FileKind::None;
  const json* root = nullptr;
};

const ContentPack& Pack() { return Device::Current().Pack(); }

// A path of a wrong form counts as a file that does not exist, so callers get null and no error.
const ContentPack::File* FindPackFile(const std::string& path) {
  if (!Content::IsValidPath(path)) return nullptr;
  return Pack().Find(path);
}

// The file at a resource path (none when there is none); a JSON file that is
// malformed throws ContentError.
std::optional<ContentFile> ReadContentFile(const std::string& path) {
  const ContentPack::File* file = FindPackFile(path);
  if (!file) return std::nullopt;
  ContentFile out;
  out.path = path;
  out.label = "content/" + path + file->extension;
  if (file->extension == ".json") {
    const ContentPack::Parsed& parsed = Pack().ParsedOf(*file);
    // The pack keeps the parse error with the file, so each attempt to read a malformed file
    // throws it again under the content label.
    if (!parsed.error.empty()) throw ContentError(out.label, "", parsed.error);
    out.root = &parsed.root;
    out.kind = parsed.kind;
  } else {
    // A text file has no tree and root stays null. Callers therefore have to check the kind before
    // they use root.
    out.kind = Content::FileKind::Text;
  }
  return out;
}

using detail::KindOfJson;
using detail::StripBom;

// --- type names ------------------------------------------------------------

const TypeInfo* FindType(const std::string& name, std::string& problem) {
  // The engine's types have to be in the registry before the search. A full name wins; a short
  // name is accepted only if exactly one type bears it. Otherwise the result is null and `problem`
  // holds the text, to which the caller adds the place.
  RegisterEngineTypes();
  auto& registry = System::TypeRegistry::Instance();
  if (auto* type = registry.FindByFullName(name)) return type;
  auto candidates = registry.FindByName(name);
  if (candidates.size() == 1) return candidates.front();
  problem = candidates.empty() ? "unknown type '" + name + "'"
                               : "the type name '" + name + "' is ambiguous; use its full name";
  return nullptr;
}

// --- the reader ------------------------------------------------------------

class Reader {
 public:
  // `scene` decides how "ref" paths begin. In a template they start below the single root, in a
  // scene the first part names one of the roots.
  Reader(std::string label, bool scene) : _label(std::move(label)), _scene(scene) {
    RegisterEngineTypes();
  }

  // Builds template objects for the nodes; all or nothing.
  std::vector<SceneObject*> ReadRoots(const std::vector<const json*>& nodes,
                                      const std::string& defaultName) {
    try {
      // Three passes, in this order. All objects and components are created first, so a field can
      // refer to a node that comes later in the file. Then the fields are set, and only after that
      // are the components notified, so a callback finds the whole tree filled in.
      for (const json* node : nodes) BuildNode(*node, nullptr, "", defaultName);
      for (auto& n : _nodes) ApplyFields(n);
      auto& world = World::Current();
      for (auto& n : _nodes)
        for (auto& c : n.object->Components()) world.NotifyAfterDeserialize(c.get());
    } catch (...) {
      // A failure in any pass destroys what was built so far, then the error goes on to the
      // caller.
      Discard();
      throw;
    }
    return _roots;
  }

  // Reads one asset without any scene objects. As this reader has no roots, a {"ref"} among the
  // fields is refused, while the other reference forms work.
  DataAsset* ReadDataAsset(const json& j, const std::string& defaultName) {
    if (!j.is_object()) Fail("", "a data asset must be a JSON object");
    CheckKeys(j, {"type", "name", "fields"}, "");
    if (!j.contains("type") || !j["type"].is_string()) Fail("", "a data asset needs a \"type\"");
    std::string problem;
    const TypeInfo* type = FindType(j["type"].get<std::string>(), problem);
    if (!type) Fail("type", problem);
    if (!System::TypeOf<DataAsset>().IsAssignableFrom(*type))
      Fail("type", "'" + type->FullName() + "' is not a data asset type");
    if (!type->HasFactory()) Fail("type", "'" + type->FullName() + "' cannot be created");
    auto asset = System::CreateInstanceAs<DataAsset>(*type);
    std::string name = defaultName;
    if (j.contains("name")) {
      if (!j["name"].is_string()) Fail("name", "expected a string");
      name = j["name"].get<std::string>();
    }
    asset->SetName(name);
    if (j.contains("fields")) SetFields(*asset, *type, j["fields"], type->FullName());
    World::Current().NotifyAfterDeserialize(asset.get());
    // Adopt comes last, after the fields and the callback, so an asset whose fields do not read is
    // never adopted.
    return DataAsset::Adopt(std::move(asset));
  }

 private:
  // What the building pass leaves for the field pass: where a node's JSON is, what was made from
  // it and how to name it in errors. The JSON pointers lead into the caller's tree, which has to
  // outlive ReadRoots.
  struct Node {
    const json* j;
    SceneObject* object;
    std::string path;  // for references: "" is the template root
    std::string where;
    // Each component's JSON beside the component made from it, so two components of one type still
    // get their own fields.
    std::vector<std::pair<const json*, Component*>> components;
    const json* transformFields = nullptr;
  };

  [[noreturn]] void Fail(const std::string& where, const std::string& problem) const {
    throw ContentError(_label, where, problem);
  }

  // Makes a misspelt key an error at its place in the file, where it would otherwise be ignored
  // without a word.
  void CheckKeys(const json& j, std::initializer_list<const char*> allowed,
                 const std::string& where) const {
    for (auto& [key, value] : j.items()) {
      (void)value;
      bool ok = false;
      for (const char* a : allowed) ok = ok || key == a;
      if (!ok) Fail(Join(where, key), "unknown key");
    }
  }

  void Discard() {
    auto& world = World::Current();
    // BuildNode hooks each object to its parent or to _roots right after creating it, so the roots
    // lead to a half-built tree as well.
    for (SceneObject* root : _roots)
      if (root->IsAlive()) world.DestroyImmediate(root);
    _roots.clear();
    _nodes.clear();
  }

  void BuildNode(const json& j, SceneObject* parent, const std::string& parentPath,
                 const std::string& defaultName) {
    if (!j.is_object()) Fail(parentPath, "a node must be a JSON object");
    // A nameless root takes the default passed in, which for a template is the file's stem. A
    // nameless child takes the general default name, so the empty string passed down for children
    // is not used.
    std::string name = parent ? SceneObject::kDefaultName : defaultName;
    if (j.contains("name")) {
      if (!j["name"].is_string()) Fail(parentPath, "\"name\" must be a string");
      name = j["name"].get<std::string>();
    }
    // The place for error messages includes the root's name, unlike the reference path stored in
    // the node below.
    const std::string where = parentPath.empty() ? name : parentPath + "/" + name;
    CheckKeys(j, {"name", "active", "layer", "tag", "transform", "components", "children"}, where);

    auto& world = World::Current();
    SceneObject* object = world.NewSceneObject(name, nullptr, true);
    if (parent)
      object->TransformPtr()->SetParent(parent->TransformPtr(), false);
    else
      _roots.push_back(object);

    // For a root "Panel" with child "Box" and grandchild "Icon", the reference paths in a template
    // are "", "Box" and "Box/Icon". In a scene they are "Panel", "Panel/Box" and "Panel/Box/Icon".
    // The children read their parent's path back through _refPaths.
    Node node{&j, object, {}, where, {}, nullptr};
    if (!parent)
      node.path = _scene ? name : "";
    else
      node.path = RefPathOf(parent).empty() ? name : RefPathOf(parent) + "/" + name;
    _refPaths[object] = node.path;

    if (j.contains("active")) {
      if (!j["active"].is_boolean()) Fail(where + ": active", "expected true or false");
      object->SetActive(j["active"].get<bool>());
    }
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) Fail(where + ": tag", "expected a string");
      object->SetTag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) object->SetLayer(ReadLayer(j["layer"], where + ": layer"));
    if (j.contains("transform")) ReadTransform(j["transform"], object, node, where + ": transform");
    if (j.contains("components")) {
      const json& list = j["components"];
      if (!list.is_array()) Fail(where + ": components", "expected an array");
      for (std::size_t i = 0; i < list.size(); ++i)
        node.components.emplace_back(&list[i],
                                     AddComponent(list[i], object,
                                                  where + ": components[" + std::to_string(i) + "]"));
    }
    // The node is stored before its children are built, so the field pass goes through parents
    // before their children.
    _nodes.push_back(node);
    if (j.contains("children")) {
      const json& children = j["children"];
      if (!children.is_array()) Fail(where + ": children", "expected an array");
      // Children come after the transform was read, so they are attached to the one that
      // ReadTransform may have put in place of the first.
      for (auto& child : children) BuildNode(child, object, where, "");
    }
  }

  std::string RefPathOf(SceneObject* object) const {
    auto it = _refPaths.find(object);
    // An unknown object gives the same empty string as a template's root.
    return it == _refPaths.end() ? std::string() : it->second;
  }

  int ReadLayer(const json& j, const std::string& where) const {
    if (j.is_number_integer()) {
      auto layer = j.get<std::int64_t>();
      if (layer < 0 || layer > 31) Fail(where, "a layer is 0 to 31");
      return static_cast<int>(layer);
    }
    if (j.is_string()) {
      // The first search by name on a device reads project.json, so a mistake in that file can
      // surface here, under that file's own label.
      int layer = LayerMask::NameToLayer(j.get<std::string>());
      if (layer < 0) Fail(where, "no layer is named '" + j.get<std::string>() + "'");
      return layer;
    }
    Fail(where, "expected a layer number or name");
  }

  void ReadTransform(const json& j, SceneObject* object, Node& node, const std::string& where) {
    if (!j.is_object()) Fail(where, "expected an object");
    CheckKeys(j, {"type", "position", "rotation", "scale", "fields"}, where);
    auto& world = World::Current();
    if (j.contains("type")) {
      if (!j["type"].is_string()) Fail(where + ".type", "expected a type name");
      std::string problem;
      const TypeInfo* type = FindType(j["type"].get<std::string>(), problem);
      if (!type) Fail(where + ".type", problem);
      if (!System::TypeOf<Transform>().IsAssignableFrom(*type))
        Fail(where + ".type", "'" + type->FullName() + "' is not a transform type");
      // A new object already has a plain Transform, so only a derived type needs an instance of
      // its own.
      if (type != &System::TypeOf<Transform>()) {
        if (!type->HasFactory()) Fail(where + ".type", "'" + type->FullName() + "' cannot be created");
        world.ReplaceTransform(object, System::CreateInstanceAs<Transform>(*type));
      }
    }
    // Fetched after the possible replacement, so that the values go to the transform the object
    // now has.
    Transform* t = object->TransformPtr();
    if (j.contains("position"))
      t->SetLocalPosition(ReadRecordAs<Vector3>(j["position"], where + ".position"));
    if (j.contains("rotation"))
      t->SetLocalRotation(ReadRecordAs<Quaternion>(j["rotation"], where + ".rotation"));
    if (j.contains("scale")) t->SetLocalScale(ReadRecordAs<Vector3>(j["scale"], where + ".scale"));
    // Only remembered here, because these fields may refer to objects that are not built yet.
    // ApplyFields sets them later, on top of the position, rotation and scale given directly.
    if (j.contains("fields")) node.transformFields = &j["fields"];
  }

  template <class V>
  V ReadRecordAs(const json& j, const std::string& where) {
    // Takes the same forms as a record field, so a position may be [1, 2, 3] or an object with
    // named members. ReadRecord throws on a wrong form, so the cast is reached only with a value.
    std::any value = ReadRecord(j, System::TypeOf<V>(), where);
    return *std::any_cast<V>(&value);
  }

  Component* AddComponent(const json& j, SceneObject* object, const std::string& where) {
    if (!j.is_object()) Fail(where, "a component must be a JSON object");
    CheckKeys(j, {"type", "enabled", "fields"}, where);
    if (!j.contains("type") || !j["type"].is_string()) Fail(where, "a component needs a \"type\"");
    std::string problem;
    const TypeInfo* type = FindType(j["type"].get<std::string>(), problem);
    if (!type) Fail(where + ".type", problem);
    if (!System::TypeOf<Component>().IsAssignableFrom(*type))
      Fail(where + ".type", "'" + type->FullName() + "' is not a component type");
    // A Transform is a component too and would pass the test above, so it is refused here to keep
    // an object at one transform.
    if (System::TypeOf<Transform>().IsAssignableFrom(*type))
      Fail(where + ".type", "an object has one transform; give its type under \"transform\"");
    if (!type->HasFactory()) Fail(where + ".type", "'" + type->FullName() + "' cannot be created");
    auto& world = World::Current();
    Component* c = world.Attach(object, System::CreateInstanceAs<Component>(*type));
    if (j.contains("enabled")) {
      if (!j["enabled"].is_boolean()) Fail(where + ".enabled", "expected true or false");
      // The flag belongs to Behaviour, so "enabled" on another component is an error even when it
      // says true.
      if (!dynamic_cast<Behaviour*>(c)) Fail(where + ".enabled", "only behaviours have an enabled flag");
      world.SetEnabledFlag(c, j["enabled"].get<bool>());
    }
    return c;
  }

  // Sets the stored fields of one node, the transform's before the components'. The type is looked
  // up from the instance again, since the node keeps only the pointer.
  void ApplyFields(const Node& node) {
    if (node.transformFields) {
      Transform* t = node.object->TransformPtr();
      const TypeInfo* type = detail::RegisteredTypeOf(*t);
      SetFields(*t, *type, *node.transformFields, node.where + ": " + type->FullName());
    }
    for (auto& [j, c] : node.components) {
      if (!j->contains("fields")) continue;
      const TypeInfo* type = detail::RegisteredTypeOf(*c);
      SetFields(*c, *type, (*j)["fields"], node.where + ": " + type->FullName());
    }
  }

  void SetFields(Object& target, const TypeInfo& type, const json& fields,
                 const std::string& where) {
    if (!fields.is_object()) Fail(where, "\"fields\" must be an object");
    // The member table works from the address MemberAddress gives. In a class with several bases
    // the Object part need not lie at the start of the instance, so &target would not do.
    SetMembers(detail::MemberAddress(target), type, fields, where, false);
  }

  void SetMembers(void* address, const TypeInfo& type, const json& fields, const std::string& where,
                  bool record) {
    // Goes through the keys in the order of the file, which ordered_json keeps. Members that are
    // not mentioned keep the value they have, so content needs to list only what differs from the
    // defaults.
    for (auto& [key, value] : fields.items()) {
      const std::string at = where + "." + key;
      const auto found = detail::FindSerializedMember(type, key, record);
      if (!found) Fail(at, "'" + type.FullName() + "' has no serialised field '" + key + "'");
      const MemberInfo* member = found->member;
      // An event is read with its current value at hand, because the number of arguments it passes
      // is stored there and not in the JSON.
      std::any v = member->Kind() == ValueKind::EngineEvent
                       ? ReadEventListeners(value, found->GetValue(address), at)
                       : ReadValue(value, member->Kind(), member->Type(), member, at);
      // Only the setter is inside the try. Errors from reading the value already carry their own,
      // deeper place and must not be wrapped in this one.
      try {
        found->SetValue(address, v);
      } catch (const System::Exception& e) {
        Fail(at, e.Message());
      }
    }
  }

  template <class I>
  std::any ReadInteger(const json& j, const std::string& where) {
    // Only JSON integers pass, so 3.0 is refused even though its value is whole.
    if (!j.is_number_integer()) Fail(where, "expected a whole number, got " + Describe(j));
    if (j.is_number_unsigned()) {
      auto v = j.get<std::uint64_t>();
      // For a Byte field the limit is 255, so 300 stops here. The comparison is made in 64 bits,
      // before the cast could cut the number down to 44.
      if (v > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
        Fail(where, "the number " + Describe(j) + " is out of range");
      return std::any(static_cast<I>(v));
    }
    auto v = j.get<std::int64_t>();
    if constexpr (std::is_unsigned_v<I>) {
      // Without this test -1 would turn into 2^64 - 1 in the cast below and pass as a valid
      // UInt64.
      if (v < 0) Fail(where, "the number " + Describe(j) + " is out of range");
      if (static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
        Fail(where, "the number " + Describe(j) + " is out of range");
    } else {
      if (v < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
          v > static_cast<std::int64_t>(std::numeric_limits<I>::max()))
        Fail(where, "the number " + Describe(j) + " is out of range");
    }
    return std::any(static_cast<I>(v));
  }

  // Picks the reader by the member's kind. `type` serves enums, records, objects and references,
  // while `member` is needed only for lists, which it creates and appends to. The type inside the
  // returned any matters, since the setter unpacks it: a Char travels as char16_t and an enum as a
  // 64-bit integer.
  std::any ReadValue(const json& j, ValueKind kind, const TypeInfo* type, const MemberInfo* member,
                     const std::string& where) {
    switch (kind) {
      case ValueKind::Bool:
        if (!j.is_boolean()) Fail(where, "expected true or false, got " + Describe(j));
        return std::any(j.get<bool>());
      case ValueKind::Char: {
        // The string is UTF-8, where a letter beyond ASCII takes several bytes, so one byte below
        // 0x80 is the whole range accepted here.
        if (!j.is_string() || j.get<std::string>().size() != 1 ||
            static_cast<unsigned char>(j.get<std::string>()[0]) >= 0x80)
          Fail(where, "expected a one-letter string, got " + Describe(j));
        return std::any(static_cast<char16_t>(j.get<std::string>()[0]));
      }
      case ValueKind::SByte: return ReadInteger<std::int8_t>(j, where);
      case ValueKind::Byte: return ReadInteger<std::uint8_t>(j, where);
      case ValueKind::Int16: return ReadInteger<std::int16_t>(j, where);
      case ValueKind::UInt16: return ReadInteger<std::uint16_t>(j, where);
      case ValueKind::Int32: return ReadInteger<std::int32_t>(j, where);
      case ValueKind::UInt32: return ReadInteger<std::uint32_t>(j, where);
      case ValueKind::Int64: return ReadInteger<std::int64_t>(j, where);
      case ValueKind::UInt64: return ReadInteger<std::uint64_t>(j, where);
      case ValueKind::Single:
        if (!j.is_number()) Fail(where, "expected a number, got " + Describe(j));
        // Whole numbers are accepted as well; the value is read as a double and then rounded to a
        // float.
        return std::any(static_cast<float>(j.get<double>()));
      case ValueKind::Double:
        if (!j.is_number()) Fail(where, "expected a number, got " + Describe(j));
        return std::any(j.get<double>());
      case ValueKind::String:
        if (!j.is_string()) Fail(where, "expected a string, got " + Describe(j));
        return std::any(j.get<std::string>());
      case ValueKind::NullableString:
        // Null gives an optional without a value, which stays distinct from the empty string "".
        if (j.is_null()) return std::any(std::optional<std::string>());
        if (!j.is_string()) Fail(where, "expected a string or null, got " + Describe(j));
        return std::any(std::optional<std::string>(j.get<std::string>()));
      case ValueKind::Enum:
        return ReadEnum(j, type, where);
      case ValueKind::Record:
        if (!type) Fail(where, "the field's record type is not registered");
        return ReadRecord(j, *type, where);
      case ValueKind::List:
        return ReadList(j, member, where);
      case ValueKind::Object:
        return ReadObject(j, type, where);
      case ValueKind::EngineObject:
        return ReadReference(j, type, where);
      default:
        Fail(where, std::string("a field of kind ") + System::ValueKindName(kind) +
                        " cannot be written in content");
    }
  }

  // An event field: its configured listeners, each {"target": {"ref": path,
  // "type", "index"}, "method": name, "argument": fixed value}. The target is
  // an object or component of the same template (or scene); the method must
  // be a registered method of the target's type that takes no arguments,
  // the event's arguments, or (with "argument") one argument, read in that
  // parameter's kind.
  std::any ReadEventListeners(const json& j, const std::any& current, const std::string& where) {
    auto* event = std::any_cast<EngineEventListeners>(&current);
    if (!event) Fail(where, "the field is not an engine event");
    if (!j.is_array()) Fail(where, "expected an array of listeners, got " + Describe(j));
    // Starts with no listeners, so the list in the content replaces the event's current one. Only
    // the argument count is carried over.
    EngineEventListeners out{event->parameterCount, {}};
    for (std::size_t i = 0; i < j.size(); ++i) {
      const std::string at = where + "[" + std::to_string(i) + "]";
      const json& entry = j[i];
      if (!entry.is_object()) Fail(at, "a listener is {\"target\", \"method\", \"argument\"}");
      CheckKeys(entry, {"target", "method", "argument"}, at);
      if (!entry.contains("target")) Fail(at, "a listener needs a \"target\"");
      if (!entry.contains("method") || !entry["method"].is_string())
        Fail(at, "a listener needs a \"method\" name");
      const json& target = entry["target"];
      if (!target.is_object() || !target.contains("ref"))
        Fail(at + ".target", "a listener's target is {\"ref\": path} in the same template");
      // With "ref" present, ReadReference either finds an object or throws, so the handle is not
      // null here. No field type is passed, so the target may be a scene object or, with "type",
      // one of its components.
      auto handle = std::any_cast<Handle<Object>>(ReadReference(target, nullptr, at + ".target"));
      Object* object = handle.Get();
      const std::string method = entry["method"].get<std::string>();
      const TypeInfo* type = detail::RegisteredTypeOf(*object);
      const MemberInfo* member = type ? type->FindMember(method) : nullptr;
      if (!member || !member->IsMethod())
        Fail(at + ".method", "'" + (type ? type->FullName() : std::string("the target")) +
                                 "' has no method '" + method + "'");
      EngineEventListener listener{handle, method, std::nullopt};
      // If the event passes two values, a method of none or two is accepted as it is. A method of
      // one needs a fixed "argument", and with that the event's own count no longer matters.
      const int takes = member->ParameterCount();
      if (entry.contains("argument")) {
        if (takes != 1)
          Fail(at + ".argument", "'" + method + "' takes " + std::to_string(takes) +
                                     " arguments; a fixed argument needs a method of one");
        // The argument is read with no member, so a parameter that is a list is refused by
        // ReadList.
        listener.argument = ReadValue(entry["argument"], member->ParameterKind(0), member->ParameterType(0),
                                      nullptr, at + ".argument");
      } else if (takes != 0 && takes != event->parameterCount) {
        Fail(at + ".method", "'" + method + "' takes " + std::to_string(takes) + " arguments; the event passes " +
                                 std::to_string(event->parameterCount));
      }
      out.listeners.push_back(std::move(listener));
    }
    return std::any(std::move(out));
  }

  std::any ReadEnum(const json& j, const TypeInfo* type, const std::string& where) {
    if (!type || !type->IsEnum()) Fail(where, "the field's enum type is not registered");
    auto byName = [&](const std::string& name) -> std::int64_t {
      auto* value = type->FindEnumName(name);
      if (!value) Fail(where, "'" + type->FullName() + "' has no value '" + name + "'");
      return value->value;
    };
    if (j.is_string()) return std::any(byName(j.get<std::string>()));
    // A number is taken as it stands, with no search for a name that has this value.
    if (j.is_number_integer()) return std::any(j.get<std::int64_t>());
    if (j.is_array() && type->IsFlagsEnum()) {
      // Flag names are combined bit by bit: names with the values 1 and 4 give 5, and an empty
      // list gives 0.
      std::int64_t flags = 0;
      for (auto& name : j) {
        if (!name.is_string()) Fail(where, "expected a list of flag names");
        flags |= byName(name.get<std::string>());
      }
      return std::any(flags);
    }
    Fail(where, "expected a value name of '" + type->FullName() + "', got " + Describe(j));
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Any other character gives -1, which the colour reader turns into an error.
    return -1;
  }

  std::any ReadRecord(const json& j, const TypeInfo& type, const std::string& where) {
    // The short forms for colours and rotations are tried first. What is left goes the general
    // way: an array fills the serialised members by position, an object fills them by name.
    const bool isColor = &type == &System::TypeOf<Color>();
    const bool isColor32 = &type == &System::TypeOf<Color32>();
    if ((isColor || isColor32) && j.is_string()) {
      const std::string text = j.get<std::string>();
      if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        Fail(where, "a colour is \"#RRGGBB\" or \"#RRGGBBAA\", got " + Describe(j));
      // Alpha starts at 255, so the short form without it is opaque.
      int bytes[4] = {0, 0, 0, 255};
      // Each round reads the two digits after position i. For "#FF8000" they are FF at 0, 80 at 2
      // and 00 at 4, which gives 255, 128 and 0; at 6 the string has ended and alpha keeps its
      // 255.
      for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = Hex(text[i + 1]), lo = i + 2 < text.size() ? Hex(text[i + 2]) : -1;
        if (hi < 0 || lo < 0) Fail(where, "a colour is \"#RRGGBB\" or \"#RRGGBBAA\", got " + Describe(j));
        bytes[i / 2] = hi * 16 + lo;
      }
      Color32 c(static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]),
                static_cast<std::uint8_t>(bytes[2]), static_cast<std::uint8_t>(bytes[3]));
      return isColor ? std::any(static_cast<Color>(c)) : std::any(c);
    }
    // Three numbers are angles for Quaternion::Euler. An array of another length falls through and
    // is read member by member.
    if (&type == &System::TypeOf<Quaternion>() && j.is_array() && j.size() == 3) {
      for (auto& v : j)
        if (!v.is_number()) Fail(where, "Euler angles are three numbers");
      return std::any(Quaternion::Euler(j[0].get<float>(), j[1].get<float>(), j[2].get<float>()));
    }
    std::any value = type.NewValue();
    // The address lies inside `value`, so setting members through it fills the very value that is
    // returned.
    void* address = type.AnyAddress(value);
    if (!address) Fail(where, "'" + type.FullName() + "' is not a record type");
    if (isColor && j.is_array() && j.size() == 3) {
      // The loop below sets only three members, so the alpha is made opaque beforehand.
      static_cast<Color*>(address)->a = 1.0f;
    }
    if (j.is_array()) {
      auto members = detail::SerializedMembers(type);
      // Too many values are an error, too few are not: [1, 2] for a type with three members leaves
      // the third as NewValue made it.
      if (j.size() > members.size())
        Fail(where, "'" + type.FullName() + "' has " + std::to_string(members.size()) + " values, got " +
                        std::to_string(j.size()));
      for (std::size_t i = 0; i < j.size(); ++i) {
        const MemberInfo* m = members[i].member;
        members[i].SetValue(address, ReadValue(j[i], m->Kind(), m->Type(), m,
                                               where + "[" + std::to_string(i) + "]"));
      }
      return value;
    }
    if (j.is_object()) {
      SetMembers(address, type, j, where, true);
      return value;
    }
    Fail(where, "expected an object or an array for '" + type.FullName() + "', got " + Describe(j));
  }

  std::any ReadList(const json& j, const MemberInfo* member, const std::string& where) {
    // Elements are read without a member, so a list inside a list arrives here with null and is
    // refused.
    if (!member) Fail(where, "lists of lists cannot be written in content");
    if (!j.is_array()) Fail(where, "expected an array, got " + Describe(j));
    // The member creates the container and appends to it, because the element type is not known
    // here at compile time.
    std::any list = member->ListNew();
    for (std::size_t i = 0; i < j.size(); ++i)
      member->ListAppend(list, ReadValue(j[i], member->ElementKind(), member->ElementType(), nullptr,
                                         where + "[" + std::to_string(i) + "]"));
    return list;
  }

  // Reads an object held by a field, as its declared class or as the derived class named in
  // "$type". Its fields go through SetMembers again, so objects can be nested.
  std::any ReadObject(const json& j, const TypeInfo* declared, const std::string& where) {
    if (j.is_null()) return std::any(System::ObjectPtr{});
    if (!declared) Fail(where, "the field's class is not registered");
    if (!j.is_object()) Fail(where, "expected an object or null, got " + Describe(j));
    const TypeInfo* type = declared;
    // A copy, because "$type" has to be taken out before SetMembers would reject it as an unknown
    // field, and the tree in the pack is shared and read only.
    json fields = j;
    if (j.contains("$type")) {
      if (!j["$type"].is_string()) Fail(where + ".$type", "expected a type name");
      std::string problem;
      type = FindType(j["$type"].get<std::string>(), problem);
      if (!type) Fail(where + ".$type", problem);
      if (!declared->IsAssignableFrom(*type))
        Fail(where + ".$type", "'" + type->FullName() + "' is not a '" + declared->FullName() + "'");
      fields.erase("$type");
    }
    if (!type->HasFactory()) Fail(where, "'" + type->FullName() + "' cannot be created");
    System::ObjectPtr object{type->CreateInstance(), type};
    SetMembers(object.ptr.get(), *type, fields, where, false);
    return std::any(object);
  }

  // Walks down by object names; among siblings of the same name the first wins. In a template
  // "Door" is a child of the root and "" or "." is the root itself. In a scene "Room/Door" starts
  // at the root "Room", and an empty path finds nothing.
  SceneObject* FindByPath(const std::string& path) const {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
      if (c == '/') {
        // Empty parts are dropped, so "Room//Door" means the same as "Room/Door".
        if (!part.empty()) parts.push_back(part);
        part.clear();
      } else {
        part += c;
      }
    }
    if (!part.empty() && part != ".") parts.push_back(part);
    if (_roots.empty()) return nullptr;
    SceneObject* at = nullptr;
    std::size_t i = 0;
    if (_scene) {
      if (parts.empty()) return nullptr;
      for (SceneObject* root : _roots)
        if (root->Name() == parts[0]) {
          at = root;
          break;
        }
      // The first part was used up to choose the root, so the walk below begins at the second.
      i = 1;
    } else {
      at = _roots.front();
    }
    for (; at && i < parts.size(); ++i) {
      SceneObject* next = nullptr;
      for (Transform* child : at->TransformPtr()->ChildrenRaw())
        if (child->Owner()->Name() == parts[i]) {
          next = child->Owner();
          break;
        }
      at = next;
    }
    return at;
  }

  // Narrows a scene object to what the field asks for: the object itself for the general types,
  // otherwise its component number `index` of the wanted type or interface.
  Object* ObjectAs(SceneObject* object, const TypeInfo* want, std::int64_t index,
                   const std::string& where, const std::string& describe) {
    auto& registry = System::TypeRegistry::Instance();
    const TypeInfo& sceneObjectType = System::TypeOf<SceneObject>();
    if (!want || want == &registry.ObjectType() || want == &System::TypeOf<Object>() ||
        want == &sceneObjectType) {
      if (index != 0) Fail(where, "an index applies to component references only");
      return object;
    }
    if (!System::TypeOf<Component>().IsAssignableFrom(*want) &&
        !want->IsInterface())
      Fail(where, "a '" + want->FullName() + "' cannot refer to a scene object");
    std::int64_t seen = 0;
    for (auto& c : object->Components()) {
      const TypeInfo* type = detail::RegisteredTypeOf(*c);
      // Only matches are counted, since seen++ is reached after the type test. With components A,
      // B, A and index 1, the first A counts as 0, B is passed over and the second A is returned.
      if (type && want->IsAssignableFrom(*type) && seen++ == index) return c.get();
    }
    Fail(where, "no " + want->FullName() + (index ? " [" + std::to_string(index) + "]" : "") +
                    " on " + describe);
  }

  std::any ReadReference(const json& j, const TypeInfo* fieldType, const std::string& where) {
    // Null is a valid value for a reference of any type, and gives an empty handle.
    if (j.is_null()) return std::any(Handle<Object>());
    if (!j.is_object() || j.empty())
      Fail(where, "a reference is null, {\"ref\": path}, {\"asset\": path} or another registered form");
    if (j.contains("ref")) {
      CheckKeys(j, {"ref", "type", "index"}, where);
      if (!j["ref"].is_string()) Fail(where, "\"ref\" must be a path");
      // The roots are all built before fields are read, so an empty list means a data asset or a
      // scene without objects.
      if (_roots.empty()) Fail(where, "object references need a template or scene");
      const std::string path = j["ref"].get<std::string>();
      SceneObject* target = FindByPath(path);
      if (!target) Fail(where, "no object at \"" + path + "\"");
      const TypeInfo* want = fieldType;
      if (j.contains("type")) {
        if (!j["type"].is_string()) Fail(where + ".type", "expected a type name");
        std::string problem;
        want = FindType(j["type"].get<std::string>(), problem);
        if (!want) Fail(where + ".type", problem);
        // "type" may only narrow the field's type: a field of a base class can ask for a derived
        // component, but not for an unrelated one.
        if (fieldType && !fieldType->IsAssignableFrom(*want))
          Fail(where + ".type", "'" + want->FullName() + "' is not a '" + fieldType->FullName() + "'");
      }
      std::int64_t index = 0;
      if (j.contains("index")) {
        if (!j["index"].is_number_integer() || j["index"].get<std::int64_t>() < 0)
          Fail(where + ".index", "expected a whole number from 0");
        index = j["index"].get<std::int64_t>();
      }
      return std::any(Handle<Object>(ObjectAs(target, want, index, where, "\"" + path + "\"")));
    }
    if (j.size() != 1) Fail(where, "a reference has one key");
    const std::string key = j.begin().key();
    const json& value = j.begin().value();
    if (!value.is_string()) Fail(where, "the reference \"" + key + "\" must be a string");
    const std::string text = value.get<std::string>();
    Handle<Object> found;
    if (key == "asset") {
      // Stops a circle before the load goes down another level: when A refers to B and B back to
      // A, the error names the field in B that closes it.
      if (_loadingPaths && _loadingPaths->count(text))
        Fail(where, "circular reference to \"" + text + "\"");
      found = Resources::Load(text);
      if (!found) Fail(where, "no asset at \"" + text + "\"");
      if (auto* root = dynamic_cast<SceneObject*>(found.Get())) {
        // A template: its root, or the root's component of the field's type.
        const bool component =
            fieldType && System::TypeOf<Component>().IsAssignableFrom(*fieldType);
        const bool object = !fieldType || fieldType == &System::TypeOf<SceneObject>() ||
                            fieldType == &System::TypeOf<Object>() ||
                            fieldType == &System::TypeRegistry::Instance().ObjectType();
        if (!component && !object)
          Fail(where, "\"" + text + "\" holds no " + fieldType->FullName());
        // A field of a general type takes the root. A component field takes the first fitting
        // component on the root; the children are not searched.
        if (object) return std::any(Handle<Object>(root));
        for (auto& c : root->Components()) {
          const TypeInfo* type = detail::RegisteredTypeOf(*c);
          if (type && fieldType->IsAssignableFrom(*type)) return std::any(Handle<Object>(c.get()));
        }
        Fail(where, "\"" + text + "\" holds no " + fieldType->FullName());
      }
      // A field of another type may name a sub-asset (an image's sprite).
      if (const TypeInfo* type = detail::RegisteredTypeOf(*found);
          fieldType && (!type || !fieldType->IsAssignableFrom(*type))) {
        // If no sub-asset fits either, `found` stays the main asset and the check at the end
        // reports the mismatch.
        for (const auto& sub : Resources::SubAssets(text)) {
          const TypeInfo* subType = detail::RegisteredTypeOf(*sub);
          if (subType && fieldType->IsAssignableFrom(*subType)) return std::any(sub);
        }
      }
    } else if (key == "clip") {
      found = AudioClipTable::Find(text);
      if (!found) Fail(where, "no clip \"" + text + "\" in the sound table");
    } else {
      auto& resolvers = State().resolvers;
      auto it = resolvers.find(key);
      if (it == resolvers.end()) Fail(where, "unknown reference form \"" + key + "\"");
      // The resolver also gets the field's type, so one key can give different objects for
      // different fields. Its answer still has to pass the type check below.
      found = it->second(text, fieldType);
      if (!found) Fail(where, "nothing found for " + key + " \"" + text + "\"");
    }
    // The last check for assets, clips and resolver results alike. Without a field type anything
    // is accepted.
    const TypeInfo* type = detail::RegisteredTypeOf(*found);
    if (fieldType && (!type || !fieldType->IsAssignableFrom(*type)))
      Fail(where, "\"" + text + "\" holds no " + fieldType->FullName());
    return std::any(found);
  }

 public:
  // The set is borrowed and has to outlive the reading. It is the live set of the device, so paths
  // that nested loads add are seen as well.
  void SetLoadingPaths(const std::set<std::string>* paths) { _loadingPaths = paths; }

 private:
  std::string _label;
  bool _scene;
  // In the order of building, parents first; the field and callback passes follow it.
  std::vector<Node> _nodes;
  std::vector<SceneObject*> _roots;
  std::map<SceneObject*, std::string> _refPaths;
  // Null means that asset references are followed without the check for circles in this reader.
  const std::set<std::string>* _loadingPaths = nullptr;
};

// The part after the last slash: "ui/Panel" gives "Panel". It serves as default name and as a
// scene's short name.
std::string StemOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Marks a path as loading for the guard against circular references.
class LoadingGuard {
 public:
  LoadingGuard(ContentState& state, const std::string& path, const std::string& label)
      : _state(state), _path(path) {
    // When the path is already in the set, the constructor throws and the destructor does not run,
    // so the mark of the outer load stays until that load ends.
    if (!_state.loading.insert(path).second)
      throw ContentError(label, "", "circular reference to \"" + path + "\"");
  }
  ~LoadingGuard() { _state.loading.erase(_path); }
  LoadingGuard(const LoadingGuard&) = delete;
  LoadingGuard& operator=(const LoadingGuard&) = delete;

 private:
  ContentState& _state;
  std::string _path;
};

// The caller has to check that the file is a template, because root and its "template" key are
// used without a test. There is one node, so there is exactly one root to return.
SceneObject* ReadTemplateFile(const ContentFile& file, const std::set<std::string>* loading) {
  Reader reader(file.label, false);
  reader.SetLoadingPaths(loading);
  auto roots = reader.ReadRoots({&(*file.root)["template"]}, StemOf(file.path));
  return roots.front();
}

}  // namespace

namespace Content {

// Accepts relative paths with forward slashes. Only whole parts are compared, so "ui/../x" is
// refused while "a..b" is allowed.
bool IsValidPath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
  if (path.find('\0') != std::string::npos) return false;
  std::size_t start = 0;
  // Start may equal the length: after "ui/" one empty part is left, and substr allows that
  // position.
  while (start <= path.size()) {
    auto slash = path.find('/', start);
    auto part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == ".." || part == ".") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

std::optional<std::filesystem::path> FindFile(const std::string& path) {
  const ContentPack::File* file = FindPackFile(path);
  if (!file) return std::nullopt;
  return file->path;
}

FileKind KindOf(const std::string& path) {
  const ContentPack::File* file = FindPackFile(path);
  if (!file) return FileKind::None;
  if (file->extension != ".json") return FileKind::Text;
  return Pack().ParsedOf(*file).kind;
}

Handle<SceneObject> LoadTemplate(const std::string& path) {
  auto& state = State();
  // A cached template is returned only while it is alive; a destroyed one is built again from the
  // file.
  if (auto it = state.templates.find(path); it != state.templates.end() && it->second)
    return it->second;
  auto file = ReadContentFile(path);
  // A missing file or one of another kind gives null, whereas a template with mistakes throws.
  if (!file || file->kind != FileKind::Template) return nullptr;
  // Marks the path before the reader runs, so a template that names itself as an asset is caught.
  // The mark goes when the function is left, by return or by exception.
  LoadingGuard guard(state, path, file->label);
  Handle<SceneObject> root(ReadTemplateFile(*file, &state.loading));
  // Stored only after a full read, so a failed load leaves no entry behind.
  state.templates[path] = root;
  return root;
}

// The same steps as LoadTemplate: cache, kind, guard, read, store.
Handle<DataAsset> LoadDataAsset(const std::string& path) {
  auto& state = State();
  if (auto it = state.dataAssets.find(path); it != state.dataAssets.end() && it->second)
    return it->second;
  auto file = ReadContentFile(path);
  if (!file || file->kind != FileKind::DataAsset) return nullptr;
  LoadingGuard guard(state, path, file->label);
  Reader reader(file->label, false);
  reader.SetLoadingPaths(&state.loading);
  Handle<DataAsset> asset(reader.ReadDataAsset((*file->root)["dataAsset"], StemOf(path)));
  state.dataAssets[path] = asset;
  return asset;
}

// Goes round the cache in both directions: each call builds another object, and the one
// LoadTemplate hands out is left alone.
Handle<SceneObject> NewTemplate(const std::string& path) {
  auto file = ReadContentFile(path);
  if (!file || file->kind != FileKind::Template) return nullptr;
  return Handle<SceneObject>(ReadTemplateFile(*file, &State().loading));
}

Handle<DataAsset> NewDataAsset(const std::string& path) {
  auto file = ReadContentFile(path);
  if (!file || file->kind != FileKind::DataAsset) return nullptr;
  Reader reader(file->label, false);
  return Handle<DataAsset>(reader.ReadDataAsset((*file->root)["dataAsset"], StemOf(path)));
}

Handle<SceneObject> ParseTemplate(const std::string& text, const std::string& fileLabel) {
  ContentFile file;
  file.label = fileLabel;
  // The label also gives the default name, so "Panel.json" names a nameless root "Panel".
  file.path = std::filesystem::path(fileLabel).stem().string();
  json root;
  try {
    root = json::parse(StripBom(text));
  } catch (const json::exception& e) {
    throw ContentError(fileLabel, "", std::string("malformed JSON: ") + e.what());
  }
  // The tree is a local here. That is enough, because the reader uses it only until
  // ReadTemplateFile returns.
  file.root = &root;
  if (KindOfJson(root) != FileKind::Template)
    throw ContentError(fileLabel, "", "expected {\"template\": {...}}");
  return Handle<SceneObject>(ReadTemplateFile(file, &State().loading));
}

Handle<DataAsset> ParseDataAsset(const std::string& text, const std::string& fileLabel) {
  json root;
  try {
    root = json::parse(StripBom(text));
  } catch (const json::exception& e) {
    throw ContentError(fileLabel, "", std::string("malformed JSON: ") + e.what());
  }
  if (KindOfJson(root) != FileKind::DataAsset)
    throw ContentError(fileLabel, "", "expected {\"dataAsset\": {...}}");
  Reader reader(fileLabel, false);
  return Handle<DataAsset>(
      reader.ReadDataAsset(root["dataAsset"], std::filesystem::path(fileLabel).stem().string()));
}

void PrepareScene(const std::string& path) {
  auto& state = State();
  // A scene is read once per device; later builds clone the same prepared roots.
  if (state.scenes.count(path)) return;
  {
    auto file = ReadContentFile(path);
    if (!file || file->kind != FileKind::Scene)
      throw ContentError("content/" + path + ".json", "", "not a scene file");
    const json& scene = (*file->root)["scene"];
    if (!scene.is_object()) throw ContentError(file->label, "scene", "expected an object");
    for (auto& [key, value] : scene.items()) {
      (void)value;
      if (key != "roots") throw ContentError(file->label, "scene." + key, "unknown key");
    }
    // Pointers to the nodes in the pack's tree, not copies. A scene without "roots" gives an empty
    // list and still counts as prepared.
    std::vector<const json*> nodes;
    if (scene.contains("roots")) {
      if (!scene["roots"].is_array()) throw ContentError(file->label, "scene.roots", "expected an array");
      for (auto& node : scene["roots"]) nodes.push_back(&node);
    }
    LoadingGuard guard(state, path, file->label);
    Reader reader(file->label, true);
    reader.SetLoadingPaths(&state.loading);
    std::vector<Handle<SceneObject>> roots;
    for (SceneObject* root : reader.ReadRoots(nodes, SceneObject::kDefaultName))
      roots.emplace_back(root);
    state.scenes.emplace(path, std::move(roots));
  }
}

void BuildScene(const std::string& path) {
  // Makes sure the entry exists, so the iterator below can be used without a test.
  PrepareScene(path);
  auto it = State().scenes.find(path);
  std::vector<SceneObject*> sources;
  for (auto& root : it->second)
    if (root) sources.push_back(root.Get());
  if (sources.empty()) return;
  // All roots go into one call, since references in a scene may lead from one root to another.
  World::Current().CloneTrees(sources, {});
}

const std::vector<std::string>& SceneList() {
  LoadProject();
  return State().sceneList;
}

const std::vector<std::pair<int, int>>& IgnoredLayerCollisions() {
  LoadProject();
  return State().ignoredLayerCollisions;
}

void RegisterReferenceResolver(const std::string& key, ReferenceResolver resolver) {
  // A second resolver for a key replaces the first. "ref", "asset" and "clip" are handled before
  // this table is consulted, so a resolver under those names is not reached.
  State().resolvers[key] = std::move(resolver);
}

}  // namespace Content

int LayerMask::NameToLayer(const std::string& name) {
  // Any question about layers may be the first on this device, so the project file is read before
  // the search. If two layers share a name, the lower number is returned.
  LoadProject();
  for (auto& [layer, layerName] : State().layers)
    if (layerName == name) return layer;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  LoadProject();
  auto& layers = State().layers;
  auto it = layers.find(layer);
  // A layer without a name gives an empty string.
  return it == layers.end() ? std::string() : it->second;
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
  int mask = 0;
  for (auto& name : names) {
    int layer = NameToLayer(name);
    // Unknown names add nothing and raise no error. With "Default" as 0 and "Enemy" as 8, both
    // names together give 1 + 256 = 257.
    if (layer >= 0) mask |= 1 << layer;
  }
  return mask;
}

// --- content scenes for the scene manager -----------------------------------

namespace detail {

std::optional<ContentScene> FindContentScene(Device& device, const std::string& nameOrPath,
                                             int buildIndex) {
  // Makes the given device current, because the scene list and the pack are looked up through the
  // current one.
  Device::Scope scope(device);
  const auto& list = Content::SceneList();
  auto make = [&](const std::string& path, int index) {
    // The callbacks hold the path by value, so they can run after this function has returned. They
    // use the device that is current at that time.
    return ContentScene{StemOf(path), path, index, [path](Scene) { Content::BuildScene(path); },
                        [path] { Content::PrepareScene(path); }};
  };
  if (nameOrPath.empty()) {
    // With an empty name the build index decides, and one outside the list finds nothing.
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) return std::nullopt;
    return make(list[static_cast<std::size_t>(buildIndex)], buildIndex);
  }
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == nameOrPath || StemOf(list[i]) == nameOrPath)
      return make(list[i], static_cast<int>(i));
  // A scene file that is not in the list can still be opened by its full path, with -1 as its
  // index.
  if (Content::KindOf(nameOrPath) == Content::FileKind::Scene) return make(nameOrPath, -1);
  return std::nullopt;
}

int ContentSceneCount(Device& device) {
  Device::Scope scope(device);
  return static_cast<int>(Content::SceneList().size());
}

}  // namespace detail
}  // namespace Eng
