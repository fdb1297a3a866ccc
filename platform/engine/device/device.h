#pragma once
// One participant of a lesson: everything the engine and the application keep
// "process-wide" belongs to a Device, so that a teacher's device and pupils'
// devices can run side by side in one process (one thread each, or all on
// one thread). Code reaches the device it runs on through Device::Current(),
// a thread-local pointer set while the device steps or is entered by a Scope.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/device/engine_log.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/device/engine_time.h"

namespace Eng {

class ContentPack;

// The fixed phases of one device frame, in the order they run.
enum class FramePhase {
  FrameBegin = 0,   // clocks advance, due asynchronous operations complete
  Input,            // injected input applied, pointer events raised
  Dispatch,         // main-thread queue, then inbound room-service messages
  Start,            // on-start of components not started yet
  FixedSteps,       // fixed-step callbacks and physics
  Update,           // per-frame updates, then tweens, then animators
  Routines,         // routines whose wait is over
  SerializationTick,// the room service's per-tick writes
  LateUpdate,       // late updates
  EndOfFrame,       // layout, then routines waiting for the end of the frame
  Destroy,          // deferred destruction sweep
  Flush,            // outgoing room-service messages handed to the transport
  Count
};

struct DeviceOptions {
  std::string name = "device";
  std::int32_t randomSeed = 0;
  std::uint64_t idSeed = 1;          // GUIDs, player names (never the shared generator)
  double frameDelta = 1.0 / 60.0;
  std::filesystem::path persistentDataPath;  // empty: a fresh folder under the temp dir
  // Read-only content (templates, scenes, data assets). Empty: $PROJECT_CONTENT_DIR
  // when set, else "content" under the working directory when it exists, else
  // the source tree's content folder this build was made from.
  std::filesystem::path contentPath;
  // The index of that content, shared with the other devices that read the
  // same folder (its root is the content folder when contentPath is empty,
  // and must be it otherwise). None: the device makes its own.
  std::shared_ptr<const ContentPack> contentPack;
  bool echoLog = false;
};

class Device {
 public:
  explicit Device(DeviceOptions options = {});
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // The device the calling thread is working for. Throws when there is none.
  // (Read at every update, tween step and routine step: inline.)
  static Device& Current() {
    if (!t_current) ThrowNoCurrentDevice();
    return *t_current;
  }
  static Device* CurrentOrNull() noexcept { return t_current; }

  // Makes a device current on this thread for the scope's lifetime.
  class Scope {
   public:
    explicit Scope(Device& device);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Device* _previous;
  };

  const std::string& Name() const { return _options.name; }
  const DeviceOptions& Options() const { return _options; }

  LogSink& Log() { return _log; }
  DeviceClock& Clock() { return _clock; }
  // The shared engine generator (seeded alike on every device of a lesson).
  IRandomSource& Random() { return *_random; }
  // Replaces the shared generator (scripted or recording sources in tests).
  void SetRandomSource(std::shared_ptr<IRandomSource> source) { _random = std::move(source); }
  XoshiroRandom& DefaultRandom() { return *_defaultRandom; }
  // Device-local sources that never touch the shared generator.
  XoshiroRandom& IdRandom() { return _idRandom; }
  XoshiroRandom& VisualRandom() { return _visualRandom; }

  const std::filesystem::path& PersistentDataPath() const { return _persistentDataPath; }
  // The persistent data folder is the device's own fresh temporary one
  // (options named none): it goes, with its "-cache" sibling, when the
  // device does.
  bool PersistentDataIsTemporary() const { return _ownsPersistentPath; }
  const std::filesystem::path& ContentPath() const { return _contentPath; }
  // The index of the content folder (content_pack.h).
  const ContentPack& Pack() const { return *_contentPack; }
  // The content folder of a device whose options name none:
  // $PROJECT_CONTENT_DIR when set, else "content" under the working
  // directory when it exists, else the source tree's content folder this
  // build was made from (so a test run from anywhere in the build tree finds
  // it), else "content" under the working directory.
  static std::filesystem::path DefaultContentPath();
  std::string& Clipboard() { return _clipboard; }

  int NextInstanceId() { return ++_lastInstanceId; }

