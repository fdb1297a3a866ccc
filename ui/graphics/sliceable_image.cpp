/*
 * Turns the active sprite and the image's settings into a UI mesh, and the same sprite into
 * preferred layout sizes. Setters ignore equal values and otherwise mark the graphic dirty, so a
 * change shows at the next rebuild, when OnPopulateMesh picks a builder from the type and slice
 * settings. The sliced and tiled builders convert sprite pixels to local units through
 * pixelsPerUnit and shrink borders that do not fit. The two sliced builders share scratch arrays
 * that FillSliceScratch has to fill before they are read.
 */
#include "ui/graphics/sliceable_image.h"

#include <cmath>

#include "platform/engine/math/engine_math.h"

namespace Quarn::Engine::UI {

using Eng::Color32;
using Eng::EngineMath;
using Eng::Rect;
using Eng::Vector2;
using Eng::Vector3;
using Eng::Vector4;
using Eng::VertexHelper;

namespace {

// The quad from (min) to (max) with texture coordinates from uvMin to uvMax.
void AddQuad(VertexHelper& vh, Vector2 posMin, Vector2 posMax, Color32 color, Vector2 uvMin, Vector2 uvMax) {
  // Triangle indices count from the start of the whole mesh, so the count is read before the first
  // vertex is added. With 8 vertices present the triangles are (8, 9, 10) and (10, 11, 8).
  const int start = vh.CurrentVertCount();
  vh.AddVert(Vector3(posMin.x, posMin.y, 0.0f), color, Vector2(uvMin.x, uvMin.y));
  vh.AddVert(Vector3(posMin.x, posMax.y, 0.0f), color, Vector2(uvMin.x, uvMax.y));
  vh.AddVert(Vector3(posMax.x, posMax.y, 0.0f), color, Vector2(uvMax.x, uvMax.y));
  vh.AddVert(Vector3(posMax.x, posMin.y, 0.0f), color, Vector2(uvMax.x, uvMin.y));
  vh.AddTriangle(start, start + 1, start + 2);
  vh.AddTriangle(start + 2, start + 3, start);
}

// The most vertices a tiled image builds; beyond it the tiles give way to
// one stretched tile per axis.
constexpr double kMaxTiledVertices = 65000.0;

}  // namespace

// --- properties ---

void SliceableImage::SetSprite(Eng::Handle<Eng::Sprite> value) {
  // A change is marked even while an override sprite covers this one, because pixelsPerUnit still
  // reads m_Sprite. The texture and the preferred size can change with the sprite, so marking the
  // vertices alone would not do.
  if (m_Sprite == value) return;
  m_Sprite = std::move(value);
  SetAllDirty();
}

void SliceableImage::SetOverrideSprite(Eng::Handle<Eng::Sprite> value) {
  if (m_OverrideSprite == value) return;
  m_OverrideSprite = std::move(value);
  SetAllDirty();
}

void SliceableImage::SetType(Type value) {
  if (m_Type == value) return;
  m_Type = value;
  SetVerticesDirty();
}

void SliceableImage::SetPreserveAspect(bool value) {
  if (m_PreserveAspect == value) return;
  m_PreserveAspect = value;
  SetVerticesDirty();
}

void SliceableImage::SetFillCenter(bool value) {
  if (m_FillCenter == value) return;
  m_FillCenter = value;
  SetVerticesDirty();
}

void SliceableImage::SetFillMethod(FillMethod value) {
  if (m_FillMethod == value) return;
  m_FillMethod = value;
  SetVerticesDirty();
  // The same number can mean another side under another method, so the old origin is not carried
  // over. A caller that wants both has to set the method first and the origin after it.
  m_FillOrigin = 0;
}

void SliceableImage::SetFillAmount(float value) {
  // Clamping first keeps a request that changes nothing from causing a rebuild: with the amount at
  // 1, a value of 1.7 becomes 1 and the next line returns.
  value = EngineMath::Clamp01(value);
  if (m_FillAmount == value) return;
  m_FillAmount = value;
  SetVerticesDirty();
}

void SliceableImage::SetFillClockwise(bool value) {
  if (m_FillClockwise == value) return;
  m_FillClockwise = value;
  SetVerticesDirty();
}

void SliceableImage::SetFillOrigin(int value) {
  if (m_FillOrigin == value) return;
  m_FillOrigin = value;
  SetVerticesDirty();
}

bool SliceableImage::hasBorder() const {
  const auto active = overrideSprite();
  return active && active->Border().SqrMagnitude() > 0.0f;
}

float SliceableImage::pixelsPerUnit() const {
  // The result is a divisor from sprite pixels to local units. A sprite of 200 pixels per unit on
  // a canvas with a reference of 100 gives 2, so 64 pixels become 32 units. A PPU of 0 or less is
  // ignored even with UseCustomPpu set, since it would make the divisor zero or negative.
  float spritePixelsPerUnit = 100.0f;
  if (m_Sprite) spritePixelsPerUnit = m_Sprite->PixelsPerUnit();
  if (UseCustomPpu && PPU > 0.0f) spritePixelsPerUnit = PPU;
  float referencePixelsPerUnit = 100.0f;
  if (const auto canvas = Canvas()) referencePixelsPerUnit = canvas->ReferencePixelsPerUnit();
  return spritePixelsPerUnit / referencePixelsPerUnit;
}

// --- the graphic ---

Eng::Handle<Eng::Texture> SliceableImage::MainTexture() const {
  const auto active = overrideSprite();
  if (!active) {
    if (Material() && Material()->MainTexture()) return Material()->MainTexture();
    return Eng::Texture2D::WhiteTexture();
  }
  return active->Texture();
}

void SliceableImage::SetNativeSize() {
  const auto active = overrideSprite();
  if (!active) return;
  const float ppu = pixelsPerUnit();
  const float w = active->Rect().Width() / ppu;
  const float h = active->Rect().Height() / ppu;
  if (const auto rect = RectTransform()) {
    rect->SetAnchorMax(rect->AnchorMin());
    rect->SetSizeDelta(Vector2(w, h));
  }
  SetAllDirty();
}

void SliceableImage::OnAfterDeserialize() {
  // Loaded values do not pass through the setters, so they are put in range here. Horizontal and
  // Vertical have origins 0 and 1, the radial methods 0 to 3: a stored 2 becomes 0 under Vertical
  // but stays 2 under Radial90.
  if (m_FillOrigin < 0)
    m_FillOrigin = 0;
  else if (m_FillMethod == FillMethod::Horizontal && m_FillOrigin > 1)
    m_FillOrigin = 0;
  else if (m_FillMethod == FillMethod::Vertical && m_FillOrigin > 1)
    m_FillOrigin = 0;
  else if (m_FillOrigin > 3)
    m_FillOrigin = 0;
  m_FillAmount = EngineMath::Clamp01(m_FillAmount);
}

void SliceableImage::OnPopulateMesh(VertexHelper& vh) {
  // Without an active sprite the base class builds the mesh, and the type, slice and arrow
  // settings have no effect.
  if (!overrideSprite()) {
    Graphic::OnPopulateMesh(vh);
    return;
  }
  switch (m_Type) {
    case Type::Simple:
      if (ArrowTargets.empty())
        GenerateSimpleSprite(vh, m_PreserveAspect);
      else
        GenerateSimpleSpriteWithArrow(vh, m_PreserveAspect);
      break;
    case Type::Sliced:
      if (Slice == SliceType::Usual)
        GenerateSlicedSprite(vh);
      else
        GenerateHorizontalSlicedSprite(vh);
      break;
    case Type::Tiled:
      GenerateTiledSprite(vh);
      break;
    case Type::Filled:
      GenerateFilledSprite(vh, m_PreserveAspect);
      break;
  }
}

// --- layout ---

float SliceableImage::PreferredWidth() const {
  const auto active = overrideSprite();
  if (!active) return 0.0f;
  // Sliced and tiled images grow by stretching or repeating their middle, so the sprite's minimum
  // size is enough for them. The other types ask for the full picture: 100 pixels with a divisor
  // of 2 prefer 50 units.
  if (m_Type == Type::Sliced || m_Type == Type::Tiled) return active->MinSize().x / pixelsPerUnit();
  return active->Rect().Width() / pixelsPerUnit();
}

float SliceableImage::PreferredHeight() const {
  const auto active = overrideSprite();
  if (!active) return 0.0f;
  if (m_Type == Type::Sliced || m_Type == Type::Tiled) return active->MinSize().y / pixelsPerUnit();
  return active->Rect().Height() / pixelsPerUnit();
}

// --- meshes ---

Vector4 SliceableImage::GetAdjustedBorders(Vector4 border, const Rect& rect) {
  // Components x and z are the two horizontal borders, y and w the vertical ones, hence the
  // pairing of axis with axis + 2. Borders of 20 and 40 on a side of 30 get the ratio 0.5 and
  // become 10 and 20, filling the side exactly. Borders that fit are left alone.
  for (int axis = 0; axis <= 1; ++axis) {
    const float size = axis == 0 ? rect.Width() : rect.Height();
    const float combined = border[axis] + border[axis + 2];
    if (size < combined && combined != 0.0f) {
      const float ratio = size / combined;
      border[axis] *= ratio;
      border[axis + 2] *= ratio;
    }
  }
  return border;
}

Vector4 SliceableImage::GetDrawingDimensions(bool shouldPreserveAspect) const {
  const auto active = overrideSprite();
  const Vector4 padding = active ? active->Padding() : Vector4();
  const Vector2 size = active ? active->Rect().Size() : Vector2();
  Rect r = GetPixelAdjustedRect();
  const int spriteW = EngineMath::RoundToInt(size.x);
  const int spriteH = EngineMath::RoundToInt(size.y);
  const float w = static_cast<float>(spriteW), h = static_cast<float>(spriteH);
  // Padding is kept as fractions of the sprite, so it can be applied after the aspect fit below
  // has changed r. A left padding of 10 on a 100-pixel sprite gives 0.1, which starts the drawing
  // 20 units into a rectangle 200 wide.
  const Vector4 v(padding.x / w, padding.y / h, (w - padding.z) / w, (h - padding.w) / h);

  if (shouldPreserveAspect && size.SqrMagnitude() > 0.0f) {
    // The side that is too long is cut down, and the pivot decides how the freed space is split. A
    // square sprite in a 200 by 100 rectangle keeps the height, gets width 100, and with a pivot x
    // of 0.5 moves right by 50.
    const float spriteRatio = size.x / size.y;
    const float rectRatio = r.Width() / r.Height();
    const Vector2 pivot = RectTransform() ? RectTransform()->Pivot() : Vector2();
    if (spriteRatio > rectRatio) {
      const float oldHeight = r.Height();
      r.SetHeight(r.Width() * (1.0f / spriteRatio));
      r.SetY(r.Y() + (oldHeight - r.Height()) * pivot.y);
    } else {
      const float oldWidth = r.Width();
      r.SetWidth(r.Height() * spriteRatio);
      r.SetX(r.X() + (oldWidth - r.Width()) * pivot.x);
    }
  }
  return {r.X() + r.Width() * v.x, r.Y() + r.Height() * v.y, r.X() + r.Width() * v.z,
          r.Y() + r.Height() * v.w};
}

void SliceableImage::GenerateSimpleSprite(VertexHelper& vh, bool preserveAspect) const {
  const Vector4 v = GetDrawingDimensions(preserveAspect);
  const auto active = overrideSprite();
  const Vector4 uv = active ? active->OuterUV() : Vector4();
  const Color32 color32 = Color();
  vh.Clear();
  vh.AddVert(Vector3(v.x, v.y, 0.0f), color32, Vector2(uv.x, uv.y));
  vh.AddVert(Vector3(v.x, v.w, 0.0f), color32, Vector2(uv.x, uv.w));
  vh.AddVert(Vector3(v.z, v.w, 0.0f), color32, Vector2(uv.z, uv.w));
  vh.AddVert(Vector3(v.z, v.y, 0.0f), color32, Vector2(uv.z, uv.y));
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

void SliceableImage::GenerateSimpleSpriteWithArrow(VertexHelper& vh, bool preserveAspect) const {
  // This has to come first because it clears the helper. The arrows are then appended after the
  // quad's four vertices, so the first one starts at index 4.
  GenerateSimpleSprite(vh, preserveAspect);
  const Vector4 v = GetDrawingDimensions(preserveAspect);
  const Vector3 world = GetTransform()->Position();
  const Vector3 centre((v.x + v.z) / 2.0f + world.x, (v.y + v.w) / 2.0f + world.y, world.z);
  const Color32 color32 = Color();
  for (const Vector3& target : ArrowTargets) {
    const int n = vh.CurrentVertCount();
    // The length is normalised over all three axes but only x and y are used, so a target at
    // another depth gets a shorter arrow.
    const Vector3 d = (target - centre).Normalized();
    // The tip is measured from the mesh's local origin, not from the centre used for the
    // direction. A direction of (0.6, -0.8, 0) puts it at (120, -160) with the arrow's base on the
    // bottom edge; a level or upward direction uses the top edge.
    const float tipX = 200.0f * d.x, tipY = 200.0f * d.y;
    vh.AddVert(Vector3(tipX, tipY, 0.0f), color32, Vector2(0.0f, 0.0f));
    if (tipY < 0.0f) {
      vh.AddVert(Vector3(-20.0f, v.y, 0.0f), color32, Vector2(1.0f, 1.0f));
      vh.AddVert(Vector3(20.0f, v.y, 0.0f), color32, Vector2(1.0f, 1.0f));
    } else {
      vh.AddVert(Vector3(-50.0f, v.w, 0.0f), color32, Vector2(1.0f, 1.0f));
      vh.AddVert(Vector3(50.0f, v.w, 0.0f), color32, Vector2(1.0f, 1.0f));
    }
    vh.AddTriangle(n, n + 1, n + 2);
  }
}

void SliceableImage::FillSliceScratch(bool nearBordersOnly) {
  const auto active = overrideSprite();
  const Vector4 outer = active ? active->OuterUV() : Vector4();
  const Vector4 inner = active ? active->InnerUV() : Vector4();
  const Vector4 padding = active ? active->Padding() : Vector4();
  const Vector4 border = active ? active->Border() : Vector4();
  const Rect rect = GetPixelAdjustedRect();
  const float ppu = pixelsPerUnit();
  // Borders are turned from pixels into units before they are fitted, since the rectangle is in
  // units too.
  const Vector4 adjusted = GetAdjustedBorders(border / ppu, rect);
  const Vector4 pad = padding / ppu;

  // Entries 0 and 3 are the outer edges, moved in by the padding; 1 and 2 are the slice lines. For
  // a width of 200, borders of 20 and 30, no padding and a divisor of 1, x runs 0, 20, 170, 200.
  // With nearBordersOnly the left border serves both ends and the third line is 180.
  s_VertScratch[0] = Vector2(pad.x, pad.y);
  s_VertScratch[3] = Vector2(rect.Width() - pad.z, rect.Height() - pad.w);
  s_VertScratch[1] = Vector2(adjusted.x, adjusted.y);
  if (nearBordersOnly)
    s_VertScratch[2] = Vector2(rect.Width() - adjusted.x, rect.Height() - adjusted.y);
  else
    s_VertScratch[2] = Vector2(rect.Width() - adjusted.z, rect.Height() - adjusted.w);
  // Up to here the lines are measured from the rectangle's corner; adding its position makes them
  // local. A rectangle starting at x = -100 turns 0, 20, 170, 200 into -100, -80, 70, 100.
  for (auto& point : s_VertScratch) {
    point.x += rect.X();
    point.y += rect.Y();
  }
  s_UVScratch[0] = Vector2(outer.x, outer.y);
  s_UVScratch[1] = Vector2(inner.x, inner.y);
  s_UVScratch[2] = Vector2(inner.z, inner.w);
  s_UVScratch[3] = Vector2(outer.z, outer.w);
}

void SliceableImage::GenerateSlicedSprite(VertexHelper& vh) {
  // With no border there is nothing to slice, so the sprite is stretched as one quad, and the
  // preserve-aspect setting is not applied.
  if (!hasBorder()) {
    GenerateSimpleSprite(vh, false);
    return;
  }
  FillSliceScratch(false);
  const Color32 color32 = Color();
  vh.Clear();
  for (int x = 0; x < 3; ++x) {
    const int x2 = x + 1;
    for (int y = 0; y < 3; ++y) {
      // Leaving out the middle cell gives a hollow frame of 8 quads instead of 9.
      if (!m_FillCenter && x == 1 && y == 1) continue;
      const int y2 = y + 1;
      AddQuad(vh, Vector2(s_VertScratch[x].x, s_VertScratch[y].y), Vector2(s_VertScratch[x2].x, s_VertScratch[y2].y),
              color32, Vector2(s_UVScratch[x].x, s_UVScratch[y].y), Vector2(s_UVScratch[x2].x, s_UVScratch[y2].y));
    }
  }
}

void SliceableImage::GenerateHorizontalSlicedSprite(VertexHelper& vh) {
  if (!hasBorder()) {
    GenerateSimpleSprite(vh, false);
    return;
  }
  FillSliceScratch(true);
  const Color32 color32 = Color();
  const auto& s = s_VertScratch;
  const auto& t = s_UVScratch;
  vh.Clear();
  for (int i = 0; i < 3; ++i) {
    switch (Slice) {
      case SliceType::Horizontal: {
        // The third piece reads the texture backwards, from the inner line to the outer left edge,
        // so the right end is a mirror image of the left cap. In the other direction each piece
        // takes the strip between the outer and inner bottom lines and stretches it over the full
        // height.
        const float uFrom = i == 0 ? t[0].x : t[1].x;
        const float uTo = i == 0 ? t[1].x : (i == 1 ? t[2].x : t[0].x);
        AddQuad(vh, Vector2(s[i].x, s[0].y), Vector2(s[i + 1].x, s[3].y), color32, Vector2(uFrom, t[0].y),
                Vector2(uTo, t[1].y));
        break;
      }
      case SliceType::HorizontalFull:
        // Unlike Horizontal, this takes the right end from the sprite's own right cap, from t[2]
        // to t[3].
        AddQuad(vh, Vector2(s[i].x, s[0].y), Vector2(s[i + 1].x, s[3].y), color32, Vector2(t[i].x, t[0].y),
                Vector2(t[i + 1].x, t[1].y));
        break;
      // The pieces are stacked from bottom to top, each stretching the sprite's left border strip
      // across the full width. OnPopulateMesh sends Usual to the nine-slice builder instead.
      case SliceType::Vertical:
      case SliceType::Usual:
        AddQuad(vh, Vector2(s[0].x, s[i].y), Vector2(s[3].x, s[i + 1].y), color32, Vector2(t[0].x, t[i].y),
                Vector2(t[1].x, t[i + 1].y));
        break;
    }
  }
}

void SliceableImage::GenerateTiledSprite(VertexHelper& vh) const {
  const auto active = overrideSprite();
  Vector4 outer, inner, border;
  Vector2 spriteSize(100.0f, 100.0f);
  if (active) {
    outer = active->OuterUV();
    inner = active->InnerUV();
    border = active->Border();
    spriteSize = active->Rect().Size();
  }
  const Rect rect = GetPixelAdjustedRect();
  const float ppu = pixelsPerUnit();
  // A tile is the sprite without its borders. This must be worked out before the next assignment
  // to border, which replaces the pixel values with fitted units.
  float tileWidth = (spriteSize.x - border.x - border.z) / ppu;
  float tileHeight = (spriteSize.y - border.y - border.w) / ppu;
  border = GetAdjustedBorders(border / ppu, rect);

  const Vector2 uvMin(inner.x, inner.y);
  const Vector2 uvMax(inner.z, inner.w);
  const float xMin = border.x;
  const float xMax = rect.Width() - border.z;
  const float yMin = border.y;
  const float yMax = rect.Height() - border.w;
  const Vector2 origin = rect.Position();

  // A tile of no size (a sprite made only of borders on that axis) spans
  // the whole inner area; so do tiles that would need more vertices than a
  // mesh takes.
  if (!(tileWidth > 0.0f)) tileWidth = xMax - xMin;
  // The negated test catches NaN as well as zero and negative sizes.
  if (!(tileHeight > 0.0f)) tileHeight = yMax - yMin;
  const bool withBorder = hasBorder();
  {
    // A cut tile at the end counts as a whole one, hence the rounding up. With borders of 20, an
    // inner width of 160 and tiles of 60 there are 3 columns.
    const double columns = xMin < xMax ? std::ceil((static_cast<double>(xMax) - xMin) / tileWidth) : 0.0;
    const double rows = yMin < yMax ? std::ceil((static_cast<double>(yMax) - yMin) / tileHeight) : 0.0;
    double vertices = 0.0;
    if (m_FillCenter) vertices += columns * rows * 4.0;
    // Each row and each column adds two border quads, 8 vertices, and the four corners add 16. For
    // 3 by 3 tiles that is 36 + 48 + 16 = 100.
    if (withBorder) vertices += (columns + rows) * 8.0 + 16.0;
    if (!(vertices <= kMaxTiledVertices)) {
      tileWidth = xMax - xMin;
      tileHeight = yMax - yMin;
    }
  }
  // Below, a step that no longer moves the edge (a tile far smaller than
  // the position) ends its row or column.
  const Color32 color32 = Color();
  vh.Clear();
  Vector2 clipped = uvMax;
  if (m_FillCenter) {
    for (float y1 = yMin; y1 < yMax; y1 += tileHeight) {
      float y2 = y1 + tileHeight;
      if (y2 > yMax) {
        // The last tile shows only the share of the texture that fits, so the pattern is cut and
        // not squeezed. With yMax = 180 and a tile from 140 to 200, the share is 40 / 60, two
        // thirds.
        clipped.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
        y2 = yMax;
      }
      // The last tile of the row before may have left this cut, so each row starts again from the
      // full width. The y cut needs no reset, as it is made only in the last row.
      clipped.x = uvMax.x;
      for (float x1 = xMin; x1 < xMax; x1 += tileWidth) {
        float x2 = x1 + tileWidth;
        if (x2 > xMax) {
          clipped.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
          x2 = xMax;
        }
        AddQuad(vh, Vector2(x1, y1) + origin, Vector2(x2, y2) + origin, color32, uvMin, clipped);
        if (!(x1 + tileWidth > x1)) break;
      }
      if (!(y1 + tileHeight > y1)) break;
    }
  }
  if (withBorder) {
    // The fill loops may have left both cuts in place, and the border strips have to start from
    // whole tiles.
    clipped = uvMax;
    for (float y1 = yMin; y1 < yMax; y1 += tileHeight) {
      float y2 = y1 + tileHeight;
      if (y2 > yMax) {
        clipped.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
        y2 = yMax;
      }
      // The left and right strips repeat upwards in step with the tiles and keep the border's
      // width, taking u from the band between the outer and inner texture lines.
      AddQuad(vh, Vector2(0.0f, y1) + origin, Vector2(xMin, y2) + origin, color32, Vector2(outer.x, uvMin.y),
              Vector2(uvMin.x, clipped.y));
      AddQuad(vh, Vector2(xMax, y1) + origin, Vector2(rect.Width(), y2) + origin, color32,
              Vector2(uvMax.x, uvMin.y), Vector2(outer.z, clipped.y));
      if (!(y1 + tileHeight > y1)) break;
    }
    clipped = uvMax;
    for (float x1 = xMin; x1 < xMax; x1 += tileWidth) {
      float x2 = x1 + tileWidth;
      if (x2 > xMax) {
        clipped.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
        x2 = xMax;
      }
      // The bottom and top strips do the same along x, with v taken from the border bands.
      AddQuad(vh, Vector2(x1, 0.0f) + origin, Vector2(x2, yMin) + origin, color32, Vector2(uvMin.x, outer.y),
              Vector2(clipped.x, uvMin.y));
      AddQuad(vh, Vector2(x1, yMax) + origin, Vector2(x2, rect.Height()) + origin, color32,
              Vector2(uvMin.x, uvMax.y), Vector2(clipped.x, outer.w));
      if (!(x1 + tileWidth > x1)) break;
    }
    // Corners are drawn once at the fitted border size and are not repeated.
    AddQuad(vh, Vector2(0.0f, 0.0f) + origin, Vector2(xMin, yMin) + origin, color32, Vector2(outer.x, outer.y),
            Vector2(uvMin.x, uvMin.y));
    AddQuad(vh, Vector2(xMax, 0.0f) + origin, Vector2(rect.Width(), yMin) + origin, color32,
            Vector2(uvMax.x, outer.y), Vector2(outer.z, uvMin.y));
    AddQuad(vh, Vector2(0.0f, yMax) + origin, Vector2(xMin, rect.Height()) + origin, color32,
            Vector2(outer.x, uvMax.y), Vector2(uvMin.x, outer.w));
    AddQuad(vh, Vector2(xMax, yMax) + origin, Vector2(rect.Width(), rect.Height()) + origin, color32,
            Vector2(uvMax.x, uvMax.y), Vector2(outer.z, outer.w));
  }
}

}  // namespace Quarn::Engine::UI
