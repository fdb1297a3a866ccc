// The body of a texture request's answer (an image from a server), read as
// the request reads it: the size from the PNG or JPEG header, then a
// texture of that size with the file's bytes, decoded into pixels when it
// is a PNG that decodes.
//
// Properties:
// - a texture comes exactly when the header names a size, and has that size;
// - a readable texture holds width x height pixels, and its colours read at
//   any texture coordinates, finite or not;
// - a texture that is not readable refuses its pixels with the documented
//   InvalidOperationException, nothing else;
// - nothing escapes, nothing reads out of bounds, and nothing is allocated
//   beyond what the bytes could hold (run with -malloc_limit_mb=256: a
//   4096-byte PNG inflates to 4.2 MB at most).
//
// One device for the run; each input's texture is destroyed after it, so
// the world holds nothing between inputs.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz.h"
#include "platform/engine/device/device.h"
#include "platform/engine/render/image_test_support.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/object.h"
#include "platform/runtime/exceptions.h"
#include "platform/web/web_request.h"

namespace {

struct Fixture {
  Eng::Device device;
  Eng::Device::Scope scope{device};
};

void Touch(Eng::Texture2D& texture) {
  const std::size_t area = static_cast<std::size_t>(texture.Width()) * static_cast<std::size_t>(texture.Height());
  if (!texture.IsReadable()) {
    try {
      (void)texture.GetPixels32();
      Fuzz::Fail("an unreadable texture refuses its pixels");
    } catch (const System::InvalidOperationException&) {
    }
    return;
  }
  Fuzz::Require(texture.GetPixels32().size() == area, "a readable texture holds width x height pixels");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float u : {0.0f, 0.5f, 1.0f, -3.0f, nan})
    for (float v : {0.0f, 1.0f, 7.5f, nan}) {
      const Eng::Color c = texture.GetPixelBilinear(u, v);
      Fuzz::Require(std::isfinite(c.r) && std::isfinite(c.a), "a colour read is finite");
    }
  (void)texture.GetPixel(-1, texture.Height());
}

}  // namespace

std::vector<Fuzz::Bytes> FuzzSeeds() {
  using namespace Eng::Testing;
  // Headers only (the JPEG ones and real pictures are files of the corpus).
  return {PngFile(4, 4), PngFile(16384, 16384), PngFile(0x7FFFFFFF, 1), Fuzz::FromText("not an image")};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  const std::span<const std::uint8_t> bytes(data, size);
  int width = 0, height = 0;
  const bool sized = Eng::detail::ReadImageSize(bytes, width, height);
  auto texture = Web::WebRequest::ReadTexture(bytes);
  Fuzz::Require(static_cast<bool>(texture) == sized, "a texture comes exactly when the header names a size");
  if (!texture) return 0;
  Fuzz::Require(texture->Width() == width && texture->Height() == height, "the texture has the header's size");
  Fuzz::Require(texture->ImageData().size() == size, "the texture keeps the file's bytes");
  Touch(*texture);
  Eng::Object::DestroyImmediate(texture.Get());
  return 0;
}
