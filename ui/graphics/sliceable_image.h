#pragma once
// The library's own UI image: a maskable graphic that draws its sprite as a
// simple quad (optionally with arrow triangles pointing at world targets),
// nine-sliced, three-sliced along one axis, tiled, or filled (straight or
// radial), reports layout sizes from its sprite and lets pointer hits
// through where the sprite's texture is more transparent than a threshold.
//
// The active sprite is the override sprite when set, else the sprite; every
// step reads the active sprite except pixelsPerUnit (the sprite's pixels per
// unit) and the hit test's coordinate mapping (the sprite's rectangle and
// border; with only an override sprite set, the override sprite's).
//
// Property setters store a value only when it differs from the stored one
// and then mark the graphic dirty (see each setter). The mesh is built by
// OnPopulateMesh when the UI system rebuilds the graphic.
#include <array>
#include <vector>

#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/math/vector4.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/engine/ui/ui_layout_element.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine::UI {

class SliceableImage : public Eng::MaskableGraphic,
                       public virtual Eng::ILayoutElement,
                       public virtual Eng::ICanvasRaycastFilter {
  SYSTEM_CLASS(SliceableImage, "Quarn.Engine.UI.SliceableImage",
               Eng::MaskableGraphic, Eng::ILayoutElement, Eng::ICanvasRaycastFilter)

 public:
  static void Describe(auto& t) {
    t.Field("UseCustomPpu", &SliceableImage::UseCustomPpu)
        .Field("PPU", &SliceableImage::PPU)
        .Field("Slice", &SliceableImage::Slice)
        .Field("ArrowTargets", &SliceableImage::ArrowTargets)
        .Field("m_Sprite", &SliceableImage::m_Sprite)
        .Field("m_OverrideSprite", &SliceableImage::m_OverrideSprite)
        .Field("m_Type", &SliceableImage::m_Type)
        .Field("m_PreserveAspect", &SliceableImage::m_PreserveAspect)
        .Field("m_FillCenter", &SliceableImage::m_FillCenter)
        .Field("m_FillMethod", &SliceableImage::m_FillMethod)
        .Field("m_FillAmount", &SliceableImage::m_FillAmount)
        .Field("m_FillClockwise", &SliceableImage::m_FillClockwise)
        .Field("m_FillOrigin", &SliceableImage::m_FillOrigin)
        .Field("m_EventAlphaThreshold", &SliceableImage::m_EventAlphaThreshold);
  }

  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class SliceType { Usual = 0, Horizontal = 1, Vertical = 2, HorizontalFull = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  enum class OriginHorizontal { Left = 0, Right = 1 };
  enum class OriginVertical { Bottom = 0, Top = 1 };
  enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
  enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
  enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

  SliceableImage() = default;

  // --- properties ---
  // Everything dirty on a change.
  const Eng::Handle<Eng::Sprite>& sprite() const { return m_Sprite; }
  void SetSprite(Eng::Handle<Eng::Sprite> value);
  // m_OverrideSprite when set, else m_Sprite (the active sprite). Setting
  // stores m_OverrideSprite; everything dirty on a change.
  Eng::Handle<Eng::Sprite> overrideSprite() const { return m_OverrideSprite ? m_OverrideSprite : m_Sprite; }
  void SetOverrideSprite(Eng::Handle<Eng::Sprite> value);
  // The setters below mark the vertices dirty on a change.
  Type type() const { return m_Type; }
  void SetType(Type value);
  bool preserveAspect() const { return m_PreserveAspect; }
  void SetPreserveAspect(bool value);
  bool fillCenter() const { return m_FillCenter; }
  void SetFillCenter(bool value);
  // A different method also resets m_FillOrigin to 0.
  FillMethod fillMethod() const { return m_FillMethod; }
  void SetFillMethod(FillMethod value);
  // Clamped to 0 to 1 before the comparison.
  float fillAmount() const { return m_FillAmount; }
  void SetFillAmount(float value);
  bool fillClockwise() const { return m_FillClockwise; }
  void SetFillClockwise(bool value);
  // Any int is stored.
  int fillOrigin() const { return m_FillOrigin; }
  void SetFillOrigin(int value);
  // Stored as given; nothing is marked.
  float eventAlphaThreshold() const { return m_EventAlphaThreshold; }
  void SetEventAlphaThreshold(float value) { m_EventAlphaThreshold = value; }

  // An active sprite with a border that is not all zeros.
  bool hasBorder() const;
  // The sprite's pixels per unit (100 without a sprite; PPU instead when
  // UseCustomPpu is set and PPU is above 0) divided by the canvas's
  // reference pixels per unit (100 without a canvas).
  float pixelsPerUnit() const;

  // --- the graphic ---
  // The active sprite's texture; without one, the material's main texture
  // or the white texture.
  Eng::Handle<Eng::Texture> MainTexture() const override;
  void OnPopulateMesh(Eng::VertexHelper& vh) override;
  // Without an active sprite nothing happens; else the anchors close to the
  // anchor minimum, the size becomes the sprite's pixel size over
  // pixelsPerUnit, and everything is marked dirty.
  void SetNativeSize() override;
  void OnBeforeSerialize() override {}
  // Puts a fill origin that does not fit the fill method back to 0 and
  // clamps the fill amount.
  void OnAfterDeserialize() override;

  // --- layout ---
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float MinWidth() const override { return 0.0f; }
  // 0 without an active sprite; the sprite's minimum size (sliced, tiled)
  // or pixel size (other types) over pixelsPerUnit.
  float PreferredWidth() const override;
  float FlexibleWidth() const override { return -1.0f; }
  float MinHeight() const override { return 0.0f; }
  float PreferredHeight() const override;
  float FlexibleHeight() const override { return -1.0f; }
  int LayoutPriority() const override { return 0; }

  // --- hit test ---
  // True when the threshold is 1 or more, without an active sprite, when the
  // texture's alpha at the point is at least the threshold, and (with an
  // error logged) when the texture cannot be read.
  bool IsRaycastLocationValid(Eng::Vector2 screenPoint, const Eng::Camera* eventCamera) override;

  // Cuts the quad (points and texture points, corners bottom-left, top-left,
  // top-right, bottom-right) for a radial fill of `fill` swept from
  // `corner`; false when nothing of it remains. A corner outside 0 to 3 is
  // an IndexOutOfRangeException when the quad has to be cut.
  static bool RadialCut(std::array<Eng::Vector3, 4>& xy, std::array<Eng::Vector3, 4>& uv, float fill,
                        bool invert, int corner);
  // The local point (from the drawing rectangle's bottom-left corner) in
  // the sprite's pixels.
  Eng::Vector2 MapCoordinate(Eng::Vector2 local, const Eng::Rect& rect) const;
  // Shrinks borders that do not fit the rectangle, each axis in proportion.
  static Eng::Vector4 GetAdjustedBorders(Eng::Vector4 border, const Eng::Rect& rect);

  // Serialised fields.
  bool UseCustomPpu = false;
  float PPU = 100.0f;
  SliceType Slice = SliceType::Usual;
  std::vector<Eng::Vector3> ArrowTargets;

 private:
  // (x0, y0, x1, y1) of the sprite's pixels inside the drawing rectangle.
  Eng::Vector4 GetDrawingDimensions(bool shouldPreserveAspect) const;
  void GenerateSimpleSprite(Eng::VertexHelper& vh, bool preserveAspect) const;
  void GenerateSimpleSpriteWithArrow(Eng::VertexHelper& vh, bool preserveAspect) const;
  void GenerateSlicedSprite(Eng::VertexHelper& vh);
  void GenerateHorizontalSlicedSprite(Eng::VertexHelper& vh);
  void GenerateTiledSprite(Eng::VertexHelper& vh) const;
  void GenerateFilledSprite(Eng::VertexHelper& vh, bool preserveAspect);
  // The slice and texture lines of the nine- and three-slice types.
  void FillSliceScratch(bool nearBordersOnly);

  // Scratch points rewritten before each use (so nothing is allocated by a
  // rebuild).
  std::array<Eng::Vector2, 4> s_VertScratch{};
  std::array<Eng::Vector2, 4> s_UVScratch{};
  std::array<Eng::Vector3, 4> s_Xy{};
  std::array<Eng::Vector3, 4> s_Uv{};

  Eng::Handle<Eng::Sprite> m_Sprite;
  Eng::Handle<Eng::Sprite> m_OverrideSprite;
  Type m_Type = Type::Simple;
  bool m_PreserveAspect = false;
  bool m_FillCenter = true;
  FillMethod m_FillMethod = FillMethod::Radial360;
  float m_FillAmount = 1.0f;
  bool m_FillClockwise = true;
  int m_FillOrigin = 0;
  float m_EventAlphaThreshold = 1.0f;
};

}  // namespace Quarn::Engine::UI
