#pragma once
// The state digest of the activity each device judged at every accept of an
// online classroom lesson, in accept order (per device). The playing device
// records it as its accept is handled, a watching device once it has
// applied the input read so far, right before it judges its own copy; the
// lesson demo and the online activity tests compare the two devices' lists.
#include <cstdint>
#include <string>
#include <vector>

#include "lessons/platform/sync/state_digest.h"

namespace Dedoreruz::Classroom {

struct AcceptDigest {
  // The activity's class and the device's frame at the accept.
  std::string Activity;
  std::int64_t Frame = 0;
  StateDigest Digest;
};

class AcceptDigests {
 public:
  // The current device's list.
  static std::vector<AcceptDigest>& Current();
  static void Record(AcceptDigest digest) { Current().push_back(std::move(digest)); }
};

}  // namespace Dedoreruz::Classroom
