/*
 * Keeps a table of addressable assets per device and runs load operations against it. The
 * AssetCatalog calls fetch the current device's CatalogState, which reads the catalogue files on
 * first use, match a key to entry indices and hand those to Start. Start completes an operation
 * inside the call or queues it; Step, hooked to the frame begin, completes queued ones when they
 * fall due. Complete takes one hold per entry through Acquire, and both Release overloads give
 * holds back through Drop. Operations store indices into the entry table, so entries may be
 * appended but not removed or reordered.
 */
#include "platform/engine/assets/asset_catalog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/assets/content.h"
#include "platform/engine/assets/content_pack.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/assets/text_asset.h"
#include "platform/engine/scene/world.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

namespace fs = std::filesystem;

// Callers compare the key by pointer, so the cached string is kept while the guid stays the same.
// m_AssetGUID is public and can be filled in after construction, so a changed text makes a new key
// object that no longer matches the old one.
const std::shared_ptr<const std::string>& CatalogReference::RuntimeKey() const {
  if (!_runtimeKey || *_runtimeKey != m_AssetGUID)
    _runtimeKey = std::make_shared<const std::string>(m_AssetGUID);
  return _runtimeKey;
}

std::string CatalogKey::ToString() const {
  if (_isText) return _text;
  if (_reference) return _reference->AssetGUID();
  return "";
}

// The wait holds a weak reference to the flag, so it does not keep the operation alive. If the
// operation is destroyed first, the lock fails and the wait counts as finished instead of hanging.
CatalogOperation::operator Wait() const {
  std::weak_ptr<bool> flag = _doneFlag;
  return WaitDone([flag] {
    auto f = flag.lock();
    return !f || *f;
  });
}

// The catalogue's state for one device, kept in the device's slot. An operation gets through
// Start, then Complete or Fail, then Finish; holds are counted per entry, not per operation.
struct CatalogState {
  struct Entry {
    std::string key;
    std::string path;
    std::vector<std::string> labels;
    std::string guid;
    Handle<Object> fixedObject;  // made by code, or shared with Resources
    // Set for code objects at once, and for files other than .json on their first load. Drop does
    // not destroy a fixed entry's object.
    bool fixed = false;
    Handle<Object> loaded;
    int holds = 0;
    bool available = false;
    int latency = 0;  // 0: the catalogue's
    std::optional<std::string> failure;
    int loads = 0;
    int destroys = 0;

    // Decides whether a load can skip the latency. A fixed entry qualifies even with no holds,
    // while a loaded copy needs at least one; `available` qualifies before anything has been
    // loaded, and Complete then loads it inside the call.
    bool InMemory() const { return available || (fixed && fixedObject) || (holds > 0 && loaded); }
  };

  Device* device = nullptr;
  bool read = false;
  int hookId = 0;
  int latency = 1;
  std::vector<Entry> entries;
  std::vector<CatalogHandle> pending;
  std::string sources;

  // The hook looks the state up through the device's slot, so it must not outlive the state.
  ~CatalogState() {
    if (device && hookId) device->RemovePhaseHook(hookId);
  }

  // Sets the state up on first use: the slot gives a default state, which is then tied to its
  // device and hooked to the frame begin once. Files are read here, before the caller sees the
  // table, so their entries come ahead of those added by code.
  static CatalogState& Of(Device& device) {
    auto& state = device.Slot<CatalogState>();
    if (!state.device) {
      state.device = &device;
      state.hookId = device.AddPhaseHook(FramePhase::FrameBegin,
                                         [](Device& d) { d.Slot<CatalogState>().Step(); });
    }
    if (!state.read) state.ReadFiles();
    return state;
  }
  static CatalogState& Current() { return Of(Device::Current()); }

