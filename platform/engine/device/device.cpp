/*
 * Builds, steps and tears down a device, which owns the clock, log, random sources, content index,
 * typed slots and phase hooks that other code reaches through the thread's current device.
 * StepFrame walks the phases in order and runs their hooks, repeating the fixed-step hooks while
 * the clock owes whole steps. The other run methods are loops around StepFrame that differ in when
 * they stop. On destruction Quitting is raised first, then the slots go, newest first, with the
 * device still current.
 */
#include "platform/engine/device/device.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <system_error>
#include <thread>

#include <unistd.h>

#include "platform/engine/assets/content_pack.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

namespace {
std::atomic<std::uint64_t> g_folderCounter{0};

std::filesystem::path FreshFolder(const std::string& name) {
  std::error_code ec;
  auto base = std::filesystem::temp_directory_path(ec);
  if (ec) base = ".";
  for (;;) {
    auto candidate =
        base / ("device-" + name + "-" + std::to_string(::getpid()) + "-" +
                std::to_string(g_folderCounter.fetch_add(1)));
    // A false result without an error means the folder already exists, perhaps left by an earlier
    // process with the same id; the loop then tries the next counter value.
    if (std::filesystem::create_directories(candidate, ec)) return candidate;
    if (ec) throw System::IOException("Cannot create the persistent data folder " +
                                      candidate.string() + ": " + ec.message());
  }
}
}  // namespace

std::filesystem::path Device::DefaultContentPath() {
  // A non-empty value is used as it stands, without checking that the folder exists.
  if (const char* env = std::getenv("PROJECT_CONTENT_DIR"); env && *env) return env;
  std::error_code ec;
  auto local = std::filesystem::current_path(ec) / "content";
  if (std::filesystem::is_directory(local, ec)) return local;
#ifdef PROJECT_SOURCE_CONTENT_DIR
  if (std::filesystem::path built(PROJECT_SOURCE_CONTENT_DIR); std::filesystem::is_directory(built, ec))
    return built;
#endif
  return local;
}

// The options are declared as the first member, so they are in place before the members that read
// them. The XOR gives the visual generator a different seed from the id generator, though both
// start from idSeed.
Device::Device(DeviceOptions options)
    : _options(std::move(options)),
      _log(_options.name),
      _defaultRandom(std::make_shared<XoshiroRandom>(_options.randomSeed)),
      _random(_defaultRandom),
      _idRandom(static_cast<std::int32_t>(_options.idSeed)),
      _visualRandom(static_cast<std::int32_t>(_options.idSeed ^ 0x5bd1e995u)) {
  _clock.SetFrameDelta(_options.frameDelta);
  _log.SetEcho(_options.echoLog);
  _log.SetFrameSource([this] { return _clock.FrameCount(); });
  _contentPack = _options.contentPack;
  if (_contentPack) {
    // Paths are compared as text, not by asking the disk, so two spellings of one folder count as
    // different.
    if (!_options.contentPath.empty() && _options.contentPath != _contentPack->Root())
      throw System::ArgumentException("The content pack of " + _contentPack->Root().string() +
                                      " is not the content folder " + _options.contentPath.string() + ".");
    _contentPath = _contentPack->Root();
  } else {
    _contentPath = _options.contentPath.empty() ? DefaultContentPath() : _options.contentPath;
    _contentPack = std::make_shared<const ContentPack>(_contentPath);
  }
  if (_options.persistentDataPath.empty()) {
    _persistentDataPath = FreshFolder(_options.name);
    _ownsPersistentPath = true;
  } else {
    _persistentDataPath = _options.persistentDataPath;
    std::error_code ec;
    std::filesystem::create_directories(_persistentDataPath, ec);
  }
}

std::size_t Device::NextSlotKey() {
  static std::atomic<std::size_t> next{0};
  // Relaxed order is enough, because only the uniqueness of the number matters.
  return next.fetch_add(1, std::memory_order_relaxed);
}

Device::~Device() {
  // Quitting handlers and slot destructors may call Device::Current(), so the device must be
  // current here.
  Scope scope(*this);
  try {
    // An exception leaving a destructor would end the process, so it is dropped and the clean-up
    // goes on.
    Quitting.Raise();
  } catch (...) {
  }
  // A slot's destructor may look up other slots (FindSlot): the index stops
  // naming a slot before the slot goes.
  while (!_slots.empty()) {
    auto slot = std::move(_slots.back());
    // The entry leaves the list before its holder is destroyed. A slot that a destructor creates
    // is then pushed on the same list, and a later pass destroys it.
    _slots.pop_back();
    _slotByKey[slot.key] = nullptr;
    slot.holder.reset();
  }
  _slotByKey.clear();
  if (_ownsPersistentPath) {
    std::error_code ec;
    std::filesystem::remove_all(_persistentDataPath, ec);
    std::filesystem::remove_all(_persistentDataPath.string() + "-cache", ec);
  }
}

