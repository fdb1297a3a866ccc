#pragma once
// The asset catalogue: assets addressed by a key, a label or a catalogue
// reference (a guid set in content), loaded asynchronously through operation
// handles and released by handle or by object. One catalogue per device.
//
// Entries come from every "*.catalog.json" file under the content folder
// (read on first use, in path order; a sub-folder holding a "project.json"
// is another application's content root and is skipped) and from code
// (AddEntry, AddObject):
//   {"entries": [{"key": "ClassroomLevelView", "path": "Classroom/LevelView",
//                 "labels": ["Classroom"], "guid": "5f0c..."}]}
// "path" is a resource path (default: the key). A catalogue file that cannot
// be read is logged as an error and ignored.
//
// Loading: each entry's object is loaded from its content file when first
// asked for (its own copy: not the one Resources::Load gives), kept while
// handles or object loads hold it, and destroyed when the last one is
// released (it then reads as dead). An operation whose assets are all in
// memory already (or marked available) completes inside the start call;
// others complete at the frame begin `latency` frames later (default 1),
// their percent complete stepping up evenly before that. A key that names
// nothing fails with "Engine.InvalidKeyException: No location found for key
// '<key>'"; failures can be injected per key. Keys and labels are compared
// ordinally.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/scene/object.h"
#include "platform/engine/scene/routine.h"
#include "platform/runtime/described.h"

namespace Eng {

// A serialised pointer to a catalogue asset (a content field: a nested
// object {"m_AssetGUID": "..."}). Its run-time key is one shared key object
// per reference: two references match only when they are the same reference
// (or share the key object), never by equal texts.
class CatalogReference {
  SYSTEM_CLASS(CatalogReference, "Engine.CatalogReference", System::Object)
  static void Describe(auto& t) { t.Field("m_AssetGUID", &CatalogReference::m_AssetGUID); }

 public:
  CatalogReference() = default;
  explicit CatalogReference(std::string guid) : m_AssetGUID(std::move(guid)) {}
  virtual ~CatalogReference() = default;

  const std::string& AssetGUID() const { return m_AssetGUID; }
  const std::shared_ptr<const std::string>& RuntimeKey() const;
  bool RuntimeKeyIsValid() const { return !m_AssetGUID.empty(); }

  std::string m_AssetGUID;

 private:
  mutable std::shared_ptr<const std::string> _runtimeKey;
};

// What an operation is asked for: a text (key or label), a reference, or
// nothing (which names no asset).
class CatalogKey {
 public:
  CatalogKey() = default;
  CatalogKey(std::string text) : _text(std::move(text)), _isText(true) {}  // NOLINT
  CatalogKey(const char* text) : _text(text ? text : ""), _isText(text != nullptr) {}  // NOLINT
  CatalogKey(std::shared_ptr<CatalogReference> reference)  // NOLINT
      : _reference(std::move(reference)) {}

  bool IsText() const { return _isText; }
  const std::string& Text() const { return _text; }
  bool IsReference() const { return _reference != nullptr; }
  const std::shared_ptr<CatalogReference>& Reference() const { return _reference; }
  bool IsNone() const { return !_isText && !_reference; }
  // The text, the reference's guid, or "".
  std::string ToString() const;

 private:
  std::string _text;
  bool _isText = false;
  std::shared_ptr<CatalogReference> _reference;
};

struct ResourceLocation {
  std::string PrimaryKey;    // the entry's key
  std::string InternalId;    // its resource path
};

enum class CatalogStatus { None = 0, Succeeded = 1, Failed = 2 };

// One catalogue operation.
class CatalogOperation {
 public:
  bool IsDone() const { return _done; }
  float PercentComplete() const { return _done ? 1.0f : _percent; }
  CatalogStatus Status() const { return _status; }
  // The failure's full text ("<type>: <message>"); none unless failed.
  const std::optional<std::string>& OperationException() const { return _exception; }
  // A single-asset load's object.
  Handle<Object> Result() const { return _objects.empty() ? Handle<Object>() : _objects.front(); }
  // The objects of a load of all assets, in catalogue order.
  const std::vector<Handle<Object>>& Results() const { return _objects; }
  const std::vector<ResourceLocation>& Locations() const { return _locations; }
  // False once released.
  bool IsValid() const { return !_released; }
  int ReleaseCount() const { return _releaseCount; }
  // The key text the operation was started with (for logs).
  const std::string& DebugName() const { return _debugName; }
  operator Wait() const;  // NOLINT: awaitable by design

 private:
  friend struct AssetCatalog;
  friend struct CatalogState;
  enum class Kind { One, All, Locations, FromLocations };
  Kind _kind = Kind::One;
  std::string _debugName;
  std::vector<std::size_t> _entries;  // entry indices
  std::function<void(Handle<Object>)> _perObject;
  std::int64_t _startFrame = 0;
  std::int64_t _dueFrame = 0;
  bool _done = false;
  float _percent = 0;
  CatalogStatus _status = CatalogStatus::None;
  std::optional<std::string> _exception;
  std::vector<Handle<Object>> _objects;
  std::vector<ResourceLocation> _locations;
  bool _holds = false;  // its objects count as held
  bool _released = false;
  int _releaseCount = 0;
  std::shared_ptr<bool> _doneFlag = std::make_shared<bool>(false);
};
using CatalogHandle = std::shared_ptr<CatalogOperation>;

// Registers CatalogReference (module "Engine.AssetCatalog").
void RegisterAssetCatalogTypes();

struct AssetCatalog {
  // --- entries ---
  static void AddEntry(const std::string& key, const std::string& path,
                       std::vector<std::string> labels = {}, std::string guid = {});
  // An object made by code (never destroyed by the catalogue).
  static void AddObject(const std::string& key, Handle<Object> object,
                        std::vector<std::string> labels = {}, std::string guid = {});
  static bool Contains(const CatalogKey& key);

  // --- operations ---
  // The first entry whose key, label or guid matches.
  static CatalogHandle LoadAssetAsync(const CatalogKey& key);
  // Every entry that matches, in catalogue order; the callback gets each
  // object as it loads (before the operation completes).
  static CatalogHandle LoadAssetsAsync(const CatalogKey& keyOrLabel,
                                       std::function<void(Handle<Object>)> perObject);
  // Succeeds with the matching entries' locations (none for an unknown key).
  static CatalogHandle LoadResourceLocationsAsync(const CatalogKey& key);
  static CatalogHandle LoadAssetsAsync(const std::vector<ResourceLocation>& locations,
                                       std::function<void(Handle<Object>)> perObject);
  // Lets go of what the operation holds; a second release logs the error
  // "Attempting to release an invalid operation handle." and does nothing.
  static void Release(const CatalogHandle& handle);
  // Lets go of one hold of a loaded object (one load of it).
  static void Release(Object* object);

  // --- for tests ---
  static void SetLatencyFrames(int frames);
  static void SetLatencyFrames(const std::string& key, int frames);
  // The asset counts as in memory: its loads complete inside the start call.
  static void SetAvailable(const std::string& key, bool available = true);
  // Loads that reach the key fail with this text (none: succeed again).
  static void SetFailure(const std::string& key, std::optional<std::string> exceptionText);
  // How often the entry's object was loaded from content and destroyed, and
  // how many holds it has now.
  static int LoadCount(const std::string& key);
  static int DestroyCount(const std::string& key);
  static int HoldCount(const std::string& key);
  // A debug text naming where the catalogue came from.
  static std::string CatalogPath();
};

}  // namespace Eng
