/*
 * Keeps the list of accept digests in a slot of the current device, so devices do not share one.
 */
#include "lessons/games/classroom/online/accept_digests.h"

#include "platform/engine/device/device.h"

namespace Dedoreruz::Classroom {

namespace {
struct AcceptDigestLog {
  std::vector<AcceptDigest> digests;
};
}  // namespace

std::vector<AcceptDigest>& AcceptDigests::Current() { return Eng::Device::Current().Slot<AcceptDigestLog>().digests; }

}  // namespace Dedoreruz::Classroom
