#pragma once
// What a device of a live lesson waits for from its peers, and the one bound
// on such a wait: nothing hangs in silence.
//
// A wait is open while its PeerWait lives (or until End) and names what the
// device waits for ("the pupil's loaded signal"). It is untimed while the
// peer may simply be slow (a child thinking, a teacher talking, a long
// download). Once the peer has demonstrably moved on (PeerMovedOn: its
// completion arrived and this device's copy has not completed, its frames
// wait for a reset this device has not made, the master has ended turns
// this device still plays), the bound runs: when this device makes no
// progress on the wait (Progress) for kBoundSeconds of its own unscaled
// clock, the wait has failed. A wait can also fail at once (Fail: what it
// waits for can no longer come, e.g. frames had to be dropped).
//
// A failure ends the lesson in the check-connection error (the existing
// error state; its button runs the connect command) with the detail
// "Waited 30 s for <what>" (or the failure's reason), raised from the
// device's frame (never from inside the call that noticed it) and logged
// once under "[PeerWait]". Every timed wait open at that moment fails with
// it, so one failure is one error; a device that already shows an error
// keeps it. What the device recorded before (its results, its level
// records) stays as it was.
//
// Per device: the waits live in a device slot and are checked once a frame
// (late in the frame), so devices stepped on a fixed time step time out on
// the frame the bound says.
#include <memory>
#include <string>
#include <vector>

namespace Eng {
class Device;
}

namespace Lessons {

class PeerWait {
 public:
  static constexpr double kBoundSeconds = 30.0;

  PeerWait() = default;
  ~PeerWait();
  PeerWait(const PeerWait&) = delete;
  PeerWait& operator=(const PeerWait&) = delete;
  PeerWait(PeerWait&& other) noexcept;
  PeerWait& operator=(PeerWait&& other) noexcept;

  // Opens the wait on the current device, untimed; an open wait is renamed
  // (its bound, when it runs, goes on). Nothing without a current device.
  void Open(const std::string& what);
  // The peer has moved on: the bound starts now, unless it already runs
  // (the wait is opened first, when it is not, with `what`; a name given
  // renames it).
  void PeerMovedOn();
  void PeerMovedOn(const std::string& what);
  // This device has got on with what it waits for: a running bound starts
  // again.
  void Progress();
  // What the wait waits for can no longer come: it fails at this device's
  // next check, with the reason as the error's detail.
  void Fail(const std::string& reason);
  void End();

  bool IsOpen() const;
  // The peer has moved on (the bound runs).
  bool IsTimed() const;
  std::string What() const;

  // The current device's open waits, oldest first: each one's name, " (the
  // peer has moved on)" after a timed one. Empty without a device.
  static std::vector<std::string> OpenWaits();
  // The same joined with "; " ("" when none), for a hang report.
  static std::string Describe();
  // Checks the device's waits now (the device's frame does it by itself
  // late in each frame).
  static void Check(Eng::Device& device);

  // What a wait keeps (kept by the device's list while the wait is open).
  struct Entry;

 private:
  std::shared_ptr<Entry> _entry;
};

}  // namespace Lessons
