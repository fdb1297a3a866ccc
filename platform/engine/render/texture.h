#pragma once
// Textures and sprites as data. Nothing is drawn on a headless device. A
// texture loaded from an image file keeps the file's bytes as they are and
// its size read from the file's header (PNG and JPEG).
//
// Pixels: a texture made by size (Create) is readable and holds RGBA8
// pixels set in code (SetPixel, SetPixels; transparent black until set),
// rows from the bottom. A complete PNG file is decoded (libpng, in
// LoadImage only: the one place that decodes images) into readable RGBA8
// pixels, rows from the bottom as the engine keeps them. Any other image
// file (a JPEG, or a PNG that does not decode: cut short, malformed, or
// beyond 16384 pixels a side) keeps only its size and is not readable:
// reading its pixels throws InvalidOperationException "Texture '<name>'
// is not readable.". Reads clamp to the edge texels.
//
// Image files of the content (".png", ".jpg", ".jpeg") load as a Texture2D
// named after the file, with a Sprite of the whole texture (pivot at the
// centre, 100 pixels per unit, same name) as a sub-asset of the same path:
// Resources::Load<Texture2D> gives the one, Resources::Load<Sprite> the other.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/math/color.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector4.h"
#include "platform/engine/scene/object.h"
#include "platform/runtime/described.h"

namespace Eng {

enum class FilterMode : int { Point = 0, Bilinear = 1, Trilinear = 2 };

// What every texture has: a size in pixels.
class Texture : public Object {
  SYSTEM_CLASS(Texture, "Engine.Texture", Object)
  static void Describe(auto& t) { t.Abstract(); }

 public:
  int Width() const noexcept { return _width; }
  int Height() const noexcept { return _height; }

 protected:
  Texture() = default;
  int _width = 0;
  int _height = 0;
};

class Texture2D final : public Texture {
  SYSTEM_CLASS(Texture2D, "Engine.Texture2D", Texture)

 public:
  // A new readable texture of the size (every pixel transparent black)
  // owned by the current device's world. Sizes below 1 are an argument error.
  static Handle<Texture2D> Create(int width, int height, std::string name = {});
  // The current device's plain white texture (4 x 4, readable), made on
  // first use: what UI graphics without a texture of their own draw with.
  static Handle<Texture2D> WhiteTexture();

  Texture2D() = default;

  // Takes a PNG or JPEG file's bytes: the size becomes the one in the
  // file's header and the bytes are kept; a PNG that decodes gives readable
  // pixels (see the top of the file). False, with the texture unchanged,
  // when the bytes are no PNG or JPEG image with a size.
  bool LoadImage(std::span<const std::uint8_t> bytes);
  // The image file's bytes last loaded (empty for a texture made by size).
  const std::vector<std::uint8_t>& ImageData() const noexcept { return _imageData; }

  // Whether the pixels can be read and written (see the top of the file).
  bool IsReadable() const noexcept { return _readable; }
  // The pixel at (x, y), the coordinates clamped to the texture.
  Color GetPixel(int x, int y) const;
  // Sets one pixel; a point outside the texture is ignored.
  void SetPixel(int x, int y, Color color);
  // Sets every pixel, row by row from the bottom; a count other than
  // width x height is an argument error.
  void SetPixels(std::span<const Color> colors);
  // Every pixel as bytes, row by row from the bottom (width x height).
  std::vector<Color32> GetPixels32() const;
  // Sets every pixel from bytes; a count other than width x height is an
  // argument error.
  void SetPixels32(std::span<const Color32> colors);
  // Uploads the pixels set since the last apply (nothing to upload on a
  // headless device; counted so that tests see the uploads).
  void Apply() { ++_applyCount; }
  int ApplyCount() const noexcept { return _applyCount; }
  FilterMode GetFilterMode() const noexcept { return _filterMode; }
  void SetFilterMode(FilterMode mode) noexcept { _filterMode = mode; }
  // The colour at texture coordinates (u, v), 0 to 1 over the texture,
  // mixed from the four nearest texel centres (texel i's centre is at
  // (i + 0.5) / size); coordinates that are not finite read as 0.
  Color GetPixelBilinear(float u, float v) const;

 private:
  void CheckReadable() const;
  Color32 Texel(int x, int y) const;

  std::vector<std::uint8_t> _imageData;
  bool _readable = false;
  int _applyCount = 0;
  FilterMode _filterMode = FilterMode::Bilinear;
  // width x height once a pixel was set (empty: all transparent black).
  std::vector<Color32> _pixels;
};

// A rectangle of a texture shown as a 2-D image.
//
// Border and padding are (left, bottom, right, top) in pixels. The border
// marks the edges that nine-slicing keeps unstretched. The padding is the
// transparent margin trimmed off the sprite: the sprite's pixels lie in
// TextureRect(), its rectangle inset by the padding, while Rect() keeps the
// untrimmed size. Outer UV is TextureRect() in texture coordinates
// (left, bottom, right, top); inner UV is the rectangle inset by the
// border, each edge kept inside TextureRect().
class Sprite final : public Object {
  SYSTEM_CLASS(Sprite, "Engine.Sprite", Object)

 public:
  // A sprite of `rect` (in the texture's pixels) with its pivot given
  // relative to the rectangle ((0.5, 0.5) is its centre), owned by the
  // current device's world; the name is empty. No texture, a rectangle
  // outside the texture, a negative border or padding value, borders that
  // add up to more than the rectangle's size on an axis, or padding that
  // leaves nothing on an axis, is an argument error.
  static Handle<Sprite> Create(Handle<Texture2D> texture, Eng::Rect rect, Vector2 pivot,
                               float pixelsPerUnit = 100.0f, Vector4 border = {}, Vector4 padding = {});

  Sprite() = default;

  const Handle<Texture2D>& Texture() const noexcept { return _texture; }
  Eng::Rect Rect() const noexcept { return _rect; }
  // The pivot in pixels from the rectangle's lower left corner.
  Vector2 Pivot() const noexcept { return _pivot; }
  float PixelsPerUnit() const noexcept { return _pixelsPerUnit; }
  Vector4 Border() const noexcept { return _border; }
  Vector4 Padding() const noexcept { return _padding; }
  // Where the sprite's pixels are in its texture (Rect() less the padding).
  Eng::Rect TextureRect() const;
  Vector4 OuterUV() const;
  Vector4 InnerUV() const;
  // (left + right, bottom + top) of the border.
  Vector2 MinSize() const { return {_border.x + _border.z, _border.y + _border.w}; }

 private:
  Handle<Texture2D> _texture;
  Eng::Rect _rect;
  Vector2 _pivot;
  float _pixelsPerUnit = 100.0f;
  Vector4 _border;
  Vector4 _padding;
};

namespace detail {
// The width and height in a PNG or JPEG file's header; false when the bytes
// are neither or name no size.
bool ReadImageSize(std::span<const std::uint8_t> bytes, int& width, int& height);
// The RGBA8 pixels of a whole PNG file, rows from the bottom; false (and
// `pixels` empty) when the bytes do not decode or a side exceeds 16384.
// Nothing is allocated for rows the bytes are too few to hold.
bool DecodePng(std::span<const std::uint8_t> bytes, int& width, int& height, std::vector<Color32>& pixels);
}  // namespace detail

}  // namespace Eng
