/*
 * Reads image sizes from PNG and JPEG headers, decodes PNG files, and implements pixel access for
 * textures and the geometry of sprites. LoadImage first takes the size from the header and then
 * tries a full decode, which alone makes a loaded texture readable. The public pixel methods check
 * readability before they touch the pixel buffer. That buffer may be empty on a readable texture,
 * which stands for transparent black throughout. Both Create functions hand the new object to the
 * current world, which must therefore exist.
 */
#include "platform/engine/render/texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <png.h>

#include "platform/engine/device/device.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

namespace detail {

namespace {

// The caller must have checked that four bytes are there. Each byte is widened to 32 unsigned bits
// first, so that a top byte of 0x80 or more does not shift into the sign bit of an int.
std::uint32_t BigEndian32(std::span<const std::uint8_t> b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
         std::uint32_t{b[at + 3]};
}

unsigned BigEndian16(std::span<const std::uint8_t> b, std::size_t at) {
  return (unsigned{b[at]} << 8) | unsigned{b[at + 1]};
}

// The signature, then the first chunk, which must be IHDR: its length (13),
// its type, the width and the height (each 1 to 2^31 - 1).
bool ReadPngSize(std::span<const std::uint8_t> b, int& width, int& height) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, 4 of type, then 4
  // each for width and height.
  if (b.size() < 24) return false;
  for (std::size_t i = 0; i < 8; ++i)
    if (b[i] != kSignature[i]) return false;
  if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return false;
  const std::uint32_t w = BigEndian32(b, 16), h = BigEndian32(b, 20);
  constexpr std::uint32_t kMax = static_cast<std::uint32_t>(std::numeric_limits<int>::max());
  if (w == 0 || h == 0 || w > kMax || h > kMax) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// Start of image, then segments up to the first start-of-frame marker
// (C0-CF but C4, C8, CC), whose data holds precision, height and width.
bool ReadJpegSize(std::span<const std::uint8_t> b, int& width, int& height) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
  std::size_t at = 2;
  while (at < b.size()) {
    if (b[at] != 0xFF) return false;
    while (at < b.size() && b[at] == 0xFF) ++at;  // fill bytes
    if (at >= b.size()) return false;
    const std::uint8_t marker = b[at++];
    // These markers stand alone. Reading a length after them would take the next marker's bytes
    // for a size.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA) return false;  // image data before any frame
    if (at + 2 > b.size()) return false;
    const unsigned length = BigEndian16(b, at);
    // The length counts its own two bytes but not the marker. A value below 2 is therefore
    // malformed, and refusing it also means that each step moves forward.
    if (length < 2 || at + length > b.size()) return false;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // Two bytes of length, one of precision, two of height and two of width make 7. The height
      // comes first, at offset 3, and the width follows at 5.
      if (length < 7) return false;
      const unsigned h = BigEndian16(b, at + 3), w = BigEndian16(b, at + 5);
      if (w == 0 || h == 0) return false;
      width = static_cast<int>(w);
      height = static_cast<int>(h);
      return true;
    }
    at += length;
  }
  return false;
}

}  // namespace

// Each reader writes the sizes only when it succeeds, so a failed PNG attempt leaves nothing
// behind for the JPEG one.
bool ReadImageSize(std::span<const std::uint8_t> bytes, int& width, int& height) {
  return ReadPngSize(bytes, width, height) || ReadJpegSize(bytes, width, height);
}

// The pixels are cleared at the start and filled only after a full decode, so each failure returns
// them empty. Width and height are written only on success.
bool DecodePng(std::span<const std::uint8_t> bytes, int& width, int& height, std::vector<Color32>& pixels) {
  constexpr png_uint_32 kMaxSide = 16384;
  pixels.clear();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    png_image_free(&image);
    return false;
  }
  // The limit also bounds the memory: 16384 x 16384 pixels of 4 bytes are 1 GiB, and a row's
  // stride of 65536 bytes fits its signed type.
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    png_image_free(&image);
    return false;
  }
  // Deflate packs at most 1032 bytes into one, and every row of the image
  // takes a filter byte and at least one bit per pixel: bytes that cannot
  // hold the rows their header announces cannot decode, so nothing is
  // allocated for them.
  constexpr std::uint64_t kMostInflated = 1032;
  // The width is rounded up to whole bytes: 10 pixels need 2, and 3 with the filter byte. A 16384
  // x 16384 image needs at least 33,570,816 bytes of rows, so a file under 32,530 bytes is turned
  // down here.
  const std::uint64_t leastRowBytes = static_cast<std::uint64_t>(image.height) * (1 + (image.width + 7) / 8);
  if (leastRowBytes > kMostInflated * bytes.size()) {
    png_image_free(&image);
    return false;
  }
  // Asking for RGBA makes libpng convert other colour types to four bytes a pixel, the layout the
  // Color32 buffer must have.
  image.format = PNG_FORMAT_RGBA;
  std::vector<Color32> decoded(static_cast<std::size_t>(image.width) * image.height);
  static_assert(sizeof(Color32) == 4);
  // A negative stride writes the file's top row last: rows from the bottom.
  const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, decoded.data(), stride, nullptr)) {
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  pixels = std::move(decoded);
  return true;
}

}  // namespace detail

