/*
 * Turns an outline picture into numbered zones and keeps the colours painted over them. The
 * constructor marks the outline pixels, fills the areas between them and only then lets outline
 * pixels join a neighbouring zone. Painting a pixel changes the buffers alone; ApplyFade or
 * ApplyMarkedPixelChanges must follow before the texture shows it. The zone buffer and both colour
 * buffers hold one entry per pixel under the same index, so their sizes must stay equal. World
 * positions are converted with bounds stored at construction.
 */
#include "classroom/framework/painting/drawing_canvas.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/exceptions.h"

namespace Halcyra::App::Classroom::Activities {

using Eng::Color32;

DrawingCanvas::DrawingCanvas(Eng::SpriteRenderer& outline, Eng::Handle<Eng::Texture2D> drawingTexture,
                             const std::vector<Eng::Vector2Int>& backgroundSeedPoints) {
  auto outlineSprite = outline.SpriteObject();
  // Tested before anything is created, so a throw leaves no copied object behind in the scene.
  if (!outlineSprite || !outlineSprite->Texture())
    throw System::InvalidOperationException("The outline renderer shows no sprite with a texture.");
  const auto& outlineTexture = outlineSprite->Texture();

  // The copy goes under the outline's own parent, and its renderer is then given the drawing
  // sprite in place of the outline.
  auto copy = Eng::Instantiate(*outline.Owner(), outline.Owner()->TransformPtr()->Parent().Get());
  _drawingSpriteRenderer = copy->GetComponent<Eng::SpriteRenderer>();
  _width = outlineTexture->Width();
  _height = outlineTexture->Height();
  _drawingTexture = Eng::Texture2D::Create(_width, _height, outline.Owner()->Name() + " drawing");

  const std::vector<Color32> outlinePixels = outlineTexture->GetPixels32();
  _zoneBuffer.resize(outlinePixels.size());
  // The alpha limit is exclusive: 221 is outline, while 220 still counts as open ground that a
  // fill can enter.
  for (std::size_t i = 0; i < outlinePixels.size(); ++i) _zoneBuffer[i] = outlinePixels[i].a > 220 ? -1 : 0;
  _buffer.assign(outlinePixels.size(), BlankColor());
  _buffer2.assign(outlinePixels.size(), BlankColor());

  // Uploads the displayed buffer, so both buffers must have their full size by now.
  ApplyMarkedPixelChanges();
  _drawingSprite = Eng::Sprite::Create(
      _drawingTexture, Eng::Rect(0, 0, static_cast<float>(_width), static_cast<float>(_height)),
      Eng::Vector2(0.5f, 0.5f), outlineSprite->PixelsPerUnit());
  _drawingSprite->SetName(_drawingTexture->Name());
  _drawingSpriteRenderer->SetColor(Eng::Color::White());
  _drawingSpriteRenderer->SetSpriteObject(_drawingSprite);
  _drawingSpriteRenderer->SetSortingOrder(outline.SortingOrder() - 1);
  _drawingBounds = outline.Bounds();

  // Needs the size and the -1 marks set above, since the fills stop at those marks.
  CreateZones(backgroundSeedPoints);

  if (drawingTexture && drawingTexture->Width() == _width && drawingTexture->Height() == _height) {
    _buffer = drawingTexture->GetPixels32();
    // Both buffers get the same colours, so the saved drawing appears at once and a later fade has
    // nothing left to change.
    _buffer2 = _buffer;
    ApplyMarkedPixelChanges();
  }
}

// ------------------------------------------------------------------ zones

void DrawingCanvas::FloodFill(int zone, int x, int y) {
  while (!_stack.empty()) _stack.pop();
  // The start must lie inside the texture, as its index is used unchecked. The zone must not be 0,
  // because a filled pixel is recognised by no longer being 0.
  _stack.push(Eng::Vector2Int(x, y));
  while (!_stack.empty()) {
    const Eng::Vector2Int p = _stack.top();
    _stack.pop();
    int& at = _zoneBuffer[static_cast<std::size_t>(GetIndexInBuffer(p.x, p.y))];
    // A pixel can be pushed by several neighbours before it is filled; the later copies, and
    // outline pixels, are dropped here.
    if (at != 0) continue;
    at = zone;
    if (p.x - 1 >= 0) _stack.push(Eng::Vector2Int(p.x - 1, p.y));
    if (p.x + 1 < _width) _stack.push(Eng::Vector2Int(p.x + 1, p.y));
    if (p.y - 1 >= 0) _stack.push(Eng::Vector2Int(p.x, p.y - 1));
    if (p.y + 1 < _height) _stack.push(Eng::Vector2Int(p.x, p.y + 1));
  }
}

void DrawingCanvas::CreateZones(const std::vector<Eng::Vector2Int>& backgroundSeedPoints) {
  bool seeded = false;
  for (const auto& seed : backgroundSeedPoints) {
    if (!Contains(seed.x, seed.y)) continue;
    // Skips a seed on an outline and a seed in an area that an earlier seed has already filled.
    // The remaining seeds share zone 1, even when their areas do not touch.
    if (_zoneBuffer[static_cast<std::size_t>(GetIndexInBuffer(seed.x, seed.y))] != 0) continue;
    FloodFill(1, seed.x, seed.y);
    seeded = true;
  }
  // With a seeded background and three closed areas the zones are 1 to 4 and the total is 4.
  // Without a usable seed the first area met, going up each column from the left, becomes zone 1.
  int next = seeded ? 2 : 1;
  _totalZoneCount = seeded ? 1 : 0;
  for (int x = 0; x < _width; ++x)
    for (int y = 0; y < _height; ++y)
      if (_zoneBuffer[static_cast<std::size_t>(GetIndexInBuffer(x, y))] == 0) {
        FloodFill(next, x, y);
        _totalZoneCount = next;
        ++next;
      }
  // Must come last: the fills need the outlines as walls, and no pixel is 0 any more when the
  // neighbours are counted.
  CorrectOutlines();
}

void DrawingCanvas::CorrectOutlines() {
  // Changes are collected first and written after the scan. Writing at once would let a converted
  // pixel count as a neighbour of the next one, and zones would creep through thick outlines.
  std::vector<std::pair<std::size_t, int>> changes;
  std::vector<std::pair<int, int>> counts;  // (zone, count) in the order met
  for (int x = 0; x < _width; ++x)
    for (int y = 0; y < _height; ++y) {
      const std::size_t index = static_cast<std::size_t>(GetIndexInBuffer(x, y));
      if (_zoneBuffer[index] != -1) continue;
      counts.clear();
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
          if (!Contains(x + dx, y + dy)) continue;
          const int zone = _zoneBuffer[static_cast<std::size_t>(GetIndexInBuffer(x + dx, y + dy))];
          // Leaves out outline neighbours and the pixel itself, so a pixel surrounded by outline
          // gets no counts and stays -1.
          if (zone < 0) continue;
          auto it = std::find_if(counts.begin(), counts.end(), [zone](const auto& c) { return c.first == zone; });
          if (it == counts.end()) counts.emplace_back(zone, 1);
          else ++it->second;
        }
      if (counts.empty()) continue;
      auto best = counts.begin();
      // Only a higher count replaces the best, so a tie goes to the zone met first. On a vertical
      // line one pixel wide, with zone 2 on its left and zone 3 on its right, both count 3 and
      // zone 2 wins.
      for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it->second > best->second) best = it;
      changes.emplace_back(index, best->first);
    }
  for (const auto& [index, zone] : changes) _zoneBuffer[index] = zone;
}

