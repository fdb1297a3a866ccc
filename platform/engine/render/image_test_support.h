#pragma once
// Test helpers: the bytes of small image files (the headers a reader looks
// at, with no real pixel data after them).
#include <cstdint>
#include <string>
#include <vector>

namespace Eng::Testing {

using ImageBytes = std::vector<std::uint8_t>;

inline void PushBigEndian(ImageBytes& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The signature, an IHDR chunk of the size (8-bit RGBA) and an IEND chunk
// (checksums zero: nothing here checks them).
inline ImageBytes PngFile(std::uint32_t width, std::uint32_t height) {
  ImageBytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  PushBigEndian(out, 13, 4);
  out.insert(out.end(), {'I', 'H', 'D', 'R'});
  PushBigEndian(out, width, 4);
  PushBigEndian(out, height, 4);
  out.insert(out.end(), {8, 6, 0, 0, 0});
  PushBigEndian(out, 0, 4);
  PushBigEndian(out, 0, 4);
  out.insert(out.end(), {'I', 'E', 'N', 'D'});
  PushBigEndian(out, 0, 4);
  return out;
}

// Start of image, a JFIF segment, a start-of-frame segment of the kind
// (0xC0 baseline, 0xC2 progressive) and size, end of image.
inline ImageBytes JpegFile(std::uint16_t width, std::uint16_t height, std::uint8_t frame = 0xC0) {
  ImageBytes out = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  out.insert(out.end(), {0xFF, frame, 0x00, 0x11, 8});
  PushBigEndian(out, height, 2);
  PushBigEndian(out, width, 2);
  out.insert(out.end(), {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

inline std::string AsText(const ImageBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace Eng::Testing