void Device::ThrowNoCurrentDevice() {
  throw System::InvalidOperationException("No device is current on this thread.");
}

// Keeping the previous device lets scopes nest; they must end on the same thread in reverse order.
Device::Scope::Scope(Device& device) : _previous(t_current) { t_current = &device; }
Device::Scope::~Scope() { t_current = _previous; }

int Device::AddPhaseHook(FramePhase phase, PhaseHook hook, int order) {
  int id = _nextHookId++;
  auto& current = _hooks[static_cast<int>(phase)];
  auto list = current ? std::make_shared<std::vector<Hook>>(*current)
                      : std::make_shared<std::vector<Hook>>();
  // Finds the place after equal keys, which keeps the order of adding: with orders 0, 0 and 1000
  // present, a new 0 goes to index 2.
  auto at = std::upper_bound(list->begin(), list->end(), order,
                             [](int o, const Hook& h) { return o < h.order; });
  list->insert(at, Hook{id, order, std::move(hook)});
  current = std::move(list);
  return id;
}

void Device::RemovePhaseHook(int id) {
  for (auto& current : _hooks) {
    if (!current) continue;
    for (auto it = current->begin(); it != current->end(); ++it) {
      if (it->id == id) {
        auto list = std::make_shared<std::vector<Hook>>(*current);
        list->erase(list->begin() + (it - current->begin()));
        current = std::move(list);
        return;
      }
    }
  }
}

void Device::StepFrame() {
  Scope scope(*this);
  _inFrame = true;
  for (int p = 0; p < static_cast<int>(FramePhase::Count); ++p) {
    _phase = static_cast<FramePhase>(p);
    if (_phase == FramePhase::FrameBegin) _clock.BeginFrame();
    if (_phase == FramePhase::FixedSteps) {
      // Scaled time owed to fixed steps was added at frame begin; each step
      // advances the fixed time first, then runs the phase's hooks.
      const auto fixed = _clock.FixedDeltaNanos();
      // With a 20 ms step and 50 ms owed, this runs two steps and leaves 10 ms for later frames. A
      // step of zero would never use up the time, so it runs none.
      while (fixed > 0 && _clock.FixedAccumulator() >= fixed) {
        _clock.FixedAccumulator() -= fixed;
        _clock.EnterFixedStep();
        _clock.AdvanceFixedTime();
        RunHooks(p);
        _clock.LeaveFixedStep();
      }
      // The hooks already ran inside the loop; falling through would run them once more outside a
      // fixed step.
      continue;
    }
    RunHooks(p);
  }
  _phase = FramePhase::FrameBegin;
  _inFrame = false;
}

void Device::RunHooks(int phase) {
  // A hook may add or remove hooks: that makes a new list, and this pass
  // walks the one it began with.
  const auto hooks = _hooks[phase];
  if (!hooks) return;
  // A hook removed by an earlier one in this pass therefore still runs this time, and an added one
  // waits for the next pass.
  for (auto& hook : *hooks) Guard(_log, [&] { hook.fn(*this); });
}

void Device::StepFrames(int count) {
  for (int i = 0; i < count; ++i) StepFrame();
}

void Device::Advance(double seconds) {
  // Whole frames can overshoot: with 20 ms frames, advancing by 0.05 s takes three frames and ends
  // at 60 ms.
  const auto target = _clock.UnscaledNanos() + DeviceClock::ToNanos(seconds);
  while (_clock.UnscaledNanos() < target) StepFrame();
}

int Device::RunRealTime(const std::function<bool()>& until, int maxFrames) {
  _clock.SetRealTime(true);
  const int fps = _clock.TargetFrameRate() > 0 ? _clock.TargetFrameRate() : 60;
  const auto period = std::chrono::nanoseconds(DeviceClock::kNanosPerSecond / fps);
  auto next = std::chrono::steady_clock::now();
  int frames = 0;
  while (maxFrames < 0 || frames < maxFrames) {
    {
      // This scope covers only the predicate, since StepFrame enters its own.
      Scope scope(*this);
      if (until && until()) break;
    }
    StepFrame();
    ++frames;
    // Counted from the previous deadline, not from now, so a late frame shortens the following
    // sleeps and the average rate holds.
    next += period;
    std::this_thread::sleep_until(next);
  }
  return frames;
}

bool Device::RunUntil(const std::function<bool()>& predicate, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    {
      Scope scope(*this);
      if (predicate()) return true;
    }
    StepFrame();
  }
  // The last frame may have fulfilled the predicate, so it is tested once more; with maxFrames 0
  // this is the only test.
  Scope scope(*this);
  return predicate();
}

}  // namespace Eng