// The pixel buffer is left empty, so a large texture costs no pixel memory until one is set. The
// shared pointer is moved into the world, so the handle is made from the pointer that AdoptAsset
// returns.
Handle<Texture2D> Texture2D::Create(int width, int height, std::string name) {
  if (width < 1) throw System::ArgumentException("Texture width must be at least 1.", "width");
  if (height < 1) throw System::ArgumentException("Texture height must be at least 1.", "height");
  auto texture = std::make_shared<Texture2D>();
  texture->_width = width;
  texture->_height = height;
  texture->SetName(std::move(name));
  texture->_readable = true;
  return Handle<Texture2D>(static_cast<Texture2D*>(World::Current().AdoptAsset(std::move(texture))));
}

namespace {
struct WhiteTextureSlot {
  Handle<Texture2D> texture;
};
}  // namespace

Handle<Texture2D> Texture2D::WhiteTexture() {
  // The slot belongs to the device and not to the process, so each device gets a white texture
  // from its own world.
  auto& slot = Device::Current().Slot<WhiteTextureSlot>();
  if (!slot.texture) {
    slot.texture = Create(4, 4, "White");
    // SetPixels insists on the exact count, so the 16 here must follow the 4 x 4 size above.
    const std::vector<Color> white(16, Color::White());
    slot.texture->SetPixels(white);
  }
  return slot.texture;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes) {
  int width = 0, height = 0;
  // This check comes before a member is changed, which is what leaves the texture as it was on
  // failure.
  if (!detail::ReadImageSize(bytes, width, height)) return false;
  _width = width;
  _height = height;
  _imageData.assign(bytes.begin(), bytes.end());
  // The old pixels go before the decode is tried; otherwise a JPEG loaded over a readable texture
  // would keep pixels of the earlier image and its size.
  _readable = false;
  _pixels.clear();
  _pixels.shrink_to_fit();
  int decodedWidth = 0, decodedHeight = 0;
  std::vector<Color32> decoded;
  if (detail::DecodePng(bytes, decodedWidth, decodedHeight, decoded) && decodedWidth == width &&
      decodedHeight == height) {
    _pixels = std::move(decoded);
    _readable = true;
  }
  // A known size is enough for success. Callers that need pixels have to ask IsReadable as well.
  return true;
}

std::vector<Color32> Texture2D::GetPixels32() const {
  CheckReadable();
  if (_pixels.empty())
    return std::vector<Color32>(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height),
                                Color32(0, 0, 0, 0));
  return _pixels;
}

void Texture2D::SetPixels32(std::span<const Color32> colors) {
  CheckReadable();
  // Both sides are widened before multiplying, since 65536 x 65536 would overflow an int.
  if (colors.size() != static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height))
    throw System::ArgumentException("The number of pixels does not match the texture's size.", "colors");
  _pixels.assign(colors.begin(), colors.end());
}

void Texture2D::CheckReadable() const {
  if (!_readable) throw System::InvalidOperationException("Texture '" + Name() + "' is not readable.");
}

// Does not check readability; its callers do. The empty case must come before the indexing, and
// clamping gives GetPixelBilinear its edge colours.
Color32 Texture2D::Texel(int x, int y) const {
  if (_pixels.empty()) return Color32(0, 0, 0, 0);
  x = std::clamp(x, 0, _width - 1);
  y = std::clamp(y, 0, _height - 1);
  return _pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)];
}

Color Texture2D::GetPixel(int x, int y) const {
  CheckReadable();
  return Texel(x, y);
}

void Texture2D::SetPixel(int x, int y, Color color) {
  CheckReadable();
  // Writes outside are dropped, while GetPixel clamps: reading (-1, 0) gives the pixel at (0, 0),
  // but writing there changes nothing. The test precedes the allocation, so a dropped write does
  // not create the buffer.
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  if (_pixels.empty())
    _pixels.assign(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), Color32(0, 0, 0, 0));
  _pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)] = color;
}

