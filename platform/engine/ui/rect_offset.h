#pragma once
// Margins in pixels: the padding of layout groups and the margins, padding
// and borders of immediate-mode GUI styles.
namespace Eng {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int Horizontal() const { return left + right; }
  int Vertical() const { return top + bottom; }
  friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

}  // namespace Eng