// Does no range check, so callers test Contains first. A column equal to the width would land on
// the next row.
int DrawingCanvas::GetZoneAtPoint(int x, int y) const {
  return _zoneBuffer[static_cast<std::size_t>(GetIndexInBuffer(x, y))];
}

int DrawingCanvas::GetZoneSafe(Eng::Vector2Int point, int& zone) const {
  zone = Contains(point.x, point.y) ? GetZoneAtPoint(point.x, point.y) : -1;
  return zone;
}

int DrawingCanvas::SeekNearestDrawableZone(int centerX, int centerY) const {
  if (!Contains(centerX, centerY)) return -1;
  const int here = GetZoneAtPoint(centerX, centerY);
  // Background counts as a hit at the point itself, but the search below accepts only zones from 2
  // up, so a tap on an outline prefers a drawable zone.
  if (here > 0) return here;
  auto drawable = [this](int x, int y) { return Contains(x, y) && GetZoneAtPoint(x, y) >= 2; };
  // Smaller radii go first, and the first hit ends the search. Within a step the order is left,
  // right, below, above, which settles ties the same way each time.
  for (int r = 1; r <= 9; ++r)
    for (int j = -r; j <= r - 1; ++j) {
      if (drawable(centerX - r, centerY + j)) return GetZoneAtPoint(centerX - r, centerY + j);
      if (drawable(centerX + r, centerY + j)) return GetZoneAtPoint(centerX + r, centerY + j);
      if (drawable(centerX + j, centerY - r)) return GetZoneAtPoint(centerX + j, centerY - r);
      if (drawable(centerX + j, centerY + r)) return GetZoneAtPoint(centerX + j, centerY + r);
    }
  return -1;
}

