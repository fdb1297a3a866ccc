#pragma once
// Textures and sprites as data. Nothing is drawn on a headless device and no
// image decoder is part of the build, so a texture loaded from an image file
// keeps the file's bytes as they are and its size read from the file's
// header (PNG and JPEG); it holds no pixels.
//
// Image files of the content (".png", ".jpg", ".jpeg") load as a Texture2D
// named after the file, with a Sprite of the whole texture (pivot at the
// centre, 100 pixels per unit, same name) as a sub-asset of the same path:
// Resources::Load<Texture2D> gives the one, Resources::Load<Sprite> the other.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/object.h"

namespace Engine {

// What every texture has: a size in pixels.
class Texture : public Object {
 public:
  int Width() const noexcept { return _width; }
  int Height() const noexcept { return _height; }

 protected:
  Texture() = default;
  int _width = 0;
  int _height = 0;
};

class Texture2D final : public Texture {
 public:
  // A new texture of the size (no pixels) owned by the current device's
  // world. Sizes below 1 are an argument error.
  static Handle<Texture2D> Create(int width, int height, std::string name = {});

  Texture2D() = default;

  // Takes a PNG or JPEG file's bytes: the size becomes the one in the
  // file's header and the bytes are kept. False, with the texture
  // unchanged, when the bytes are no PNG or JPEG image with a size.
  bool LoadImage(std::span<const std::uint8_t> bytes);
  // The image file's bytes last loaded (empty for a texture made by size).
  const std::vector<std::uint8_t>& ImageData() const noexcept { return _imageData; }

 private:
  std::vector<std::uint8_t> _imageData;
};

// A rectangle of a texture shown as a 2-D image.
class Sprite final : public Object {
 public:
  // A sprite of `rect` (in the texture's pixels) with its pivot given
  // relative to the rectangle ((0.5, 0.5) is its centre), owned by the
  // current device's world; the name is empty. No texture, or a rectangle
  // outside the texture, is an argument error.
  static Handle<Sprite> Create(Handle<Texture2D> texture, Engine::Rect rect, Vector2 pivot,
                               float pixelsPerUnit = 100.0f);

  Sprite() = default;

  const Handle<Texture2D>& Texture() const noexcept { return _texture; }
  Engine::Rect Rect() const noexcept { return _rect; }
  // The pivot in pixels from the rectangle's lower left corner.
  Vector2 Pivot() const noexcept { return _pivot; }
  float PixelsPerUnit() const noexcept { return _pixelsPerUnit; }

 private:
  Handle<Texture2D> _texture;
  Engine::Rect _rect;
  Vector2 _pivot;
  float _pixelsPerUnit = 100.0f;
};

namespace detail {
// The width and height in a PNG or JPEG file's header; false when the bytes
// are neither or name no size.
bool ReadImageSize(std::span<const std::uint8_t> bytes, int& width, int& height);
}  // namespace detail

}  // namespace Engine
