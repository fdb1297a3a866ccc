#pragma once
// Margins in pixels: the padding of layout groups and the margins, padding
// and borders of immediate-mode GUI styles.
#include "platform/runtime/type_registry.h"

namespace Eng {

struct RectOffset {
  SYSTEM_STRUCT(RectOffset, "Engine.RectOffset")

 public:
  static void Describe(auto& t) {
    t.Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
  }

  int left = 0, right = 0, top = 0, bottom = 0;
  int Horizontal() const { return left + right; }
  int Vertical() const { return top + bottom; }
  friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

}  // namespace Eng