  // Per-device typed slots: "static" state of the application lives here.
  // Created on first use, destroyed with the device in reverse creation order.
  template <class T>
  T& Slot() {
    const std::size_t key = SlotKey<T>();
    if (key < _slotByKey.size() && _slotByKey[key]) return *static_cast<T*>(_slotByKey[key]);
    // T's constructor may make other slots first: they go before it.
    auto holder = std::make_unique<SlotHolder<T>>();
    T* value = &holder->value;
    if (key >= _slotByKey.size()) _slotByKey.resize(key + 1, nullptr);
    _slotByKey[key] = value;
    _slots.push_back({key, std::move(holder)});
    return *value;
  }
  template <class T>
  T* FindSlot() {
    const std::size_t key = SlotKey<T>();
    return key < _slotByKey.size() ? static_cast<T*>(_slotByKey[key]) : nullptr;
  }

  // Libraries hook their work into the frame phases; hooks of one phase run
  // by ascending order key, and in the order they were added within one key.
  // The scene's own work uses kEngineFirst (updates before tweens and
  // animators) and kEngineLast (end-of-frame routines after layout).
  // FixedSteps hooks run once per fixed step (zero or more times a frame),
  // with the clock inside its fixed step.
  using PhaseHook = std::function<void(Device&)>;
  static constexpr int kEngineFirst = -1000;
  static constexpr int kEngineLast = 1000;
  int AddPhaseHook(FramePhase phase, PhaseHook hook, int order = 0);
  void RemovePhaseHook(int id);

  // Runs one frame (makes this device current while it runs).
  void StepFrame();
  void StepFrames(int count);
  // Runs whole frames until the unscaled clock has advanced by at least `seconds`.
  void Advance(double seconds);
  // Steps until the predicate holds; false when maxFrames pass first.
  bool RunUntil(const std::function<bool()>& predicate, int maxFrames);
  // Real-time mode (demos over loopback): frame deltas come from a steady
  // clock and frames are paced at the clock's target frame rate (60 when
  // none is set). Runs until the predicate holds or maxFrames frames ran
  // (no limit when negative); returns the frames run. Only this mode may
  // differ between runs.
  int RunRealTime(const std::function<bool()>& until, int maxFrames = -1);
  FramePhase CurrentPhase() const { return _phase; }
  bool InFrame() const { return _inFrame; }

  // Called when the device shuts down (before its slots are destroyed).
  System::Event<> Quitting;

 private:
  struct SlotBase {
    virtual ~SlotBase() = default;
  };
  template <class T>
  struct SlotHolder final : SlotBase {
    T value{};
  };
  struct OwnedSlot {
    std::size_t key;
    std::unique_ptr<SlotBase> holder;
  };
  // Each slot type's place in _slotByKey, the same on every device: given
  // out once per type and process, in the order the types are first asked
  // for (an immutable table once made), so finding a slot is one index.
  static std::size_t NextSlotKey();
  template <class T>
  static std::size_t SlotKey() {
    static const std::size_t key = NextSlotKey();
    return key;
  }
  struct Hook {
    int id;
    int order;
    PhaseHook fn;
  };
  void RunHooks(int phase);
  [[noreturn]] static void ThrowNoCurrentDevice();

  // The device current on this thread (set by Scope).
  static inline thread_local Device* t_current = nullptr;

  DeviceOptions _options;
  LogSink _log;
  DeviceClock _clock;
  std::shared_ptr<XoshiroRandom> _defaultRandom;
  std::shared_ptr<IRandomSource> _random;
  XoshiroRandom _idRandom;
  XoshiroRandom _visualRandom;
  std::filesystem::path _persistentDataPath;
  std::filesystem::path _contentPath;
  std::shared_ptr<const ContentPack> _contentPack;
  bool _ownsPersistentPath = false;
  std::string _clipboard;
  int _lastInstanceId = 0;
  std::vector<OwnedSlot> _slots;  // creation order
  std::vector<void*> _slotByKey;  // by SlotKey; null: none yet
  // Each phase's hooks in run order. A list is never changed in place: adding
  // or removing a hook makes a new one, so a phase that is running keeps
  // walking the list it began with (no copy per phase when nothing changed).
  std::shared_ptr<const std::vector<Hook>> _hooks[static_cast<int>(FramePhase::Count)];
  int _nextHookId = 1;
  FramePhase _phase = FramePhase::FrameBegin;
  bool _inFrame = false;
};

}  // namespace Eng