// ------------------------------------------------------------------ painting

void DrawingCanvas::ApplyMarkedPixelChanges() {
  _drawingTexture->SetPixels32(_buffer2);
  _drawingTexture->Apply();
}

void DrawingCanvas::ApplyFade(float value) {
  // Starts from the colour now displayed and not from a stored origin, so two calls with 0.5 cover
  // about three quarters of the way.
  for (std::size_t i = 0; i < _buffer2.size(); ++i) _buffer2[i] = Color32::Lerp(_buffer2[i], _buffer[i], value);
  ApplyMarkedPixelChanges();
}

void DrawingCanvas::MarkPixelToChange(int x, int y, Color32 color, bool masked) {
  if (!Contains(x, y)) return;
  // Stays at the maximum away from the borders, and the comparison below then gives 255 without
  // multiplying it.
  int edge = std::numeric_limits<int>::max();
  if (x < BorderWidth || x > _width - BorderWidth) edge = std::min(x, _width - x);
  if (y < BorderWidth || y > _height - BorderWidth) edge = std::min({edge, y, _height - y});
  // Fades the paint out towards the texture's border: 10 pixels from the left edge gives 10 * 255
  // / 20 = 127, and column 0 gives 0.
  const int outAlpha = edge > BorderWidth ? 255 : edge * 255 / BorderWidth;
  const int a = color.a;
  auto blend = [a, outAlpha, color](Color32 old) {
    // Each product is cut to an integer before the sum: old 100, new 200 and alpha 128 give 49 +
    // 100 = 149. The colour's alpha only weights the mix; the stored alpha is the border value.
    auto ch = [a](int o, int n) { return static_cast<std::uint8_t>(o * (255 - a) / 255 + n * a / 255); };
    return Color32(ch(old.r, color.r), ch(old.g, color.g), ch(old.b, color.b), static_cast<std::uint8_t>(outAlpha));
  };
  const std::size_t index = static_cast<std::size_t>(GetIndexInBuffer(x, y));
  if (masked) {
    // The display first takes the old target and the target then gets the new colour, so a
    // following ApplyFade runs from old to new. The order matters, as the next line overwrites the
    // old target.
    _buffer2[index] = _buffer[index];
    _buffer[index] = blend(_buffer[index]);
  } else {
    // Only the display changes here, so a later ApplyFade draws this pixel back towards its
    // target.
    _buffer2[index] = blend(_buffer2[index]);
  }
}