  void ReadFiles() {
    // Set before reading, so a file that fails is reported once and not tried again at the next
    // call.
    read = true;
    const fs::path root = device->ContentPath();
    std::error_code ec;
    // Another application's content root (a folder with a project table of
    // its own) keeps its catalogue to itself.
    const std::vector<fs::path> files = device->Pack().FilesEndingWith(".catalog.json");
    for (const auto& file : files) {
      const std::string label = "content/" + fs::relative(file, root, ec).generic_string();
      try {
        std::ifstream in(file, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        auto json = nlohmann::ordered_json::parse(buffer.str());
        if (!json.is_object() || !json.contains("entries") || !json["entries"].is_array())
          throw std::runtime_error("expected {\"entries\": [...]}");
        // Entries gather in a local list, which hides the member flag of the same name, and join
        // the table after the whole file has been read. One bad entry, such as a label that is not
        // a string, therefore rejects its file without leaving half of it behind.
        std::vector<Entry> read;
        for (const auto& e : json["entries"]) {
          if (!e.is_object() || !e.contains("key") || !e["key"].is_string())
            throw std::runtime_error("an entry without a key");
          Entry entry;
          entry.key = e["key"].get<std::string>();
          entry.path = e.value("path", entry.key);
          entry.guid = e.value("guid", std::string());
          if (e.contains("labels"))
            for (const auto& l : e["labels"]) entry.labels.push_back(l.get<std::string>());
          read.push_back(std::move(entry));
        }
        for (auto& entry : read) entries.push_back(std::move(entry));
        sources += (sources.empty() ? "" : ";") + label;
      } catch (const std::exception& e) {
        device->Log().Write(LogType::Error,
                            "The asset catalogue file '" + label + "' cannot be read: " + e.what());
      }
    }
  }

  // Returns indices in table order, stopping at the first when `all` is false. A text matches a
  // key or a label, a reference matches by guid, and an empty key matches nothing. Entries without
  // a guid are left out, or a reference with an empty guid would match them.
  std::vector<std::size_t> Match(const CatalogKey& key, bool all) const {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const Entry& e = entries[i];
      bool matches = false;
      if (key.IsText())
        matches = e.key == key.Text() ||
                  std::find(e.labels.begin(), e.labels.end(), key.Text()) != e.labels.end();
      else if (key.IsReference())
        matches = !e.guid.empty() && e.guid == key.Reference()->AssetGUID();
      if (matches) {
        out.push_back(i);
        if (!all) break;
      }
    }
    return out;
  }

  // Looks at keys alone, not labels; with duplicate keys the first entry wins. The pointer is good
  // until the table next grows, so use it at once.
  Entry* FindKey(const std::string& key) {
    for (auto& e : entries)
      if (e.key == key) return &e;
    return nullptr;
  }

