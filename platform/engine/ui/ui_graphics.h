#pragma once
// UI graphics as data: the graphic base (colour, material, dirty marks and
// the mesh it builds), the image, and the text with its cached layout.
// Nothing is drawn.
//
// Text layout (the headless stand-in, monospaced): the text is read as code
// points; '\n' ends a line (it is the last character of that line). Every
// character advances FontSize x 0.5 units; every line is FontSize high. A
// character's cursor position is (column x advance, -line x FontSize), so
// the first character sits at the origin and lines grow downwards. An empty
// text has no characters and no lines. The layout is made again on the
// first read after the text or the font size changed.
#include <string>
#include <vector>

#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_renderer.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/render/material.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/render/mesh.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/ui/ui_behaviour.h"
#include "platform/engine/ui/ui_vertex_helper.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

class Device;

namespace detail {
struct CanvasUpdate;
// Runs the device's queued graphic rebuilds now (the canvas update's work).
void RunGraphicRebuilds(Device& device);
}

// The base of UI elements that show something: a colour, a material, and
// the mesh that the graphic builds for its canvas renderer.
//
// Dirty marks and rebuilds: SetVerticesDirty, SetMaterialDirty and
// SetLayoutDirty (SetAllDirty is all three) set the graphic's marks and,
// when it is active and enabled, queue it on its device. In the end-of-frame
// phase (order kCanvasUpdateOrder, before the end-of-frame routines) the
// canvas update takes the queue in order and, for each graphic still active
// and enabled, clears the layout mark (there is no layout pass yet) and
// calls Rebuild(): UpdateGeometry() when the vertices are marked, then
// UpdateMaterial() when the material is marked, clearing each mark. A
// graphic that throws while rebuilding is logged (the graphic as context)
// and the others go on. Enabling a graphic marks everything; a changed
// colour marks the vertices, a changed material the material, and a change
// of the rect transform's size (OnRectTransformDimensionsChange) the
// vertices and the layout of an active graphic.
//
// UpdateGeometry() builds at once: the device's builder is cleared, filled by
// OnPopulateMesh (skipped, leaving it empty, when the object has no rect
// transform or its rect has a negative size) and copied into the graphic's own
// mesh, which the object's canvas renderer is given. UpdateMaterial() gives
// the canvas renderer Material() and MainTexture().
//
// Subclasses that override OnEnable or OnDestroy call the Graphic's first.
class Graphic : public UIBehaviour {
  SYSTEM_CLASS(Graphic, "Engine.Graphic", UIBehaviour)

 public:
  static void Describe(auto& t) {
    t.Abstract()
        .Field("_color", &Graphic::_color)
        .Field("_material", &Graphic::_material)
        .Field("_raycastTarget", &Graphic::_raycastTarget);
  }

  static constexpr int kCanvasUpdateOrder = 0;

  Eng::Color Color() const { return _color; }
  // Marks the vertices dirty when the colour changes.
  void SetColor(Eng::Color color);
  // The material set on the graphic (none by default).
  Handle<Eng::Material> Material() const { return _material; }
  void SetMaterial(Handle<Eng::Material> material);
  // Whether the graphic catches pointer input over its rectangle (a
  // full-screen image that does blocks everything below it).
  bool RaycastTarget() const noexcept { return _raycastTarget; }
  void SetRaycastTarget(bool value) { _raycastTarget = value; }
  // The texture the graphic draws with: the material's main texture when
  // there is one, else the white texture.
  virtual Handle<Eng::Texture> MainTexture() const;

  // The object's rect transform (none on a plain transform).
  Handle<Eng::RectTransform> RectTransform() const;
  // The nearest active canvas on the object or above it.
  Handle<Eng::Canvas> Canvas() const;
  // The renderer on the object, added when it has none.
  Handle<Eng::CanvasRenderer> GetCanvasRenderer();
  // The rectangle to draw into: the rect transform's rect (whole-pixel
  // snapping is not done here), or an empty rect without a rect transform.
  Eng::Rect GetPixelAdjustedRect() const;

  void SetAllDirty();
  void SetLayoutDirty();
  void SetVerticesDirty();
  void SetMaterialDirty();
  bool IsLayoutDirty() const noexcept { return _dirtyLayout; }
  bool IsVerticesDirty() const noexcept { return _dirtyVertices; }
  bool IsMaterialDirty() const noexcept { return _dirtyMaterial; }

  // Carries out the marked updates now (the canvas update calls it).
  void Rebuild();
  // Builds the mesh and hands it to the canvas renderer at once.
  virtual void UpdateGeometry();
  virtual void UpdateMaterial();
  // Fills the builder with the graphic's mesh: by default one quad over
  // the drawing rectangle in the graphic's colour, texture coordinates 0
  // to 1.
  virtual void OnPopulateMesh(VertexHelper& vh);
  // Sizes the rect transform after the graphic's content (nothing here).
  virtual void SetNativeSize() {}