void DrawingCanvas::Clear() {
  for (std::size_t i = 0; i < _zoneBuffer.size(); ++i)
    if (_zoneBuffer[i] != 0) {
      // The blank colour has alpha 0, which GetDrawnZones reads as unpainted. Clearing both
      // buffers leaves no fade pending.
      _buffer[i] = BlankColor();
      _buffer2[i] = BlankColor();
    }
  ApplyMarkedPixelChanges();
}

// ------------------------------------------------------------------ reading

Eng::Vector2 DrawingCanvas::GetCurrentTexturePosition(Eng::Vector3 worldPoint) const {
  const Eng::Vector3 min = _drawingBounds.Min();
  const Eng::Vector3 size = _drawingBounds.Size();
  // Linear and not clamped: with a left edge at 2, a size of 4 and 200 pixels, x = 3 gives 50, and
  // a point left of the edge gives a negative value. Callers check the range.
  return Eng::Vector2((worldPoint.x - min.x) * static_cast<float>(_width) / size.x,
                      (worldPoint.y - min.y) * static_cast<float>(_height) / size.y);
}

Eng::Vector3 DrawingCanvas::GetPixelPosition(int index) const {
  // Undoes GetIndexInBuffer: with a width of 100, index 205 is row 2, column 5. The position
  // returned is the pixel's lower left corner, not its middle.
  const int row = index / _width;
  const int column = index - row * _width;
  const Eng::Vector3 min = _drawingBounds.Min();
  const Eng::Vector3 size = _drawingBounds.Size();
  return Eng::Vector3(min.x + size.x * static_cast<float>(column) / static_cast<float>(_width),
                      min.y + size.y * static_cast<float>(row) / static_cast<float>(_height), min.z);
}

std::vector<Eng::Vector3> DrawingCanvas::GetZoneWorldPoints(int zone) const {
  std::vector<Eng::Vector3> out;
  for (std::size_t i = 0; i < _zoneBuffer.size(); ++i)
    if (_zoneBuffer[i] == zone) out.push_back(GetPixelPosition(static_cast<int>(i)));
  return out;
}

std::vector<int> DrawingCanvas::GetDrawnZones() const {
  std::vector<int> out;
  for (std::size_t i = 0; i < _zoneBuffer.size(); ++i) {
    const int zone = _zoneBuffer[i];
    // Reads the target and not the display, so a zone counts as drawn while its colour is still
    // fading in.
    if (zone >= 2 && _buffer[i].a != 0 && std::find(out.begin(), out.end(), zone) == out.end()) out.push_back(zone);
  }
  return out;
}

Eng::Handle<Eng::Sprite> DrawingCanvas::GetSpriteWithWhiteZones() {
  // The texture and sprite are made on the first call and reused, so a later call also changes the
  // picture of a sprite handed out before.
  if (!_spriteWithWhiteZones) {
    _whiteZonesTexture = Eng::Texture2D::Create(_width, _height, _drawingTexture->Name() + " white zones");
    _spriteWithWhiteZones = Eng::Sprite::Create(
        _whiteZonesTexture, Eng::Rect(0, 0, static_cast<float>(_width), static_cast<float>(_height)),
        Eng::Vector2(0.5f, 0.5f), _drawingSprite->PixelsPerUnit());
  }
  std::vector<Color32> picture = _buffer;
  for (std::size_t i = 0; i < picture.size(); ++i)
    if (_zoneBuffer[i] >= 2 && _buffer[i].a == 0) picture[i] = Color32(255, 255, 255, 255);
  _whiteZonesTexture->SetPixels32(picture);
  _whiteZonesTexture->Apply();
  return _spriteWithWhiteZones;
}

// The class declares no destructor, so its owner has to make this call to free the textures. The
// second one exists only once GetSpriteWithWhiteZones has run.
void DrawingCanvas::Dispose() {
  if (_drawingTexture) Eng::Object::Destroy(_drawingTexture.Get());
  if (_whiteZonesTexture) Eng::Object::Destroy(_whiteZonesTexture.Get());
}

}  // namespace Halcyra::App::Classroom::Activities
