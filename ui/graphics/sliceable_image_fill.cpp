// The filled drawing type and the alpha hit test of the sliceable image.
#include <cmath>
#include <exception>
#include <string>

#include "platform/engine/device/engine_log.h"
#include "platform/engine/math/engine_math.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/runtime/exceptions.h"
#include "ui/graphics/sliceable_image.h"

namespace Quarn::Engine::UI {

using Eng::Color32;
using Eng::EngineMath;
using Eng::Rect;
using Eng::Vector2;
using Eng::Vector3;
using Eng::Vector4;
using Eng::VertexHelper;

namespace {

using Quad = std::array<Vector3, 4>;

// Points come as bottom-left, top-left, top-right, bottom-right. Indices start at the count read
// before adding, so quads can be appended one after another.
void AddQuad(VertexHelper& vh, const Quad& xy, Color32 color, const Quad& uv) {
  const int start = vh.CurrentVertCount();
  for (int i = 0; i < 4; ++i) vh.AddVert(xy[i], color, Vector2(uv[i].x, uv[i].y));
  vh.AddTriangle(start, start + 1, start + 2);
  vh.AddTriangle(start + 2, start + 3, start);
}

// Points 0 and 1 at x = lerp(x0, x1, fx0), 2 and 3 at lerp(x0, x1, fx1);
// points 0 and 3 at y = lerp(y0, y1, fy0), 1 and 2 at lerp(y0, y1, fy1).
void SetSubQuad(Quad& q, float x0, float y0, float x1, float y1, float fx0, float fx1, float fy0, float fy1) {
  q[0].x = EngineMath::Lerp(x0, x1, fx0);
  q[1].x = q[0].x;
  q[2].x = EngineMath::Lerp(x0, x1, fx1);
  q[3].x = q[2].x;
  q[0].y = EngineMath::Lerp(y0, y1, fy0);
  q[1].y = EngineMath::Lerp(y0, y1, fy1);
  q[2].y = q[1].y;
  q[3].y = q[0].y;
}

// Moves points of the quad onto a ray that leaves point corner at the angle given by cos and sin;
// invert selects which side of the ray stays. Dividing both by the larger puts the ray's end on a
// far edge. For corner 0 of a 100 x 100 quad at 67.5 degrees, inverted, 0.3827 / 0.9239 = 0.4142,
// so points 2 and 3 both end at (41.42, 100).
void CutPoints(Quad& xy, float cos, float sin, bool invert, int corner) {
  const int i0 = corner;
  const int i1 = (corner + 1) % 4;
  const int i2 = (corner + 2) % 4;
  const int i3 = (corner + 3) % 4;
  // Neighbour i1 shares its y with an odd corner but its x with an even one, so the two branches
  // swap the roles of i1 and i3.
  if ((corner & 1) == 1) {
    if (sin > cos) {
      cos /= sin;
      sin = 1.0f;
      if (invert) {
        xy[i1].x = EngineMath::Lerp(xy[i0].x, xy[i2].x, cos);
        xy[i2].x = xy[i1].x;
      }
    } else if (cos > sin) {
      sin /= cos;
      cos = 1.0f;
      if (!invert) {
        xy[i2].y = EngineMath::Lerp(xy[i0].y, xy[i2].y, sin);
        xy[i3].y = xy[i2].y;
      }
    } else {
      cos = 1.0f;
      sin = 1.0f;
    }
    // The step above moves i2 on one axis and this one reads it on the other, so no value already
    // cut enters the second Lerp.
    if (!invert)
      xy[i3].x = EngineMath::Lerp(xy[i0].x, xy[i2].x, cos);
    else
      xy[i1].y = EngineMath::Lerp(xy[i0].y, xy[i2].y, sin);
  } else {
    if (cos > sin) {
      sin /= cos;
      cos = 1.0f;
      if (!invert) {
        xy[i1].y = EngineMath::Lerp(xy[i0].y, xy[i2].y, sin);
        xy[i2].y = xy[i1].y;
      }
    } else if (sin > cos) {
      cos /= sin;
      sin = 1.0f;
      if (invert) {
        xy[i2].x = EngineMath::Lerp(xy[i0].x, xy[i2].x, cos);
        xy[i3].x = xy[i2].x;
      }
    } else {
      // The ray runs through the opposite corner: i2 stays and one neighbour folds onto it.
      cos = 1.0f;
      sin = 1.0f;
    }
    if (invert)
      xy[i3].y = EngineMath::Lerp(xy[i0].y, xy[i2].y, sin);
    else
      xy[i1].x = EngineMath::Lerp(xy[i0].x, xy[i2].x, cos);
  }
}

}  // namespace

// Trims xy and uv in place to the share fill of a quarter turn around corner. False means there is
// nothing to draw, and the caller must skip the quad.
bool SliceableImage::RadialCut(Quad& xy, Quad& uv, float fill, bool invert, int corner) {
  if (fill < 0.001f) return false;
  if ((corner & 1) == 1) invert = !invert;
  if (!invert && fill > 0.999f) return true;
  // Checked after the early returns, so an empty fill or an uncut full one passes with any corner.
  if (corner < 0 || corner > 3) throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
  float angle = EngineMath::Clamp01(fill);
  // The complement measures the sweep from the other axis: an inverted fill of 0.25 becomes 0.75
  // of 90 degrees, 67.5. A full inverted fill gives angle 0, which leaves the points where they
  // are.
  if (invert) angle = 1.0f - angle;
  angle *= 1.5707964f;
  const float cos = EngineMath::Cos(angle);
  const float sin = EngineMath::Sin(angle);
  CutPoints(xy, cos, sin, invert, corner);
  CutPoints(uv, cos, sin, invert, corner);
  return true;
}

// Trims the rectangle directly for the straight methods; for the radial ones it splits it into
// one, two or four pieces that RadialCut trims one at a time. An amount below 0.001 leaves the
// mesh cleared.
void SliceableImage::GenerateFilledSprite(VertexHelper& vh, bool preserveAspect) {
  vh.Clear();
  if (m_FillAmount < 0.001f) return;
  Vector4 v = GetDrawingDimensions(preserveAspect);
  const auto active = overrideSprite();
  const Vector4 outer = active ? active->OuterUV() : Vector4();
  const Color32 color32 = Color();
  float tx0 = outer.x, ty0 = outer.y, tx1 = outer.z, ty1 = outer.w;

  if (m_FillMethod == FillMethod::Horizontal) {
    const float fill = (tx1 - tx0) * m_FillAmount;
    // Origin 1 keeps the far edge and any other value the near one: over 0 to 100, an amount of
    // 0.25 leaves 75 to 100 or 0 to 25.
    if (m_FillOrigin == 1) {
      v.x = v.z - (v.z - v.x) * m_FillAmount;
      tx0 = tx1 - fill;
    } else {
      v.z = v.x + (v.z - v.x) * m_FillAmount;
      tx1 = tx0 + fill;
    }
  } else if (m_FillMethod == FillMethod::Vertical) {
    const float fill = (ty1 - ty0) * m_FillAmount;
    if (m_FillOrigin == 1) {
      v.y = v.w - (v.w - v.y) * m_FillAmount;
      ty0 = ty1 - fill;
    } else {
      v.w = v.y + (v.w - v.y) * m_FillAmount;
      ty1 = ty0 + fill;
    }
  }

  s_Xy[0] = Vector3(v.x, v.y, 0.0f);
  s_Xy[1] = Vector3(v.x, v.w, 0.0f);
  s_Xy[2] = Vector3(v.z, v.w, 0.0f);
  s_Xy[3] = Vector3(v.z, v.y, 0.0f);
  s_Uv[0] = Vector3(tx0, ty0, 0.0f);
  s_Uv[1] = Vector3(tx0, ty1, 0.0f);
  s_Uv[2] = Vector3(tx1, ty1, 0.0f);
  s_Uv[3] = Vector3(tx1, ty0, 0.0f);

  // The straight methods are already trimmed by now. A full radial fill also ends here, so its
  // origin is not checked as a corner.
  if (m_FillAmount >= 1.0f || m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical) {
    AddQuad(vh, s_Xy, color32, s_Uv);
    return;
  }

  if (m_FillMethod == FillMethod::Radial90) {
    if (RadialCut(s_Xy, s_Uv, m_FillAmount, m_FillClockwise, m_FillOrigin)) AddQuad(vh, s_Xy, color32, s_Uv);
    return;
  }

  if (m_FillMethod == FillMethod::Radial180) {
    for (int side = 0; side < 2; ++side) {
      float fx0, fx1, fy0, fy1;
      // Orders the halves so that side 0 is the one a clockwise sweep enters first: left for
      // origin 0, top for 1, right for 2, bottom for 3.
      const int even = m_FillOrigin > 1 ? 1 : 0;
      if (m_FillOrigin == 0 || m_FillOrigin == 2) {
        fy0 = 0.0f;
        fy1 = 1.0f;
        if (side == even) {
          fx0 = 0.0f;
          fx1 = 0.5f;
        } else {
          fx0 = 0.5f;
          fx1 = 1.0f;
        }
      } else {
        fx0 = 0.0f;
        fx1 = 1.0f;
        if (side == even) {
          fy0 = 0.5f;
          fy1 = 1.0f;
        } else {
          fy0 = 0.0f;
          fy1 = 0.5f;
        }
      }
      // RadialCut changes the quads in place, so both are rebuilt for each piece.
      SetSubQuad(s_Xy, v.x, v.y, v.z, v.w, fx0, fx1, fy0, fy1);
      SetSubQuad(s_Uv, tx0, ty0, tx1, ty1, fx0, fx1, fy0, fy1);
      // Each half covers 0.5 of the amount. Clockwise at 0.75, side 0 gets 1.5, clamped to 1, and
      // side 1 gets 0.5; counter-clockwise the two swap.
      const float value = m_FillClockwise ? m_FillAmount * 2.0f - static_cast<float>(side)
                                          : m_FillAmount * 2.0f - static_cast<float>(1 - side);
      // The corner is the one where the halves meet on the origin's edge: for origin 0, corner 3
      // of the left half and corner 0 of the right.
      if (RadialCut(s_Xy, s_Uv, EngineMath::Clamp01(value), m_FillClockwise, (side + m_FillOrigin + 3) % 4))
        AddQuad(vh, s_Xy, color32, s_Uv);
    }
    return;
  }

  // Radial360
  for (int corner = 0; corner < 4; ++corner) {
    const float fx0 = corner < 2 ? 0.0f : 0.5f;
    const float fx1 = corner < 2 ? 0.5f : 1.0f;
    const float fy0 = (corner == 0 || corner == 3) ? 0.0f : 0.5f;
    const float fy1 = (corner == 0 || corner == 3) ? 0.5f : 1.0f;
    SetSubQuad(s_Xy, v.x, v.y, v.z, v.w, fx0, fx1, fy0, fy1);
    SetSubQuad(s_Uv, tx0, ty0, tx1, ty1, fx0, fx1, fy0, fy1);
    // k is the quadrant's turn in the clockwise sweep. At amount 0.3 the clockwise values are 1.2,
    // 0.2, -0.8 and -1.8, so one quadrant is whole, one is cut and two are dropped.
    const int k = (corner + m_FillOrigin) % 4;
    const float value = m_FillClockwise ? m_FillAmount * 4.0f - static_cast<float>(k)
                                        : m_FillAmount * 4.0f - static_cast<float>(3 - k);
    // The opposite corner of each quadrant is the one at the centre of the whole rectangle.
    if (RadialCut(s_Xy, s_Uv, EngineMath::Clamp01(value), m_FillClockwise, (corner + 2) % 4))
      AddQuad(vh, s_Xy, color32, s_Uv);
  }
}

// --- hit test ---

Vector2 SliceableImage::MapCoordinate(Vector2 local, const Rect& rect) const {
  const auto sprite = m_Sprite ? m_Sprite : overrideSprite();
  if (!sprite) return local;
  const Vector2 spriteSize = sprite->Rect().Size();
  if (m_Type == Type::Simple || m_Type == Type::Filled)
    return {local.x * spriteSize.x / rect.Width(), local.y * spriteSize.y / rect.Height()};

  const Vector4 border = sprite->Border();
  const Vector4 adjusted = GetAdjustedBorders(border / pixelsPerUnit(), rect);
  const Vector2 rectSize = rect.Size();
  for (int i = 0; i < 2; ++i) {
    if (local[i] <= adjusted[i]) continue;
    // Far border: the distance to the far edge is kept, so 195 of 200 on a sprite of 100 becomes
    // 95.
    if (rectSize[i] - local[i] <= adjusted[i + 2]) {
      local[i] -= rectSize[i] - spriteSize[i];
      continue;
    }
    if (m_Type == Type::Sliced) {
      // With borders of 10, 55 of 200 lies 45 / 180 = 0.25 of the way across the stretched middle,
      // which is pixel 10 + 0.25 * 80 = 30.
      const float t = EngineMath::InverseLerp(adjusted[i], rectSize[i] - adjusted[i + 2], local[i]);
      local[i] = EngineMath::Lerp(border[i], spriteSize[i] - border[i + 2], t);
    } else {
      const float length = spriteSize[i] - border[i] - border[i + 2];
      // A sprite made only of borders on this axis has no tile to repeat:
      // the point sits where its near border ends.
      if (!(length > 0.0f)) {
        local[i] = border[i];
        continue;
      }
      // Drops the whole tiles before the point: with borders of 10 and tiles of 80, 170 gives a =
      // 160, two full tiles, and so pixel 10.
      const float a = local[i] - adjusted[i];
      local[i] = a - EngineMath::Floor(a / length) * length + border[i];
    }
  }
  return local;
}

// Decides a hit by the sprite's alpha under the point. A threshold of 1 or more turns the test off
// before the texture is read, and an image without a sprite or texture is hit everywhere.
bool SliceableImage::IsRaycastLocationValid(Vector2 screenPoint, const Eng::Camera* eventCamera) {
  if (m_EventAlphaThreshold >= 1.0f) return true;
  const auto active = overrideSprite();
  if (!active) return true;

  Vector2 local;
  Eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(*GetTransform(), screenPoint, eventCamera,
                                                                     local);
  const Rect rect = GetPixelAdjustedRect();
  const Vector2 pivot = RectTransform() ? RectTransform()->Pivot() : Vector2();
  // The point comes relative to the pivot, while MapCoordinate counts from the bottom-left corner.
  // With width 100 and pivot 0.5, -40 becomes 10.
  local.x += pivot.x * rect.Width();
  local.y += pivot.y * rect.Height();
  local = MapCoordinate(local, rect);

  const Rect spriteRect = active->TextureRect();
  const auto& texture = active->Texture();
  if (!texture) return true;
  const float x = EngineMath::Lerp(spriteRect.X(), spriteRect.XMax(), local.x / spriteRect.Width()) /
                  static_cast<float>(texture->Width());
  const float y = EngineMath::Lerp(spriteRect.Y(), spriteRect.YMax(), local.y / spriteRect.Height()) /
                  static_cast<float>(texture->Height());
  try {
    return texture->GetPixelBilinear(x, y).a >= m_EventAlphaThreshold;
  } catch (const System::InvalidOperationException& e) {
    Eng::Debug::LogError(
        "Using clickAlphaThreshold lower than 1 on Image whose sprite texture cannot be read. " + e.Message() +
            " Also make sure to disable sprite packing for this sprite.",
        this);
    return true;
  }
}

}  // namespace Quarn::Engine::UI
