#pragma once
// The rich-text label of UI canvases: a RichTextLabel on a rect transform
// with a font size and the sizes it asks layout for.
//
// Layout (the headless stand-in, monospaced, no wrapping): the text is read
// as code points with its tags left in; '\n' ends a line. Preferred width =
// the longest line's code points x FontSize x 0.5; preferred height = lines
// x FontSize x 1.2 (an empty text: 0 and 0).
//
// Character layout (the same stand-in): every code point outside a tag
// takes a cell FontSize x 0.5 wide and FontSize x 1.2 high; the first line's
// cells start at the local origin and run right (+x), lines run down (-y);
// tags ("<...>") take no room; '\n' starts the next line.
//
// HavePropertiesChanged: set by SetText (through this class), SetFontSize
// and SetAllDirty; cleared when the canvas update refreshes the label (the
// end-of-frame phase at Graphic::kCanvasUpdateOrder, or
// CanvasUpdates::ForceUpdateCanvases).
#include <string>
#include <vector>

#include "platform/engine/math/color.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/ui/ui_layout_element.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

class Device;

class UIRichTextLabel : public RichTextLabel, public ILayoutElement {
  SYSTEM_CLASS(UIRichTextLabel, "Engine.UI.RichTextLabelUI", RichTextLabel)

 public:
  static void Describe(auto& t) {
    t.Field("_fontSize", &UIRichTextLabel::_fontSize).Field("_color", &UIRichTextLabel::_color);
  }

  UIRichTextLabel() = default;

  // One laid-out character: its code point and its cell's corners in the
  // label's local space.
  struct CharacterInfo {
    char32_t character = 0;
    Vector3 topLeft, topRight, bottomLeft, bottomRight;
  };
  std::vector<CharacterInfo> CharacterLayout() const;
  // The sprite asset the text's sprite tags draw from (none unless set).
  const Handle<Object>& SpriteAsset() const { return _spriteAsset; }
  void SetSpriteAsset(Handle<Object> asset) { _spriteAsset = std::move(asset); }

  void SetText(std::string text);
  float FontSize() const { return _fontSize; }
  void SetFontSize(float size);
  bool HavePropertiesChanged() const { return _havePropertiesChanged; }
  void SetAllDirty();
  // The text's colour (white unless set).
  Eng::Color Color() const { return _color; }
  void SetColor(Eng::Color color) {
    _color = color;
    SetAllDirty();
  }
  // Rebuilds the label's mesh now: the changed properties count as applied.
  void ForceMeshUpdate() { _havePropertiesChanged = false; }

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float MinWidth() const override { return 0.0f; }
  float PreferredWidth() const override;
  float FlexibleWidth() const override { return -1.0f; }
  float MinHeight() const override { return 0.0f; }
  float PreferredHeight() const override;
  float FlexibleHeight() const override { return -1.0f; }
  int LayoutPriority() const override { return 0; }

  float _fontSize = 36.0f;
  Eng::Color _color = Eng::Color::White();
  Handle<Object> _spriteAsset;

 protected:
  void OnEnable() override { SetAllDirty(); }
  void OnAfterDeserialize() override { _havePropertiesChanged = true; }

 private:
  friend struct UIRichTextLabelRefresh;
  void Queue();
  bool _havePropertiesChanged = true;
  bool _queued = false;
};

namespace detail {
// Clears the queued labels' properties-changed flags now.
void RefreshLabels(Device& device);
}  // namespace detail

}  // namespace Eng
