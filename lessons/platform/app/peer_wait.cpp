/*
 * Tracks what a device waits for and turns an overdue or failed wait into one check-connection
 * error. Each open wait shares an entry with its owner, while the device's slot holds only weak
 * references, oldest first. The first Open on a device hooks Check into its late update; Check
 * picks the oldest wait that is due, marks the others that go with it, logs, and then moves the
 * application to the error.
 */
#include "lessons/platform/app/peer_wait.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/app/error_game_state.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"

namespace Lessons {

struct PeerWait::Entry {
  std::string what;
  bool open = true;
  bool timed = false;
  bool fired = false;
  // The device's unscaled clock when the bound last started.
  std::int64_t since = 0;
  std::optional<std::string> failure;
};

namespace {

constexpr const char* kLogPrefix = "[PeerWait] ";

// The device's waits, oldest first, and whether its frame checks them.
struct PeerWaitSlot {
  std::vector<std::weak_ptr<PeerWait::Entry>> entries;
  // Set by the first Open, so later waits on the same device do not add a second hook.
  bool hooked = false;
};

void Purge(PeerWaitSlot& slot) {
  std::erase_if(slot.entries, [](const std::weak_ptr<PeerWait::Entry>& held) { return held.expired(); });
}

std::int64_t Now(Eng::Device& device) { return device.Clock().UnscaledNanos(); }

// The cast drops any fraction: 30.0 gives "30 s" and 2.9 would give "2 s".
std::string Seconds(double seconds) { return std::to_string(static_cast<long long>(seconds)) + " s"; }

}  // namespace

PeerWait::~PeerWait() { End(); }

// Moving empties the source, so its destructor finds no entry and cannot close the wait that now
// belongs here.
PeerWait::PeerWait(PeerWait&& other) noexcept : _entry(std::move(other._entry)) {}

PeerWait& PeerWait::operator=(PeerWait&& other) noexcept {
  if (this != &other) {
    End();
    _entry = std::move(other._entry);
  }
  return *this;
}

void PeerWait::Open(const std::string& what) {
  if (_entry && _entry->open) {
    _entry->what = what;
    return;
  }
  auto* device = Eng::Device::CurrentOrNull();
  if (!device) return;
  auto entry = std::make_shared<Entry>();
  entry->what = what;
  auto& slot = device->Slot<PeerWaitSlot>();
  Purge(slot);
  slot.entries.push_back(entry);
  if (!slot.hooked) {
    slot.hooked = true;
    device->AddPhaseHook(Eng::FramePhase::LateUpdate, [](Eng::Device& d) { Check(d); }, Eng::Device::kEngineLast);
  }
  _entry = std::move(entry);
}

void PeerWait::PeerMovedOn() { PeerMovedOn(What()); }

void PeerWait::PeerMovedOn(const std::string& what) {
  Open(what);
  auto* device = Eng::Device::CurrentOrNull();
  // A repeated signal may rename the wait but does not move its start: if the peer moved on at 5 s
  // and signals again at 20 s, the wait is still due at 35 s.
  if (!_entry || !device || _entry->timed) return;
  _entry->timed = true;
  _entry->since = Now(*device);
}

void PeerWait::Progress() {
  auto* device = Eng::Device::CurrentOrNull();
  if (_entry && _entry->open && _entry->timed && device) _entry->since = Now(*device);
}

void PeerWait::Fail(const std::string& reason) {
  if (!_entry || !_entry->open) Open(reason);
  // The first reason is kept; later ones are ignored until the wait is ended and opened again.
  if (_entry && !_entry->failure) _entry->failure = reason;
}

void PeerWait::End() {
  // Dropping the pointer alone is not enough: a walk over the waits may hold a locked copy of the
  // entry, and the flag tells it to skip this one.
  if (_entry) _entry->open = false;
  _entry.reset();
}

bool PeerWait::IsOpen() const { return _entry && _entry->open; }
bool PeerWait::IsTimed() const { return IsOpen() && _entry->timed; }
std::string PeerWait::What() const { return _entry ? _entry->what : std::string(); }

namespace {

template <class F>
void EachOpen(Eng::Device& device, F&& f) {
  auto* slot = device.FindSlot<PeerWaitSlot>();
  if (!slot) return;
  Purge(*slot);
  // Walks a copy of the list, so a callback that opens a wait, and thereby purges or grows the
  // slot's list, cannot invalidate the loop.
  for (const auto& held : std::vector<std::weak_ptr<PeerWait::Entry>>(slot->entries))
    if (auto entry = held.lock(); entry && entry->open) f(*entry);
}

}  // namespace

std::vector<std::string> PeerWait::OpenWaits() {
  std::vector<std::string> names;
  auto* device = Eng::Device::CurrentOrNull();
  if (!device) return names;
  EachOpen(*device, [&](const Entry& entry) {
    names.push_back(entry.timed ? entry.what + " (the peer has moved on)" : entry.what);
  });
  return names;
}

std::string PeerWait::Describe() {
  std::string text;
  for (const auto& name : OpenWaits()) text += (text.empty() ? "" : "; ") + name;
  return text;
}

void PeerWait::Check(Eng::Device& device) {
  const std::int64_t now = Now(device);
  // The 30.0 s become 30,000,000,000 ns, and the comparison below is >=, so a wait fails on the
  // very frame that reaches the bound.
  const std::int64_t bound = Eng::DeviceClock::ToNanos(kBoundSeconds);
  std::optional<std::string> detail;
  EachOpen(device, [&](const Entry& entry) {
    if (detail || entry.fired) return;
    if (entry.failure) detail = *entry.failure;
    else if (entry.timed && now - entry.since >= bound) detail = "Waited " + Seconds(kBoundSeconds) + " for " + entry.what;
  });
  if (!detail) return;
  // One failure, one error: every wait that could fail now goes with it.
  EachOpen(device, [](Entry& entry) {
    // Includes timed waits that are not yet due: if one wait reaches 30 s while another has run
    // for 10 s, both are marked. The mark is never cleared on an entry, so only a newly opened
    // wait can raise an error again.
    if (entry.timed || entry.failure) entry.fired = true;
  });
  Eng::Debug::LogWarning(kLogPrefix + *detail + "; the lesson cannot go on in step");
  Eng::Guard(device.Log(), [&] {
    // The waits are already marked and the warning logged by now, so keeping an error that is on
    // show does not lead to another attempt on the next frame.
    if (std::dynamic_pointer_cast<States::ErrorGameState>(AppController::SMachine().State())) return;
    if (!AppController::Instance()) return;
    AppController::ToCheckConnectionErrorState(*detail);
  });
}

}  // namespace Lessons
