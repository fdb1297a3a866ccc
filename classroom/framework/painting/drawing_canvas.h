#pragma once
// A paintable colouring picture. The outline sprite (outline pixels have an
// alpha above 220, on a transparent ground) is copied into a drawing object
// one sorting order below it, whose texture of the same size shows what is
// painted. The picture is split into zones by a 4-connected flood fill:
// -1 outline, 1 the background (filled from the seed points), 2 and up the
// drawable zones; outline pixels then join the zone most of their 3 x 3
// neighbours belong to, so zones reach under the anti-aliased edges.
//
// Two colour buffers: the target (the colours painted so far) and the
// displayed picture (what the texture shows); a fill paints the target and
// fades the display towards it. Pixels are indexed x + y x width, rows from
// the bottom as the texture keeps them. Every step is integer or
// single-precision arithmetic in a fixed order, so devices that apply the
// same fills hold the same buffers.
#include <cstdint>
#include <stack>
#include <vector>

#include "platform/engine/math/bounds.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/math/vector_int.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/texture.h"

namespace Halcyra::App::Classroom::Activities {

class DrawingCanvas {
 public:
  static constexpr int BorderWidth = 20;
  // Red 249, green 241, blue 216, alpha 0.
  static constexpr Eng::Color32 BlankColor() { return Eng::Color32(249, 241, 216, 0); }

  // Builds the drawing and the zones; a drawing texture of the drawing's
  // size gives the starting colours (one of another size is ignored). The
  // outline sprite's texture must be readable.
  DrawingCanvas(Eng::SpriteRenderer& outline, Eng::Handle<Eng::Texture2D> drawingTexture,
                const std::vector<Eng::Vector2Int>& backgroundSeedPoints);
  DrawingCanvas(const DrawingCanvas&) = delete;
  DrawingCanvas& operator=(const DrawingCanvas&) = delete;

  void ApplyMarkedPixelChanges();
  // Every displayed pixel moves towards its target by the fraction, then applies.
  void ApplyFade(float value);
  void MarkPixelToChange(int x, int y, Eng::Color32 color, bool masked);
  void Clear();

  // The zone at the point when above 0, else the first zone of 2 or more on
  // the rings of radius 1 to 9 around it; -1 outside the texture or when none.
  int SeekNearestDrawableZone(int centerX, int centerY) const;
  int GetZoneAtPoint(int x, int y) const;
  // The zone of the pixel (also handed out); -1 outside the texture.
  int GetZoneSafe(Eng::Vector2Int point, int& zone) const;
  int GetIndexInBuffer(int x, int y) const { return x + y * _width; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < _width && y < _height; }

  Eng::Vector2 GetCurrentTexturePosition(Eng::Vector3 worldPoint) const;
  Eng::Vector3 GetPixelPosition(int index) const;
  std::vector<Eng::Vector3> GetZoneWorldPoints(int zone) const;
  // Zones 2 and up with a pixel of non-zero target alpha, in order of their first pixel.
  std::vector<int> GetDrawnZones() const;
  // The target picture with every unpainted drawable zone in opaque white,
  // assembled in a buffer of its own (the display is untouched).
  Eng::Handle<Eng::Sprite> GetSpriteWithWhiteZones();

  const Eng::Handle<Eng::Texture2D>& DrawingTexture() const { return _drawingTexture; }
  const Eng::Handle<Eng::Sprite>& DrawingSprite() const { return _drawingSprite; }
  const Eng::Handle<Eng::SpriteRenderer>& DrawingSpriteRenderer() const { return _drawingSpriteRenderer; }
  int BufferLength() const { return _width * _height; }
  int Width() const { return _width; }
  int Height() const { return _height; }
  int TotalZoneCount() const { return _totalZoneCount; }
  const std::vector<Eng::Color32>& Buffer() const { return _buffer; }
  const std::vector<Eng::Color32>& DisplayedBuffer() const { return _buffer2; }
  const std::vector<int>& ZoneBuffer() const { return _zoneBuffer; }

  void Dispose();

 private:
  void CreateZones(const std::vector<Eng::Vector2Int>& backgroundSeedPoints);
  void FloodFill(int zone, int x, int y);
  void CorrectOutlines();

  int _width = 0;
  int _height = 0;
  Eng::Bounds _drawingBounds;
  std::vector<Eng::Color32> _buffer;
  std::vector<Eng::Color32> _buffer2;
  std::vector<int> _zoneBuffer;
  Eng::Handle<Eng::SpriteRenderer> _drawingSpriteRenderer;
  Eng::Handle<Eng::Texture2D> _drawingTexture;
  Eng::Handle<Eng::Sprite> _drawingSprite;
  int _totalZoneCount = 0;
  std::stack<Eng::Vector2Int, std::vector<Eng::Vector2Int>> _stack;
  Eng::Handle<Eng::Texture2D> _whiteZonesTexture;
  Eng::Handle<Eng::Sprite> _spriteWithWhiteZones;
};

}  // namespace Halcyra::App::Classroom::Activities
