#pragma once
// Alignments of rich-text labels and of UI layout groups, with the engine's
// numbers: a rich-text alignment is a horizontal bit (left 1, center 2,
// right 4, justified 8, flush 16, geometry center 32) plus a vertical one
// (top 256, middle 512, bottom 1024, baseline 2048, midline 4096,
// capline 8192).
namespace Eng {

enum class TextAlignmentOptions {
  TopLeft = 257, Top = 258, TopRight = 260, TopJustified = 264, TopFlush = 272, TopGeoAligned = 288,
  Left = 513, Center = 514, Right = 516, Justified = 520, Flush = 528, CenterGeoAligned = 544,
  BottomLeft = 1025, Bottom = 1026, BottomRight = 1028, BottomJustified = 1032, BottomFlush = 1040,
  BottomGeoAligned = 1056,
  BaselineLeft = 2049, Baseline = 2050, BaselineRight = 2052, BaselineJustified = 2056, BaselineFlush = 2064,
  BaselineGeoAligned = 2080,
  MidlineLeft = 4097, Midline = 4098, MidlineRight = 4100, MidlineJustified = 4104, MidlineFlush = 4112,
  MidlineGeoAligned = 4128,
  CaplineLeft = 8193, Capline = 8194, CaplineRight = 8196, CaplineJustified = 8200, CaplineFlush = 8208,
  CaplineGeoAligned = 8224,
  Converted = 65535,
};

// Where a layout group places its children inside its rect.
enum class TextAnchor {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

}  // namespace Eng