  // Whether a pointer at the screen point hits the graphic: it is a raycast
  // target inside its rect (seen through the camera; none: the screen point
  // is a world point), every canvas group at and above it blocks raycasts,
  // and every raycast filter at and above it takes the point.
  virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

  // Animates the canvas renderer's tint from its current value to the
  // target over `duration` seconds (unscaled time when asked; without alpha
  // the tint's alpha stays). A new fade replaces the running one. The fade
  // is a routine of the graphic: its first step runs inside the call and
  // adds that frame's delta, then one step per frame; the last sets the
  // target exactly. A duration <= 0, or a graphic on an inactive object,
  // sets the target at once. (ui_color_fade.cpp)
  void CrossFadeColor(Eng::Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha);

  // Serialised fields.
  Eng::Color _color = Eng::Color::White();
  Handle<Eng::Material> _material;
  bool _raycastTarget = true;

 protected:
  Graphic() { SetReceivesFrameCalls(false); }
  void OnEnable() override { SetAllDirty(); }
  void OnDestroy() override;
  void OnRectTransformDimensionsChange() override;

 private:
  friend struct detail::CanvasUpdate;
  void Queue();

  bool _dirtyLayout = false;
  bool _dirtyVertices = false;
  bool _dirtyMaterial = false;
  bool _queued = false;
  Handle<Eng::CanvasRenderer> _canvasRenderer;
  Handle<Eng::Mesh> _mesh;
  RoutineHandle _colorFade;
};

// A graphic that masks can clip (masking itself is not modelled).
class MaskableGraphic : public Graphic {
  SYSTEM_CLASS(MaskableGraphic, "Engine.MaskableGraphic", Graphic)

 public:
  static void Describe(auto& t) {
    t.Abstract().Field("_maskable", &MaskableGraphic::_maskable);
  }

  bool Maskable() const noexcept { return _maskable; }
  void SetMaskable(bool value) { _maskable = value; }

  // Serialised field.
  bool _maskable = true;

 protected:
  MaskableGraphic() = default;
};

// The UI image: a sprite (none: the graphic's plain colour) and a fill
// amount from 0 to 1 (set values are clamped) that filled images show.
// Changing either marks the image for a rebuild.
class Image : public MaskableGraphic {
  SYSTEM_CLASS(Image, "Engine.Image", MaskableGraphic)

 public:
  static void Describe(auto& t) {
    t.Field("_sprite", &Image::_sprite).Field("_fillAmount", &Image::_fillAmount);
  }

  Image() = default;

  Handle<Eng::Sprite> Sprite() const { return _sprite; }
  void SetSprite(Handle<Eng::Sprite> sprite);
  float FillAmount() const { return _fillAmount; }
  void SetFillAmount(float value);

 private:
  Handle<Eng::Sprite> _sprite;
  float _fillAmount = 1.0f;
};

struct UICharInfo {
  // The character's top-left point in the text's own space.
  Vector2 cursorPos;
  float charWidth = 0.0f;
};

struct UILineInfo {
  int startCharIdx = 0;
  float height = 0.0f;
  float topY = 0.0f;
};

// What the text's layout gave.
class TextGenerator {
 public:
  int CharacterCount() const { return static_cast<int>(_characters.size()); }
  const std::vector<UICharInfo>& Characters() const { return _characters; }
  int LineCount() const { return static_cast<int>(_lines.size()); }
  const std::vector<UILineInfo>& Lines() const { return _lines; }

 private:
  friend class Text;
  std::vector<UICharInfo> _characters;
  std::vector<UILineInfo> _lines;
};

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

class Text : public Graphic {
  SYSTEM_CLASS(Text, "Engine.Text", Graphic)

 public:
  static void Describe(auto& t) {
    t.Field("_text", &Text::_text)
        .Field("_fontSize", &Text::_fontSize)
        .Field("_fontStyle", &Text::_fontStyle);
  }

  Text() = default;

  const std::string& GetText() const { return _text; }
  void SetText(std::string text) {
    _text = std::move(text);
    _layoutDirty = true;
  }
  int FontSize() const { return _fontSize; }
  void SetFontSize(int size) {
    _fontSize = size;
    _layoutDirty = true;
  }
  Eng::FontStyle FontStyle() const { return _fontStyle; }
  void SetFontStyle(Eng::FontStyle style) {
    if (_fontStyle == style) return;
    _fontStyle = style;
    SetVerticesDirty();
  }
  // The layout of the current text (made again when the text changed).
  const TextGenerator& CachedTextGenerator();

  std::string _text;
  int _fontSize = 14;
  Eng::FontStyle _fontStyle = Eng::FontStyle::Normal;

 protected:
  void OnAfterDeserialize() override { _layoutDirty = true; }

 private:
  TextGenerator _generator;
  bool _layoutDirty = true;
};

}  // namespace Eng