void Texture2D::SetPixels(std::span<const Color> colors) {
  CheckReadable();
  if (colors.size() != static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height))
    throw System::ArgumentException("The number of pixels does not match the texture's size.", "colors");
  // Each Color is converted to Color32 here, so reading back gives the value at byte precision.
  _pixels.assign(colors.begin(), colors.end());
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  CheckReadable();
  // std::clamp passes NaN through, and converting NaN to int is undefined, so this has to come
  // before the clamp.
  if (!std::isfinite(u)) u = 0.0f;
  if (!std::isfinite(v)) v = 0.0f;
  // Far outside the texture every read is an edge texel; keep the
  // coordinates where float-to-int conversion is defined.
  u = std::clamp(u, -1.0f, 2.0f);
  v = std::clamp(v, -1.0f, 2.0f);
  // The half moves from texel edges to texel centres. With a width of 4, u = 0.5 gives x = 1.5, an
  // equal mix of texels 1 and 2; u = 0 gives -0.5, where texels -1 and 0 both clamp to the edge.
  const float x = u * static_cast<float>(_width) - 0.5f;
  const float y = v * static_cast<float>(_height) - 0.5f;
  // Floor and not a plain cast, which would round -0.5 up to 0 and make the mixing weight
  // negative.
  const float fx = std::floor(x), fy = std::floor(y);
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  const float tx = x - fx, ty = y - fy;
  const Color bottom = Color::LerpUnclamped(Texel(x0, y0), Texel(x0 + 1, y0), tx);
  const Color top = Color::LerpUnclamped(Texel(x0, y0 + 1), Texel(x0 + 1, y0 + 1), tx);
  return Color::LerpUnclamped(bottom, top, ty);
}

Handle<Sprite> Sprite::Create(Handle<Texture2D> texture, Eng::Rect rect, Vector2 pivot, float pixelsPerUnit,
                             Vector4 border, Vector4 padding) {
  if (!texture) throw System::ArgumentNullException("texture");
  if (rect.X() < 0 || rect.Y() < 0 || rect.Width() <= 0 || rect.Height() <= 0 ||
      rect.XMax() > static_cast<float>(texture->Width()) || rect.YMax() > static_cast<float>(texture->Height()))
    throw System::ArgumentException("The sprite's rectangle is not inside its texture.", "rect");
  // Written as a negated comparison so that NaN is refused too; the border and padding checks
  // below do the same.
  if (!(pixelsPerUnit > 0)) throw System::ArgumentException("Pixels per unit must be above 0.", "pixelsPerUnit");
  // Borders may use up the whole rectangle but padding may not: on a width of 10, borders of 5 and
  // 5 pass, while padding of 5 and 5 throws because no pixels would be left.
  if (!(border.x >= 0 && border.y >= 0 && border.z >= 0 && border.w >= 0) ||
      border.x + border.z > rect.Width() || border.y + border.w > rect.Height())
    throw System::ArgumentException("The sprite's border does not fit its rectangle.", "border");
  if (!(padding.x >= 0 && padding.y >= 0 && padding.z >= 0 && padding.w >= 0) ||
      padding.x + padding.z >= rect.Width() || padding.y + padding.w >= rect.Height())
    throw System::ArgumentException("The sprite's padding does not fit its rectangle.", "padding");
  auto sprite = std::make_shared<Sprite>();
  sprite->_texture = std::move(texture);
  sprite->_rect = rect;
  // The pivot is stored in pixels: (0.5, 0.5) on a 64 x 32 rectangle becomes (32, 16). It is not
  // limited to 0 to 1, so it may lie outside the rectangle.
  sprite->_pivot = Vector2(pivot.x * rect.Width(), pivot.y * rect.Height());
  sprite->_pixelsPerUnit = pixelsPerUnit;
  sprite->_border = border;
  sprite->_padding = padding;
  return Handle<Sprite>(static_cast<Sprite*>(World::Current().AdoptAsset(std::move(sprite))));
}

// For a rectangle at (10, 20) of size 30 x 40 with padding (1, 2, 3, 4), the result runs from 11
// to 37 across and from 22 to 56 upwards.
Eng::Rect Sprite::TextureRect() const {
  return Eng::Rect::MinMaxRect(_rect.X() + _padding.x, _rect.Y() + _padding.y, _rect.XMax() - _padding.z,
                                  _rect.YMax() - _padding.w);
}

Vector4 Sprite::OuterUV() const {
  if (!_texture) return {};
  const Eng::Rect t = TextureRect();
  const float w = static_cast<float>(_texture->Width()), h = static_cast<float>(_texture->Height());
  return {t.XMin() / w, t.YMin() / h, t.XMax() / w, t.YMax() / h};
}

Vector4 Sprite::InnerUV() const {
  if (!_texture) return {};
  const Eng::Rect t = TextureRect();
  const float w = static_cast<float>(_texture->Width()), h = static_cast<float>(_texture->Height());
  // The border is measured from the untrimmed rectangle, so it can end inside the padding. With
  // the rectangle at 0, a left border of 5 and a left padding of 8, the edge moves to 8, or 0.04
  // on a texture 200 wide. Create's padding check keeps the lower bound below the upper one, as
  // std::clamp requires.
  const float left = std::clamp(_rect.X() + _border.x, t.XMin(), t.XMax());
  const float bottom = std::clamp(_rect.Y() + _border.y, t.YMin(), t.YMax());
  const float right = std::clamp(_rect.XMax() - _border.z, t.XMin(), t.XMax());
  const float top = std::clamp(_rect.YMax() - _border.w, t.YMin(), t.YMax());
  return {left / w, bottom / h, right / w, top / h};
}

}  // namespace Eng