  // Makes the entry's object, or throws when the path has no file or names a scene. May turn the
  // entry into a fixed one as a side effect, which Acquire has to check for afterwards.
  Handle<Object> LoadFromContent(Entry& entry) {
    auto file = Content::FindFile(entry.path);
    if (!file)
      throw System::InvalidOperationException("The asset '" + entry.key + "' has no content file at '" +
                                              entry.path + "'.");
    if (file->extension() != ".json") {
      entry.fixed = true;  // another library's kind of file, shared with Resources
      entry.fixedObject = Resources::Load(entry.path);
      return entry.fixedObject;
    }
    switch (Content::KindOf(entry.path)) {
      case Content::FileKind::Template:
        return Content::NewTemplate(entry.path);
      case Content::FileKind::DataAsset:
        return Content::NewDataAsset(entry.path);
      case Content::FileKind::Text: {
        std::ifstream in(*file, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        auto text = std::make_shared<TextAsset>(buffer.str());
        // Named after the last part of the path: "A/B/Notes" gives "Notes".
        text->SetName(fs::path(entry.path).filename().string());
        return Handle<Object>(World::Current().AdoptAsset(std::move(text)));
      }
      case Content::FileKind::Scene:
      case Content::FileKind::None:
        break;
    }
    throw System::InvalidOperationException("The asset '" + entry.key + "' is a scene, not an asset.");
  }

  // Returns the entry's object, loading it first if there is no live copy. The hold is counted
  // last, so a load that throws leaves the count as it was.
  Handle<Object> Acquire(Entry& entry, bool hold) {
    Handle<Object> object;
    if (entry.fixed) {
      object = entry.fixedObject;
    } else {
      if (!entry.loaded) {
        entry.loaded = LoadFromContent(entry);
        if (!entry.fixed) ++entry.loads;
      }
      // Loading may just have made the entry fixed, so the flag is tested again; such an object is
      // shared with Resources and is not counted in `loads`.
      object = entry.fixed ? entry.fixedObject : entry.loaded;
    }
    if (hold) ++entry.holds;
    return object;
  }

  // Gives back one hold; with none left to give it does nothing. When the last goes, a loaded copy
  // is marked for destruction and the handle is cleared at once, so a new load in the same frame
  // makes a fresh copy instead of picking up the dying one.
  void Drop(Entry& entry) {
    if (entry.holds <= 0) return;
    if (--entry.holds > 0 || entry.fixed) return;
    if (entry.loaded) {
      Object::Destroy(entry.loaded.Get());
      ++entry.destroys;
    }
    entry.loaded.Reset();
  }

  void Fail(CatalogOperation& op, std::string text) {
    op._status = CatalogStatus::Failed;
    op._exception = std::move(text);
    Finish(op);
  }

  // Call this last, once status, exception and results are set: the shared flag releases waiting
  // routines, which then read them.
  void Finish(CatalogOperation& op) {
    op._done = true;
    *op._doneFlag = true;
  }

  // Runs the operation to its end, as success or failure. Loads are all or nothing: if one entry
  // fails, no object is returned and no hold remains.
  void Complete(CatalogOperation& op) {
    if (op._kind == CatalogOperation::Kind::Locations) {
      for (std::size_t i : op._entries) op._locations.push_back({entries[i].key, entries[i].path});
      op._status = CatalogStatus::Succeeded;
      Finish(op);
      return;
    }
    // Injected failures are checked before anything is acquired, so there is nothing to undo here.
    // This also fails loads of assets already in memory.
    for (std::size_t i : op._entries)
      if (entries[i].failure) return Fail(op, *entries[i].failure);
    std::vector<std::pair<std::size_t, Handle<Object>>> got;
    try {
      for (std::size_t i : op._entries) got.emplace_back(i, Acquire(entries[i], true));
    } catch (const std::exception& e) {
      // The entry that threw took no hold, so dropping those in `got` restores the earlier counts.
      for (auto& [i, object] : got) Drop(entries[i]);
      return Fail(op, ExceptionEntryText(e));
    }
    // Set before the callbacks run, so one that releases this operation does give the holds back.
    // The callbacks may also add entries: the loop reads `got`, not the entry table, which could
    // move.
    op._holds = true;
    for (auto& entry : got) {
      const Handle<Object>& object = entry.second;
      op._objects.push_back(object);
      if (op._perObject) Guard(device->Log(), [&] { op._perObject(object); });
    }
    op._status = CatalogStatus::Succeeded;
    Finish(op);
  }

  // Creates the operation and picks when it completes. `missing` fails it inside the call;
  // location queries and loads whose entries are all in memory also complete there. An empty list
  // that is not `missing` succeeds at once with no objects.
  CatalogHandle Start(CatalogOperation::Kind kind, std::string debugName, std::vector<std::size_t> found,
                      std::function<void(Handle<Object>)> perObject, bool missing) {
    auto op = std::make_shared<CatalogOperation>();
    op->_kind = kind;
    op->_debugName = std::move(debugName);
    op->_entries = std::move(found);
    op->_perObject = std::move(perObject);
    op->_startFrame = device->Clock().FrameCount();
    if (missing) {
      Fail(*op, "Engine.InvalidKeyException: No location found for key '" + op->_debugName + "'");
      return op;
    }
    int frames = 0;
    bool immediate = kind == CatalogOperation::Kind::Locations;
    if (!immediate) {
      immediate = true;
      for (std::size_t i : op->_entries) {
        const Entry& e = entries[i];
        if (!e.InMemory()) immediate = false;
        // The slowest entry sets the delay for the whole operation. With a default of 1 and
        // entries set to 0 and 2, the frames are max(1, 2) = 2.
        frames = std::max(frames, e.latency > 0 ? e.latency : latency);
      }
    }
    if (immediate || frames <= 0) {
      Complete(*op);
      return op;
    }
    op->_dueFrame = op->_startFrame + frames;
    pending.push_back(op);
    return op;
  }

  void Step() {
    const auto frame = device->Clock().FrameCount();
    // Works on a copy, with the due operations already taken out of `pending`, because Complete
    // runs callbacks that may start or release operations and so change that list. Operations
    // started by a callback wait for a later step.
    auto due = pending;
    std::erase_if(pending, [frame](const CatalogHandle& op) { return frame >= op->_dueFrame; });
    for (auto& op : due) {
      // An earlier callback in this loop may have released this one; completing it now would take
      // holds that nobody gives back.
      if (op->_released) continue;
      if (frame >= op->_dueFrame) {
        Complete(*op);
      } else {
        // Queued operations have at least one frame of latency, so `total` is not zero. Started at
        // frame 10 and due at 12, frame 11 gives 1 / 2 = 0.5.
        const auto total = op->_dueFrame - op->_startFrame;
        op->_percent = static_cast<float>(frame - op->_startFrame) / static_cast<float>(total);
      }
    }
  }
};

void AssetCatalog::AddEntry(const std::string& key, const std::string& path,
                            std::vector<std::string> labels, std::string guid) {
  CatalogState::Entry entry;
  entry.key = key;
  entry.path = path.empty() ? key : path;
  entry.labels = std::move(labels);
  entry.guid = std::move(guid);
  CatalogState::Current().entries.push_back(std::move(entry));
}

// There is no path, so the entry's location has an empty InternalId.
void AssetCatalog::AddObject(const std::string& key, Handle<Object> object,
                             std::vector<std::string> labels, std::string guid) {
  CatalogState::Entry entry;
  entry.key = key;
  entry.labels = std::move(labels);
  entry.guid = std::move(guid);
  entry.fixed = true;
  entry.fixedObject = std::move(object);
  CatalogState::Current().entries.push_back(std::move(entry));
}

bool AssetCatalog::Contains(const CatalogKey& key) {
  return !CatalogState::Current().Match(key, false).empty();
}

CatalogHandle AssetCatalog::LoadAssetAsync(const CatalogKey& key) {
  auto& state = CatalogState::Current();
  auto found = state.Match(key, false);
  // Worked out before the call, since `found` is moved from in the argument list and the order of
  // evaluation there is not fixed.
  const bool missing = found.empty();
  return state.Start(CatalogOperation::Kind::One, key.ToString(), std::move(found), nullptr, missing);
}

CatalogHandle AssetCatalog::LoadAssetsAsync(const CatalogKey& keyOrLabel,
                                            std::function<void(Handle<Object>)> perObject) {
  auto& state = CatalogState::Current();
  auto found = state.Match(keyOrLabel, true);
  const bool missing = found.empty();
  return state.Start(CatalogOperation::Kind::All, keyOrLabel.ToString(), std::move(found),
                     std::move(perObject), missing);
}

CatalogHandle AssetCatalog::LoadResourceLocationsAsync(const CatalogKey& key) {
  auto& state = CatalogState::Current();
  // Passing false for `missing` makes an unknown key succeed with an empty list instead of
  // failing.
  return state.Start(CatalogOperation::Kind::Locations, key.ToString(), state.Match(key, true), nullptr,
                     false);
}

CatalogHandle AssetCatalog::LoadAssetsAsync(const std::vector<ResourceLocation>& locations,
                                            std::function<void(Handle<Object>)> perObject) {
  auto& state = CatalogState::Current();
  std::vector<std::size_t> found;
  bool missing = false;
  std::string name;
  // Locations are looked up again by PrimaryKey; InternalId is not used. One unknown key fails the
  // whole load, and with several the last is the one named. A location listed twice takes two
  // holds, and releasing the handle drops both.
  for (const auto& location : locations) {
    auto match = state.Match(CatalogKey(location.PrimaryKey), false);
    if (match.empty()) {
      missing = true;
      name = location.PrimaryKey;
    } else {
      found.push_back(match.front());
    }
  }
  return state.Start(CatalogOperation::Kind::FromLocations, missing ? name : std::string(),
                     std::move(found), std::move(perObject), missing);
}

void AssetCatalog::Release(const CatalogHandle& handle) {
  auto& state = CatalogState::Current();
  if (!handle || handle->_released) {
    state.device->Log().Write(LogType::Error, "Attempting to release an invalid operation handle.");
    return;
  }
  handle->_released = true;
  ++handle->_releaseCount;
  // Releasing a queued operation cancels it: it will not complete or run its callbacks.
  std::erase(state.pending, handle);
  if (handle->_holds) {
    handle->_holds = false;
    for (std::size_t i : handle->_entries) state.Drop(state.entries[i]);
  }
}

void AssetCatalog::Release(Object* object) {
  auto& state = CatalogState::Current();
  if (object) {
    for (auto& entry : state.entries) {
      const bool same = (entry.loaded && entry.loaded.Get() == object) ||
                        (entry.fixed && entry.fixedObject && entry.fixedObject.Get() == object);
      // An object may sit in several entries, so one without holds is passed over in favour of the
      // next that has some.
      if (same && entry.holds > 0) {
        state.Drop(entry);
        return;
      }
    }
  }
  state.device->Log().Write(LogType::Error,
                            "Attempting to release an object that the asset catalogue does not hold.");
}

void AssetCatalog::SetLatencyFrames(int frames) { CatalogState::Current().latency = std::max(0, frames); }

void AssetCatalog::SetLatencyFrames(const std::string& key, int frames) {
  // For a key, 0 means "use the catalogue's latency", so it cannot make one key immediate while
  // that is above 0. Unknown keys are ignored.
  if (auto* e = CatalogState::Current().FindKey(key)) e->latency = std::max(0, frames);
}

void AssetCatalog::SetAvailable(const std::string& key, bool available) {
  if (auto* e = CatalogState::Current().FindKey(key)) e->available = available;
}

void AssetCatalog::SetFailure(const std::string& key, std::optional<std::string> exceptionText) {
  if (auto* e = CatalogState::Current().FindKey(key)) e->failure = std::move(exceptionText);
}

int AssetCatalog::LoadCount(const std::string& key) {
  // Unknown keys count as 0, as do fixed entries, whose objects are not the catalogue's own
  // copies.
  auto* e = CatalogState::Current().FindKey(key);
  return e ? e->loads : 0;
}

int AssetCatalog::DestroyCount(const std::string& key) {
  auto* e = CatalogState::Current().FindKey(key);
  return e ? e->destroys : 0;
}

int AssetCatalog::HoldCount(const std::string& key) {
  auto* e = CatalogState::Current().FindKey(key);
  return e ? e->holds : 0;
}

std::string AssetCatalog::CatalogPath() {
  auto& state = CatalogState::Current();
  return state.sources.empty() ? std::string("(no catalogue file)") : state.sources;
}

SYSTEM_TYPE_REGISTRATION(RegisterAssetCatalogTypes, "Engine.AssetCatalog", module, RegisterEngineTypes) {
  module.Types<CatalogReference>();
}

}  // namespace Eng
