#pragma once
// The visibility phases of something that fades or slides in and out.
#include <cstdint>

namespace Quarn {

enum class ShowState : std::int32_t { Hidden = 0, Showing = 1, Showed = 2, Hiding = 3 };

}  // namespace Quarn
